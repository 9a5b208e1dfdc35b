#pragma once

#include "devices/UDevice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where a passage came from.
enum class TOriginePassage { Touche, Bouton, LapZ, GiroZ, Wiimote, Webcam };

// One crossing of the line as its source saw it: the raw identity the source gives (transponder
// number, lane, key, button number) and, when the source has a clock of its own, its time.
struct TPassage
{
    TOriginePassage source = TOriginePassage::Touche;
    QString brut;
    std::optional<int> recepteurMs;

    bool operator==(const TPassage&) const = default;
};

// A source of passages: every timing device and the marshal's keys are adapters of this one
// contract. Start and Stop move the source's TDevice state; a source that fails says so once
// through Echec (its LastError), and its passages simply stop. Listeners subscribe to Passage;
// nobody overwrites anybody's handler.
//
// Who holds the source: one holder at a time may start and stop it (the running heat, a
// training window, the LapZ test). Everybody may listen; only the holder starts and stops.
class TPassageSource : public QObject
{
    Q_OBJECT

public:
    explicit TPassageSource(TOriginePassage kind, QObject* parent = nullptr)
        : QObject(parent)
        , kind_(kind)
    {
    }

    TOriginePassage Kind() const { return kind_; }

    // The link's state and last failure.
    virtual const TDevice& Device() const = 0;
    // The link tells the user itself when it is lost while running; its holder need not.
    virtual bool SignaleSesPertes() const { return false; }
    // Started and not stopped since; by default while the link is Running. A source that keeps
    // waiting for its device after a failed start says so here, so that its holder stops it.
    virtual bool EnMarche() const { return Device().State() == TDeviceState::Running; }

    // Takes the source for holder; false, and nothing changes, while another holds it.
    bool Prend(const void* holder);
    // Gives the source back; a holder that does not hold it changes nothing. The source is
    // stopped first when it still runs.
    void Rend(const void* holder);
    const void* Holder() const { return holder_; }
    bool Libre() const { return holder_ == nullptr; }

    // Starts timing for its holder; restart false keeps a receiver's clock running (a heat
    // resumed after a crash). A failure is reported through Echec.
    void Start(const void* holder, bool restart = true);
    void Stop(const void* holder);
    // Tries to get back the device lost while timing, without restarting its clock: true once
    // it times again. A source that cannot come back by itself says false.
    virtual bool Revient() { return false; }

signals:
    void Passage(const TPassage& passage);
    // The source failed: text says which device, what and why. Sent once per failure.
    void Echec(const QString& texte);

protected:
    virtual void DoStart(bool restart) = 0;
    virtual void DoStop() = 0;
    // Sends Echec with the device's last error when the device is Failed and the failure was
    // not reported yet; a later success clears it.
    void SignaleEtat();

private:
    TOriginePassage kind_;
    const void* holder_ = nullptr;
    bool echecSignale_ = false;
};

// A source held for the life of a window (training, a lap record, the LapZ test): taken,
// listened to and started when built, stopped and given back when destroyed. Without the source
// (none, or held by the running heat) it holds nothing and the window gets no passage.
class TPriseSource
{
public:
    // The receiver bounds the life of the connection; null: the source's own.
    TPriseSource(TPassageSource* source, const QObject* receveur,
                 std::function<void(const TPassage&)> recoit);
    ~TPriseSource();
    TPriseSource(const TPriseSource&) = delete;
    TPriseSource& operator=(const TPriseSource&) = delete;

    bool Tenue() const { return source_ != nullptr; }

private:
    TPassageSource* source_ = nullptr;
    QMetaObject::Connection connexion_;
};
