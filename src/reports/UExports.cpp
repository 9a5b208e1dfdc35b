/*
 * Builds the lines of text that are printed or exported from filled grids. The HTML builders put
 * escaped bold headings in a list, then have GridToHtml add each table to that same list, in page
 * order. The CSV and aligned-text builders write the grids alone.
 */
#include "reports/UExports.h"

#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int CouleurEntete(int couleur, TSortie sortie)
{
    // The condition is the whole "or": an export takes the colour without asking the setting.
    return sortie == TSortie::Export || Settings().PrintInColor ? couleur : NoColour;
}

QString LigneGras(const QString& text, const QString& ending)
{
    return u"<strong>"_s + HtmlCellText(text) + u"</strong>"_s + ending;
}

// Uses the colour as given, so a caller that prints must pass it through CouleurEntete first.
QStringList LignesPage(const QString& titre, const QString& legende, const TGrid& grille,
                       int couleur)
{
    QStringList lignes{LigneGras(titre, u"<br>"_s), LigneGras(legende, u"<br><br>"_s)};
    GridToHtml(grille, lignes, couleur);
    return lignes;
}

QStringList LignesManche(const QString& categorie, const QString& serie, const QString& manche,
                         const TGrid& resultats, const TGrid& tempsParTour, TSortie sortie)
{
    QStringList lignes{LigneGras(categorie, u"<br>"_s),
                       LigneGras(serie + u" - "_s + manche, u"<br>"_s)};
    GridToHtml(resultats, lignes, CouleurEntete(CouleurResultatsManche, sortie));
    lignes.append(u"<br>"_s);
    GridToHtml(tempsParTour, lignes, CouleurEntete(CouleurTempsParTour, sortie));
    return lignes;
}

QStringList LignesSerie(const QString& categorie, const QString& titre, const TGrid& grille,
                        TSortie sortie)
{
    QStringList lignes;
    if (sortie == TSortie::Impression)
        lignes = {LigneGras(categorie, u"<br>"_s), LigneGras(titre, u"<br><br>"_s)};
    else
        lignes = {LigneGras(titre, u"<br>"_s)};
    GridToHtml(grille, lignes, CouleurEntete(CouleurSerie, sortie));
    return lignes;
}

QStringList LignesCsv(const std::vector<const TGrid*>& grilles)
{
    QStringList lignes;
    for (const TGrid* grille : grilles)
        GridToCsv(*grille, lignes);
    return lignes;
}

QStringList LignesAlignees(const TGrid& grille)
{
    // A first pass over every row, headings included, finds the widths, since no line can be
    // padded before the longest text is known.
    std::vector<qsizetype> largeurs(static_cast<std::size_t>(grille.ColCount()), 0);
    for (int row = 0; row < grille.RowCount(); ++row)
        for (int col = 0; col < grille.ColCount(); ++col)
            largeurs[static_cast<std::size_t>(col)] =
                std::max(largeurs[static_cast<std::size_t>(col)], grille.Cell(col, row).size());
    QStringList lignes;
    for (int row = 0; row < grille.RowCount(); ++row) {
        QString ligne;
        for (int col = 0; col < grille.ColCount(); ++col) {
            if (col > 0)
                ligne += u"  "_s;
            // Pads on the right: "Nom" in a column 5 wide becomes "Nom" and two blanks.
            ligne += grille.Cell(col, row).leftJustified(largeurs[static_cast<std::size_t>(col)]);
        }
        // Also removes blanks that end the last cell's own text; a row of empty cells becomes an
        // empty line.
        while (ligne.endsWith(u' '))
            ligne.chop(1);
        lignes.append(ligne);
    }
    return lignes;
}
