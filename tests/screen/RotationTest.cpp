/*
 * Plays a TRotation one beat at a time, without timer or window, and compares each beat with a
 * short text. A test fills the race, hands a category to Demarre, then calls Beat, which asks Pas
 * for the next step from the race and the shared facts. Each beat depends on the cursors and the
 * active page left by the one before, so the order of calls matters.
 */
#include "model/UCourse.h"
#include "screen/URotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A race with one category whose series have the given numbers of rounds.
class Rotation : public testing::Test
{
protected:
    // {2, 0} gives a first series with two rounds and a second with none. The category belongs to
    // the race's list, where Pas can find it.
    TCategorie* Categorie(std::initializer_list<int> manches)
    {
        TCategorie* categorie = course.Categories.NouvelleCategorie();
        for (const int nombre : manches) {
            TSerie* serie = categorie->NouvelleSerie();
            for (int m = 0; m < nombre; ++m)
                serie->NouvelleManche();
        }
        return categorie;
    }

    // One beat, told as what the screen shows: "S1 M2" (series 1, round 2), "S2" (the pilots of
    // series 2), "classement", or "-"; then "page N" when the page switches first, and the
    // interval.
    std::string Beat()
    {
        const TRotation::TPas pas = rotation.Pas(course, faits);
        // Stands in for the window: the page asked for becomes the active one, and the next Pas
        // sees it. A negative page means no switch.
        if (pas.page >= 0)
            faits.pageActive = pas.page;
        std::string texte;
        switch (pas.action) {
        case TRotation::TAction::Rien:
            texte = "-";
            break;
        case TRotation::TAction::Manche:
            // Pas counts series and rounds from 0, the texts from 1.
            texte = "S" + std::to_string(pas.serie + 1) + " M" + std::to_string(pas.manche + 1);
            break;
        case TRotation::TAction::Serie:
            texte = "S" + std::to_string(pas.serie + 1);
            break;
        case TRotation::TAction::Classement:
            texte = "classement";
            break;
        }
        if (pas.page >= 0)
            texte += " page " + std::to_string(pas.page);
        return texte + " " + std::to_string(pas.intervalle);
    }

    std::vector<std::string> Beats(int nombre)
    {
        std::vector<std::string> textes;
        for (int i = 0; i < nombre; ++i)
            textes.push_back(Beat());
        return textes;
    }

    TCourse course;
    TRotation rotation;
    // Screen shown, page 1 active, 5 seconds per display, hence the intervals of 5000 ms.
    TRotation::TFaits faits{true, 1, 5};
};

} // namespace

// After the pilots of a last series without rounds the cycle goes straight back to S1 M1, so page
// 1 stays active throughout.
TEST_F(Rotation, LastSeriesWithoutRoundsSkipsTheStandings)
{
    rotation.Demarre(Categorie({2, 0}));
    EXPECT_EQ(Beats(5), (std::vector<std::string>{"S1 M1 5000", "S1 M2 5000", "S2 5000",
                                                  "S1 M1 5000", "S1 M2 5000"}));
    EXPECT_EQ(faits.pageActive, 1);
}

// The standings last 3 x 5 s = 15000 ms. Page 1, active before them, comes back in the same beat
// that shows S1 again.
TEST_F(Rotation, StandingsOnPageZeroForThreeIntervalsThenThePageBefore)
{
    rotation.Demarre(Categorie({0, 0, 2}));
    EXPECT_EQ(Beats(7),
              (std::vector<std::string>{"S1 5000", "S2 5000", "S3 M1 5000", "S3 M2 5000",
                                        "classement page 0 15000", "S1 page 1 5000", "S2 5000"}));
}

// Both 0 and -20 count as 1 second, so a round gets 1000 ms and the standings 3 x 1000. The upper
// bound is one hour: 1000000 s becomes 3600000 ms.
TEST_F(Rotation, DisplayTimeIsClampedToOneSecondAndBounded)
{
    rotation.Demarre(Categorie({1}));
    faits.tempsAffichage = 0;
    EXPECT_EQ(Beat(), "S1 M1 1000");
    faits.tempsAffichage = -20;
    EXPECT_EQ(Beat(), "classement page 0 3000");
    faits.tempsAffichage = 1000000;
    EXPECT_EQ(Beat(), "S1 M1 page 1 3600000");
}

