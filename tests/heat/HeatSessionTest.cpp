#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UWiimoteSource.h"
#include "devices/U_Wiimote.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeHidDevice.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/TestGlobals.h"
#include "fakes/WiimoteReports.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A race of one category, one series and one round in the document, run by a session on a
// fake clock with a LapZ and a GiroZ source the test drives. The options are the program's.
class HeatSession : public testing::Test
{
protected:
    static constexpr TDateTime Day = 46000.5;

    HeatSession()
    {
        ResetGlobals();
        clock.SetNow(Day);
        clock.SetTick(5000000);
        session.AjouteSource(lapZ);
        session.AjouteSource(giroZ);
    }
    ~HeatSession() override { ResetGlobals(); }

    // Cars whose pilots carry transponder 100 + slot; the round has a 5-minute duration and
    // 10 laps, as a new round of the default settings would not: the tests set what they need.
    void MakeRound(int cars)
    {
        TCourse& course = document.Course();
        categorie = course.Categories.NouvelleCategorie();
        categorie->Libelle = u"Mini-Z"_s;
        serie = categorie->NouvelleSerie();
        for (int slot = 0; slot < cars; ++slot) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote %1"_s.arg(slot + 1);
            pilote->LapZIds = {QString::number(100 + slot)};
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        manche = serie->NouvelleManche();
        manche->Duree = 5;
        manche->NbTours = 10;
    }

    void Start()
    {
        ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
        ASSERT_TRUE(session.Demarre());
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        ASSERT_TRUE(session.Running());
        start = clock.Now();
    }

    void At(std::int64_t ms) { clock.SetNow(start + MillisecondsToDateTime(ms)); }

    std::vector<std::int64_t> LapMs(int slot) const
    {
        std::vector<std::int64_t> laps;
        for (const TDateTime lap : manche->TempsParTour[static_cast<std::size_t>(slot)])
            laps.push_back(DateTimeToMilliseconds(lap));
        return laps;
    }

    // Starts the held round of a session of the test's own and runs its countdown.
    void StartHeat(THeatSession& heat)
    {
        ASSERT_TRUE(heat.Ouvre(*categorie, *serie, *manche));
        ASSERT_TRUE(heat.Demarre());
        while (heat.CountingDown()) {
            clock.Advance(100);
            heat.TickDepart();
        }
        ASSERT_TRUE(heat.Running());
        start = clock.Now();
    }

    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeNotifier notifier;
    TFakeSource lapZ{TOriginePassage::LapZ, u"LapZ"_s};
    TFakeSource giroZ{TOriginePassage::GiroZ, u"GiroZ"_s};
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
    TDateTime start = 0;
};

// The options window stays open while no heat runs: what it changes after a round was opened
// is what the heat runs with.
TEST_F(HeatSession, SessionTakesTheOptionsInForceAtTheStart)
{
    Settings().SetTempsMiniParTour(7);
    Settings().QualifParam.TypeCourse = 1;
    Settings().QualifParam.TypeDepart = 1;
    Settings().LapZ = false;
    MakeRound(2);
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));

    Settings().SetTempsMiniParTour(1);
    Settings().QualifParam.TypeCourse = 2;
    Settings().QualifParam.TypeDepart = 3;
    Settings().LapZ = true;
    Start();

    const THeatParams& params = session.Engine().Params();
    EXPECT_EQ(params.TypeCourse, 2);
    EXPECT_EQ(params.TypeDepart, 3);
    EXPECT_TRUE(params.LapZ);
    EXPECT_EQ(DateTimeToMilliseconds(params.MinLapTime), 1000);
    EXPECT_EQ(lapZ.calls, QStringList{u"Start"_s});
    EXPECT_TRUE(giroZ.calls.isEmpty()) << "GiroZ is off";

    // Start type 3: the first crossing starts the car; then three laps 3 s apart.
    for (const std::int64_t ms : {2000, 5000, 8000, 11000}) {
        At(ms);
        session.Caractere(u'1');
    }
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{3000, 3000, 3000}));
    lapZ.Envoie(u"101"_s, 4000);
    lapZ.Envoie(u"101"_s, 6500);
    EXPECT_EQ(LapMs(1), std::vector<std::int64_t>{2500}) << "LapZ was switched on after opening";

    // Changing the options during the heat changes nothing of it.
    Settings().SetTempsMiniParTour(30);
    SettingsEvents().Notify();
    At(14000);
    session.Caractere(u'1');
    EXPECT_EQ(manche->Tours[0], 4);
}

