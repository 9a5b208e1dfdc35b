/*
 * Keeps a heat's events in courant_ and passes them on to the target journal when there is one.
 * Termine either ends the target or parks it, and Sauve later ends what was parked. Only Commence
 * empties courant_, so the heat can still be read after its end.
 */
#include "heat/UJournalDiffere.h"

using namespace Qt::StringLiterals;

void TJournalDiffere::Commence(const TJournalEntete& entete)
{
    courant_ = TJournal();
    courant_.entete = entete;
    if (cible_ != nullptr)
        cible_->Commence(entete);
}

void TJournalDiffere::Passage(const TJournalPassage& passage)
{
    courant_.passages.push_back(passage);
    if (cible_ != nullptr)
        cible_->Passage(passage);
}

void TJournalDiffere::Appareil(const TJournalAppareil& appareil)
{
    courant_.appareils.push_back(appareil);
    // The position is the number of passages recorded before the entry: after three passages,
    // apres is 3. The target receives the caller's own value.
    courant_.appareils.back().apres = courant_.passages.size();
    if (cible_ != nullptr)
        cible_->Appareil(appareil);
}

void TJournalDiffere::Arrete()
{
    courant_.arrete = true;
    if (cible_ != nullptr)
        cible_->Arrete();
}

void TJournalDiffere::Drapeau(const TJournalDrapeau& drapeau)
{
    courant_.drapeaux.push_back(drapeau);
    courant_.drapeaux.back().apres = courant_.passages.size();
    if (cible_ != nullptr)
        cible_->Drapeau(drapeau);
}

void TJournalDiffere::Annule()
{
    courant_.ferme = true;
    courant_.fin = u"restarted"_s;
    if (cible_ != nullptr)
        cible_->Annule();
}

void TJournalDiffere::Termine()
{
    if (cible_ == nullptr)
        return;
    // Without a surDisque_ function the race counts as saved.
    if (!surDisque_ || surDisque_()) {
        cible_->Termine();
        return;
    }
    enAttente_ = true;
    cible_->MetEnAttente();
}

void TJournalDiffere::Sauve()
{
    if (!enAttente_ || cible_ == nullptr)
        return;
    enAttente_ = false;
    cible_->TermineEnAttente();
}
