/*
 * Reloads a race when its file changes: watcher signals start a timer, and its timeout runs Relit,
 * which renews the watch, loads the file and announces success.
 */
#include "live/ULiveSuivi.h"

#include "model/UCourse.h"

#include <QFileInfo>

TSuiviCourse::TSuiviCourse(TCourse& course, const QString& fichier, QObject* parent)
    : QObject(parent)
    , course_(course)
    , fichier_(QFileInfo(fichier).absoluteFilePath())
{
    delai_.setSingleShot(true);
    delai_.setInterval(DelaiMs);
    connect(&delai_, &QTimer::timeout, this, &TSuiviCourse::Relit);
    // Each event restarts the single-shot timer, so a burst costs one read: events at 0, 60 and
    // 100 ms lead to a read at 250 ms.
    connect(&veilleur_, &QFileSystemWatcher::fileChanged, &delai_, qOverload<>(&QTimer::start));
    connect(&veilleur_, &QFileSystemWatcher::directoryChanged, &delai_,
            qOverload<>(&QTimer::start));
    veilleur_.addPath(QFileInfo(fichier_).absolutePath());
    Arme();
}

void TSuiviCourse::Arme()
{
    if (!veilleur_.files().contains(fichier_) && QFileInfo(fichier_).isFile())
        veilleur_.addPath(fichier_);
}

void TSuiviCourse::Relit()
{
    Arme();
    if (!QFileInfo(fichier_).isFile())
        return;
    try {
        course_.LoadFromFile(fichier_);
    } catch (const std::exception&) {
        return;
    }
    emit Relue();
}
