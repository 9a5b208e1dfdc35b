/*
 * Builds the four-column grid of a series and answers what its window needs to know about it:
 * shared frequencies, the zone under the mouse and the pilots still to be added. Grid row 0 holds
 * the headings, so pilot i of the series stands in row i + 1. ConflitsFrequences reads the
 * finished grid, and so compares the frequencies as shown. FreqIndexAffiche settles which
 * frequency that is, for display and for stepping alike.
 */
#include "reports/USerieTable.h"

#include "model/UCategorie.h"
#include "model/UFrequences.h"
#include "reports/UHtmlTable.h"
#include "support/ULang.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int CouleurEnteteSerie()
{
    return ColourValue(106, 160, 206);
}

int CouleurDonneesSerie()
{
    return ColourValue(208, 240, 255);
}

int CouleurSelectionSerie()
{
    return ColourValue(198, 230, 245);
}

QString TitreSerie(const TCategorie* categorie, const TSerie& serie)
{
    if (categorie == nullptr)
        return serie.Libelle;
    return categorie->Libelle + u" - "_s + serie.Libelle;
}

// Brings a stored index back into the pilot's list: with 3 frequencies, 5 gives 2 and -1 gives 0.
// An empty list gives 0, as the inner max keeps the upper bound from falling below the lower one,
// which std::clamp does not allow.
int FreqIndexAffiche(const TPilote& pilote, int stored)
{
    const int dernier = static_cast<int>(pilote.Frequences.size()) - 1;
    return std::clamp(stored, 0, std::max(0, dernier));
}

QString FrequenceDe(const TPilote& pilote, int stored)
{
    // For a pilot without frequencies index 0 is out of range, and value() then gives an empty
    // text where [] would not be allowed.
    return pilote.Frequences.value(FreqIndexAffiche(pilote, stored));
}

int FreqIndexVoisin(const TPilote& pilote, int stored, int pas)
{
    const int nombre = static_cast<int>(pilote.Frequences.size());
    if (nombre == 0)
        return -1;
    // The remainder of a negative step is negative in C++, hence the added count: from 0 with 3
    // frequencies, a step of -1 gives (0 - 1 + 3) % 3 = 2.
    return (FreqIndexAffiche(pilote, stored) + pas % nombre + nombre) % nombre;
}

TGrid GrilleSerie(const TSerie& serie, const TLstPilotes& pilotes)
{
    const int lignes = static_cast<int>(serie.Pilotes.size());
    TGrid grille(4, lignes + 1);
    grille.SetFixedCols(0);
    const int largeurs[] = {20, 350, 75, 100};
    for (int col = 0; col < 4; ++col)
        grille.SetColWidth(col, largeurs[col]);
    grille.SetCell(ColNumero, 0, u"N°"_s);
    grille.SetCell(ColNom, 0, Lang().Texte(3, u"Nom"_s));
    grille.SetCell(ColFrequence, 0, Lang().Texte(4, u"Fréquence"_s));
    grille.SetCell(ColClub, 0, Lang().Texte(5, u"Club"_s));
    for (int i = 0; i < lignes; ++i) {
        const int row = i + 1;
        grille.SetCell(ColNumero, row, QString::number(row));
        const TPilote* pilote = pilotes.FindById(serie.PiloteId(i));
        // A pilot no longer found keeps his row, so that rows and places in the series still
        // correspond.
        if (pilote == nullptr) {
            grille.SetCell(ColNom, row, u"???"_s);
            continue;
        }
        grille.SetCell(ColNom, row, pilote->NomPilote);
        grille.SetCell(ColFrequence, row, FrequenceDe(*pilote, serie.FreqIdx(i)));
        grille.SetCell(ColClub, row, pilote->Club);
    }
    return grille;
}

namespace {

// Frequencies that several cars share without harm, or that say nothing about the car.
bool PeutConflit(const QString& frequence)
{
    if (frequence.isEmpty() || frequence == FrequenceInconnue())
        return false;
    // Case and spaces are dropped for this test only, so "2.4 GHz" is exempt as well; other
    // frequencies conflict only when their texts are identical.
    return frequence.toLower().remove(u' ') != u"2.4ghz"_s;
}

} // namespace

std::vector<bool> ConflitsFrequences(const TGrid& grille)
{
    const int lignes = std::max(0, grille.RowCount() - 1);
    std::vector<bool> conflits(static_cast<std::size_t>(lignes), false);
    for (int i = 0; i < lignes; ++i) {
        const QString& frequence = grille.Cell(ColFrequence, i + 1);
        if (!PeutConflit(frequence))
            continue;
        // Looking at later rows is enough, since both rows of a pair are marked.
        for (int j = i + 1; j < lignes; ++j)
            if (grille.Cell(ColFrequence, j + 1) == frequence) {
                conflits[static_cast<std::size_t>(i)] = true;
                conflits[static_cast<std::size_t>(j)] = true;
            }
    }
    return conflits;
}

// The two numbers are distances from the column's right edge, so the zones follow it when the
// column is resized.
const std::vector<TZoneRect>& ZonesSerie()
{
    static const std::vector<TZoneRect> zones{
        {TZoneSerie::Monter, ColNom, 64, 48},
        {TZoneSerie::Descendre, ColNom, 48, 32},
        {TZoneSerie::Retirer, ColNom, 16, 0},
        {TZoneSerie::FreqPrecedente, ColFrequence, 32, 16},
        {TZoneSerie::FreqSuivante, ColFrequence, 16, 0},
    };
    return zones;
}

bool ZoneOfferte(TZoneSerie zone, const TLigneZones& ligne)
{
    switch (zone) {
    case TZoneSerie::Monter:
        return ligne.ligne > 0;
    case TZoneSerie::Descendre:
        return ligne.ligne < ligne.lignes - 1;
    case TZoneSerie::Retirer:
        return true;
    case TZoneSerie::FreqPrecedente:
    case TZoneSerie::FreqSuivante:
        return ligne.nbFrequences > 1;
    case TZoneSerie::Aucune:
        break;
    }
    return false;
}

// x and droite share one origin. With droite at 350, Monter covers 286 to 301 and Descendre starts
// at 302: the left bound is included and the right one is not, so neighbours never overlap. A zone
// that the line does not offer, such as Monter on the first, gives Aucune.
TZoneSerie ZoneSous(int colonne, int x, int droite, const TLigneZones& ligne)
{
    if (ligne.ligne < 0 || ligne.ligne >= ligne.lignes)
        return TZoneSerie::Aucune;
    for (const TZoneRect& zone : ZonesSerie())
        if (zone.colonne == colonne && droite - zone.gauche <= x && x < droite - zone.droite)
            return ZoneOfferte(zone.zone, ligne) ? zone.zone : TZoneSerie::Aucune;
    return TZoneSerie::Aucune;
}

// Keeps the order of the pilot list and leaves out those already in the series.
std::vector<TPiloteAjoutable> PilotesAjoutables(const TSerie& serie, const TLstPilotes& pilotes)
{
    std::vector<TPiloteAjoutable> ajoutables;
    for (const auto& pilote : pilotes)
        if (serie.IndexOfPilote(pilote->Id) < 0)
            ajoutables.push_back({pilote->Id, pilote->NomPilote});
    return ajoutables;
}
