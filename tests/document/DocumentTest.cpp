/*
 * Drives a TDocument through its commands on a small race and checks the results in the race, the
 * modified flag, the signals, the messages and the saved file. The DocumentTest fixture builds
 * that race, saves it once and then clears a write counter, so a test counts just the saves its
 * own commands caused. A heat session on a fake clock shares the same document, which lets the
 * tests see how an open or running round limits the commands. Loading replaces the objects of the
 * race, so tests that load take their pointers again from document.Course() before going on.
 */
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "reports/UClassement.h"
#include "support/USettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Counts the files a save writes.
class TCountingOps : public TFileOps
{
public:
    // Counts the saves of the race, not those of its corrections' marks beside it.
    void WriteNew(const QString& path, const QByteArray& bytes) override
    {
        // Both kinds of file go through the same ops. Without this filter a correction that writes
        // the race and its marks would count twice, and exact expectations such as 3 writes for
        // three accepted corrections would not hold.
        if (!path.contains(u".corrections"_s))
            ++ecritures;
        // The real write must still happen, since several tests read the file back from disk.
        TFileOps::WriteNew(path, bytes);
    }
    int ecritures = 0;
};

// A saved race with automatic saving: category A (Anne, Paul; series "Qualif" of both with one
// round) and category B (Zoé; an empty series), and a heat session on a fake clock.
class DocumentTest : public testing::Test
{
public:
    // The members, document included, are built before this body runs, so the race cannot have
    // taken the AutoSave setting at its construction. That is why the race's own flag is set
    // separately further down.
    DocumentTest()
    {
        ResetGlobals();
        Settings().AutoSave = true;
        a = document.NouvelleCategorie();
        // Names are written straight into the objects here, not through the Renommer commands, so
        // the set-up does not depend on the commands under test.
        a->Libelle = u"A"_s;
        anne = AjoutePilote(*a, u"Anne"_s);
        paul = AjoutePilote(*a, u"Paul"_s);
        qualif = document.NouvelleSerie(*a);
        qualif->AjoutePilote(anne->Id, 0);
        qualif->AjoutePilote(paul->Id, 0);
        manche = document.NouvelleManche(*a, *qualif);
        b = document.NouvelleCategorie();
        b->Libelle = u"B"_s;
        zoe = AjoutePilote(*b, u"Zoé"_s);
        serieB = document.NouvelleSerie(*b);
        // Switched on once the race is complete. Enregistrer then gives the race its path, and
        // from there a command that changes something writes course.run again.
        document.Course().AutoSave = true;
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_TRUE(document.Enregistrer(dossier.filePath(u"course.run"_s)));
        // Drops the writes made while building the race, so the tests count from zero.
        ops.ecritures = 0;
    }
    ~DocumentTest() override { ResetGlobals(); }

    // Adds to the category's list directly, going round the document. Add takes ownership and
    // returns an index; Get turns that index into the pointer to use, because the local unique_ptr
    // is empty after the move.
    static TPilote* AjoutePilote(TCategorie& categorie, const QString& nom)
    {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
    }
    // Names a pilot as a drag does, by the present index of its category and its Id. The pair must
    // be computed from the current race: an index taken before categories were added or removed
    // could point at another one.
    TPiloteGlisse Glisse(const TCategorie* categorie, const TPilote* pilote) const
    {
        return {document.Course().Categories.IndexOf(categorie), pilote->Id};
    }
    // Keeps the order of the list, so comparing the result checks where a dropped pilot landed as
    // well as whether it is there.
    QStringList Noms(const TCategorie& categorie) const
    {
        QStringList noms;
        for (const auto& pilote : categorie.Pilotes)
            noms << pilote->NomPilote;
        return noms;
    }
    // A failing ASSERT here leaves this helper only; the test that called it goes on.
    void DemarreManche()
    {
        ASSERT_TRUE(session.Ouvre(*a, *qualif, *manche));
        session.Demarre();
        ASSERT_TRUE(document.HeatRunning());
    }

    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TCountingOps ops;
    // Declared after the notifier and ops it is given, and before the session that is given the
    // document. Members are destroyed in reverse, so the session goes first and the fakes outlive
    // both.
    TDocument document{notifier, ops};
    TFakeClock clock;
    TFakeSoundPlayer sound;
    THeatSession session{document, clock, sound, notifier};
    // These pointers do not own anything: they point into the race held by document, and go stale
    // when another race is loaded.
    TCategorie* a = nullptr;
    TCategorie* b = nullptr;
    TPilote* anne = nullptr;
    TPilote* paul = nullptr;
    TPilote* zoe = nullptr;
    TSerie* qualif = nullptr;
    TSerie* serieB = nullptr;
    TManche* manche = nullptr;
};

