/*
 * Opens and closes the device links as the settings ask and keeps a recorded state for LapZ, GiroZ
 * and Wiimote. The hub's own LapZ and GiroZ manoeuvres write that record directly, while changes a
 * link makes by itself arrive through its signal and DeviceChange. manoeuvre_ keeps the two paths
 * apart, so a link's reports are dropped while the hub is moving it. Both paths end in Fixe, which
 * signals listeners only when something differs. Links must be handed to the setters before the
 * opening methods can act on them.
 */
#include "devices/UDeviceHub.h"

#include "devices/UFrameSource.h"
#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSimulation.h"
#include "devices/U_Wiimote.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

std::size_t At(TAppareil appareil)
{
    return static_cast<std::size_t>(appareil);
}

} // namespace

TDeviceHub::TDeviceHub(TNotifier& notifier, QObject* parent)
    : QObject(parent)
    , notifier_(notifier)
{
}

TDeviceHub::~TDeviceHub()
{
    // Closing makes the links report Closed; with the flag set, a hub being destroyed signals
    // nothing to its listeners.
    const QScopedValueRollback manoeuvre(manoeuvre_, true);
    if (giroZ_ != nullptr && giroZ_->Connected())
        giroZ_->Disconnect();
    if (lapZ_ != nullptr && lapZ_->IsOpen())
        lapZ_->Close();
}

void TDeviceHub::SetLapZ(TLapZ* lapZ)
{
    lapZ_ = lapZ;
    if (lapZ_ != nullptr)
        Suit(TAppareil::LapZ, *lapZ_);
}

void TDeviceHub::SetGiroZ(TGiroZ* giroZ)
{
    giroZ_ = giroZ;
    if (giroZ_ != nullptr)
        Suit(TAppareil::GiroZ, *giroZ_);
}

void TDeviceHub::SetWiimote(TWiimote* wiimote)
{
    wiimote_ = wiimote;
    if (wiimote_ != nullptr)
        Suit(TAppareil::Wiimote, *wiimote_);
}

void TDeviceHub::SetWebcam(TFrameSource* webcam)
{
    webcam_ = webcam;
}

void TDeviceHub::Suit(TAppareil appareil, TDevice& device)
{
    connect(&device, &TDevice::EtatChange, this,
            [this, appareil, &device] { DeviceChange(appareil, device); });
}

void TDeviceHub::DeviceChange(TAppareil appareil, const TDevice& device)
{
    // The manoeuvre under way records the outcome itself, with Opening first and then On, Off or
    // Failed.
    if (manoeuvre_)
        return;
    switch (device.State()) {
    case TDeviceState::Closed:
        Fixe(appareil, TEtatLien::Off);
        break;
    case TDeviceState::Ready:
    case TDeviceState::Running:
        Fixe(appareil, TEtatLien::On);
        break;
    case TDeviceState::Failed: {
        const TEtatLien avant = etats_[At(appareil)].etat;
        // Lost counts as having been on, so a second failure of an unplugged link stays Lost. From
        // Off, Opening or Failed, the same report gives Failed.
        const bool perdu = avant == TEtatLien::On || avant == TEtatLien::Lost;
        Fixe(appareil, perdu ? TEtatLien::Lost : TEtatLien::Failed, device.LastError());
        break;
    }
    }
}

void TDeviceHub::Fixe(TAppareil appareil, TEtatLien etat, const QString& raison)
{
    const bool simulation =
        appareil == TAppareil::LapZ && lapZ_ != nullptr && EstSimulation(lapZ_->Device());
    const TEtatAppareil nouveau{etat, raison, simulation};
    // A link signals every failure, even a repeated one; comparing state, reason and simulation
    // flag together stops identical news here.
    if (etats_[At(appareil)] == nouveau)
        return;
    // Stored before the signal, so a listener that calls Etat gets the new state.
    etats_[At(appareil)] = nouveau;
    emit EtatChange(appareil, nouveau);
}

TEtatAppareil TDeviceHub::Etat(TAppareil appareil) const
{
    // The webcam is no TDevice and has no recorded state: it is asked each time, and EtatChange is
    // never emitted for it.
    if (appareil == TAppareil::Webcam)
        return {webcam_ != nullptr && webcam_->DriverOpen() ? TEtatLien::On : TEtatLien::Off, {}};
    return etats_[At(appareil)];
}

QString TDeviceHub::Nom(TAppareil appareil)
{
    switch (appareil) {
    case TAppareil::LapZ:
        return u"LapZ"_s;
    case TAppareil::GiroZ:
        return u"GiroZ"_s;
    case TAppareil::Wiimote:
        return u"Wiimote"_s;
    case TAppareil::Webcam:
        return u"Webcam"_s;
    }
    return {};
}

QString TDeviceHub::TexteEtat(TAppareil appareil, const TEtatAppareil& etat)
{
    const QString nom = etat.simulation
                            ? Lang().Texte(14800, u"%1 (simulation)"_s).arg(Nom(appareil))
                            : Nom(appareil);
    switch (etat.etat) {
    case TEtatLien::Off:
        return nom + u" off"_s;
    case TEtatLien::Opening:
        return Lang().Texte(14201, u"%1 : ouverture…"_s).arg(nom);
    case TEtatLien::On:
        return nom + u" on"_s;
    case TEtatLien::Lost:
        return Lang().Texte(14202, u"%1 perdu"_s).arg(nom);
    case TEtatLien::Failed:
        return Lang().Texte(14203, u"%1 en échec"_s).arg(nom);
    }
    return nom;
}

