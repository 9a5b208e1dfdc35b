/*
 * Tests the tables and texts that show a heat: results, running order, lap times, gaps and title.
 * The HeatTables tests script line crossings on the fixture's engine where laps are needed, take
 * engine.View() and compare cell texts and cell roles, sometimes after altering the round, the
 * view, the locale or the language lines. TLapTimesTable is kept from one update to the next, so
 * it is checked against a freshly built LapTimesGrid after each kind of change. Slots count from
 * 0, while car numbers and the grid rows under heading row 0 count from 1. The last tests need no
 * heat and feed plain values to helper functions.
 */
#include "HeatFixture.h"

#include "heat/UHeatTables.h"
#include "support/ULang.h"

using namespace Qt::StringLiterals;

namespace {

// Cell takes the column first, then the row; swapping them here would compare the wrong cells in
// every test that uses this helper.
QStringList Row(const TGrid& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
        cells << grid.Cell(col, row);
    return cells;
}

QStringList Column(const TGrid& grid, int col)
{
    QStringList cells;
    for (int row = 0; row < grid.RowCount(); ++row)
        cells << grid.Cell(col, row);
    return cells;
}

class HeatTables : public HeatFixture
{
protected:
    // Three cars by laps: car 2 leads with 2 laps, car 1 follows 1.05 s behind, car 3 is two
    // laps down.
    void RunThreeCars()
    {
        MakeRound(3, 2, 1, 5, 10);
        Start();
        // The second argument is a slot, not a car number: slot 1 is car 2, which therefore
        // crosses first.
        PassAt(10000, 1);
        PassAt(10500, 0);
        PassAt(20000, 1);
        PassAt(21050, 0);
        // The heat is left running at 22 s. Tests that need it stopped call StopHeat themselves.
        RunTo(22000);
    }
};

TEST_F(HeatTables, GapsAreLapsBehindOrTimeBehind)
{
    RunThreeCars();
    // Both cars have 2 laps, so their totals are compared: 21.050 s less 20.000 s is 1.050 s.
    EXPECT_EQ(GapText(*manche, 0, 1), u"00:01:050"_s);
    // The lap counts differ, 0 against 2, so the gap is given in laps and the times play no part.
    EXPECT_EQ(GapText(*manche, 2, 1), u"+2"_s);
    EXPECT_EQ(GapText(*manche, 1, 0), u"00:01:050"_s) << "the difference is absolute";
}

TEST_F(HeatTables, ResultsGridAsTheWindowShowsIt)
{
    longueurPiste = 0;
    RunThreeCars();
    const TGrid grid = ResultsGrid(engine.View());
    ASSERT_EQ(grid.ColCount(), 8) << "no Km/h without a track length";
    EXPECT_EQ(Row(grid, 0), (QStringList{u"N°"_s, u"Nom"_s, u"Fréquence"_s, u"Tours"_s, u"Temps"_s,
                                         u"Écart"_s, u"M. Tour"_s, u"Place"_s}));
    // The best lap is 21.050 - 10.500 = 10.550 s. The first lap, 10.500 s, is shorter but is left
    // out because it runs from the start.
    EXPECT_EQ(Row(grid, 1), (QStringList{u"1"_s, u"Pilote 1"_s, u"27.145"_s, u"2"_s, u"00:00:21"_s,
                                         u"00:01:050"_s, u"00:10:550"_s, u"2"_s}));
    EXPECT_EQ(Row(grid, 2), (QStringList{u"2"_s, u"Pilote 2"_s, u"27.145"_s, u"2"_s, u"00:00:20"_s,
                                         QString(), u"00:10:000"_s, u"1"_s}));
    // A car without a lap has empty time, gap and best lap cells, though GapText would give +2 for
    // it; it still gets a place.
    EXPECT_EQ(Row(grid, 3), (QStringList{u"3"_s, u"Pilote 3"_s, u"27.145"_s, u"0"_s, QString(),
                                         QString(), QString(), u"3"_s}));
    EXPECT_EQ(OrderLabel(engine.View()), u"2 1 3 "_s);
}

TEST_F(HeatTables, SpeedColumnWithATrackLength)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    longueurPiste = 25;
    RunThreeCars();
    const TGrid grid = ResultsGrid(engine.View());
    ASSERT_EQ(grid.ColCount(), 9);
    EXPECT_EQ(grid.Cell(8, 0), u"Km/h"_s);
    // 2 laps of 25 m in 20 s: 9 km/h.
    EXPECT_EQ(grid.Cell(8, 2), u"9.000"_s);
    EXPECT_EQ(grid.Cell(8, 3), QString());

