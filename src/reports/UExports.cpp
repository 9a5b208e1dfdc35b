#include "reports/UExports.h"

#include "support/USettings.h"

using namespace Qt::StringLiterals;

int CouleurEntete(int couleur, TSortie sortie)
{
    return sortie == TSortie::Export || Settings().PrintInColor ? couleur : NoColour;
}

QString LigneGras(const QString& text, const QString& ending)
{
    return u"<strong>"_s + HtmlText(text) + u"</strong>"_s + ending;
}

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
