/*
 * Plays heats on a fake clock and checks what the engine writes into the round, how it ranks the
 * cars and which sounds it asks for. A test sets the options, loads a round with MakeRound, calls
 * Start, then moves time with PassAt and RunTo before reading the results. That order matters,
 * because a loaded round keeps the parameters it was given. The table covers complete heats; the
 * tests after it take up keys, receivers, the countdown, clock labels and unloading.
 */
#include "HeatFixture.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A crossing by one car, in milliseconds after the start signal; rows list them in rising order
// because the clock only moves forward.
struct TPassage
{
    std::int64_t ms;
    int slot;
};

// One row of the table: the round's setup, the crossings played into it and the state expected
// afterwards.
struct TScriptedHeat
{
    const char* name;
    int cars;
    // With 2 the heat ends on nbTours, with 1 on duree. A type 2 round with a target of 0 counts
    // no lap.
    int typeCourse;
    // With 1 laps run from the signal. With 2 a first crossing moves the start for the whole
    // round: crossings at 2000 and 5000, then 14000, give car 1 a lap of 9000. With 3 each car
    // starts at its own first crossing, so 2000 then 12000 gives 10000. Another value makes
    // passages count for nothing.
    int typeDepart;
    // In minutes: the race of 1 still counts the crossing at 66000, which finishes the car, and
    // ignores the one at 75000.
    int duree;
    int nbTours;
    bool bestLapSound;
    std::vector<TPassage> passages;
    // Time is carried on to here so that sounds still waiting in the queue are played before the
    // list is compared.
    std::int64_t runUntil;
    std::vector<std::vector<std::int64_t>> laps; // lap times in ms, per slot
    std::vector<bool> finished;
    // Slots from first to last. On equal laps the smaller total leads: 19500 puts slot 1 before
    // slot 0 with 20000. Cars equal in both keep slot order.
    std::vector<int> ordre;
    // A first crossing is announced like a lap although it adds none, so a staggered start has one
    // more car number per car than it has laps.
    QStringList sounds;
};

// Failure messages then show the row's name instead of a dump of its bytes.
void PrintTo(const TScriptedHeat& heat, std::ostream* os)
{
    *os << heat.name;
}

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ScriptedHeat : public HeatFixture, public testing::WithParamInterface<TScriptedHeat>
{
};

TEST_P(ScriptedHeat, CountsLapsFinishesRanksAndAnnounces)
{
    const TScriptedHeat& heat = GetParam();
    // Set before MakeRound, which loads the round with the options as they are at that moment.
    settings.Sons.BestLap = heat.bestLapSound;
    MakeRound(heat.cars, heat.typeCourse, heat.typeDepart, heat.duree, heat.nbTours);
    Start();
    for (const TPassage& passage : heat.passages)
        PassAt(passage.ms, passage.slot);
    RunTo(heat.runUntil);

    for (int slot = 0; slot < heat.cars; ++slot) {
        SCOPED_TRACE(slot);
        const auto& expected = heat.laps[static_cast<std::size_t>(slot)];
        // Crossings refused by the minimum lap leave the lap's start where it was. After a lap at
        // 8000, those at 13000 and 15000 are refused and 15001 gives 7001: exactly 7000 is not
        // enough.
        EXPECT_EQ(LapMs(slot), expected);
        EXPECT_EQ(manche->Tours[static_cast<std::size_t>(slot)], static_cast<int>(expected.size()));
        // The total equals the sum of the laps here because no lap is removed; RemoveLap breaks
        // that equality.
        std::int64_t total = 0;
        for (const std::int64_t lap : expected)
            total += lap;
        EXPECT_EQ(Ms(manche->TempsTotal[static_cast<std::size_t>(slot)]), total);
        EXPECT_EQ(engine.Finished(slot), heat.finished[static_cast<std::size_t>(slot)]);
    }
    EXPECT_EQ(engine.Ordre(), TIntArray(heat.ordre.begin(), heat.ordre.end()));
    // The order counts as well: "bestlap" comes before the number of the car that drove it, and
    // "terminerpour" before the number of the car that finished.
    EXPECT_EQ(sound.played, heat.sounds);
}

