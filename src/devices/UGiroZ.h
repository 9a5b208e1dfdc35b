#pragma once

#include "devices/UDevice.h"
#include "devices/USerialTransport.h"
#include "devices/gzeventu.h"
#include "support/Mem_.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// Hands a message the library posted, from any thread, to the live link on its own thread; a
// message for a link that is gone is dropped.
void GiroZPost(void* target, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);

// The GiroZ receiver, driven through its maker's library (see gzeventu.h). The library is
// loaded from the program folder only, once, and never unloaded; any of its five functions may
// be missing, and every operation then reports failure. Passages posted by the library from any
// thread reach Passage on the thread that created the link.
//
// State: Ready once connected, Running between a start and a stop the library accepted, Closed
// after a disconnection; Failed when an operation finds the library missing or not loadable,
// finds it without the function it needs, or gets an answer other than 1.
class TGiroZ : public TDevice, public TMemObject
{
    Q_OBJECT

public:
    // The library's file name on this system.
    static QString LibraryFileName();

    // Loads LibraryFileName() from dossierProgramme, when it is there. The port list offers
    // "Auto" and then the numbers of the present ports.
    TGiroZ(const QString& dossierProgramme, const QList<TSerialPortEntry>& ports);
    TGiroZ(const TGiroZ&) = delete;
    TGiroZ& operator=(const TGiroZ&) = delete;
    // Disconnects when connected.
    ~TGiroZ() override;

    bool Loaded() const { return loaded_; }
    bool Connected() const { return connected_; }
    const QStringList& Ports() const { return ports_; }

    // "COMn", or no name for n = 0: the library then finds the receiver itself.
    bool SetPort(int numero);
    bool Connect();
    bool StartRace();
    bool StopRace();
    bool Disconnect();

    // A message posted by the library, on this object's thread.
    void HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);

signals:
    // A passage of the car in the given zero-based lane of the heat.
    void Passage(int lane);

private:
    friend void GiroZPost(void* target, std::uint32_t msg, std::uintptr_t wparam,
                          std::intptr_t lparam);

    // Calls one library function; true when it answered 1, otherwise the link has failed.
    template <typename Function, typename... Args>
    bool Call(Function function, const char* nom, Args... args);

    QStringList ports_;
    QString libraryPath_;
    // Why the library's functions are missing: not found or not loadable; empty once loaded.
    QString absence_;
    bool loaded_ = false;
    bool connected_ = false;
    gzevent_port_name_fn portName_ = nullptr;
    gzevent_connect_fn connect_ = nullptr;
    gzevent_start_fn start_ = nullptr;
    gzevent_stop_fn stop_ = nullptr;
    gzevent_disconnect_fn disconnect_ = nullptr;
    // Lives on the creating thread: posted messages are queued to it and die with it.
    QObject context_;
};
