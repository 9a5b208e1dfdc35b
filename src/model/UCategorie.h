#pragma once

#include "model/UPilote.h"
#include "model/USerie.h"
#include "support/Lst_.h"
#include "support/Mem_.h"

#include <QString>

#include <cstdint>

// A class of the meeting: its pilots, its series and how its standings are counted.
class TCategorie : public TMemObject
{
public:
    TCategorie();

    QString Libelle;
    TLstPilotes Pilotes;
    TLstSeries Series;
    std::int32_t NbMeilleuresManches = 2;
    bool Deplie = true;
    // Its rounds take the final parameters of the settings instead of the qualifying ones.
    bool Finale = false;
    std::int32_t MethodeCalcul = 0; // 0 laps and time, 1 points
    QString Piste;                  // file of the track drawing

    TSerie* NouvelleSerie();
    void MarkLapZIds(TLapZTable& table) const;
    QString NameOfLapZId(int number) const;

    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
};

class TLstCategories : public TLstObject<TCategorie>
{
public:
    TCategorie* NouvelleCategorie();
    void MarkLapZIds(TLapZTable& table) const;
    // The answer of the last category that knows the number.
    QString NameOfLapZId(int number) const;

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
};
