/*
 * Brings SIGTERM, SIGINT and SIGHUP into the event loop: the handler writes the signal's number
 * into a socket pair, a QSocketNotifier wakes on the other end, and Lit emits Demande from
 * ordinary Qt code. The pair and the saved handlers are shared by the whole process, so only one
 * object may live at a time.
 */
#include "shell/UArretSysteme.h"

#include "support/Log_.h"

#include <QSocketNotifier>

#include <cerrno>
#include <iterator>

#ifndef Q_OS_WIN
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

#ifndef Q_OS_WIN
namespace {

// [0] read by the event loop, [1] written by the handler.
int paire[2] = {-1, -1};
constexpr int Signaux[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction anciens[std::size(Signaux)];

extern "C" void SurSignal(int numero)
{
    // write may change errno under the code the signal interrupted.
    const int sauve = errno;
    const unsigned char octet = static_cast<unsigned char>(numero);
    // Async-signal-safe; a full pipe means a request is waiting already.
    [[maybe_unused]] const ssize_t ecrit = ::write(paire[1], &octet, 1);
    errno = sauve;
}

} // namespace
#endif

TArretSysteme::TArretSysteme(QObject* parent)
    : QObject(parent)
{
#ifndef Q_OS_WIN
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0) {
        Log().Add(u"The system's requests to end cannot be heard: no socket pair"_s);
        return;
    }
    ::fcntl(paire[1], F_SETFL, ::fcntl(paire[1], F_GETFL) | O_NONBLOCK);
    // From here a non-null notifier_ tells the destructor there is something to undo.
    notifier_ = std::make_unique<QSocketNotifier>(paire[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TArretSysteme::Lit);
    struct sigaction action = {};
    action.sa_handler = SurSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, once the pair is ready for writing.
    for (std::size_t i = 0; i < std::size(Signaux); ++i)
        ::sigaction(Signaux[i], &action, &anciens[i]);
#endif
}

TArretSysteme::~TArretSysteme()
{
#ifndef Q_OS_WIN
    if (!notifier_)
        return;
    // The former handlers return before the descriptors close, so no signal writes to a closed
    // one.
    for (std::size_t i = 0; i < std::size(Signaux); ++i)
        ::sigaction(Signaux[i], &anciens[i], nullptr);
    notifier_.reset();
    ::close(paire[0]);
    ::close(paire[1]);
    paire[0] = paire[1] = -1;
#endif
}

void TArretSysteme::Lit()
{
#ifndef Q_OS_WIN
    unsigned char octet = 0;
    // One byte per wake-up; bytes left over wake the notifier again.
    if (::read(paire[0], &octet, 1) == 1)
        emit Demande(octet);
#endif
}
