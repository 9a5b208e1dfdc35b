// lapz-sim: a LapZ receiver on a pseudo-terminal, for demonstrations, training without hardware
// and tests. See README.md for its options.
#include "LapZSim.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The one thing the signal handler touches; this type can be written from a handler without a torn
// value. The main loop polls it and does the cleanup itself.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// A steady clock does not jump when the system time is set. The main loop, the receiver and Flush
// must all use this time base, since their times are compared with each other.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Does not return, and callers rely on that: main dereferences the parsed passages right after a
// possible Fail. The exit code 2 matches that of a wrong command line.
void Fail(const QString& message)
{
    std::fprintf(stderr, "lapz-sim: %s\n", qPrintable(message));
    std::exit(2);
}

// The receiver's end of the line: raw bytes at 19200 baud, no echo.
void MakeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        Fail(u"tcgetattr: "_s + QString::fromLocal8Bit(std::strerror(errno)));
    // Without raw mode the terminal would echo sent frames back to the master, where they would be
    // read as commands, and would hold input back until a line end.
    cfmakeraw(&settings);
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    tcsetattr(fd, TCSANOW, &settings);
}

// Writes what may be written now; false when the pseudo-terminal is full.
bool Flush(int master, std::deque<TSimPiece>& output, std::int64_t now, bool verbose)
{
    // Works strictly from the front, so a piece that is not yet due also holds back those behind
    // it. True means that nothing due is left.
    while (!output.empty() && output.front().AtMs <= now) {
        QByteArray& bytes = output.front().Bytes;
        const ssize_t written = write(master, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (written < 0) {
            // The piece stays at the front, and the main loop tries it again shortly.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return false;
            // The line refuses the bytes for good: they are lost, as on a real line.
            output.pop_front();
            continue;
        }
        // Logs just the bytes that were accepted. "#" and "$" stay readable, while control bytes
        // show as percent codes, such as %01 for byte 1.
        if (verbose)
            std::fprintf(stderr, "lapz-sim: sent %s\n",
                         bytes.left(written).toPercentEncoding("#$").constData());
        // After a partial write the rest stays queued: if 8 of 12 bytes were taken, the last 4 go
        // first next time, so no byte is repeated or skipped.
        bytes.remove(0, written);
        if (!bytes.isEmpty())
            return false;
        output.pop_front();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QString error;
    const std::optional<TSimOptions> options = ParseSimOptions(application.arguments(), error);
    if (!options) {
        std::fprintf(stderr, "lapz-sim: %s\n%s", qPrintable(error), qPrintable(SimUsage()));
        return 2;
    }
    if (options->Help) {
        std::fputs(qPrintable(SimHelp()), stdout);
        return 0;
    }
    if (options->Version) {
        std::printf("lapz-sim %s\n", KORV_VERSION);
        return 0;
    }

    std::mt19937 random(options->Seed);
    std::unique_ptr<TSimulatedCrossings> source;
    if (!options->Script.isEmpty()) {
        QFile file(options->Script);
        if (!file.open(QIODevice::ReadOnly))
            Fail(options->Script + u": "_s + file.errorString());
        const auto passages = ParseSimScript(file.readAll(), error);
        if (!passages)
            Fail(options->Script + u": "_s + error);
        source = std::make_unique<TScriptSource>(*passages);
    } else if (options->Cars > 0) {
        source =
            std::make_unique<TCarsSource>(options->Cars, options->LapMs, options->JitterMs, random);
    } else {
        // With neither a script nor cars, the source is an empty list: no passages occur, but the
        // main loop still passes incoming commands to the receiver.
        source = std::make_unique<TScriptSource>(std::vector<TSimPassage>{});
    }
    TLapZReceiverSim receiver(*options, *source, random);

    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        Fail(u"openpty: "_s + QString::fromLocal8Bit(std::strerror(errno)));
    // The simulator keeps the terminal's other end open too: hosts may close and reopen it.
    MakeRaw(slave);
    // A full terminal must make write() fail with EAGAIN instead of blocking, or the loop could
    // neither read commands nor notice a stop request.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const QString pty = QString::fromLocal8Bit(ttyname(slave));

    QString path = pty;
    if (!options->Link.isEmpty()) {
        // The link test has to come first: exists() follows links, so it is false for a link whose
        // old terminal is gone, and symlink() would then fail on the leftover name.
        const QFileInfo link(options->Link);
        // Replaces a link left by an earlier run, never a file.
        if (link.isSymLink())
            QFile::remove(options->Link);
        else if (link.exists())
            Fail(options->Link + u" exists and is not a symbolic link"_s);
        if (symlink(QFile::encodeName(pty).constData(),
                    QFile::encodeName(options->Link).constData()) != 0)
            Fail(u"symlink "_s + options->Link + u": "_s +
                 QString::fromLocal8Bit(std::strerror(errno)));
        path = options->Link;
    }
    std::printf("%s\n", qPrintable(path));
    // Output to a pipe is buffered, so without the flush a program waiting for the path would not
    // see it. The link exists by now and the path can be opened at once.
    std::fflush(stdout);

    // From here on these signals end the loop instead of the process, so the link is removed and
    // the totals are printed. A signal also interrupts poll(), so the flag is seen without waiting
    // for the timeout.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGHUP, RequestStop);

    while (!stopRequested) {
        const std::int64_t now = NowMs();
        // Advance and Flush share one now, so output that falls due at this moment is sent in the
        // same pass.
        receiver.Advance(now);
        const bool drained = Flush(master, receiver.Output(), now, options->Verbose);

        // Sleeps until the earliest event, but at most one second. With the next passage 300 ms
        // away and a piece due in 40 ms, the wait is 40 ms.
        std::int64_t wakeAt = now + 1000;
        if (const auto next = receiver.NextPassageAt())
            wakeAt = std::min(wakeAt, *next);
        // After a full drain the front piece lies in the future, so its own time is used.
        // Otherwise it is already due and blocked, and a 5 ms pause avoids a busy loop.
        if (!receiver.Output().empty())
            wakeAt = std::min(wakeAt, drained ? receiver.Output().front().AtMs : now + 5);
        pollfd line{master, POLLIN, 0};
        // A time already past would give a negative timeout, which poll() takes as "wait forever";
        // it is raised to 0.
        const int timeout = static_cast<int>(std::max<std::int64_t>(0, wakeAt - now));
        if (poll(&line, 1, timeout) > 0 && (line.revents & POLLIN)) {
            char bytes[256];
            // Longer input is not lost: poll() reports the remainder at once on the next pass.
            const ssize_t count = read(master, bytes, sizeof bytes);
            if (count > 0) {
                if (options->Verbose)
                    std::fprintf(stderr, "lapz-sim: received %.*s\n", static_cast<int>(count),
                                 bytes);
                // Takes the time afresh, because poll() may have slept up to a second since now
                // was read.
                receiver.Receive(QByteArray(bytes, count), NowMs());
            }
        }
    }

    if (!options->Link.isEmpty())
        QFile::remove(options->Link);
    // Goes to stderr, so that stdout carries nothing but the path.
    std::fprintf(stderr, "lapz-sim: %d passages sent, %d frames sent, %d with noise\n",
                 receiver.PassagesSent(), receiver.FramesSent(), receiver.NoiseSent());
    // Held open until now so that a host closing its end does not show up as a hangup on the
    // master.
    close(slave);
    close(master);
    return 0;
}
