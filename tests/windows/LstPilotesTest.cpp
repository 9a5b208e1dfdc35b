/*
 * Checks the tables built from a list of pilots (by name, by frequency, contact details, bank) and
 * the way back from a table row to the pilot it shows. Each test fills a TLstPilotes through
 * Remplit, builds a grid from it and compares the cells read back by Lignes with rows written out
 * in full. Row 0 holds the headings, so pilots count from row 1, and a row number refers to name
 * order and not to the place in the list.
 */
#include "fakes/TestGlobals.h"
#include "model/UPilote.h"
#include "windows/ULstPilotes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The fields that vary between tests; Remplit makes up the others. The two defaults let a short
// {name, frequencies} stand for a pilot without LapZ ids or club.
struct TFiche
{
    QString nom;
    QStringList frequences;
    QStringList lapZIds = {};
    QString club = {};
};

class LstPilotesTest : public testing::Test
{
public:
    LstPilotesTest() { ResetGlobals(); }
    ~LstPilotesTest() override { ResetGlobals(); }

    static void Remplit(TLstPilotes& liste, const std::vector<TFiche>& fiches)
    {
        for (const TFiche& fiche : fiches) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = fiche.nom;
            pilote->Frequences = fiche.frequences;
            pilote->LapZIds = fiche.lapZIds;
            pilote->Club = fiche.club;
            pilote->Adresse = u"rue "_s + fiche.nom;
            pilote->CodePostal = u"69000"_s;
            pilote->Ville = u"Lyon"_s;
            pilote->Tel = u"04"_s;
            pilote->Email = fiche.nom + u"@club.fr"_s;
            liste.Add(std::move(pilote));
        }
    }
    // Copies the grid, headings included, so that index n of the result is grid row n.
    static std::vector<QStringList> Lignes(const TGrid& grille)
    {
        std::vector<QStringList> lignes;
        for (int row = 0; row < grille.RowCount(); ++row) {
            QStringList cellules;
            for (int col = 0; col < grille.ColCount(); ++col)
                cellules << grille.Cell(col, row);
            lignes.push_back(cellules);
        }
        return lignes;
    }
};