    // The system's decimal separator, and no thousands separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 2 laps of 125000 m in 20 s make 45000 km/h, a number long enough for a thousands separator
    // to show if one were used. The round is loaded again to take the new length; its laps are
    // kept in the round.
    longueurPiste = 125000;
    engine.LoadRound(course, *categorie, *serie, *manche, Params());
    const TGrid german = ResultsGrid(engine.View());
    // The grid already holds its formatted text, so the default locale can be put back before the
    // check.
    QLocale::setDefault(before);
    EXPECT_EQ(german.Cell(8, 2), u"45000,000"_s);
}

TEST_F(HeatTables, UnknownPilotShowsQuestionMarks)
{
    RunThreeCars();
    // An id that belongs to none of the pilots made here. The slot stays in the round, so its row
    // must still be shown.
    manche->Pilotes[2] = u"9999"_s;
    engine.LoadRound(course, *categorie, *serie, *manche, Params());
    const TGrid results = ResultsGrid(engine.View());
    // Only the first seven cells are compared; the eighth, the place, is left out.
    EXPECT_EQ(Row(results, 3).mid(0, 7), (QStringList{u"3"_s, u"???"_s, QString(), QString(),
                                                      QString(), QString(), QString()}));
    EXPECT_EQ(LapTimesGrid(engine.View()).Cell(3, 0), u"??"_s);
    EXPECT_EQ(OrderGrid(engine.View()).Cell(2, 3), u"???"_s);
}

