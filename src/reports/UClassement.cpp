/*
 * Ranks the pilots of a category over its finished rounds, then turns that ranking into a table,
 * export texts or a final. Calculer drives the work: it feeds each round into one TPtPilote per
 * pilot Id, which keeps the best results, then totals the entries and sorts them. GrilleClassement
 * and GenererFinale take the list in the order they find it, so Calculer must have filled it from
 * the same category first. Place points carry an offset per series, which the table takes out
 * again before showing them.
 */
#include "reports/UClassement.h"

#include "reports/UExports.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// The points of a series start 1000 above those of the series before it, so that with the
// points method every pilot met in one series ranks before every pilot met only in the next.
constexpr std::int64_t DecalageParSerie = 1000;

// Sums are built in 64 bits and held at the nearest 32-bit limit here, so a huge total stays at
// the extreme end of the ranking instead of wrapping round to the other sign.
std::int32_t Sature(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Lets a round whose result arrays are shorter than its pilot list still be read: the pilots
// beyond the end get the fallback. Only the upper bound is tested, so index must not be negative.
template <typename T> T ValeurA(const std::vector<T>& values, qsizetype index, T fallback)
{
    return index < static_cast<qsizetype>(values.size()) ? values[static_cast<std::size_t>(index)]
                                                         : fallback;
}

// Moves entries 1..k one place down (entry 0 drops out) and stores value at k.
template <typename T> void InsereA(std::vector<T>& values, std::size_t k, T value)
{
    // The arrays run from worst to best, so the entry lost is the worst one: 13 put at k = 1 in
    // {10, 12, 15} gives {12, 13, 15}.
    for (std::size_t i = 0; i < k; ++i)
        values[i] = values[i + 1];
    values[k] = value;
}

// A time as a sort key: a damaged time (NaN) sorts after every real one instead of breaking the
// ordering the sort relies on.
double CleTemps(TDateTime temps)
{
    return std::isnan(temps) ? std::numeric_limits<double>::infinity() : temps;
}

// More laps come first, and time only separates equal lap counts. Two pilots equal on both are not
// ordered either way, which leaves their order to the stable sort.
bool AvantParTours(const TPtPilote& a, const TPtPilote& b)
{
    if (a.TotalTours != b.TotalTours)
        return a.TotalTours > b.TotalTours;
    return CleTemps(a.TotalTemps) < CleTemps(b.TotalTemps);
}

// Fewest points first; equal points fall back on laps, then time.
bool AvantParPoints(const TPtPilote& a, const TPtPilote& b)
{
    if (a.TotalPoints != b.TotalPoints)
        return a.TotalPoints < b.TotalPoints;
    return AvantParTours(a, b);
}

// Kept arrays never need more entries than there are results to keep; a huge N asked for
// (or read from a damaged file) would otherwise allocate without bound. The totals are the
// same either way: unfilled entries count as nothing.
int RetenusUtiles(const TCategorie& categorie, int nbMeilleures)
{
    // Counts the results of all pilots together, which is at least what one pilot can have. With 3
    // finished rounds of 6 pilots the limit is 18, so asking for 5 keeps 5 and asking for a
    // million keeps 18.
    qsizetype resultats = 0;
    for (const auto& serie : categorie.Series)
        for (const auto& manche : serie->Manches)
            if (manche->Terminee)
                resultats += manche->Pilotes.size();
    // The outer max comes last so that a category without finished rounds, or a request of 0,
    // still gives one entry.
    return static_cast<int>(std::max<qsizetype>(1, std::min<qsizetype>(nbMeilleures, resultats)));
}

void Colonne(TGrid& grille, int col, int width, const QString& heading)
{
    grille.SetColWidth(col, width);
    grille.SetCell(col, 0, heading);
}

// The frequency index the pilot last used in the source's series, 0 when it ran in none.
std::int32_t DerniereFrequence(const TCategorie& source, std::int32_t id)
{
    // There is no early exit: a later series overwrites an earlier one, which is what makes the
    // result the last frequency.
    std::int32_t freqIndex = 0;
    for (const auto& serie : source.Series)
        if (const int i = serie->IndexOfPilote(id); i >= 0)
            freqIndex = serie->FreqIdx(i);
    return freqIndex;
}

TSerie* NouvelleSerieFinale(TCategorie& finale)
{
    // The letter comes from the number of series before the new one is created: 0 gives A, 1 gives
    // B.
    const QChar lettre(static_cast<char16_t>(u'A' + finale.Series.Count()));
    TSerie* serie = finale.NouvelleSerie();
    serie->Libelle = Lang().Texte(4008, u"Finale"_s) + u' ' + lettre;
    return serie;
}

} // namespace

