/*
 * Tests the replay command of korv-cli, which scores a heat again from a script of timed events or
 * from the journal of a heat. The fixture saves a small race file, each test writes its script or
 * journal beside it, and the command's exit code, standard output and standard error are compared
 * with hand-computed results. The race file has to exist before a run, and the journal helpers
 * read it back to build a matching header. Scripts and journals of the same heat must give
 * identical grids, which ties the two input forms together.
 */
#include "CliRun.h"
#include "fakes/TestGlobals.h"
#include "heat/UJournal.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One scripted heat: the options added to the command line, the events, and the rows to check.
// Only the cars listed in rows are compared, so a case stays valid whatever the grid shows for the
// others.
struct TReplayCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    QStringList options;
    // One event per line, as milliseconds, event name and arguments. Times may repeat but must not
    // go back: 20000 followed by 10000 is refused.
    QString script;
    // Expected CSV rows of the results grid, by car number.
    std::map<int, QString> rows;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TReplayCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const TReplayCase& replay, std::ostream* os)
{
    *os << replay.name;
}

// Builds the race file that the tests replay: one category, one series of twelve pilots and one
// round. The indexes passed on the command line are therefore 1, 1 and 1.
class Replay : public testing::TestWithParam<TReplayCase>
{
protected:
    Replay()
    {
        ResetGlobals();
        TCourse course;
        // Seconds. The limit is strict: in StrictMinimumLapFilter the crossing at 15000 comes 7000
        // ms after the one at 8000 and is dropped, while 15001 makes a lap of 7.001 s.
        course.TempsMiniParTour = 7;
        TCategorie* categorie = course.Categories.NouvelleCategorie();
        categorie->Libelle = u"Open"_s;
        TSerie* serie = categorie->NouvelleSerie();
        for (int slot = 0; slot < 12; ++slot) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"P%1"_s.arg(slot + 1);
            // Slot, car and transponder go together: slot 4 is car 5, pilot P5 and id 104, which
            // is why a lapz event for 104 is expected in row 5.
            pilote->LapZIds = {QString::number(100 + slot)};
            // The id must be read before the pilot is moved into the category on the next line, as
            // the pointer is null afterwards.
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        // One minute. In OneMinuteRace the crossing at 66 s is still counted as car 1's seventh
        // lap and ends its race, and the one at 75 s is ignored.
        serie->NouvelleManche()->Duree = 1;
        course.SaveToFile(Path(u"race.run"_s));
        // Reset again, so that nothing set while the course was built can influence the replay.
        ResetGlobals();
    }
    // Runs even when a test stops at a failed ASSERT, so the next test does not start from the
    // globals this one changed.
    ~Replay() override { ResetGlobals(); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The outcome of one command, with its output decoded from UTF-8 and cut into lines.
    struct TRun
    {
        int exitCode;
        QStringList lines;
        QString err;
    };

    // Writes the script to passages.txt, replacing any earlier one, and replays it on the only
    // round of the race file.
    TRun Run(const QString& script, const QStringList& options)
    {
        QFile file(Path(u"passages.txt"_s));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        // Closing flushes the script to disk before the command reads it.
        file.close();
        // The extra options come last so that they can replace the defaults: with --round 2 added,
        // the command line holds --round twice and the error expected is about round 2.
        return RunArguments(QStringList{Path(u"race.run"_s), u"--category"_s, u"1"_s, u"--series"_s,
                                        u"1"_s, u"--round"_s, u"1"_s, u"--passages"_s,
                                        Path(u"passages.txt"_s)} +
                            options);
    }

    // korv-cli replay with these arguments.
    static TRun RunArguments(const QStringList& arguments)
    {
        // Skipping empty parts removes the one left after the final newline, so the line count is
        // the header plus the cars.
        const TCliRun run = RunCli(QStringList{u"replay"_s} + arguments);
        return {run.exitCode, QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts),
                QString::fromUtf8(run.err)};
    }

    // Created before the constructor's body, which already uses Path(), and deleted with its files
    // when the test object goes. Each test thus has its own race file.
    QTemporaryDir dir_;
};