TEST_F(LstPilotesTest, ThreePilotsByNameAndByFrequency)
{
    TLstPilotes liste;
    // Stored out of name order: the tables show them in name order and leave the list alone.
    Remplit(liste, {{u"Claude"_s, {}},
                    {u"Bernard"_s, {u"27.145"_s, u"40.665"_s}, {u"12"_s, u"40"_s}, u"RC"_s},
                    {u"Alain"_s, {u"27.145"_s}}});
    struct TCas
    {
        const char* page;
        TGrid grille;
        std::vector<QStringList> lignes;
    };
    // The grids are built before the stored order is checked further down; a sort done in place on
    // the list would be caught there.
    const TCas cas[] = {
        {"by name",
         GrilleAlphabetique(liste),
         {{u"N"_s, u"Nom"_s, u"Fréquence"_s, u"LapZ"_s, u"Club"_s},
          {u"1"_s, u"Alain"_s, u"27.145"_s, u""_s, u""_s},
          {u"2"_s, u"Bernard"_s, u"27.145 / 40.665"_s, u"12/40"_s, u"RC"_s},
          {u"3"_s, u"Claude"_s, u""_s, u""_s, u""_s}}},
        {"by frequency: first frequencies only, Claude left out",
         GrilleFrequences(liste),
         {{u"Fréquence"_s, u"Nom"_s}, {u"27.145"_s, u"Alain / Bernard"_s}}},
        {"contacts",
         GrilleCoordonnees(liste),
         {{u"N"_s, u"Nom"_s, u"Adresse"_s, u"C.P."_s, u"Ville"_s, u"Club"_s, u"Tél"_s, u"Email"_s},
          {u"1"_s, u"Alain"_s, u"rue Alain"_s, u"69000"_s, u"Lyon"_s, u""_s, u"04"_s,
           u"Alain@club.fr"_s},
          {u"2"_s, u"Bernard"_s, u"rue Bernard"_s, u"69000"_s, u"Lyon"_s, u"RC"_s, u"04"_s,
           u"Bernard@club.fr"_s},
          {u"3"_s, u"Claude"_s, u"rue Claude"_s, u"69000"_s, u"Lyon"_s, u""_s, u"04"_s,
           u"Claude@club.fr"_s}}},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(Lignes(c.grille), c.lignes) << c.page;
    EXPECT_EQ(liste[0]->NomPilote, u"Claude"_s);
    // Alain is stored last but comes first by name, hence row 1. Row 0 is the heading and row 4 is
    // past the third pilot, so both give null.
    EXPECT_EQ(PiloteDeLigne(liste, 1)->NomPilote, u"Alain"_s);
    EXPECT_EQ(PiloteDeLigne(liste, 0), nullptr);
    EXPECT_EQ(PiloteDeLigne(liste, 4), nullptr);
}

TEST_F(LstPilotesTest, FrequenciesSortAsText)
{
    TLstPilotes liste;
    Remplit(liste, {{u"A"_s, {u"3.5"_s}},
                    {u"B"_s, {u"26.380"_s}},
                    {u"C"_s, {u"29.605"_s}},
                    {u"D"_s, {u"2.4GHz"_s}},
                    {u"E"_s, {u"3.5"_s}}});
    // Compared character by character, "2.4GHz" comes before "26.380" because '.' sorts before
    // '6', and "3.5" comes last although it is the smaller number. A and E share a frequency, so
    // they share one row.
    EXPECT_EQ(Lignes(GrilleFrequences(liste)), (std::vector<QStringList>{{u"Fréquence"_s, u"Nom"_s},
                                                                         {u"2.4GHz"_s, u"D"_s},
                                                                         {u"26.380"_s, u"B"_s},
                                                                         {u"29.605"_s, u"C"_s},
                                                                         {u"3.5"_s, u"A / E"_s}}));
}

TEST_F(LstPilotesTest, EmptyListShowsHeadingsOnly)
{
    const TLstPilotes liste;
    for (const TGrid& grille : {GrilleAlphabetique(liste), GrilleFrequences(liste),
                                GrilleCoordonnees(liste), GrilleBank(liste)})
        EXPECT_EQ(grille.RowCount(), 1);
}

TEST_F(LstPilotesTest, BankRowsAndDeletingByRow)
{
    TLstPilotes bank;
    Remplit(bank, {{u"Zoé"_s, {u"27.145"_s}, {u"7"_s}, u"RC"_s}, {u"Anne"_s, {}}});
    const TGrid grille = GrilleBank(bank);
    ASSERT_EQ(grille.ColCount(), 10);
    EXPECT_EQ(Lignes(grille)[2],
              (QStringList{u"2"_s, u"Zoé"_s, u"27.145"_s, u"7"_s, u"RC"_s, u"rue Zoé"_s, u"69000"_s,
                           u"Lyon"_s, u"04"_s, u"Zoé@club.fr"_s}));

    // The heading row and the row after the last pilot are refused, and the count shows that
    // neither call removed anyone.
    EXPECT_FALSE(SupprimeLigneBank(bank, 0));
    EXPECT_FALSE(SupprimeLigneBank(bank, 3));
    EXPECT_EQ(bank.Count(), 2);
    // Row 2 is Zoé in name order, though she is first in the bank.
    EXPECT_TRUE(SupprimeLigneBank(bank, 2));
    ASSERT_EQ(bank.Count(), 1);
    EXPECT_EQ(bank[0]->NomPilote, u"Anne"_s);
    // Anne is now the one pilot left, so she is row 1; removing her leaves the heading row.
    EXPECT_TRUE(SupprimeLigneBank(bank, 1));
    EXPECT_EQ(GrilleBank(bank).RowCount(), 1);
}

} // namespace
