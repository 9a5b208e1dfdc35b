/*
 * Checks undo and redo on a TDocument, the questions asked before results are deleted, and the
 * mending of lap times. TCourseUndo builds a race with its own document, notifier and heat
 * session; the table tests create a new one per case, while UndoTest inherits from it for tests
 * that need a single race. A case typically takes the bytes of the race, runs a command, undoes it
 * and compares. Correction marks and object addresses are compared apart, because the bytes do not
 * show them.
 */
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/LogLines.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "reports/UClassement.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every object of the race, in order: undo must give back these very objects.
std::vector<const void*> Objets(const TCourse& course)
{
    std::vector<const void*> objets;
    // Walks category, its pilots, then its series with their rounds. Two equal lists mean the same
    // objects at the same places, so pointers held elsewhere still hold after an undo.
    for (const auto& categorie : course.Categories) {
        objets.push_back(categorie.get());
        for (const auto& pilote : categorie->Pilotes)
            objets.push_back(pilote.get());
        for (const auto& serie : categorie->Series) {
            objets.push_back(serie.get());
            for (const auto& manche : serie->Manches)
                objets.push_back(manche.get());
        }
    }
    return objets;
}

// Category A: Anne, Paul and Léo in series "Qualif N°1" with a finished round and a round to
// run; category B: Zoé and an empty series; category C: two pilots and no series yet.
class TCourseUndo
{
public:
    // Builds most of the race with the document's own commands, so the undo stack is already
    // filled when a test starts. A test that counts steps must compare with the index at its
    // start, not with zero.
    TCourseUndo()
    {
        ResetGlobals();
        a = document.NouvelleCategorie();
        document.RenommerCategorie(*a, u"A"_s);
        anne = Pilote(*a, u"Anne"_s, {u"27.145"_s, u"40.685"_s});
        paul = Pilote(*a, u"Paul"_s, {u"27.145"_s});
        leo = Pilote(*a, u"Léo"_s, {u"2.4 GHz"_s});
        document.AjouteLapZId(*a, *leo, 23);
        qualif = document.NouvelleSerie(*a);
        // Fixes the rows the cases refer to by number: 0 is Anne, 1 Paul and 2 Léo.
        for (const TPilote* pilote : {anne, paul, leo})
            document.AjoutePiloteASerie(*a, *qualif, pilote->Id, 0);
        terminee = document.NouvelleManche(*a, *qualif);
        // Results are written straight into the round, without a heat and without an undo step.
        terminee->Terminee = true;
        terminee->Tours = {3, 2, 0};
        // Times are fractions of a day. The totals match the lap times below: 0.0001 + 0.00015 +
        // 0.00015 = 0.0004 for Anne and 0.00012 + 0.00018 = 0.0003 for Paul.
        terminee->TempsTotal = {0.0004, 0.0003, 0.0};
        // Léo has no lap, so he gets the marker for no best lap instead of a zero time.
        terminee->MeilleurTour = {0.0001, 0.00012, TManche::PasDeMeilleurTour};
        terminee->TempsParTour = {{0.0001, 0.00015, 0.00015}, {0.00012, 0.00018}, {}};
        aCourir = document.NouvelleManche(*a, *qualif);
        b = document.NouvelleCategorie();
        document.RenommerCategorie(*b, u"B"_s);
        zoe = Pilote(*b, u"Zoé"_s, {u"27.145"_s});
        serieB = document.NouvelleSerie(*b);
        c = document.NouvelleCategorie();
        Pilote(*c, u"Marc"_s, {u"27.145"_s});
        Pilote(*c, u"Inès"_s, {u"27.145"_s});
    }
    ~TCourseUndo() { ResetGlobals(); }