// Times in ms after the start signal; sounds include those the timers play from the queue.
const TScriptedHeat scriptedHeats[] = {
    {"LapsRaceOfThreeLaps",
     1,
     2,
     1,
     5,
     3,
     false,
     {{10000, 0}, {20000, 0}, {30000, 0}, {40000, 0}},
     42000,
     {{10000, 10000, 10000}},
     {true},
     {0},
     {u"start"_s, u"1"_s, u"1"_s, u"terminerpour"_s, u"1"_s}},
    {"MinimumLapFilterIsStrict",
     1,
     2,
     1,
     5,
     10,
     false,
     {{8000, 0}, {13000, 0}, {15000, 0}, {15001, 0}},
     16000,
     {{8000, 7001}},
     {false},
     {0},
     {u"start"_s, u"1"_s, u"1"_s}},
    {"StartSignalCrossingTooSoonIsNoLap",
     1,
     2,
     1,
     5,
     10,
     false,
     {{3000, 0}, {12000, 0}},
     13000,
     {{12000}},
     {false},
     {0},
     {u"start"_s, u"1"_s}},
    {"StaggeredStartTimesEachCarFromItsCrossing",
     2,
     2,
     3,
     5,
     10,
     false,
     {{2000, 0}, {4000, 1}, {12000, 0}, {15000, 1}},
     16000,
     {{10000}, {11000}},
     {false, false},
     {0, 1},
     {u"start"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s}},
    {"FirstCrossingStartRestartsTheClockForEveryCar",
     2,
     2,
     2,
     5,
     10,
     false,
     {{2000, 0}, {5000, 1}, {14000, 0}, {16000, 1}},
     17000,
     {{9000}, {11000}},
     {false, false},
     {0, 1},
     {u"start"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s}},
    {"OneMinuteRaceCountsTheCrossingAfterTheEnd",
     1,
     1,
     1,
     1,
     0,
     false,
     {{10000, 0},
      {20000, 0},
      {30000, 0},
      {40000, 0},
      {50000, 0},
      {58000, 0},
      {66000, 0},
      {75000, 0}},
     68000,
     {{10000, 10000, 10000, 10000, 10000, 8000, 8000}},
     {true},
     {0},
     {u"start"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"finish"_s, u"terminerpour"_s,
      u"1"_s}},
    {"StaggeredDurationRaceHasNoFinishSound",
     1,
     1,
     3,
     1,
     0,
     false,
     {{1000, 0}, {59000, 0}, {70000, 0}, {80000, 0}},
     82000,
     {{58000, 11000}},
     {true},
     {0},
     {u"start"_s, u"1"_s, u"1"_s, u"terminerpour"_s, u"1"_s}},
    {"BetterHeatBestLapPlaysBestlapAtSignalStart",
     2,
     2,
     1,
     5,
     10,
     true,
     {{10000, 0}, {12000, 1}, {20000, 0}, {21000, 1}},
     23000,
     {{10000, 10000}, {12000, 9000}},
     {false, false},
     {0, 1},
     {u"start"_s, u"1"_s, u"2"_s, u"1"_s, u"bestlap"_s, u"2"_s}},
    {"NoBestlapSoundWithStaggeredStart",
     2,
     2,
     3,
     5,
     10,
     true,
     {{1000, 0}, {2000, 1}, {11000, 0}, {12000, 1}, {21000, 0}, {21500, 1}},
     23000,
     {{10000, 10000}, {10000, 9500}},
     {false, false},
     {1, 0},
     {u"start"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s}},
    {"EqualCarsKeepSlotOrder",
     3,
     2,
     3,
     5,
     10,
     false,
     {{1000, 1}, {2000, 0}, {11000, 1}, {12000, 0}},
     13000,
     {{10000}, {10000}, {}},
     {false, false, false},
     {0, 1, 2},
     {u"start"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s}},
    {"ReloadedRoundWithLapTargetZeroCountsNothing",
     2,
     2,
     1,
     5,
     0,
     false,
     {{10000, 0}, {20000, 1}, {30000, 0}},
     31000,
     {{}, {}},
     {false, false},
     {0, 1},
     {u"start"_s}},
    {"UnknownStartTypeIgnoresEveryPassage",
     1,
     2,
     4,
     5,
     10,
     false,
     {{10000, 0}, {20000, 0}},
     21000,
     {{}},
     {false},
     {0},
     {u"start"_s}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Heats, ScriptedHeat, testing::ValuesIn(scriptedHeats),
                         [](const testing::TestParamInfo<TScriptedHeat>& info) {
                             return std::string(info.param.name);
                         });

using HeatEngine = HeatFixture;

TEST_F(HeatEngine, SlotStartAndRoundStartFollowTheFirstCrossings)
{
    MakeRound(2, 2, 2, 5, 10);
    Start();
    PassAt(2000, 0);
    EXPECT_EQ(Ms(engine.RoundStart() - start), 2000);
    PassAt(5000, 1);
    EXPECT_EQ(Ms(engine.RoundStart() - start), 5000);
    // Car 1 keeps its own crossing at 2000 as its start even after the round's start has moved to
    // 5000. It takes over the round's start at its next crossing, which is why the lap ending at
    // 14000 lasts 9000 and not 12000.
    EXPECT_EQ(Ms(engine.SlotStart(0) - start), 2000);
    PassAt(14000, 0);
    EXPECT_EQ(Ms(engine.SlotStart(0) - start), 5000);
}

// The first lap, 8000, would be the smallest of all; leaving it out makes 9000 the best of 12000,
// 9000 and 11000. Until a second lap exists the round holds PasDeMeilleurTour.
TEST_F(HeatEngine, BestLapIgnoresTheFirstLapAndKeepsTheSmallest)
{
    MakeRound(1, 2, 1, 5, 10);
    Start();
    PassAt(8000, 0);
    EXPECT_EQ(manche->MeilleurTour[0], TManche::PasDeMeilleurTour);
    PassAt(20000, 0);
    PassAt(29000, 0);
    PassAt(40000, 0);
    EXPECT_EQ(Ms(manche->MeilleurTour[0]), 9000);
    EXPECT_EQ(Ms(engine.RoundBestLap()), 9000);
}

// Removing the lap of 9000 shortens the lap list and the count, while the total stays at 19000 and
// the best lap at 9000. Code that reads TempsTotal after a removal cannot take it for the sum of
// the laps.
TEST_F(HeatEngine, RemoveLapKeepsTotalAndBestLap)
{
    MakeRound(2, 2, 1, 5, 10);
    Start();
    PassAt(10000, 0);
    PassAt(19000, 0);
    engine.RemoveLap(0);
    EXPECT_EQ(manche->Tours[0], 1);
    EXPECT_EQ(LapMs(0), std::vector<std::int64_t>{10000});
    EXPECT_EQ(Ms(manche->TempsTotal[0]), 19000);
    EXPECT_EQ(Ms(manche->MeilleurTour[0]), 9000);
    // A car without laps stays at 0; the count does not go negative.
    engine.RemoveLap(1);
    EXPECT_EQ(manche->Tours[1], 0);
    EXPECT_TRUE(manche->TempsParTour[1].empty());
}

// Digits 1 to 9 are slots 0 to 8 and 0 is slot 9. Letters run on from A = 9 whatever their case,
// so B is 10, J is 18 and Z is 34. F1 starts again at 10, and "-" is another key for slot 15.
TEST_F(HeatEngine, KeyTableReachesTheSlots)
{
    MakeRound(20, 2, 1, 5, 10);
    Start();
    RunTo(10000);
    const struct
    {
        QChar key;
        int slot;
    } characters[] = {{u'1', 0}, {u'9', 8}, {u'0', 9}, {u'b', 10}, {u'-', 15}, {u'J', 18}};
    for (const auto& c : characters) {
        engine.KeyPress(c.key);
        EXPECT_EQ(manche->Tours[static_cast<std::size_t>(c.slot)], 1) << int(c.key.unicode());
    }
    // Ten more seconds put the second press of a car beyond the minimum lap; sooner, it would be
    // refused.
    RunTo(20000);
    engine.KeyPress(u'A');
    EXPECT_EQ(manche->Tours[9], 2) << "A is the same car as 0";
    engine.KeyDown(THeatKey::F1);
    EXPECT_EQ(manche->Tours[10], 2) << "F1 is the same car as B";
    engine.KeyDown(THeatKey::F9);
    EXPECT_EQ(manche->Tours[18], 2);
    engine.KeyPress(u'Z'); // slot 34: beyond the round
    engine.KeyDown(THeatKey::Other);
    // Six presses at 10 s and three at 20 s make 9, so the key beyond the round and the unknown
    // key added no lap to another car.
    int laps = 0;
    for (const int tours : manche->Tours)
        laps += tours;
    EXPECT_EQ(laps, 9);
}

TEST_F(HeatEngine, RemovalModeTakesOneLapFromTheNextCar)
{
    MakeRound(16, 2, 1, 5, 10);
    Start();
    PassAt(10000, 2);
    PassAt(10000, 15);
    RunTo(20000);
    // Character 8 is the backspace; it arms the removal for the next car key.
    engine.KeyPress(QChar(8));
    EXPECT_TRUE(engine.RemovalMode());
    engine.KeyPress(u'Y'); // slot 33, no such car: the mode stays on
    EXPECT_TRUE(engine.RemovalMode());
    engine.KeyPress(u'3');
    EXPECT_EQ(manche->Tours[2], 0);
    EXPECT_FALSE(engine.RemovalMode());

    // Keypad minus, then the "-" character it produces: only one removal, no lap for car 16.
    engine.KeyDown(THeatKey::NumpadMinus);
    engine.KeyPress(u'-');
    // The character was swallowed without ending the removal mode, so the next key, "g", still
    // takes a lap away.
    EXPECT_EQ(manche->Tours[15], 1);
    engine.KeyPress(u'g'); // slot 15
    EXPECT_EQ(manche->Tours[15], 0);
    // With the removal done, "-" is an ordinary car key again and adds a lap to slot 15.
    engine.KeyPress(u'-');
    EXPECT_EQ(manche->Tours[15], 1);
}

TEST_F(HeatEngine, KeysAndLapZAreIgnoredOutsideAHeat)
{
    MakeRound(2, 2, 1, 5, 10);
    engine.KeyPress(u'1');
    engine.CarButton(0);
    // The passage counts no lap but still fills the receiver's box: transponder 100 belongs to
    // slot 0, shown as car 1.
    engine.OnLapZPassage(100, 20000);
    EXPECT_EQ(manche->Tours[0], 0);
    EXPECT_EQ(engine.LapZBoxNum(), u"1"_s);
}

// Detections wait in a queue and each key press takes the oldest one, so keys must be pressed in
// the order in which the cars crossed.
TEST_F(HeatEngine, WebcamKeysTakeTheDetectionInstantsInOrder)
{
    MakeRound(3, 2, 1, 5, 10);
    engine.SetWebcam(true);
    Start();
    RunTo(10000);
    engine.OnWebcamDetection();
    RunTo(10500);
    engine.OnWebcamDetection();
    RunTo(11000);
    engine.OnWebcamDetection();
    // The oldest detection is then 1900 ms old, just inside the 2 s during which one stays usable.
    RunTo(11900);
    engine.KeyPress(u'1');
    engine.KeyPress(u'2');
    engine.KeyPress(u'3');
    EXPECT_EQ(LapMs(0), std::vector<std::int64_t>{10000});
    EXPECT_EQ(LapMs(1), std::vector<std::int64_t>{10500});
    EXPECT_EQ(LapMs(2), std::vector<std::int64_t>{11000});

    // A detection older than 2 s is forgotten: the key takes the time of the press.
    RunTo(20000);
    engine.OnWebcamDetection();
    RunTo(22500);
    engine.KeyPress(u'1');
    // The detection at 20000 was 2500 ms old and was dropped: 22500 - 10000 gives 12500, where
    // using it would have given 10000.
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{10000, 12500}));
}

