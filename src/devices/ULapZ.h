#pragma once

#include "devices/UDevice.h"
#include "devices/USerialTransport.h"
#include "support/Mem_.h"
#include "support/Notifier_.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The program's side of a LapZ infrared transponder receiver on a serial line. It turns the
// receiver's frames into signals and the commands into frames; it knows nothing of
// pilots or races. Everything runs on the GUI thread.
//
// Frames are "#", a type letter, fixed-width hexadecimal fields and "$":
//   P id(2) time(6): a passage, time in milliseconds since the start command (24 bits)
//   U value(6)       H id(2): id read       J: no transponder
//   O id(2): id written                     N: write failed
//
// State: Ready once open, Running between a start command sent and a stop command sent,
// Failed when the port cannot be opened, goes away or refuses a command, or when a race is
// started on a closed link.
class TLapZ : public TDevice, public TMemObject
{
    Q_OBJECT

public:
    static constexpr int BaudRate = 19200;

    TLapZ(TSerialTransport& transport, TNotifier& notifier);
    TLapZ(const TLapZ&) = delete;
    TLapZ& operator=(const TLapZ&) = delete;
    ~TLapZ() override;

    int Port() const { return port_; }
    void SetPort(int numero) { port_ = numero; }
    // A device path opened instead of the numbered port when not empty.
    const QString& Device() const { return device_; }
    void SetDevice(const QString& device) { device_ = device; }
    bool IsOpen() const { return open_; }

    // Throws ESerialError "Cannot open port 'COMn'" when the port cannot be opened; the link
    // then stays closed and a later Open tries again.
    void Open();
    void Close();

    void StartRace();
    void StopRace();
    // Reopens a link lost while timing, without the start command, so that the receiver's clock
    // is not restarted: true once it is Running again. A port still missing fails quietly (the
    // failure is logged once).
    bool Rouvre();
    // False when the command could not be sent.
    bool RequestId();
    bool WriteId(int id);

    // The ports present when the link was created: their numbers, and the same ports with
    // their devices for display.
    QStringList Ports() const { return PortNumbers(portEntries_); }
    const QList<TSerialPortEntry>& PortEntries() const { return portEntries_; }

    // Appends bytes received to the buffer and handles every complete frame in it. What cannot
    // become a frame leaves the buffer at once, so that it never holds more than a frame's
    // worth of bytes between arrivals. A frame of the wrong length or with a field that is not
    // hexadecimal is dropped up to its "$". A listener that throws is logged; the next frame is
    // still delivered.
    void Receive(const QByteArray& bytes);
    const QByteArray& Buffer() const { return buffer_; }

signals:
    // One per frame, in the order of the frames.
    void Passage(int id, int time);
    void Valeur(int value);
    void IdLu(int id);    // -1: no transponder at the receiver
    void IdEcrit(int id); // -1: the write failed

private:
    void DataArrived();
    void Lost(const QString& raison);
    // False when the line refused the command (the link has then failed) or the link is closed.
    bool Send(const QByteArray& command);
    void Parse();
    // Signals a frame's fields; body is the frame after its "#", up to its "$".
    void Deliver(const QByteArray& body);
    static void LogListenerFailure(const QByteArray& body, const QString& erreur);
    QString PortName() const;

    TSerialTransport& transport_;
    TNotifier& notifier_;
    bool open_ = false;
    int port_ = 1;
    QString device_;
    QByteArray buffer_;
    QList<TSerialPortEntry> portEntries_;
};

// Value of a hexadecimal field: case-blind, any other character is worth 0.
int HexField(const QByteArray& field);
// The write-id command for an id >= 0: upper-case hexadecimal, an even number of digits, at
// least two.
QByteArray WriteIdCommand(int id);
