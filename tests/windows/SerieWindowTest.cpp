/*
 * Drives the real main window, with its series page and pilot list page, through mouse events and
 * menu actions, and checks what reaches the document, the tree, the public screen and the files.
 * Every test starts from a fixture that saves a small race to a temporary folder and opens it as a
 * user would. A test selects a tree entry to bring up a page, queues the answers the fakes will
 * give, then clicks at points worked out from cell rectangles. Drags are split in two: the page
 * hands its data to the fixture, and the test drops it on a tree entry itself.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "reports/FPrintHtml.h"
#include "reports/FSortie.h"
#include "reports/USerieTable.h"
#include "screen/UDoubleEcran.h"
#include "support/Reg_.h"
#include "support/ULang.h"
#include "widgets/FDockPanel.h"
#include "widgets/FGrilleTable.h"
#include "windows/FBankPilote.h"
#include "windows/FFichiers.h"
#include "windows/FLstPilotes.h"
#include "windows/FRaceTree.h"
#include "windows/FSerie.h"
#include "windows/Main.h"
#include "windows/ULstPilotes.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Upper limit for one run of the command line tool, so that a hung process fails the test instead
// of blocking it.
constexpr int TimeoutMs = 30000;

// Answers the export dialog from a script (nothing left: cancelled) and prints to a PDF file.
class TScriptedSortie : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString& nomPropose,
                                              const QString&) override
    {
        // The proposed name is kept before the script is looked at, so a cancelled dialog leaves
        // its trace too.
        proposes.append(nomPropose);
        if (reponses.empty())
            return std::nullopt;
        TChoixExport reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
    void Imprime(QWidget*, const QStringList& lignes) override
    {
        // The lines are recorded even when no PDF is asked for, so a test can check the content
        // without printing.
        imprimees.push_back(lignes);
        if (pdf.isEmpty())
            return;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintHtmlTo(printer, lignes);
    }

    std::deque<TChoixExport> reponses;
    QStringList proposes;
    std::vector<QStringList> imprimees;
    QString pdf; // where the print goes; nowhere when empty
};

// Stands in for the pilot editor: records the pilots it is shown for.
class TPagePilote : public TDockPage
{
public:
    void MontrePour(const TCibleDock& cible) override { pilotes.push_back(cible.pilote); }
    std::vector<TPilote*> pilotes;
};

// Reads a saved file through the command line tool, so what is checked is the file on disk and not
// the memory of the program under test. The checks are EXPECT because ASSERT needs a function
// returning void. Output that is not JSON gives an empty object, and the caller's lookups then
// find nothing.
QJsonObject Dump(const QString& path)
{
    QProcess cli;
    cli.start(QString::fromUtf8(KORV_CLI_PATH), {u"dump"_s, path});
    EXPECT_TRUE(cli.waitForFinished(TimeoutMs));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
}

// The race file: "Mini-Z" with Anne (27.145, 40.665), Bruno (27.145), Chloé (2.4GHz), Dan
// (2.4 GHz) and Eve (no frequency); series "Qualif N°1" of the first four in that order and
// "Qualif N°2" of Eve. "Buggy" with Zoé and the series "B1" of Zoé.
class SerieWindowTest : public testing::Test
{
protected:
    // The document is built before the window that keeps working on it, and the pages join the
    // dock before the race is opened. The pages are held by plain pointers and the fixture never
    // deletes them.
    SerieWindowTest()
    {
        ResetGlobals();
        auto backend = std::make_unique<TRecordingRegBackend>();
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s, std::move(backend));
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        // Replaces the start of a real drag, which would wait for the mouse: the data goes to
        // glisses, which owns it from then on.
        const TLanceGlisse lance = [this](QWidget*, QMimeData* mime) {
            glisses.emplace_back(mime);
        };
        serie = new TFrmSerie(*document, notifier, sortie, lance);
        main->Dock().AjoutePage(TNoeud::Serie, serie);
        liste = new TFrmLstPilotes(*document, notifier, sortie, lance);
        main->Dock().AjoutePage(TNoeud::Pilotes, liste);
        // This link lets a double click in the lists end up on the pilot page, where pagePilote
        // records it.
        QObject::connect(liste, &TFrmLstPilotes::OuvrePilote, main.get(),
                         &TFMain::SelectionnePilote);
        pagePilote = new TPagePilote;
        main->Dock().AjoutePage(TNoeud::Pilote, pagePilote);
        // A fixed size keeps the layout, and so the click points, the same from run to run.
        main->resize(1280, 800);
        main->show();
        Ouvre();
    }
    ~SerieWindowTest() override
    {
        // The window goes first, while the globals, the document and the fakes it was built on are
        // still in place. Left to the members' own destruction it would outlive the call to
        // ResetGlobals.
        main.reset();
        ResetGlobals();
    }

    // Builds the race in a local object, saves it and opens the file through the main window. The
    // document therefore starts as freshly loaded and unmodified, which the tests on Modifie rely
    // on.
    void Ouvre()
    {
        TCourse course;
        TCategorie* miniZ = course.Categories.NouvelleCategorie();
        miniZ->Libelle = u"Mini-Z"_s;
        const std::pair<QString, QStringList> pilotes[] = {
            {u"Anne"_s, {u"27.145"_s, u"40.665"_s}},
            {u"Bruno"_s, {u"27.145"_s}},
            {u"Chloé"_s, {u"2.4GHz"_s}},
            {u"Dan"_s, {u"2.4 GHz"_s}},
            {u"Eve"_s, {}},
        };
        for (const auto& [nom, frequences] : pilotes)
            Ajoute(*miniZ, nom, frequences);
        // Neither Mini-Z series gets a label here, so the "Qualif N°1" and "Qualif N°2" the tests
        // read are supplied by the program.
        TSerie* q1 = miniZ->NouvelleSerie();
        // Series refer to pilots by Id, not by position, so the Ids must exist before the series
        // are filled.
        for (int i = 0; i < 4; ++i)
            q1->AjoutePilote(miniZ->Pilotes[i]->Id, 0);
        miniZ->NouvelleSerie()->AjoutePilote(miniZ->Pilotes[4]->Id, 0);
        TCategorie* buggy = course.Categories.NouvelleCategorie();
        buggy->Libelle = u"Buggy"_s;
        Ajoute(*buggy, u"Zoé"_s, {u"27.145"_s});
        TSerie* b1 = buggy->NouvelleSerie();
        b1->Libelle = u"B1"_s;
        b1->AjoutePilote(buggy->Pilotes[0]->Id, 0);
        course.SaveToFile(Path());
        main->Fichiers().OuvrirFichier(Path());
        ASSERT_FALSE(document->Modifie());
    }
    static void Ajoute(TCategorie& categorie, const QString& nom, const QStringList& frequences)
    {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Frequences = frequences;
        // The address holds the pilot's name so that a test can find one given pilot in the
        // contact page, as "rue Bruno".
        pilote->Adresse = u"rue "_s + nom;
        pilote->Ville = u"Lyon"_s;
        categorie.Pilotes.Add(std::move(pilote));
    }
    QString Path() const { return dossier.filePath(u"course.run"_s); }
    // These accessors go to the document on each call, so after an edit they give the present
    // state.
    TCategorie& Categorie(int i) const { return *document->Course().Categories[i]; }
    TSerie& Serie(int categorie, int i) const { return *Categorie(categorie).Series[i]; }
    QTreeWidgetItem* Item(const TSerie& s) const { return main->Tree().ItemSerie(&s); }
    // Selects the series in the tree, which is what brings its page forward in the dock. A failed
    // ASSERT leaves only this helper: the calling test goes on.
    void Montre(const TSerie& s)
    {
        main->Tree().setCurrentItem(Item(s));
        ASSERT_EQ(main->Dock().PageVisible(), serie);
    }
    // A cell without an item reads as empty, and the spaces around a text do not count in the
    // comparisons.
    QString Cellule(int row, int col) const
    {
        const QTableWidgetItem* item = serie->Grid().item(row, col);
        return item != nullptr ? item->text().trimmed() : QString();
    }
    // Reads every row, so comparing the result checks the number of rows and their order along
    // with the texts.
    QStringList Colonne(int col) const
    {
        QStringList textes;
        for (int row = 0; row < serie->Grid().rowCount(); ++row)
            textes << Cellule(row, col);
        return textes;
    }
    // A point inside the zone of the row that lies a to b pixels left of the cell's right edge.
    QPoint PointZone(int row, int col, int a) const
    {
        const QRect cellule = serie->Grid().visualRect(serie->Grid().model()->index(row, col));
        // Three pixels inside the left border of the zone. With a cell at x 100, 200 wide, and a =
        // 16, x is 287, that is 13 pixels before the right edge. In the tests 16 hits the removal
        // zone of the name column or the next-frequency arrow, and 64 hits the up arrow.
        return {cellule.x() + cellule.width() - a + 3, cellule.y() + 8};
    }
    void Clique(QTableWidget& grid, const QPoint& point)
    {
        // The viewport receives the click because the rectangles of cells are in its coordinates,
        // not in those of the whole grid.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, point);
    }
    // A press at from, then moves by each step, as the mouse does with the button held.
    static void Presse(QWidget* viewport, const QPoint& from)
    {
        QMouseEvent appui(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from),
                          Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &appui);
    }
    static void Bouge(QWidget* viewport, const QPoint& to)
    {
        // A move has no button of its own; the held one is given only in the buttons argument.
        // Without it the move would look like plain hovering and no drag could start.
        QMouseEvent mouvement(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                              Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &mouvement);
    }
    static void Relache(QWidget* viewport, const QPoint& at)
    {
        // The reverse of the press: the left button is the cause of the event but is no longer
        // among those held.
        QMouseEvent relache(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &relache);
    }
    // Drops the data of a drag on an entry of the tree.
    void Depose(const QMimeData& mime, QTreeWidgetItem* cible)
    {
        QWidget* viewport = main->Tree().viewport();
        // The entry has to be laid out in the tree, since the drop goes to whatever lies at this
        // point.
        const QPoint point = main->Tree().visualItemRect(cible).center();
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        // Enter, move and drop follow the order of a real drag. The data stays with the caller, so
        // the same drag can be dropped several times.
        QDragEnterEvent entree(point, actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &entree);
        QDragMoveEvent survol(point, actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &survol);
        // The hover must be accepted before the drop is sent. This holds for the pilot's own
        // series too, where the drop then changes nothing.
        ASSERT_TRUE(survol.isAccepted());
        QDropEvent depot(QPointF(point), actions, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &depot);
    }
    // Looks pilots up in the first category only, so it suits the Mini-Z series. An Id unknown
    // there shows as "?" instead of crashing the test.
    QStringList Noms(const TSerie& s) const
    {
        QStringList noms;
        for (int i = 0; i < s.Pilotes.size(); ++i) {
            const TPilote* pilote = Categorie(0).Pilotes.FindById(s.PiloteId(i));
            noms << (pilote != nullptr ? pilote->NomPilote : u"?"_s);
        }
        return noms;
    }

    QTemporaryDir dossier;
    // Members are destroyed in reverse order, so the fakes, the registry key and the document
    // declared here outlive the window that refers to them.
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TScriptedSortie sortie;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
    // Keeps the data of each drag alive until the test clears it or ends, as drops read it after
    // the mouse events are over.
    std::vector<std::unique_ptr<QMimeData>> glisses;
    TFrmSerie* serie = nullptr;
    TFrmLstPilotes* liste = nullptr;
    TPagePilote* pagePilote = nullptr;
};

// The steps that must change nothing come first, because once the race is marked as modified a
// wrong mark could no longer be seen.
TEST_F(SerieWindowTest, ClickZonesChangeTheSeriesAndOnlyRealChangesMarkTheRace)
{
    Montre(Serie(0, 0));
    EXPECT_EQ(serie->LblTitre().text(), u"Mini-Z - Qualif N°1"_s);
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Anne"_s, u"Bruno"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_EQ(Colonne(ColFrequence),
              (QStringList{u"27.145"_s, u"27.145"_s, u"2.4GHz"_s, u"2.4 GHz"_s}));

    // A plain selection, "No" to the removal, up on the first row: nothing changes.
    Clique(serie->Grid(), PointZone(1, ColClub, 40));
    // The answer is queued before the click that asks the question.
    notifier.Repondre(TReponse::Non);
    Clique(serie->Grid(), PointZone(0, ColNom, 16));
    Clique(serie->Grid(), PointZone(0, ColNom, 64));
    // Below the last row.
    Clique(serie->Grid(), PointZone(3, ColNom, 16) + QPoint(0, 60));
    // A single question for all the clicks above: neither the up arrow nor the click under the
    // last row asks anything, although that one lies in line with the removal zone.
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"Voulez-vous vraiment retirer le pilote de cette série ?"_s});
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Anne"_s, u"Bruno"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_FALSE(document->Modifie());
    EXPECT_FALSE(main->Action(TActionId::SauverCourse).isEnabled());

    // Bruno up; Anne's next frequency; Dan removed after "Yes".
    Clique(serie->Grid(), PointZone(1, ColNom, 64));
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Bruno"_s, u"Anne"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_EQ(serie->Grid().currentRow(), 0);
    EXPECT_TRUE(document->Modifie());
    // Anne is on row 1 since Bruno moved up. Her second frequency, index 1, takes the place of
    // 27.145.
    Clique(serie->Grid(), PointZone(1, ColFrequence, 16));
    EXPECT_EQ(Cellule(1, ColFrequence), u"40.665"_s);
    // Bruno has one frequency: no arrows, nothing changes.
    Clique(serie->Grid(), PointZone(0, ColFrequence, 16));
    // Row 0 is Bruno, and the index is held as text.
    EXPECT_EQ(Serie(0, 0).FreqIndex[0], u"0"_s);
    notifier.Repondre(TReponse::Oui);
    Clique(serie->Grid(), PointZone(3, ColNom, 16));
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Bruno"_s, u"Anne"_s, u"Chloé"_s}));
    EXPECT_EQ(Item(Serie(0, 0))->text(0), u"Qualif N°1 (3)"_s);

    main->Action(TActionId::SauverCourse).trigger();
    const QJsonArray pilotes =
        Dump(Path())[u"Categories"_s][0][u"Series"_s][0][u"Pilotes"_s].toArray();
    ASSERT_EQ(pilotes.size(), 3);
    const TLstPilotes& miniZ = Categorie(0).Pilotes;
    // Positions in the category are unchanged by moves inside the series: Anne is still 0 and
    // Bunch order is set by the series alone, so the saved order Bruno, Anne, Chloé reads 1, 0, 2.
    const int ids[] = {miniZ[1]->Id, miniZ[0]->Id, miniZ[2]->Id};
    // Only Anne, second in the saved series, was switched to another frequency.
    const int frequences[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pilotes[i][u"Id"_s].toInt(), ids[i]) << i;
        EXPECT_EQ(pilotes[i][u"FreqIndex"_s].toInt(), frequences[i]) << i;
    }
}

TEST_F(SerieWindowTest, ASeriesShownIsPushedToThePublicScreenShownOrNot)
{
    const TDoubleEcran& ecran = main->DoubleEcran();
    // The screen must be off here, as the point is that its content is kept up to date even then.
    ASSERT_FALSE(ecran.Affiche());
    Montre(Serie(0, 0));
    EXPECT_EQ(ecran.Titre(), u"Mini-Z - Qualif N°1"_s);
    EXPECT_TRUE(ecran.Temps().isEmpty());
    // The column comes first, and row 0 is the heading, so the first pilot is on row 1.
    EXPECT_EQ(ecran.Grille().Cell(ColNom, 1), u"Anne"_s);
    EXPECT_EQ(ecran.Couleurs().donnee, CouleurTable(CouleurDonneesSerie()));
    EXPECT_FALSE(ecran.Couleurs().donneeGras);

    // Every change made in the window is pushed too.
    Clique(serie->Grid(), PointZone(1, ColNom, 64));
    EXPECT_EQ(ecran.Grille().Cell(ColNom, 1), u"Bruno"_s);
}

TEST_F(SerieWindowTest, AHiddenSeriesWindowPushesNothingWhenItsSeriesChanges)
{
    const TDoubleEcran& ecran = main->DoubleEcran();
    Montre(Serie(0, 0));
    // Another page is shown: the public screen keeps what that page pushed.
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    ASSERT_NE(main->Dock().PageVisible(), serie);
    // The title is read, not written out, because what matters is that it stays the same, whatever
    // the other page left there.
    const QString titre = ecran.Titre();
    // Both changes go through the document and not through the window, so the hidden page hears of
    // them without having made them.
    document->RenommerSerie(Categorie(0), Serie(0, 0), u"Demi-finale"_s);
    document->EchangePilotesSerie(Categorie(0), Serie(0, 0), 0, 1);
    EXPECT_EQ(ecran.Titre(), titre);
    // Shown again, the series goes to the screen as it is now.
    Montre(Serie(0, 0));
    EXPECT_EQ(ecran.Titre(), u"Mini-Z - Demi-finale"_s);
}

TEST_F(SerieWindowTest, ThePilotListsPushTheirFrequencyPageWhileTheScreenIsShown)
{
    TDoubleEcran& ecran = main->DoubleEcran();
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    ASSERT_EQ(main->Dock().PageVisible(), liste);
    EXPECT_TRUE(ecran.Titre().isEmpty()) << "nothing while the screen is off";
    // The list page is already visible at this point, so turning the screen on must itself cause
    // the push.
    ecran.SetAffiche(true);
    EXPECT_EQ(ecran.Titre(), u"Liste des pilotes"_s);
    const TGrid& frequences = ecran.Grille();
    // The two spellings of 2.4 GHz count as two frequencies and 27.145 is the third. Anne's second
    // one, 40.665, gets no row.
    ASSERT_EQ(frequences.RowCount(), 4) << "the heading and three frequencies";
    EXPECT_EQ(frequences.Cell(0, 1), u"2.4 GHz"_s);
    EXPECT_EQ(frequences.Cell(1, 3), u"Anne / Bruno"_s);
    EXPECT_EQ(ecran.Couleurs().donnee, CouleurTable(CouleurDonneesListe()));

    // Renamed while the series shows, a pilot does not bring the lists back to the screen.
    Montre(Serie(0, 0));
    const QString titre = ecran.Titre();
    document->RenommerPilote(Categorie(0), *Categorie(0).Pilotes[0], u"Zoé"_s);
    // Lets a refresh that was put off until the event loop run now; otherwise a late push would
    // come after the check and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(ecran.Titre(), titre);
}

TEST_F(SerieWindowTest, SameFrequencyIsRedButNot24GHz)
{
    Montre(Serie(0, 0));
    // One flag for each row: Anne and Bruno share 27.145, while Chloé and Dan are not in conflict.
    EXPECT_EQ(serie->Conflits(), (std::vector<bool>{true, true, false, false}));
    const QImage image = serie->Grid().viewport()->grab().toImage();
    const auto rouges = [&](int row) {
        // The text part of the cell, left of the arrows.
        QRect zone = serie->Grid().visualRect(serie->Grid().model()->index(row, ColFrequence));
        // Cuts off the 33 pixels on the right, so that the colour of the arrows cannot be taken
        // for red text.
        zone.setRight(zone.right() - 33);
        int nombre = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                // The image can have more pixels than the widget on a dense screen, so positions
                // are scaled. With an image 1200 wide for a widget of 600, x 100 is read at 200.
                const QColor c =
                    image.pixelColor(x * image.width() / serie->Grid().viewport()->width(),
                                     y * image.height() / serie->Grid().viewport()->height());
                // Adds 1 for a clearly red pixel. White fails on green and blue, black fails on
                // red, and the margins leave room for smoothed letter edges.
                nombre += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return nombre;
    };
    // The exact number depends on the font, so only the presence of red is checked.
    EXPECT_GT(rouges(0), 0);
    EXPECT_GT(rouges(1), 0);
    EXPECT_EQ(rouges(2), 0);
    EXPECT_EQ(rouges(3), 0);
}

TEST_F(SerieWindowTest, AddPilotMenuAddsThroughTheDocumentAndTheButtonFollowsWhatIsLeft)
{
    Montre(Serie(0, 1));
    ASSERT_TRUE(serie->BtAddPilote().isEnabled());
    // Eve is already in this series. Each pilot added leaves the menu, so the first entry is the
    // next name in the category each time.
    for (const QString& attendu : {u"Anne"_s, u"Bruno"_s, u"Chloé"_s, u"Dan"_s}) {
        QTest::mouseClick(&serie->BtAddPilote(), Qt::LeftButton);
        QMenu& menu = serie->PopMnuAddPilote();
        ASSERT_FALSE(menu.actions().isEmpty());
        EXPECT_EQ(menu.actions().first()->text(), attendu);
        menu.actions().first()->trigger();
        // Triggering an action from code does not close the menu, so it is closed before the
        // button is clicked again.
        menu.close();
    }
    EXPECT_EQ(Noms(Serie(0, 1)),
              (QStringList{u"Eve"_s, u"Anne"_s, u"Bruno"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_EQ(Item(Serie(0, 1))->text(0), u"Qualif N°2 (5)"_s);
    EXPECT_TRUE(document->Modifie());
    // All five pilots of the category are now in the series, so nothing is left to add.
    EXPECT_FALSE(serie->BtAddPilote().isEnabled());
    // Another series with a pilot to add: enabled again.
    Montre(Serie(0, 0));
    EXPECT_TRUE(serie->BtAddPilote().isEnabled());
}

TEST_F(SerieWindowTest, RowDraggedAfterFivePixelsMovesToTheSeriesDroppedOn)
{
    Montre(Serie(0, 0));
    QWidget* viewport = serie->Grid().viewport();
    const QPoint depart = PointZone(0, ColClub, 60);
    Presse(viewport, depart);
    // Five pixels on both axes is still no drag, while six on one axis is: the axes are measured
    // separately and their distances are not added.
    Bouge(viewport, depart + QPoint(5, 5));
    EXPECT_TRUE(glisses.empty());
    Bouge(viewport, depart + QPoint(0, 6));
    ASSERT_EQ(glisses.size(), 1u);
    Relache(viewport, depart);

    // On its own series: nothing.
    Depose(*glisses[0], Item(Serie(0, 0)));
    EXPECT_FALSE(document->Modifie());
    // On the other series of the category: Anne moves there.
    Depose(*glisses[0], Item(Serie(0, 1)));
    EXPECT_EQ(Noms(Serie(0, 0)), (QStringList{u"Bruno"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_EQ(Noms(Serie(0, 1)), (QStringList{u"Eve"_s, u"Anne"_s}));
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Bruno"_s, u"Chloé"_s, u"Dan"_s}));
    EXPECT_TRUE(document->Modifie());

    // Bruno onto the Buggy series: a copy with a new Id joins Buggy.
    glisses.clear();
    // The start point is still on row 0, which is Bruno's now that Anne has left.
    Presse(viewport, depart);
    // Six pixels to the left count as much as six downwards, so the direction does not matter.
    Bouge(viewport, depart + QPoint(-6, 0));
    ASSERT_EQ(glisses.size(), 1u);
    Relache(viewport, depart);
    Depose(*glisses[0], Item(Serie(1, 0)));
    TLstPilotes& buggy = Categorie(1).Pilotes;
    ASSERT_EQ(buggy.Count(), 2);
    EXPECT_EQ(buggy[1]->NomPilote, u"Bruno"_s);
    // Zoé holds position 0 in both lists, so the newcomer is at 1 in each. The series must refer
    // to the copy's Id and not to the one Bruno had in Mini-Z.
    EXPECT_EQ(Serie(1, 0).PiloteId(1), buggy[1]->Id);
    EXPECT_EQ(Categorie(0).Pilotes.FindById(buggy[1]->Id), nullptr);
    EXPECT_EQ(main->Tree().ItemFixe(&Categorie(1), TNoeud::Pilotes)->text(0), u"Pilotes (2)"_s);
    // Bruno leaves the shown series even though Buggy received a copy.
    EXPECT_EQ(Colonne(ColNom), (QStringList{u"Chloé"_s, u"Dan"_s}));
}

TEST_F(SerieWindowTest, SeriesExportAndPrint)
{
    Montre(Serie(0, 0));
    const QString html = dossier.filePath(u"serie.html"_s);
    // The dialog's answer is queued before the click; with an empty queue the export would count
    // as cancelled.
    sortie.reponses.push_back({html, TExportType::Html});
    QTest::mouseClick(&serie->BtExport(), Qt::LeftButton);
    EXPECT_EQ(sortie.proposes, QStringList{u"Mini-Z - Qualif N°1.html"_s});
    QFile fichier(html);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // The bytes are read as Latin-1, where "°" is one byte. A file in UTF-8 would not match the
    // title below.
    const QString texte = QString::fromLatin1(fichier.readAll());
    EXPECT_TRUE(texte.contains(u"<strong>Mini-Z - Qualif N°1</strong>"_s));
    EXPECT_TRUE(texte.contains(u"Bruno"_s));
    // Set before the click, because the print goes to this file only if the path is known by then.
    sortie.pdf = dossier.filePath(u"serie.pdf"_s);
    QTest::mouseClick(&serie->BtPrint(), Qt::LeftButton);
    ASSERT_EQ(sortie.imprimees.size(), 1u);
    EXPECT_GT(QFileInfo(sortie.pdf).size(), 0);
    EXPECT_EQ(sortie.imprimees[0].first(), u"<strong>Mini-Z</strong><br>"_s);
}

TEST_F(SerieWindowTest, PilotListPagesDoubleClickAndDragOntoASeries)
{
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    ASSERT_EQ(main->Dock().PageVisible(), liste);
    // Turns each row of a list page into one line of text. Every cell must hold an item, since it
    // is read without a check: Eve's empty cells still give "5|Eve|||".
    const auto lignes = [this](int page) {
        QStringList textes;
        QTableWidget& grid = liste->Grid(page);
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cellules;
            for (int col = 0; col < grid.columnCount(); ++col)
                cellules << grid.item(row, col)->text().trimmed();
            textes << cellules.join(u'|');
        }
        return textes;
    };
    EXPECT_EQ(lignes(0), (QStringList{u"1|Anne|27.145 / 40.665||"_s, u"2|Bruno|27.145||"_s,
                                      u"3|Chloé|2.4GHz||"_s, u"4|Dan|2.4 GHz||"_s, u"5|Eve|||"_s}));
    // Rows follow the text of the frequency, and the space in "2.4 GHz" sorts before the "G" of
    // "2.4GHz". Eve, who has none, is absent.
    EXPECT_EQ(lignes(1),
              (QStringList{u"2.4 GHz|Dan"_s, u"2.4GHz|Chloé"_s, u"27.145|Anne / Bruno"_s}));

    // A double click opens the pilot of the row; below the rows, nothing.
    QTableWidget& grid1 = liste->Grid(0);
    const QPoint bruno = grid1.visualRect(grid1.model()->index(1, 1)).center();
    QTest::mouseDClick(grid1.viewport(), Qt::LeftButton, {}, bruno);
    ASSERT_EQ(pagePilote->pilotes.size(), 1u);
    EXPECT_EQ(pagePilote->pilotes[0]->NomPilote, u"Bruno"_s);
    // The first double click went to the pilot page, so the lists have to be brought back before
    // the second.
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    // 200 pixels under Bruno's row is past the fifth and last one.
    QTest::mouseDClick(grid1.viewport(), Qt::LeftButton, {}, bruno + QPoint(0, 200));
    EXPECT_EQ(pagePilote->pilotes.size(), 1u);
    EXPECT_FALSE(document->Modifie());

    // Anne dragged onto "Qualif N°2".
    const QPoint anne = grid1.visualRect(grid1.model()->index(0, 1)).center();
    Presse(grid1.viewport(), anne);
    Bouge(grid1.viewport(), anne + QPoint(5, 0));
    EXPECT_TRUE(glisses.empty());
    Bouge(grid1.viewport(), anne + QPoint(6, 0));
    ASSERT_EQ(glisses.size(), 1u);
    Relache(grid1.viewport(), anne);
    // Anne is already in "Qualif N°1"; dragged from the list, she is still added to the second
    // series.
    Depose(*glisses[0], Item(Serie(0, 1)));
    EXPECT_EQ(Noms(Serie(0, 1)), (QStringList{u"Eve"_s, u"Anne"_s}));
    EXPECT_EQ(Item(Serie(0, 1))->text(0), u"Qualif N°2 (2)"_s);
    EXPECT_TRUE(document->Modifie());
}

TEST_F(SerieWindowTest, PilotListExportsAndPrintsTheShownPage)
{
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    // Both the export and the print take the page shown at the time of the click, so it is chosen
    // first.
    liste->Pages().setCurrentIndex(2);
    const QString html = dossier.filePath(u"contacts.html"_s);
    sortie.reponses.push_back({html, TExportType::Html});
    // The button is found by its object name; if that name changes, findChild returns null.
    QTest::mouseClick(liste->findChild<QPushButton*>(u"BtExport"_s), Qt::LeftButton);
    EXPECT_EQ(sortie.proposes, QStringList{u"Liste des pilotes - Coordonnées.html"_s});
    QFile fichier(html);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray texte = fichier.readAll();
    // Only unaccented words are searched for in the raw bytes, so the file's encoding does not
    // matter here.
    EXPECT_TRUE(texte.contains("Adresse"));
    EXPECT_TRUE(texte.contains("rue Bruno"));
    QTest::mouseClick(liste->findChild<QPushButton*>(u"BtPrint"_s), Qt::LeftButton);
    ASSERT_EQ(sortie.imprimees.size(), 1u);
    EXPECT_TRUE(sortie.imprimees[0].join(u'\n').contains(u"rue Bruno"_s));
    EXPECT_EQ(sortie.imprimees[0][1], u"<strong>Coordonnées</strong><br><br>"_s);
}

TEST_F(SerieWindowTest, BankPilotDeletedAfterYesIsGoneFromTheSavedBank)
{
    // Only these two: the pilots of the race were offered to the bank when it was opened.
    BankPilotes().Clear();
    // Added in reverse order on purpose for the check below: the grid sorts by name, so Albert is
    // on row 0 and Zorro on row 1.
    for (const QString& nom : {u"Zorro"_s, u"Albert"_s}) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        BankPilotes().Add(std::move(pilote));
    }
    TFrmBankPilote bank(BankPilotes(), notifier);
    bank.show();
    ASSERT_EQ(bank.Grid().rowCount(), 2);
    EXPECT_EQ(bank.Grid().item(0, 1)->text().trimmed(), u"Albert"_s);
    bank.Grid().selectRow(1);
    notifier.Repondre(TReponse::Non);
    QTest::mouseClick(&bank.BtDelPilote(), Qt::LeftButton);
    EXPECT_EQ(BankPilotes().Count(), 2);
    // Selected again so that the second try does not depend on what the refusal did to the
    // selection.
    bank.Grid().selectRow(1);
    notifier.Repondre(TReponse::Oui);
    QTest::mouseClick(&bank.BtDelPilote(), Qt::LeftButton);
    ASSERT_EQ(bank.Grid().rowCount(), 1);
    EXPECT_EQ(bank.Grid().item(0, 1)->text().trimmed(), u"Albert"_s);
    bank.close();

    // What the program writes when it ends.
    const QString fichier = dossier.filePath(u"bank-pilotes.dat"_s);
    // Written to the temporary folder, then read back by the tool to see that the deletion reached
    // the file.
    EnregistreBankPilotes(fichier);
    const QJsonArray pilotes = Dump(fichier)[u"Pilotes"_s].toArray();
    ASSERT_EQ(pilotes.size(), 1);
    EXPECT_EQ(pilotes[0][u"NomPilote"_s].toString(), u"Albert"_s);
}

TEST_F(SerieWindowTest, CaptionsFollowTheLanguage)
{
    // The folder of translations must be known before a language is chosen.
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    Montre(Serie(0, 0));
    main->Action(TActionId::LangUs).trigger();
    EXPECT_EQ(serie->Grid().horizontalHeaderItem(ColNom)->text(), u"Name"_s);
    EXPECT_EQ(serie->BtAjoutManche().text(), u"New round"_s);
    notifier.Repondre(TReponse::Non);
    Clique(serie->Grid(), PointZone(0, ColNom, 16));
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"Do you really want to remove the pilot from this series?"_s});
    // The lists are hidden during this switch and shown only afterwards, so their captions must
    // follow the language without being visible.
    main->Action(TActionId::LangEs).trigger();
    main->Tree().setCurrentItem(main->Tree().ItemFixe(&Categorie(0), TNoeud::Pilotes));
    EXPECT_EQ(liste->Pages().tabText(2), u"Datos de contacto"_s);
    EXPECT_EQ(liste->findChild<QLabel*>(u"LblTitre"_s)->text(), u"Lista de pilotos"_s);
}

} // namespace
