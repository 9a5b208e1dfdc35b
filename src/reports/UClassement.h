#pragma once

#include "model/UCourse.h"
#include "reports/UGrid.h"
#include "reports/UHtmlTable.h"
#include "support/Lst_.h"
#include "support/Types_.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// How a category's standings are counted: cumulated laps and time, or points by place (1 for a
// win, 2 for second place ...; fewest points first).
enum class TMethodeCalcul { ToursTemps = 0, Points = 1 };

// The category's own method: 1 is points; 0, and any other stored value, is laps and time.
TMethodeCalcul MethodeDeCategorie(const TCategorie& categorie);

// One pilot's standing: the results of its N best finished rounds, kept for laps and time and,
// independently, for place points. The best result sits at index N-1.
class TPtPilote
{
public:
    static constexpr std::int32_t PasDePoints = std::numeric_limits<std::int32_t>::max();
    static constexpr TDateTime PasDeMeilleurTour = 999999.0;

    TPtPilote(std::int32_t id, std::int32_t numSerie, int nbRetenus);

    std::int32_t Id;
    std::int32_t NumSerie; // the series in which the pilot was first met
    TIntArray ToursRetenus;
    TTimeArray TempsRetenus;
    TIntArray PointsRetenus;
    TTimeArray MeilleursRetenus;
    std::int32_t TotalTours = 0;
    TDateTime TotalTemps = 0;
    std::int32_t TotalPoints = 0;
    TDateTime MeilleurTour = PasDeMeilleurTour;

    // Keeps the round's result when it is among the N best; a result without laps never is.
    void RetientResultat(std::int32_t tours, TDateTime temps, TDateTime meilleurTour);
    // Keeps the place points when they are among the N smallest.
    void RetientPoints(std::int32_t points);
    void Totaliser();
};

class TPtLstPilote : public TLstObject<TPtPilote>
{
public:
    // The index of the first entry with that Id, or -1.
    int IndexOfId(std::int32_t id) const;
    void Totaliser();
};

// Recomputes the standings of the category over its finished rounds, keeping the best
// nbMeilleures rounds of each pilot (below 1 counts as 1), and sorts them for the method. Ranks
// every finished round (Classer). Returns the largest number of rounds of one series, at least 1:
// how many best rounds can be asked for.
int Calculer(TCategorie& categorie, TMethodeCalcul methode, int nbMeilleures, TPtLstPilote& liste);

// The standings table as the window shows it: tab 0 shows every pilot, tab t the pilots first
// met in series t - 1.
TGrid GrilleClassement(const TCategorie& categorie, const TPtLstPilote& liste,
                       TMethodeCalcul methode, int onglet);

// "Classement - " and the category's title.
QString TitreClassement(const TCategorie& categorie);
// "Général", then the title of each series.
QStringList OngletsClassement(const TCategorie& categorie);
// The text beside the best-rounds selector.
QString TexteMeilleuresManches(int nbMeilleures);

// Colours of the standings table.
constexpr int CouleurFixeClassement = ColourValue(206, 106, 160);
constexpr int CouleurDonneesClassement = ColourValue(255, 208, 240);
constexpr int CouleurSelectionClassement = ColourValue(255, 178, 210);

// The heading lines and the HTML table of the shown standings, for printing (coloured headings
// only with the setting PrintInColor) and for the HTML export (always coloured).
QStringList LignesImpressionClassement(const QString& titre, const QString& onglet,
                                       const TGrid& grille);
QStringList LignesHtmlClassement(const QString& titre, const QString& onglet, const TGrid& grille);
// The file name the export dialog proposes: "title - tab.html", slashes turned into "-".
QString NomExportClassement(const QString& titre, const QString& onglet);

// Creates the final category from the standings of the source: "source - Finale", a copy of
// every source pilot (same Ids), and the ranked pilots in list order spread over series
// "Finale A", "Finale B" ... of maxParSerie pilots (below 1 counts as 1), each on the frequency
// it last used in the source's series. A new series opens for the pilot that finds the previous
// one full, so the last series never stays empty.
// The race is marked modified without being saved: the caller saves it.
TCategorie* GenererFinale(TCourse& course, const TCategorie& source, const TPtLstPilote& liste,
                          int maxParSerie);
