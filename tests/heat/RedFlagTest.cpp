#include "HeatFixture.h"
#include "document/UDocument.h"
#include "fakes/FakeJournal.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "heat/URecuperation.h"
#include "heat/URejoue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A one-minute race of three cars on the fake clock, its journal kept.
class RedFlag : public HeatFixture
{
protected:
    RedFlag()
    {
        engine.SetJournal(&journal);
        MakeRound(3, 1, 1, 1, 0);
    }

    // A car button at ms: timed, counted and journaled as the heat window's.
    void PassAt(std::int64_t ms, int slot)
    {
        RunTo(ms);
        engine.CarButton(slot);
    }
    void Flag(std::int64_t ms)
    {
        RunTo(ms);
        engine.DrapeauRouge();
    }
    // The restart at ms, its countdown run on the 100 ms timer up to the green.
    void Resume(std::int64_t ms)
    {
        RunTo(ms);
        engine.RepriseDrapeau();
        while (engine.CountingDown()) {
            RunTo(elapsedMs + 100);
            engine.CountdownTick();
        }
    }
    std::vector<TVerdict> Verdicts() const
    {
        std::vector<TVerdict> verdicts;
        for (const TJournalPassage& passage : journal.passages)
            verdicts.push_back(passage.verdict);
        return verdicts;
    }

    TFakeJournal journal;
};

TEST_F(RedFlag, RedFlagFreezesTheRaceClockAndTheTimeLeft)
{
    settings.CptARebourds = 3;
    engine.LoadRound(course, *categorie, *serie, *manche, Params());
    Start();
    PassAt(10000, 0);
    sound.played.clear();
    Flag(20000);
    EXPECT_EQ(engine.Drapeau(), TDrapeau::Rouge);
    EXPECT_EQ(sound.played.value(0), u"drapeaurouge"_s);
    // Forty seconds under the flag: the clock stays at 20 s, 40 s left, and the heat could go
    // on long after its minute on the wall clock.
    RunTo(80000);
    EXPECT_EQ(engine.ElapsedText(), FormatLongTime(MillisecondsToDateTime(20000)));
    EXPECT_EQ(engine.RemainingText(), FormatLongTime(MillisecondsToDateTime(40000)));
    EXPECT_TRUE(engine.PeutContinuer());
    EXPECT_FALSE(engine.FinishAnnounced());

    // The restart counts down three seconds with its beeps, under the flag still, then green.
    sound.played.clear();
    RunTo(90000);
    engine.RepriseDrapeau();
    EXPECT_EQ(engine.Drapeau(), TDrapeau::Reprise);
    EXPECT_TRUE(engine.CountingDown());
    EXPECT_TRUE(engine.Running());
    PassAt(91000, 1);
    Resume(90000);
    EXPECT_EQ(engine.Drapeau(), TDrapeau::Vert);
    // Beeps at 90, 91.1 and 92.2 s on the 100 ms timer, green past the three seconds.
    EXPECT_EQ(sound.played.count(u"default"_s), 3);
    EXPECT_EQ(sound.played.last(), u"start"_s);
    const std::int64_t green = elapsedMs;
    EXPECT_EQ(green, 93300);

    // Race time from here: 20 s before the flag plus the time since the green.
    PassAt(green + 15000, 0);
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{10000, 25000}));
    EXPECT_EQ(Ms(manche->TempsTotal[0]), 35000);
    RunTo(114000);
    EXPECT_EQ(engine.ElapsedText(), FormatLongTime(MillisecondsToDateTime(114000 - 73300)));
    RunTo(green + 41000);
    EXPECT_TRUE(engine.FinishAnnounced());
    EXPECT_FALSE(engine.PeutContinuer());
    EXPECT_EQ(Verdicts(),
              (std::vector<TVerdict>{TVerdict::Compte, TVerdict::DrapeauRouge, TVerdict::Compte}));
    ASSERT_EQ(journal.drapeaux.size(), 2u);
    EXPECT_FALSE(journal.drapeaux[0].vert);
    EXPECT_EQ(journal.drapeaux[0].mur, start + MillisecondsToDateTime(20000));
    EXPECT_EQ(journal.drapeaux[0].apres, 1u);
    EXPECT_TRUE(journal.drapeaux[1].vert);
    EXPECT_EQ(journal.drapeaux[1].mur, start + MillisecondsToDateTime(green));
    EXPECT_EQ(journal.drapeaux[1].apres, 2u);
}

