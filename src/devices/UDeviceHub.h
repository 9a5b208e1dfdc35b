#pragma once

#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "devices/U_Wiimote.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class TFrameSource;
class TNotifier;
struct TSettings;

// The links the hub owns the opening of.
enum class TAppareil { LapZ, GiroZ, Wiimote, Webcam };
inline constexpr int NombreAppareils = 4;

// Where a link stands, as the organiser reads it.
enum class TEtatLien {
    Off,     // not wanted by the settings, or not opened yet
    Opening, // being opened or connected
    On,      // open, or timing a heat
    Lost,    // went away while it was on (unplugged, closed by the system)
    Failed,  // could not be opened or refused a command; the reason says why
};

struct TEtatAppareil
{
    TEtatLien etat = TEtatLien::Off;
    QString raison;          // why it failed or was lost; empty otherwise
    bool simulation = false; // the program's simulated receiver, not a real one

    bool operator==(const TEtatAppareil&) const = default;
};

// The one owner of the device links' opening and closing: at the program's start, when the
// options are confirmed and before a heat starts, it opens what the settings switch on and
// closes what they switch off. Every change of a link's state is told by EtatChange, which the
// status bar, the options and the heat window listen to. Timing (start, stop, passages) stays
// with the passage sources.
class TDeviceHub : public QObject
{
    Q_OBJECT

public:
    explicit TDeviceHub(TNotifier& notifier, QObject* parent = nullptr);
    // Gives the ports up: the receivers of another program may take them.
    ~TDeviceHub() override;
    TDeviceHub(const TDeviceHub&) = delete;
    TDeviceHub& operator=(const TDeviceHub&) = delete;

    // The links, each outliving the hub; one left out is always Off.
    void SetLapZ(TLapZ* lapZ);
    void SetGiroZ(TGiroZ* giroZ);
    void SetWiimote(TWiimote* wiimote);
    void SetWebcam(TFrameSource* webcam);
    TLapZ* LapZ() const { return lapZ_; }
    TGiroZ* GiroZ() const { return giroZ_; }

    // The program starts: opens what the settings switch on. A failure is told once.
    void Ouvre(const TSettings& settings);
    // The options were confirmed: the LapZ link reopened on its port (and woken up with an id
    // request), the GiroZ receiver connected again only when its port changed, the webcam
    // given its device. A GiroZ receiver that cannot be connected turns apres.GiroZ off.
    void Applique(const TSettings& avant, TSettings& apres);
    // A heat is about to start: a wanted link that is not on is tried once more.
    void AvantManche(const TSettings& settings);

    TEtatAppareil Etat(TAppareil appareil) const;
    // "LapZ on", "LapZ off", "LapZ perdu" ...: the status bar's words for the state.
    static QString Nom(TAppareil appareil);
    static QString TexteEtat(TAppareil appareil, const TEtatAppareil& etat);

signals:
    void EtatChange(TAppareil appareil, const TEtatAppareil& etat);

private:
    void Suit(TAppareil appareil, TDevice& device);
    // The device told a change: On while ready or running, Lost when it fails while on.
    void DeviceChange(TAppareil appareil, const TDevice& device);
    void Fixe(TAppareil appareil, TEtatLien etat, const QString& raison = {});
    void OuvreLapZ(const TSettings& settings);
    void FermeLapZ();
    bool ConnecteGiroZ(int port);
    void DeconnecteGiroZ();

    TNotifier& notifier_;
    // A link destroyed before the hub is forgotten with it.
    QPointer<TLapZ> lapZ_;
    QPointer<TGiroZ> giroZ_;
    QPointer<TWiimote> wiimote_;
    TFrameSource* webcam_ = nullptr;
    std::array<TEtatAppareil, NombreAppareils> etats_{};
    // The hub itself moves a link: the link's own report of it is not a loss.
    bool manoeuvre_ = false;
};
