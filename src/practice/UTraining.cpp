/*
 * Keeps a list of cars with their recent passages and builds the grids of three views from it.
 * Passage finds or creates the car, drops double reads, updates its laps and stores the tick, then
 * forgets absent cars and moves stopped ones down. The order of pilotes_ is the order in which the
 * grids show the cars. Laps and ages come from the tick counter; the time of day only labels and
 * places the slots of GrilleChrono.
 */
#include "practice/UTraining.h"

#include "devices/USound.h"
#include "practice/UTempsPratique.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Lap k runs from passage k - 1 to passage k, so k goes from 1 to the number of passages less one;
// n passages make n - 1 laps.
std::int64_t TTrainPilote::TourJusqua(std::size_t k) const
{
    return TicksEntre(Passages.at(k - 1), Passages.at(k));
}

TTraining::TTraining(const TClock& clock, TSoundPlayer& sound, std::function<QString(int id)> nomDe)
    : clock_(clock)
    , sound_(sound)
    , nomDe_(std::move(nomDe))
{
}

// The pointer is borrowed from pilotes_: it survives reordering, which moves only the owning
// pointers, but not the removal of the car by Oublie.
TTrainPilote* TTraining::Dernier(int id) const
{
    const auto trouve = std::find_if(pilotes_.rbegin(), pilotes_.rend(),
                                     [id](const auto& pilote) { return pilote->Id == id; });
    return trouve == pilotes_.rend() ? nullptr : trouve->get();
}

std::int64_t TTraining::Age(std::uint32_t passage) const
{
    return TicksEntre(passage, clock_.Tick());
}

bool TTraining::Passage(int id)
{
    TTrainPilote* pilote = Dernier(id);
    if (pilote == nullptr) {
        auto nouveau = std::make_unique<TTrainPilote>();
        nouveau->Id = id;
        nouveau->Nom = nomDe_ ? nomDe_(id) : QString();
        if (nouveau->Nom.isEmpty())
            nouveau->Nom = QString::number(id);
        // Taken before the move; the object itself stays where it is when its ownership passes to
        // the list.
        pilote = nouveau.get();
        pilotes_.push_back(std::move(nouveau));
    }
    const bool dejaPasse = !pilote->Passages.empty();
    const std::int64_t tour = dejaPasse ? Age(pilote->Passages.back()) : -1;
    // Leaves before anything is stored, so the lap keeps running from the first read. A car
    // without passages cannot end up here and always gets its first one.
    if (dejaPasse && tour <= std::int64_t{Settings().TempsMiniParTour} * 1000)
        return false;

    dernierNom_ = pilote->Nom;
    nouveauRecord_ = false;
    // A car's first passage starts its lap: the panel shows no lap rather than another car's.
    dernierTour_ = tour;
    if (dejaPasse) {
        if (pilote->MeilleurTour < 0 || tour < pilote->MeilleurTour) {
            // The first timed lap becomes the best without a sound; only an improvement on an
            // earlier best is announced.
            if (pilote->MeilleurTour >= 0 && Settings().Sons.BestLap)
                sound_.PlaySoundFile(u"bestlap"_s);
            pilote->MeilleurTour = tour;
            nouveauRecord_ = true;
        }
        pilote->DernierTour = tour;
    }
    pilote->Passages.push_back(clock_.Tick());
    // Dropping the oldest passage shortens the history shown, but MeilleurTour keeps a best lap
    // that has left it.
    if (pilote->Passages.size() > TTrainPilote::MaxPassages)
        pilote->Passages.pop_front();
    // Both steps read Passages.back() of every car, so they must follow the push_back that gives a
    // new car its first passage.
    Oublie();
    Reordonne();
    return true;
}

void TTraining::Oublie()
{
    std::erase_if(pilotes_,
                  [this](const auto& pilote) { return Age(pilote->Passages.back()) >= OubliMs; });
}

void TTraining::Reordonne()
{
    // A stopped car moves down one place per passage of anyone; a running car keeps its place
    // unless a stopped one sinks past it.
    for (std::size_t i = 0; i + 1 < pilotes_.size(); ++i) {
        const std::int64_t age = Age(pilotes_[i]->Passages.back());
        // Of two stopped cars, the one stopped longer sinks below the other.
        if (age >= ArretMs && age > Age(pilotes_[i + 1]->Passages.back())) {
            std::swap(pilotes_[i], pilotes_[i + 1]);
            // Steps over the car just moved, which would otherwise sink to the bottom in a single
            // pass.
            ++i;
        }
    }
}

