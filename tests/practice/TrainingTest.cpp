/*
 * Drives TTraining with a fake clock and a fake sound player and checks the laps, the order of the
 * cars and the grids. A test moves the clock on, gives a transponder number to Passage, then reads
 * the car's entry through Cherche or builds a grid. Laps follow the tick counter while the labels
 * of the chronological grid follow the wall clock, so some tests move the two apart. Delays add up
 * within a test: each counts from the previous step.
 */
#include "fakes/FakeClock.h"
#include "fakes/FakeSound.h"
#include "fakes/QtPrinters.h"
#include "fakes/TestGlobals.h"
#include "practice/UTraining.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Column(const TGrid& grid, int col, int firstRow, int rows)
{
    QStringList cells;
    for (int row = firstRow; row < firstRow + rows; ++row)
        cells << grid.Cell(col, row);
    return cells;
}

QStringList Row(const TGrid& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
        cells << grid.Cell(col, row);
    return cells;
}

class Training : public testing::Test
{
protected:
    Training()
    {
        ResetGlobals();
        // Times count in days: 46000 is the day and EncodeTime adds the fraction, so 1.0 / 24
        // elsewhere is one hour.
        clock.SetNow(46000 + EncodeTime(10, 0, 0, 0));
        clock.SetTick(FirstTick);
    }
    ~Training() override { ResetGlobals(); }

    // Moves time on and makes transponder id pass.
    bool PassAfter(std::uint32_t milliseconds, int id)
    {
        clock.Advance(milliseconds);
        return training.Passage(id);
    }

    static constexpr std::uint32_t FirstTick = 4000000;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    // Only transponder 10 has a pilot. The empty name returned for another number makes training
    // list the car by that number.
    TTraining training{clock, sound, [](int id) { return id == 10 ? u"Alice"_s : QString(); }};
};

TEST_F(Training, FirstPassageOpensTheEntryWithNoLapAndThePanelShowsNoLap)
{
    ASSERT_TRUE(PassAfter(0, 12));
    ASSERT_TRUE(PassAfter(9000, 12));
    ASSERT_TRUE(PassAfter(1000, 10));

    const TTrainPilote* alice = training.Cherche(10);
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->Nom, u"Alice"_s);
    EXPECT_EQ(alice->DernierTour, -1);
    EXPECT_EQ(alice->MeilleurTour, -1);
    EXPECT_EQ(training.DernierNom(), u"Alice"_s);
    EXPECT_EQ(training.DernierTour(), -1) << "not the 9 s lap of car 12";
    EXPECT_EQ(training.Cherche(12)->Nom, u"12"_s) << "no pilot carries it: listed by its number";
}

TEST_F(Training, PassageWithinTheMinimumLapIsIgnoredAndDoesNotRestartTheLap)
{
    PassAfter(0, 10);
    EXPECT_FALSE(PassAfter(5000, 10)) << "minimum 7 s";
    // A refused passage leaves the start of the lap alone: 5000 + 2000 is exactly 7000, refused,
    // and 1500 more gives 8500.
    EXPECT_FALSE(PassAfter(2000, 10)) << "exactly the minimum is not longer than it";
    EXPECT_TRUE(PassAfter(1500, 10));
    const TTrainPilote& alice = *training.Cherche(10);
    EXPECT_EQ(alice.DernierTour, 8500) << "the lap runs from the first passage";
    EXPECT_EQ(alice.Passages.size(), 2U);
    EXPECT_EQ(training.DernierTour(), 8500);
    EXPECT_TRUE(training.NouveauRecord());
}

TEST_F(Training, BestLapSoundOnlyForABestThatBeatsAnEarlierOne)
{
    Settings().Sons.BestLap = true;
    struct Cas
    {
        std::uint32_t lap;
        std::int64_t best;
        bool nouveau;
        int sons;
    };
    // The rows are one session in sequence and sons is the running total of sounds: 8200 beats
    // 9000 and plays the first, and the second 8200 leaves the total at 1.
    const Cas cas[] = {
        {9000, 9000, true, 0}, // the first lap is a best, without sound
        {9500, 9000, false, 0},
        {8200, 8200, true, 1},
        {8200, 8200, false, 1}, // equal is no new best
    };
    PassAfter(0, 10);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lap);
        PassAfter(c.lap, 10);
        EXPECT_EQ(training.Cherche(10)->MeilleurTour, c.best);
        EXPECT_EQ(training.NouveauRecord(), c.nouveau);
        EXPECT_EQ(sound.played.size(), c.sons);
    }
    EXPECT_EQ(sound.played, QStringList{u"bestlap"_s});

    Settings().Sons.BestLap = false;
    PassAfter(8000, 10);
    EXPECT_TRUE(training.NouveauRecord());
    EXPECT_EQ(sound.played.size(), 1) << "sound option off";
}

