#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A serial port present on this machine: the number the user picks it by and its device.
struct TSerialPortEntry
{
    int Numero = 0;
    QString Device; // "/dev/ttyUSB0", or "COM3" on Windows
    bool operator==(const TSerialPortEntry&) const = default;
};

// Numbers the ports named by the system. Windows names "COMn" keep their number n; elsewhere the
// ports are sorted with USB and ACM adapters first (a plugged-in receiver is almost always one
// of them), then by name with numbers in numeric order, and numbered from 1.
QList<TSerialPortEntry> NumberSerialPorts(const QStringList& portNames);

// The ports of NumberSerialPorts for the ports present now.
QList<TSerialPortEntry> PresentSerialPorts();

// The device of port n in a list of present ports; empty when n is not there.
QString DeviceOfPort(const QList<TSerialPortEntry>& ports, int numero);
// The numbers of the ports as the port lists show them: "1", "2" ...
QStringList PortNumbers(const QList<TSerialPortEntry>& ports);

// Why the system refused a port: this user may not open it, or another program holds it.
enum class TRefusPort { Autre, Droits, Occupe };

// A port could not be opened. The message is the one shown to the user; the system's own
// reason is kept apart, and why the system refused the device.
class ESerialError : public std::runtime_error
{
public:
    ESerialError(const QString& message, const QString& raison,
                 TRefusPort refus = TRefusPort::Autre);
    const QString& Raison() const { return raison_; }
    TRefusPort Refus() const { return refus_; }
    bool PermissionDenied() const { return refus_ == TRefusPort::Droits; }

private:
    QString raison_;
    TRefusPort refus_;
};

// One serial line, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS on.
// Everything happens on the thread that owns the transport: callbacks included.
class TSerialTransport
{
public:
    virtual ~TSerialTransport() = default;

    virtual QList<TSerialPortEntry> PresentPorts() const = 0;
    // Throws ESerialError when the device cannot be opened; the transport then stays closed.
    virtual void Open(const QString& device, int baudRate) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Discards what is still unsent, then what is still unread; false when the line refuses.
    virtual bool Purge() = 0;
    virtual bool Write(const QByteArray& bytes) = 0;
    virtual QByteArray ReadAll() = 0;

    // Bytes are waiting to be read.
    std::function<void()> OnDataArrived;
    // The device went away (unplugged adapter, closed pseudo-terminal): the transport has closed
    // itself and reports it once, with the system's reason.
    std::function<void(const QString& raison)> OnLost;
};
