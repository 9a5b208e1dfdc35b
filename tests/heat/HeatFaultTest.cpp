#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/LapZHeat.h"
#include "fakes/SimulateurLapZ.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "heat/URecuperation.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/UNotifierCourse.h"
#include "support/USettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A disk that fills up when told.
class TDisquePlein : public TFileOps
{
public:
    void WriteNew(const QString& path, const QByteArray& bytes) override
    {
        if (plein)
            throw EFichier(path, u"no space left on device"_s);
        TFileOps::WriteNew(path, bytes);
    }
    bool plein = false;
};

// A receiver whose first frame arrives while it is being started.
class TRecepteurPresse : public TFakeSource
{
public:
    TRecepteurPresse()
        : TFakeSource(TOriginePassage::LapZ, u"LapZ"_s)
    {
    }

protected:
    void DoStart(bool restart) override
    {
        TFakeSource::DoStart(restart);
        Envoie(u"100"_s, 0);
    }
};

// The journal's disk: full from when it is told until it is told again.
class TDisqueJournal : public TEcritureJournal
{
public:
    qint64 Ecrit(int fd, const char* data, qint64 taille) override
    {
        if (plein) {
            errno = ENOSPC;
            return -1;
        }
        return TEcritureJournal::Ecrit(fd, data, taille);
    }
    std::atomic<bool> plein{false};
};

// The program started again on the same user folder, asked to recover what the journals hold.
struct TRedemarrage
{
    explicit TRedemarrage(TDateTime maintenant) { clock.SetNow(maintenant); }
    TManche* Propose(const QString& journaux)
    {
        notifier.Repondre(TReponse::Oui);
        return TRecuperation(document, session, notifier, journaux).Propose();
    }
    TFakeNotifier notifier;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
};

std::vector<std::int64_t> ToursMs(const TManche& manche)
{
    std::vector<std::int64_t> tours;
    for (const TDateTime tour : manche.TempsParTour[0])
        tours.push_back(DateTimeToMilliseconds(tour));
    return tours;
}

TEST(NotifierCourse, FaultsDuringAHeatAreNoticesThatHoldNothingBack)
{
    TFakeNotifier boites;
    TNotifierCourse notifier(boites);
    bool enCourse = false;
    notifier.SetEnCourse([&enCourse] { return enCourse; });
    QStringList avis;
    QObject::connect(&notifier, &TNotifierCourse::Avis,
                     [&avis](const QString& texte) { avis << texte; });

    notifier.Erreur(u"avant"_s);
    enCourse = true;
    notifier.Erreur(u"disque plein"_s);
    notifier.Message(u"récepteur perdu"_s);
    boites.Repondre(TReponse::Oui);
    EXPECT_EQ(notifier.Question(u"continuer ?"_s, TBoutons::OuiNon), TReponse::Oui);
    enCourse = false;
    notifier.Message(u"après"_s);

    EXPECT_EQ(boites.Textes(), (QStringList{u"avant"_s, u"continuer ?"_s, u"après"_s}));
    EXPECT_EQ(avis, (QStringList{u"disque plein"_s, u"récepteur perdu"_s}));
}

// A saved race of one car carrying transponder 100 and three rounds of 5 minutes, on a disk
// that fills up when told, told through the notifier of the program; a session on a fake clock
// with the receiver and the journal each test gives it.
class HeatFault : public testing::Test
{
protected:
    HeatFault()
    {
        ResetGlobals();
        Settings().LapZ = true;
        Settings().QualifParam.TypeCourse = 1;
        Settings().QualifParam.TypeDepart = 1;
        Settings().SetTempsMiniParTour(5);
        notifier.SetEnCourse([this] { return document.HeatRunning(); });
        QObject::connect(&notifier, &TNotifierCourse::Avis,
                         [this](const QString& texte) { avis << texte; });
        auto pilote = std::make_unique<TPilote>();
        pilote->LapZIds = {u"100"_s};
        serie.AjoutePilote(pilote->Id, 0);
        categorie.Pilotes.Add(std::move(pilote));
        for (TManche*& manche : manches) {
            manche = document.NouvelleManche(categorie, serie);
            manche->Duree = 5;
        }
        EXPECT_TRUE(document.Enregistrer(course));
        clock.SetNow(46000.5);
    }
    ~HeatFault() override
    {
        session.SetJournal(nullptr);
        ResetGlobals();
    }