// The lap target is not kept in the race file: a round read back runs with the target of the
// options; without one the start is refused and says why.
TEST_F(HeatSession, SessionRoundReopenedFromItsFileCountsLapsOrRefusesWithoutATarget)
{
    Settings().QualifParam.TypeCourse = 2;
    Settings().QualifParam.NbTour = 3;
    MakeRound(1);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"course.run"_s);
    ASSERT_TRUE(document.Enregistrer(path));
    ASSERT_TRUE(document.Charger(path));
    categorie = document.Course().Categories[0];
    serie = categorie->Series[0];
    manche = serie->Manches[0];
    ASSERT_EQ(manche->NbTours, 0);

    Start();
    for (const std::int64_t ms : {10000, 20000, 30000, 40000}) {
        At(ms);
        session.Caractere(u'1');
    }
    EXPECT_EQ(manche->Tours[0], 3);
    EXPECT_TRUE(session.Engine().Finished(0));
    session.Arrete();

    TManche* autre = serie->NouvelleManche();
    Settings().QualifParam.NbTour = 0;
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *autre));
    EXPECT_FALSE(session.Demarre());
    EXPECT_FALSE(session.Busy());
    EXPECT_FALSE(document.HeatRunning());
    ASSERT_EQ(notifier.Textes().size(), 1);
    EXPECT_TRUE(notifier.Textes()[0].contains(u"tours"_s));
}

TEST_F(HeatSession, SessionDeviceFailuresAreToldOnceAndTheHeatGoesOn)
{
    Settings().LapZ = true;
    Settings().GiroZ = true;
    giroZ.failStart = true;
    MakeRound(2);
    Start();
    EXPECT_EQ(notifier.Textes(), QStringList{u"Erreur Init GiroZ"_s});

    At(12000);
    lapZ.Envoie(u"100"_s, 10000);
    EXPECT_EQ(LapMs(0), std::vector<std::int64_t>{10000}) << "the receiver's time";

    notifier.Vider();
    lapZ.lien.Fail(u"port perdu"_s);
    lapZ.lien.Fail(u"port perdu"_s);
    EXPECT_EQ(notifier.Textes(), QStringList{u"LapZ : port perdu"_s});
    At(20000);
    session.Caractere(u'2');
    EXPECT_EQ(manche->Tours[1], 1) << "the heat runs on the other sources";

    session.Arrete();
    EXPECT_TRUE(lapZ.Libre());
    EXPECT_TRUE(giroZ.Libre());
    EXPECT_EQ(notifier.Textes().size(), 1);
}

// The receiver's passages reach a training window and the heat through the same source; while
// the heat holds it, nobody else can take it.
TEST_F(HeatSession, SessionAndTrainingShareOneLapZSource)
{
    Settings().LapZ = true;
    TFakeSerialTransport transport;
    transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
    TLapZ link(transport, notifier);
    link.Open();
    TLapZSource source(link);
    THeatSession heat(document, clock, sound, notifier);
    heat.AjouteSource(source);
    MakeRound(2);

    QStringList vus;
    {
        const TPriseSource training(&source, nullptr,
                                    [&vus](const TPassage& passage) { vus << passage.brut; });
        ASSERT_TRUE(training.Tenue());
        transport.Deliver("#P64000100$");
        EXPECT_EQ(vus, QStringList{u"100"_s});
    }
    ASSERT_TRUE(heat.Ouvre(*categorie, *serie, *manche));
    ASSERT_TRUE(heat.Demarre());
    clock.Advance(10000);
    transport.Deliver("#P65002710$"); // transponder 101 at 10 s on the receiver
    EXPECT_EQ(manche->Tours[1], 1);
    EXPECT_EQ(vus.size(), 1) << "the training window is closed";

    const TPriseSource pendant(&source, nullptr, [](const TPassage&) {});
    EXPECT_FALSE(pendant.Tenue()) << "the heat holds the receiver";
    heat.Arrete();
    transport.Deliver("#P65004E20$");
    EXPECT_EQ(manche->Tours[1], 1);
    EXPECT_EQ(transport.Written, "#S$#F$#S$#F$");
}

// A source the heat does not hold (its setting is off, a training window has it) counts nothing
// in the heat, though its listeners still get its passages.
TEST_F(HeatSession, SessionCountsOnlyTheSourcesItHolds)
{
    Settings().LapZ = false;
    MakeRound(2);
    QStringList vus;
    const TPriseSource training(&lapZ, nullptr,
                                [&vus](const TPassage& passage) { vus << passage.brut; });
    ASSERT_TRUE(training.Tenue());
    Start();
    lapZ.Envoie(u"101"_s, 4000);
    lapZ.Envoie(u"101"_s, 9000);
    EXPECT_EQ(vus.size(), 2);
    EXPECT_EQ(manche->Tours[1], 0);
}