TMethodeCalcul MethodeDeCategorie(const TCategorie& categorie)
{
    return categorie.MethodeCalcul == 1 ? TMethodeCalcul::Points : TMethodeCalcul::ToursTemps;
}

// The four arrays share one length, and the starting values lose to any real result: 0 laps to any
// lap, PasDePoints to any smaller number of points. Unfilled entries are therefore replaced first.
TPtPilote::TPtPilote(std::int32_t id, std::int32_t numSerie, int nbRetenus)
    : Id(id)
    , NumSerie(numSerie)
    , ToursRetenus(static_cast<std::size_t>(nbRetenus), 0)
    , TempsRetenus(static_cast<std::size_t>(nbRetenus), 0.0)
    , PointsRetenus(static_cast<std::size_t>(nbRetenus), PasDePoints)
    , MeilleursRetenus(static_cast<std::size_t>(nbRetenus), 0.0)
{
}

void TPtPilote::RetientResultat(std::int32_t tours, TDateTime temps, TDateTime meilleurTour)
{
    if (tours <= 0)
        return;
    // Looks from the best entry down and inserts at the first one beaten. With N = 2, laps of 10,
    // 8 and 9 give {0, 10}, {8, 10}, then {9, 10}.
    for (std::size_t k = ToursRetenus.size(); k-- > 0;) {
        const bool meilleur =
            tours > ToursRetenus[k] || (tours == ToursRetenus[k] && temps < TempsRetenus[k]);
        if (meilleur) {
            // The three arrays shift at the same k, so that one index always describes one round.
            InsereA(ToursRetenus, k, tours);
            InsereA(TempsRetenus, k, temps);
            InsereA(MeilleursRetenus, k, meilleurTour);
            return;
        }
    }
}

// Works apart from RetientResultat, so the points kept may come from other rounds than the laps
// kept, and a pilot without laps still receives his place points.
void TPtPilote::RetientPoints(std::int32_t points)
{
    for (std::size_t k = PointsRetenus.size(); k-- > 0;)
        if (points < PointsRetenus[k]) {
            InsereA(PointsRetenus, k, points);
            return;
        }
}

// Starts again from the kept arrays each time, so calling it twice does not add anything twice.
void TPtPilote::Totaliser()
{
    std::int64_t tours = 0;
    std::int64_t points = 0;
    TotalTemps = 0;
    MeilleurTour = PasDeMeilleurTour;
    bool meilleurTrouve = false;
    for (std::size_t k = 0; k < ToursRetenus.size(); ++k) {
        tours += ToursRetenus[k];
        TotalTemps += TempsRetenus[k];
        // An unfilled entry holds the largest 32-bit value and would swamp the sum if it were
        // added.
        if (PointsRetenus[k] != PasDePoints)
            points += PointsRetenus[k];
        const TDateTime meilleur = MeilleursRetenus[k];
        // Zero marks an unfilled entry or a round without a best lap; without this test it would
        // win as the smallest time.
        if (meilleur != 0 && (!meilleurTrouve || meilleur < MeilleurTour)) {
            MeilleurTour = meilleur;
            meilleurTrouve = true;
        }
    }
    TotalTours = Sature(tours);
    TotalPoints = Sature(points);
}

int TPtLstPilote::IndexOfId(std::int32_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Id == id)
            return i;
    return -1;
}

void TPtLstPilote::Totaliser()
{
    for (const auto& entree : *this)
        entree->Totaliser();
}