    // Adds the pilot through the same command as the editor, so the addition can be undone like
    // the others.
    TPilote* Pilote(TCategorie& categorie, const QString& nom, const QStringList& frequences)
    {
        TEditionPilote edition = EditionVide();
        edition.Nom = nom;
        edition.Frequences = frequences;
        return document.AjoutePilote(categorie, edition);
    }

    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TDocument document{notifier};
    TFakeClock clock;
    TFakeSoundPlayer sound;
    // Last of the objects that depend on one another: it is given the document, clock, sound and
    // notifier, and is destroyed before them.
    THeatSession session{document, clock, sound, notifier};
    TCategorie* a = nullptr;
    TCategorie* b = nullptr;
    TCategorie* c = nullptr;
    TPilote* anne = nullptr;
    TPilote* paul = nullptr;
    TPilote* leo = nullptr;
    TPilote* zoe = nullptr;
    TSerie* qualif = nullptr;
    TSerie* serieB = nullptr;
    TManche* terminee = nullptr;
    TManche* aCourir = nullptr;
};

// Joins the race to GoogleTest. TCourseUndo stays a plain class so that a test can also create one
// as a local variable.
class UndoTest : public testing::Test, public TCourseUndo
{
};

} // namespace

TEST_F(UndoTest, UndoEveryCommandGivesBackTheSameRaceAndRedoTheChangedOne)
{
    struct TCas
    {
        const char* nom;
        // Gets the race as an argument, as each case runs on a new one.
        std::function<bool(TCourseUndo&)> commande;
    };
    // Queues a yes before the deletions that ask because results would go; without it the command
    // would be refused.
    const auto oui = [](TCourseUndo& t) { t.notifier.Repondre(TReponse::Oui); };
    const TCas cas[] = {
        {"new category", [](TCourseUndo& t) { return t.document.NouvelleCategorie() != nullptr; }},
        {"rename a category",
         [](TCourseUndo& t) { return t.document.RenommerCategorie(*t.a, u"Z"_s); }},
        {"delete a category with results",
         [oui](TCourseUndo& t) {
             oui(t);
             return t.document.SupprimerCategorie(*t.a);
         }},
        {"method", [](TCourseUndo& t) { return t.document.SetMethodeCalcul(*t.a, 1); }},
        {"best rounds", [](TCourseUndo& t) { return t.document.SetNbMeilleuresManches(*t.a, 1); }},
        {"track", [](TCourseUndo& t) { return t.document.SetPiste(*t.b, u"ovale.trk"_s, 2450); }},
        {"final",
         [](TCourseUndo& t) {
             // The ranking names pilots by Id: Paul first, then Anne. With 1 as the last argument,
             // the final must be undone together with all it created.
             TPtLstPilote classement;
             classement.Add(std::make_unique<TPtPilote>(t.paul->Id, 0, 1));
             classement.Add(std::make_unique<TPtPilote>(t.anne->Id, 0, 2));
             return t.document.GenererFinale(*t.a, classement, 1) != nullptr;
         }},
        {"rename a pilot",
         [](TCourseUndo& t) { return t.document.RenommerPilote(*t.a, *t.paul, u"Pablo"_s); }},
        {"new pilot",
         [](TCourseUndo& t) { return t.Pilote(*t.b, u"Ana"_s, {u"40.685"_s}) != nullptr; }},
        {"pilot editor's stored changes",
         [](TCourseUndo& t) {
             TEditionPilote edition = EditionDe(*t.anne);
             edition.Club = u"RC Lyon"_s;
             edition.Frequences = {u"2.4 GHz"_s};
             edition.Photo = 4;
             return t.document.ModifiePilote(*t.a, *t.anne, edition);
         }},
        {"transponder written",
         [](TCourseUndo& t) { return t.document.AjouteLapZId(*t.a, *t.paul, 17); }},
        {"transponder taken off",
         [](TCourseUndo& t) { return t.document.RetireLapZId(*t.a, *t.leo, u"23"_s); }},
        {"delete a pilot with laps, between two others",
         [oui](TCourseUndo& t) {
             // Paul is in the middle of the list, so the undo has to put him back at index 1 and
             // not at the end.
             oui(t);
             return t.document.SupprimerPilote(*t.a, t.paul->Id);
         }},
        {"pilots moved to another category",
         [](TCourseUndo& t) {
             // Two pilots in one drop must make one undo step, since the test calls Annuler once.
             return t.document.DeposePilotes({{0, t.anne->Id}, {0, t.leo->Id}}, *t.b, nullptr,
                                             false);
         }},
        {"pilots copied onto a series of another category",
         [](TCourseUndo& t) {
             // Mixes both outcomes in one command: Anne comes from A and is copied, while Zoé is
             // already in B and just joins the series.
             return t.document.DeposePilotes({{0, t.anne->Id}, {1, t.zoe->Id}}, *t.b, t.serieB,
                                             false);
         }},
        {"new series", [](TCourseUndo& t) { return t.document.NouvelleSerie(*t.b) != nullptr; }},
        {"rename a series",
         [](TCourseUndo& t) { return t.document.RenommerSerie(*t.a, *t.qualif, u"Demi"_s); }},
        {"delete a series with results",
         [oui](TCourseUndo& t) {
             oui(t);
             return t.document.SupprimerSerie(*t.a, *t.qualif);
         }},
        {"series created", [](TCourseUndo& t) { return t.document.CreerSeries(*t.c, 1); }},
        {"pilot added to a series",
         [](TCourseUndo& t) {
             return t.document.AjoutePiloteASerie(*t.b, *t.serieB, t.zoe->Id, 0);
         }},
        {"rows exchanged",
         [](TCourseUndo& t) { return t.document.EchangePilotesSerie(*t.a, *t.qualif, 0, 2); }},
        {"row taken out",
         [](TCourseUndo& t) { return t.document.RetirePiloteDeSerie(*t.a, *t.qualif, 1); }},
        {"frequency of a row",
         [](TCourseUndo& t) { return t.document.SetFreqIndexSerie(*t.a, *t.qualif, 0, 1); }},
        {"row moved to a series of another category",
         [](TCourseUndo& t) {
             // Touches two series in two categories, so both must be restored by a single undo.
             return t.document.DeplaceLigneSerie(*t.a, *t.qualif, 0, *t.b, *t.serieB);
         }},
        {"new round",
         [](TCourseUndo& t) { return t.document.NouvelleManche(*t.a, *t.qualif) != nullptr; }},
        {"rename a round",
         [](TCourseUndo& t) {
             return t.document.RenommerManche(*t.qualif, *t.terminee, u"Essai"_s);
         }},
        {"delete a finished round before another",
         [oui](TCourseUndo& t) {
             // The deleted round is followed by another, which checks that the undo puts it back
             // before that one.
             oui(t);
             return t.document.SupprimerManche(*t.qualif, *t.terminee);
         }},
        {"laps corrected",
         [](TCourseUndo& t) { return t.document.CorrigeTours(*t.qualif, *t.terminee, 2, 4); }},
        {"lap cut in two",
         [](TCourseUndo& t) { return t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 1, 2); }},
        {"lap joined to the next",
         [](TCourseUndo& t) { return t.document.FusionneTour(*t.qualif, *t.terminee, 0, 1); }},
        {"total corrected",
         [](TCourseUndo& t) {
             return t.document.CorrigeTempsTotal(*t.qualif, *t.terminee, 1, 0.0005);
         }},
    };
    for (const TCas& cas : cas) {
        // A new race for each command, so one that undoes badly cannot spoil the next case.
        TCourseUndo t;
        const QByteArray avant = t.document.Course().ToBytes();
        const std::vector<const void*> objets = Objets(t.document.Course());
        // The marks are not part of the bytes of the race and need a comparison of their own.
        const TCorrectionsManche marques = t.terminee->Corrections;
        ASSERT_TRUE(cas.commande(t)) << cas.nom;
        const QByteArray apres = t.document.Course().ToBytes();
        // A command that changed nothing would make the undo checks below pass without proving
        // anything.
        ASSERT_NE(apres, avant) << cas.nom;
        const std::vector<const void*> objetsApres = Objets(t.document.Course());
        // Read even when the command has just deleted the round or its series. This relies on the
        // undo stack keeping the removed objects alive.
        const TCorrectionsManche marquesApres = t.terminee->Corrections;
        // Cleared so that the modified flag checked after Annuler comes from the undo itself.
        t.document.Course().SetModified(false);

        ASSERT_TRUE(t.document.Annuler()) << cas.nom;
        EXPECT_EQ(t.document.Course().ToBytes(), avant) << cas.nom;
        EXPECT_EQ(Objets(t.document.Course()), objets) << cas.nom;
        EXPECT_EQ(t.terminee->Corrections, marques) << cas.nom;
        EXPECT_TRUE(t.document.Modifie()) << cas.nom;

        ASSERT_TRUE(t.document.Retablir()) << cas.nom;
        EXPECT_EQ(t.document.Course().ToBytes(), apres) << cas.nom;
        // Redo must bring back the very objects the command first made, not new ones with the same
        // content.
        EXPECT_EQ(Objets(t.document.Course()), objetsApres) << cas.nom;
        EXPECT_EQ(t.terminee->Corrections, marquesApres) << cas.nom;

        // A second undo after the redo shows that redo leaves the command able to go back again.
        ASSERT_TRUE(t.document.Annuler()) << cas.nom;
        EXPECT_EQ(t.document.Course().ToBytes(), avant) << cas.nom;
    }
}