TEST_F(HeatTables, LapTimesGridGrowsWithTheLaps)
{
    MakeRound(2, 2, 1, 5, 20);
    // Before any lap there is already one empty row under the heading, so the grid never shrinks
    // to the heading alone here.
    EXPECT_EQ(LapTimesGrid(engine.View()).RowCount(), 2);
    Start();
    for (int lap = 1; lap <= 9; ++lap)
        PassAt(lap * 10000, 0);
    const TGrid grid = LapTimesGrid(engine.View());
    EXPECT_EQ(grid.RowCount(), 10);
    EXPECT_EQ(Column(grid, 0).mid(0, 3), (QStringList{u"Tour"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(grid.Cell(1, 0), u"Pilote 1"_s);
    EXPECT_EQ(grid.Cell(1, 9), u"00:10:000"_s);
    EXPECT_EQ(grid.Cell(2, 1), QString());

    // After a correction down to 7 laps only 7 lap times are shown; the rows stay.
    manche->Tours[0] = 7;
    // Only the lap count was lowered: the nine recorded times are still in the round, so the count
    // decides which of them are shown.
    const TGrid corrected = LapTimesGrid(engine.View());
    EXPECT_EQ(corrected.RowCount(), 10);
    EXPECT_EQ(corrected.Cell(1, 7), u"00:10:000"_s);
    EXPECT_EQ(corrected.Cell(1, 8), QString());
}

TEST_F(HeatTables, ASuspectLapCarriesItsReasonAsSoonAsItIsCounted)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    MakeRound(2, 2, 1, 5, 20);
    Start();
    TLapTimesTable table;
    for (const std::int64_t ms : {10000, 20000, 30000, 40000})
        PassAt(ms, 0);
    EXPECT_TRUE(table.Update(engine.View()).Roles(1, 4).suspect.isEmpty());
    // A fifth lap of 60 - 40 = 20 s after four of 10 s, twice the usual time.
    PassAt(60000, 0);
    const TGrid& grid = table.Update(engine.View());
    EXPECT_EQ(grid.Roles(1, 5).suspect,
              u"tour 5 : 20.0 s, environ 2 × le tour habituel de 10.0 s"_s);
    EXPECT_TRUE(grid.Roles(1, 4).suspect.isEmpty());
    EXPECT_FALSE(LapTimesGrid(engine.View()).Roles(1, 5).suspect.isEmpty()) << "a fresh grid too";

    // The lap taken away, the next one is a usual lap again.
    engine.RemoveLap(0);
    // Removing the lap does not move the start of the next one: it is timed from the crossing at
    // 60 s, giving 10 s. Timed from 40 s it would be 30 s.
    PassAt(70000, 0);
    const TGrid& after = table.Update(engine.View());
    ASSERT_EQ(after.RowCount(), 6);
    EXPECT_EQ(after.Cell(1, 5), u"00:10:000"_s);
    EXPECT_TRUE(after.Roles(1, 5).suspect.isEmpty());
    QLocale::setDefault(before);
}

TEST_F(HeatTables, KeptLapTimesTableFollowsEveryChangeOfTheRound)
{
    // A failed ASSERT leaves only this lambda: the cell loops are not run on grids of different
    // sizes, while the later steps of the test still are.
    const auto expectSameGrid = [](const TGrid& kept, const TGrid& fresh, const char* step) {
        ASSERT_EQ(kept.ColCount(), fresh.ColCount()) << step;
        ASSERT_EQ(kept.RowCount(), fresh.RowCount()) << step;
        for (int col = 0; col < fresh.ColCount(); ++col) {
            EXPECT_EQ(Column(kept, col), Column(fresh, col)) << step << ", column " << col;
            for (int row = 0; row < fresh.RowCount(); ++row)
                EXPECT_EQ(kept.Roles(col, row), fresh.Roles(col, row))
                    << step << ", cell " << col << "," << row;
        }
    };
    TLapTimesTable table;
    MakeRound(3, 2, 1, 5, 20);
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()), "before the start");
    Start();
    for (int lap = 1; lap <= 4; ++lap) {
        PassAt(lap * 10000, 0);
        PassAt(lap * 10000 + 300, 2);
    }
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()), "four laps");
    engine.RemoveLap(0);
    engine.RemoveLap(0);
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()), "two laps removed");
    // Two laps are left, so this becomes lap 3, timed from the last crossing: 52.5 - 40 = 12.5 s.
    // Row 3 held 10 s before, and the kept table must replace it.
    PassAt(52500, 0);
    EXPECT_EQ(table.Update(engine.View()).Cell(1, 3), u"00:12:500"_s)
        << "a recounted lap is rewritten";
    // These three changes are written straight into the round and the pilot without any call to
    // the engine, so the table has to notice them from the view alone.
    manche->Tours[2] = 1;
    manche->TempsParTour[2][0] = MillisecondsToDateTime(9000);
    categorie->Pilotes[0]->NomPilote = u"Renamed"_s;
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()), "corrected by hand");

    TSerie* other = categorie->NouvelleSerie();
    for (int slot = 0; slot < 3; ++slot)
        other->AjoutePilote(categorie->Pilotes[slot]->Id, 0);
    // The new round has the same pilots and car count, so the columns and headings match the old
    // ones. Only the lap cells can show that the table still holds the previous round.
    engine.LoadRound(course, *categorie, *other, *other->NouvelleManche(), Params());
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()),
                   "another round of as many cars");
    MakeRound(5, 2, 1, 5, 20);
    expectSameGrid(table.Update(engine.View()), LapTimesGrid(engine.View()),
                   "a round of five cars");
}

