#include "devices/UGiroZ.h"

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
    const std::lock_guard lock(relayMutex);
    if (!relayLink)
        return;
    TGiroZ* link = relayLink;
    QMetaObject::invokeMethod(
        &link->context_, [link, msg, wparam, lparam] { link->HandleMessage(msg, wparam, lparam); },
        Qt::QueuedConnection);
}

namespace {

gzevent_window relayWindow{&GiroZPost, nullptr};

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
    : ports_(QStringList{u"Auto"_s} + PortNumbers(ports))
{
    // A full path: the library is never looked for in the current folder or the search path.
    const QString path = QFileInfo(Join(dossierProgramme, LibraryFileName())).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        QLibrary library(path);
        if (library.load()) {
            loaded_ = true;
            portName_ = Resolve<gzevent_port_name_fn>(library, "gzevent_port_name");
            connect_ = Resolve<gzevent_connect_fn>(library, "gzevent_connect");
            start_ = Resolve<gzevent_start_fn>(library, "gzevent_start");
            stop_ = Resolve<gzevent_stop_fn>(library, "gzevent_stop");
            disconnect_ = Resolve<gzevent_disconnect_fn>(library, "gzevent_disconnect");
        }
    }

    const std::lock_guard lock(relayMutex);
    relayLink = this;
}

TGiroZ::~TGiroZ()
{
    if (connected_)
        Disconnect();
    const std::lock_guard lock(relayMutex);
    if (relayLink == this)
        relayLink = nullptr;
}

bool TGiroZ::SetPort(int numero)
{
    if (!portName_)
        return false;
    if (numero == 0)
        return portName_(nullptr) == 1;
    const QByteArray name = "COM" + QByteArray::number(numero);
    return portName_(name.constData()) == 1;
}

bool TGiroZ::Connect()
{
    if (!connect_)
        return false;
    gzevent_window* window = &relayWindow;
    std::int32_t reserved = 0;
    const bool connected = connect_(&window, &reserved) == 1;
    // A failed second attempt leaves the library in a state of its own: still worth a
    // disconnection at the end.
    if (connected)
        connected_ = true;
    return connected;
}

bool TGiroZ::StartRace()
{
    return start_ && start_() == 1;
}

bool TGiroZ::StopRace()
{
    return stop_ && stop_() == 1;
}

bool TGiroZ::Disconnect()
{
    connected_ = false;
    return disconnect_ && disconnect_() == 1;
}

void TGiroZ::HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t /*lparam*/)
{
    if (msg != GZEVENT_PASSAGE_MESSAGE)
        return;
    const int lane = static_cast<int>((wparam >> 16) & 0xFFFF);
    const auto handler = OnPassage;
    if (handler)
        handler(lane);
}