    void Start(TManche& manche, THeatJournal& journal, TPassageSource& recepteur)
    {
        session.SetJournal(&journal);
        session.AjouteSource(recepteur);
        ASSERT_TRUE(session.Ouvre(categorie, serie, manche));
        ASSERT_TRUE(session.Demarre());
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        ASSERT_TRUE(session.Running());
    }

    TFakeNotifier boites;
    TNotifierCourse notifier{boites};
    QStringList avis;
    TDisquePlein disque;
    TDocument document{notifier, disque};
    TCategorie& categorie = *document.NouvelleCategorie();
    TSerie& serie = *document.NouvelleSerie(categorie);
    TManche* manches[3] = {};
    QTemporaryDir dossier;
    const QString course = dossier.filePath(u"course.run"_s);
    TFakeClock clock;
    TFakeSoundPlayer sound;
    THeatSession session{document, clock, sound, notifier};
};

// The disk is full when the heat starts: the automatic save fails, yet no box opens, the heat
// runs and its journal is open before the receiver starts, so the receiver's first frame, sent
// while it starts, is journaled and every later passage counted.
TEST_F(HeatFault, FaultFailedSaveAtStartHoldsNoPassageBack)
{
    document.Course().AutoSave = true;
    disque.plein = true;
    TFakeJournal journal;
    TRecepteurPresse recepteur;
    Start(*manches[0], journal, recepteur);
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();
    EXPECT_EQ(avis.size(), 1) << "the failed save is told once, without a box";
    ASSERT_EQ(journal.passages.size(), 1u) << "the frame sent while the receiver started";

    for (const int ms : {10000, 20000}) {
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, ms);
    }
    EXPECT_EQ(journal.passages.size(), 3u);
    EXPECT_EQ(manches[0]->Tours[0], 2);
    session.Arrete();
    EXPECT_TRUE(boites.Affiches().empty());
}

// A heat stopped while the race is not on the disk keeps its journal open, so that a crash
// before the next save offers it again; the first save that succeeds ends the journals of every
// round it wrote. With automatic saving the journal ends at the stop.
TEST_F(HeatFault, FaultStoppedHeatUnsavedIsOfferedUntilTheRaceIsSaved)
{
    const QString journaux = dossier.filePath(u"journaux"_s);
    TFichierJournal journal(journaux, notifier);
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    const auto court = [&](TManche& manche) {
        Start(manche, journal, recepteur);
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, 10000);
        session.Arrete();
        journal.Attend();
        clock.Advance(60000);
    };

    court(*manches[0]);
    court(*manches[1]);
    EXPECT_EQ(JournauxInterrompus(journaux).size(), 2u) << "neither round is on the disk";
    ASSERT_TRUE(document.Enregistrer(course));
    EXPECT_TRUE(JournauxInterrompus(journaux).empty());

    document.Course().AutoSave = true;
    court(*manches[2]);
    EXPECT_TRUE(JournauxInterrompus(journaux).empty()) << "saved at the stop";
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();
}

