/*
 * Checks how a category is tied to its track file. The first four tests feed tables of cases to
 * free functions that resolve a stored path, measure a track, choose what to show and name a new
 * file. The fixture tests then drive one TPisteCategorie over a real temporary folder: Montre
 * shows a category's track, simulated mouse input edits it, and Quitte or PeutRemplacer asks the
 * fake notifier what becomes of the edit. The answer has to be given with Repondre before the call
 * that asks. Results are read from the file bytes, the category's Piste, the race length and the
 * modified marks.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/QtPrinters.h"
#include "fakes/TestGlobals.h"
#include "model/UCategorie.h"
#include "model/UCourse.h"
#include "track/TrackFixtures.h"
#include "track/UPisteCategorie.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TrackNode, ResolvesTheCategoryTrackInTheTracksFolder)
{
    QTemporaryDir dossier;
    const QString pistes = dossier.filePath(u"tracks/"_s);
    QDir().mkpath(pistes);
    // A folder that bears a track's name, so that the last case finds an entry called dossier.trk
    // that is not a file.
    QDir().mkpath(pistes + u"dossier.trk"_s);
    // Lies outside the tracks folder: a stored path that exists as it stands has to be returned
    // unchanged, without a search by name.
    const QString ici = dossier.filePath(u"ici.trk"_s);
    WriteBytes(ici, TrkBytes(1000, 600, {}));
    struct TCase
    {
        QString piste, fichier;
    };
    // A path that does not exist here is cut down to its last part, after either kind of slash,
    // and looked up in the tracks folder. One that ends in a slash leaves no name and resolves to
    // nothing.
    const TCase cases[] = {
        {QString(), QString()},
        {u"   "_s, QString()},
        {ici, ici},
        {dossier.path(), QString()},                                 // a folder is no track
        {u"C:\\Korv\\tracks\\buggy.trk"_s, pistes + u"buggy.trk"_s}, // written on Windows
        {u"autre/part/tt.trk"_s, pistes + u"tt.trk"_s},
        {u"C:\\Korv\\tracks\\"_s, QString()},
        {u"X:\\dossier.trk"_s, QString()}, // its name is a folder here
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResoutPiste(c.piste, pistes), c.fichier) << c.piste.toStdString();
}

TEST(TrackNode, AHeatMeasuresTheCategorysTrackFileOrHasNoSpeed)
{
    QTemporaryDir dossier;
    const QString pistes = dossier.filePath(u"tracks/"_s);
    QDir().mkpath(pistes);
    // A rectangle with sides of 2400 and 1200 cm, so its closed length is 7200 cm, or 72 m.
    WriteBytes(pistes + u"buggy.trk"_s,
               TrkBytes(3000, 1500,
                        {{120, 300, 150}, {120, 2700, 150}, {120, 2700, 1350}, {120, 300, 1350}}));
    WriteBytes(pistes + u"vide.trk"_s, TrkBytes(1000, 600, {}));
    // Seven bytes are fewer than the 12 of the header, so reading this file has to fail.
    WriteBytes(pistes + u"abime.trk"_s, QByteArray(7, 'x'));
    struct TCase
    {
        QString piste;
        std::int32_t metres;
    };
    const TCase cases[] = {
        {pistes + u"buggy.trk"_s, (2400 + 1200) * 2 / 100},
        {u"C:\\Korv\\tracks\\buggy.trk"_s, 72}, // written on Windows, found in the folder
        {QString(), 0},                         // no track
        {pistes + u"parti.trk"_s, 0},           // its file is gone
        {pistes + u"abime.trk"_s, 0},           // cannot be read
        {pistes + u"vide.trk"_s, 0},            // nothing drawn
        {pistes, 0},                            // a folder
    };
    // One category serves all the cases: its Piste is replaced each time, so a length kept from an
    // earlier case would show up as a wrong result.
    TCourse course;
    TCategorie& categorie = *course.NouvelleCategorie();
    for (const TCase& c : cases) {
        categorie.Piste = c.piste;
        EXPECT_EQ(LongueurPisteCategorie(categorie, pistes), c.metres) << c.piste.toStdString();
    }
}

TEST(TrackNode, ShowingLoadsOnlyAnotherOrAnEditedFile)
{
    struct TCase
    {
        QString fichier;
        bool existe;
        QString affiche;
        bool modifie;
        TAffichagePiste choix;
    };
    // The columns are the wanted file, whether it exists, the file on show and whether that one
    // was edited. Garder needs the same existing file with no edit; the same file with an edit is
    // loaded again, which drops the edit. With no wanted file, or one that is gone, the result is
    // Vierge whatever is on show.
    const TCase cases[] = {
        {QString(), false, QString(), false, TAffichagePiste::Vierge},
        {QString(), false, u"/t/a.trk"_s, false, TAffichagePiste::Vierge},
        {u"/t/a.trk"_s, true, u"/t/a.trk"_s, false, TAffichagePiste::Garder},
        {u"/t/a.trk"_s, true, u"/t/a.trk"_s, true, TAffichagePiste::Charger},
        {u"/t/a.trk"_s, true, u"/t/b.trk"_s, false, TAffichagePiste::Charger},
        {u"/t/a.trk"_s, true, QString(), false, TAffichagePiste::Charger},
        {u"/t/gone.trk"_s, false, u"/t/a.trk"_s, false, TAffichagePiste::Vierge},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChoixAffichage(c.fichier, c.existe, c.affiche, c.modifie), c.choix)
            << c.fichier.toStdString() << " over " << c.affiche.toStdString();
}

TEST(TrackNode, EachCategoryGetsAFileOfItsOwn)
{
    const QString pistes = u"/k/tracks/"_s;
    const auto libre = [](const QString&) { return false; };
    QStringList prises = {u"/k/tracks/Coupe-Buggy.trk"_s, u"/k/tracks/Coupe-Buggy-2.trk"_s};
    // Stands in for the disk: a name counts as taken when it is in the list. With Coupe-Buggy and
    // Coupe-Buggy-2 both there, the first free name is Coupe-Buggy-3.
    const auto pris = [&prises](const QString& nom) { return prises.contains(nom); };
    struct TCase
    {
        QString course, libelle;
        bool occupe;
        QString nom;
    };
    // The name is the race file's base name, a dash and the trimmed label, with the slash of "TT
    // 1/10" turned into an underscore so that it does not name a subfolder. Without a race file
    // the label stands alone, and without a label either, the name falls back to Piste.
    const TCase cases[] = {
        {u"C:\\Events\\Coupe.run"_s, u"TT 1/10"_s, false, u"/k/tracks/Coupe-TT 1_10.trk"_s},
        {u"/home/e/Coupe.run"_s, u" Buggy "_s, false, u"/k/tracks/Coupe-Buggy.trk"_s},
        {u"/home/e/Coupe.run"_s, u"Buggy"_s, true, u"/k/tracks/Coupe-Buggy-3.trk"_s},
        {QString(), u"Buggy"_s, false, u"/k/tracks/Buggy.trk"_s},
        {QString(), QString(), false, u"/k/tracks/Piste.trk"_s},
    };
    for (const TCase& c : cases) {
        const QString nom = c.occupe ? NomPistePropre(pistes, c.course, c.libelle, pris)
                                     : NomPistePropre(pistes, c.course, c.libelle, libre);
        EXPECT_EQ(nom, c.nom);
    }
}

// Category A with a saved track of five points, category B without one, in a saved race.
class PisteCategorieTest : public testing::Test
{
protected:
    PisteCategorieTest()
    {
        ResetGlobals();
        pistes = dossier.filePath(u"tracks/"_s);
        QDir().mkpath(pistes);
        fichierA = pistes + u"a.trk"_s;
        WriteBytes(fichierA, TrkBytes(2000, 1000, FivePoints));
        a = document.NouvelleCategorie();
        a->Libelle = u"A"_s;
        // A path that does not exist here, so each test that shows A also goes through the lookup
        // by name in the tracks folder.
        a->Piste = u"C:\\Korv\\tracks\\a.trk"_s;
        b = document.NouvelleCategorie();
        b->Libelle = u"B"_s;
        // The race needs a file name before a track is saved, as "Coupe" is the start of the
        // proposed track names. Saving also leaves the document unmodified, which later checks
        // rely on.
        document.Enregistrer(dossier.filePath(u"Coupe.run"_s));
        octetsA = ReadBytes(fichierA);
        // A's area of 2000 × 1000 cm is drawn at 2 cm per pixel, and the blank 1000 × 600 one at 1
        // cm across and 1.2 down. Their first points, (200, 100) and (100, 60) cm, thus both fall
        // on pixel (100, 50), where Edite presses.
        piste.Track().SetViewSize(1000, 500);
    }
    ~PisteCategorieTest() override { ResetGlobals(); }

    QStringList Fichiers() const { return QDir(pistes).entryList(QDir::Files, QDir::Name); }
    void Edite() // widens the first point, at (100, 50) px in A and in a blank track
    {
        // The press selects the point, which WidenSelected needs, as it does nothing without a
        // selection. The release ends the drag, and the point is 1 cm wider.
        piste.Track().MouseDown(Qt::LeftButton, 100, 50);
        piste.Track().WidenSelected();
        piste.Track().MouseUp();
    }

    const std::vector<TTrkPoint> FivePoints = {
        {90, 200, 100}, {80, 1000, 100}, {90, 1800, 100}, {70, 1800, 900}, {90, 200, 900}};
    QTemporaryDir dossier;
    QString pistes;
    QString fichierA;
    QByteArray octetsA;
    TFakeNotifier notifier;
    TDocument document{notifier};
    TCategorie* a = nullptr;
    TCategorie* b = nullptr;
    // Has to stay below dossier, document and notifier: members are built in the order they are
    // declared, and this one takes all three in its initialiser.
    TPisteCategorie piste{document, notifier, dossier.filePath(u"tracks/"_s),
                          dossier.filePath(u"none.bmp"_s)};
};

TEST_F(PisteCategorieTest, VisitingNeverWritesNorChangesTheRace)
{
    piste.Montre(*a);
    EXPECT_EQ(piste.Track().FileName(), fichierA);
    EXPECT_EQ(piste.Track().Tracer().Points().Count(), 5);
    piste.Quitte();
    piste.Montre(*b);
    EXPECT_EQ(piste.Track().GetSize(), QSize(1000, 600)) << "a blank track, not A's";
    EXPECT_EQ(piste.Track().Tracer().Points().Count(), 4);
    EXPECT_TRUE(piste.Track().FileName().isEmpty());
    piste.Quitte();
    piste.Montre(*a);
    EXPECT_EQ(piste.Track().Tracer().Points().Count(), 5);
    piste.Quitte();

    // No track was edited, so leaving one asks nothing.
    EXPECT_TRUE(notifier.Affiches().empty());
    EXPECT_FALSE(document.Modifie());
    EXPECT_EQ(a->Piste, u"C:\\Korv\\tracks\\a.trk"_s) << "the name is resolved, not rewritten";
    EXPECT_TRUE(b->Piste.isEmpty());
    EXPECT_EQ(Fichiers(), QStringList{u"a.trk"_s});
    EXPECT_EQ(ReadBytes(fichierA), octetsA);
}

TEST_F(PisteCategorieTest, AnEditedTrackIsAskedAboutAndSavedInTheCategorysOwnFile)
{
    piste.Montre(*b);
    Edite();
    ASSERT_TRUE(piste.Track().IsModified());
    notifier.Repondre(TReponse::Oui);
    piste.Quitte();

    EXPECT_EQ(notifier.Textes(),
              QStringList{u"La piste de « B » a été modifiée. Voulez-vous l'enregistrer ?"_s});
    // Built from the race file Coupe.run and the label B, since B had no track to save to.
    const QString fichierB = pistes + u"Coupe-B.trk"_s;
    EXPECT_EQ(b->Piste, fichierB);
    // A header of 12 bytes and 12 more for each of the blank track's four points: 60 bytes.
    EXPECT_EQ(ReadBytes(fichierB).size(), 12 + 12 * 4);
    // The tracer measures in centimetres and the race keeps metres, hence the division by 100.
    EXPECT_EQ(document.Course().LongueurPiste, piste.Track().TrackLength() / 100);
    EXPECT_TRUE(document.Modifie());
    EXPECT_EQ(ReadBytes(fichierA), octetsA);
    EXPECT_FALSE(piste.Track().IsModified());
}

TEST_F(PisteCategorieTest, NoPutsTheSavedTrackBackAndWritesNothing)
{
    piste.Montre(*a);
    Edite();
    notifier.Repondre(TReponse::Non);
    piste.Quitte();
    EXPECT_FALSE(piste.Track().IsModified());
    EXPECT_EQ(piste.Track().Tracer().Points()[0]->width, 90) << "the edit is dropped";
    piste.Montre(*a);
    EXPECT_EQ(piste.Track().Tracer().Points()[0]->width, 90);
    EXPECT_EQ(ReadBytes(fichierA), octetsA);
    EXPECT_FALSE(document.Modifie());
    // The second Montre raised no question and the first was asked once, because the refused edit
    // was already gone.
    EXPECT_EQ(notifier.Affiches().size(), 1u);
}

TEST_F(PisteCategorieTest, ReplacingAnEditedTrackAsksAndCancelKeepsTheEdit)
{
    piste.Montre(*a);
    Edite();
    notifier.Repondre(TReponse::Annuler);
    // False tells the caller to give up the replacement, so the edit has to be still there
    // afterwards. Both Non and Oui return true; they differ in whether the edit is written first.
    EXPECT_FALSE(piste.PeutRemplacer());
    EXPECT_TRUE(piste.Track().IsModified());
    notifier.Repondre(TReponse::Non);
    EXPECT_TRUE(piste.PeutRemplacer());
    EXPECT_EQ(ReadBytes(fichierA), octetsA);

    // A new track is an edit of its own, kept out of the race until it is saved.
    piste.Nouvelle(3000, 1500, 120);
    EXPECT_TRUE(piste.Track().IsModified());
    // With no file name, the save below cannot fall back on a.trk and has to take a name of A's
    // own.
    EXPECT_TRUE(piste.Track().FileName().isEmpty());
    EXPECT_FALSE(document.Modifie());
    notifier.Repondre(TReponse::Oui);
    EXPECT_TRUE(piste.PeutRemplacer());
    const QString fichierNeuf = pistes + u"Coupe-A.trk"_s;
    EXPECT_EQ(a->Piste, fichierNeuf) << "a new drawing never goes over a file others may use";
    EXPECT_EQ(ReadBytes(fichierA), octetsA);
    EXPECT_EQ(ReadBytes(fichierNeuf),
              TrkBytes(3000, 1500,
                       {{120, 300, 150}, {120, 2700, 150}, {120, 2700, 1350}, {120, 300, 1350}}));
    EXPECT_EQ(document.Course().LongueurPiste, (2400 + 1200) * 2 / 100);
}

TEST_F(PisteCategorieTest, ChoosingAFileMakesItTheCategorysTrack)
{
    piste.Montre(*b);
    EXPECT_TRUE(piste.Charge(fichierA));
    EXPECT_EQ(b->Piste, fichierA);
    // FivePoints runs 800 + 800 cm along the top, 800 down, 1600 back and 800 up the closing side:
    // 4800 cm, so 48 m.
    EXPECT_EQ(document.Course().LongueurPiste, (800 + 800 + 800 + 1600 + 800) / 100);
    EXPECT_TRUE(document.Modifie());
    EXPECT_EQ(document.NouvelleCategorie()->Piste, fichierA) << "the track of new categories";

    // A new drawing for B goes to a file of B's own, not over the file it shares with A.
    piste.Nouvelle(1000, 600, 90);
    EXPECT_EQ(piste.NomPropose(), pistes + u"Coupe-B.trk"_s);
}

TEST_F(PisteCategorieTest, UnreadableOrGoneFilesShowABlankTrack)
{
    WriteBytes(fichierA, QByteArray(7, 'x'));
    piste.Montre(*a);
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_EQ(piste.Track().Tracer().Points().Count(), 4);
    // A damaged file and a missing one are treated differently: here the name is dropped, while
    // below, where there is nothing left to lose, the blank track keeps it.
    EXPECT_TRUE(piste.Track().FileName().isEmpty()) << "the damaged file is never overwritten";

    QFile::remove(fichierA);
    piste.Montre(*a);
    EXPECT_EQ(piste.Track().FileName(), fichierA) << "saving puts it back where A expects it";
    EXPECT_FALSE(document.Modifie());
}

TEST_F(PisteCategorieTest, AFailedSaveIsShownAndKeepsTheCategory)
{
    piste.Montre(*b);
    Edite();
    // Coupe.run is a regular file, so a path that goes through it as a folder cannot be created,
    // whatever rights the test runs with.
    EXPECT_FALSE(piste.Enregistre(dossier.filePath(u"Coupe.run/b.trk"_s)));
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(b->Piste.isEmpty());
    // The edit is still pending after the error, so another save can be tried.
    EXPECT_TRUE(piste.Track().IsModified());
}

} // namespace
