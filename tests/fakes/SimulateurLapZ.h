#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// lapz-sim (LAPZ_SIM) on a pseudo-terminal reached through the link "lapz" of a temporary
// folder. Stopped, it removes its link and closes its terminal, as an unplugged adapter takes
// its device away; another one started on the same folder plugs it in again.
class TSimulateurLapZ
{
public:
    static constexpr int TimeoutMs = 10000;

    TSimulateurLapZ(const QTemporaryDir& dir, const QStringList& arguments)
        : link_(dir.filePath(QStringLiteral("lapz")))
    {
        process_.setProgram(QString::fromUtf8(LAPZ_SIM));
        process_.setArguments(QStringList{QStringLiteral("--link"), link_} + arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(TimeoutMs) || !process_.waitForReadyRead(TimeoutMs))
            throw std::runtime_error("lapz-sim did not start");
        path_ = QString::fromLocal8Bit(process_.readLine().trimmed());
    }
    ~TSimulateurLapZ() { Stop(); }
    TSimulateurLapZ(const TSimulateurLapZ&) = delete;
    TSimulateurLapZ& operator=(const TSimulateurLapZ&) = delete;

    const QString& Path() const { return path_; }
    const QString& Link() const { return link_; }
    // Ends the simulator as a user would (Ctrl+C); it removes its link.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(TimeoutMs);
    }

private:
    QString link_;
    QString path_;
    QProcess process_;
};