// The journal's disk fills 10 s into the heat and frees 30 s later. The heat window and the
// status bar hear of it at once, and again when it is written once more; the passages of those
// 30 s wait in memory and reach the journal in order, before its stop and closing lines. The
// next start offers nothing and the saved laps stand.
TEST_F(HeatFault, FaultFullJournalDiskLosesNoPassage)
{
    document.Course().AutoSave = true;
    const QString journaux = dossier.filePath(u"journaux"_s);
    TDisqueJournal disqueJournal;
    TFichierJournal journal(journaux, notifier, disqueJournal);
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], journal, recepteur);
    const QString path = journal.Path();
    int envoyes = 0;
    for (int ms = 6000; ms <= 120000; ms += 6000) {
        if (ms == 12000)
            disqueJournal.plein = true;
        if (ms == 42000) {
            ASSERT_TRUE(WaitFor([&] { return avis.size() == 1; }))
                << "the full disk is said during the heat";
            EXPECT_TRUE(avis[0].contains(path)) << avis[0].toStdString();
            disqueJournal.plein = false;
            ASSERT_TRUE(WaitFor([&] { return avis.size() == 2; })) << "and its return";
        }
        clock.Advance(6000);
        recepteur.Envoie(u"100"_s, ms);
        ++envoyes;
    }
    session.Arrete();
    EXPECT_EQ(journal.EnRetard(), 0u);
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();

    const TJournal relu = LitJournal(path);
    EXPECT_TRUE(relu.arrete);
    EXPECT_TRUE(relu.ferme);
    ASSERT_EQ(relu.passages.size(), static_cast<std::size_t>(envoyes));
    for (int i = 0; i < envoyes; ++i)
        EXPECT_EQ(relu.passages[static_cast<std::size_t>(i)].recepteurMs, 6000 * (i + 1));
    TRedemarrage redemarrage(clock.Now());
    EXPECT_EQ(redemarrage.Propose(journaux), nullptr);
    EXPECT_TRUE(redemarrage.notifier.Affiches().empty());
}

// The journal's disk is still full when the heat stops and when the program is killed after
// its save: the journal holds only the start of the heat and no closing line. The next start
// does not rebuild the saved round from it (it would lose laps): nothing is offered, the file's
// laps stand and the journal is closed so that it is not looked at again.
TEST_F(HeatFault, FaultJournalShorterThanTheSavedRoundIsNotOffered)
{
    document.Course().AutoSave = true;
    const QString journaux = dossier.filePath(u"journaux"_s);
    TDisqueJournal disqueJournal;
    auto journal = std::make_unique<TFichierJournal>(journaux, notifier, disqueJournal);
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], *journal, recepteur);
    const QString path = journal->Path();
    for (int ms = 6000; ms <= 60000; ms += 6000) {
        if (ms == 18000) {
            journal->Attend();
            disqueJournal.plein = true;
        }
        clock.Advance(6000);
        recepteur.Envoie(u"100"_s, ms);
    }
    session.Arrete();
    EXPECT_EQ(journal->EnRetard(), 1u) << "its lines wait for the disk";
    const TIntArray sauves = manches[0]->Tours;
    ASSERT_EQ(sauves[0], 10);
    session.SetJournal(nullptr);
    journal.reset(); // the program is killed: what waited is lost
    const TJournal court = LitJournal(path);
    ASSERT_FALSE(court.ferme);
    ASSERT_LT(court.passages.size(), 10u);

    TRedemarrage redemarrage(clock.Now());
    EXPECT_EQ(redemarrage.Propose(journaux), nullptr);
    EXPECT_TRUE(redemarrage.notifier.Affiches().empty())
        << redemarrage.notifier.Textes().join(u'|').toStdString();
    TCourse relue;
    relue.LoadFromFile(course);
    EXPECT_EQ(relue.Categories[0]->Series[0]->Manches[0]->Tours, sauves);
    EXPECT_TRUE(relue.Categories[0]->Series[0]->Manches[0]->Terminee);
    EXPECT_EQ(LitJournal(path).fin, u"file-kept"_s);
}

// Stopped, its save failed, then killed: the heat is offered once for rebuilding (its result is
// not in the file) and never for resuming, for the receiver had its stop already.
TEST_F(HeatFault, FaultStoppedThenKilledHeatIsRebuiltNeverResumed)
{
    const QString journaux = dossier.filePath(u"journaux"_s);
    auto journal = std::make_unique<TFichierJournal>(journaux, notifier);
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], *journal, recepteur);
    const QString path = journal->Path();
    for (const int ms : {10000, 20000, 30000}) {
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, ms);
    }
    disque.plein = true;
    document.Course().AutoSave = true;
    session.Arrete();
    journal->Attend();
    session.SetJournal(nullptr);
    journal.reset(); // killed before a save succeeded
    ASSERT_TRUE(LitJournal(path).arrete);
    ASSERT_FALSE(LitJournal(path).ferme);

    // Started again one minute into the five-minute heat: it could go on, but it was stopped.
    TRedemarrage redemarrage(clock.Now());
    TManche* manche = redemarrage.Propose(journaux);
    ASSERT_NE(manche, nullptr);
    ASSERT_EQ(redemarrage.notifier.Affiches().size(), 1u)
        << redemarrage.notifier.Textes().join(u'|').toStdString();
    EXPECT_TRUE(redemarrage.notifier.Textes()[0].contains(u"3 passages"_s));
    EXPECT_FALSE(redemarrage.session.Running());
    EXPECT_TRUE(manche->Terminee);
    EXPECT_EQ(manche->Tours[0], 3);
    EXPECT_EQ(LitJournal(path).fin, u"recovered"_s);
}

