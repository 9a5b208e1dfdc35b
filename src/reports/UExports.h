#pragma once

#include "reports/UGrid.h"
#include "reports/UHtmlTable.h"

#include <QString>
#include <QStringList>

#include <vector>

// The texts the table windows print and export: a few bold heading lines, then their tables.
// Every heading text is escaped like the cells.

// An export always shows the heading colours; a print only with the setting PrintInColor.
enum class TSortie { Export, Impression };
int CouleurEntete(int couleur, TSortie sortie);

// Heading colours of the tables.
constexpr int CouleurResultatsManche = ColourValue(106, 160, 206);
constexpr int CouleurTempsParTour = ColourValue(106, 206, 160);
constexpr int CouleurSerie = ColourValue(106, 160, 206);
constexpr int CouleurListePilotes = ColourValue(255, 240, 100);

// "<strong>" + text + "</strong>" + ending.
QString LigneGras(const QString& text, const QString& ending);

// Standings and pilot lists: the title, the caption of the shown tab or page, the table.
QStringList LignesPage(const QString& titre, const QString& legende, const TGrid& grille,
                       int couleur);
// Heat window: the category, "series - round", the results table, "<br>", the lap times.
QStringList LignesManche(const QString& categorie, const QString& serie, const QString& manche,
                         const TGrid& resultats, const TGrid& tempsParTour, TSortie sortie);
// Series window: the category (print only), the window's title, the table.
QStringList LignesSerie(const QString& categorie, const QString& titre, const TGrid& grille,
                        TSortie sortie);
// The "Excel" export: the CSV lines of each grid in order, without headings.
QStringList LignesCsv(const std::vector<const TGrid*>& grilles);
// The grid as plain text: columns as wide as their longest text, two spaces apart, no trailing
// blanks.
QStringList LignesAlignees(const TGrid& grille);