TEST_F(Training, LapsComeFromTheTickCounterNotTheWallClock)
{
    PassAfter(0, 10);
    // The wall clock is put back one hour (end of summer time) while the car laps.
    clock.SetNow(clock.Now() - 1.0 / 24);
    EXPECT_TRUE(PassAfter(9000, 10));
    EXPECT_EQ(training.Cherche(10)->DernierTour, 9000);
    // Car 11 first passes after this jump, so its lap does not span it. Its 9000 ms carry the
    // counter past zero to 7999.
    clock.SetTick(0xFFFFFFFFu - 1000); // the tick counter wraps during the next lap
    PassAfter(0, 11);
    EXPECT_TRUE(PassAfter(9000, 11));
    EXPECT_EQ(training.Cherche(11)->DernierTour, 9000);
}

TEST_F(Training, AtMostTwoHundredPassagesAreKept)
{
    PassAfter(0, 10);
    // 221 passages go in, so the 21 oldest are dropped. The second one kept was made with i = 21,
    // hence the lap of 8021.
    for (int i = 0; i < 220; ++i)
        PassAfter(8000 + static_cast<std::uint32_t>(i), 10);
    const TTrainPilote& alice = *training.Cherche(10);
    ASSERT_EQ(alice.Passages.size(), TTrainPilote::MaxPassages);
    EXPECT_EQ(alice.TourJusqua(1), 8021) << "the oldest passages went";
}

TEST_F(Training, CarGoneThirtyOneMinutesLeavesAtTheNextPassageOfAnyCar)
{
    PassAfter(0, 1);
    PassAfter(1000, 2);
    // This brings the clock to 1859999 ms after car 1 passed. The next passage, at exactly 1860000
    // ms, removes car 1; car 2 passed 1 ms earlier and stays.
    PassAfter(31 * 60000 - 1001, 2);
    EXPECT_NE(training.Cherche(1), nullptr) << "one millisecond short";
    PassAfter(1, 3);
    EXPECT_EQ(training.Cherche(1), nullptr);
    EXPECT_NE(training.Cherche(2), nullptr);
    EXPECT_NE(training.Cherche(3), nullptr);
}

TEST_F(Training, StoppedCarsSinkOnePlacePerPassage)
{
    auto ordre = [this] {
        QList<int> ids;
        for (const auto& p : training.Pilotes())
            ids << p->Id;
        return ids;
    };
    PassAfter(0, 1);
    PassAfter(100, 2);
    PassAfter(100, 3);
    PassAfter(100, 4);
    EXPECT_EQ(ordre(), (QList<int>{1, 2, 3, 4}));
    // Cars 2, 3 and 4 go on; car 1 stopped.
    PassAfter(59600, 2);
    EXPECT_EQ(ordre(), (QList<int>{1, 2, 3, 4})) << "car 1 is not yet a minute old";
    PassAfter(100, 3);
    EXPECT_EQ(ordre(), (QList<int>{2, 1, 3, 4}));
    PassAfter(100, 4);
    EXPECT_EQ(ordre(), (QList<int>{2, 3, 1, 4}));
    PassAfter(100, 5);
    EXPECT_EQ(ordre(), (QList<int>{2, 3, 4, 1, 5}));
}

TEST_F(Training, KeysStandForTransponders)
{
    // Lower-case letters go on from 10, so z is 10 + 25 = 35. The last three keys stand for no car
    // and give 0.
    const std::pair<QChar, int> cas[] = {{u'1', 1},  {u'9', 9}, {u'a', 10}, {u'b', 11},
                                         {u'z', 35}, {u'0', 0}, {u'B', 0},  {u' ', 0}};
    for (const auto& [touche, id] : cas)
        EXPECT_EQ(TTraining::IdDeTouche(touche), id) << QString(touche).toStdString();
}

TEST_F(Training, PublicGridListsEveryCarWithEmptyCellsForNoTime)
{
    PassAfter(0, 10);
    PassAfter(1000, 12);
    // Car 10 passes at 9000, 11000 and 16500 ms. The passage at 11000 is refused, so the last lap
    // is 16500 - 9000 = 7500, which also beats 9000.
    PassAfter(8000, 10);
    PassAfter(2000, 10);
    PassAfter(5500, 10);
    const TGrid grid = training.GrillePublique();
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_EQ((QList<int>{grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(2)}),
              (QList<int>{112, 90, 90}));
    EXPECT_EQ(Row(grid, 0), (QStringList{u"Nom"_s, u"Dernier temps"_s, u"Meilleur temps"_s}));
    EXPECT_EQ(Row(grid, 1), (QStringList{u"Alice"_s, u"00:07:500"_s, u"00:07:500"_s}));
    EXPECT_EQ(Row(grid, 2), (QStringList{u"12"_s, QString(), QString()}));
}

