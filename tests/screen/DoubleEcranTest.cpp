/*
 * Checks what the public screen computes and remembers, without opening a window: the scaling of a
 * table to the screen, the colours, the place of each field in a line of the running order, the
 * choice of monitor and the state object that the window follows. The layout functions take plain
 * values and return plain values, so each case is a row of inputs and results. Only the last test
 * uses a TDoubleEcran, whose pushes are stored first and then read back, with counters on its
 * signals to show how often each was announced.
 */
#include "screen/UDoubleEcran.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One column for each width and three rows; the cells stay empty because the layout is worked out
// from the widths.
TGrid Grille(std::initializer_list<int> largeurs)
{
    TGrid grille(static_cast<int>(largeurs.size()), 3);
    int col = 0;
    for (const int largeur : largeurs)
        grille.SetColWidth(col++, largeur);
    return grille;
}

// The heat's results table: 700 pixels in all.
TGrid GrilleManche()
{
    return Grille({20, 220, 70, 50, 70, 70, 80, 50, 70});
}

} // namespace

TEST(DoubleEcranMiseEnPage, HeatTableOnAWideGridIsScaledBy1280Over700)
{
    // 8 pixels of the grid are set aside, which leaves 1280 for the 700 of the table. Each size is
    // then rounded to the nearest on its own: 20 gives 36.57, so 37; 220 gives 402.3, so 402; a
    // type of 13 gives 23.8, so 24. The rounded widths add up to 1279, still within 1280.
    const TMiseEnPage page = MiseEnPage(GrilleManche(), 1288, 13);
    EXPECT_DOUBLE_EQ(page.echelle, 1280.0 / 700.0);
    EXPECT_EQ(page.hauteurLigne, 37);
    EXPECT_EQ(page.largeurs, (std::vector<int>{37, 402, 128, 91, 128, 128, 146, 91, 128}));
    EXPECT_EQ(page.taillePolice, 24);
}

TEST(DoubleEcranMiseEnPage, DegenerateSizesKeepTheTableReadable)
{
    struct TCas
    {
        const char* nom;
        TGrid grille;
        int largeurGrille;
        int taillePolice;
        double echelle;
        int hauteurLigne;
        // -1 when the grid has no column, and so no first width to compare.
        int premiereLargeur;
        int police;
    };
    // A scale that cannot be worked out, from widths of 0 or from 5 - 8 pixels, becomes 1. A
    // narrow grid does shrink the table: (400 - 8) / 700 is 0.56, so a row of 20 becomes 11 and a
    // type of 13 becomes 7. A type size of 0 stays 0 when doubled and is raised to 1.
    const TCas cas[] = {
        {"widths summing to 0 copy unscaled", Grille({0, 0}), 1288, 13, 1.0, 20, 0, 13},
        {"a grid under 8 pixels wide", GrilleManche(), 5, 13, 1.0, 20, 20, 13},
        {"a grid narrower than the table: narrowed to fit", GrilleManche(), 400, 13, 392.0 / 700.0,
         11, 11, 7},
        {"a grid exactly the table plus 8", GrilleManche(), 708, 13, 1.0, 20, 20, 13},
        {"a type size of 0", GrilleManche(), 1408, 0, 2.0, 40, 40, 1},
        {"no column at all", TGrid(0, 0), 1288, 10, 1.0, 20, -1, 10},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TMiseEnPage page = MiseEnPage(c.grille, c.largeurGrille, c.taillePolice);
        EXPECT_DOUBLE_EQ(page.echelle, c.echelle);
        EXPECT_EQ(page.hauteurLigne, c.hauteurLigne);
        ASSERT_EQ(static_cast<int>(page.largeurs.size()), c.grille.ColCount());
        // Calling front() on an empty vector is undefined, hence the test first.
        if (c.premiereLargeur >= 0) {
            EXPECT_EQ(page.largeurs.front(), c.premiereLargeur);
        }
        EXPECT_EQ(page.taillePolice, c.police);
    }
}

TEST(DoubleEcranCouleurs, BlackAndWhiteOverridesCellsAndTextsButKeepsStyles)
{
    // The headings are bold and the data is not, so a swap of the two styles would show.
    const TCouleursEcran classement{QColor(206, 106, 160), Qt::black, true,
                                    QColor(255, 208, 240), Qt::black, false};
    EXPECT_EQ(CouleursAffichees(classement, false), classement);
    // Only the four colours are replaced; bold carries over from the table that was pushed.
    const TCouleursEcran noirBlanc = CouleursAffichees(classement, true);
    EXPECT_EQ(noirBlanc.titre, QColor(Qt::black));
    EXPECT_EQ(noirBlanc.donnee, QColor(Qt::black));
    EXPECT_EQ(noirBlanc.texteTitre, QColor(Qt::white));
    EXPECT_EQ(noirBlanc.texteDonnee, QColor(Qt::white));
    EXPECT_TRUE(noirBlanc.titreGras);
    EXPECT_FALSE(noirBlanc.donneeGras);
}