// An idle beat still follows the display time, 7 s giving 7000 ms, but leaves the cursors alone:
// once shown, the screen starts at S1 M1.
TEST_F(Rotation, HiddenScreenOrNoSourceOnlyResetsTheInterval)
{
    EXPECT_EQ(Beat(), "- 5000");
    TCategorie* categorie = Categorie({2});
    rotation.Demarre(categorie);
    faits.ecranAffiche = false;
    faits.tempsAffichage = 7;
    EXPECT_EQ(Beats(3), (std::vector<std::string>{"- 7000", "- 7000", "- 7000"}));
    faits.ecranAffiche = true;
    EXPECT_EQ(Beat(), "S1 M1 7000");
    EXPECT_EQ(Beat(), "S1 M2 7000");
}

// Arrete answers -1 because no standings were on show, so there is no page to give back. The
// cursor had reached the second series, yet Demarre begins at S1 M1.
TEST_F(Rotation, StoppingAndRestartingBeginsAgainFromTheFirstSeries)
{
    TCategorie* categorie = Categorie({2, 1});
    rotation.Demarre(categorie);
    EXPECT_EQ(Beats(2), (std::vector<std::string>{"S1 M1 5000", "S1 M2 5000"}));
    EXPECT_EQ(rotation.Arrete(), -1);
    EXPECT_EQ(Beat(), "- 5000");
    rotation.Demarre(categorie);
    EXPECT_EQ(Beat(), "S1 M1 5000");
}

TEST_F(Rotation, StoppingDuringTheStandingsGivesBackTheSavedPage)
{
    rotation.Demarre(Categorie({1}));
    EXPECT_EQ(Beats(2), (std::vector<std::string>{"S1 M1 5000", "classement page 0 15000"}));
    // The saved page is given back once; the second call has nothing left to return.
    EXPECT_EQ(rotation.Arrete(), 1);
    EXPECT_EQ(rotation.Arrete(), -1);
}

TEST_F(Rotation, CategoryGoneStopsTheCycleWithoutReadingIt)
{
    TCategorie* categorie = Categorie({1, 1});
    rotation.Demarre(categorie);
    EXPECT_EQ(Beats(3),
              (std::vector<std::string>{"S1 M1 5000", "S2 M1 5000", "classement page 0 15000"}));
    course.Categories.RemoveObject(categorie);
    // The category went during the standings, so this beat shows nothing but still gives back page
    // 1.
    EXPECT_EQ(Beat(), "- page 1 5000");
    EXPECT_EQ(rotation.Source(), nullptr);
    // A category added later does not revive the cycle, since the source was cleared with the old
    // one.
    course.Categories.NouvelleCategorie()->NouvelleSerie();
    EXPECT_EQ(Beat(), "- 5000");
}

TEST_F(Rotation, CursorsFollowSeriesAndRoundsDeletedMeanwhile)
{
    TCategorie* categorie = Categorie({3, 0, 0});
    rotation.Demarre(categorie);
    EXPECT_EQ(Beats(2), (std::vector<std::string>{"S1 M1 5000", "S1 M2 5000"}));
    // The round cursor points at the third round, now gone.
    TSerie* premiere = categorie->Series[0];
    premiere->Manches.DeleteObject(2);
    // The series begins again at its first round instead of giving way to S2.
    EXPECT_EQ(Beat(), "S1 M1 5000");
    EXPECT_EQ(Beat(), "S1 M2 5000");
    EXPECT_EQ(Beat(), "S2 5000");
    // The series cursor points at the third series, now gone.
    categorie->Series.DeleteObject(2);
    // The cycle wraps to the first series without passing through the standings.
    EXPECT_EQ(Beat(), "S1 M1 5000");
    // A category left without series shows nothing but keeps its place as the source.
    categorie->Series.Clear();
    EXPECT_EQ(Beat(), "- 5000");
    EXPECT_EQ(rotation.Source(), categorie);
}