TEST_P(Replay, ScoresTheScriptedHeat)
{
    const TReplayCase& replay = GetParam();
    const TRun run = Run(replay.script, replay.options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The header and twelve cars. This must be an ASSERT, as the lines are indexed directly below.
    ASSERT_EQ(run.lines.size(), 13);
    EXPECT_EQ(run.lines[0], u"N°;Nom;Fréquence;Tours;Temps;Écart;M. Tour;Place;"_s);
    for (const auto& [car, row] : replay.rows)
        EXPECT_EQ(run.lines[car], row) << "car " << car;
}

// Used by the table below, so it must be defined first: globals in one source file are initialised
// in order. With these options the fourth crossing of LapsRaceOfThreeLaps, at 40000, adds nothing
// and the time stays 30 s.
const QStringList laps3 = {u"--type-course"_s, u"2"_s, u"--nb-tours"_s, u"3"_s};

// Times are measured from the start that applies. In FirstCrossingStart both cars count from 5000:
// 14000 gives 9 s and 16000 gives 11 s, a gap of 2 s. In StaggeredStart car 2 counts from its own
// crossing at 2000, so 12000 gives 10 s. In WebcamInstants keys 2 and 3 take the pictures of 10000
// and 10500 in turn, but key 4 at 22500 keeps its own time, as the picture of 20000 is 2.5 s old.
// RemoveLap takes off the lap but leaves the time at 20 s.
const TReplayCase replays[] = {
    {"LapsRaceOfThreeLaps",
     laps3,
     u"10000 button 1\n20000 button 1\n30000 button 1\n40000 button 1\n"_s,
     {{1, u"1;P1;;3;00:00:30;;00:10:000;1;"_s}}},
    {"StrictMinimumLapFilter",
     {u"--type-course"_s, u"2"_s, u"--nb-tours"_s, u"9"_s},
     u"8000 key 1\n13000 key 1\n15000 key 1\n15001 key 1\n"_s,
     {{1, u"1;P1;;2;00:00:15;;00:07:001;1;"_s}}},
    {"StaggeredStart",
     {u"--type-course"_s, u"2"_s, u"--type-depart"_s, u"3"_s},
     u"2000 lapz 101\n12000 lapz 101\n"_s,
     {{2, u"2;P2;;1;00:00:10;;;1;"_s}}},
    {"FirstCrossingStart",
     {u"--type-depart"_s, u"2"_s, u"--duree"_s, u"5"_s},
     u"2000 key 1\n5000 key 2\n14000 key 1\n16000 key 2\n"_s,
     {{1, u"1;P1;;1;00:00:09;;;1;"_s}, {2, u"2;P2;;1;00:00:11;00:02:000;;2;"_s}}},
    {"OneMinuteRace",
     {},
     u"10000 key 1\n20000 key 1\n30000 key 1\n40000 key 1\n50000 key 1\n58000 key 1\n"
     u"60000 tick\n61000 tick\n66000 key 1\n75000 key 1\n"_s,
     {{1, u"1;P1;;7;00:01:06;;00:08:000;1;"_s}}},
    // No target given: the qualifying group's target of the settings (2 laps by default).
    {"LapTargetZeroTakesTheGroupTarget",
     {u"--type-course"_s, u"2"_s, u"--nb-tours"_s, u"0"_s},
     u"10000 key 1\n20000 key 1\n30000 key 1\n"_s,
     {{1, u"1;P1;;2;00:00:20;;00:10:000;1;"_s}}},
    {"AAndZeroBAndF1",
     laps3,
     u"10000 key 0\n20000 key A\n20000 key B\n30000 key F1\n"_s,
     {{10, u"10;P10;;2;00:00:20;;00:10:000;1;"_s},
      {11, u"11;P11;;2;00:00:30;00:10:000;00:10:000;2;"_s}}},
    {"RemoveLap",
     laps3,
     u"10000 key 1\n20000 key 1\n21000 key BACKSPACE\n21000 key 1\n"_s,
     {{1, u"1;P1;;1;00:00:20;;00:10:000;1;"_s}}},
    {"WebcamInstants",
     {u"--webcam"_s, u"1"_s},
     u"10000 webcam\n10500 webcam\n11900 key 2\n11900 key 3\n20000 webcam\n22500 key 4\n"_s,
     {{2, u"2;P2;;1;00:00:10;;;1;"_s},
      {3, u"3;P3;;1;00:00:10;00:00:500;;2;"_s},
      {4, u"4;P4;;1;00:00:22;00:12:500;;3;"_s}}},
    {"LapZReceiverTime", {}, u"12000 lapz 104 10250\n"_s, {{5, u"5;P5;;1;00:00:10;;;1;"_s}}},
    // Thirty seconds under the red flag, a crossing among them not counted: the next lap is
    // 10 s of race before the flag and 5 s after the green.
    {"RedFlagStopsTheRaceClock",
     {},
     u"10000 button 1\n20000 red-flag\n25000 button 1\n25000 tick\n50000 resume\n"
     u"55000 button 1\n"_s,
     {{1, u"1;P1;;2;00:00:25;;00:15:000;1;"_s}}},
    // Two flags hold the minute back by 15 s: the crossing at 80 s of the wall clock is 65 s
    // of race and finishes the car, the next one does not count.
    {"RedFlagTwiceHoldsTheEnd",
     {},
     u"10000 key 1\n15000 red-flag\n20000 resume\n30000 key 1\n40000 red-flag\n50000 resume\n"
     u"60000 key 1\n70000 tick\n80000 key 1\n81000 tick\n90000 key 1\n"_s,
     {{1, u"1;P1;;4;00:01:05;;00:15:000;1;"_s}}},
    {"GiroZAndWiimote",
     {},
     u"10000 giroz 0x20000\n11000 wiimote 400 500 2\n11050 wiimote 400 500 2\n"_s,
     {{3, u"3;P3;;1;00:00:10;;;1;"_s}, {2, u"2;P2;;1;00:00:11;00:01:000;;2;"_s}}},
};

// The names replace the default numbers, so a single heat can be run with a filter such as
// Heats/Replay.ScoresTheScriptedHeat/RemoveLap.
INSTANTIATE_TEST_SUITE_P(Heats, Replay, testing::ValuesIn(replays),
                         [](const testing::TestParamInfo<TReplayCase>& info) {
                             return std::string(info.param.name);
                         });

using ReplayErrors = Replay;

// Faults in the script, in the indexes or in the files give exit code 1 and a message without the
// usage text. ReplayErrors is an alias of Replay that gives these plain tests a suite name of
// their own; they have no parameter, so GetParam() must not be called in them.
TEST_F(ReplayErrors, BadLinesAndIndexesAreReported)
{
    const struct
    {
        QString script;
        QStringList options;
        QString message;
    } cases[] = {
        {u"10000 jump 1\n"_s, {}, u"unknown event jump"_s},
        {u"20000 key 1\n10000 key 1\n"_s, {}, u"time order"_s},
        {u"10000 button 17\n"_s, {}, u"from 1 to 16"_s},
        {u"10000 key F12\n"_s, {}, u"unknown key F12"_s},
        {u"x key 1\n"_s, {}, u"MS EVENT"_s},
        {u"10000 button x\n"_s, {}, u"line 1: not a whole number: \"x\""_s},
        {u""_s, {u"--round"_s, u"2"_s}, u"there is no round 2"_s},
        {u""_s, {u"--passages"_s, u"/nonexistent/p.txt"_s}, u"cannot read /nonexistent/p.txt"_s},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.script, c.options);
        EXPECT_EQ(run.exitCode, 1) << c.message.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(u"usage:"_s)) << run.err.toStdString();
    }
    // Calls RunArguments directly because Run always names race.run. The passages file was written
    // by the loop above, which leaves the race file as the only missing one.
    const TRun noRace =
        RunArguments({Path(u"none.run"_s), u"--category"_s, u"1"_s, u"--series"_s, u"1"_s,
                      u"--round"_s, u"1"_s, u"--passages"_s, Path(u"passages.txt"_s)});
    EXPECT_EQ(noRace.exitCode, 1);
    EXPECT_TRUE(noRace.err.startsWith(u"korv-cli: no race file "_s)) << noRace.err.toStdString();
}

