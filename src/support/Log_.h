#pragma once

#include "support/Time_.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// A text log stamped with the minutes and seconds elapsed since the run started. Each run
// starts a new file; a run that logged nothing leaves no file.
class TLog
{
public:
    TLog(const QString& fichier, const TClock& clock);
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;
    ~TLog();

    const QString& Fichier() const { return fichier_; }
    const QStringList& Lignes() const { return lignes_; }
    bool Immediat() const { return immediat_; }
    void SetImmediat(bool immediat) { immediat_ = immediat; }

    void Add(const QString& message);
    // End of the run: rewrites the file with every line, or removes it when nothing was logged.
    void Finish();

private:
    QString fichier_;
    const TClock& clock_;
    std::uint32_t debut_;
    QStringList lignes_;
    bool immediat_ = false;
};

// The log file of a program: its full path with the extension ".txt".
QString LogFilePath(const QString& programPath);
QString LogStamp(std::uint32_t elapsedMilliseconds);

// The log of the run in the user's state folder, named after the running program, written at
// once.
TLog& Log();
