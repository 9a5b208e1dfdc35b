#include "devices/UQtSerialTransport.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The port refuses this user, or another program holds it: Qt says "permission" for both (a
// lock file or an exclusive open by another account's program). A device this user may read
// and write is held by someone else.
TRefusPort Refus(const QString& device, QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::PermissionError)
        return TRefusPort::Autre;
    const QFileInfo node(device.startsWith(u'/') ? device : u"/dev/"_s + device);
    return node.exists() && node.isReadable() && node.isWritable() ? TRefusPort::Occupe
                                                                   : TRefusPort::Droits;
}

} // namespace

TQtSerialTransport::~TQtSerialTransport()
{
    Close();
}

QList<TSerialPortEntry> TQtSerialTransport::PresentPorts() const
{
    return PresentSerialPorts();
}

void TQtSerialTransport::Open(const QString& device, int baudRate)
{
    Close();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    port->setBaudRate(baudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        throw ESerialError(device, port->errorString(), Refus(device, port->error()));
    // A pseudo-terminal has no modem lines: holding them on is best effort.
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    port->clearError();

    context_ = std::make_unique<QObject>();
    QObject::connect(port.get(), &QSerialPort::readyRead, context_.get(), [this] {
        if (OnDataArrived)
            OnDataArrived();
    });
    QObject::connect(port.get(), &QSerialPort::errorOccurred, context_.get(),
                     [this](QSerialPort::SerialPortError error) { PortError(error); });
    port_ = std::move(port);
}

void TQtSerialTransport::PortError(QSerialPort::SerialPortError error)
{
    // A vanished device shows as a resource error; a read error means the line is unusable
    // too, and left open it would be signalled again and again.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    const QString raison = port_->errorString();
    context_.reset();
    port_->close();
    // The port is inside its own signal: it is freed once that signal has returned.
    port_.release()->deleteLater();
    if (OnLost)
        OnLost(raison);
}

void TQtSerialTransport::Close()
{
    context_.reset();
    if (port_) {
        // A command sent just before closing ("#F$" at the end of a heat) still goes out.
        port_->flush();
        port_->close();
    }
    port_.reset();
}

bool TQtSerialTransport::IsOpen() const
{
    return port_ && port_->isOpen();
}

bool TQtSerialTransport::Purge()
{
    return IsOpen() && port_->clear(QSerialPort::Output) && port_->clear(QSerialPort::Input);
}

bool TQtSerialTransport::Write(const QByteArray& bytes)
{
    return IsOpen() && port_->write(bytes) == bytes.size();
}

QByteArray TQtSerialTransport::ReadAll()
{
    return IsOpen() ? port_->readAll() : QByteArray();
}