// Each case reloads the saved race, performs one drop and compares both categories and the series
// of B with the expected state. A case therefore does not depend on the ones before it.
TEST_F(DocumentTest, DroppedPilotsFollowTheMoveAndCopyRules)
{
    struct TCas
    {
        const char* nom;
        // Takes the fixture as an argument instead of capturing pointers, because a, anne and the
        // others are set again after the reload of each case.
        std::function<bool(DocumentTest&)> depot;
        QStringList nomsA, nomsB;
        int pilotesSerieB;
        // Expected both as the return value of the drop and as the modified flag afterwards: a
        // drop that changes nothing must not mark the race.
        bool change;
    };
    const TCas cas[] = {
        {"other category onto a series: copied with a new Id",
         [](DocumentTest& t) {
             // Dropping onto a series of another category copies even without the copy flag: A
             // keeps Anne and Paul, B gains both at its end, and the two copies fill serieB, hence
             // 2.
             return t.document.DeposePilotes({t.Glisse(t.a, t.anne), t.Glisse(t.a, t.paul)}, *t.b,
                                             t.serieB, false);
         },
         {u"Anne"_s, u"Paul"_s},
         {u"Zoé"_s, u"Anne"_s, u"Paul"_s},
         2,
         true},
        {"same category onto a series: its Id joins",
         [](DocumentTest& t) {
             // Zoé already belongs to B, so no copy is made and the list of B stays as it was;
             // serieB goes from 0 to 1 pilot.
             return t.document.DeposePilotes({t.Glisse(t.b, t.zoe)}, *t.b, t.serieB, false);
         },
         {u"Anne"_s, u"Paul"_s},
         {u"Zoé"_s},
         1,
         true},
        {"onto a series that holds the pilot already",
         [](DocumentTest& t) {
             return t.document.DeposePilotes({t.Glisse(t.a, t.anne)}, *t.a, t.qualif, false);
         },
         {u"Anne"_s, u"Paul"_s},
         {u"Zoé"_s},
         0,
         false},
        {"moved onto the pilots of another category, last dragged first",
         [](DocumentTest& t) {
             // A plain move reverses the dragged order: Anne then Paul are given, and B reads Zoé,
             // Paul, Anne. The copy onto a series above keeps the order instead.
             return t.document.DeposePilotes({t.Glisse(t.a, t.anne), t.Glisse(t.a, t.paul)}, *t.b,
                                             nullptr, false);
         },
         {},
         {u"Zoé"_s, u"Paul"_s, u"Anne"_s},
         0,
         true},
        {"moved onto its own pilots",
         [](DocumentTest& t) {
             return t.document.DeposePilotes({t.Glisse(t.a, t.anne)}, *t.a, nullptr, false);
         },
         {u"Anne"_s, u"Paul"_s},
         {u"Zoé"_s},
         0,
         false},
        {"copied with Ctrl onto its own pilots",
         [](DocumentTest& t) {
             // The same drop as the case before but for the last argument, which asks for a copy.
             // That turns a refused drop into a second Anne at the end of A.
             return t.document.DeposePilotes({t.Glisse(t.a, t.anne)}, *t.a, nullptr, true);
         },
         {u"Anne"_s, u"Paul"_s, u"Anne"_s},
         {u"Zoé"_s},
         0,
         true},
        {"a pilot the race no longer has",
         [](DocumentTest& t) {
             // Two ways to name nothing: an Id that category 0 does not hold, and a category index
             // of 7 in a race of two categories. The second must be turned down before the index
             // is used.
             return t.document.DeposePilotes({{0, 9999}, {7, t.anne->Id}}, *t.b, nullptr, false);
         },
         {u"Anne"_s, u"Paul"_s},
         {u"Zoé"_s},
         0,
         false},
    };
    for (const TCas& c : cas) {
        DocumentTest& t = *this;
        // Undoes whatever the previous case did. It has to be fatal, as the pointers fetched next
        // would otherwise come from the wrong race.
        ASSERT_TRUE(document.Charger(dossier.filePath(u"course.run"_s))) << c.nom;
        a = document.Course().Categories[0];
        b = document.Course().Categories[1];
        anne = a->Pilotes[0];
        paul = a->Pilotes[1];
        zoe = b->Pilotes[0];
        qualif = a->Series[0];
        serieB = b->Series[0];
        // With automatic saving on, a successful drop would be saved at once: Modifie() would fall
        // back to false, and the next cases would load the changed file.
        document.Course().AutoSave = false;
        EXPECT_EQ(c.depot(t), c.change) << c.nom;
        EXPECT_EQ(Noms(*a), c.nomsA) << c.nom;
        EXPECT_EQ(Noms(*b), c.nomsB) << c.nom;
        EXPECT_EQ(serieB->Pilotes.size(), c.pilotesSerieB) << c.nom;
        // A series stores Ids as text. Looking each one up in B shows that a copied pilot joined
        // under an Id that B knows.
        for (const QString& id : serieB->Pilotes)
            EXPECT_NE(b->Pilotes.FindById(id.toInt()), nullptr) << c.nom;
        EXPECT_EQ(document.Modifie(), c.change) << c.nom;
    }
}

