/*
 * Checks how a heat cut short is offered again at the next program start and rebuilt from its
 * journal. The fixture first plays the interrupted run with its own document, session and file
 * journal, then drops them all, leaving just the race file and the journal on disk. Each test
 * queues the user's answers, calls Demarre at a chosen time after the start, and looks at the
 * round in memory, the race file read back, the closing word of the journal and the messages
 * shown. Answers must be queued before Demarre, since the questions are asked inside it.
 */
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "heat/URecuperation.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TGenre = TFakeNotifier::TAffiche::Genre;

// A saved race with automatic saving whose one-minute heat (Anne and Paul) died 31 s after its
// start, its journal left without the closing line; then the program starts again.
class Recuperation : public testing::Test
{
protected:
    static constexpr TDateTime Depart = 46000.75;

    Recuperation()
    {
        ResetGlobals();
        Settings().AutoSave = true;
        Settings().QualifParam.TypeCourse = 1;
        Settings().QualifParam.TypeDepart = 1;
        CourseInterrompue();
        // Settings are global and would outlive the first run; resetting them imitates a new
        // process. Only AutoSave is set again, as the tests expect the recovered round to be
        // written without an explicit save.
        ResetGlobals();
        Settings().AutoSave = true;
        // The resumed heat writes to a fake journal, so its calls can be counted while the journal
        // on disk stays that of the first run.
        heat.SetJournal(&nouveauJournal);
    }
    ~Recuperation() override { ResetGlobals(); }

    void CourseInterrompue()
    {
        TFakeNotifier notifier1;
        TFakeClock clock1;
        clock1.SetNow(Depart);
        TFakeSoundPlayer sound1;
        TFichierJournal journal1(Journaux(), notifier1);
        TDocument document1(notifier1);
        THeatSession heat1(document1, clock1, sound1, notifier1);
        heat1.SetJournal(&journal1);
        TCategorie* categorie = document1.NouvelleCategorie();
        TSerie* serie = document1.NouvelleSerie(*categorie);
        for (const QString& nom : {u"Anne"_s, u"Paul"_s}) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = nom;
            // The id is read here because the pilot is moved into the category just below.
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        TManche* manche = document1.NouvelleManche(*categorie, *serie);
        manche->Duree = 1;
        // Saved before the start, so the race file knows the round but none of its laps: whatever
        // Relue() later finds there came from the recovery.
        EXPECT_TRUE(document1.Enregistrer(Course()));
        EXPECT_TRUE(heat1.Ouvre(*categorie, *serie, *manche));
        EXPECT_TRUE(heat1.Demarre());
        // Anne crosses at 10 and 20 s, Paul at 15 and 30 s: two laps each, of 10 s and of 15 s.
        for (const auto& [ms, slot] : {std::pair{10000, 0}, {15000, 1}, {20000, 0}, {30000, 1}}) {
            clock1.SetNow(Depart + MillisecondsToDateTime(ms));
            heat1.Bouton(slot);
        }
        // Copied now, because the round belongs to document1 and is destroyed with it at the end
        // of this method.
        toursAvant = manche->Tours;
        tempsAvant = manche->TempsParTour;
        journal1.Attend();
        journalPath = journal1.Path();
        // The heat session dies with the heat running: no stop, no closing line.
    }

    QString Journaux() const { return dossier.filePath(u"journals"_s); }
    QString Course() const { return dossier.filePath(u"course.run"_s); }
    TManche& MancheOuverte() const
    {
        // Needs a loaded race: with nothing loaded, as after a declined recovery, these indexes
        // would be out of range.
        return *document.Course().Categories[0]->Series[0]->Manches[0];
    }
    TManche Relue() const
    {
        // Reads the file into a separate race, so the check doesn't see the open document. The
        // round is returned by value because relue dies here.
        TCourse relue;
        relue.LoadFromFile(Course());
        return *relue.Categories[0]->Series[0]->Manches[0];
    }
    // The program starts again ms after the heat's start.
    TManche* Demarre(std::int64_t ms)
    {
        clock.SetNow(Depart + MillisecondsToDateTime(ms));
        // Propose() returns the recovered round, or nullptr when nothing was offered, the offer
        // was declined or the round could not be found.
        return TRecuperation(document, heat, notifier, Journaux()).Propose();
    }
    std::vector<TGenre> Genres() const
    {
        std::vector<TGenre> genres;
        for (const auto& affiche : notifier.Affiches())
            genres.push_back(affiche.genre);
        return genres;
    }

