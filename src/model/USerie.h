#pragma once

#include "model/UManche.h"
#include "support/Lst_.h"
#include "support/Mem_.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TCategorie;

// A group of pilots of one category that run together; its rounds are the runs of the group.
// Pilotes and FreqIndex have the same length; an Id occurs at most once.
class TSerie : public TMemObject
{
public:
    QString Libelle;
    QStringList Pilotes;   // pilot Ids as decimal texts, in running order
    QStringList FreqIndex; // per pilot: index into the pilot's Frequences, decimal text
    TLstManches Manches;
    bool Deplie = true;

    // Entry i of Pilotes and of FreqIndex as numbers (PilotPairValue); 0 beyond the lists.
    std::int32_t PiloteId(int i) const;
    int FreqIdx(int i) const;
    // The first entry of Pilotes that holds id, or -1.
    int IndexOfPilote(std::int32_t id) const;

    // Does nothing when the pilot is in the series already.
    void AjoutePilote(std::int32_t id, std::int32_t freqIdx);
    // A new round titled after the previous one, with this series' pilots and frequencies.
    TManche* NouvelleManche();
    // "Libelle (pilot count)".
    QString TreeText() const;
    // Cuts a title edited in the tree with its count ("Qualif N°1 (8)") back to the text before
    // its first bracket, so that counts do not pile up.
    void CoupeLibelleAvantParenthese();

    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
};

class TLstSeries : public TLstObject<TSerie>
{
public:
    bool Deplie = true;

    // Appends a series titled "Qualif N°1", or after the first series' title and the new count.
    TSerie* NouvelleSerie();

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
};

// Splits the pilots of a category into qualifying series of at most maxParSerie pilots, keeping
// pilots on the same frequency apart where it can (first fit). A maximum below 1 counts as 1.
// The caller marks the race modified.
void CreerSeries(TCategorie& categorie, int maxParSerie);
