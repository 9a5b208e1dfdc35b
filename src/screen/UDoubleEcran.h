#pragma once

#include "reports/UGrid.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The public screen: a window on the second monitor that mirrors, in large type, the table the
// organiser looks at and the running order of the heat. The windows that own the tables push
// their content here; the screen never reads the race itself.

// Colours and styles of the pushed table: heading cells (row 0 and column 0) and data cells.
struct TCouleursEcran
{
    QColor titre = QColor(106, 160, 206);
    QColor texteTitre = QColor(0, 0, 255);
    bool titreGras = true;
    QColor donnee = QColor(208, 240, 255);
    QColor texteDonnee = QColor(0, 0, 0);
    bool donneeGras = true;
    bool operator==(const TCouleursEcran&) const = default;
};

// The colours the screen draws with: in black and white, black cells and white texts; the
// styles stay as pushed.
TCouleursEcran CouleursAffichees(const TCouleursEcran& couleurs, bool noirEtBlanc);

// A pushed table fitted to the width of the screen's grid.
struct TMiseEnPage
{
    double echelle = 1.0;
    int hauteurLigne = 20;
    std::vector<int> largeurs;
    int taillePolice = 1;
};

// The table fitted to the grid: scale (grid width - 8) / sum of the column widths, widened on a
// wide monitor and narrowed on one too small to hold it, so that no column is cut. A table
// without width, or a grid of 8 pixels or less, keeps its own sizes; the type is never smaller
// than 1 pixel.
TMiseEnPage MiseEnPage(const TGrid& grille, int largeurGrille, int taillePolice);

// The running order's lines: 59 pixels high, in 16 points, 22 on a screen wider than 800 pixels.
constexpr int HauteurLigneOrdre = 59;
int TailleOrdre(int largeurEcran);

struct TChampOrdre
{
    int x = 0;
    QString texte;
    QColor couleur;
    bool operator==(const TChampOrdre&) const = default;
};

// One line of the running order as drawn across a list width wide: the fields between "|"
// (place, car, name, laps, gap to the leader, gap to the car ahead), each at its own place and
// colour. From the laps on, the rest of the line is first painted black (from noirDepuis; -1 on
// a line without laps). A further field lies past the right edge in the colour of the one before.
struct TLigneOrdre
{
    int noirDepuis = -1;
    std::vector<TChampOrdre> champs;
};
TLigneOrdre DisposeLigneOrdre(const QString& ligne, int largeur, bool noirEtBlanc);

// The monitor of the public screen among nombre monitors whose primary one is primaire: the
// second when the first is primary, the first otherwise; -1 with a single monitor.
int EcranPublic(int nombre, int primaire);

// What the public screen shows, as the windows pushed it, and how: page, black and white, shown
// or not. The window draws from it and redraws on its signals.
class TDoubleEcran : public QObject
{
    Q_OBJECT

public:
    // The pages of the screen.
    static constexpr int PageSerie = 0;  // the pushed table
    static constexpr int PageCourse = 1; // the running order of the heat

    void PushGrid(const QString& titre, const QString& temps, const TGrid& grille,
                  int taillePolice);
    void PushColours(const TCouleursEcran& couleurs);
    // With the car photo of each line (none when photos is shorter).
    void PushOrder(const QStringList& lignes, const std::vector<std::int32_t>& photos = {});
    // The heat's clock moves on between passages; the table stays.
    void PushTemps(const QString& temps);
    // A band across the top of every page: the red flag (rouge), or the next heat of the
    // sequence; empty for none.
    void PushBandeau(const QString& texte, bool rouge);

    const QString& Titre() const { return titre_; }
    const QString& Temps() const { return temps_; }
    const TGrid& Grille() const { return grille_; }
    int TaillePolice() const { return taillePolice_; }
    // As pushed; CouleursAffichees gives what is drawn.
    const TCouleursEcran& Couleurs() const { return couleurs_; }
    const QStringList& Ordre() const { return ordre_; }
    // The car photo of line ligne of the order; 0 for none.
    std::int32_t PhotoOrdre(int ligne) const;
    const QString& Bandeau() const { return bandeau_; }
    bool BandeauRouge() const { return bandeauRouge_; }

    bool NoirEtBlanc() const { return noirEtBlanc_; }
    void SetNoirEtBlanc(bool noirEtBlanc);
    int Page() const { return page_; }
    // A page other than the two is ignored.
    void SetPage(int page);
    // The heat and the standings push only while the screen is shown.
    bool Affiche() const { return affiche_; }
    void SetAffiche(bool affiche);
    // A picture kept in the bottom right corner over every page (the QR code of the live
    // results page); null for none.
    const QImage& Coin() const { return coin_; }
    void SetCoin(const QImage& coin);

signals:
    void GrilleChange();
    void CouleursChange(); // also when black and white is turned on or off
    void OrdreChange();
    void TempsChange();
    void PageChange(int page);
    void AfficheChange(bool affiche);
    void CoinChange();
    void BandeauChange();

private:
    QString titre_;
    QString temps_;
    TGrid grille_{1, 1};
    int taillePolice_ = 13;
    TCouleursEcran couleurs_;
    QStringList ordre_;
    std::vector<std::int32_t> photosOrdre_;
    QString bandeau_;
    bool bandeauRouge_ = false;
    bool noirEtBlanc_ = false;
    int page_ = PageCourse;
    bool affiche_ = false;
    QImage coin_;
};