// A receiver time far beyond the heat's own (a garbled frame) is refused and journaled as
// such; the car goes on counting from its true crossings.
TEST_F(HeatFault, FaultReceiverTimeFarAheadIsRefusedAndTheCarCountsOn)
{
    TFakeJournal journal;
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], journal, recepteur);
    struct TTrame
    {
        std::uint32_t avance; // computer time since the previous frame
        int recepteurMs;
    };
    for (const TTrame trame :
         {TTrame{10000, 10000}, TTrame{1000, 86400000}, TTrame{7000, 18000}, TTrame{9000, 27000}}) {
        clock.Advance(trame.avance);
        recepteur.Envoie(u"100"_s, trame.recepteurMs);
    }
    ASSERT_EQ(journal.passages.size(), 4u);
    EXPECT_EQ(journal.passages[1].verdict, TVerdict::TempsInvraisemblable);
    EXPECT_EQ(journal.passages[2].verdict, TVerdict::Compte);
    EXPECT_EQ(journal.passages[3].verdict, TVerdict::Compte);
    const TTimeArray& tours = manches[0]->TempsParTour[0];
    ASSERT_GE(tours.size(), 2u);
    EXPECT_EQ(DateTimeToMilliseconds(tours[tours.size() - 2]), 8000);
    EXPECT_EQ(DateTimeToMilliseconds(tours.back()), 9000);
    session.Arrete();
}

// A receiver lost mid-heat is told once and journaled, asked every second to come back, and
// its return told once and journaled too. Powered again, it counts from a zero of its own: its
// first passage, timed on arrival, gives the shift of its clock, and the laps after it are
// timed by the receiver again. The journal rebuilds the same laps and the same shift.
TEST_F(HeatFault, FaultReceiverBackWithAClockOfItsOwnTimesItsLapsRight)
{
    TFakeJournal journal;
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], journal, recepteur);
    const auto passe = [&](std::uint32_t avance, int recepteurMs) {
        clock.Advance(avance);
        recepteur.Envoie(u"100"_s, recepteurMs);
    };
    passe(10000, 10000);
    passe(10000, 20000);
    clock.Advance(5000);
    recepteur.lien.Fail(u"port disparu"_s);
    session.TickAppareils();
    clock.Advance(10000);
    recepteur.revient = true;
    session.TickAppareils();
    session.TickAppareils();
    passe(5000, 2000);
    passe(9000, 11000);

    ASSERT_EQ(journal.passages.size(), 4u);
    for (const TJournalPassage& passage : journal.passages)
        EXPECT_EQ(passage.verdict, TVerdict::Compte);
    EXPECT_EQ(ToursMs(*manches[0]), (std::vector<std::int64_t>{10000, 10000, 20000, 9000}));
    ASSERT_EQ(journal.appareils.size(), 2u);
    EXPECT_FALSE(journal.appareils[0].retour);
    EXPECT_TRUE(journal.appareils[1].retour);
    EXPECT_EQ(journal.appareils[1].apres, 2u);
    ASSERT_EQ(avis.size(), 2) << avis.join(u'|').toStdString();
    EXPECT_TRUE(avis[0].contains(u"port disparu"_s));
    EXPECT_TRUE(avis[1].startsWith(u"LapZ"_s));
    EXPECT_TRUE(boites.Affiches().empty());
    session.Arrete();

    const TTimeArray tours = manches[0]->TempsParTour[0];
    THeatEngine moteur(clock, sound, notifier);
    const auto cible = TrouveManche(document.Course(), journal.entete);
    ASSERT_TRUE(cible);
    RejoueJournal(moteur, document.Course(), *cible, journal.Journal());
    EXPECT_EQ(moteur.DecalageLapZ(), std::optional<std::int64_t>(38000));
    EXPECT_EQ(manches[0]->TempsParTour[0], tours);
    moteur.StopHeat();
    // The journal of the heat resumed after a crash holds its passages again, not the return.
    TJournal reprise = journal.Journal();
    reprise.appareils.clear();
    RejoueJournal(moteur, document.Course(), *cible, reprise);
    EXPECT_EQ(moteur.DecalageLapZ(), std::optional<std::int64_t>(38000));
    moteur.StopHeat();
}

