#pragma once

#include "reports/UCalculSaison.h"
#include "reports/UGrid.h"
#include "reports/UHtmlTable.h"

#include <QString>
#include <QStringList>

// The season standings as a table, and what the window and korv-cli print and export of it.

// Place, pilot, club, points, one column per race night of the season (its number; the points
// of that night, dropped ones carrying the dropped role), best place, nights raced.
TGrid GrilleSaison(const TClassementSaison& classement);
// The table as text: a dropped result in brackets, "(11)", where it cannot be struck through.
TGrid GrilleTexteSaison(const TGrid& grille);

// "Saison - " and the season's title (the file's name when it has none).
QString TitreSaison(const TSaison& saison, const QString& fichierSaison);
// "Barème : 25-20-16 · résultats retirés : 1".
QString TexteReglesSaison(const TSaison& saison);
// "1  soiree-1.run", one line per race night, the number its column carries.
QStringList LignesCoursesSaison(const TSaison& saison);

constexpr int CouleurFixeSaison = ColourValue(160, 206, 106);
constexpr int CouleurDonneesSaison = ColourValue(240, 255, 208);
constexpr int CouleurSelectionSaison = ColourValue(210, 245, 178);

// The title, the category and the table (dropped results struck through), for printing
// (coloured headings only with PrintInColor) and for the HTML export (always coloured).
QStringList LignesImpressionSaison(const QString& titre, const QString& categorie,
                                   const TGrid& grille);
QStringList LignesHtmlSaison(const QString& titre, const QString& categorie, const TGrid& grille);
// The "Excel" export: the table's lines, dropped results in brackets.
QStringList LignesCsvSaison(const TGrid& grille);
// korv-cli's text: title, category, rules, the race nights, an empty line, the table in
// aligned columns.
QStringList LignesTexteSaison(const TSaison& saison, const QString& titre, const QString& categorie,
                              const TGrid& grille);
// "title - category.html", slashes turned into "-".
QString NomExportSaison(const QString& titre, const QString& categorie);
