#pragma once

#include "devices/USerialTransport.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// An in-memory serial line: the test sets the ports present, delivers the receiver's bytes,
// reads what was written, makes the line refuse, or pulls the plug.
class TFakeSerialTransport : public TSerialTransport
{
public:
    QList<TSerialPortEntry> Ports;
    // Devices whose opening fails, with the system's reason.
    QSet<QString> Refused;
    // Devices this user has no right to open.
    QSet<QString> Denied;
    QSet<QString> Busy; // held by another program
    bool PurgeFails = false;
    bool WriteFails = false;

    QString OpenedDevice;
    int OpenedBaudRate = 0;
    int OpenCount = 0;
    QByteArray Written;

    QList<TSerialPortEntry> PresentPorts() const override { return Ports; }
    void Open(const QString& device, int baudRate) override
    {
        if (Refused.contains(device))
            throw ESerialError(device, QStringLiteral("Permission denied"));
        if (Denied.contains(device))
            throw ESerialError(device, QStringLiteral("Permission denied"), TRefusPort::Droits);
        if (Busy.contains(device))
            throw ESerialError(device, QStringLiteral("Permission denied"), TRefusPort::Occupe);
        open_ = true;
        OpenedDevice = device;
        OpenedBaudRate = baudRate;
        ++OpenCount;
        pending_.clear();
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Purge() override
    {
        if (PurgeFails)
            return false;
        pending_.clear();
        return true;
    }
    bool Write(const QByteArray& bytes) override
    {
        if (WriteFails || !open_)
            return false;
        Written += bytes;
        return true;
    }
    QByteArray ReadAll() override
    {
        QByteArray bytes;
        bytes.swap(pending_);
        return bytes;
    }

    // Bytes from the receiver, announced at once as one arrival.
    void Deliver(const QByteArray& bytes)
    {
        pending_ += bytes;
        if (OnDataArrived)
            OnDataArrived();
    }
    // Bytes that reached the line but were not read yet: Purge discards them.
    void Hold(const QByteArray& bytes) { pending_ += bytes; }
    void Unplug(const QString& raison)
    {
        open_ = false;
        if (OnLost)
            OnLost(raison);
    }

private:
    bool open_ = false;
    QByteArray pending_;
};