// A receiver back whose clock kept counting from the start (only its cable was out) keeps its
// times as they are; one back without a passage yet learns its shift from the next one.
TEST_F(HeatFault, FaultReceiverBackWithItsClockRunningKeepsItsTimes)
{
    TFakeJournal journal;
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], journal, recepteur);
    clock.Advance(10000);
    recepteur.Envoie(u"100"_s, 10000);
    recepteur.lien.Fail(u"câble"_s);
    recepteur.revient = true;
    session.TickAppareils();
    EXPECT_FALSE(session.Engine().DecalageLapZ());
    // The frame arrives 300 ms after the receiver saw the crossing.
    clock.Advance(20300);
    recepteur.Envoie(u"100"_s, 30000);
    EXPECT_EQ(session.Engine().DecalageLapZ(), std::optional<std::int64_t>(0));
    EXPECT_EQ(ToursMs(*manches[0]), (std::vector<std::int64_t>{10000, 20000}));
    session.Arrete();
}

// A receiver back after a loss may first send what it holds: passages it stored (sent again
// together on its return) or a frame queued in the line during the reopen. None of them sets its
// clock: a passage counted already is journaled as sent again, one the loss hid counts at its
// own time, and the clock is learnt from live frames. Times in ms of the heat; the car laps in
// 10 s, the receiver is lost from 25 s to 35 s.
TEST_F(HeatFault, HubReceiverBackIsNotMisledByQueuedOrStoredFrames)
{
    const struct
    {
        const char* name;
        // After the return: receiver time of each frame and the heat's time at its arrival.
        std::vector<std::pair<int, std::uint32_t>> trames;
        std::vector<TVerdict> verdicts;
        std::vector<std::int64_t> tours;
        std::int64_t decalage;
    } cases[] = {
        {"its clock ran on; it sends its stored passages again, 30 s being one the loss hid",
         {{10000, 35100}, {20000, 35120}, {30000, 35140}, {40000, 40300}},
         {TVerdict::DejaCompte, TVerdict::DejaCompte, TVerdict::Compte, TVerdict::Compte},
         {10000, 10000, 10000, 10000},
         0},
        {"powered again at 30 s, with a frame from before the loss queued during the reopen",
         {{20000, 35000}, {6000, 36300}, {16000, 46200}},
         {TVerdict::DejaCompte, TVerdict::Compte, TVerdict::Compte},
         {10000, 10000, 16200, 10000},
         30200},
    };
    TFakeSource recepteur(TOriginePassage::LapZ, u"LapZ"_s);
    session.AjouteSource(recepteur);
    TManche** manche = manches;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeJournal journal;
        session.SetJournal(&journal);
        ASSERT_TRUE(session.Ouvre(categorie, serie, **manche));
        ASSERT_TRUE(session.Demarre());
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        ASSERT_TRUE(session.Running());
        const std::uint32_t depart = clock.Tick();
        recepteur.revient = false;
        const auto passe = [&](std::uint32_t heatMs, int recepteurMs) {
            clock.Advance(depart + heatMs - clock.Tick());
            recepteur.Envoie(u"100"_s, recepteurMs);
        };
        passe(10000, 10000);
        passe(20000, 20000);
        clock.Advance(5000);
        recepteur.lien.Fail(u"port disparu"_s);
        session.TickAppareils();
        clock.Advance(10000);
        recepteur.revient = true;
        session.TickAppareils();
        journal.passages.clear();
        for (const auto& [ms, arrivee] : c.trames)
            passe(arrivee, ms);

        std::vector<TVerdict> verdicts;
        for (const TJournalPassage& passage : journal.passages)
            verdicts.push_back(passage.verdict);
        EXPECT_EQ(verdicts, c.verdicts);
        EXPECT_EQ(ToursMs(**manche), c.tours);
        EXPECT_EQ(session.Engine().DecalageLapZ(), std::optional<std::int64_t>(c.decalage));
        session.Arrete();
        session.SetJournal(nullptr);
        ++manche;
    }
}

