#pragma once

#include "model/UCorrections.h"
#include "support/Lst_.h"
#include "support/Mem_.h"
#include "support/Types_.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// One run of a series, with the results of every pilot. The result arrays hold one entry per
// entry of Pilotes, at the same index, and the lap list of pilot i holds Tours[i] lap times.
class TManche : public TMemObject
{
public:
    // The best lap of a pilot who has no lap yet: one hour.
    static constexpr TDateTime PasDeMeilleurTour = 1.0 / 24.0;

    QString Libelle;
    std::int32_t Duree = 5;   // minutes
    std::int32_t NbTours = 0; // lap target of the heat; not kept in the file
    QStringList Pilotes;      // pilot Ids as decimal texts
    QStringList FreqIndex;    // per pilot: index into the pilot's Frequences, decimal text
    bool Terminee = false;
    bool Finale = false;
    TIntArray Tours;
    TTimeArray TempsTotal;
    TTimeArray MeilleurTour;
    TTpsParTour TempsParTour;
    TIntArray Ordre; // computed by Classer: Ordre[0] is the index of the leader; not kept
    // The cells changed by hand; kept beside the race file, not in it.
    TCorrectionsManche Corrections;

    // Entry i of Pilotes and of FreqIndex as numbers (PilotPairValue); 0 beyond the lists.
    std::int32_t PiloteId(int i) const;
    int FreqIdx(int i) const;
    // The first entry of Pilotes that holds id, or -1.
    int IndexOfPilote(std::int32_t id) const;

    // New pilots with no result: 0 laps, total 0, no lap times, best lap one hour.
    void SetPilotes(const QStringList& pilotes);
    // Ranks the pilots into Ordre: more laps first, then the shorter total time; complete ties
    // keep the order of Pilotes.
    void Classer();

    void SaveToStream(QIODevice& stream) const override;
    // Refuses results that do not match the pilots.
    void LoadFromStream(QIODevice& stream) override;
};

class TLstManches : public TLstObject<TManche>
{
public:
    // Appends a round titled after the previous one: "Manche N°1", then the previous title up
    // to its degree sign followed by the new count.
    TManche* NouvelleManche();

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
};

// The number an entry of Pilotes or FreqIndex (of a series or a round) holds. The program writes
// them in decimal; blanks around the digits are ignored and any other text (empty, not a
// number, beyond 32 bits) reads as 0, as the race file stores it: a series or a round names the
// same pilots and frequencies before and after it is saved and read back. Ids start at 0, so
// such a text names the pilot with Id 0 when the category has one.
std::int32_t PilotPairValue(const QString& text);
// The first index of pilotes whose value is id, or -1.
int IndexOfPilotPair(const QStringList& pilotes, std::int32_t id);

// The pilots of a series or a round as a counted group of pairs: Id, frequency index.
void WritePilotPairs(QIODevice& stream, std::int32_t tag, const QStringList& pilotes,
                     const QStringList& freqIndex);
// Reads the count (the tag is read already) and the pairs, replacing both lists.
void ReadPilotPairs(QIODevice& stream, QStringList& pilotes, QStringList& freqIndex);

// "Qualif N°3" style titles: the text before the first degree sign of a previous title (all of
// it when there is none), the degree sign, then the number.
QString TitreNumerote(const QString& previous, int number);
