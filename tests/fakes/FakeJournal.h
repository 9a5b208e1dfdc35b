#pragma once

#include "heat/UJournal.h"

#include <vector>

// Keeps what the heat engine tells its journal.
class TFakeJournal : public THeatJournal
{
public:
    void Commence(const TJournalEntete& value) override
    {
        entete = value;
        passages.clear();
        appareils.clear();
        drapeaux.clear();
        arrete = false;
        ++commences;
    }
    void Passage(const TJournalPassage& passage) override { passages.push_back(passage); }
    void Termine() override { ++termines; }
    // Placed among the passages as reading the file back would.
    void Appareil(const TJournalAppareil& appareil) override
    {
        appareils.push_back(appareil);
        appareils.back().apres = passages.size();
    }

    void Drapeau(const TJournalDrapeau& drapeau) override
    {
        drapeaux.push_back(drapeau);
        drapeaux.back().apres = passages.size();
    }
    void Annule() override { ++annules; }
    void Arrete() override { arrete = true; }

    // What a journal file of the heat would read back as.
    TJournal Journal() const
    {
        return {entete, passages, termines > 0, {}, appareils, arrete, drapeaux};
    }

    TJournalEntete entete;
    std::vector<TJournalPassage> passages;
    std::vector<TJournalAppareil> appareils;
    std::vector<TJournalDrapeau> drapeaux;
    int commences = 0;
    int annules = 0;
    int termines = 0;
    bool arrete = false;
};