TEST_F(UndoTest, UndoWalksBackSeveralCommandsAndNamesThem)
{
    const QByteArray debut = document.Course().ToBytes();
    // Paul has laps in the finished round, so his deletion asks.
    notifier.Repondre(TReponse::Oui);
    ASSERT_TRUE(document.SupprimerPilote(*a, paul->Id));
    ASSERT_TRUE(document.RenommerCategorie(*a, u"Buggy"_s));
    ASSERT_TRUE(document.CreerSeries(*c, 8));
    EXPECT_EQ(document.Historique().undoText(), u"Créer les séries"_s);

    ASSERT_TRUE(document.Annuler());
    ASSERT_TRUE(document.Annuler());
    // Three commands were stacked: delete the pilot, rename, create the series. After two undos
    // the deletion is next to undo and the rename next to redo.
    EXPECT_EQ(document.Historique().undoText(), u"Supprimer le pilote"_s);
    EXPECT_EQ(document.Historique().redoText(), u"Renommer la catégorie"_s);
    ASSERT_TRUE(document.Annuler());
    EXPECT_EQ(document.Course().ToBytes(), debut);
    EXPECT_EQ(a->Pilotes[1], paul) << "the same pilot, at its place";

    // A new command after undos drops what could have been made again.
    ASSERT_TRUE(document.RenommerSerie(*a, *qualif, u"Demi"_s));
    EXPECT_FALSE(document.Historique().canRedo());
    EXPECT_FALSE(document.Retablir());
}

