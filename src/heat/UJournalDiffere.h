#pragma once

#include "heat/UJournal.h"

#include <functional>

// The journal of a heat as the session hands it to the engine: it says the heat is safe only
// once its round is on the disk. A heat stopped while the race is not saved (automatic saving
// off, or a save that failed) keeps its journal open until the first save that succeeds, so that
// a crash before it offers the heat again at the next start. The passages of the last heat stay
// in memory, with or without a journal written, for the audit of its sources.
class TJournalDiffere : public THeatJournal
{
public:
    // The journal written to; null for none. It outlives the session, or is unset first.
    void SetCible(THeatJournal* cible) { cible_ = cible; }
    // Tells whether the race is on the disk as it stands.
    void SetSurDisque(std::function<bool()> surDisque) { surDisque_ = std::move(surDisque); }

    void Commence(const TJournalEntete& entete) override;
    void Passage(const TJournalPassage& passage) override;
    void Appareil(const TJournalAppareil& appareil) override;
    void Arrete() override;
    void Drapeau(const TJournalDrapeau& drapeau) override;
    // At once, whether the race is on the disk or not: the abandoned run is over.
    void Annule() override;
    // Ends the journal now when the race is on the disk; otherwise at the next Sauve.
    void Termine() override;

    // The race was just written: the heats waiting for it are safe now.
    void Sauve();
    // The organiser closes the program without saving: the heats were left unsaved by choice.
    void Abandonne() { Sauve(); }

    // The last heat begun, as far as it went.
    const TJournal& Courant() const { return courant_; }

private:
    THeatJournal* cible_ = nullptr;
    std::function<bool()> surDisque_;
    bool enAttente_ = false;
    TJournal courant_;
};