// Maps '1' to '9' onto 1 to 9 and 'a' to 'z' onto 10 to 35. Other characters, '0' and capitals
// included, give 0.
int TTraining::IdDeTouche(QChar touche)
{
    const char16_t c = touche.unicode();
    if (c >= u'1' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    return 0;
}

TGrid TTraining::Grille(TVue vue) const
{
    switch (vue) {
    case TVue::Liste:
        return GrilleListe();
    case TVue::Chrono:
        return GrilleChrono();
    case TVue::Public:
        break;
    }
    return GrillePublique();
}

namespace {

QString TempsOuVide(std::int64_t milliseconds)
{
    return milliseconds < 0 ? QString() : FormatMmSsMmm(milliseconds);
}

} // namespace

TGrid TTraining::GrillePublique() const
{
    TGrid grille(3, static_cast<int>(pilotes_.size()) + 1);
    grille.SetFixedCols(0);
    grille.SetFixedRows(0);
    grille.SetColWidth(0, 112);
    grille.SetColWidth(1, 90);
    grille.SetColWidth(2, 90);
    grille.SetCell(0, 0, Lang().Texte(3, u"Nom"_s));
    grille.SetCell(1, 0, Lang().Texte(9007, u"Dernier temps"_s));
    grille.SetCell(2, 0, Lang().Texte(9008, u"Meilleur temps"_s));
    int ligne = 1;
    for (const auto& pilote : pilotes_) {
        grille.SetCell(0, ligne, pilote->Nom);
        grille.SetCell(1, ligne, TempsOuVide(pilote->DernierTour));
        grille.SetCell(2, ligne, TempsOuVide(pilote->MeilleurTour));
        ++ligne;
    }
    return grille;
}

// The caller must ask for at least 2 rows, since names go into row 0 and best laps into row 1.
TGrid TTraining::EnteteVueCars(int lignes) const
{
    const int colonnes = std::max(3, static_cast<int>(pilotes_.size()) + 1);
    TGrid grille(colonnes, lignes);
    grille.SetFixedCols(1);
    // With just the two heading rows only one is fixed, which leaves a row that is not.
    grille.SetFixedRows(lignes > 2 ? 2 : 1);
    grille.SetColWidth(0, 70);
    for (int c = 1; c < colonnes; ++c)
        grille.SetColWidth(c, 64);
    grille.SetCell(0, 0, Lang().Texte(9004, u"LapZId ______ Tour"_s));
    grille.SetCell(0, 1, Lang().Texte(9006, u"Record"_s));
    int colonne = 1;
    for (const auto& pilote : pilotes_) {
        grille.SetCell(colonne, 0, pilote->Nom);
        grille.SetCell(colonne, 1, TempsOuVide(pilote->MeilleurTour));
        ++colonne;
    }
    return grille;
}

TGrid TTraining::GrilleListe() const
{
    // Two heading rows plus n - 1 laps make n + 1 rows; the car with the most passages decides.
    int lignes = 2;
    for (const auto& pilote : pilotes_)
        lignes = std::max(lignes, static_cast<int>(pilote->Passages.size()) + 1);
    TGrid grille = EnteteVueCars(lignes);
    for (int ligne = 2; ligne < lignes; ++ligne)
        grille.SetCell(0, ligne, ligne == 2 ? u"N"_s : u"N - %1"_s.arg(ligne - 2));
    int colonne = 1;
    for (const auto& pilote : pilotes_) {
        // With 4 passages, lap 3 goes to row 4 - 3 + 1 = 2 and lap 1 to row 4.
        const std::size_t n = pilote->Passages.size();
        // Newest lap first, from row 2 down.
        for (std::size_t k = 1; k < n; ++k)
            grille.SetCell(colonne, static_cast<int>(n - k + 1),
                           FormatMmSsMmm(pilote->TourJusqua(k)));
        ++colonne;
    }
    return grille;
}

TGrid TTraining::GrilleChrono() const
{
    constexpr std::int64_t Pas = 10000;
    TGrid grille = EnteteVueCars(LignesChrono);
    const std::int64_t maintenant = TimeOfDayMilliseconds(clock_.Now());
    // Rounds down to a multiple of 10 s, so the slot limits stay put while the time in row 2 moves
    // on.
    const std::int64_t debutCreneau = maintenant / Pas * Pas;
    grille.SetCell(0, 2, FormatHeureDuJour(maintenant));
    // A label is the moment its slot ends: at 12:00:07 row 3 reads 12:00:00 and takes the passages
    // from 11:59:50 until then. Just after midnight the value goes negative, and FormatHeureDuJour
    // wraps it into the previous day.
    for (int ligne = 3; ligne < LignesChrono; ++ligne)
        grille.SetCell(0, ligne, FormatHeureDuJour(debutCreneau - (ligne - 3) * Pas));
    int colonne = 1;
    for (const auto& pilote : pilotes_) {
        // Oldest first, so that of two laps in one slot the newer one stays.
        for (std::size_t k = 1; k < pilote->Passages.size(); ++k) {
            // The slot counts back from the end of the current one by the passage's age on the
            // tick counter; the wall clock only places the current slot.
            const std::int64_t fin = debutCreneau + Pas - 1;
            const std::int64_t instant = maintenant - Age(pilote->Passages[k]);
            // At 12:00:07 the current slot ends at 12:00:09.999. A passage 3 s old is 5999 ms
            // before that, 0 whole slots, so row 2; one 10 s old is 12999 ms before it and goes to
            // row 3.
            const std::int64_t ligne = (fin - instant) / Pas + 2;
            // Laps older than the last row are left out.
            if (ligne < LignesChrono)
                grille.SetCell(colonne, static_cast<int>(ligne),
                               FormatMmSsMmm(pilote->TourJusqua(k)));
        }
        ++colonne;
    }
    return grille;
}

int TTraining::TaillePolice(int largeur)
{
    // Tested from the widest down, so the first match wins. A width of exactly 1280 already gets
    // 56, whereas exactly 800 still gets 32.
    if (largeur >= 1600)
        return 72;
    if (largeur >= 1280)
        return 56;
    if (largeur > 800)
        return 48;
    return 32;
}