TEST_F(UndoTest, SavingKeepsTheHistoryAndLoadingForgetsIt)
{
    const QString path = dossier.filePath(u"course.run"_s);
    ASSERT_TRUE(document.RenommerCategorie(*a, u"Buggy"_s));
    // A save clears the modified flag but leaves the undo stack alone, so the rename can still be
    // undone.
    ASSERT_TRUE(document.Enregistrer(path));
    EXPECT_FALSE(document.Modifie());
    ASSERT_TRUE(document.Annuler());
    EXPECT_EQ(a->Libelle, u"A"_s);
    EXPECT_TRUE(document.Modifie()) << "the file holds the undone name";

    // With automatic saving the undo is on the disk at once.
    document.Course().AutoSave = true;
    // The redo is written like a command, so the flag is down again and the file holds "Buggy".
    ASSERT_TRUE(document.Retablir());
    EXPECT_FALSE(document.Modifie());
    TCourse relue;
    relue.LoadFromFile(path);
    EXPECT_EQ(relue.Categories[0]->Libelle, u"Buggy"_s);

    ASSERT_TRUE(document.Charger(path));
    EXPECT_FALSE(document.Historique().canUndo());
    // Puts a new step on the stack emptied by the load, so that the check after NouvelleCourse has
    // something to forget.
    ASSERT_TRUE(document.RenommerCategorie(*document.Course().Categories[0], u"C"_s));
    ASSERT_TRUE(document.NouvelleCourse());
    EXPECT_FALSE(document.Historique().canUndo());
}