TEST_F(Training, ListGridShowsLapsNewestFirstUnderTheBestLap)
{
    PassAfter(0, 10);
    PassAfter(100, 11);
    // Car 10 passes at 0, 9100, 17200 and 25200 ms: laps of 9100, 8100 and 8000. Car 11 has one
    // lap, so its column is filled out with empty cells.
    PassAfter(9000, 10);
    PassAfter(100, 11);
    PassAfter(8000, 10);
    PassAfter(8000, 10);
    const TGrid grid = training.GrilleListe();
    ASSERT_EQ(grid.ColCount(), 3);
    ASSERT_EQ(grid.RowCount(), 5) << "four passages of car 10 give three laps";
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(Column(grid, 0, 0, 5),
              (QStringList{u"LapZId ______ Tour"_s, u"Record"_s, u"N"_s, u"N - 1"_s, u"N - 2"_s}));
    EXPECT_EQ(Column(grid, 1, 0, 5), (QStringList{u"Alice"_s, u"00:08:000"_s, u"00:08:000"_s,
                                                  u"00:08:100"_s, u"00:09:100"_s}));
    EXPECT_EQ(Column(grid, 2, 0, 5),
              (QStringList{u"11"_s, u"00:09:100"_s, u"00:09:100"_s, QString(), QString()}));
    EXPECT_EQ(grid.ColWidth(0), 70);
    EXPECT_EQ(grid.ColWidth(2), 64);
}

TEST_F(Training, EmptyListGridHasItsHeadings)
{
    const TGrid grid = training.GrilleListe();
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(Row(grid, 0), (QStringList{u"LapZId ______ Tour"_s, QString(), QString()}));
}

TEST_F(Training, ChronologicalRowsAreTenSecondSlotsBackFromNow)
{
    clock.SetNow(46000 + EncodeTime(10, 0, 5, 0));
    const TGrid grid = training.GrilleChrono();
    ASSERT_EQ(grid.RowCount(), 181);
    EXPECT_EQ(grid.FixedRows(), 2);
    // Row 2 shows the present moment and the rows below step back from the last full ten seconds.
    // Row 180 is 177 steps below row 3: 10:00:00 less 1770 s is 09:30:30.
    EXPECT_EQ(Column(grid, 0, 2, 4),
              (QStringList{u"10:00:05"_s, u"10:00:00"_s, u"09:59:50"_s, u"09:59:40"_s}));
    EXPECT_EQ(grid.Cell(0, 180), u"09:30:30"_s);

    clock.SetNow(46000 + EncodeTime(0, 0, 12, 0));
    EXPECT_EQ(Column(training.GrilleChrono(), 0, 2, 4),
              (QStringList{u"00:00:12"_s, u"00:00:10"_s, u"00:00:00"_s, u"23:59:50"_s}))
        << "back across midnight";
}

TEST_F(Training, ChronologicalViewPutsEachLapInTheSlotOfItsEnd)
{
    clock.SetNow(46000 + EncodeTime(10, 0, 0, 0));
    PassAfter(0, 10);     // 10:00:00.000
    PassAfter(9000, 10);  // 10:00:09.000, lap 9.000
    PassAfter(9500, 10);  // 10:00:18.500, lap 9.500
    PassAfter(20000, 10); // 10:00:38.500, lap 20.000
    clock.Advance(3000);  // now 10:00:41.500: the current slot began at 10:00:40
    const TGrid grid = training.GrilleChrono();
    EXPECT_EQ(Column(grid, 0, 2, 6), (QStringList{u"10:00:41"_s, u"10:00:40"_s, u"10:00:30"_s,
                                                  u"10:00:20"_s, u"10:00:10"_s, u"10:00:00"_s}));
    // From row 3 down a label is the end of its slot: the lap that ended at 10:00:38.5 stands
    // beside 10:00:40. The list starts at row 1, the best lap.
    const QStringList laps{u"00:09:000"_s, QString(),      u"00:20:000"_s, QString(),
                           u"00:09:500"_s, u"00:09:000"_s, QString()};
    EXPECT_EQ(Column(grid, 1, 1, 7), laps);

    // The wall clock is put back an hour: the labels follow it, the laps keep their slots.
    clock.SetNow(clock.Now() - 1.0 / 24);
    const TGrid apres = training.GrilleChrono();
    EXPECT_EQ(apres.Cell(0, 3), u"09:00:40"_s);
    EXPECT_EQ(Column(apres, 1, 1, 7), laps);
}

TEST_F(Training, ChronologicalViewDropsLapsOlderThanItsLastRow)
{
    PassAfter(0, 10);
    PassAfter(9000, 10);
    // It is now 10:30:09 and the last row reaches back to 10:00:20, so the lap that ended at
    // 10:00:09 has no slot. At 30 minutes the car itself is still listed.
    clock.Advance(30 * 60000);
    const TGrid grid = training.GrilleChrono();
    for (int row = 2; row < grid.RowCount(); ++row)
        EXPECT_TRUE(grid.Cell(1, row).isEmpty()) << row;
    EXPECT_EQ(grid.Cell(1, 1), u"00:09:000"_s) << "the best lap stays";
}

TEST_F(Training, PanelFontFollowsTheWindowWidth)
{
    // The widths sit on both sides of each threshold: 800 still takes the smallest size, whereas
    // 1280 and 1600 already take the larger one.
    const std::pair<int, int> cas[] = {{640, 32},  {800, 32},  {801, 48},  {1279, 48},
                                       {1280, 56}, {1599, 56}, {1600, 72}, {2560, 72}};
    for (const auto& [largeur, taille] : cas)
        EXPECT_EQ(TTraining::TaillePolice(largeur), taille) << largeur;
}

} // namespace