TEST_F(RedFlag, RedFlagPassagesAreJournaledNotCountedButTheLapInProgressWithItsSetting)
{
    struct TCase
    {
        const char* name;
        bool tourEnCours;
        int typeDepart;
        std::vector<TVerdict> verdicts; // of the passages under the flag
        std::vector<std::int64_t> laps0;
        std::vector<std::int64_t> laps1;
    };
    using V = TVerdict;
    const TCase cases[] = {
        // Nothing counts under the flag: car 1's next lap is 10 s of race before the flag and
        // 8 s after the green.
        {"flag only",
         false,
         1,
         {V::DrapeauRouge, V::DrapeauRouge, V::DrapeauRouge},
         {10500, 18000},
         {12500}},
        // Each car ends its lap in progress under the flag, its time running to its crossing;
        // car 1's second crossing under the flag does not count, and its next lap runs from the
        // green.
        {"lap in progress",
         true,
         1,
         {V::Compte, V::DrapeauRouge, V::Compte},
         {10500, 14000, 8000},
         {12500, 14500}},
        // Staggered: car 3 had not started, its first crossing under the flag does not start it.
        {"staggered",
         true,
         3,
         {V::Compte, V::DrapeauRouge, V::Compte},
         {10000, 14000, 8000},
         {12000, 14500}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.TourEnCoursDrapeau = c.tourEnCours;
        settings.QualifParam.TypeDepart = c.typeDepart;
        const QStringList pilotes = manche->Pilotes;
        manche->SetPilotes({});
        manche->SetPilotes(pilotes);
        manche->Terminee = false;
        engine.LoadRound(course, *categorie, *serie, *manche, Params());
        Start();
        PassAt(500, 0);
        PassAt(500, 1);
        PassAt(10500, 0);
        PassAt(12500, 1);
        Flag(20500);
        PassAt(24500, 0);
        PassAt(26000, 0);
        PassAt(27000, 1);
        if (c.typeDepart == 3)
            PassAt(28000, 2);
        Resume(40500);
        PassAt(48500, 0);
        engine.StopHeat();
        const std::vector<TVerdict> verdicts = Verdicts();
        std::vector<TVerdict> sousDrapeau(verdicts.begin() + 4, verdicts.end() - 1);
        if (c.typeDepart == 3) {
            EXPECT_EQ(sousDrapeau.back(), TVerdict::DrapeauRouge) << "car 3 not started";
            EXPECT_EQ(manche->Tours[2], 0);
            sousDrapeau.pop_back();
        }
        EXPECT_EQ(LapMs(0), c.laps0);
        EXPECT_EQ(LapMs(1), c.laps1);
        EXPECT_EQ(sousDrapeau, c.verdicts);
        EXPECT_EQ(verdicts.size(), c.typeDepart == 3 ? 9u : 8u);
    }
}

TEST_F(RedFlag, RedFlagTwiceInOneHeat)
{
    Start();
    PassAt(10000, 0);
    Flag(15000);
    engine.DrapeauRouge(); // a second press changes nothing
    Resume(25000);
    PassAt(30000, 0); // 10 s of race since the last lap
    Flag(40000);
    PassAt(45000, 0);
    Resume(70000);
    PassAt(72000, 0); // 10 s of race before the flag, 2 s after the green
    RunTo(73000);
    EXPECT_EQ(LapMs(0), (std::vector<std::int64_t>{10000, 10000, 12000}));
    EXPECT_EQ(engine.ElapsedText(), FormatLongTime(MillisecondsToDateTime(73000 - 10000 - 30000)));
    EXPECT_EQ(journal.drapeaux.size(), 4u);
    // The journal replayed into the same round gives the same laps.
    const TTpsParTour laps = manche->TempsParTour;
    engine.StopHeat();
    THeatEngine rejoue(clock, sound, notifier);
    RejoueJournal(rejoue, course, {categorie, serie, manche}, journal.Journal());
    EXPECT_EQ(manche->TempsParTour, laps);
    EXPECT_EQ(rejoue.Drapeau(), TDrapeau::Vert);
}

TEST_F(RedFlag, RedFlagJournalLinesReadBack)
{
    TJournalEntete entete;
    entete.params.TourEnCoursDrapeau = true;
    const TJournalDrapeau rouge{false, 1234, 46000.25, 0};
    const TJournalDrapeau vert{true, 5678, 46000.5, 0};
    TJournalPassage passage;
    passage.verdict = TVerdict::DrapeauRouge;
    const TJournal lu = ParseJournal(FormatEntete(entete) + FormatDrapeau(rouge) +
                                     FormatPassage(passage) + FormatDrapeau(vert));
    EXPECT_TRUE(lu.entete.params.TourEnCoursDrapeau);
    ASSERT_EQ(lu.drapeaux.size(), 2u);
    EXPECT_EQ(lu.drapeaux[0], rouge);
    EXPECT_EQ(lu.drapeaux[1], (TJournalDrapeau{true, 5678, 46000.5, 1}));
    EXPECT_EQ(lu.passages.at(0).verdict, TVerdict::DrapeauRouge);
    EXPECT_THROW(ParseJournal(FormatEntete(entete) + "FLAG event=yellow tick=1 wall=2\n"),
                 EJournal);
    // A journal written before the flag existed reads with the setting off.
    QByteArray ancien = FormatEntete(entete);
    ancien.replace(" red-flag-lap=1", "");
    EXPECT_FALSE(ParseJournal(ancien).entete.params.TourEnCoursDrapeau);
}

// A saved race whose heat of Anne and Paul runs with its journal in a temporary folder.
class RedFlagSession : public testing::Test
{
protected:
    static constexpr TDateTime Depart = 46000.75;

    RedFlagSession()
    {
        ResetGlobals();
        Settings().AutoSave = true;
    }
    ~RedFlagSession() override { ResetGlobals(); }

    QString Journaux() const { return dossier.filePath(u"journals"_s); }
    QString Course() const { return dossier.filePath(u"course.run"_s); }
    void At(std::int64_t ms) { clock.SetNow(Depart + MillisecondsToDateTime(ms)); }

    // A heat of a minute: laps at 10 s, a flag at 20 s, a passage under it.
    void HeatUnderTheFlag(TDocument& document, THeatSession& session, TFichierJournal& journal)
    {
        session.SetJournal(&journal);
        TCategorie* categorie = document.NouvelleCategorie();
        TSerie* serie = document.NouvelleSerie(*categorie);
        for (const QString& nom : {u"Anne"_s, u"Paul"_s}) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = nom;
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        TManche* manche = document.NouvelleManche(*categorie, *serie);
        manche->Duree = 1;
        EXPECT_TRUE(document.Enregistrer(Course()));
        At(0);
        EXPECT_TRUE(session.Ouvre(*categorie, *serie, *manche));
        EXPECT_TRUE(session.Demarre());
        At(10000);
        session.Bouton(0);
        At(12000);
        session.Bouton(1);
        At(20000);
        session.DrapeauRouge();
        At(25000);
        session.Bouton(0);
        journal.Attend();
    }

    QTemporaryDir dossier;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeNotifier notifier;
};

TEST_F(RedFlagSession, RedFlagHeatKilledUnderTheFlagIsRecoveredUnderIt)
{
    QString path;
    {
        TFakeNotifier notifier1;
        TFichierJournal journal1(Journaux(), notifier1);
        TDocument document1(notifier1);
        THeatSession heat1(document1, clock, sound, notifier1);
        HeatUnderTheFlag(document1, heat1, journal1);
        path = journal1.Path();
        // The program dies under the flag.
    }
    ResetGlobals();
    Settings().AutoSave = true;
    TFakeJournal nouveau;
    TDocument document(notifier);
    THeatSession heat(document, clock, sound, notifier);
    heat.SetJournal(&nouveau);
    notifier.Repondre(TReponse::Oui);
    notifier.Repondre(TReponse::Oui);
    At(90000);
    TManche* manche = TRecuperation(document, heat, notifier, Journaux()).Propose();
    ASSERT_NE(manche, nullptr);
    EXPECT_TRUE(heat.Running());
    EXPECT_EQ(heat.Drapeau(), TDrapeau::Rouge);
    EXPECT_EQ(manche->Tours, (TIntArray{1, 1}));
    // The resumed journal holds the flag where it was, and the passage under it.
    ASSERT_EQ(nouveau.drapeaux.size(), 1u);
    EXPECT_EQ(nouveau.drapeaux[0].apres, 2u);
    EXPECT_EQ(nouveau.passages.size(), 3u);
    EXPECT_EQ(nouveau.passages[2].verdict, TVerdict::DrapeauRouge);
    // The clock stayed at 20 s all along; green at 100 s, a lap 5 s later is 15 s of race.
    heat.TickHorloge();
    EXPECT_EQ(heat.Ecoule(), FormatLongTime(MillisecondsToDateTime(20000)));
    At(100000);
    heat.RepriseDrapeau();
    EXPECT_EQ(heat.Drapeau(), TDrapeau::Vert);
    At(105000);
    heat.Bouton(0);
    EXPECT_EQ(DateTimeToMilliseconds(manche->TempsParTour[0].back()), 15000);
}

TEST_F(RedFlagSession, RedFlagRestartKeepsTheAbandonedRunInTheJournal)
{
    TFichierJournal journal(Journaux(), notifier);
    TDocument document(notifier);
    THeatSession heat(document, clock, sound, notifier);
    HeatUnderTheFlag(document, heat, journal);
    const QString premier = journal.Path();
    TManche& manche = *heat.Manche();

    At(30000);
    ASSERT_TRUE(heat.Recommence());
    EXPECT_TRUE(heat.Running());
    EXPECT_EQ(heat.Drapeau(), TDrapeau::Vert);
    EXPECT_FALSE(manche.Terminee);
    EXPECT_EQ(manche.Tours, (TIntArray{0, 0}));
    EXPECT_TRUE(manche.TempsParTour[0].empty());
    EXPECT_EQ(heat.Engine().RoundStart(), Depart + MillisecondsToDateTime(30000));
    At(40000);
    heat.Bouton(0);
    EXPECT_EQ(DateTimeToMilliseconds(manche.TempsTotal[0]), 10000);
    journal.Attend();

    // The abandoned run stays in its journal with its passages, closed as restarted: it is no
    // heat to recover. The new run has a journal of its own.
    EXPECT_NE(journal.Path(), premier);
    const TJournal abandonne = LitJournal(premier);
    EXPECT_TRUE(abandonne.ferme);
    EXPECT_EQ(abandonne.fin, u"restarted"_s);
    EXPECT_EQ(abandonne.passages.size(), 3u);
    EXPECT_EQ(abandonne.drapeaux.size(), 1u);
    EXPECT_EQ(LitJournal(journal.Path()).passages.size(), 1u);
    const std::vector<QString> candidats =
        TRecuperation(document, heat, notifier, Journaux()).Candidats();
    EXPECT_EQ(std::count(candidats.begin(), candidats.end(), premier), 0);
}

} // namespace