// Follows one heat through its three phases: while it runs undo is refused with a message, after
// it the older steps stay out of reach, and steps made later can be undone.
TEST_F(UndoTest, AHeatRefusesUndoAndItsRoundIsNeverTakenBack)
{
    ASSERT_TRUE(document.RenommerSerie(*a, *qualif, u"Demi"_s));
    ASSERT_TRUE(session.Ouvre(*a, *qualif, *aCourir));
    session.Demarre();
    ASSERT_TRUE(document.HeatRunning());
    // Clears earlier messages, as the whole list is compared below.
    notifier.Vider();
    const QByteArray pendant = document.Course().ToBytes();
    EXPECT_FALSE(document.Annuler());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Une manche est en cours : arrêtez-la d'abord."_s});
    EXPECT_EQ(document.Course().ToBytes(), pendant);

    session.Arrete();
    ASSERT_FALSE(document.HeatRunning());
    // The newest step is the rename to "Demi", yet even that one is refused: the steps from before
    // the heat, the creation of its round among them, can no longer be taken back.
    EXPECT_FALSE(document.Annuler()) << "undoing the new round would take the heat away";
    EXPECT_EQ(qualif->Manches.IndexOf(aCourir), 1);

    // What is done after the heat, its corrections first, is undone as any command.
    ASSERT_TRUE(document.CorrigeTours(*qualif, *aCourir, 0, 5));
    ASSERT_TRUE(document.Annuler());
    // Back to the 0 laps the heat left, and the mark of the correction goes with it.
    EXPECT_EQ(aCourir->Tours[0], 0);
    EXPECT_TRUE(aCourir->Corrections.tours.empty());
}

TEST_F(UndoTest, UndoOfADeletionLetsTheHeldRoundGoFirst)
{
    // The session shows the round; redoing the deletion of its series must not leave it
    // pointing into the series the undo stack holds.
    notifier.Repondre(TReponse::Oui);
    ASSERT_TRUE(document.SupprimerSerie(*a, *qualif));
    ASSERT_TRUE(document.Annuler());
    // The round is the same object as before the deletion, so the old pointer can be opened again
    // after the undo.
    ASSERT_TRUE(session.Ouvre(*a, *qualif, *terminee));
    EXPECT_EQ(document.MancheTenue(), terminee);
    // Redoing the deletion makes the session let go of the round, just as the first deletion
    // would.
    ASSERT_TRUE(document.Retablir());
    EXPECT_EQ(document.MancheTenue(), nullptr);
}

TEST_F(UndoTest, DeletingWhatHoldsResultsAsksFirstNamingWhatGoes)
{
    struct TCas
    {
        const char* nom;
        std::function<bool(TCourseUndo&)> suppression;
        QString question; // empty: nothing asked
    };
    // The question depends on results, not on the kind of object: Léo is in a finished round but
    // has no lap, so nothing is asked for him, while Anne's laps are counted. The text names the
    // object and the number of finished rounds.
    const TCas cas[] = {
        {"category with a finished round",
         [](TCourseUndo& t) { return t.document.SupprimerCategorie(*t.a); },
         u"La catégorie « A » contient 1 manche terminée. La supprimer ?"_s},
        {"series with a finished round",
         [](TCourseUndo& t) { return t.document.SupprimerSerie(*t.a, *t.qualif); },
         u"La série « Qualif N°1 » contient 1 manche terminée. La supprimer ?"_s},
        {"finished round",
         [](TCourseUndo& t) { return t.document.SupprimerManche(*t.qualif, *t.terminee); },
         u"La manche « Manche N°1 » est terminée : ses résultats partiront avec elle. La "
         u"supprimer ?"_s},
        {"pilot with laps",
         [](TCourseUndo& t) { return t.document.SupprimerPilote(*t.a, t.anne->Id); },
         u"Le pilote « Anne » a des tours dans 1 manche terminée. Le supprimer ?"_s},
        {"pilot of a finished round without a lap",
         [](TCourseUndo& t) { return t.document.SupprimerPilote(*t.a, t.leo->Id); },
         {}},
        {"round still to run",
         [](TCourseUndo& t) { return t.document.SupprimerManche(*t.qualif, *t.aCourir); },
         {}},
        {"empty series",
         [](TCourseUndo& t) { return t.document.SupprimerSerie(*t.b, *t.serieB); },
         {}},
        {"category without rounds",
         [](TCourseUndo& t) { return t.document.SupprimerCategorie(*t.c); },
         {}},
    };
    for (const TCas& cas : cas) {
        // Runs a case once with no and once with yes, on a new race each time.
        for (const TReponse reponse : {TReponse::Non, TReponse::Oui}) {
            TCourseUndo t;
            const QByteArray avant = t.document.Course().ToBytes();
            t.document.Course().SetModified(false);
            t.notifier.Repondre(reponse);
            const bool supprime = cas.suppression(t);
            const QStringList questions = t.notifier.Textes();
            if (cas.question.isEmpty()) {
                EXPECT_TRUE(supprime) << cas.nom;
                EXPECT_TRUE(questions.isEmpty()) << cas.nom;
                // Nothing was asked, so the answer plays no part and a second pass would repeat
                // the first.
                break;
            }
            EXPECT_EQ(questions, QStringList{cas.question}) << cas.nom;
            EXPECT_EQ(supprime, reponse == TReponse::Oui) << cas.nom;
            EXPECT_EQ(t.document.Modifie(), supprime) << cas.nom;
            // The bytes must be equal exactly when the deletion was refused.
            EXPECT_EQ(t.document.Course().ToBytes() == avant, !supprime) << cas.nom;
            if (supprime) {
                ASSERT_TRUE(t.document.Annuler()) << cas.nom;
                EXPECT_EQ(t.document.Course().ToBytes(), avant) << cas.nom;
            }
        }
    }
}