void TDeviceHub::OuvreLapZ(const TSettings& settings)
{
    if (lapZ_ == nullptr)
        return;
    // The rollback restores the previous value however the method is left, so the link's own
    // reports count again afterwards.
    const QScopedValueRollback manoeuvre(manoeuvre_, true);
    Fixe(TAppareil::LapZ, TEtatLien::Opening);
    lapZ_->SetPort(settings.LapZPort);
    lapZ_->SetDevice(settings.LapZDevice);
    try {
        lapZ_->Open();
        Fixe(TAppareil::LapZ, TEtatLien::On);
    } catch (const std::exception& erreur) {
        // Open reports failure by throwing; the same text becomes the recorded reason and the
        // message to the user, and the exception stops here.
        const QString texte = QString::fromUtf8(erreur.what());
        Fixe(TAppareil::LapZ, TEtatLien::Failed, texte);
        notifier_.Erreur(texte);
    }
}

void TDeviceHub::FermeLapZ()
{
    if (lapZ_ == nullptr)
        return;
    const QScopedValueRollback manoeuvre(manoeuvre_, true);
    if (lapZ_->IsOpen())
        lapZ_->Close();
    Fixe(TAppareil::LapZ, TEtatLien::Off);
}

bool TDeviceHub::ConnecteGiroZ(int port)
{
    const QScopedValueRollback manoeuvre(manoeuvre_, true);
    Fixe(TAppareil::GiroZ, TEtatLien::Opening);
    // A refused port skips the connection, so LastError below tells of the step that really
    // failed.
    if (giroZ_->SetPort(port) && giroZ_->Connect()) {
        Fixe(TAppareil::GiroZ, TEtatLien::On);
        return true;
    }
    Fixe(TAppareil::GiroZ, TEtatLien::Failed, giroZ_->LastError());
    notifier_.Message(Lang().Texte(8009, u"GiroZ non connecté"_s));
    return false;
}

void TDeviceHub::DeconnecteGiroZ()
{
    const QScopedValueRollback manoeuvre(manoeuvre_, true);
    // Connected turns false even when the library refuses the disconnection, so Off is recorded in
    // both cases.
    if (giroZ_->Connected())
        giroZ_->Disconnect();
    Fixe(TAppareil::GiroZ, TEtatLien::Off);
}

void TDeviceHub::Ouvre(const TSettings& settings)
{
    if (settings.LapZ)
        OuvreLapZ(settings);
    if (giroZ_ != nullptr && settings.GiroZ && !giroZ_->Connected())
        ConnecteGiroZ(settings.GiroZPort);
    // Watched for from now on: a Wiimote plugged in later is taken then.
    if (wiimote_ != nullptr && settings.Wiimote && !wiimote_->Connected())
        wiimote_->Connect();
}

void TDeviceHub::Applique(const TSettings& avant, TSettings& apres)
{
    // Closed even when the settings are unchanged, so a port or device change always takes effect
    // and a failed link gets a new try.
    FermeLapZ();
    if (apres.LapZ) {
        OuvreLapZ(apres);
        // The answer is of no use: the request only wakes the receiver up.
        if (lapZ_ != nullptr && lapZ_->IsOpen())
            lapZ_->RequestId();
    }
    if (giroZ_ != nullptr) {
        // Going from port 3 to port 3 keeps the connection; from 3 to 4 it is dropped here and
        // made again below. A receiver that was off before never counts as being on the same port.
        const bool memePort = avant.GiroZ && avant.GiroZPort == apres.GiroZPort;
        if (giroZ_->Connected() && (!apres.GiroZ || !memePort))
            DeconnecteGiroZ();
        // The caller's settings are changed in place, so they show GiroZ off after a failed
        // connection.
        if (apres.GiroZ && !giroZ_->Connected() && !ConnecteGiroZ(apres.GiroZPort))
            apres.GiroZ = false;
    }
    if (wiimote_ != nullptr) {
        if (apres.Wiimote && !wiimote_->Connected())
            wiimote_->Connect();
        else if (!apres.Wiimote && wiimote_->Connected())
            wiimote_->Disconnect();
    }
    if (webcam_ != nullptr && apres.WebcamIndex != avant.WebcamIndex && webcam_->DriverOpen())
        webcam_->SetDriverIndex(apres.WebcamIndex);
}

void TDeviceHub::AvantManche(const TSettings& settings)
{
    // Asks the link itself, not the recorded state, so one that is Failed, Lost or Off gets the
    // same new try.
    if (settings.LapZ && lapZ_ != nullptr && !lapZ_->IsOpen())
        OuvreLapZ(settings);
    if (settings.GiroZ && giroZ_ != nullptr && !giroZ_->Connected())
        ConnecteGiroZ(settings.GiroZPort);
}
