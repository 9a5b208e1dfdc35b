/*
 * Builds small categories in memory and checks the grid made from one series, the frequency
 * clashes read from that grid, the zones a click falls in, the stepping through a pilot's
 * frequencies and the pilots that can still be added. Pilots go into the category first and join
 * the series by their Id, because the grid looks each Id up in the category's list. Clashes are
 * worked out from the grid alone, so the tests build the grid before asking for them.
 */
#include "fakes/TestGlobals.h"
#include "model/UCategorie.h"
#include "reports/USerieTable.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The category takes the pilot over, so the pointer returned is the one it stores and is good only
// while the category lives. Read the Id from it, after the Add, to put the pilot in a series.
TPilote* Ajoute(TCategorie& categorie, const QString& nom, const QStringList& frequences,
                const QString& club = {})
{
    auto pilote = std::make_unique<TPilote>();
    pilote->NomPilote = nom;
    pilote->Frequences = frequences;
    pilote->Club = club;
    return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
}

class SerieTableTest : public testing::Test
{
public:
    // Globals are reset before and after each test, so that settings changed elsewhere cannot
    // alter a result here, nor the reverse.
    SerieTableTest() { ResetGlobals(); }
    ~SerieTableTest() override { ResetGlobals(); }

    // A series of pilots with these frequencies (one frequency each, none when empty).
    TGrid GrilleDe(const QStringList& frequences)
    {
        // Lives only for this call: the grid returned must carry its own texts.
        TCategorie categorie;
        TSerie& serie = *categorie.NouvelleSerie();
        for (const QString& frequence : frequences) {
            // An empty text gives a pilot with an empty list, not a list holding one empty
            // frequency.
            const TPilote* pilote = Ajoute(
                categorie, u"P"_s, frequence.isEmpty() ? QStringList{} : QStringList{frequence});
            serie.AjoutePilote(pilote->Id, 0);
        }
        return GrilleSerie(serie, categorie.Pilotes);
    }
};

TEST_F(SerieTableTest, RowsShowNameClampedFrequencyAndClubOrUnknownPilot)
{
    TCategorie categorie;
    categorie.Libelle = u"Mini-Z"_s;
    TSerie& serie = *categorie.NouvelleSerie();
    // Two frequencies but a stored index of 5: the row must fall back on the last one, 40.665.
    const TPilote* anne = Ajoute(categorie, u"Anne"_s, {u"27.145"_s, u"40.665"_s}, u"RC Lyon"_s);
    const TPilote* paul = Ajoute(categorie, u"Paul"_s, {});
    serie.AjoutePilote(anne->Id, 5);
    serie.AjoutePilote(paul->Id, 0);
    serie.AjoutePilote(999, 0);

    const TGrid grille = GrilleSerie(serie, categorie.Pilotes);
    // One heading row and three pilots. The sizes are asserted because the loop below reads 4 by 4
    // cells.
    ASSERT_EQ(grille.RowCount(), 4);
    ASSERT_EQ(grille.ColCount(), 4);
    EXPECT_EQ(grille.FixedCols(), 0);
    const QStringList attendu[] = {
        {u"N°"_s, u"Nom"_s, u"Fréquence"_s, u"Club"_s},
        {u"1"_s, u"Anne"_s, u"40.665"_s, u"RC Lyon"_s},
        {u"2"_s, u"Paul"_s, u""_s, u""_s},
        {u"3"_s, u"???"_s, u""_s, u""_s},
    };
    // Cell takes the column first, while the expected table is indexed by row first.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grille.Cell(col, row), attendu[row][col]) << row << ", " << col;
    // Showing the frequency leaves the stored index alone.
    EXPECT_EQ(serie.FreqIndex[0], u"5"_s);
    EXPECT_EQ(TitreSerie(&categorie, serie), u"Mini-Z - Qualif N°1"_s);
    EXPECT_EQ(grille.ColWidth(ColNom), 350);
}

