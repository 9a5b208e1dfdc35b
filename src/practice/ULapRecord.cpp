/*
 * Turns zone events and transponder passages into laps, and lap times into the word files that
 * speak them. TWebcamLapRecord times one car on the local tick counter, while TLapZRecord keeps a
 * line per transponder on the receiver's counter; a lap that is too short leaves the stored start
 * untouched in both. For speech, MotsDuTemps splits a time into words, FichierDuMot finds the file
 * of a word, and TAnnonceur chains files through the OnEnded callback. The last functions choose
 * the sound, font size and screen for the LapZ window.
 */
#include "practice/ULapRecord.h"

#include "practice/UTempsPratique.h"
#include "screen/UDoubleEcran.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TWebcamLapRecord::TWebcamLapRecord(const TClock& clock)
    : clock_(clock)
{
}

TWebcamLapRecord::TEvenement TWebcamLapRecord::Zone()
{
    const std::uint32_t maintenant = clock_.Tick();
    if (etat_ == TEtat::Attente) {
        etat_ = TEtat::Chrono;
        dernierTick_ = maintenant;
        departTick_ = maintenant;
        return TEvenement::Depart;
    }
    const std::int64_t tour = TicksEntre(dernierTick_, maintenant);
    // The limit itself is still too short: with a minimum of 5 s and the last event at tick 10000,
    // tick 15000 is ignored and 15001 closes a lap of 5001 ms.
    if (tour <= std::int64_t{Settings().TempsMiniParTour} * 1000)
        return TEvenement::Ignore;
    ++nbTours_;
    dernier_ = tour;
    const bool record = meilleur_ < 0 || tour < meilleur_;
    if (record)
        meilleur_ = tour;
    tours_ << FormatSecMs(tour);
    dernierTick_ = maintenant;
    return record ? TEvenement::Record : TEvenement::Tour;
}

// etat_ and both ticks are left alone, so Duree also keeps counting from the first zone event.
void TWebcamLapRecord::Reset()
{
    tours_.clear();
    meilleur_ = -1;
    nbTours_ = 0;
    dernier_ = -1;
}

std::int64_t TWebcamLapRecord::TourEnCours() const
{
    return etat_ == TEtat::Attente ? 0 : TicksEntre(dernierTick_, clock_.Tick());
}

std::int64_t TWebcamLapRecord::Duree() const
{
    return etat_ == TEtat::Attente ? 0 : TicksEntre(departTick_, clock_.Tick());
}

TRegleNombres RegleNombresDe(const QString& langage)
{
    return langage.isEmpty() || langage.compare(u"Francais"_s, Qt::CaseInsensitive) == 0
               ? TRegleNombres::Francaise
               : TRegleNombres::Unites;
}

QStringList MotsDuNombre(const QString& chiffres, TRegleNombres regle)
{
    // Pads on the left, then cuts on the right: "12" becomes "012" and "1234" becomes "123".
    const QString trois = chiffres.rightJustified(3, u'0').left(3);
    const int h = trois.at(0).digitValue();
    int t = trois.at(1).digitValue();
    int u = trois.at(2).digitValue();
    if (h < 0 || t < 0 || u < 0)
        return {};
    QStringList mots;
    // One hundred is just "100", without a "1" before it; 300 is "3", "100".
    if (h != 0) {
        if (h != 1)
            mots << QString::number(h);
        mots << u"100"_s;
    }
    if (regle == TRegleNombres::Unites) {
        if (t * 10 + u != 0)
            mots << QString::number(t * 10 + u);
        return mots;
    }
    // French: seventy is sixty-ten and ninety is eighty-ten; "et" joins one to the tens, and
    // eleven to sixty.
    if (t > 1)
        mots << QString::number(t == 7 ? 60 : t == 9 ? 80 : t * 10);
    // The ten left out of the tens word moves into the units: 71 gives "60", "et", "11", 91 gives
    // "80", "11", and 15 gives only "15".
    if (t == 1 || t == 7 || t == 9)
        u += 10;
    if (u != 0) {
        if ((u == 1 && t >= 2 && t <= 6) || (u == 11 && t == 7))
            mots << u"et"_s;
        mots << QString::number(u);
    }
    return mots;
}