// Car 2 has finished its 3 laps, car 1 crossed the line 1.5 s ago, car 3 has not run.
TEST_F(HeatTables, RunningHeatRolesMarkFinishedAndJustPassedRowsBestLapsAndCarColours)
{
    MakeRound(3, 2, 1, 5, 3);
    Start();
    PassAt(10000, 1);
    PassAt(10500, 0);
    PassAt(20000, 1);
    PassAt(29000, 0);
    PassAt(30000, 1);
    // Car 2 crossed even later than car 1, 0.5 s ago, but it has finished: its row is marked
    // finished and not highlighted.
    RunTo(30500);
    const TCellRoles passed{.highlighted = true};
    // The marks alone, what the cell holds left aside.
    const auto marks = [](TCellRoles roles) {
        roles.kind = TCellKind::Text;
        return roles;
    };
    const TGrid results = ResultsGrid(engine.View());
    // Column 0 is left out because it carries the car's colour instead of the row's marks; it is
    // checked further down.
    for (int col = 1; col < results.ColCount(); ++col) {
        EXPECT_EQ(marks(results.Roles(col, 1)), passed) << "col " << col;
        EXPECT_EQ(marks(results.Roles(col, 2)), (TCellRoles{.finished = true, .bestLap = col == 6}))
            << "col " << col << ": car 2 holds the best lap of the round";
        EXPECT_EQ(results.Roles(col, 3), TCellRoles()) << "col " << col;
    }
    // What the exports write as times: the total, the gap (a lap behind) and the best lap.
    EXPECT_EQ(results.Roles(3, 1).kind, TCellKind::Text);
    EXPECT_EQ(results.Roles(4, 1).kind, TCellKind::ClockTime);
    // Car 1 has 2 laps against 3, so its gap is in laps and not a duration.
    EXPECT_EQ(results.Roles(5, 1).kind, TCellKind::LapsBehind);
    EXPECT_EQ(results.Roles(6, 2).kind, TCellKind::Duration);
    EXPECT_EQ(results.Roles(5, 2).kind, TCellKind::Text) << "the leader has no gap";
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(results.Roles(0, slot + 1), TCellRoles{.carSlot = slot});

    const TGrid order = OrderGrid(engine.View());
    EXPECT_EQ(Column(order, 1).mid(1), (QStringList{u"2"_s, u"1"_s, u"3"_s}));
    EXPECT_EQ(order.Roles(1, 1), (TCellRoles{.finished = true, .carSlot = 1}));
    EXPECT_EQ(order.Roles(7, 1),
              (TCellRoles{.finished = true, .bestLap = true, .kind = TCellKind::Duration}));
    EXPECT_EQ(order.Roles(4, 2), (TCellRoles{.highlighted = true, .kind = TCellKind::ClockTime}));
    EXPECT_EQ(order.Roles(0, 2), TCellRoles()) << "the place column keeps its colour";

    const TGrid laps = LapTimesGrid(engine.View());
    EXPECT_EQ(laps.Roles(2, 0), TCellRoles{.carSlot = 1});
    EXPECT_FALSE(laps.Roles(1, 1).bestLap) << "the lap from the start never counts";
    // Here the mark is for each car's own best. Car 1's only counted lap is 29 - 10.5 = 18.5 s,
    // marked although car 2 is faster; the results table marks the best of the round alone.
    EXPECT_TRUE(laps.Roles(1, 2).bestLap);
    EXPECT_FALSE(laps.Roles(2, 1).bestLap);
    EXPECT_TRUE(laps.Roles(2, 2).bestLap) << "the first of equal laps";
    EXPECT_FALSE(laps.Roles(2, 3).bestLap);

    // The finished and just-passed marks belong to a running heat and must go once it stops.
    engine.StopHeat();
    EXPECT_EQ(ResultsGrid(engine.View()).Roles(1, 2), TCellRoles()) << "a stopped heat";
    EXPECT_EQ(ResultsGrid(engine.View()).Roles(1, 1), TCellRoles());
}

TEST_F(HeatTables, CorrectedLapsAndTotalsAreMarkedInResultsAndOrder)
{
    RunThreeCars();
    THeatView view = engine.View();
    // The corrections list slots: 2 marks the laps of car 3, and 0 below marks the total time of
    // car 1. Only this copy of the view is changed.
    view.corrections.tours = {2};
    view.corrections.tempsTotal = {0};
    const TGrid results = ResultsGrid(view);
    const TGrid order = OrderGrid(view);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(results.Roles(3, slot + 1).corrected, slot == 2) << "laps of car " << slot + 1;
        EXPECT_EQ(results.Roles(4, slot + 1).corrected, slot == 0) << "time of car " << slot + 1;
    }
    // In running order: car 2, car 1, car 3.
    EXPECT_TRUE(order.Roles(3, 3).corrected);
    EXPECT_TRUE(order.Roles(4, 2).corrected);
    EXPECT_FALSE(order.Roles(3, 2).corrected);
    EXPECT_FALSE(order.Roles(4, 3).corrected);
    EXPECT_FALSE(ResultsGrid(engine.View()).Roles(3, 3).corrected) << "the engine keeps none";
}