TEST(DoubleEcranOrdre, LeaderHasFourFieldsTheNextSixEachAtItsPlaceAndColour)
{
    const QColor blanc(Qt::white), aqua(0, 255, 255), jaune(255, 255, 0), vert(0, 255, 0);
    // The text is cut at each bar and the place in the line decides both x and colour. The black
    // part starts at 500, where the fourth field is.
    const TLigneOrdre leader = DisposeLigneOrdre(u"1|3|Zoé|12"_s, 1000, false);
    EXPECT_EQ(leader.champs, (std::vector<TChampOrdre>{
                                 {0, u"1"_s, blanc},
                                 {60, u"3"_s, aqua},
                                 {120, u"Zoé"_s, blanc},
                                 {500, u"12"_s, jaune},
                             }));
    EXPECT_EQ(leader.noirDepuis, 500);

    const TLigneOrdre second = DisposeLigneOrdre(u"2|1|Paul|12|00:01:050|00:01:050"_s, 1000, false);
    // Asserted because the fields are read by index just below.
    ASSERT_EQ(second.champs.size(), 6u);
    EXPECT_EQ(second.champs[4], (TChampOrdre{580, u"00:01:050"_s, vert}));
    EXPECT_EQ(second.champs[5], (TChampOrdre{790, u"00:01:050"_s, jaune}));

    const TLigneOrdre plus = DisposeLigneOrdre(u"3|2|Marc|10|+2|+2|reste"_s, 1000, false);
    ASSERT_EQ(plus.champs.size(), 7u);
    EXPECT_EQ(plus.champs[6], (TChampOrdre{1000, u"reste"_s, jaune}));

    // Three fields only: there is no fourth to start the black part from, so it is -1.
    const TLigneOrdre entete = DisposeLigneOrdre(u"P|N°|Nom"_s, 1000, false);
    EXPECT_EQ(entete.noirDepuis, -1);
}

TEST(DoubleEcranOrdre, BlackAndWhiteWritesEveryFieldInWhite)
{
    // Seven fields, so that the places coloured aqua, yellow and green in the colour version are
    // all covered.
    const TLigneOrdre ligne = DisposeLigneOrdre(u"2|1|Paul|12|00:01:050|+1|x"_s, 800, true);
    ASSERT_EQ(ligne.champs.size(), 7u);
    for (const TChampOrdre& champ : ligne.champs)
        EXPECT_EQ(champ.couleur, QColor(Qt::white)) << champ.texte.toStdString();
}

TEST(DoubleEcranOrdre, TypeSizeGrowsPast800Pixels)
{
    // 800 itself still gets the small type; the larger one starts at 801 and does not grow with
    // the width after that.
    EXPECT_EQ(TailleOrdre(800), 16);
    EXPECT_EQ(TailleOrdre(801), 22);
    EXPECT_EQ(TailleOrdre(1920), 22);
}

TEST(DoubleEcranMoniteur, TheMonitorThatIsNotPrimary)
{
    struct TCas
    {
        int nombre, primaire, attendu;
    };
    // The first monitor that is not the primary: with three, primary 0 gives 1 and primary 2 gives
    // 0. With fewer than two there is none, shown by -1.
    for (const TCas& c : {TCas{0, 0, -1}, TCas{1, 0, -1}, TCas{2, 0, 1}, TCas{2, 1, 0},
                          TCas{3, 0, 1}, TCas{3, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.nombre << " monitors, primary " << c.primaire);
        EXPECT_EQ(EcranPublic(c.nombre, c.primaire), c.attendu);
    }
}

TEST(DoubleEcranEtat, PushesAreKeptAndAnnounced)
{
    TDoubleEcran ecran;
    int grille = 0, couleurs = 0, ordre = 0, page = 0;
    QObject::connect(&ecran, &TDoubleEcran::GrilleChange, [&grille] { ++grille; });
    QObject::connect(&ecran, &TDoubleEcran::CouleursChange, [&couleurs] { ++couleurs; });
    QObject::connect(&ecran, &TDoubleEcran::OrdreChange, [&ordre] { ++ordre; });
    QObject::connect(&ecran, &TDoubleEcran::PageChange, [&page] { ++page; });

    TGrid table = GrilleManche();
    table.SetCell(1, 1, u"Zoé"_s);
    ecran.PushGrid(u"Mini-Z - Série 1 - Manche 1"_s, u"00:01:30"_s, table, 13);
    EXPECT_EQ(ecran.Titre(), u"Mini-Z - Série 1 - Manche 1"_s);
    EXPECT_EQ(ecran.Temps(), u"00:01:30"_s);
    EXPECT_EQ(ecran.Grille().Cell(1, 1), u"Zoé"_s);
    EXPECT_EQ(grille, 1);

    // Black and white is announced at once, turned on or off, and only when it changes.
    ecran.SetNoirEtBlanc(true);
    // The second identical call must stay silent: on, on, off makes two announcements, not three.
    ecran.SetNoirEtBlanc(true);
    ecran.SetNoirEtBlanc(false);
    EXPECT_EQ(couleurs, 2);

    ecran.PushOrder({u"P|N°"_s});
    EXPECT_EQ(ordre, 1);

    EXPECT_EQ(ecran.Page(), TDoubleEcran::PageCourse);
    ecran.SetPage(TDoubleEcran::PageSerie);
    // Pages out of range are ignored: the page stays as it was and nothing is announced, so the
    // count remains 1.
    ecran.SetPage(7);
    ecran.SetPage(-1);
    EXPECT_EQ(ecran.Page(), TDoubleEcran::PageSerie);
    EXPECT_EQ(page, 1);
}