TEST_F(HeatEngine, LapZPassageFindsTheFirstSlotCarryingTheTransponder)
{
    settings.LapZ = true;
    MakeRound(3, 2, 1, 5, 10);
    // Slots 1 and 2 now both carry 101; the lap must go to the lower slot and to no other.
    engine.SlotPilot(2)->LapZIds << u"101"_s;
    Start();
    RunTo(12000);
    // The passage arrives at 12000 but the lap ends at the receiver's 10250, so a late delivery
    // does not lengthen it.
    engine.OnLapZPassage(101, 10250); // receiver time
    EXPECT_EQ(LapMs(1), std::vector<std::int64_t>{10250});
    EXPECT_EQ(manche->Tours[2], 0);
    EXPECT_EQ(engine.LapZBoxId(), u"101"_s);
    EXPECT_EQ(engine.LapZBoxNum(), u"2"_s);

    // An unknown transponder is still shown by its id, with an empty car number.
    engine.OnLapZPassage(7, 11000);
    EXPECT_EQ(engine.LapZBoxId(), u"7"_s);
    EXPECT_EQ(engine.LapZBoxNum(), QString());

    engine.StopHeat();

    // Without the receiver's clock a passage takes the instant it arrives.
    settings.LapZTiming = false;
    // The changed setting takes effect through a newly loaded round, and the running heat has to
    // be stopped first. The receiver's time of 5 is then ignored in favour of the clock's 21000.
    MakeRound(3, 2, 1, 5, 10);
    Start();
    RunTo(21000);
    engine.OnLapZPassage(100, 5);
    EXPECT_EQ(LapMs(0), std::vector<std::int64_t>{21000});
}