QStringList MotsDuTemps(const QString& temps, TRegleNombres regle)
{
    const qsizetype deuxPoints = temps.indexOf(u':');
    if (deuxPoints < 0)
        return MotsDuNombre(temps, regle);
    // With the French rule "8:045" gives "8", "Secondes", "40", "5". A part that is all zeros adds
    // no words, so "8:000" ends after "Secondes".
    return MotsDuNombre(temps.left(deuxPoints), regle) + QStringList{u"Secondes"_s} +
           MotsDuNombre(temps.mid(deuxPoints + 1), regle);
}

QString FichierDuMot(const QString& soundFolder, const QString& langage, const QString& mot)
{
    const QString candidats[] = {
        Join(Join(soundFolder, langage), mot + u".wav"_s),
        Join(soundFolder, mot + u".wav"_s),
        Join(soundFolder, u"Passage.wav"_s),
    };
    for (const QString& candidat : candidats) {
        const QString trouve = FindPathIgnoringCase(candidat);
        if (!trouve.isEmpty())
            return trouve;
    }
    return {};
}

TAnnonceur::TAnnonceur(TWordOut& out)
    : out_(out)
{
    out_.OnEnded = [this] {
        // Cleared before Suivant, which returns early on an empty queue; otherwise the next
        // Annonce would wait for an end that never comes.
        parle_ = false;
        Suivant();
    };
}

TAnnonceur::~TAnnonceur()
{
    // The callback captures this, so an output that outlives the announcer must not keep it.
    out_.OnEnded = nullptr;
}

void TAnnonceur::Annonce(const QStringList& fichiers)
{
    attente_ = fichiers;
    // FichierDuMot returns an empty path for a word without a file; such words are skipped.
    attente_.removeAll(QString());
    if (!parle_)
        Suivant();
}

void TAnnonceur::Suivant()
{
    if (attente_.isEmpty())
        return;
    // Set before Play, so that an OnEnded raised from within Play is not overwritten afterwards.
    parle_ = true;
    out_.Play(attente_.takeFirst());
}

TLapZRecord::TEvenement TLapZRecord::Passage(int id, std::uint32_t temps, std::int64_t minTourMs)
{
    temps &= Masque;
    const auto ligne =
        std::find_if(lignes_.begin(), lignes_.end(), [id](const TLigne& l) { return l.Id == id; });
    if (ligne == lignes_.end()) {
        lignes_.push_back({id, temps, -1, -1});
        return TEvenement::Nouveau;
    }
    // The mask carries the difference across the 24-bit wrap: from 16777000 to 8000 is 8216 ms.
    // Laps must stay below 16777216 ms, about 4.6 hours, to be measured right.
    const std::int64_t tour = (temps - ligne->DernierPassage) & Masque;
    // A double read of one crossing is no lap; the lap goes on from the first read.
    if (tour <= minTourMs)
        return TEvenement::Ignore;
    ligne->DernierPassage = temps;
    ligne->Dernier = tour;
    if (ligne->Meilleur < 0 || tour < ligne->Meilleur)
        ligne->Meilleur = tour;
    // record_ opens above any 24-bit lap, so the first lap counted is a record; equalling it later
    // is not.
    if (tour < record_) {
        record_ = tour;
        return TEvenement::Record;
    }
    return TEvenement::Tour;
}

QString SonDuPassage(TLapZRecord::TEvenement evenement, bool sonBestLap, bool sonCarNumber)
{
    switch (evenement) {
    case TLapZRecord::TEvenement::Ignore:
        return {};
    case TLapZRecord::TEvenement::Record:
        // With the best-lap option off a record is silent; it does not fall back to "default".
        return sonBestLap ? u"bestlap"_s : QString();
    case TLapZRecord::TEvenement::Nouveau:
    case TLapZRecord::TEvenement::Tour:
        break;
    }
    return sonCarNumber ? u"default"_s : QString();
}

int PoliceAjustee(int taille, int hauteurListe, int lignes,
                  const std::function<int(int taille)>& hauteurW)
{
    // The extra line is the heading: 19 lines in 600 pixels get 30 each, and the size drops until
    // the font needs no more than that.
    while (taille > 8 && hauteurListe / (lignes + 1) < hauteurW(taille))
        taille -= 2;
    return taille;
}

std::optional<QRect> EcranDuDouble(const QList<QRect>& ecrans, int primaire)
{
    const int index = EcranPublic(static_cast<int>(ecrans.size()), primaire);
    if (index < 0)
        return std::nullopt;
    return ecrans.at(index);
}
