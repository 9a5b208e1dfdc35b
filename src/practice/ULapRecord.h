#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TClock;
class TSoundPlayer;

// The lap record with the webcam: each zone event closes a lap of the one car on the track.
// Laps and the running time are measured on the tick counter.
class TWebcamLapRecord
{
public:
    enum class TEtat {
        Attente, // no zone event yet
        Chrono   // the first zone event started the clock; it runs until the window closes
    };
    enum class TEvenement { Depart, Ignore, Tour, Record };

    explicit TWebcamLapRecord(const TClock& clock);

    // A zone event: starts the clock, is ignored within the minimum lap time (the lap goes on),
    // or closes a lap, perhaps a new best.
    TEvenement Zone();
    // Forgets the laps and the best; the lap being timed goes on, and the next lap counted is the
    // best whatever its length.
    void Reset();

    TEtat Etat() const { return etat_; }
    int NbTours() const { return nbTours_; }
    // The shortest lap counted; -1 before the first one and after a Reset.
    std::int64_t Meilleur() const { return meilleur_; }
    std::int64_t Dernier() const { return dernier_; }
    const QStringList& Tours() const { return tours_; }
    // The lap being timed and the time since the first zone event; 0 while waiting.
    std::int64_t TourEnCours() const;
    std::int64_t Duree() const;

private:
    const TClock& clock_;
    TEtat etat_ = TEtat::Attente;
    std::uint32_t dernierTick_ = 0;
    std::uint32_t departTick_ = 0;
    int nbTours_ = 0;
    std::int64_t meilleur_ = -1;
    std::int64_t dernier_ = -1;
    QStringList tours_;
};

// How numbers are spoken from the word files. French builds 71 as "60 et 11"; English and
// Spanish have a file for each number from 1 to 100 and build only the hundreds.
enum class TRegleNombres { Francaise, Unites };
TRegleNombres RegleNombresDe(const QString& langage);

// The words of one part of a lap time ("345", "12"): only its first three digits are spoken.
QStringList MotsDuNombre(const QString& chiffres, TRegleNombres regle);
// The words of a lap time shown as "s:mmm": seconds, "Secondes", milliseconds.
QStringList MotsDuTemps(const QString& temps, TRegleNombres regle);
// The sound file of a word: the language's folder, the sound folder, then "Passage.wav";
// empty when none exists.
QString FichierDuMot(const QString& soundFolder, const QString& langage, const QString& mot);

// Plays one sound file and says when it has ended.
class TWordOut
{
public:
    virtual ~TWordOut() = default;
    virtual void Play(const QString& path) = 0;
    // Called once the sound started by Play has ended, could not be played, or was cut.
    std::function<void()> OnEnded;
};

// Speaks a sequence of sound files one after the other: the next starts when the previous has
// ended. A new sequence replaces the words still waiting; the word being heard ends first.
class TAnnonceur
{
public:
    explicit TAnnonceur(TWordOut& out);
    TAnnonceur(const TAnnonceur&) = delete;
    TAnnonceur& operator=(const TAnnonceur&) = delete;
    ~TAnnonceur();

    void Annonce(const QStringList& fichiers);
    bool Parle() const { return parle_; }
    const QStringList& EnAttente() const { return attente_; }

private:
    void Suivant();

    TWordOut& out_;
    bool parle_ = false;
    QStringList attente_;
};

// The lap record with LapZ: every transponder seen, in order of first appearance. The receiver
// stamps each passage with the milliseconds since its start command on 24 bits, so a lap is the
// difference of two passages of one transponder.
class TLapZRecord
{
public:
    static constexpr std::int64_t RecordAtOpening = 2147483647;
    static constexpr std::uint32_t Masque = 0xFFFFFF;

    struct TLigne
    {
        int Id = 0;
        std::uint32_t DernierPassage = 0;
        std::int64_t Dernier = -1;
        std::int64_t Meilleur = -1;
    };
    enum class TEvenement { Nouveau, Ignore, Tour, Record };

    // minTourMs: laps not longer than this are double reads and are dropped.
    TLapZRecord() = default;

    TEvenement Passage(int id, std::uint32_t temps, std::int64_t minTourMs);
    // Copies the lines and record of another table (the second screen's copy).
    void CopieDe(const TLapZRecord& autre) { *this = autre; }

    const std::vector<TLigne>& Lignes() const { return lignes_; }
    std::int64_t Record() const { return record_; }
    bool EstRecord(const TLigne& ligne) const
    {
        return ligne.Meilleur >= 0 && ligne.Meilleur == record_;
    }

private:
    std::vector<TLigne> lignes_;
    std::int64_t record_ = RecordAtOpening;
};

// The sound a LapZ lap record plays for an event: "bestlap" for a new record with the best-lap
// option, "default" for any other lap with the car-number option; empty for none.
QString SonDuPassage(TLapZRecord::TEvenement evenement, bool sonBestLap, bool sonCarNumber);

// The font size that lets `lignes` lines and a heading fit a list `hauteurListe` high: two
// points smaller at a time while a line would be shorter than the letter "W", down to 8 points.
int PoliceAjustee(int taille, int hauteurListe, int lignes,
                  const std::function<int(int taille)>& hauteurW);

// Where the second-screen copy goes: the whole second monitor when the first is the primary
// one, else the first monitor; nothing with a single monitor.
std::optional<QRect> EcranDuDouble(const QList<QRect>& ecrans, int primaire);