// The receiver's clock starts with the start signal: when the first crossing moves the round's
// start, the receiver's times still count from the signal.
TEST_F(HeatEngine, LapZTimesCountFromTheStartSignalWhateverTheStartType)
{
    settings.LapZ = true;
    for (const int typeDepart : {2, 3}) {
        MakeRound(2, 2, typeDepart, 5, 10);
        Start();
        // The clock is run past the receiver times used below, as when passages are delivered
        // late.
        RunTo(14000);
        engine.OnLapZPassage(100, 3000); // first crossing
        engine.OnLapZPassage(101, 4000); // first crossing
        engine.OnLapZPassage(100, 13000);
        engine.OnLapZPassage(101, 13500);
        // With type 2 the round's start ends up at car 2's crossing, 4000, so car 1's lap is 9000.
        // With type 3 it counts from its own 3000 and gives 10000. Car 2 has 13500 - 4000 = 9500
        // either way.
        const std::int64_t lapOfCar1 = typeDepart == 2 ? 13000 - 4000 : 13000 - 3000;
        EXPECT_EQ(LapMs(0), std::vector<std::int64_t>{lapOfCar1}) << "start type " << typeDepart;
        EXPECT_EQ(LapMs(1), std::vector<std::int64_t>{9500}) << "start type " << typeDepart;
        engine.StopHeat();
    }
}