    QTemporaryDir dossier;
    TIntArray toursAvant;
    TTpsParTour tempsAvant;
    QString journalPath;

    TFakeNotifier notifier;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeJournal nouveauJournal;
    // Declaration order matters: the document takes the notifier, and the session takes the
    // document, clock and sound, so each must be built after what it refers to and destroyed
    // before it.
    TDocument document{notifier};
    THeatSession heat{document, clock, sound, notifier};
};

TEST_F(Recuperation, HeatOverIsRebuiltStoppedAndSaved)
{
    ASSERT_EQ(JournauxInterrompus(Journaux()), std::vector<QString>{journalPath});
    notifier.Repondre(TReponse::Oui);
    // Five minutes after the start, the one-minute heat can't go on, so there is one question and
    // no offer to resume.
    TManche* manche = Demarre(5 * 60000);

    ASSERT_EQ(manche, &MancheOuverte());
    EXPECT_EQ(Genres(), std::vector<TGenre>{TGenre::Question});
    EXPECT_TRUE(notifier.Textes()[0].contains(u"course.run"_s));
    EXPECT_TRUE(notifier.Textes()[0].contains(u"4 passages"_s));
    // The literal counts keep the next comparison from passing on two empty arrays.
    EXPECT_EQ(manche->Tours, (TIntArray{2, 2}));
    EXPECT_EQ(manche->Tours, toursAvant);
    EXPECT_EQ(manche->TempsParTour, tempsAvant);
    EXPECT_TRUE(manche->Terminee);
    EXPECT_FALSE(heat.Running());
    // Marked modified, hence written at once with automatic saving.
    const TManche relue = Relue();
    EXPECT_EQ(relue.TempsParTour, tempsAvant);
    EXPECT_TRUE(relue.Terminee);
    // The journal stays, closed: it is not offered again.
    EXPECT_TRUE(QFile::exists(journalPath));
    EXPECT_TRUE(LitJournal(journalPath).ferme);
    EXPECT_EQ(LitJournal(journalPath).fin, u"recovered"_s);
    // Clears the first start's question, so that the empty list below speaks for the second start
    // alone.
    notifier.Vider();
    EXPECT_EQ(Demarre(6 * 60000), nullptr);
    EXPECT_TRUE(notifier.Affiches().empty());
}

TEST_F(Recuperation, HeatThatCanGoOnIsResumedFromItsStart)
{
    notifier.Repondre(TReponse::Oui);
    notifier.Repondre(TReponse::Oui);
    // At 40 s of 60 the heat can still run, so a second question follows: recover it, then resume
    // it.
    TManche* manche = Demarre(40000);

    ASSERT_NE(manche, nullptr);
    EXPECT_EQ(Genres(), (std::vector<TGenre>{TGenre::Question, TGenre::Question}));
    EXPECT_TRUE(heat.Running());
    EXPECT_TRUE(document.HeatRunning())
        << "the tools that take a device or change the race are off";
    EXPECT_FALSE(manche->Terminee);
    EXPECT_EQ(heat.Engine().RoundStart(), Depart);
    EXPECT_EQ(nouveauJournal.commences, 1);
    // The four old passages are written into the new journal, which makes it complete by itself if
    // the program dies again.
    EXPECT_EQ(nouveauJournal.passages.size(), 4u);
    EXPECT_EQ(nouveauJournal.entete.depart, Depart);
    // A passage now is timed from the original start.
    clock.SetNow(Depart + MillisecondsToDateTime(45000));
    heat.Bouton(0);
    // Counting from the restart at 40 s would give 5000 here.
    EXPECT_EQ(DateTimeToMilliseconds(manche->TempsTotal[0]), 45000);
    EXPECT_EQ(nouveauJournal.passages.size(), 5u);
}

TEST_F(Recuperation, HeatNotResumedIsStopped)
{
    notifier.Repondre(TReponse::Oui);
    notifier.Repondre(TReponse::Non);
    TManche* manche = Demarre(40000);
    ASSERT_NE(manche, nullptr);
    EXPECT_FALSE(heat.Running());
    EXPECT_TRUE(manche->Terminee);
    EXPECT_EQ(manche->TempsParTour, tempsAvant);
    EXPECT_EQ(nouveauJournal.commences, 0);
}