// A wrong command line gets the usage text and exit code 2, as with every command.
TEST_F(ReplayErrors, WrongCommandLinesShowTheUsage)
{
    // These paths only fill the command lines. No passages.txt is written in this test, so the
    // command must refuse its arguments before it misses that file.
    const QString race = Path(u"race.run"_s);
    const QString passages = Path(u"passages.txt"_s);
    const struct
    {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"1"_s,
          u"--passages"_s, passages, u"--laps"_s, u"3"_s},
         u"unknown option --laps"_s},
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"1"_s,
          u"--passages"_s, passages, u"--out"_s},
         u"--out needs a value"_s},
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--passages"_s, passages,
          u"--duree"_s, u"2"_s},
         u"--round is required"_s},
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"1"_s, u"--duree"_s,
          u"2"_s},
         u"--passages is required"_s},
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"1"_s,
          u"--passages"_s, passages, u"--duree"_s, u"5x"_s},
         u"--duree: not a whole number: \"5x\""_s},
        {{race, u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"1"_s,
          u"--passages"_s, passages, u"--type-depart"_s, u"4"_s},
         u"--type-depart must be from 1 to 3"_s},
    };
    for (const auto& c : cases) {
        const TRun run = RunArguments(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message.toStdString();
        EXPECT_TRUE(run.lines.isEmpty());
        // The message must be the first line of the error output and the usage must follow
        // directly, so the text is matched from its start.
        EXPECT_TRUE(run.err.startsWith(u"korv-cli: "_s + c.message + u"\nusage: korv-cli "_s))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(u"  korv-cli replay RACE --category I"_s));
    }
}

