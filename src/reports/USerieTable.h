#pragma once

#include "reports/UGrid.h"

#include <QString>

#include <cstdint>
#include <vector>

class TCategorie;
class TLstPilotes;
class TPilote;
class TSerie;

// The table of the series window: one row per pilot of a series with the frequency it runs on,
// the rows whose frequencies clash, the click zones drawn in the cells and the choices they lead
// to. The second screen's rotation builds the same table without a window.

// Columns of the table.
enum TColonneSerie { ColNumero = 0, ColNom = 1, ColFrequence = 2, ColClub = 3 };

// Colours of the table (ColourValue): headings, data cells, the selected row.
int CouleurEnteteSerie();
int CouleurDonneesSerie();
int CouleurSelectionSerie();

// "Category - Series"; the series alone without a category.
QString TitreSerie(const TCategorie* categorie, const TSerie& serie);

// The index of the frequency shown for a stored index: the stored one kept within the pilot's
// frequencies (0 for a pilot without any).
int FreqIndexAffiche(const TPilote& pilote, int stored);
// The frequency a pilot runs on in the series; empty when it has none.
QString FrequenceDe(const TPilote& pilote, int stored);
// The next (pas 1) or previous (pas -1) frequency index, stepped from the shown one and going
// round; -1 when the pilot has no frequency to choose.
int FreqIndexVoisin(const TPilote& pilote, int stored, int pas);

// Heading row and one row per pilot: number, name ("???" for an Id the category does not
// know), frequency, club.
TGrid GrilleSerie(const TSerie& serie, const TLstPilotes& pilotes);

// One flag per data row (index 0 is the first pilot): its frequency is the same text as another
// row's. A frequency that is empty, unknown ("??.???") or on 2.4 GHz never clashes.
std::vector<bool> ConflitsFrequences(const TGrid& grille);

// The zones of a data row that act when clicked, measured from the right edge of their cell.
enum class TZoneSerie { Aucune, Monter, Descendre, Retirer, FreqPrecedente, FreqSuivante };

struct TZoneRect
{
    TZoneSerie zone;
    int colonne;
    int gauche; // distance of the zone's left side from the cell's right edge
    int droite; // distance of its right side from that edge
};
// Every zone of the table, in drawing order.
const std::vector<TZoneRect>& ZonesSerie();

// What a row offers: up except on the first row, down except on the last, remove always, the
// frequency arrows only to a known pilot with more than one frequency.
struct TLigneZones
{
    int ligne = 0;  // 0-based data row
    int lignes = 0; // data rows of the table
    int nbFrequences = 0;
};
bool ZoneOfferte(TZoneSerie zone, const TLigneZones& ligne);
// The zone under the point x of a cell of that column whose right edge is droite; Aucune when
// the row does not offer it.
TZoneSerie ZoneSous(int colonne, int x, int droite, const TLigneZones& ligne);

// A pilot of the category not yet in the series, as the "add a pilot" menu lists it.
struct TPiloteAjoutable
{
    std::int32_t id;
    QString nom;
    bool operator==(const TPiloteAjoutable&) const = default;
};
std::vector<TPiloteAjoutable> PilotesAjoutables(const TSerie& serie, const TLstPilotes& pilotes);