TEST_F(HeatTables, ARoundViewRanksAndShowsTheRoundWithoutChangingIt)
{
    RunThreeCars();
    engine.StopHeat();
    const TGrid shown = ResultsGrid(engine.View());
    // With the stored order emptied, RoundView has to rank the cars itself and keep the result in
    // the view, leaving the round as it was.
    manche->Ordre.clear();
    const THeatView view = RoundView(*categorie, *serie, *manche, Params());
    EXPECT_TRUE(manche->Ordre.empty());
    EXPECT_EQ(view.ordre, (TIntArray{1, 0, 2}));
    const TGrid results = ResultsGrid(view);
    ASSERT_EQ(results.RowCount(), shown.RowCount());
    for (int row = 0; row < shown.RowCount(); ++row)
        EXPECT_EQ(Row(results, row), Row(shown, row));
    EXPECT_EQ(HeatTitle(view), u"Mini - Série 1 - Manche N°1"_s);
}

TEST_F(HeatTables, OrderGridAndRunningOrderLines)
{
    RunThreeCars();
    const TGrid grid = OrderGrid(engine.View());
    EXPECT_EQ(Row(grid, 1), (QStringList{u"1"_s, u"2"_s, u"Pilote 2"_s, u"2"_s, u"00:00:20"_s,
                                         QString(), QString(), u"00:10:000"_s}));
    // The leader is also the car just ahead, so both gaps are the same.
    EXPECT_EQ(Row(grid, 2), (QStringList{u"2"_s, u"1"_s, u"Pilote 1"_s, u"2"_s, u"00:00:21"_s,
                                         u"00:01:050"_s, u"00:01:050"_s, u"00:10:550"_s}));
    EXPECT_EQ(Row(grid, 3), (QStringList{u"3"_s, u"3"_s, u"Pilote 3"_s, u"0"_s, QString(),
                                         QString(), QString(), QString()}));

    const QStringList lines = RunningOrderLines(engine.View());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"P|N°|Nom|T|Écart 1er|Écart préc."_s);
    // The leader has no gaps, and its line ends after the laps instead of carrying empty fields.
    EXPECT_EQ(lines[1], u"1|2|Pilote 2|2"_s);
    EXPECT_EQ(lines[2], u"2|1|Pilote 1|2|00:01:050|00:01:050"_s);
    // Unlike the order table, which leaves these cells empty, the lines give a car without laps
    // its gaps.
    EXPECT_EQ(lines[3], u"3|3|Pilote 3|0|+2|+2"_s);
}

TEST_F(HeatTables, RunningOrderGapHeadingsAreTheOrderTablesWords)
{
    RunThreeCars();
    Lang().SetLignes({u"13980;Gap ahead"_s, u"6004;Gap to 1st"_s, u"4010;L"_s});
    const TGrid grid = OrderGrid(engine.View());
    const QStringList heading = RunningOrderLines(engine.View()).at(0).split(u'|');
    // The replaced lines are cleared before the first check, so a failing ASSERT cannot leave them
    // in force for other tests.
    Lang().SetLignes({});
    ASSERT_EQ(heading.size(), 6);
    EXPECT_EQ(heading[4], grid.Cell(5, 0));
    EXPECT_EQ(heading[5], grid.Cell(6, 0));
    EXPECT_EQ(heading[4], u"Gap to 1st"_s);
    EXPECT_EQ(heading[5], u"Gap ahead"_s);
}

TEST_F(HeatTables, TitleTakesTheCategoryUpToItsHyphen)
{
    MakeRound(1, 2, 1, 5, 10);
    EXPECT_EQ(HeatTitle(engine.View()), u"Mini - Série 1 - Manche N°1"_s);
    // Without a hyphen the whole label is used. The round is not loaded again: the title follows
    // the label as it now stands.
    categorie->Libelle = u"Open"_s;
    EXPECT_EQ(HeatTitle(engine.View()), u"Open - Série 1 - Manche N°1"_s);
}

TEST_F(HeatTables, AnEngineWithoutARoundGivesTheHeadingsOnly)
{
    RunThreeCars();
    engine.StopHeat();
    TLapTimesTable table;
    EXPECT_EQ(table.Update(engine.View()).ColCount(), 4);
    // Unloading comes before the categories are cleared, so the engine no longer holds a round
    // whose category goes away. The heat was stopped first.
    ASSERT_TRUE(engine.UnloadRound());
    course.Categories.Clear();

    const TGrid results = ResultsGrid(engine.View());
    EXPECT_EQ(results.RowCount(), 1);
    EXPECT_EQ(results.Cell(1, 0), u"Nom"_s);
    // The kept table had four columns, one for the lap numbers and three for cars; it must drop
    // the cars and not show its earlier content.
    EXPECT_EQ(table.Update(engine.View()).ColCount(), 1);
    EXPECT_EQ(LapTimesGrid(engine.View()).ColCount(), 1);
    EXPECT_EQ(OrderGrid(engine.View()).RowCount(), 1);
    EXPECT_EQ(RunningOrderLines(engine.View()).size(), 1);
    EXPECT_EQ(OrderLabel(engine.View()), QString());
    EXPECT_EQ(HeatTitle(engine.View()), QString());
}