TEST_F(UndoTest, SeveralFinishedRoundsAreCountedInTheQuestion)
{
    TManche* autre = document.NouvelleManche(*a, *qualif);
    autre->Terminee = true;
    aCourir->Terminee = true;
    // No answer has been queued, and the deletion does not go ahead. The count is 3: the finished
    // round of the set-up and the two marked here, which also needs the plural.
    EXPECT_FALSE(document.SupprimerCategorie(*a));
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"La catégorie « A » contient 3 manches terminées. La supprimer ?"_s});
}

namespace {

// Turns seconds into a fraction of a day of 86400 seconds, the unit of the lap times.
TDateTime S(double secondes)
{
    return secondes / 86400.0;
}

// Compares in whole milliseconds, because seconds divided by 86400 and then cut or added are not
// exact as doubles.
std::vector<std::int64_t> Ms(const TTimeArray& tours)
{
    std::vector<std::int64_t> ms;
    for (const TDateTime tour : tours)
        ms.push_back(DateTimeToMilliseconds(tour));
    return ms;
}

} // namespace

// Replaces the laps of the first car, mends them with one command and checks the times, the count,
// the total, the best lap, the mark and the log line.
TEST(LapMend, CutAndJoinedLapsKeepTheTotalAndMoveTheBestLap)
{
    struct TCas
    {
        const char* nom;
        std::vector<double> tours; // seconds; the first count laps are counted
        int compte;
        std::function<bool(TCourseUndo&)> correction;
        std::vector<std::int64_t> attendus; // ms, counted laps then the others
        // The count moves with the mend: a cut into n laps adds n - 1, and a join takes one away.
        int compteAttendu;
        std::int64_t meilleurMs; // -1: none
    };
    // A cut shares the time equally: 31.5 s in three gives 10.5 s each. A join adds the lap to the
    // next one, 1.2 + 8.8 = 10, or to the one before when it is the last, 9.5 + 0.8 = 10.3. With a
    // count of 2, the uncounted 5 s lap stays behind the counted ones and is not the best lap. The
    // first lap is left out of the best too, so 22 and 3 joined into 25 leave none.
    const TCas cas[] = {
        {"a missed crossing: one lap cut in two",
         {10, 20, 10},
         3,
         [](TCourseUndo& t) { return t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 1, 2); },
         {10000, 10000, 10000, 10000},
         4,
         10000},
        {"two missed crossings: cut in three",
         {10, 31.5, 9},
         3,
         [](TCourseUndo& t) { return t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 1, 3); },
         {10000, 10500, 10500, 10500, 9000},
         5,
         9000},
        {"a double read joined to the next lap",
         {10, 1.2, 8.8, 10},
         4,
         [](TCourseUndo& t) { return t.document.FusionneTour(*t.qualif, *t.terminee, 0, 1); },
         {10000, 10000, 10000},
         3,
         10000},
        {"a double on the last lap joins the one before",
         {10, 9.5, 0.8},
         3,
         [](TCourseUndo& t) { return t.document.FusionneTour(*t.qualif, *t.terminee, 0, 2); },
         {10000, 10300},
         2,
         10300},
        {"laps beyond a lowered count stay after the counted ones",
         {10, 20, 5},
         2,
         [](TCourseUndo& t) { return t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 1, 2); },
         {10000, 10000, 10000, 5000},
         3,
         10000},
        {"the lap from the start is never a best lap",
         {22, 3},
         2,
         [](TCourseUndo& t) { return t.document.FusionneTour(*t.qualif, *t.terminee, 0, 1); },
         {25000},
         1,
         -1},
    };
    for (const TCas& c : cas) {
        TCourseUndo t;
        TManche& manche = *t.terminee;
        // Only the car at slot 0 gets the case's laps; the other two keep those of the set-up.
        manche.TempsParTour[0].clear();
        for (const double tour : c.tours)
            manche.TempsParTour[0].push_back(S(tour));
        manche.Tours[0] = c.compte;
        // Kept to show that mending laps leaves the total alone, here the 0.0004 of the set-up,
        // which is not the sum of the case's laps.
        const TDateTime total = manche.TempsTotal[0];
        // Marks the present place in the log, so that Since() gives just the lines written by the
        // correction.
        const TLogMark journal;
        ASSERT_TRUE(c.correction(t)) << c.nom;
        ASSERT_EQ(journal.Since().size(), 1) << c.nom;
        // The log counts cars from 1, so slot 0 appears as car 1.
        EXPECT_TRUE(journal.Since().front().contains(
            u"car 1: %1 laps become %2"_s.arg(c.compte).arg(c.compteAttendu)))
            << c.nom << ": " << journal.Since().front().toStdString();
        EXPECT_EQ(Ms(manche.TempsParTour[0]), c.attendus) << c.nom;
        EXPECT_EQ(manche.Tours[0], c.compteAttendu) << c.nom;
        EXPECT_EQ(manche.TempsTotal[0], total) << c.nom;
        // Maps the marker for no best lap to -1, which no real time in the table uses.
        EXPECT_EQ(manche.MeilleurTour[0] == TManche::PasDeMeilleurTour
                      ? -1
                      : DateTimeToMilliseconds(manche.MeilleurTour[0]),
                  c.meilleurMs)
            << c.nom;
        // A mended car is marked in the same set as one whose lap count was corrected by hand.
        EXPECT_TRUE(manche.Corrections.tours.contains(0)) << c.nom;
    }
}