// The options given to a replay apply to that replay only. The settings are first given values
// that differ from the options, so that an option left behind would show in the comparison.
TEST_F(ReplayErrors, TheSettingsAreLeftAsTheyWere)
{
    TSettings& settings = Settings();
    settings.QualifParam = {2, 2, 9, 4, 1};
    // Longer than the laps of the script, while --min-lap 9 is shorter. The two laps of 10 s
    // expected below can only be counted if the option wins over this setting.
    settings.SetTempsMiniParTour(11);
    settings.LapZTiming = false;
    settings.Wiimote = false;
    settings.AutoSave = true;
    // A copy, not a reference: a reference would compare the settings with themselves.
    const TSettings before = settings;
    const TRun run = Run(u"10000 key 1\n20000 key 1\n"_s,
                         {u"--type-course"_s, u"1"_s, u"--type-depart"_s, u"1"_s, u"--min-lap"_s,
                          u"9"_s, u"--lapz-timing"_s, u"1"_s, u"--out"_s, Path(u"scored.run"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines.value(1), u"1;P1;;2;00:00:20;;00:10:000;1;"_s);
    EXPECT_TRUE(Settings() == before);
}

// The script stops at 20 s of a one-minute round, yet the round written by --out is marked as
// finished and holds both laps of car 1.
TEST_F(ReplayErrors, OutWritesTheFinishedRound)
{
    const TRun run = Run(u"10000 key 1\n20000 key 1\n"_s, {u"--out"_s, Path(u"scored.run"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TCourse course;
    course.LoadFromFile(Path(u"scored.run"_s));
    // Refers into course, which must stay alive while it is used. Index 0 here is what the command
    // line calls 1.
    const TManche& manche = *course.Categories[0]->Series[0]->Manches[0];
    EXPECT_TRUE(manche.Terminee);
    EXPECT_EQ(manche.Tours[0], 2);
    EXPECT_EQ(manche.TempsParTour[0].size(), 2u);
}

} // namespace

namespace {

// A journal, its heat written as a passage script, and both replays.
class ReplayJournal : public Replay
{
protected:
    // Dates are counted in days, so 14/24 is 14:00. The journal stores instants and not times
    // since the start, hence the offset added to each passage.
    static constexpr TDateTime Start = 14.0 / 24.0;

    // Builds a passage from its time since the start. Slots count from 0 and the written car
    // number from 1, so slot 1 is recorded as car "2". The verdict is the one the heat gave when
    // the passage came in.
    static TJournalPassage At(std::int64_t ms, TOriginePassage source, int slot,
                              TVerdict verdict = TVerdict::Compte)
    {
        const TDateTime instant = Start + MillisecondsToDateTime(ms);
        return {source, QString::number(slot + 1), std::nullopt, 0, instant, instant, slot,
                verdict};
    }

    // The file is closed, and so flushed, when the local QFile goes out of scope. Opening it for
    // writing empties it first, so a second call replaces the journal.
    QString WriteJournal(const QByteArray& texte)
    {
        QFile file(Path(u"heat.journal"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texte);
        return file.fileName();
    }

    // Returns the text of a journal: the header, then one entry per passage in the order given.
    // The header carries the race type, lap target and minimum lap, which a script replay gets
    // from its options and the race file.
    QByteArray Journal(const std::vector<TJournalPassage>& passages) const
    {
        TCourse course;
        course.LoadFromFile(Path(u"race.run"_s));
        TJournalEntete entete;
        entete.course = Path(u"race.run"_s);
        entete.categorie = entete.serie = entete.manche = 1;
        // Taken from the race file itself, because a journal whose pilots differ from those of the
        // round is refused.
        entete.pilotes = course.Categories[0]->Series[0]->Manches[0]->Pilotes;
        entete.duree = 1;
        entete.nbTours = 3;
        entete.params.TypeCourse = 2;
        // The same 7 s as in the race file, so that both replays filter laps alike.
        entete.params.MinLapTime = MillisecondsToDateTime(7000);
        entete.depart = Start;
        QByteArray texte = FormatEntete(entete);
        for (const TJournalPassage& passage : passages)
            texte += FormatPassage(passage);
        return texte;
    }

    // Does not go through Run, which always adds --passages, an option that cannot be given
    // together with --journal.
    TRun RunJournal(const QStringList& options = {})
    {
        return RunArguments(QStringList{Path(u"race.run"_s), u"--category"_s, u"1"_s, u"--series"_s,
                                        u"1"_s, u"--round"_s, u"1"_s, u"--journal"_s,
                                        Path(u"heat.journal"_s)} +
                            options);
    }
};

// Car 1 crosses at 10, 20 and 30 s and is done, so 40 s does not count. Car 2 crosses at 12, 24
// and 36 s and loses one lap at 25 s, which leaves two laps, a time of 36 s and a gap of one lap.
TEST_F(ReplayJournal, JournalScoresAsThePassagesOfTheSameHeat)
{
    using S = TOriginePassage;
    const std::vector<TJournalPassage> passages = {
        At(3000, S::Touche, 0, TVerdict::SousTempsMini),
        At(10000, S::Bouton, 0),
        At(12000, S::LapZ, 1),
        At(20000, S::Bouton, 0),
        At(24000, S::LapZ, 1),
        At(25000, S::Touche, 1, TVerdict::TourRetire),
        At(30000, S::Bouton, 0),
        At(36000, S::LapZ, 1),
        At(40000, S::Bouton, 0, TVerdict::VoitureArrivee),
    };
    // The same heat by hand: BACKSPACE followed by 2 stands for the removed lap, and button 2 for
    // the LapZ passages, since the source of a passage must not change the score.
    const QString script = u"3000 key 1\n10000 button 1\n12000 button 2\n20000 button 1\n"
                           u"24000 button 2\n25000 key BACKSPACE\n25000 key 2\n30000 button 1\n"
                           u"36000 button 2\n40000 button 1\n"_s;
    const TRun parPassages = Run(script, {u"--type-course"_s, u"2"_s, u"--nb-tours"_s, u"3"_s});
    ASSERT_EQ(parPassages.exitCode, 0) << parPassages.err.toStdString();

    // A crash may cut the last line in the middle: it is left out.
    WriteJournal(Journal(passages) + FormatPassage(At(41000, S::Bouton, 1)).left(17));
    const TRun parJournal = RunJournal({u"--out"_s, Path(u"scored.run"_s)});
    ASSERT_EQ(parJournal.exitCode, 0) << parJournal.err.toStdString();
    // Compares the whole grid, including the cars that never crossed.
    EXPECT_EQ(parJournal.lines, parPassages.lines);
    EXPECT_EQ(parJournal.lines.value(1), u"1;P1;;3;00:00:30;;00:10:000;1;"_s);
    EXPECT_EQ(parJournal.lines.value(2), u"2;P2;;2;00:00:36;+1;00:12:000;2;"_s);
    TCourse course;
    course.LoadFromFile(Path(u"scored.run"_s));
    EXPECT_TRUE(course.Categories[0]->Series[0]->Manches[0]->Terminee);
}

TEST_F(ReplayJournal, RedFlagJournalScoresAsTheScriptWithItsFlags)
{
    using S = TOriginePassage;
    // False writes the red flag and true the green one, at a time counted from the start like
    // those of At().
    const auto flag = [](std::int64_t ms, bool vert) {
        return FormatDrapeau({vert, 0, Start + MillisecondsToDateTime(ms), 0});
    };
    // Journal() formats passages only, so the flags and what follows them are appended by hand, in
    // time order.
    const QByteArray journal =
        Journal({At(10000, S::Bouton, 0), At(12000, S::Bouton, 1)}) + flag(15000, false) +
        FormatPassage(At(18000, S::Bouton, 0, TVerdict::DrapeauRouge)) + flag(45000, true) +
        FormatPassage(At(50000, S::Bouton, 0)) + FormatPassage(At(52000, S::Bouton, 1)) +
        FormatPassage(At(60000, S::Bouton, 0));
    WriteJournal(journal);
    const TRun parJournal = RunJournal();
    ASSERT_EQ(parJournal.exitCode, 0) << parJournal.err.toStdString();
    const QString script = u"10000 button 1\n12000 button 2\n15000 red-flag\n18000 button 1\n"
                           u"45000 resume\n50000 button 1\n52000 button 2\n60000 button 1\n"_s;
    const TRun parPassages = Run(script, {u"--type-course"_s, u"2"_s, u"--nb-tours"_s, u"3"_s});
    ASSERT_EQ(parPassages.exitCode, 0) << parPassages.err.toStdString();
    EXPECT_EQ(parJournal.lines, parPassages.lines);
    // Car 1: 10 s, then 5 s before the flag and 5 s after the green, then 10 s.
    EXPECT_EQ(parJournal.lines.value(1), u"1;P1;;3;00:00:30;;00:10:000;1;"_s);
    // Car 2: 12 s, then 3 s before the flag and 7 s after the green, which makes 22 s. The 30 s
    // between the flags are left out.
    EXPECT_EQ(parJournal.lines.value(2), u"2;P2;;2;00:00:22;+1;00:10:000;2;"_s);
}

// A wrong combination of options gives exit code 2, an unsuitable journal gives 1. In both cases
// nothing is printed on the standard output.
TEST_F(ReplayJournal, WrongJournalsAndCommandLinesAreRefused)
{
    // A valid journal, so that each case using it differs from a good run in one point. The pilots
    // case edits a copy, putting one more id in front of the list.
    const QByteArray bon = Journal({At(10000, TOriginePassage::Bouton, 0)});
    const struct
    {
        const char* name;
        QByteArray journal;
        QStringList options;
        int exitCode;
        QString message;
    } cases[] = {
        {"passages too",
         bon,
         {u"--passages"_s, Path(u"heat.journal"_s)},
         2,
         u"--journal replaces --passages: give one of them"_s},
        {"options of the journal",
         bon,
         {u"--nb-tours"_s, u"4"_s},
         2,
         u"--nb-tours cannot be used with --journal"_s},
        {"another round's pilots",
         QByteArray(bon).replace("pilots=", "pilots=99%2C"),
         {},
         1,
         u"the round's pilots are not those of the journal's heat"_s},
        {"not a journal", "10000 key 1\n", {}, 1, u"not a passage journal"_s},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to failure messages, as the EXPECT lines are shared by the
        // whole loop.
        SCOPED_TRACE(c.name);
        WriteJournal(c.journal);
        const TRun run = RunJournal(c.options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_TRUE(run.err.startsWith(u"korv-cli: "_s)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

} // namespace
