#pragma once

#include "devices/USerialTransport.h"

#include <QObject>
#include <QSerialPort>

#include <memory>

// The serial transport on a real port through Qt SerialPort. The port lives on the thread that
// opened it and signals arrivals from that thread's event loop.
class TQtSerialTransport : public TSerialTransport
{
public:
    TQtSerialTransport() = default;
    TQtSerialTransport(const TQtSerialTransport&) = delete;
    TQtSerialTransport& operator=(const TQtSerialTransport&) = delete;
    ~TQtSerialTransport() override;

    QList<TSerialPortEntry> PresentPorts() const override;
    void Open(const QString& device, int baudRate) override;
    void Close() override;
    bool IsOpen() const override;
    bool Purge() override;
    bool Write(const QByteArray& bytes) override;
    QByteArray ReadAll() override;

private:
    void PortError(QSerialPort::SerialPortError error);

    std::unique_ptr<QSerialPort> port_;
    // Receives the port's signals; their connections end with it.
    std::unique_ptr<QObject> context_;
};