TEST_F(HeatEngine, GiroZAndWiimotePassages)
{
    MakeRound(3, 2, 1, 5, 10);
    // The slot is carried from bit 16 upwards: 1u << 16 names slot 1. A slot outside the round is
    // ignored.
    engine.OnGiroZMessage(1u << 16);
    EXPECT_EQ(manche->Tours[1], 0) << "no heat runs yet";
    Start();
    RunTo(10000);
    engine.OnGiroZMessage(2u << 16);
    engine.OnGiroZMessage(7u << 16); // no such slot
    EXPECT_EQ(manche->Tours[2], 1);
    engine.OnWiimotePassage(1);
    EXPECT_EQ(manche->Tours[1], 1);
    engine.StopHeat();
    engine.OnWiimotePassage(1);
    EXPECT_EQ(manche->Tours[1], 1) << "the heat is over";
}

TEST_F(HeatEngine, CountdownPlaysOneSoundPerSecondBeforeTheStart)
{
    // Three seconds give three "default" sounds, the first inside StartHeat itself, and then
    // "start".
    settings.CptARebourds = 3;
    MakeRound(1, 2, 1, 5, 10);
    const TDateTime before = clock.Now();
    engine.StartHeat();
    EXPECT_TRUE(engine.CountingDown());
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(sound.played, QStringList{u"default"_s}) << "the first beep at once";
    EXPECT_FALSE(engine.UnloadRound()) << "the round is held from the countdown on";

    // Nothing counts before the start, and a second start changes nothing.
    clock.Advance(500);
    engine.KeyPress(u'1');
    engine.CarButton(0);
    engine.StartHeat();
    EXPECT_EQ(manche->Tours[0], 0);
    EXPECT_EQ(sound.played.size(), 1);

    CountDown();
    EXPECT_FALSE(engine.CountingDown());
    EXPECT_TRUE(engine.Running());
    EXPECT_EQ(sound.played, (QStringList{u"default"_s, u"default"_s, u"default"_s, u"start"_s}));
    // The round's start is the moment the countdown ends and not the call to StartHeat, so the
    // wait does not count in the first lap.
    EXPECT_GT(Ms(engine.RoundStart() - before), 3000);
    EXPECT_LT(Ms(engine.RoundStart() - before), 3500);
}