TEST(ResultsRowHeight, SharesTheHeightWithinItsBounds)
{
    const struct
    {
        int height;
        int slotCount;
        // The height is shared among the slots, less one pixel, then held between 20 and 83. 168 /
        // 2 - 1 gives exactly 83, while 100 / 10 - 1 = 9 is raised to 20. With no slots there is
        // nothing to divide by.
        int expected;
    } cases[] = {
        {400, 4, 83},                 // few cars: capped
        {400, 10, 39},                // 40 each, one pixel for the line
        {168, 2, 83},  {100, 10, 20}, // many cars: never under 20, the grid scrolls
        {400, 0, 20},                 // a round without slots shows the heading only
        {0, 3, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultsRowHeight(c.height, c.slotCount), c.expected)
            << c.height << " px, " << c.slotCount << " slots";
}

TEST(CorrectionTyped, LapsAreAWholeNumberUpTo9999)
{
    const struct
    {
        const char16_t* text;
        // No value means the text is refused, which differs from 0, a valid count. Numbers over
        // the limit are refused, not cut down to 9999.
        std::optional<std::int32_t> laps;
    } cases[] = {
        {u"7", 7},
        {u" 12 ", 12},
        {u"0", 0},
        {u"9999", 9999},
        {u"10000", {}},
        {u"-1", {}},
        {u"abc", {}},
        {u"", {}},
        {u"7.5", {}},
        {u"0x10", {}},
        {u"99999999999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LapsTyped(QString::fromUtf16(c.text)), c.laps)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CorrectionTyped, TimesAreSecondsMinutesHoursWhateverTheLocale)
{
    const struct
    {
        const char16_t* text;
        // Fields are read from the right: one is seconds, two are minutes and seconds, so 1:05 is
        // 65 seconds and not an hour and five minutes. Values too large are refused and not
        // carried over: 123:00 does not become 2 h 3 min.
        std::optional<TDateTime> time;
    } cases[] = {
        {u"1:05", EncodeTime(0, 1, 5, 0)},
        {u"42", EncodeTime(0, 0, 42, 0)},
        {u"1:02:03", EncodeTime(1, 2, 3, 0)},
        {u"00:05:00", EncodeTime(0, 5, 0, 0)},
        {u"0", 0.0},
        {u"60", {}}, // seconds under 60
        {u"1:60", {}},
        {u"24:00:00", {}},
        {u"abc", {}},
        {u"", {}},
        {u"1::5", {}},
        {u"1:2:3:4", {}},
        {u"1:05 PM", {}}, // no 12-hour clock
        {u"-1:05", {}},
        {u"1.5", {}},
        {u"123:00", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TotalTimeTyped(QString::fromUtf16(c.text)), c.time)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ExportTitleName, SlashesAndOtherPathBreakersBecomeHyphens)
{
    EXPECT_EQ(ExportTitleName(u"Mini - Série 1/2 - Manche \\3"_s),
              u"Mini - Série 1-2 - Manche -3"_s);
    // Each forbidden character becomes one hyphen, so the name keeps its length; spaces, dots and
    // accented letters stay.
    EXPECT_EQ(ExportTitleName(u"a:b*c?d\"e<f>g|h"_s), u"a-b-c-d-e-f-g-h"_s);
    EXPECT_EQ(ExportTitleName(u"Finale A. 1/8"_s), u"Finale A. 1-8"_s);
}

TEST(CarColour, TenColoursByslot)
{
    EXPECT_EQ(CarColour(0), QColor(255, 0, 0));
    EXPECT_EQ(CarColour(9), QColor(0, 128, 0));
    // Past the tenth colour the list starts over: 11 modulo 10 is 1, so slot 11 shares the colour
    // of slot 1.
    EXPECT_EQ(CarColour(11), QColor(0, 0, 255));
}

} // namespace