TEST_F(DocumentTest, CopiesTakeNewIdsAndMovesKeepThem)
{
    const std::int32_t idAnne = anne->Id;
    ASSERT_TRUE(document.DeposePilotes({Glisse(a, anne)}, *b, serieB, false));
    // B now reads Zoé, Anne, so the copy is at index 1.
    EXPECT_NE(b->Pilotes[1]->Id, idAnne);
    EXPECT_EQ(serieB->FreqIdx(0), 0);

    // Copying inside A gives Anne, Paul, Paul, so the copy is at index 2.
    ASSERT_TRUE(document.DeposePilotes({Glisse(a, paul)}, *a, nullptr, true));
    EXPECT_NE(a->Pilotes[2]->Id, paul->Id);

    // Kept so that Paul can be looked up in both categories once he has left A.
    const std::int32_t idPaul = paul->Id;
    ASSERT_TRUE(document.DeposePilotes({Glisse(a, paul)}, *b, nullptr, false));
    EXPECT_EQ(b->Pilotes.FindById(idPaul)->NomPilote, u"Paul"_s);
    EXPECT_EQ(a->Pilotes.FindById(idPaul), nullptr);
    // A final category holds the same Ids as its source: moving such a pilot there is a no-op.
    TPilote* dejaLa = AjoutePilote(*b, u"Anne bis"_s);
    // Forces the clash by hand: B now holds a pilot with Anne's Id under another name, so the
    // refusal that follows depends on the Id.
    dejaLa->Id = idAnne;
    EXPECT_FALSE(document.DeposePilotes({{0, idAnne}}, *b, nullptr, false));
    EXPECT_NE(a->Pilotes.FindById(idAnne), nullptr);
}

