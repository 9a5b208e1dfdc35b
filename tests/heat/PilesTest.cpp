/*
 * Checks the two bounded first-in, first-out queues of a heat: detection instants, which expire
 * with age, and sound names waiting while an announcement plays. The first tests drive the queues
 * directly; the SoundPacing tests go through the engine on the fake clock and compare the sounds
 * played with what is still queued. In both queues Top() is the index of the last entry, -1 when
 * empty, and a push onto a full queue is dropped.
 */
#include "HeatFixture.h"

#include "heat/UPiles.h"

using namespace Qt::StringLiterals;

namespace {

TEST(PilePassage, PopGivesDetectionsUpToTwoSecondsOld)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    TPilePassage pile(clock);
    const TDateTime detection = clock.Now();
    pile.Push(detection);
    clock.Advance(1500);
    EXPECT_EQ(pile.Pop(), detection);

    // At 2500 ms this detection is too old: Pop() discards it and returns the current time, so a
    // caller can't tell an expired entry from an empty queue by the value alone.
    pile.Push(clock.Now());
    clock.Advance(2500);
    EXPECT_EQ(pile.Pop(), clock.Now());
    EXPECT_EQ(pile.Top(), -1);
    EXPECT_EQ(pile.Pop(), clock.Now()) << "an empty queue gives the current time";
}

TEST(PilePassage, HoldsOneHundredAndOneInstants)
{
    TFakeClock clock;
    TPilePassage pile(clock);
    for (int i = 0; i < 102; ++i)
        pile.Push(MillisecondsToDateTime(i));
    // Indexes 0 to 100 are taken, so the 102nd push (101 ms) is lost and the oldest entries stay.
    EXPECT_EQ(pile.Top(), 100);
    EXPECT_EQ(pile.Item(100), MillisecondsToDateTime(100));
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(pile.Pop(), MillisecondsToDateTime(i));
}

TEST(PilePassage, PurgeKeepsYoungDetectionsAndDisplayShowsTimesIntoTheHeat)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    const TDateTime roundStart = clock.Now();
    TPilePassage pile(clock);
    clock.Advance(61050);
    pile.Push(clock.Now());
    clock.Advance(1000);
    pile.Push(clock.Now());
    clock.Advance(1500);
    // The detections are now 2500 and 1500 ms old, so only the second survives. It was made 62050
    // ms after roundStart, shown as 01:02:050.
    pile.Purge();
    EXPECT_EQ(pile.Display(roundStart), QStringList{u"01:02:050"_s});
}

TEST(PileSon, KeepsElevenNamesInOrder)
{
    TPileSon pile;
    EXPECT_FALSE(pile.Pop().has_value());
    for (int i = 1; i <= 12; ++i)
        pile.Push(QString::number(i));
    EXPECT_EQ(pile.Top(), 10);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(pile.Pop(), QString::number(i));
    EXPECT_EQ(pile.Top(), -1);
}

using SoundPacing = HeatFixture;

TEST_F(SoundPacing, TwelveAnnouncementsWhileBusyQueueEleven)
{
    MakeRound(13, 2, 3, 5, 10);
    Start();
    RunTo(1000);
    // Thirteen first crossings in the same millisecond: the first one plays, the next twelve
    // find the announcement busy; eleven are queued and the twelfth is dropped.
    for (int slot = 0; slot < 13; ++slot)
        engine.RecordPassage(slot, clock.Now());
    engine.RecordPassage(0, clock.Now()); // filtered: no announcement
    EXPECT_EQ(sound.played, (QStringList{u"start"_s, u"1"_s}));
    EXPECT_EQ(engine.SoundQueue().Top(), 10);
    // Each number holds the queue for 300 ms and the next one starts on the following 100 ms step,
    // so eleven need about 4.4 s.
    RunTo(10000);
    QStringList expected{u"start"_s};
    for (int car = 1; car <= 12; ++car)
        expected << QString::number(car);
    EXPECT_EQ(sound.played, expected);
}

TEST_F(SoundPacing, FinishAnnouncementFollowsTheNumberPlaying)
{
    MakeRound(2, 2, 1, 5, 1);
    Start();
    PassAt(10000, 1); // car 2 finishes: "terminerpour" plays and "2" waits
    PassAt(10100, 0); // car 1 finishes 100 ms later, while busy
    // The queue now holds "2", "terminerpour" and "1", in that order; each waits for the length of
    // the sound before it.
    EXPECT_EQ(sound.played, (QStringList{u"start"_s, u"terminerpour"_s}));
    RunTo(11200);
    EXPECT_EQ(sound.played.size(), 2) << "terminerpour keeps the queue quiet for 1200 ms";
    RunTo(11300);
    EXPECT_EQ(sound.played.last(), u"2"_s);
    RunTo(11600);
    EXPECT_EQ(sound.played.last(), u"2"_s) << "a number is given 300 ms";
    RunTo(11700);
    EXPECT_EQ(sound.played.last(), u"terminerpour"_s);
    RunTo(12900);
    EXPECT_EQ(sound.played.last(), u"terminerpour"_s);
    RunTo(13000);
    EXPECT_EQ(sound.played.last(), u"1"_s);
}

TEST_F(SoundPacing, CarNumberOffSilencesNumbersOnly)
{
    settings.Sons.CarNumber = false;
    settings.Sons.BestLap = true;
    MakeRound(2, 2, 1, 5, 3);
    Start();
    PassAt(10000, 0);
    PassAt(20000, 0);
    PassAt(21000, 1);
    PassAt(29000, 1);
    PassAt(30000, 0);
    RunTo(40000);
    // Five passages give no number. The shortest gap between crossings is car 2's 8 s, from 21 to
    // 29 s.
    EXPECT_EQ(sound.played, (QStringList{u"start"_s, u"bestlap"_s}));
    EXPECT_EQ(engine.SoundQueue().Top(), -1);
}

TEST_F(SoundPacing, QueuedAnnouncementsWaitForTheNextHeat)
{
    MakeRound(2, 2, 3, 5, 10);
    Start();
    RunTo(1000);
    engine.RecordPassage(0, clock.Now());
    engine.RecordPassage(1, clock.Now());
    engine.StopHeat();
    RunTo(5000);
    EXPECT_EQ(sound.played, (QStringList{u"start"_s, u"1"_s}));
    // "2" is still at index 0 four seconds after the stop, far beyond the 300 ms of "1": a stopped
    // heat no longer empties the queue.
    EXPECT_EQ(engine.SoundQueue().Top(), 0);
}

} // namespace
