/*
 * Runs heats on the fake clock with a fake journal attached to the engine, then checks both what
 * was journaled and what a second engine can rebuild from it. The journal is attached in the
 * fixture's constructor, so it sees each heat from its start. The rebuilding tests keep the same
 * course: the second engine writes into the very round the first one filled, so whatever is to be
 * compared must be copied before the replay.
 */
#include "HeatFixture.h"

#include "fakes/FakeJournal.h"
#include "heat/URejoue.h"

#include <QTemporaryDir>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A journal line as the test looks at it: the instant counted from the start.
struct TVu
{
    TOriginePassage source;
    QString brut;
    // Counted from 0, and -1 when no pilot of the round matches the passage.
    int slot;
    TVerdict verdict;
    std::int64_t instantMs;
    bool operator==(const TVu&) const = default;
};

class HeatJournal : public HeatFixture
{
protected:
    HeatJournal()
    {
        // Both receivers must be on before MakeRound, because the engine gets its options from
        // these settings when the round is loaded.
        settings.LapZ = true;
        settings.GiroZ = true;
        engine.SetJournal(&journal);
    }

    std::int64_t SinceStart(TDateTime instant) const { return Ms(instant - start); }

    std::vector<TVu> Vus() const
    {
        std::vector<TVu> vus;
        for (const TJournalPassage& p : journal.passages)
            vus.push_back({p.source, p.brut, p.slot, p.verdict, SinceStart(p.instant)});
        return vus;
    }

