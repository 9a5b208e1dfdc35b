#pragma once

#include "devices/USerialTransport.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// The serial transport on a Windows COM port. A reader thread looks at the port every few
// milliseconds with reads that return at once with what has arrived, and hands it to the thread
// that opened the port through that thread's event loop. Qt SerialPort, and reads left pending
// until the first byte comes, wait to be woken by the port, which emulated ports (Wine's on a
// pseudo-terminal) never do.
class TWinSerialTransport : public TSerialTransport
{
public:
    TWinSerialTransport();
    TWinSerialTransport(const TWinSerialTransport&) = delete;
    TWinSerialTransport& operator=(const TWinSerialTransport&) = delete;
    ~TWinSerialTransport() override;

    QList<TSerialPortEntry> PresentPorts() const override;
    void Open(const QString& device, int baudRate) override;
    void Close() override;
    bool IsOpen() const override;
    bool Purge() override;
    bool Write(const QByteArray& bytes) override;
    QByteArray ReadAll() override;

private:
    struct TPort;

    void Lit(TPort* port);
    void Arrivee();
    void Perdu(const QString& raison);
    void ArreteLecteur();

    std::unique_ptr<TPort> port_;
    std::thread lecteur_;
    // Receives the reader's calls on the owner's thread; destroyed before the port closes.
    std::unique_ptr<QObject> context_;
    std::mutex mutex_;
    QByteArray recu_;
    bool arriveeAnnoncee_ = false;
};

#endif
