/*
 * Drives the GiroZ receiver through five functions looked up in its library, and brings the
 * library's messages back to the link's thread. Operations go through Call, which turns a missing
 * function or a refusal into a Failed state, and move the state on only after an accepted answer.
 * Messages take the other way: GiroZPost queues them to the live link, and HandleMessage turns
 * passages into the Passage signal. relayLink, guarded by relayMutex, is the state shared between
 * threads.
 */
#include "devices/UGiroZ.h"

#include "devices/UGiroZRelay.h"
#include "support/UChemin.h"

#include <QFileInfo>
#include <QLibrary>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The library may post at any time from any thread, even after the link that connected it is
// gone: it posts to one process-wide window that forwards to the live link, if any.
std::mutex relayMutex;
TGiroZ* relayLink = nullptr;

} // namespace

void GiroZPost(void* /*target*/, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam)
{
    // Held until the call is queued: the destructor needs the same mutex to clear relayLink, so
    // the link cannot vanish in between. Queuing runs no handler, so the lock is not held during
    // HandleMessage.
    const std::lock_guard lock(relayMutex);
    if (!relayLink)
        return;
    TGiroZ* link = relayLink;
    QMetaObject::invokeMethod(
        &link->context_, [link, msg, wparam, lparam] { link->HandleMessage(msg, wparam, lparam); },
        Qt::QueuedConnection);
}

namespace {

template <typename Function> Function Resolve(QLibrary& library, const char* name)
{
    return reinterpret_cast<Function>(library.resolve(name));
}

} // namespace

QString TGiroZ::LibraryFileName()
{
#if defined(Q_OS_WIN)
    return u"gzeventu.dll"_s;
#elif defined(Q_OS_MACOS)
    return u"libgzeventu.dylib"_s;
#else
    return u"libgzeventu.so"_s;
#endif
}

TGiroZ::TGiroZ(const QString& dossierProgramme, const QList<TSerialPortEntry>& ports)
    : TDevice(u"GiroZ"_s)
    , ports_(QStringList{u"Auto"_s} + PortNumbers(ports))
    // A full path: the library is never looked for in the current folder or the search path.
    , libraryPath_(QFileInfo(Join(dossierProgramme, LibraryFileName())).absoluteFilePath())
{
    if (!QFileInfo::exists(libraryPath_)) {
        // Construction does not fail without the library; the reason is kept for the first
        // operation that needs a function.
        absence_ = u"bibliothèque "_s + libraryPath_ + u" absente"_s;
    } else {
        // Destroying this local object does not unload the library, so the resolved pointers stay
        // valid.
        QLibrary library(libraryPath_);
        if (library.load()) {
            loaded_ = true;
            portName_ = Resolve<gzevent_port_name_fn>(library, "gzevent_port_name");
            connect_ = Resolve<gzevent_connect_fn>(library, "gzevent_connect");
            start_ = Resolve<gzevent_start_fn>(library, "gzevent_start");
            stop_ = Resolve<gzevent_stop_fn>(library, "gzevent_stop");
            disconnect_ = Resolve<gzevent_disconnect_fn>(library, "gzevent_disconnect");
        } else {
            absence_ =
                u"bibliothèque "_s + libraryPath_ + u" non chargée : "_s + library.errorString();
        }
    }

    const std::lock_guard lock(relayMutex);
    // Last step, so no message reaches a half-built link; a newer link takes the messages over
    // from an older one.
    relayLink = this;
}

TGiroZ::~TGiroZ()
{
    if (connected_)
        Disconnect();
    const std::lock_guard lock(relayMutex);
    // A newer link may have taken the relay since; it must keep it.
    if (relayLink == this)
        relayLink = nullptr;
}

template <typename Function, typename... Args>
bool TGiroZ::Call(Function function, const char* nom, Args... args)
{
    const QString fonction = QString::fromLatin1(nom);
    if (!function) {
        Fail(fonction + u" indisponible : "_s +
             (loaded_ ? u"absente de "_s + libraryPath_ : absence_));
        return false;
    }
    // Only 1 means success: an answer of 0 from gzevent_start gives "gzevent_start a répondu 0" as
    // the failure.
    const std::int32_t reponse = function(args...);
    if (reponse == 1)
        return true;
    Fail(fonction + u" a répondu "_s + QString::number(reponse));
    return false;
}

bool TGiroZ::SetPort(int numero)
{
    if (numero == 0)
        return Call(portName_, "gzevent_port_name", static_cast<const char*>(nullptr));
    // Port 3 gives "COM3". The array must stay alive during the call, which receives a pointer
    // into it.
    const QByteArray name = "COM" + QByteArray::number(numero);
    return Call(portName_, "gzevent_port_name", name.constData());
}

bool TGiroZ::Connect()
{
    gzevent_window* window = GiroZRelayWindow();
    std::int32_t reserved = 0;
    // A failed second attempt leaves the library in a state of its own: still worth a
    // disconnection at the end.
    if (!Call(connect_, "gzevent_connect", &window, &reserved))
        return false;
    connected_ = true;
    SetState(TDeviceState::Ready);
    return true;
}

bool TGiroZ::StartRace()
{
    if (!Call(start_, "gzevent_start"))
        return false;
    SetState(TDeviceState::Running);
    return true;
}

bool TGiroZ::StopRace()
{
    if (!Call(stop_, "gzevent_stop"))
        return false;
    SetState(TDeviceState::Ready);
    return true;
}

bool TGiroZ::Disconnect()
{
    // Cleared before the call, so a refused disconnection is not tried again by the destructor.
    connected_ = false;
    if (!Call(disconnect_, "gzevent_disconnect"))
        return false;
    SetState(TDeviceState::Closed);
    return true;
}

void TGiroZ::HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t /*lparam*/)
{
    if (msg != GZEVENT_PASSAGE_MESSAGE)
        return;
    // The lane is in bits 16 to 31: 0x00020005 gives lane 2, and the low 16 bits are ignored.
    const int lane = static_cast<int>((wparam >> 16) & 0xFFFF);
    emit Passage(lane);
}