// A finished round is shown from the race alone: the engine stays empty, the tables are those
// the engine showed when the heat stopped, the clock shows the whole time run, and the round
// cannot be started again.
TEST_F(HeatSession, SessionShowsAFinishedRoundWithoutTheEngine)
{
    MakeRound(3);
    Start();
    for (const auto& [ms, car] : std::vector<std::pair<int, QChar>>{
             {9000, u'2'}, {10000, u'1'}, {19000, u'2'}, {21000, u'1'}, {30000, u'3'}}) {
        At(ms);
        session.Caractere(car);
    }
    session.Arrete();
    const TGrid resultats = ResultsGrid(session.View());
    const TGrid ordre = OrderGrid(session.View());
    ASSERT_TRUE(session.Ferme());

    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    EXPECT_FALSE(session.Engine().Loaded());
    EXPECT_EQ(session.Manche(), manche);
    const TGrid montres[] = {ResultsGrid(session.View()), OrderGrid(session.View())};
    for (const auto& [vu, attendu] : {std::pair{&montres[0], &resultats}, {&montres[1], &ordre}}) {
        ASSERT_EQ(vu->RowCount(), attendu->RowCount());
        ASSERT_EQ(vu->ColCount(), attendu->ColCount());
        for (int row = 0; row < vu->RowCount(); ++row)
            for (int col = 0; col < vu->ColCount(); ++col)
                EXPECT_EQ(vu->Cell(col, row), attendu->Cell(col, row)) << col << "," << row;
    }
    EXPECT_EQ(session.Ecoule(), FormatLongTime(5 / 1440.0));
    EXPECT_EQ(session.Restant(), FormatLongTime(0));
    EXPECT_FALSE(session.Demarre());
    EXPECT_FALSE(session.Engine().Loaded());
}

// Speeds use the track of the category raced, measured when its heat starts: not the race's own
// length, which is that of the track saved last, whatever its category.
TEST_F(HeatSession, SessionSpeedsUseTheTrackOfTheRacedCategoryTakenAtTheStart)
{
    const QLocale avant;
    QLocale::setDefault(QLocale::c());
    document.Course().LongueurPiste = 99;
    MakeRound(1);
    TCategorie* sansPiste = categorie;
    TSerie* serieSansPiste = serie;
    TManche* mancheSansPiste = manche;
    MakeRound(1);
    std::map<const TCategorie*, std::int32_t> pistes{{categorie, 25}};
    session.SetMesurePiste([&pistes](const TCategorie& mesuree) {
        const auto trouvee = pistes.find(&mesuree);
        return trouvee == pistes.end() ? 0 : trouvee->second;
    });

    ASSERT_TRUE(session.Ouvre(*sansPiste, *serieSansPiste, *mancheSansPiste));
    EXPECT_EQ(ResultsGrid(session.View()).ColCount(), 8) << "no track: no speed";
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    EXPECT_EQ(ResultsGrid(session.View()).Cell(8, 0), u"Km/h"_s);

    pistes[categorie] = 50; // the track redrawn after the round was opened
    Start();
    EXPECT_EQ(session.Engine().LongueurPiste(), 50);
    for (const std::int64_t ms : {10000, 20000}) {
        At(ms);
        session.Caractere(u'1');
    }
    pistes[categorie] = 10; // redrawn during the heat: not this heat's track
    session.Arrete();
    // 2 laps of 50 m in 20 s.
    EXPECT_EQ(ResultsGrid(session.View()).Cell(8, 1), u"18.000"_s);

    // Shown again once finished, the round takes its category's track as it now stands.
    ASSERT_TRUE(session.Ferme());
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    EXPECT_EQ(ResultsGrid(session.View()).Cell(8, 1), u"3.600"_s);
    pistes.clear();
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    EXPECT_EQ(ResultsGrid(session.View()).ColCount(), 8) << "its track gone: no speed";
    QLocale::setDefault(avant);
}

TEST_F(HeatSession, SessionMarksTheRaceAtStartAndStopAndTellsEveryLap)
{
    MakeRound(1);
    int progres = 0;
    QObject::connect(&document, &TDocument::MancheEnCours, &document, [&progres] { ++progres; });
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    EXPECT_FALSE(document.Modifie());
    Start();
    EXPECT_TRUE(document.HeatRunning());
    EXPECT_TRUE(document.Modifie());
    document.Course().SetModified(false);
    At(10000);
    session.Caractere(u'1');
    EXPECT_EQ(progres, 1);
    EXPECT_FALSE(document.Modifie()) << "a lap does not rewrite the file";
    session.Arrete();
    EXPECT_TRUE(manche->Terminee);
    EXPECT_TRUE(document.Modifie());
    EXPECT_FALSE(document.HeatRunning());
}