TEST_F(HeatEngine, ClockLabelsAndTheEndOfTheDuration)
{
    MakeRound(1, 1, 1, 5, 0);
    EXPECT_EQ(engine.ElapsedText(), u"00:00:00"_s);
    EXPECT_EQ(engine.RemainingText(), u"00:05:00"_s);
    Start();
    RunTo(61000);
    EXPECT_EQ(engine.ElapsedText(), u"00:01:01"_s);
    EXPECT_EQ(engine.RemainingText(), u"00:03:59"_s);
    EXPECT_FALSE(engine.FinishAnnounced());
    // One second past the five minutes, the remaining time stops at zero instead of going
    // negative, and "finish" has played once.
    RunTo(301000);
    EXPECT_EQ(engine.RemainingText(), u"00:00:00"_s);
    EXPECT_TRUE(engine.FinishAnnounced());
    EXPECT_EQ(sound.played.count(u"finish"_s), 1);
    engine.StopHeat();

    // Loaded again, the finished round shows its five minutes as elapsed and not the 301 s the
    // heat really ran.
    engine.LoadRound(course, *categorie, *serie, *manche, Params());
    EXPECT_EQ(engine.ElapsedText(), u"00:05:00"_s);
    EXPECT_EQ(engine.RemainingText(), u"00:00:00"_s);
}

TEST_F(HeatEngine, HighlightLastsThreeSeconds)
{
    MakeRound(2, 2, 1, 5, 10);
    Start();
    PassAt(10000, 0);
    // The highlight covers 10000 up to but not including 13000, so the last millisecond inside and
    // the first one outside are both tried.
    RunTo(12999);
    EXPECT_TRUE(engine.Highlighted(0));
    EXPECT_FALSE(engine.Highlighted(1));
    RunTo(13000);
    EXPECT_FALSE(engine.Highlighted(0));
}

TEST_F(HeatEngine, OptionsChangedDuringTheHeatDoNotChangeIt)
{
    MakeRound(1, 2, 1, 5, 10);
    Start();
    PassAt(10000, 0);
    // The options window confirmed in the middle of the heat: neither the settings the round
    // was loaded with nor those of the program reach the running heat.
    for (TSettings* changed : {&settings, &Settings()}) {
        // Had it reached the heat, a minimum of 30 s would refuse the laps of 8 s below, and the
        // CarNumber option would silence the "1" sounds.
        changed->SetTempsMiniParTour(30);
        changed->QualifParam.TypeDepart = 3;
        changed->Sons.CarNumber = false;
    }
    PassAt(18000, 0);
    PassAt(26000, 0);
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{10000, 8000, 8000}));
    EXPECT_EQ(sound.played, (QStringList{u"start"_s, u"1"_s, u"1"_s, u"1"_s}));
}

