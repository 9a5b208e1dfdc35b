#pragma once

#include "devices/UPassageSource.h"
#include "heat/UHeatParams.h"
#include "support/Types_.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// The passage journal: one text file per heat, written while the heat runs, from which a heat
// cut short by a crash is rebuilt exactly. Its first line describes the heat (race file, round,
// start instant, the options it runs with); each passage that reaches the heat engine adds one
// line, and so does each loss and return of a receiver; the organiser's stop adds its line before
// the round is saved, and the heat safe on the disk adds the closing line. A line
// is "WORD key=value ...", each value percent-encoded, instants written with every digit they hold
// so that they read back equal.

// What the engine made of a passage.
enum class TVerdict {
    Compte,               // a lap counted
    PremierPassage,       // the car's first crossing, which starts its time
    SousTempsMini,        // closer than the minimum lap to the car's last lap
    VoitureArrivee,       // the car had finished already
    TranspondeurInconnu,  // no car of the round carries that transponder
    TourRetire,           // a car key in removal mode took a lap away
    AucunTourARetirer,    // removal mode on a car without laps
    Ignore,               // no such car, or a start type that counts nothing
    TempsInvraisemblable, // a receiver time well ahead of the heat's own time: refused
    DejaCompte,           // sent again by a receiver back from a loss: counted already
    DrapeauRouge,         // crossed under the red flag: the race is stopped, nothing counts
};

struct TJournalPassage
{
    TOriginePassage source = TOriginePassage::Touche;
    QString brut;                   // key, button number, transponder id, lane
    std::optional<int> recepteurMs; // the receiver's own time, when it gives one
    std::uint32_t tick = 0;         // arrival on the monotonic millisecond counter
    TDateTime mur = 0;              // arrival on the wall clock
    TDateTime instant = 0;          // the instant the engine timed the passage with
    int slot = -1;                  // -1 when it matched no car
    TVerdict verdict = TVerdict::Ignore;

    bool operator==(const TJournalPassage&) const = default;
};

// A source of the heat that lost its device, or got it back.
struct TJournalAppareil
{
    TOriginePassage source = TOriginePassage::LapZ;
    bool retour = false;    // false: lost, true: back
    std::uint32_t tick = 0; // on the monotonic millisecond counter
    TDateTime mur = 0;      // on the wall clock
    QString raison;
    std::size_t apres = 0; // read back: how many passages the journal holds before it

    bool operator==(const TJournalAppareil&) const = default;
};

// The race director stopped the race (red flag) or gave the green again after the restart's
// countdown: race time does not run between the two.
struct TJournalDrapeau
{
    bool vert = false;      // false: red flag, true: green again
    std::uint32_t tick = 0; // on the monotonic millisecond counter
    TDateTime mur = 0;      // on the wall clock
    std::size_t apres = 0;  // read back: how many passages the journal holds before it

    bool operator==(const TJournalDrapeau&) const = default;
};

struct TJournalEntete
{
    QString course;    // the race file
    int categorie = 0; // positions from 1 in the race, category and series
    int serie = 0;
    int manche = 0;
    QString libelle;          // the round's title, for the messages
    QStringList pilotes;      // the round's pilot Ids, slot by slot
    std::int32_t duree = 0;   // minutes
    std::int32_t nbTours = 0; // lap target
    THeatParams params;
    TDateTime depart = 0; // the heat's start instant
    std::uint32_t departTick = 0;

    bool operator==(const TJournalEntete&) const = default;
};

// A journal read back.
struct TJournal
{
    TJournalEntete entete;
    std::vector<TJournalPassage> passages;
    bool ferme = false; // it has its closing line
    QString fin;        // the closing line's reason (the last one when it has several)
    std::vector<TJournalAppareil> appareils;
    bool arrete = false;                   // the organiser stopped the heat: it is never resumed
    std::vector<TJournalDrapeau> drapeaux; // in their order, red and green in turn
};

// A journal that cannot be read.
class EJournal : public std::runtime_error
{
public:
    explicit EJournal(const QString& message);
};

QByteArray FormatEntete(const TJournalEntete& entete);
QByteArray FormatPassage(const TJournalPassage& passage);
QByteArray FormatAppareil(const TJournalAppareil& appareil);
// The organiser stopped the heat; its round is about to be saved.
QByteArray FormatArret();
QByteArray FormatDrapeau(const TJournalDrapeau& drapeau);
// The closing line; reason says why the heat ended ("stop" at a clean stop).
QByteArray FormatFin(const QString& raison);

// A line cut by a crash in the middle of its write is not part of the journal: what precedes
// it is. Any other line that does not read raises EJournal. A closing line may follow the
// closing line (a stopped heat whose recovery was declined later).
TJournal ParseJournal(const QByteArray& texte);
TJournal LitJournal(const QString& path);
// The heading and the last closing line only, without the passages: a look over many
// journals that reads two lines of each.
TJournal LitEnteteEtFin(const QString& path);

QString NomSource(TOriginePassage source);
QString NomVerdict(TVerdict verdict);

// What the heat engine tells its journal. Commence opens the heat's journal, Passage adds a line,
// Termine closes it at a clean stop. None of them may hold up the passage that calls it.
class THeatJournal
{
public:
    virtual ~THeatJournal() = default;
    virtual void Commence(const TJournalEntete& entete) = 0;
    virtual void Passage(const TJournalPassage& passage) = 0;
    virtual void Termine() = 0;
    // A source lost its device or got it back.
    virtual void Appareil(const TJournalAppareil&) {}
    // The organiser stopped the heat, before its round is saved.
    virtual void Arrete() {}
    // The race went under the red flag, or green again.
    virtual void Drapeau(const TJournalDrapeau&) {}
    // The heat is abandoned to be run again: its journal ends at once with the reason
    // "restarted", so that its run is kept but never offered for recovery.
    virtual void Annule() { Termine(); }
    // The stopped heat waits for its round to reach the disk: its journal stays open, apart
    // from the next heat's, until TermineEnAttente. A journal without files just ends it.
    virtual void MetEnAttente() { Termine(); }
    // Every round waiting for the disk is on it now: their journals end.
    virtual void TermineEnAttente() {}
};