TEST_F(HeatSession, SessionHoldsItsRoundAgainstDeletionWhileItRuns)
{
    MakeRound(1);
    Start();
    EXPECT_FALSE(document.SupprimerManche(*serie, *manche));
    EXPECT_EQ(notifier.Textes().size(), 1);
    EXPECT_EQ(session.Engine().Manche(), manche);
    session.Arrete();

    notifier.Repondre(TReponse::Oui);
    EXPECT_TRUE(document.SupprimerManche(*serie, *manche));
    EXPECT_FALSE(session.Loaded()) << "the session let the round go before it was freed";
    EXPECT_EQ(document.MancheTenue(), nullptr);
}

// A heat rebuilt from its journal after a crash goes on: its receiver listens again without a
// new start command, so its clock still counts from the heat's start.
TEST_F(HeatSession, SessionResumedHeatKeepsTheReceiversClock)
{
    Settings().LapZ = true;
    MakeRound(2);
    TFakeJournal journal;
    session.SetJournal(&journal);
    Start();
    At(10000);
    lapZ.Envoie(u"100"_s, 10000);
    const TJournal avant = journal.Journal();
    session.Arrete();
    lapZ.calls.clear();

    clock.SetNow(start + MillisecondsToDateTime(60000));
    const std::optional<TMancheJournal> cible = TrouveManche(document.Course(), avant.entete);
    ASSERT_TRUE(cible);
    ASSERT_TRUE(session.Rejoue(avant, *cible));
    EXPECT_TRUE(document.HeatRunning());
    EXPECT_EQ(manche->Tours[0], 1);
    ASSERT_TRUE(session.PeutContinuer());
    session.Reprend(avant.passages);
    EXPECT_EQ(lapZ.calls, QStringList{u"Reprise"_s});
    lapZ.Envoie(u"100"_s, 61000);
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{10000, 51000}));
    session.Arrete();
    EXPECT_EQ(lapZ.calls, (QStringList{u"Reprise"_s, u"Stop"_s}));
    session.SetJournal(nullptr);
}

// A Wiimote on a scripted HID device and its source, in a session of their own.
struct TWiimoteHeat
{
    explicit TWiimoteHeat(THeatSession& heat) { heat.AjouteSource(source); }

    void FinishSetUp()
    {
        while (wiimote.SetUpRunning())
            wiimote.SetUpStep();
    }
    // A car of this dot size under the camera at one poll.
    void Crossing(int x, int size)
    {
        hid.Receive(WiimoteReports::Camera(x, 400, size));
        source.TimerPollTimer();
    }

    TFakeHidDevice hid;
    TWiimote wiimote{hid};
    TWiimoteSource source{wiimote};
};

// With the default bounds a dot of size 2 is lane 1: the second car.
TEST_F(HeatSession, SessionCountsTheWiimotesPassagesOnlyWithItsSetting)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Settings().Wiimote = on;
        THeatSession heat(document, clock, sound, notifier);
        TWiimoteHeat wiimote(heat);
        wiimote.hid.Present = true;
        MakeRound(2);
        StartHeat(heat);
        wiimote.FinishSetUp();
        EXPECT_EQ(wiimote.hid.OpenCount, on ? 1 : 0);

        At(10000);
        wiimote.Crossing(300, 2);
        At(12000);
        wiimote.source.TimerPollTimer();
        EXPECT_EQ(LapMs(1), on ? std::vector<std::int64_t>{10000} : std::vector<std::int64_t>{})
            << "one lap, timed at the crossing";
        EXPECT_EQ(manche->Tours[0], 0);

        heat.Arrete();
        EXPECT_FALSE(wiimote.hid.IsOpen());
        EXPECT_TRUE(wiimote.source.Libre());
        EXPECT_TRUE(notifier.Textes().isEmpty());
    }
}

// No Wiimote at the start: told once, the heat runs; plugged in later, it is set up and counts;
// at the stop it is released.
TEST_F(HeatSession, SessionWiimoteMissingAtTheStartIsToldOnceAndCountsOncePluggedIn)
{
    Settings().Wiimote = true;
    THeatSession heat(document, clock, sound, notifier);
    TWiimoteHeat wiimote(heat);
    MakeRound(2);
    StartHeat(heat);
    EXPECT_EQ(notifier.Textes(), QStringList{u"Erreur Init Wiimote"_s});

    At(10000);
    heat.Caractere(u'1');
    EXPECT_EQ(manche->Tours[0], 1) << "the heat runs without it";

    wiimote.hid.Plug(true);
    wiimote.FinishSetUp();
    At(20000);
    wiimote.Crossing(300, 2);
    EXPECT_EQ(manche->Tours[1], 1);
    EXPECT_EQ(notifier.Textes().size(), 1);

    heat.Arrete();
    EXPECT_FALSE(wiimote.hid.IsOpen());
    EXPECT_FALSE(wiimote.hid.Watching);
}

} // namespace
