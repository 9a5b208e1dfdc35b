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
        ++commences;
    }
    void Passage(const TJournalPassage& passage) override { passages.push_back(passage); }
    void Termine() override { ++termines; }

    // What a journal file of the heat would read back as.
    TJournal Journal() const { return {entete, passages, termines > 0, {}}; }

    TJournalEntete entete;
    std::vector<TJournalPassage> passages;
    int commences = 0;
    int termines = 0;
};
