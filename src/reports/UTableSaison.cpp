/*
 * Turns computed season standings into one grid, then that grid into lines for paper, HTML, CSV or
 * plain text. GrilleSaison() comes first, and the line builders take its result. A dropped night
 * is only a role on its cell. The page builders hand the grid on with that role, while the CSV and
 * text builders first pass it through GrilleTexteSaison(), because bare text has no other way to
 * show it. Nothing is kept between calls.
 */
#include "reports/UTableSaison.h"

#include "reports/UExports.h"
#include "support/ULang.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

void Colonne(TGrid& grille, int col, int largeur, const QString& titre)
{
    grille.SetColWidth(col, largeur);
    grille.SetCell(col, 0, titre);
}

} // namespace

TGrid GrilleSaison(const TClassementSaison& classement)
{
    // Sizes the night columns, so each line's courses must hold at least this many entries. With 3
    // nights the grid has 9 columns: 0 to 3 for the pilot, 4 to 6 for the nights, 7 for the best
    // place and 8 for the nights raced.
    const int nuits = static_cast<int>(classement.courue.size());
    // Without any pilot an empty row still stands under the heading, so the grid keeps a row that
    // is not fixed.
    const int rows = std::max(2, static_cast<int>(classement.lignes.size()) + 1);
    TGrid grille(nuits + 6, rows);
    grille.SetFixedCols(1);
    grille.SetFixedRows(1);
    Colonne(grille, 0, 50, Lang().Texte(14004, u"Place"_s));
    Colonne(grille, 1, 150, Lang().Texte(3, u"Nom"_s));
    Colonne(grille, 2, 130, Lang().Texte(5, u"Club"_s));
    Colonne(grille, 3, 60, Lang().Texte(18, u"Points"_s));
    for (int n = 0; n < nuits; ++n)
        Colonne(grille, 4 + n, 40, QString::number(n + 1));
    Colonne(grille, 4 + nuits, 90, Lang().Texte(14501, u"Meilleure place"_s));
    Colonne(grille, 5 + nuits, 60, Lang().Texte(14502, u"Courses"_s));

    for (std::size_t i = 0; i < classement.lignes.size(); ++i) {
        const TLigneSaison& ligne = classement.lignes[i];
        const int row = static_cast<int>(i) + 1;
        grille.SetCell(0, row, QString::number(ligne.place));
        grille.SetCell(1, row, ligne.nom);
        grille.SetCell(2, row, ligne.club);
        grille.SetCell(3, row, QString::number(ligne.points));
        for (int n = 0; n < nuits; ++n) {
            const TResultatCourse& resultat = ligne.courses[static_cast<std::size_t>(n)];
            // Place 0 leaves the cell empty and its dropped role untouched, so no "0" and no empty
            // brackets appear for that night.
            if (resultat.place == 0)
                continue;
            grille.SetCell(4 + n, row, QString::number(resultat.points));
            grille.EditRoles(4 + n, row).dropped = resultat.retire;
        }
        grille.SetCell(4 + nuits, row, QString::number(ligne.meilleurePlace));
        grille.SetCell(5 + nuits, row, QString::number(ligne.nbCourses));
    }
    return grille;
}

TGrid GrilleTexteSaison(const TGrid& grille)
{
    // Works on a copy, so the caller's grid keeps its bare numbers. The roles are copied too:
    // passing the result through again would add a second pair of brackets.
    TGrid texte = grille;
    for (int row = 0; row < texte.RowCount(); ++row)
        for (int col = 0; col < texte.ColCount(); ++col)
            if (texte.Roles(col, row).dropped)
                texte.SetCell(col, row, u'(' + texte.Cell(col, row) + u')');
    return texte;
}

QString TitreSaison(const TSaison& saison, const QString& fichierSaison)
{
    // Trimming serves only the test; a title that has text is shown as typed. The fallback drops
    // the folder and the last suffix, so "club.hiver.txt" gives "club.hiver".
    const QString titre = saison.Titre.trimmed().isEmpty()
                              ? QFileInfo(fichierSaison).completeBaseName()
                              : saison.Titre;
    return Lang().Texte(14503, u"Saison"_s) + u" - "_s + titre;
}

QString TexteReglesSaison(const TSaison& saison)
{
    return Lang()
        .Texte(14507, u"Barème : %1 · résultats retirés : %2"_s)
        .arg(TexteBareme(saison.Bareme))
        .arg(saison.ResultatsRetires);
}

QStringList LignesCoursesSaison(const TSaison& saison)
{
    QStringList lignes;
    for (qsizetype n = 0; n < saison.Courses.size(); ++n)
        lignes.append(QString::number(n + 1) + u"  "_s + saison.Courses[n]);
    return lignes;
}

QStringList LignesImpressionSaison(const QString& titre, const QString& categorie,
                                   const TGrid& grille)
{
    return LignesPage(titre, categorie, grille,
                      CouleurEntete(CouleurFixeSaison, TSortie::Impression));
}

QStringList LignesHtmlSaison(const QString& titre, const QString& categorie, const TGrid& grille)
{
    return LignesPage(titre, categorie, grille, CouleurFixeSaison);
}

QStringList LignesCsvSaison(const TGrid& grille)
{
    QStringList lignes;
    GridToCsv(GrilleTexteSaison(grille), lignes);
    return lignes;
}

QStringList LignesTexteSaison(const TSaison& saison, const QString& titre, const QString& categorie,
                              const TGrid& grille)
{
    return QStringList{titre, categorie, TexteReglesSaison(saison)} + LignesCoursesSaison(saison) +
           QStringList{QString()} + LignesAlignees(GrilleTexteSaison(grille));
}

QString NomExportSaison(const QString& titre, const QString& categorie)
{
    QString nom = titre + u" - "_s + categorie;
    // Typed titles: a slash must not send the file to another folder.
    nom.replace(u'/', u'-');
    // The backslash separates folders on Windows. A title "A/B\C" with the category "Junior" gives
    // "A-B-C - Junior.html".
    nom.replace(u'\\', u'-');
    return nom + u".html"_s;
}
