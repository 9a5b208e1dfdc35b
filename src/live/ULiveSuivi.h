#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TCourse;

// A race file followed on the disk, as korv-cli serve shows it: a change is read again a moment
// later (a save is a few writes and renames) into the race, which then announces it. A save
// that replaces the file by a rename leaves the watch on a file that is gone: the watch is set
// again on the new one, and the folder is watched so that a file that comes back is seen. A
// file that cannot be read (half written by a program that writes in place) leaves the race as
// it was until the next change.
class TSuiviCourse : public QObject
{
    Q_OBJECT

public:
    // The race outlives the follower.
    TSuiviCourse(TCourse& course, const QString& fichier, QObject* parent = nullptr);

    // How long after the last change the file is read.
    static constexpr int DelaiMs = 150;

signals:
    // The race was read again from its file.
    void Relue();

private:
    void Arme();
    void Relit();

    TCourse& course_;
    QString fichier_;
    QFileSystemWatcher veilleur_;
    QTimer delai_;
};