TEST_F(HeatEngine, UnloadForgetsTheRoundExceptDuringAHeat)
{
    settings.LapZ = true;
    MakeRound(2, 2, 1, 5, 10);
    std::vector<THeatChange> changes;
    // Records the notifications in order; the list is emptied before the unloading so that it
    // holds that call's alone.
    engine.OnChange = [&changes](THeatChange change) { changes.push_back(change); };
    Start();
    PassAt(10000, 0);
    // Car 1 already has a lap ending at this instant, so the passage fills the box without adding
    // one; the count is 2 only after the crossing at 20000.
    engine.OnLapZPassage(100, 10000);
    EXPECT_EQ(engine.LapZBoxNum(), u"1"_s);
    // A refused unload must leave the round and the heat untouched, as the next crossing shows.
    EXPECT_FALSE(engine.UnloadRound());
    EXPECT_EQ(engine.Manche(), manche);
    PassAt(20000, 0);
    EXPECT_EQ(manche->Tours[0], 2) << "the heat goes on";
    engine.StopHeat();

    changes.clear();
    EXPECT_TRUE(engine.UnloadRound());
    EXPECT_EQ(changes,
              (std::vector{THeatChange::Tables, THeatChange::Clock, THeatChange::LapZBox}));
    EXPECT_FALSE(engine.Loaded());
    EXPECT_EQ(engine.Course(), nullptr);
    EXPECT_EQ(engine.Categorie(), nullptr);
    EXPECT_EQ(engine.Serie(), nullptr);
    EXPECT_EQ(engine.SlotCount(), 0);
    EXPECT_TRUE(engine.Ordre().empty());
    EXPECT_EQ(engine.LongueurPiste(), 0);
    EXPECT_EQ(engine.ElapsedText(), QString());
    EXPECT_EQ(engine.LapZBoxNum(), QString());

    // The race may go: nothing that reaches the engine afterwards touches it.
    course.Categories.Clear();
    // The round's objects are gone by now, so these calls must find the engine empty and return
    // without following an old pointer.
    engine.StartHeat();
    EXPECT_FALSE(engine.Running());
    engine.RecordPassage(0, clock.Now());
    engine.RemoveLap(0);
    engine.OnLapZPassage(100, 30000);
    engine.OnGiroZMessage(0);
    engine.HeatTick();
    EXPECT_TRUE(engine.UnloadRound()) << "nothing to forget twice";
}

TEST(HeatParams, TakenFromTheOptionsOfFinalsOrOfQualifyingRounds)
{
    TSettings settings;
    // The first two values stand in the opposite order to those of THeatParams: {3, 2} is start
    // type 3 and race type 2. Finals and qualifying get different pairs, so that taking the wrong
    // group shows.
    settings.QualifParam = {3, 2, 9, 4, 1};
    settings.FinalParam = {2, 1, 6, 20, 0};
    settings.SetTempsMiniParTour(75);
    settings.CptARebourds = 4;
    settings.LapZ = true;
    settings.LapZTiming = false;
    settings.GiroZ = true;
    settings.Wiimote = true;
    settings.Sons = {false, false, true, false};
    settings.Bornes = {0, 2, 4, 6, 15};
    settings.LimitY = 9;
    THeatParams expected{2,
                         3,
                         settings.MinLapTime,
                         4,
                         true,
                         false,
                         true,
                         true,
                         {false, false, true, false},
                         {0, 2, 4, 6, 15},
                         9};
    // The second argument selects the options of the finals when true; the remaining parameters
    // are shared by both kinds of round.
    EXPECT_TRUE(MakeHeatParams(settings, false) == expected);
    expected.TypeCourse = 1;
    expected.TypeDepart = 2;
    EXPECT_TRUE(MakeHeatParams(settings, true) == expected);
    EXPECT_EQ(DateTimeToMilliseconds(expected.MinLapTime), 75000);
    EXPECT_TRUE(MakeHeatParams(TSettings(), false) == THeatParams())
        << "the defaults are those of the settings";
}

TEST_F(HeatEngine, ObserverHearsEveryChange)
{
    MakeRound(1, 2, 1, 5, 10);
    std::vector<THeatChange> changes;
    engine.OnChange = [&changes](THeatChange change) { changes.push_back(change); };
    Start();
    PassAt(10000, 0);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), THeatChange::Running), 1);
    // Ten seconds of heat give ten Clock notifications, one per second, while the single lap gives
    // one change of the tables.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), THeatChange::Clock), 10);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), THeatChange::Tables), 1);
}

} // namespace