// Gives the commands either the value already there or a target they must refuse, then checks that
// no write, modified flag, signal or message came out of the whole series of calls.
TEST_F(DocumentTest, CommandsThatChangeNothingNeitherMarkNorSave)
{
    int signaux = 0;
    QObject::connect(&document, &TDocument::ModifieChange, [&signaux] { ++signaux; });
    const QByteArray avant = document.Course().ToBytes();
    // The title is cut at its bracket, so "A(2)" becomes "A", the present name. The series title
    // below, with its own count added, is cut back in the same way.
    EXPECT_FALSE(document.RenommerCategorie(*a, u"A(2)"_s));
    EXPECT_FALSE(document.RenommerSerie(*a, *qualif, qualif->Libelle + u"(2)"_s));
    EXPECT_FALSE(document.RenommerManche(*qualif, *manche, manche->Libelle));
    EXPECT_FALSE(document.RenommerPilote(*a, *anne, u"Anne"_s));
    EXPECT_FALSE(document.SetMethodeCalcul(*a, a->MethodeCalcul));
    EXPECT_FALSE(document.SetNbMeilleuresManches(*a, a->NbMeilleuresManches));
    // The length is passed as a hundred times LongueurPiste, so this product gives back the length
    // the race already has.
    EXPECT_FALSE(document.SetPiste(*a, a->Piste, document.Course().LongueurPiste * 100));
    // Anne is already in the series with frequency index 0; asking for index 1 neither adds her
    // twice nor changes her row.
    EXPECT_FALSE(document.AjoutePiloteASerie(*a, *qualif, anne->Id, 1));
    EXPECT_FALSE(document.CreerSeries(*a, 8)) << "the category has series";
    EXPECT_EQ(document.NouvelleManche(*b, *serieB), nullptr) << "a series without pilots";
    EXPECT_FALSE(document.CorrigeTours(*qualif, *manche, 0, 3)) << "a round not run";
    EXPECT_FALSE(document.SupprimerPilote(*a, 9999));
    // Folding a branch of the tree is not a change of the race. Both states are put back before
    // the bytes are compared, so the comparison holds even if they are part of those bytes.
    document.SetDeplie(*a, false);
    document.SetSeriesDeplie(*a, false);
    EXPECT_EQ(ops.ecritures, 0);
    EXPECT_FALSE(document.Modifie());
    EXPECT_EQ(signaux, 0);
    EXPECT_TRUE(notifier.Affiches().empty());
    document.SetDeplie(*a, true);
    document.SetSeriesDeplie(*a, true);
    EXPECT_EQ(document.Course().ToBytes(), avant);
}

TEST_F(DocumentTest, ARealChangeIsSavedAtOnceWithAutomaticSaving)
{
    // Adds 1 for category A and 100 for another one, so the total tells who was announced: 2 means
    // A twice and nobody else.
    int changements = 0;
    QObject::connect(&document, &TDocument::CategorieChangee,
                     [&](TCategorie* categorie) { changements += categorie == a ? 1 : 100; });
    ASSERT_TRUE(document.RenommerCategorie(*a, u"Buggy (4)"_s));
    // The cut falls right at the bracket, so the space before it stays in the name.
    EXPECT_EQ(a->Libelle, u"Buggy "_s);
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(ops.ecritures, 1);
    EXPECT_FALSE(document.Modifie());
    // A second race read from the file shows what was really written, not what is in memory.
    TCourse relue;
    relue.LoadFromFile(document.Course().NomFichier());
    EXPECT_EQ(relue.Categories[0]->Libelle, u"Buggy "_s);

    ASSERT_TRUE(document.SetPiste(*a, u"tracks/buggy.trk"_s, 2450));
    // 2450 divided by 100 is 24.5, and the part after the point is dropped.
    EXPECT_EQ(document.Course().LongueurPiste, 24);
    EXPECT_EQ(document.NouvelleCategorie()->Piste, u"tracks/buggy.trk"_s);
    TPtLstPilote classement;
    classement.Add(std::make_unique<TPtPilote>(paul->Id, 0, 1));
    TCategorie* finale = document.GenererFinale(*a, classement, 8);
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(changements, 2) << "the track; the final is added, not changed";
    // One write for each of the rename, the track, the new category and the final.
    EXPECT_EQ(ops.ecritures, 4);
    relue.LoadFromFile(document.Course().NomFichier());
    // A, B, the category created above and the final, which is therefore at index 3.
    ASSERT_EQ(relue.Categories.Count(), 4);
    EXPECT_EQ(relue.Categories[3]->Series[0]->PiloteId(0), paul->Id);
    // This category has the same content as A but is another object. The document goes by identity
    // and refuses it.
    EXPECT_EQ(document.GenererFinale(*relue.Categories[0], classement, 8), nullptr)
        << "a category of another race";
}

