#include "devices/UWinSerialTransport.h"

#ifdef Q_OS_WIN

#include <qt_windows.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The wait between two looks at the port when nothing arrived: the most a passage waits.
constexpr DWORD PollMs = 5;

} // namespace

struct TWinSerialTransport::TPort
{
    explicit TPort(HANDLE handle)
        : handle(handle)
    {
    }
    TPort(const TPort&) = delete;
    TPort& operator=(const TPort&) = delete;
    ~TPort() { CloseHandle(handle); }

    HANDLE handle;
    std::atomic<bool> fini{false};
};

TWinSerialTransport::TWinSerialTransport() = default;

TWinSerialTransport::~TWinSerialTransport()
{
    Close();
}

QList<TSerialPortEntry> TWinSerialTransport::PresentPorts() const
{
    return PresentSerialPorts();
}

void TWinSerialTransport::Open(const QString& device, int baudRate)
{
    Close();
    // The device namespace reaches every port, COM10 and above included.
    const QString path = u"\\\\.\\"_s + device;
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Windows refuses a port another program holds with "access denied": that is no
        // question of rights, so it is told as what it is.
        const QString raison = error == ERROR_ACCESS_DENIED
                                   ? u"the port is used by another program"_s
                                   : qt_error_string(static_cast<int>(error));
        throw ESerialError(device, raison,
                           error == ERROR_ACCESS_DENIED ? TRefusPort::Occupe : TRefusPort::Autre);
    }
    auto port = std::make_unique<TPort>(handle);

    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    COMMTIMEOUTS timeouts{};
    // A read returns at once with what has arrived, nothing included.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!GetCommState(handle, &dcb))
        throw ESerialError(device, qt_error_string(static_cast<int>(GetLastError())));
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(handle, &dcb) || !SetCommTimeouts(handle, &timeouts))
        throw ESerialError(device, qt_error_string(static_cast<int>(GetLastError())));
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);

    context_ = std::make_unique<QObject>();
    port_ = std::move(port);
    lecteur_ = std::thread([this, port = port_.get()] { Lit(port); });
}

void TWinSerialTransport::Lit(TPort* port)
{
    char buffer[512];
    while (!port->fini.load()) {
        DWORD octets = 0;
        // Returns at once (see the timeouts); a write of the owner's thread waits for it, no more.
        const DWORD error = ReadFile(port->handle, buffer, sizeof(buffer), &octets, nullptr)
                                ? ERROR_SUCCESS
                                : GetLastError();
        if (port->fini.load())
            return;
        if (error != ERROR_SUCCESS) {
            const QString raison = qt_error_string(static_cast<int>(error));
            QMetaObject::invokeMethod(
                context_.get(), [this, raison] { Perdu(raison); }, Qt::QueuedConnection);
            return;
        }
        if (octets == 0) {
            Sleep(PollMs);
            continue;
        }
        bool annonce = false;
        {
            const std::lock_guard verrou(mutex_);
            recu_.append(buffer, static_cast<qsizetype>(octets));
            annonce = !arriveeAnnoncee_;
            arriveeAnnoncee_ = true;
        }
        if (annonce)
            QMetaObject::invokeMethod(
                context_.get(), [this] { Arrivee(); }, Qt::QueuedConnection);
    }
}

void TWinSerialTransport::Arrivee()
{
    {
        const std::lock_guard verrou(mutex_);
        arriveeAnnoncee_ = false;
    }
    if (OnDataArrived)
        OnDataArrived();
}

void TWinSerialTransport::Perdu(const QString& raison)
{
    // Inside one of the context's own calls: it is freed once that call has returned.
    context_.release()->deleteLater();
    ArreteLecteur();
    port_.reset();
    if (OnLost)
        OnLost(raison);
}

void TWinSerialTransport::ArreteLecteur()
{
    port_->fini.store(true);
    if (lecteur_.joinable())
        lecteur_.join();
    const std::lock_guard verrou(mutex_);
    recu_.clear();
    arriveeAnnoncee_ = false;
}

void TWinSerialTransport::Close()
{
    if (!port_)
        return;
    // The reader posts to the context: it stops first, so that nothing reaches a closed port.
    ArreteLecteur();
    context_.reset();
    // A command sent just before closing ("#F$" at the end of a heat) still goes out.
    FlushFileBuffers(port_->handle);
    port_.reset();
}

bool TWinSerialTransport::IsOpen() const
{
    return port_ != nullptr;
}

bool TWinSerialTransport::Purge()
{
    if (!port_)
        return false;
    const bool purged = PurgeComm(port_->handle, PURGE_TXCLEAR | PURGE_RXCLEAR) != 0;
    const std::lock_guard verrou(mutex_);
    recu_.clear();
    return purged;
}

bool TWinSerialTransport::Write(const QByteArray& bytes)
{
    if (!port_)
        return false;
    DWORD octets = 0;
    return WriteFile(port_->handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &octets,
                     nullptr) &&
           octets == static_cast<DWORD>(bytes.size());
}

QByteArray TWinSerialTransport::ReadAll()
{
    const std::lock_guard verrou(mutex_);
    return std::exchange(recu_, QByteArray());
}

#endif
