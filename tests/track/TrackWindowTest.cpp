/*
 * Drives the main window with its docked track window through real mouse and key events and
 * triggered actions, then checks the drawn points, the status texts, the messages shown and the
 * files on disk. The fixture gives a test its own temporary folder, and scripted dialogs and a
 * fake notifier stand in for the user, so their answers must be queued before the action that
 * asks. Most tests begin with CourseAB, which opens a saved race of two categories, and then
 * Select one of them, which brings its track into the window.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "support/Reg_.h"
#include "support/ULang.h"
#include "track/FNewTrack.h"
#include "track/FPiste.h"
#include "track/MainBuilder.h"
#include "track/TrackFixtures.h"
#include "widgets/FDockPanel.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// Answers the track builder's dialogs: the next name, and a printer that writes a PDF.
class TScriptedTrackDialogs : public TTrackDialogs
{
public:
    bool NouvellePiste(QWidget*, TTailleNouvelle& taille) override
    {
        taille = nouvelle;
        return true;
    }
    QString OuvrirPiste(QWidget*, const QString&) override { return Suivant(); }
    QString EnregistrerPiste(QWidget*, const QString& propose) override
    {
        // The proposed name is kept so that a test can check it; the answer still comes from the
        // queue.
        proposes << propose;
        return Suivant();
    }
    QString EnregistrerImage(QWidget*, const QString&) override { return Suivant(); }
    bool Imprimante(QWidget*, QPrinter& printer) override
    {
        // The pdf path must be set before printing is triggered.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }

    std::deque<QString> noms;
    QStringList proposes;
    TTailleNouvelle nouvelle;
    QString pdf;

private:
    // The open, save and image dialogs take their names from this one queue, so names must be
    // queued in the order the dialogs appear. An exhausted queue gives a null string.
    QString Suivant()
    {
        if (noms.empty())
            return {};
        QString nom = noms.front();
        noms.pop_front();
        return nom;
    }
};

// Every file under the folder with its bytes: what a run wrote, or did not.
std::map<QString, QByteArray> Contenu(const QString& dossier)
{
    // Two of these maps compare equal just when the same paths hold the same bytes, so a file
    // added, removed or rewritten between two calls shows up.
    std::map<QString, QByteArray> fichiers;
    QDirIterator it(dossier, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        fichiers[path] = ReadBytes(path);
    }
    return fichiers;
}

QString Executable(const QString& nom)
{
    // Searches the PATH and gives an empty string when the program is not installed, which the
    // callers assert on first.
    return QStandardPaths::findExecutable(nom);
}

QString Execute(const QString& programme, const QStringList& arguments)
{
    QProcess process;
    process.start(Executable(programme), arguments);
    process.waitForFinished();
    // Trimming drops the newline that ends the output. If the program does not start, the text is
    // empty, and a caller that splits it gets one field instead of those it expects.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The main window with the track window docked for the track entries, as the program has it.
class TrackWindowTest : public testing::Test
{
protected:
    TrackWindowTest()
    {
        ResetGlobals();
        // The trailing slash matters: file names are appended to pistes directly, as in pistes +
        // "a.trk".
        pistes = dossier.filePath(u"tracks/"_s);
        QDir().mkpath(pistes);
        Ouvre();
    }
    ~TrackWindowTest() override
    {
        Ferme();
        ResetGlobals();
    }

    // Also used to reopen after Ferme, with a fresh registry backend. Ferme must run first if a
    // window is open, because reg and document are replaced before main, which was built on
    // references to them.
    void Ouvre()
    {
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        fenetre = new TFrmPiste(*document, notifier, trackDialogs, pistes);
        main->Dock().AjoutePage(TNoeud::Piste, fenetre);
        main->resize(1024, 700);
        main->show();
    }
    // The window goes before the document it refers to. Builder, Image and Track go through
    // fenetre, so they must not be used again until Ouvre has set it anew.
    void Ferme()
    {
        main.reset();
        document.reset();
    }

    TCourse& Course() const { return document->Course(); }
    TFrmTrackBuilder& Builder() const { return fenetre->Builder(); }
    TImagePiste& Image() const { return Builder().Image(); }
    const TTrack& Track() const { return fenetre->Piste().Track(); }
    void Select(TCategorie* categorie)
    {
        main->Tree().setCurrentItem(main->Tree().ItemFixe(categorie, TNoeud::Piste));
        // Work queued by the change of current item runs here, before the test looks at the
        // result.
        QCoreApplication::processEvents();
    }
    // The pixel of the image where a point of the track is drawn.
    QPoint Pixel(int index) const
    {
        // Depends on the current scale and on where the point is now, so it has to be asked again
        // after a drag or a resize.
        const TCurvPoint* point = Track().Tracer().Points()[index];
        return Track().Tracer().ToPixels(point->x, point->y);
    }
    // A saved race with category A (its track "a.trk", five points) and B (no track).
    QString CourseAB()
    {
        // Sizes are in centimetres, so 2000 x 1000 shows as "20m x 10m". The points are given as
        // width, x, y.
        WriteBytes(pistes + u"a.trk"_s, TrkBytes(2000, 1000,
                                                 {{90, 200, 100},
                                                  {80, 1000, 100},
                                                  {90, 1800, 100},
                                                  {70, 1800, 900},
                                                  {90, 200, 900}}));
        TCourse course;
        TCategorie* a = course.NouvelleCategorie();
        a->Libelle = u"A"_s;
        // This folder does not exist here; the track is found by its file name in pistes.
        a->Piste = u"C:\\Korv\\tracks\\a.trk"_s;
        course.NouvelleCategorie()->Libelle = u"B"_s;
        const QString path = dossier.filePath(u"ab.run"_s);
        course.SaveToFile(path);
        // The window loads its own copy from the file, so tests must take categories from Course()
        // and not from the local course, which ends with this method.
        main->Fichiers().Ouvrir(path);
        return path;
    }
    std::vector<TTrkPoint> Points() const
    {
        // Copies the values, so that a drawing can still be compared after the window that held it
        // is gone.
        std::vector<TTrkPoint> points;
        for (const auto& point : Track().Tracer().Points())
            points.push_back({point->width, point->x, point->y});
        return points;
    }

    QTemporaryDir dossier;
    QString pistes;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TScriptedTrackDialogs trackDialogs;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
    TFrmPiste* fenetre = nullptr;
};

TEST_F(TrackWindowTest, VisitingTracksWritesNothingAndNeverShowsAnotherCategorysTrack)
{
    const QString race = CourseAB();
    const auto avant = Contenu(dossier.path());
    TCategorie* a = Course().Categories[0];
    TCategorie* b = Course().Categories[1];
    Select(a);
    EXPECT_EQ(main->Dock().PageVisible(), fenetre);
    EXPECT_EQ(Track().Tracer().Points().Count(), 5);
    EXPECT_EQ(Builder().Status(1).text(), u"20m x 10m"_s);
    Select(b);
    EXPECT_EQ(Track().Tracer().Points().Count(), 4) << "B has no track: a blank one";
    EXPECT_EQ(Builder().Status(1).text(), u"10m x 6m"_s);
    // The blank track's sides are 8 m and 4.8 m long, so its length is 2 * (8 + 4.8) = 25.6 m.
    EXPECT_EQ(Builder().Status(2).text(), u"25.6m"_s);
    Select(a);
    EXPECT_EQ(Track().Tracer().Points().Count(), 5);
    EXPECT_TRUE(main->close());

    EXPECT_TRUE(notifier.Affiches().empty()) << notifier.Textes().join(u'|').toStdString();
    EXPECT_EQ(Contenu(dossier.path()), avant);
}

TEST_F(TrackWindowTest, InsertDragAndSaveGiveA72ByteFileTheRaceReopensWith)
{
    const QString race = CourseAB();
    TCategorie* b = Course().Categories[1];
    Select(b);
    // A press on the top side inserts a point; dragging it down moves it.
    const QPoint milieu = (Pixel(0) + Pixel(1)) / 2;
    QTest::mousePress(&Image(), Qt::LeftButton, {}, milieu);
    ASSERT_EQ(Track().Tracer().Points().Count(), 5);
    EXPECT_TRUE(Builder().Action(TTrackAction::Suppr).isEnabled()) << "a point is selected";
    QTest::mouseMove(&Image(), milieu + QPoint(0, 60));
    QTest::mouseRelease(&Image(), Qt::LeftButton, {}, milieu + QPoint(0, 60));
    EXPECT_EQ(Builder().Status(0).text(), u"Modifié"_s);
    const auto dessin = Points();

    const QString fichier = pistes + u"mine.trk"_s;
    trackDialogs.noms = {fichier};
    Builder().Action(TTrackAction::SaveAs).trigger();
    // The proposal joins the race's file name and the category's: "ab.run" and "B" give
    // "ab-B.trk".
    EXPECT_EQ(trackDialogs.proposes, QStringList{pistes + u"ab-B.trk"_s});
    EXPECT_EQ(ReadBytes(fichier).size(), 72);
    EXPECT_EQ(Builder().Status(0).text(), QString());
    EXPECT_EQ(b->Piste, fichier);
    EXPECT_EQ(Course().LongueurPiste, Track().TrackLength() / 100);
    // Saving the track puts its path in the category; the race itself must be saved too for the
    // path to be there after reopening.
    EXPECT_TRUE(main->Fichiers().Sauver());

    // Category pointers such as b belong to the document destroyed here, so the categories are
    // fetched again below.
    Ferme();
    Ouvre();
    main->Fichiers().Ouvrir(race);
    Select(Course().Categories[0]);
    Select(Course().Categories[1]);
    EXPECT_EQ(Points(), dessin);
    EXPECT_EQ(Track().FileName(), fichier);
}

TEST_F(TrackWindowTest, KeysActOnTheSelectedPointAndLeavingAsksAboutTheEdit)
{
    CourseAB();
    TCategorie* a = Course().Categories[0];
    Select(a);
    main->Tree().expandAll();
    // A tree view expands its current item on plus and collapses it on minus, so a key that
    // strayed to the tree would change this state.
    const bool ouvert = main->Tree().ItemCategorie(a)->isExpanded();
    QTest::mouseClick(&Image(), Qt::LeftButton, {}, Pixel(2));
    EXPECT_EQ(main->focusWidget(), &Image());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&Image(), Qt::Key_Plus);
    // The third point starts at width 90 and gains 1 for each of the five presses.
    EXPECT_EQ(Track().Tracer().Points()[2]->width, 95);
    QTest::keyClick(&Image(), Qt::Key_Minus);
    EXPECT_EQ(Track().Tracer().Points()[2]->width, 94);
    EXPECT_EQ(main->Tree().ItemCategorie(a)->isExpanded(), ouvert) << "the tree got no key";
    QTest::keyClick(&Image(), Qt::Key_Delete);
    EXPECT_EQ(Track().Tracer().Points().Count(), 4);
    EXPECT_FALSE(Builder().Action(TTrackAction::Suppr).isEnabled()) << "no point selected";

    // Queued before the selection changes, since leaving A with an edited track asks at once.
    notifier.Repondre(TReponse::Non);
    Select(Course().Categories[1]);
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"La piste de « A » a été modifiée. Voulez-vous l'enregistrer ?"_s});
    Select(a);
    EXPECT_EQ(Track().Tracer().Points().Count(), 5) << "the edit was dropped";
    EXPECT_FALSE(Course().Modifie());
}

TEST_F(TrackWindowTest, ANewTrackIsAskedAboutAtClosingAndNoPutsTheSavedOneBack)
{
    CourseAB();
    const auto avant = Contenu(dossier.path());
    Select(Course().Categories[0]);
    trackDialogs.nouvelle = {3000, 1000, 120};
    Builder().Action(TTrackAction::New).trigger();
    EXPECT_EQ(Builder().Status(0).text(), u"Modifié"_s);
    EXPECT_EQ(Builder().Status(1).text(), u"30m x 10m"_s);
    // The image takes the track's proportions, 3000 / 1000 = 3; the tolerance allows for whole
    // pixels.
    EXPECT_NEAR(double(Image().width()) / Image().height(), 3.0, 0.02);

    notifier.Repondre(TReponse::Non);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"La piste de « A » a été modifiée. Voulez-vous l'enregistrer ?"_s});
    // The fixture still owns the closed window, so its contents can be read here.
    EXPECT_EQ(Track().Tracer().Points().Count(), 5);
    EXPECT_EQ(Builder().Status(1).text(), u"20m x 10m"_s);
    EXPECT_NEAR(double(Image().width()) / Image().height(), 2.0, 0.02)
        << "fitted to the track put back";
    EXPECT_EQ(Contenu(dossier.path()), avant);
}

TEST_F(TrackWindowTest, SavedPicturesAreTheFormatTheirNameSays)
{
    const QString identify = Executable(u"identify"_s);
    ASSERT_FALSE(identify.isEmpty()) << "ImageMagick's identify checks the pictures";
    CourseAB();
    Select(Course().Categories[0]);
    const QSize taille = Image().size();
    // A name without an extension gets .jpg and is written as JPEG.
    const std::pair<QString, QString> cases[] = {
        {u"piste.jpg"_s, u"JPEG"_s}, {u"piste.bmp"_s, u"BMP"_s}, {u"sans"_s, u"JPEG"_s}};
    for (const auto& [nom, format] : cases) {
        trackDialogs.noms = {dossier.filePath(nom)};
        Builder().Action(TTrackAction::SaveImg).trigger();
        const QString path = dossier.filePath(nom == u"sans"_s ? u"sans.jpg"_s : nom);
        const QStringList vu =
            Execute(u"identify"_s, {u"-format"_s, u"%m %w %h"_s, path}).split(u' ');
        ASSERT_EQ(vu.size(), 3) << path.toStdString();
        EXPECT_TRUE(vu[0].startsWith(format)) << vu[0].toStdString(); // BMP or BMP3
        EXPECT_EQ(QSize(vu[1].toInt(), vu[2].toInt()), taille);
    }
    EXPECT_TRUE(notifier.Affiches().empty());

    // The folder "absent" was not created, so the write fails and must be reported once, with the
    // path.
    trackDialogs.noms = {dossier.filePath(u"absent/piste.jpg"_s)};
    Builder().Action(TTrackAction::SaveImg).trigger();
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"absent/piste.jpg"_s));
}

TEST_F(TrackWindowTest, PrintFillsThePageWidthKeepingTheProportions)
{
    ASSERT_FALSE(Executable(u"pdftoppm"_s).isEmpty());
    CourseAB();
    Select(Course().Categories[0]); // a 20 m x 10 m track
    trackDialogs.pdf = dossier.filePath(u"piste.pdf"_s);
    main->Action(TActionId::Print).trigger();
    // At 50 dots per inch the page stays small to scan, and -singlefile makes the name exactly
    // page.png, without a page number.
    Execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"50"_s, u"-singlefile"_s, trackDialogs.pdf,
                            dossier.filePath(u"page"_s)});
    const QImage page(dossier.filePath(u"page.png"_s));
    ASSERT_FALSE(page.isNull());
    // Starts as a null rectangle and grows by each pixel that is not white, ending as the bounding
    // box of what was printed.
    QRect dessin;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                dessin |= QRect(x, y, 1, 1);
    ASSERT_FALSE(dessin.isEmpty()) << "the page is not blank";
    // Whole-number arithmetic: a page 413 pixels wide needs a drawing wider than 247.
    EXPECT_GT(dessin.width(), page.width() * 6 / 10) << "the drawing takes the page width";
    EXPECT_NEAR(double(dessin.width()) / dessin.height(), 2.0, 0.05);
}

TEST_F(TrackWindowTest, CaptionsFollowTheLanguage)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    CourseAB();
    Select(Course().Categories[0]);
    // The drag edits the track so that the first status field has a text to translate.
    QTest::mousePress(&Image(), Qt::LeftButton, {}, Pixel(0));
    QTest::mouseMove(&Image(), Pixel(0) + QPoint(20, 20));
    QTest::mouseRelease(&Image(), Qt::LeftButton, {}, Pixel(0) + QPoint(20, 20));
    // The window is already open, so texts on display have to change in place.
    main->Action(TActionId::LangUs).trigger();
    auto* pages = fenetre->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), u"Draw"_s);
    EXPECT_EQ(Builder().Action(TTrackAction::New).toolTip(), u"New track"_s);
    EXPECT_EQ(Builder().Status(0).text(), u"Modified"_s);
    main->Action(TActionId::LangEs).trigger();
    EXPECT_EQ(pages->tabText(0), u"Trazar"_s);
    EXPECT_EQ(Builder().Action(TTrackAction::Suppr).toolTip(), u"Borrar el punto seleccionado"_s);
    EXPECT_EQ(Builder().Status(0).text(), u"Modificada"_s);
}

} // namespace