TEST_F(DocumentTest, CorrectionsOfAFinishedRound)
{
    // Marks the round as run without a heat; a round not run refuses corrections.
    manche->Terminee = true;
    ASSERT_TRUE(document.CorrigeTours(*qualif, *manche, 1, 3));
    EXPECT_EQ(manche->Tours[1], 3);
    // Raising the count to 3 fills the missing lap times with zeros, keeping at least as many
    // times as counted laps.
    EXPECT_EQ(manche->TempsParTour[1], TTimeArray(3, 0.0));
    ASSERT_TRUE(document.CorrigeTours(*qualif, *manche, 1, 1));
    EXPECT_EQ(manche->TempsParTour[1].size(), 3u) << "never shortened";
    EXPECT_FALSE(document.CorrigeTours(*qualif, *manche, 1, -1));
    // The series has two pilots, so the slots are 0 and 1.
    EXPECT_FALSE(document.CorrigeTours(*qualif, *manche, 2, 1)) << "no such slot";
    ASSERT_TRUE(document.CorrigeTempsTotal(*qualif, *manche, 0, 0.001));
    EXPECT_FALSE(document.CorrigeTempsTotal(*qualif, *manche, 0, 0.001));
    // Two lap corrections and one total were accepted; the refused ones, the repeated total
    // included, wrote nothing.
    EXPECT_EQ(ops.ecritures, 3);
    // Slot 1 is marked for its laps and slot 0 for its total, in two separate sets.
    EXPECT_EQ(document.Corrections(*manche), (TCorrectionsManche{{1}, {0}, {}}))
        << "refused corrections mark nothing";
    TCourse rouverte;
    rouverte.LoadFromFile(document.Course().NomFichier());
    EXPECT_EQ(rouverte.Categories[0]->Series[0]->Manches[0]->Corrections,
              document.Corrections(*manche))
        << "the marks come back with the race";
    const QByteArray fichier = document.Course().ToBytes();
    // Marks slot 0 for its laps, next to slot 1, while the bytes of the race stay equal.
    document.TourRetire(*manche, 0);
    EXPECT_EQ(document.Corrections(*manche).tours, (std::set<int>{0, 1}));
    EXPECT_EQ(document.Course().ToBytes(), fichier) << "the marks stay out of the race file";

    // Deleting a finished round asks first, so the answer has to be queued before the call.
    notifier.Repondre(TReponse::Oui);
    ASSERT_TRUE(document.SupprimerManche(*qualif, *manche));
    TManche* suivante = document.NouvelleManche(*a, *qualif);
    ASSERT_NE(suivante, nullptr);
    EXPECT_EQ(document.Corrections(*suivante), TCorrectionsManche())
        << "a new round, even at the address of a deleted one, has no mark";
}

// The durations 4 and 9 differ so that a round taking the wrong set of parameters would show. The
// Finale flag of the category makes the choice.
TEST_F(DocumentTest, NewRoundsTakeTheParametersOfTheirKindOfCategory)
{
    Settings().QualifParam.DureeCourse = 4;
    Settings().FinalParam.DureeCourse = 9;
    Settings().FinalParam.NbTour = 20;
    TManche* qualifiant = document.NouvelleManche(*a, *qualif);
    ASSERT_NE(qualifiant, nullptr);
    EXPECT_EQ(qualifiant->Duree, 4);
    EXPECT_FALSE(qualifiant->Finale);
    b->Finale = true;
    // A series without pilots gets no new round.
    serieB->AjoutePilote(zoe->Id, 0);
    TManche* finale = document.NouvelleManche(*b, *serieB);
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->Duree, 9);
    EXPECT_EQ(finale->NbTours, 20);
    EXPECT_TRUE(finale->Finale);
}