TEST_F(Recuperation, DeclinedHeatKeepsItsJournalAndLoadsNothing)
{
    notifier.Repondre(TReponse::Non);
    EXPECT_EQ(Demarre(40000), nullptr);
    EXPECT_TRUE(document.Course().NomFichier().isEmpty());
    EXPECT_TRUE(QFile::exists(journalPath));
    const TJournal journal = LitJournal(journalPath);
    EXPECT_EQ(journal.fin, u"declined"_s);
    EXPECT_EQ(journal.passages.size(), 4u);
    // The race file still has the zero laps of the save made before the start.
    EXPECT_EQ(Relue().Tours, (TIntArray{0, 0}));
}

TEST_F(Recuperation, RaceFileLostInASaveIsTakenFromItsCopy)
{
    ASSERT_TRUE(QFile::rename(Course(), Course() + u".tmp"_s));
    notifier.Repondre(TReponse::Oui);
    TManche* manche = Demarre(5 * 60000);
    ASSERT_NE(manche, nullptr);
    EXPECT_EQ(manche->TempsParTour, tempsAvant);
    EXPECT_EQ(document.Course().NomFichier(), Course());
    // Relue() opens course.run itself, so this also shows the file is back under its own name, not
    // just loaded from the .tmp copy.
    EXPECT_EQ(Relue().TempsParTour, tempsAvant);
}

TEST_F(Recuperation, HeatWithoutItsRoundIsSaidAndItsJournalKept)
{
    // The race file holds no round any more.
    {
        TDocument autre(notifier);
        ASSERT_TRUE(autre.Charger(Course()));
        TCategorie& categorie = *autre.Course().Categories[0];
        // No save is called here: the deletion reaches the race file through AutoSave. This
        // document shares the fixture's notifier, hence the Vider() that follows.
        ASSERT_TRUE(autre.SupprimerManche(*categorie.Series[0], *categorie.Series[0]->Manches[0]));
    }
    notifier.Vider();
    notifier.Repondre(TReponse::Oui);
    EXPECT_EQ(Demarre(40000), nullptr);
    EXPECT_EQ(Genres(), (std::vector<TGenre>{TGenre::Question, TGenre::Erreur}));
    EXPECT_TRUE(notifier.Textes()[1].contains(journalPath));
    // Left unclosed, unlike after a recovery or a refusal.
    EXPECT_FALSE(LitJournal(journalPath).ferme);
}

// A heat stopped whose result never reached the race file (an older copy of the file put back,
// a save lost) is offered at the next start too; rebuilt, it is stopped, not resumed, and saved.
// Once recovered it is not offered again.
TEST_F(Recuperation, FaultStoppedHeatMissingFromTheRaceFileIsOffered)
{
    FermeJournal(journalPath, u"stop"_s);
    // Closed by "stop", the journal no longer counts as interrupted; what gets it offered is the
    // race file, where the round is not finished.
    ASSERT_TRUE(JournauxInterrompus(Journaux()).empty());
    ASSERT_FALSE(Relue().Terminee);
    notifier.Repondre(TReponse::Oui);
    TManche* manche = Demarre(40000);

    ASSERT_EQ(manche, &MancheOuverte());
    // At 40 s an interrupted heat would bring a second question, about resuming. A stopped one
    // doesn't, so one answer is enough.
    EXPECT_EQ(Genres(), std::vector<TGenre>{TGenre::Question});
    EXPECT_TRUE(notifier.Textes()[0].contains(u"4 passages"_s));
    EXPECT_FALSE(heat.Running()) << "the organiser had stopped it";
    EXPECT_TRUE(manche->Terminee);
    EXPECT_EQ(manche->TempsParTour, tempsAvant);
    EXPECT_TRUE(Relue().Terminee);
    EXPECT_EQ(LitJournal(journalPath).fin, u"recovered"_s);
    notifier.Vider();
    EXPECT_EQ(Demarre(60000), nullptr);
    EXPECT_TRUE(notifier.Affiches().empty());
}

} // namespace