// Each refusal must leave both the race and the undo stack as they were; an empty step on the
// stack would make the next undo seem to do nothing.
TEST(LapMend, WhatCannotBeMendedChangesNothing)
{
    TCourseUndo t;
    const QByteArray avant = t.document.Course().ToBytes();
    const int commandes = t.document.Historique().index();
    EXPECT_FALSE(t.document.DecoupeTour(*t.qualif, *t.aCourir, 0, 0, 2)) << "a round to run";
    // Anne has three laps, numbered 0 to 2, so 3 is the first index past the end.
    EXPECT_FALSE(t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 3, 2)) << "no fourth lap";
    EXPECT_FALSE(t.document.DecoupeTour(*t.qualif, *t.terminee, 0, 1, 1)) << "one lap is itself";
    // Léo is at slot 2 and has no lap to join.
    EXPECT_FALSE(t.document.FusionneTour(*t.qualif, *t.terminee, 2, 0)) << "a car without laps";
    EXPECT_FALSE(t.document.FusionneTour(*t.qualif, *t.terminee, 5, 0)) << "no such car";
    EXPECT_EQ(t.document.Course().ToBytes(), avant);
    // The stack already holds the steps of the set-up, so the index is compared with its earlier
    // value.
    EXPECT_EQ(t.document.Historique().index(), commandes);
}
