/*
 * Holds what the public screen shows and does the arithmetic of its layout, without any widget.
 * Each setter stores its values before it emits, so a slot that reads the state back finds the new
 * ones. The grid, the colours and the order are announced at each push; the other setters stay
 * silent when nothing changed. The free functions turn widths and monitor numbers into positions
 * and sizes for the window.
 */
#include "screen/UDoubleEcran.h"

#include <algorithm>
#include <cmath>

TCouleursEcran CouleursAffichees(const TCouleursEcran& couleurs, bool noirEtBlanc)
{
    if (!noirEtBlanc)
        return couleurs;
    // Starting from a copy keeps the bold settings; only the four colours are replaced.
    TCouleursEcran noirBlanc = couleurs;
    noirBlanc.titre = Qt::black;
    noirBlanc.donnee = Qt::black;
    noirBlanc.texteTitre = Qt::white;
    noirBlanc.texteDonnee = Qt::white;
    return noirBlanc;
}

TMiseEnPage MiseEnPage(const TGrid& grille, int largeurGrille, int taillePolice)
{
    int total = 0;
    for (int col = 0; col < grille.ColCount(); ++col)
        total += grille.ColWidth(col);
    TMiseEnPage page;
    // Fills the width less 8 pixels: columns totalling 400 in a grid of 808 give a scale of 2, so
    // a column of 50 becomes 100 and a row 40 high. A grid without width keeps the default scale
    // and avoids a division by zero.
    if (total > 0 && largeurGrille > 8)
        page.echelle = (largeurGrille - 8) / static_cast<double>(total);
    const auto echelle = [&page](int taille) {
        return static_cast<int>(std::lround(taille * page.echelle));
    };
    page.hauteurLigne = echelle(20);
    page.largeurs.reserve(static_cast<std::size_t>(grille.ColCount()));
    for (int col = 0; col < grille.ColCount(); ++col)
        page.largeurs.push_back(echelle(grille.ColWidth(col)));
    page.taillePolice = std::max(1, echelle(taillePolice));
    return page;
}

int TailleOrdre(int largeurEcran)
{
    return largeurEcran > 800 ? 22 : 16;
}

TLigneOrdre DisposeLigneOrdre(const QString& ligne, int largeur, bool noirEtBlanc)
{
    struct TColonne
    {
        int pourcent;
        QColor couleur;
    };
    static const TColonne colonnes[] = {
        {0, Qt::white},          {6, QColor(0, 255, 255)},
        {12, Qt::white},         {50, QColor(255, 255, 0)},
        {58, QColor(0, 255, 0)}, {79, QColor(255, 255, 0)},
    };
    constexpr int ColonneTours = 3;
    TLigneOrdre dessin;
    const QStringList champs = ligne.split(u'|');
    QColor couleur = Qt::white;
    for (int i = 0; i < champs.size(); ++i) {
        int x = largeur;
        if (i < static_cast<int>(std::size(colonnes))) {
            // Whole-number division rounds down: 12 percent of 799 gives 95.
            x = largeur * colonnes[i].pourcent / 100;
            couleur = colonnes[i].couleur;
        }
        // A line with fewer than four fields leaves noirDepuis at its default.
        if (i == ColonneTours)
            dessin.noirDepuis = x;
        // A field beyond the six columns starts at the right edge and keeps the last column's
        // colour.
        dessin.champs.push_back({x, champs.at(i), noirEtBlanc ? QColor(Qt::white) : couleur});
    }
    return dessin;
}

int EcranPublic(int nombre, int primaire)
{
    if (nombre < 2)
        return -1;
    // Takes the first monitor that is not the primary: 1 when the primary is 0, otherwise 0.
    return primaire == 0 ? 1 : 0;
}

void TDoubleEcran::PushGrid(const QString& titre, const QString& temps, const TGrid& grille,
                            int taillePolice)
{
    titre_ = titre;
    temps_ = temps;
    grille_ = grille;
    taillePolice_ = taillePolice;
    emit GrilleChange();
}

void TDoubleEcran::PushColours(const TCouleursEcran& couleurs)
{
    couleurs_ = couleurs;
    emit CouleursChange();
}

void TDoubleEcran::PushTemps(const QString& temps)
{
    if (temps_ == temps)
        return;
    temps_ = temps;
    emit TempsChange();
}

void TDoubleEcran::PushBandeau(const QString& texte, bool rouge)
{
    if (bandeau_ == texte && bandeauRouge_ == rouge)
        return;
    bandeau_ = texte;
    bandeauRouge_ = rouge;
    emit BandeauChange();
}

void TDoubleEcran::PushOrder(const QStringList& lignes, const std::vector<std::int32_t>& photos)
{
    // Lines and photos go together by index. The photo list may be shorter, since PhotoOrdre()
    // answers 0 outside it.
    ordre_ = lignes;
    photosOrdre_ = photos;
    emit OrdreChange();
}

std::int32_t TDoubleEcran::PhotoOrdre(int ligne) const
{
    return ligne >= 0 && ligne < static_cast<int>(photosOrdre_.size())
               ? photosOrdre_[static_cast<std::size_t>(ligne)]
               : 0;
}

void TDoubleEcran::SetNoirEtBlanc(bool noirEtBlanc)
{
    if (noirEtBlanc_ == noirEtBlanc)
        return;
    noirEtBlanc_ = noirEtBlanc;
    // The pushed colours stay as they are and are converted only for display, so switching back
    // restores them.
    emit CouleursChange();
}

void TDoubleEcran::SetPage(int page)
{
    // An unknown page number is ignored and the current page stays.
    if (page != PageSerie && page != PageCourse)
        return;
    if (page_ == page)
        return;
    page_ = page;
    emit PageChange(page);
}

void TDoubleEcran::SetAffiche(bool affiche)
{
    if (affiche_ == affiche)
        return;
    affiche_ = affiche;
    emit AfficheChange(affiche);
}

void TDoubleEcran::SetCoin(const QImage& coin)
{
    if (coin_ == coin)
        return;
    coin_ = coin;
    emit CoinChange();
}
