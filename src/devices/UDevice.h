#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <utility>

// Where a detection device link stands. Every link starts Closed.
enum class TDeviceState {
    Closed,  // not opened or connected yet, or closed or disconnected since
    Ready,   // opened or connected, not timing a heat
    Running, // started: timing a heat until it is stopped
    Failed,  // the last operation failed; LastError says what and why
};

// The state every detection device link (LapZ, GiroZ, Wiimote) keeps in the same way: opening
// or connecting, starting, stopping and closing move it; any failure makes it Failed, with a
// text naming the device, what failed and the system's reason when known. Each failure is also
// written to the program log; the same failure found again while failed is not written again.
class TDevice : public QObject
{
    Q_OBJECT

public:
    explicit TDevice(QString appareil, QObject* parent = nullptr)
        : QObject(parent)
        , appareil_(std::move(appareil))
    {
    }
    virtual ~TDevice() = default;

    // "LapZ", "GiroZ", "Wiimote": the device the texts name.
    const QString& Appareil() const { return appareil_; }
    TDeviceState State() const { return state_; }
    // The last failure, "Appareil : what failed"; empty until the first one.
    const QString& LastError() const { return lastError_; }

signals:
    // After every change of state and every failure.
    void EtatChange();

protected:
    void SetState(TDeviceState state);
    void Fail(const QString& erreur);

private:
    QString appareil_;
    TDeviceState state_ = TDeviceState::Closed;
    QString lastError_;
};

// A device that is not in the state an operation needed; the message is its LastError.
class EDeviceError : public std::runtime_error
{
public:
    explicit EDeviceError(const QString& message);
};

// Throws EDeviceError with the last error unless the device is in the wanted state.
void RequireState(const TDevice& device, TDeviceState wanted);