// Opens the same round before each deletion and checks that the session has let go of it, whether
// the round itself or something above it is removed. No answer is queued: the round has not been
// run, so nothing is asked.
TEST_F(DocumentTest, DeletingWhatHoldsTheOpenRoundEmptiesTheHeat)
{
    const std::function<bool(DocumentTest&)> suppressions[] = {
        [](DocumentTest& t) { return t.document.SupprimerManche(*t.qualif, *t.manche); },
        [](DocumentTest& t) { return t.document.SupprimerSerie(*t.a, *t.qualif); },
        [](DocumentTest& t) { return t.document.SupprimerCategorie(*t.a); },
        [](DocumentTest& t) { return t.document.SupprimerPilote(*t.a, t.paul->Id); },
        [](DocumentTest& t) { return t.document.NouvelleCourse(); },
    };
    // A copy, because NouvelleCourse replaces the race and the next load still needs this path.
    const QString path = document.Course().NomFichier();
    Settings().AutoSave = false; // every case starts from the same file
    for (const auto& supprime : suppressions) {
        ASSERT_TRUE(document.Charger(path));
        a = document.Course().Categories[0];
        qualif = a->Series[0];
        manche = qualif->Manches[0];
        // Paul drives in the open round, so deleting him has to empty the heat too.
        paul = a->Pilotes[1];
        ASSERT_TRUE(session.Ouvre(*a, *qualif, *manche));
        ASSERT_TRUE(session.Loaded());
        EXPECT_TRUE(supprime(*this));
        EXPECT_FALSE(session.Loaded());
    }
    // Deleting elsewhere leaves the heat alone.
    ASSERT_TRUE(document.Charger(path));
    a = document.Course().Categories[0];
    ASSERT_TRUE(session.Ouvre(*a, *a->Series[0], *a->Series[0]->Manches[0]));
    EXPECT_TRUE(document.SupprimerSerie(*document.Course().Categories[1],
                                        *document.Course().Categories[1]->Series[0]));
    EXPECT_TRUE(session.Loaded());
}

TEST_F(DocumentTest, WhileTheHeatRunsWhatWouldTakeItsRoundIsRefused)
{
    // Made before the start, to have a second round to try to open while the first one runs.
    TManche* autre = document.NouvelleManche(*a, *qualif);
    DemarreManche();
    // From here a forbidden change would show in the bytes and a forbidden save in the counter,
    // both noted just below.
    document.Course().AutoSave = false;
    const QByteArray avant = document.Course().ToBytes();
    const int ecritures = ops.ecritures;
    // Clears earlier messages, so the eight refusals below must give exactly eight.
    notifier.Vider();
    TCategorie* categorieA = a;
    EXPECT_FALSE(document.SupprimerManche(*qualif, *manche));
    EXPECT_FALSE(document.SupprimerSerie(*a, *qualif));
    EXPECT_FALSE(document.SupprimerCategorie(*a));
    EXPECT_FALSE(document.SupprimerPilote(*a, anne->Id));
    EXPECT_FALSE(document.DeposePilotes({Glisse(a, paul)}, *b, nullptr, false));
    EXPECT_FALSE(document.NouvelleCourse());
    EXPECT_FALSE(document.Charger(document.Course().NomFichier()));
    EXPECT_FALSE(session.Ouvre(*a, *qualif, *autre));
    EXPECT_EQ(notifier.Affiches().size(), 8u);
    EXPECT_EQ(document.Course().ToBytes(), avant);
    EXPECT_EQ(ops.ecritures, ecritures);
    EXPECT_EQ(session.Engine().Manche(), manche);
    EXPECT_EQ(document.Course().Categories[0], categorieA);

    // What does not touch the heat goes on, and the heat stops into its round.
    EXPECT_TRUE(document.SupprimerSerie(*b, *serieB));
    // The same drop was refused as a move. As a copy it leaves Paul in A, and so in the running
    // round.
    EXPECT_TRUE(document.DeposePilotes({Glisse(a, paul)}, *b, nullptr, true));
    session.Arrete();
    EXPECT_FALSE(document.HeatRunning());
    EXPECT_TRUE(manche->Terminee);
    // Stopping the heat made the round a finished one, so its deletion now asks.
    notifier.Repondre(TReponse::Oui);
    EXPECT_TRUE(document.SupprimerManche(*qualif, *manche));
}