int Calculer(TCategorie& categorie, TMethodeCalcul methode, int nbMeilleures, TPtLstPilote& liste)
{
    liste.Clear();
    const int retenus = RetenusUtiles(categorie, nbMeilleures);
    // Gives the position of each Id in liste. It holds only while entries are appended, so it is
    // not used once the sort has begun.
    std::unordered_map<std::int32_t, int> indexParId;
    int maxManches = 1;
    for (int s = 0; s < categorie.Series.Count(); ++s) {
        const TSerie& serie = *categorie.Series[s];
        const std::int64_t decalage = DecalageParSerie * s;
        // Taken before the test on Terminee, so rounds still to be run count towards the number
        // returned.
        maxManches = std::max(maxManches, serie.Manches.Count());
        for (const auto& manchePtr : serie.Manches) {
            TManche& manche = *manchePtr;
            if (!manche.Terminee)
                continue;
            // Ordre is read just below, so the round must be ranked first.
            manche.Classer();
            // Turns the ranking round: Ordre gives the pilot index at each rank, place gives the
            // rank of each pilot index. Ordre {2, 0, 1} becomes place {1, 2, 0}. It is read below
            // for every pilot, so Ordre must hold each pilot index once.
            std::vector<std::int64_t> place(manche.Ordre.size(), 0);
            for (std::size_t rang = 0; rang < manche.Ordre.size(); ++rang)
                place[static_cast<std::size_t>(manche.Ordre[rang])] =
                    static_cast<std::int64_t>(rang);
            for (qsizetype p = 0; p < manche.Pilotes.size(); ++p) {
                const std::int32_t id = manche.PiloteId(static_cast<int>(p));
                // The current count is the index the new entry is about to take; for an Id already
                // met it is ignored and the first entry, with its NumSerie, is kept.
                const auto [trouve, nouveau] = indexParId.try_emplace(id, liste.Count());
                if (nouveau)
                    liste.Add(std::make_unique<TPtPilote>(id, s, retenus));
                TPtPilote& entree = *liste[trouve->second];
                entree.RetientResultat(ValeurA(manche.Tours, p, 0),
                                       ValeurA(manche.TempsTotal, p, 0.0),
                                       ValeurA(manche.MeilleurTour, p, 0.0));
                // Third place in the second series gives 2 + 1 + 1000 = 1003 points.
                entree.RetientPoints(Sature(place[static_cast<std::size_t>(p)] + 1 + decalage));
            }
        }
    }
    // Both comparison functions read the totals, so this must come before the sort.
    liste.Totaliser();

    std::vector<std::unique_ptr<TPtPilote>> entrees = liste.TakeAll();
    const auto avant = methode == TMethodeCalcul::Points ? &AvantParPoints : &AvantParTours;
    // Stable: pilots equal on every key keep the order in which they were first met.
    std::stable_sort(entrees.begin(), entrees.end(),
                     [avant](const auto& a, const auto& b) { return avant(*a, *b); });
    for (auto& entree : entrees)
        liste.Add(std::move(entree));
    return maxManches;
}

TGrid GrilleClassement(const TCategorie& categorie, const TPtLstPilote& liste,
                       TMethodeCalcul methode, int onglet)
{
    const bool points = methode == TMethodeCalcul::Points;
    std::vector<const TPtPilote*> montres;
    for (const auto& entree : liste)
        if (onglet == 0 || entree->NumSerie == onglet - 1)
            montres.push_back(entree.get());

    // At least one row under the heading, even when no pilot is shown.
    const int rows = std::max(2, static_cast<int>(montres.size()) + 1);
    TGrid grille(points ? 7 : 6, rows);
    grille.SetFixedCols(1);
    grille.SetFixedRows(1);
    int col = 0;
    // The headings are laid in the same order as the cells in the loop below; a column added here
    // must be added there, and to the count given to TGrid.
    Colonne(grille, col++, 60, Lang().Texte(4001, u"Position"_s));
    Colonne(grille, col++, 150, Lang().Texte(3, u"Nom"_s));
    if (points)
        Colonne(grille, col++, 60, Lang().Texte(18, u"Points"_s));
    Colonne(grille, col++, 80, Lang().Texte(4002, u"Nb de tours"_s));
    Colonne(grille, col++, 80, Lang().Texte(4003, u"Temps"_s));
    Colonne(grille, col++, 80, Lang().Texte(4004, u"M. Tour"_s));
    Colonne(grille, col++, 150, Lang().Texte(5, u"Club"_s));

    // The last pilot of an Id, as FindById gives it.
    std::unordered_map<std::int32_t, const TPilote*> piloteParId;
    for (const auto& pilote : categorie.Pilotes)
        piloteParId[pilote->Id] = pilote.get();
    for (std::size_t i = 0; i < montres.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const TPtPilote& entree = *montres[i];
        // The position is counted within the tab, so the first pilot of a series tab shows 1
        // whatever his general place.
        grille.SetCell(0, row, QString::number(row));
        const auto trouve = piloteParId.find(entree.Id);
        // An Id without a pilot in the category keeps its numbered row, with the other cells
        // blank.
        if (trouve == piloteParId.end())
            continue;
        const TPilote* pilote = trouve->second;
        col = 1;
        grille.SetCell(col++, row, pilote->NomPilote);
        // Removes the series offsets: places 2 and 3 in the second series total 1002 + 1003 = 2005
        // and show as 5.
        if (points)
            grille.SetCell(col++, row, QString::number(entree.TotalPoints % 1000));
        grille.SetCell(col++, row, QString::number(entree.TotalTours));
        // The column advances only on the next line, so the text and its kind go to the same cell.
        grille.SetCell(col, row, FormatDuree(entree.TotalTemps));
        grille.EditRoles(col++, row).kind = TCellKind::Duration;
        // Blank without a best lap, as in the heat's grid: no lap after the first in any
        // round kept.
        grille.SetCell(col, row,
                       entree.MeilleurTour >= TManche::PasDeMeilleurTour
                           ? QString()
                           : FormatNnSsZzz(entree.MeilleurTour));
        grille.EditRoles(col++, row).kind = TCellKind::Duration;
        grille.SetCell(col++, row, pilote->Club);
    }
    return grille;
}

