/*
 * Keeps the lines of a run in memory and, in immediate mode, also appends each one to the file as
 * it is added, so that a run cut short still leaves its lines. Finish() writes the whole file
 * again from memory, which also covers lines added while immediate mode was off.
 */
#include "support/Log_.h"

#include "support/Ansi_.h"
#include "support/Str_.h"
#include "support/UChemin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Only the last extension is replaced: "korv.exe" gives "korv.txt", and "korv" without one also
// gives "korv.txt".
QString LogFilePath(const QString& programPath)
{
    const QFileInfo info(programPath);
    const QString suffix = info.suffix();
    QString base = programPath;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + u".txt"_s;
}

// Minutes are not carried into hours: 125000 ms gives "02:05" and 3600000 ms gives "60:00".
QString LogStamp(std::uint32_t elapsedMilliseconds)
{
    const std::uint32_t seconds = elapsedMilliseconds / 1000;
    return IntToStrZeroPad(seconds / 60, 2) + u':' + IntToStrZeroPad(seconds % 60, 2);
}

TLog::TLog(const QString& fichier, const TClock& clock)
    : fichier_(fichier)
    , clock_(clock)
    , debut_(clock.Tick())
{
    QFile::remove(fichier_);
}

TLog::~TLog()
{
    // The lines stay in memory after Finish(), so an earlier explicit call does no harm: the same
    // file is written again.
    Finish();
}

void TLog::Add(const QString& message)
{
    const QString line = LogStamp(clock_.Tick() - debut_) + u' ' + message;
    lignes_.append(line);
    if (!immediat_)
        return;
    QFile file(fichier_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(ToAnsi(line + u'\n'));
}

void TLog::Finish()
{
    if (lignes_.isEmpty()) {
        QFile::remove(fichier_);
        return;
    }
    QFile file(fichier_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ToAnsi(lignes_.join(u'\n') + u'\n'));
}

namespace {

QString DossierDuJournal()
{
    const QString dossier = Chemin().DossierEtat();
    QDir().mkpath(dossier);
    return dossier;
}

} // namespace

TLog& Log()
{
    // TLog holds only a reference to its clock, so the clock must live as long as the log.
    static const TSystemClock clock;
    // The log writes its file once more when it is destroyed at exit: the Windows-1252 tables it
    // writes with are built before it, so that they are destroyed after it.
    [[maybe_unused]] static const QByteArray tablesFirst = ToAnsi(QString());
    static TLog log(
        LogFilePath(Join(DossierDuJournal(),
                         QFileInfo(QCoreApplication::applicationFilePath()).fileName())),
        clock);
    log.SetImmediat(true);
    return log;
}