TEST_F(DocumentTest, TheCountdownHoldsTheRoundAndStartsTheHeatOnItsTimer)
{
    Settings().CptARebourds = 2;
    ASSERT_TRUE(session.Ouvre(*a, *qualif, *manche));
    document.Course().AutoSave = false;
    // Cleared, with automatic saving off, so that the flag seen after the countdown can only come
    // from the start of the heat.
    document.Course().SetModified(false);
    QStringList annonces;
    QObject::connect(&document, &TDocument::HeatRunningChange,
                     [&](bool running) { annonces << (running ? u"on"_s : u"off"_s); });
    session.Demarre();
    // During the countdown the document already counts the heat as running while the session does
    // not yet. Deletions are refused from this moment.
    EXPECT_TRUE(document.HeatRunning());
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(annonces, QStringList{u"on"_s}) << "protected from the first beep";
    EXPECT_FALSE(document.SupprimerManche(*qualif, *manche));
    session.Demarre();
    EXPECT_EQ(sound.played, QStringList{u"default"_s}) << "a second start is ignored";

    int beats = 0;
    // Moves time by hand and ticks as a timer would. The limit of 100 steps ends the loop if the
    // heat does not start.
    while (!session.Running() && beats < 100) {
        clock.Advance(100);
        session.TickDepart();
        ++beats;
        EXPECT_TRUE(document.HeatRunning());
    }
    EXPECT_TRUE(session.Running());
    // Together these allow 21 to 24 steps of 100, an advance of 2100 to 2400 for a countdown of 2.
    EXPECT_GT(beats, 20);
    EXPECT_LT(beats, 25);
    EXPECT_TRUE(document.Modifie()) << "the start marks the race";
    EXPECT_EQ(annonces, QStringList{u"on"_s});
    // A tick that comes after the start must do nothing: the announcements stay one "on" and one
    // "off".
    session.TickDepart();
    session.Arrete();
    EXPECT_EQ(annonces, (QStringList{u"on"_s, u"off"_s}));
}

TEST_F(DocumentTest, LoadingCutsCountedSeriesTitlesAndKeepsTheRaceOnFailure)
{
    // Written directly, as RenommerSerie would cut the bracket before it reached the file.
    qualif->Libelle = u"Demi (3)"_s;
    ASSERT_TRUE(document.Enregistrer(document.Course().NomFichier()));
    ASSERT_TRUE(document.Charger(document.Course().NomFichier()));
    // Loading cuts the title to "Demi ", and the tree text adds a space and the count of its two
    // pilots, hence the double space.
    EXPECT_EQ(document.Course().Categories[0]->Series[0]->TreeText(), u"Demi  (2)"_s);

    QFile abime(dossier.filePath(u"abime.run"_s));
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write("pas une course");
    abime.close();
    int remplacements = 0;
    QObject::connect(&document, &TDocument::CourseRemplacee, [&] { ++remplacements; });
    const QByteArray avant = document.Course().ToBytes();
    // The failed load shows one message naming the file, keeps the bytes of the old race and does
    // not announce a replacement.
    EXPECT_FALSE(document.Charger(abime.fileName()));
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"abime.run"_s));
    EXPECT_EQ(document.Course().ToBytes(), avant);
    EXPECT_EQ(remplacements, 0);
}

TEST_F(DocumentTest, TheRaceFollowsTheAutomaticSavingSetting)
{
    Settings().AutoSave = false;
    // Changing the setting is not enough by itself in this test: the notification is what carries
    // it to the open race.
    SettingsEvents().Notify();
    EXPECT_FALSE(document.Course().AutoSave);
    ASSERT_TRUE(document.RenommerCategorie(*a, u"Kart"_s));
    EXPECT_EQ(ops.ecritures, 0);
    // Without automatic saving the same kind of rename leaves the race marked and the file
    // untouched.
    EXPECT_TRUE(document.Modifie());
}

} // namespace