QString TitreClassement(const TCategorie& categorie)
{
    return Lang().Texte(4000, u"Classement"_s) + u" - "_s + categorie.Libelle;
}

QStringList OngletsClassement(const TCategorie& categorie)
{
    QStringList onglets{Lang().Texte(4009, u"Général"_s)};
    for (const auto& serie : categorie.Series)
        onglets.append(serie->Libelle);
    return onglets;
}

QString TexteMeilleuresManches(int nbMeilleures)
{
    if (nbMeilleures == 1)
        return Lang().Texte(4005, u"Classement créé à partir de la meilleure manche"_s);
    return Lang().Texte(4006, u"Classement créé à partir des "_s) + QString::number(nbMeilleures) +
           Lang().Texte(4007, u" meilleures manches"_s);
}

QStringList LignesImpressionClassement(const QString& titre, const QString& onglet,
                                       const TGrid& grille)
{
    return LignesPage(titre, onglet, grille,
                      CouleurEntete(CouleurFixeClassement, TSortie::Impression));
}

QStringList LignesHtmlClassement(const QString& titre, const QString& onglet, const TGrid& grille)
{
    return LignesPage(titre, onglet, grille, CouleurFixeClassement);
}

QString NomExportClassement(const QString& titre, const QString& onglet)
{
    // A title "A/B" with the tab "Finale A" gives "A-B - Finale A.html".
    QString nom = titre + u" - "_s + onglet;
    // A title is typed text: a slash in it must not send the file to another folder.
    nom.replace(u'/', u'-');
    nom.replace(u'\\', u'-');
    return nom + u".html"_s;
}

TCategorie* GenererFinale(TCourse& course, const TCategorie& source, const TPtLstPilote& liste,
                          int maxParSerie)
{
    const int parSerie = std::max(1, maxParSerie);
    TCategorie* finale = course.NouvelleCategorie();
    finale->Libelle = source.Libelle + u" - "_s + Lang().Texte(4008, u"Finale"_s);
    finale->Finale = true;
    // Pilots who are not in liste are copied too; only the ranked ones are entered in a series
    // below.
    for (const auto& pilote : source.Pilotes)
        finale->Pilotes.Add(CopiePilote(*pilote, false));
    // A series opens for the next pilot only: a full last series is never followed by an
    // empty one.
    TSerie* serie = nullptr;
    int places = 0;
    for (const auto& entree : liste) {
        // With 7 ranked pilots and 3 per series, the series get 3, 3 and 1. An empty liste leaves
        // the final without a series.
        if (!serie || places == parSerie) {
            serie = NouvelleSerieFinale(*finale);
            places = 0;
        }
        // The entry goes in by Id, which the copied pilots share with the source; the frequency is
        // looked up in the source because the final has only its new series.
        serie->AjoutePilote(entree->Id, DerniereFrequence(source, entree->Id));
        ++places;
    }
    return finale;
}
