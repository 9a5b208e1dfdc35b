/*
 * Checks transponders against the lanes of a round. Charge builds the lanes and must come before
 * Demarre, which does nothing without them; each passage then marks its lane or plays a sound, and
 * Ferme lets the source go.
 */
#include "devices/ULapzTest.h"

#include "devices/UHeatSlots.h"
#include "devices/UPassageSource.h"
#include "devices/USound.h"
#include "model/UManche.h"
#include "model/UPilote.h"
#include "support/Time_.h"

using namespace Qt::StringLiterals;

TLapzTest::TLapzTest(TPassageSource& lapZ, const TClock& clock, TSoundPlayer& sound)
    : lapZ_(lapZ)
    , clock_(clock)
    , sound_(sound)
{
}

TLapzTest::~TLapzTest()
{
    Ferme();
}

void TLapzTest::Charge(const TManche& manche, const TLstPilotes& pilotes)
{
    lanes_ = SlotPilots(manche, pilotes);
    lignes_.clear();
    for (std::size_t slot = 0; slot < lanes_.size(); ++slot) {
        const TPilote* pilote = lanes_[slot];
        TLigneLapzTest ligne;
        ligne.Numero = QString::number(slot + 1);
        ligne.Nom = pilote != nullptr ? pilote->NomPilote : u"???"_s;
        if (pilote != nullptr && !pilote->LapZIds.isEmpty())
            ligne.LapZId = pilote->LapZIds.first();
        // One line per slot, pilot or not, so a slot found in lanes_ also indexes lignes_.
        lignes_.push_back(ligne);
    }
}

void TLapzTest::Demarre()
{
    if (lignes_.empty() || prise_)
        return;
    // Building this already starts the source, so the state read next is the outcome of that
    // start.
    prise_ = std::make_unique<TPriseSource>(
        &lapZ_, nullptr, [this](const TPassage& passage) { Passage(passage.brut.toInt()); });
    const TDevice& lien = lapZ_.Device();
    erreurDemarrage_ = lien.State() == TDeviceState::Running ? QString() : lien.LastError();
}

void TLapzTest::Ferme()
{
    prise_.reset();
}

void TLapzTest::Passage(int id)
{
    texteId_ = u"ID : "_s + QString::number(id);
    const int slot = SlotOfLapZId(lanes_, id);
    if (slot >= 0) {
        TLigneLapzTest& ligne = lignes_[static_cast<std::size_t>(slot)];
        ligne.Cochee = true;
        ligne.Vue = true;
        ligne.VueA = clock_.Tick();
    } else {
        sound_.PlaySoundFile(u"error"_s);
    }
    if (OnChange)
        OnChange();
}

// Seen at tick 10000, a lane is lit up to 11499 and dark from 11500. Vue keeps a lane never seen
// dark while the tick counter is still low.
bool TLapzTest::Allumee(int ligne) const
{
    const TLigneLapzTest& l = lignes_.at(static_cast<std::size_t>(ligne));
    return l.Vue && clock_.Tick() - l.VueA < DureeAllumage;
}

QString TLapzTest::Erreur() const
{
    if (!erreurDemarrage_.isEmpty())
        return erreurDemarrage_;
    // A later loss counts only while prise_ exists, so none is reported after Ferme.
    if (prise_ && lapZ_.Device().State() == TDeviceState::Failed)
        return lapZ_.Device().LastError();
    return {};
}