    TFakeJournal journal;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable
// passages instead of raw bytes.
void PrintTo(const TVu& vu, std::ostream* os)
{
    *os << NomSource(vu.source).toStdString() << ' ' << vu.brut.toStdString() << " slot " << vu.slot
        << ' ' << NomVerdict(vu.verdict).toStdString() << " at " << vu.instantMs;
}

TEST_F(HeatJournal, EveryPassageOfEverySourceIsJournaledWithWhatItBecame)
{
    QTemporaryDir dossier;
    // Saving gives the course the file name that the journal's header is compared with below.
    course.SaveToFile(dossier.filePath(u"journal-heat.run"_s));
    // Two laps to run, so car 4, counted at 12 s and 30 s, has finished when it passes again at 40
    // s.
    MakeRound(4, 2, 1, 5, 2);
    Start();
    EXPECT_EQ(journal.commences, 1);
    EXPECT_EQ(journal.entete.course, course.NomFichier());
    EXPECT_EQ(journal.entete.categorie, 1);
    EXPECT_EQ(journal.entete.serie, 1);
    EXPECT_EQ(journal.entete.manche, 1);
    EXPECT_EQ(journal.entete.pilotes, manche->Pilotes);
    EXPECT_EQ(journal.entete.nbTours, 2);
    EXPECT_EQ(journal.entete.params, Params());
    EXPECT_EQ(journal.entete.depart, start);

    RunTo(2000);
    engine.KeyPress(u'1');
    RunTo(10000);
    engine.CarButton(1);
    // The clock stands at 10 s, yet the passage is expected at 11 s: a LapZ instant is the start
    // plus the receiver's milliseconds, not the moment of the call.
    engine.OnLapZPassage(102, 11000);
    engine.OnLapZPassage(250, 11500);
    RunTo(12000);
    // The car's slot sits above the low 16 bits, so 3 shifted by 16 is slot 3, car 4. With no time
    // in the message, the instant is the clock's.
    engine.OnGiroZMessage(3u << 16);
    // A backspace turns the next car key into a removal and leaves no line of its own. Car 2 has a
    // lap to lose; car 1 has none, since its passage at 2 s was refused.
    engine.KeyPress(QChar(8));
    engine.KeyPress(u'2');
    engine.KeyPress(QChar(8));
    engine.KeyPress(u'1');
    engine.KeyDown(THeatKey::F9);
    engine.SetWebcam(true);
    RunTo(20000);
    // The detection only keeps its instant. The key pressed 500 ms later names the car, and the
    // passage is journaled at 20000, not 20500.
    engine.OnWebcamDetection();
    RunTo(20500);
    engine.KeyPress(u'1');
    engine.SetWebcam(false);
    RunTo(30000);
    engine.OnLapZPassage(103, 30000);
    RunTo(40000);
    engine.OnLapZPassage(103, 40000);

    using S = TOriginePassage;
    using V = TVerdict;
    // The F9 line has a zero instant rather than one in the heat, hence SinceStart(0), which puts
    // the zero through the same conversion as the others.
    const std::vector<TVu> attendu = {
        {S::Touche, u"1"_s, 0, V::SousTempsMini, 2000},
        {S::Bouton, u"2"_s, 1, V::Compte, 10000},
        {S::LapZ, u"102"_s, 2, V::Compte, 11000},
        {S::LapZ, u"250"_s, -1, V::TranspondeurInconnu, 11500},
        {S::GiroZ, u"3"_s, 3, V::Compte, 12000},
        {S::Touche, u"2"_s, 1, V::TourRetire, 12000},
        {S::Touche, u"1"_s, 0, V::AucunTourARetirer, 12000},
        {S::Touche, u"F9"_s, 18, V::Ignore, SinceStart(0)},
        {S::Webcam, u"1"_s, 0, V::Compte, 20000},
        {S::LapZ, u"103"_s, 3, V::Compte, 30000},
        {S::LapZ, u"103"_s, 3, V::VoitureArrivee, 40000},
    };
    EXPECT_EQ(Vus(), attendu);
    ASSERT_EQ(journal.passages.size(), attendu.size());
    EXPECT_EQ(journal.passages[2].recepteurMs, 11000);
    EXPECT_EQ(journal.passages[1].recepteurMs, std::nullopt);
    // Arrival on both clocks: the webcam key arrived after the detection it was timed with.
    EXPECT_EQ(SinceStart(journal.passages[8].mur), 20500);
    EXPECT_EQ(journal.passages[8].tick, startTick + 20500);

    engine.StopHeat();
    EXPECT_EQ(journal.termines, 1);
    // Outside a heat nothing more is journaled.
    engine.OnGiroZMessage(0);
    EXPECT_EQ(journal.passages.size(), attendu.size());
}

struct TRejoue
{
    const char* name;
    int typeCourse;
    int typeDepart;
};

class Replay : public HeatJournal, public testing::WithParamInterface<TRejoue>
{
};

// A heat with laps under the minimum, removals, finishes and cars starting at their own time,
// rebuilt from its journal, gives the round every lap and time it had.
TEST_P(Replay, JournalRebuildsTheRoundExactly)
{
    const TRejoue& cas = GetParam();
    // Set before MakeRound, which hands the options to the engine.
    settings.TempsMiniParTour = 5;
    settings.MinLapTime = MillisecondsToDateTime(5000);
    MakeRound(4, cas.typeCourse, cas.typeDepart, 1, 4);
    Start();
    std::int64_t ms = 900;
    for (int i = 0; i < 60; ++i) {
        // Gaps run from 1300 to 5399 ms without a regular beat: the first passages fall at 2200,
        // 7319 and 12157 ms.
        ms += 1300 + (i * 7919) % 4100;
        RunTo(ms);
        // Cars come in the order 1, 4, 3, 2. As the source alternates too, cars 1 and 3 pass by
        // transponder, cars 2 and 4 by key.
        const int slot = (i * 3) % 4;
        // At i = 21 and 43 a car key follows the backspace at once; at 10, 32 and 54 a LapZ
        // passage comes in between.
        if (i % 11 == 10)
            engine.KeyPress(QChar(8));
        // The receiver reads 37 ms behind the clock, so a replay that took the wrong one of the
        // two times would give different laps.
        if (i % 2 == 0)
            engine.OnLapZPassage(100 + slot, static_cast<int>(ms - 37));
        else
            engine.KeyPress(QChar(u'1' + slot));
    }
    engine.StopHeat();
    ASSERT_GT(journal.passages.size(), 50u);
    // A copy, because the replay overwrites this round.
    const TManche avant = *manche;
    // Finishes are asked of the engine, so the first engine's answers are kept for comparison with
    // the second's.
    const std::vector<bool> arrives = {engine.Finished(0), engine.Finished(1), engine.Finished(2),
                                       engine.Finished(3)};

    TFakeClock autreHorloge;
    // A day later: any time taken from this clock instead of the journal would show in the totals.
    autreHorloge.SetNow(start + 1.0);
    THeatEngine rejoue(autreHorloge, sound, notifier);
    const auto cible = TrouveManche(course, journal.entete);
    ASSERT_TRUE(cible);
    // Drops the sounds of the first heat, so that the empty list below proves the replay silent.
    sound.played.clear();
    RejoueJournal(rejoue, course, *cible, journal.Journal());
    rejoue.StopHeat();

    EXPECT_EQ(manche->Tours, avant.Tours);
    EXPECT_EQ(manche->TempsTotal, avant.TempsTotal);
    EXPECT_EQ(manche->MeilleurTour, avant.MeilleurTour);
    EXPECT_EQ(manche->TempsParTour, avant.TempsParTour);
    EXPECT_EQ(manche->Ordre, avant.Ordre);
    EXPECT_TRUE(manche->Terminee);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(rejoue.Finished(slot), arrives[static_cast<std::size_t>(slot)]) << slot;
    EXPECT_TRUE(sound.played.isEmpty());
    // Guards against a comparison of two nearly empty rounds, which would pass without proving
    // much.
    EXPECT_GT(std::accumulate(avant.Tours.begin(), avant.Tours.end(), 0), 8);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfHeat, Replay,
    testing::Values(TRejoue{"laps_at_signal", 2, 1}, TRejoue{"laps_first_car", 2, 2},
                    TRejoue{"laps_staggered", 2, 3}, TRejoue{"time_at_signal", 1, 1},
                    TRejoue{"time_first_car", 1, 2}, TRejoue{"time_staggered", 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeatJournal, RoundThatIsNotTheJournalsIsNotRebuilt)
{
    MakeRound(3, 2, 1, 5, 3);
    // The header can be had from a loaded round without starting the heat.
    TJournalEntete entete = engine.Entete();
    QString raison;
    EXPECT_TRUE(TrouveManche(course, entete, &raison));
    entete.manche = 2;
    EXPECT_FALSE(TrouveManche(course, entete, &raison));
    EXPECT_TRUE(raison.contains(u"no round 2"_s));
    entete = engine.Entete();
    // The same pilots in another order are refused too: the journal names cars by slot, so laps
    // would go to the wrong pilot.
    entete.pilotes.swapItemsAt(0, 1);
    EXPECT_FALSE(TrouveManche(course, entete, &raison));
    EXPECT_TRUE(raison.contains(u"pilots"_s));
}

TEST_F(HeatJournal, ResumedHeatGoesOnFromItsStartWithoutRestartingTheReceiver)
{
    MakeRound(2, 1, 1, 5, 0);
    Start();
    RunTo(10000);
    engine.OnLapZPassage(100, 10000);
    engine.OnLapZPassage(101, 12000);
    // Taken before StopHeat, so it is the journal of a heat that was cut off, not ended.
    const TJournal avant = journal.Journal();
    engine.StopHeat();

    // The program starts again two minutes after the start, long after the crash.
    TFakeJournal nouveau;
    TFakeClock horloge;
    horloge.SetNow(start + MillisecondsToDateTime(120000));
    THeatEngine repris(horloge, sound, notifier);
    int departs = 0;
    // Set before the replay, so the single start expected below covers both calls: a second signal
    // from either would fail the test.
    repris.OnChange = [&departs](THeatChange change) { departs += change == THeatChange::Depart; };
    repris.SetJournal(&nouveau);
    RejoueJournal(repris, course, *TrouveManche(course, avant.entete), avant);
    // Two of the five minutes have gone.
    EXPECT_TRUE(repris.PeutContinuer());
    repris.Reprend(avant.passages);

    EXPECT_TRUE(repris.Running());
    EXPECT_EQ(departs, 1) << "its sources listen again";
    EXPECT_TRUE(repris.Reprise()) << "without restarting the receiver's clock";
    EXPECT_EQ(nouveau.entete.depart, start);
    // The new journal holds the old passages once: replaying and resuming together neither lose
    // nor double them.
    EXPECT_EQ(nouveau.passages, avant.passages);
    // The receiver's clock still counts from the original start.
    repris.OnLapZPassage(100, 125000);
    // Car 1's second lap ends 125 s after the original start, although the new engine's clock
    // reads 120 s.
    EXPECT_EQ(manche->Tours, (TIntArray{2, 1}));
    EXPECT_EQ(Ms(manche->TempsTotal[0]), 125000);
    ASSERT_EQ(nouveau.passages.size(), 3u);
    EXPECT_EQ(nouveau.passages[2].verdict, TVerdict::Compte);
    // Past its duration the heat cannot go on.
    horloge.SetNow(start + MillisecondsToDateTime(300000));
    EXPECT_FALSE(repris.PeutContinuer());
    repris.StopHeat();
    EXPECT_EQ(nouveau.termines, 1);
}

} // namespace