// lapz-sim is the receiver; stopped, it takes its terminal away as an unplugged adapter does,
// and a new one on the same link plugs it in again. The heat's own timer reopens the port
// without a start command; the receiver, powered again, is started from its own panel (the
// test sends the start command to it). Every passage sent is journaled and counted, the loss
// and the return are told once each, in the English of the interface, and nothing is modal.
class HeatFaultPty : public testing::Test
{
protected:
    HeatFaultPty() { ResetGlobals(); }
    ~HeatFaultPty() override { ResetGlobals(); }
};

TEST_F(HeatFaultPty, FaultUnpluggedReceiverIsReopenedAndCountsOn)
{
    Lang().SetDossier(QStringLiteral(KORV_LANGUAGE_DIR));
    ASSERT_TRUE(Lang().Charge(u"english"_s));
    QTemporaryDir dossier;
    const auto script = [&](const QByteArray& texte) {
        QFile file(dossier.filePath(u"script.txt"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(texte) == texte.size());
        return file.fileName();
    };
    auto sim = std::make_unique<TSimulateurLapZ>(
        dossier, QStringList{u"--script"_s, script("1500 100\n3000 100\n")});

    TLapZHeat heat(sim->Link(), {u"100"_s}, 5);
    QStringList avis;
    QObject::connect(&heat.notifier, &TNotifierCourse::Avis,
                     [&avis](const QString& texte) { avis << texte; });
    TSystemClock clock;
    TFakeSoundPlayer sound;
    TFakeJournal journal;
    {
        THeatSession session(heat.document, clock, sound, heat.notifier);
        session.SetJournal(&journal);
        session.AjouteSource(*heat.source);
        ASSERT_TRUE(session.Ouvre(*heat.categorie, *heat.serie, *heat.manche));
        ASSERT_TRUE(session.Demarre());
        ASSERT_TRUE(session.Running());
        ASSERT_TRUE(WaitFor([&] { return journal.passages.size() == 2; }));

        sim->Stop();
        ASSERT_TRUE(WaitFor([&] { return !heat.lapZ.IsOpen(); }));
        sim = std::make_unique<TSimulateurLapZ>(
            dossier, QStringList{u"--script"_s, script("1000 100\n2500 100\n")});
        ASSERT_TRUE(WaitFor([&] { return heat.lapZ.IsOpen(); }));
        QFile panneau(sim->Link());
        ASSERT_TRUE(panneau.open(QIODevice::WriteOnly));
        panneau.write("#S$");
        panneau.close();
        ASSERT_TRUE(WaitFor([&] { return journal.passages.size() == 4; }));
        session.Arrete();
        session.SetJournal(nullptr);
    }

    for (const TJournalPassage& passage : journal.passages)
        EXPECT_EQ(passage.verdict, TVerdict::Compte);
    const std::vector<std::int64_t> tours = ToursMs(*heat.manche);
    ASSERT_EQ(tours.size(), 4u);
    EXPECT_EQ(tours[0], 1500);
    EXPECT_EQ(tours[1], 1500);
    EXPECT_EQ(tours[3], 1500) << "timed by the receiver's clock again";
    ASSERT_EQ(journal.appareils.size(), 2u);
    EXPECT_FALSE(journal.appareils[0].retour);
    EXPECT_TRUE(journal.appareils[1].retour);
    ASSERT_EQ(avis.size(), 2) << avis.join(u'|').toStdString();
    EXPECT_TRUE(avis[0].startsWith(u"LapZ receiver disconnected ("_s)) << avis[0].toStdString();
    EXPECT_EQ(avis[1], u"LapZ is back: the heat counts its passages again."_s);
    EXPECT_TRUE(heat.boites.Affiches().empty()) << heat.boites.Textes().join(u'|').toStdString();
}

} // namespace