TEST_F(SerieTableTest, ClashFlagsOnlyForSameRealFrequency)
{
    struct TCas
    {
        const char* nom;
        QStringList frequences;
        // One flag for each pilot, without the heading row: flag 0 belongs to grid row 1.
        std::vector<bool> conflits;
    };
    const TCas cas[] = {
        {"two on 27.145", {u"27.145"_s, u"40.665"_s, u"27.145"_s}, {true, false, true}},
        {"three on one, one apart",
         {u"27.145"_s, u"27.145"_s, u"26.995"_s, u"27.145"_s},
         {true, true, false, true}},
        {"2.4 GHz in any spelling",
         {u"2.4 GHz"_s, u"2.4GHZ"_s, u"2.4ghz"_s},
         {false, false, false}},
        {"no frequency", {u""_s, u""_s}, {false, false}},
        {"unknown frequency", {u"??.???"_s, u"??.???"_s}, {false, false}},
        {"close is not the same", {u"27.145"_s, u"27.1450"_s}, {false, false}},
        {"one pilot", {u"27.145"_s}, {false}},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(ConflitsFrequences(GrilleDe(c.frequences)), c.conflits) << c.nom;

    // Unknown pilots have empty cells: never a clash.
    TCategorie categorie;
    TSerie& serie = *categorie.NouvelleSerie();
    serie.AjoutePilote(998, 0);
    serie.AjoutePilote(999, 0);
    EXPECT_EQ(ConflitsFrequences(GrilleSerie(serie, categorie.Pilotes)),
              (std::vector<bool>{false, false}));
}

TEST_F(SerieTableTest, ClickZonesFromTheRightEdgeOfTheCell)
{
    // A name cell from x 20 to 370 (right edge 370), a frequency cell from 370 to 445.
    const TLigneZones milieu{1, 3, 2};
    const TLigneZones premiere{0, 3, 2};
    const TLigneZones derniere{2, 3, 2};
    const TLigneZones uneFrequence{1, 3, 1};
    struct TCas
    {
        int colonne;
        int x;
        int droite;
        TLigneZones ligne;
        TZoneSerie zone;
    };
    // Zones are 16 pixels wide and counted back from the right edge. With the edge at 370: up is
    // 306 to 321, down 322 to 337, a gap 338 to 353, remove 354 to 369. Both ends of each zone are
    // tried. The first row has no up, the last no down, a lone frequency no arrows, and rows -1
    // and 3 of 3 nothing.
    const TCas cas[] = {
        {ColNom, 370 - 64, 370, milieu, TZoneSerie::Monter},
        {ColNom, 370 - 49, 370, milieu, TZoneSerie::Monter},
        {ColNom, 370 - 48, 370, milieu, TZoneSerie::Descendre},
        {ColNom, 370 - 33, 370, milieu, TZoneSerie::Descendre},
        {ColNom, 370 - 32, 370, milieu, TZoneSerie::Aucune},
        {ColNom, 370 - 17, 370, milieu, TZoneSerie::Aucune},
        {ColNom, 370 - 16, 370, milieu, TZoneSerie::Retirer},
        {ColNom, 369, 370, milieu, TZoneSerie::Retirer},
        {ColNom, 370 - 65, 370, milieu, TZoneSerie::Aucune},
        {ColNom, 370 - 60, 370, premiere, TZoneSerie::Aucune},
        {ColNom, 370 - 40, 370, derniere, TZoneSerie::Aucune},
        {ColNom, 370 - 60, 370, derniere, TZoneSerie::Monter},
        {ColFrequence, 445 - 32, 445, milieu, TZoneSerie::FreqPrecedente},
        {ColFrequence, 445 - 17, 445, milieu, TZoneSerie::FreqPrecedente},
        {ColFrequence, 445 - 16, 445, milieu, TZoneSerie::FreqSuivante},
        {ColFrequence, 444, 445, milieu, TZoneSerie::FreqSuivante},
        {ColFrequence, 445 - 33, 445, milieu, TZoneSerie::Aucune},
        {ColFrequence, 444, 445, uneFrequence, TZoneSerie::Aucune},
        {ColClub, 500, 520, milieu, TZoneSerie::Aucune},
        {ColNom, 369, 370, TLigneZones{-1, 3, 2}, TZoneSerie::Aucune},
        {ColNom, 369, 370, TLigneZones{3, 3, 2}, TZoneSerie::Aucune},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(ZoneSous(c.colonne, c.x, c.droite, c.ligne), c.zone)
            << "col " << c.colonne << " x " << c.x << " row " << c.ligne.ligne;
}

TEST_F(SerieTableTest, FrequencyArrowsStepFromTheShownFrequencyAndGoRound)
{
    TPilote pilote;
    pilote.Frequences = {u"A"_s, u"B"_s, u"C"_s};
    struct TCas
    {
        int stored;
        int pas;
        int attendu;
    };
    // The index is first brought into 0 to 2, then stepped modulo 3: a stored 5 counts as 2, and
    // one step forward gives 0; a stored -3 counts as 0, and one step forward gives 1.
    const TCas cas[] = {
        {2, 1, 0},
        {0, -1, 2},
        {1, 1, 2},
        {1, -1, 0},
        // Stored past the list: shown as the last one and stepped from there.
        {5, 1, 0},
        {5, -1, 1},
        {-3, 1, 1},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(FreqIndexVoisin(pilote, c.stored, c.pas), c.attendu) << c.stored << " " << c.pas;
    EXPECT_EQ(FrequenceDe(pilote, 5), u"C"_s);
    EXPECT_EQ(FrequenceDe(pilote, -1), u"A"_s);
    // Without frequencies there is nothing to step to: the index is -1 and the text empty.
    TPilote sans;
    EXPECT_EQ(FreqIndexVoisin(sans, 0, 1), -1);
    EXPECT_EQ(FrequenceDe(sans, 0), QString());
}

TEST_F(SerieTableTest, AddablePilotsAreTheCategoryPilotsNotInTheSeries)
{
    TCategorie categorie;
    TSerie& serie = *categorie.NouvelleSerie();
    const TPilote* zoe = Ajoute(categorie, u"Zoé"_s, {});
    const TPilote* anne = Ajoute(categorie, u"Anne"_s, {});
    const TPilote* paul = Ajoute(categorie, u"Paul"_s, {});
    serie.AjoutePilote(anne->Id, 0);
    // The order is that of the category, not the alphabet: Zoé was added before Paul and stays
    // before him.
    EXPECT_EQ(PilotesAjoutables(serie, categorie.Pilotes),
              (std::vector<TPiloteAjoutable>{{zoe->Id, u"Zoé"_s}, {paul->Id, u"Paul"_s}}));
    serie.AjoutePilote(zoe->Id, 0);
    serie.AjoutePilote(paul->Id, 0);
    EXPECT_TRUE(PilotesAjoutables(serie, categorie.Pilotes).empty());
}

} // namespace
