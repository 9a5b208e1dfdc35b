// The heat window in the main window, as the organiser uses it: the round opened from the tree,
// Start, keys, car buttons and devices, Stop.
#include "devices/FWebcam.h"
#include "devices/UDeviceHub.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UQtSerialTransport.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/GridText.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/SyntheticFrameSource.h"
#include "fakes/Tableur.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "reports/FSortie.h"
#include "screen/UDoubleEcran.h"
#include "support/Reg_.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "widgets/FGridModel.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds given to the child processes (pdftotext, lapz-sim, korv-cli). One that is missing
// or overruns makes the wait return false, and the ASSERT around it ends the test instead of
// hanging it.
constexpr int TimeoutMs = 15000;

// Answers the export dialog as the real one does: the file given with the extension of the type
// given; keeps the name it proposed. The window prints through its own dialog.
class TScriptedExports : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString& nom, const QString&) override
    {
        // Noted before answering, so a test can check the name the window suggested apart from the
        // path it gets back.
        propose = nom;
        // The extension follows typeChoisi whatever fichier ends with: "manche.txt" with Html
        // comes back as "manche.html". Tests set both fields before they click the export button.
        return TChoixExport{ExportFileName(fichier, typeChoisi), typeChoisi};
    }
    // ADD_FAILURE marks the test failed but lets it run on, so a print request that lands here is
    // reported together with the later checks.
    void Imprime(QWidget*, const QStringList&) override { ADD_FAILURE() << "not its printer"; }
    QString propose;
    QString fichier;
    TExportType typeChoisi = TExportType::Html;
};

// A race of one category "Mini-Z - 1/28" whose pilots carry LapZ transponders 101, 102, …, one
// series holding them all and one round not run yet, opened in the main window with the heat
// window docked.
class HeatWindow : public testing::Test
{
protected:
    // Tests change Settings() and Lang(), which are not members of the fixture. Resetting at both
    // ends keeps one test's language or countdown out of the next.
    HeatWindow() { ResetGlobals(); }
    ~HeatWindow() override
    {
        // Users go before what they use: the main window holds the heat window built on the
        // session and the document, and the session is built on the document. The members' own
        // destruction would come after the reset of the globals below, so the three are released
        // by hand first.
        main.reset();
        session.reset();
        document.reset();
        ResetGlobals();
    }

    // Builds a race file, then the objects around it, and selects the round as a user would. It
    // reads noms, webcam and Settings(), so a test sets those before the call. The session keeps
    // using the clock given here: tests advance it afterwards and the heat follows.
    void Open(int cars, const TClock& clock, TPassageSource* source = nullptr,
              TLapZ* lapZ = nullptr)
    {
        {
            // This race lives only inside the block: it is written to disk and dropped, and the
            // tests then work on the objects the document loads from the file.
            TCourse course;
            TCategorie* categorie = course.NouvelleCategorie();
            categorie->Libelle = u"Mini-Z - 1/28"_s;
            TSerie* serie = categorie->NouvelleSerie();
            serie->Libelle = u"Série 1"_s;
            // Cars count from 1, so car 1 carries transponder "101". With cars at 0 the loop does
            // not run and the round has no slots.
            for (int car = 1; car <= cars; ++car) {
                auto pilote = std::make_unique<TPilote>();
                // value() falls back to the default past the end of the list, so a test may name
                // just the first pilots or none.
                pilote->NomPilote = noms.value(car - 1, u"Pilote %1"_s.arg(car));
                pilote->LapZIds = {QString::number(100 + car)};
                pilote->Frequences = {u"27.145"_s};
                // The Id has to be read before the pilot is moved into the category two lines
                // below; after std::move the pointer is null.
                serie->AjoutePilote(pilote->Id, 0);
                categorie->Pilotes.Add(std::move(pilote));
            }
            TManche* manche = serie->NouvelleManche();
            manche->Libelle = u"Manche 1"_s;
            // In minutes: the window shows 00:05:00 left before the start.
            manche->Duree = 5;
            course.SaveToFile(Path());
        }
        document = std::make_unique<TDocument>(notifier);
        session = std::make_unique<THeatSession>(*document, clock, sound, notifier);
        // Without a source, laps come from the keys, the car buttons and the webcam window alone.
        if (source != nullptr)
            session->AjouteSource(*source);
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        hub = std::make_unique<TDeviceHub>(notifier);
        // Connected before SetLapZ and Ouvre, so that a state change raised by either reaches the
        // main window.
        QObject::connect(hub.get(), &TDeviceHub::EtatChange, main.get(), &TFMain::MontreAppareil);
        hub->SetLapZ(lapZ);
        main->SetSession(session.get());
        // The fixture does not delete this raw pointer: the window is handed to the dock on the
        // next line. A null webcam leaves the window without its webcam box.
        fenetre = new TFrmManche(*document, *session, notifier, exports, webcam);
        main->Dock().AjoutePage(TNoeud::Manche, fenetre);
        main->resize(1024, 700);
        // isVisible() is true only when a widget's parents are shown as well, so the visibility
        // checks and the clicks of the tests need the main window on screen.
        main->show();
        main->Fichiers().Ouvrir(Path());
        main->Tree().expandAll();
        // Selecting the round in the tree is what brings the heat window to the front of the dock;
        // several tests assert this first, since their other checks would mean little on another
        // page.
        main->Tree().setCurrentItem(main->Tree().ItemManche(Manche()));
        // The hub gets the settings here, so a test that turns LapZ on or names its device does it
        // before Open.
        hub->Ouvre(Settings());
    }

    QString Path() const { return dossier.filePath(u"course.run"_s); }
    // Looked up at each call rather than kept, because opening the file again during a test can
    // replace the race's objects.
    TSerie* Serie() const { return document->Course().Categories[0]->Series[0]; }
    TManche* Manche() const { return Serie()->Manches[0]; }
    // What the results grid shows in a car's row.
    QString Cell(int car, int col) const
    {
        if (car - 1 >= RowCount(fenetre->Grid()) || col >= ColumnCount(fenetre->Grid()))
            return u"<none>"_s;
        return CellText(fenetre->Grid(), car - 1, col);
    }
    // The columns run from 0: number, name, frequency, laps, total time, gap, average lap, place.
    // Column 3 is therefore the lap count.
    QString Laps(int car) const { return Cell(car, 3); }
    // The results grid as korv-cli replay writes it: heading, then one line per car.
    QString ResultsCsv() const
    {
        // Compared as a whole with the output of korv-cli, so the form matters: each field ends
        // with a semicolon, the last one too, and each line with a bare newline.
        const QTableView& grid = fenetre->Grid();
        QString csv;
        for (int col = 0; col < ColumnCount(grid); ++col)
            csv += HeadingText(grid, col) + u';';
        csv += u'\n';
        for (int row = 0; row < RowCount(grid); ++row) {
            for (int col = 0; col < ColumnCount(grid); ++col)
                csv += CellText(grid, row, col) + u';';
            csv += u'\n';
        }
        return csv;
    }
    QStringList LapTimes(int car) const
    {
        // Column 0 of this table holds the lap number, so a car's number is also its column. A car
        // with fewer laps than the longest column has empty cells, which are left out. The laps
        // come oldest first.
        QStringList times;
        for (int row = 0; row < RowCount(fenetre->Grid2()); ++row)
            if (const QString texte = CellText(fenetre->Grid2(), row, car); !texte.isEmpty())
                times << texte;
        return times;
    }

    QStringList noms; // the pilots' names, "Pilote N" past them
    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TFakeSoundPlayer sound;
    TScriptedFileDialogs dialogs;
    TScriptedExports exports;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<THeatSession> session;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TFMain> main;
    std::unique_ptr<TDeviceHub> hub;
    // Null until Open, and of no use once the main window is gone.
    TFrmManche* fenetre = nullptr;
    // Must be set before Open, which passes it to the heat window.
    TFrameSource* webcam = nullptr;
};

bool OngletVisible(const TFrmManche& fenetre, const QWidget& onglet)
{
    // Asks the tab and not the page: the page of a tab that is there but not in front is hidden,
    // so its own isVisible() would give the wrong answer.
    return fenetre.PageControl().isTabVisible(fenetre.PageControl().indexOf(&onglet));
}

// Follows one round through its three states. Ready: Start is offered and the car buttons are
// hidden. Running: the buttons show and the tree is locked. Finished: the tree is free again and
// Start is gone.
TEST_F(HeatWindow, OpeningARoundShowsItReadyToStart)
{
    TFakeClock clock;
    Open(20, clock);
    ASSERT_EQ(main->Dock().PageVisible(), fenetre);
    // The title carries the category in short, "Mini" for "Mini-Z - 1/28"; the printed and the
    // exported pages keep it whole.
    EXPECT_EQ(fenetre->LblTitre().text(), u"Mini - Série 1 - Manche 1"_s);
    EXPECT_EQ(RowCount(fenetre->Grid()), 20);
    EXPECT_EQ(ColumnCount(fenetre->Grid()), 8) << "no track length, no speed";
    EXPECT_EQ(Cell(1, 1), u"Pilote 1"_s);
    EXPECT_EQ(Cell(20, 3), u"0"_s);
    EXPECT_EQ(fenetre->LblTpsEcoule().text(), u"00:00:00"_s);
    EXPECT_EQ(fenetre->LblTpsRestant().text(), u"00:05:00"_s);
    EXPECT_TRUE(fenetre->BtDepart().isVisible());
    EXPECT_TRUE(fenetre->BtDepart().isEnabled());
    EXPECT_FALSE(fenetre->PanelBt().isVisible());
    EXPECT_FALSE(fenetre->GroupBoxLapZ().isVisible());
    // The grid lies inside a tab page, so the page to compare with is its parent.
    EXPECT_EQ(fenetre->PageControl().currentWidget(), fenetre->GridOrdre().parentWidget());

    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());
    EXPECT_TRUE(fenetre->PanelBt().isVisible());
    // Buttons count from 0, so Bouton(0) is car 1 and Bouton(15) is car 16.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fenetre->Bouton(i).isVisible()) << "cars 17 to 20 have keys only";
        // Without focus a button cannot be clicked by Space or Enter, which would otherwise count
        // a lap for the last car clicked.
        EXPECT_EQ(fenetre->Bouton(i).focusPolicy(), Qt::NoFocus);
    }
    EXPECT_FALSE(fenetre->BtDepart().isEnabled());
    EXPECT_FALSE(main->Tree().isEnabled()) << "the running round stays selected";

    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    EXPECT_FALSE(session->Running());
    EXPECT_TRUE(Manche()->Terminee);
    EXPECT_TRUE(main->Tree().isEnabled());
    EXPECT_FALSE(fenetre->BtDepart().isVisible()) << "a finished round cannot run again";
    // Fails only if the panel and its first button both show; either one hidden is enough.
    EXPECT_FALSE(fenetre->PanelBt().isVisible() && fenetre->Bouton(0).isVisible());
}

// Zero cars is the edge case for everything that divides or indexes by car: the grid keeps its
// headings although it has no row.
TEST_F(HeatWindow, RoundWithoutSlotsShowsItsHeadingAndTitle)
{
    TFakeClock clock;
    Open(0, clock);
    ASSERT_EQ(main->Dock().PageVisible(), fenetre);
    EXPECT_EQ(RowCount(fenetre->Grid()), 0);
    EXPECT_EQ(HeadingText(fenetre->Grid(), 1), u"Nom"_s);
    EXPECT_EQ(fenetre->LblTitre().text(), u"Mini - Série 1 - Manche 1"_s);
    // The resize, Start and the key for car 1 each run with no car to act on. The heat must take
    // them without showing a button or putting anyone in the order.
    fenetre->resize(fenetre->width(), fenetre->height() + 50);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    EXPECT_FALSE(fenetre->Bouton(0).isVisible());
    EXPECT_EQ(fenetre->LblOrdre().text(), QString());
}

// In another language the captions of the window change and the grid headings, longer than the
// French ones, still show whole on one line.
TEST_F(HeatWindow, InEnglishCaptionsAreTranslatedAndHeadingsShowWhole)
{
    // The language is loaded before Open, so the window is built with it already in force.
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    ASSERT_TRUE(Lang().Charge(u"english"_s));
    TFakeClock clock;
    Open(3, clock);
    ASSERT_EQ(main->Dock().PageVisible(), fenetre);
    EXPECT_EQ(fenetre->BtnTestLapZ().text(), u"LapZ test"_s);
    EXPECT_EQ(fenetre->BtDepart().toolTip(), u"Start the heat"_s);
    EXPECT_EQ(fenetre->BtArrivee().toolTip(), u"Stop the heat"_s);
    QStringList legendes;
    // The captions are looked for by text among the group's labels, so their order and names do
    // not matter here.
    for (const QLabel* label : fenetre->GroupBoxLapZ().findChildren<QLabel*>())
        legendes << label->text();
    EXPECT_TRUE(legendes.contains(u"ID:"_s) && legendes.contains(u"No.:"_s))
        << legendes.join(u'|').toStdString();
    EXPECT_EQ(HeadingText(fenetre->Grid(), 1), u"Name"_s);
    for (QTableView* grille : {&fenetre->Grid(), &fenetre->GridOrdre()}) {
        QFont gras = grille->horizontalHeader()->font();
        // A style may draw the heading of the selected column in bold, so the column has to hold
        // the bold text, usually the wider of the two.
        gras.setBold(true);
        const QFontMetrics metriques(gras);
        // Keeps the loop below from passing on an empty grid.
        ASSERT_GT(ColumnCount(*grille), 5);
        for (int col = 0; col < ColumnCount(*grille); ++col) {
            const QString texte = HeadingText(*grille, col);
            EXPECT_GE(grille->columnWidth(col), metriques.horizontalAdvance(texte))
                << grille->objectName().toStdString() << " " << texte.toStdString();
        }
    }
}

// Each car's heading in the lap-time table: its column number in small type from 32 px, the
// pilot's name in the lower half.
TEST_F(HeatWindow, TheLapTimeHeadingShowsTheCarNumberAboveItsPilot)
{
    TFakeClock clock;
    Open(3, clock);
    // The table must be in the tab in front, or its heading is not visible and cannot be checked
    // as drawn.
    fenetre->PageControl().setCurrentWidget(fenetre->Grid2().parentWidget());
    QHeaderView& entete = *fenetre->Grid2().horizontalHeader();
    ASSERT_TRUE(entete.isVisible());
    EXPECT_EQ(entete.height(), 30);
    EXPECT_EQ(HeadingText(fenetre->Grid2(), 0), u"Tour"_s);
    EXPECT_EQ(HeadingText(fenetre->Grid2(), 2), u"Pilote 2"_s);

    const QImage image = entete.grab().toImage();
    // Counts the dark points of a rectangle given in image pixels; the right and bottom edges are
    // excluded. A grey level under 90 is taken as text, so light backgrounds do not count.
    const auto encre = [&](int gauche, int droite, int haut, int bas) {
        int points = 0;
        for (int y = haut; y < bas; ++y)
            for (int x = gauche; x < droite; ++x)
                if (qGray(image.pixel(x, y)) < 90)
                    ++points;
        return points;
    };
    // The grabbed image is in device pixels while the sections are measured in logical ones. At a
    // ratio of 2, a section at 100 starts at pixel 200 of the image.
    const qreal echelle = image.devicePixelRatio();
    for (int car = 1; car <= 3; ++car) {
        SCOPED_TRACE(car);
        const int gauche = static_cast<int>(entete.sectionViewportPosition(car) * echelle);
        const int largeur = static_cast<int>(entete.sectionSize(car) * echelle);
        const int milieu = static_cast<int>(16 * echelle);
        // The upper half of the heading is cut in two: pixels 1 to 30 must be blank and the number
        // starts at 32. The margins of one or two pixels keep the section's borders and the top of
        // the name out of the count.
        EXPECT_EQ(encre(gauche + 1, gauche + static_cast<int>(31 * echelle), 1, milieu - 2), 0)
            << "nothing left of the number";
        EXPECT_GT(
            encre(gauche + static_cast<int>(32 * echelle), gauche + largeur - 1, 1, milieu - 2), 0)
            << "the number";
        EXPECT_GT(encre(gauche + 1, gauche + largeur - 1, milieu, image.height() - 1), 0)
            << "the name";
    }
}

// Keys reach the heat whatever has the focus; a held key counts once; Backspace then a car
// takes a lap off.
// The results are drawn on their own light colour, never on black.
TEST_F(HeatWindow, TablesShowTheirCellsOnTheirLightColours)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    // Lets the pending layout and paint events run, so the cells have their final place before
    // they are measured and grabbed.
    QApplication::processEvents();
    const struct
    {
        const char* name;
        QTableView* table;
        QColor fond;
    } cases[] = {{"results", &fenetre->Grid(), QColor(208, 240, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sample below is taken in the second row, so there must be two.
        ASSERT_GE(c.table->model()->rowCount(), 2);
        const int derniere = c.table->model()->columnCount() - 1;
        const QRect cellule = c.table->visualRect(c.table->model()->index(1, derniere));
        ASSERT_TRUE(cellule.isValid());
        const QImage image = c.table->viewport()->grab().toImage();
        // Read two pixels inside the cell's corner, clear of the grid line on its edge.
        EXPECT_EQ(image.pixelColor(cellule.bottomRight() - QPoint(2, 2)), c.fond);
    }
}

// Sends the same keys to two widgets with key handling of their own, then checks the car buttons,
// Space and Enter, and the stopped heat. The laps add up over both passes of the loop, so each
// pass compares with the counts it started from.
TEST_F(HeatWindow, KeysCountLapsWhereverTheFocusIs)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(12, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());

    // Both could swallow keys: an item view takes letters as a search in its cells, and a tab bar
    // handles the arrows.
    QWidget* focus[] = {&fenetre->Grid(), fenetre->PageControl().tabBar()};
    for (QWidget* widget : focus) {
        SCOPED_TRACE(widget->metaObject()->className());
        widget->setFocus();
        const auto press = [&](Qt::Key key) {
            // Ten seconds on the fake clock before each key, so that no lap falls under the
            // minimum lap time.
            clock.Advance(10000);
            QTest::keyClick(widget, key);
        };
        const QString before1 = Laps(1);
        const QString before10 = Laps(10);
        const QString before11 = Laps(11);
        press(Qt::Key_1);
        EXPECT_EQ(Laps(1).toInt(), before1.toInt() + 1);
        press(Qt::Key_A);
        press(Qt::Key_0);
        EXPECT_EQ(Laps(10).toInt(), before10.toInt() + 2) << "\"A\" and \"0\" are both car 10";
        press(Qt::Key_F1);
        EXPECT_EQ(Laps(11).toInt(), before11.toInt() + 1);
        press(Qt::Key_Backspace);
        press(Qt::Key_1);
        // The lap added at the top of the pass is taken away again, so the count is back to its
        // starting value and car 1 ends the loop with no lap.
        EXPECT_EQ(Laps(1), before1) << "Backspace then 1 takes car 1's lap off";

        clock.Advance(10000);
        // The last argument marks the event as an auto-repeat. keyClick only makes fresh presses,
        // so the event is built and sent by hand.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, u"2"_s, true);
        QCoreApplication::sendEvent(widget, &held);
        EXPECT_EQ(Laps(2), u"0"_s) << "auto-repeat is ignored";
    }
    // The label lists car numbers, leader first, separated by spaces. Car 10 leads with four laps,
    // two per pass, against two for car 11.
    EXPECT_EQ(fenetre->LblOrdre().text().split(u' ').first(), u"10"_s);
    // In the first pass key 1 falls at 10 s, "A" at 20 s and "0" at 30 s. Car 10's first lap runs
    // from the start, 20 s, and its second lasts 10 s.
    EXPECT_EQ(LapTimes(10).mid(0, 2), (QStringList{u"00:20:000"_s, u"00:10:000"_s}));

    clock.Advance(10000);
    QTest::mouseClick(&fenetre->Bouton(1), Qt::LeftButton);
    EXPECT_EQ(Laps(2), u"1"_s) << "car button 2";
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_Space);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_Return);
    EXPECT_EQ(Laps(2), u"1"_s) << "Space and Enter never click a car button";

    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    const QString after = Laps(1);
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    EXPECT_EQ(Laps(1), after) << "no lap after the stop";
}

// With a countdown set, Start returns at once and the heat begins later from the event loop.
// Clicks and keys in between must neither restart the countdown nor count a lap.
TEST_F(HeatWindow, TheCountdownRunsOnATimerAndAClickDuringItChangesNothing)
{
    Settings().CptARebourds = 1;
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->CountingDown()) << "the click returned before the start";
    EXPECT_FALSE(fenetre->BtDepart().isEnabled());
    EXPECT_FALSE(main->Tree().isEnabled());
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    QTest::mouseClick(&fenetre->Bouton(0), Qt::LeftButton);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    // A second Start that took effect would have played the first sound twice.
    EXPECT_EQ(sound.played, QStringList{u"default"_s});
    EXPECT_EQ(Laps(1), u"0"_s);
    EXPECT_EQ(Laps(2), u"0"_s);

    // Stop is clicked 900 ms into a countdown of one second, and must not cancel it. The next 200
    // ms carry the fake clock past 1000 ms.
    clock.Advance(900);
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    clock.Advance(200);
    // The time comes from the fake clock but the start comes from a real timer, so the event loop
    // has to run until it fires.
    ASSERT_TRUE(WaitFor([&] { return session->Running(); }));
    EXPECT_EQ(sound.played, (QStringList{u"default"_s, u"start"_s}));
    EXPECT_TRUE(fenetre->PanelBt().isVisible());
    clock.Advance(5000);
    QTest::mouseClick(&fenetre->Bouton(0), Qt::LeftButton);
    EXPECT_EQ(Laps(1), u"1"_s);
}

// Checks the two clock labels of a running heat, then what they show once the finished round is
// selected again.
TEST_F(HeatWindow, TheClockLabelsFollowTheHeat)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    // 65 s gives 00:01:05 elapsed, and 5:00 less 1:05 leaves 00:03:55. The labels are refreshed
    // from the event loop, hence the wait.
    clock.Advance(65000);
    ASSERT_TRUE(WaitFor([&] { return fenetre->LblTpsEcoule().text() == u"00:01:05"_s; }))
        << fenetre->LblTpsEcoule().text().toStdString();
    EXPECT_EQ(fenetre->LblTpsRestant().text(), u"00:03:55"_s);
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);

    // Going to the series and back makes the window show the round afresh. A finished round then
    // shows its whole duration as elapsed, although this one was stopped after 1:05.
    main->Tree().setCurrentItem(main->Tree().ItemSerie(Serie()));
    main->Tree().setCurrentItem(main->Tree().ItemManche(Manche()));
    EXPECT_EQ(fenetre->LblTpsEcoule().text(), u"00:05:00"_s) << "a finished round";
    EXPECT_EQ(fenetre->LblTpsRestant().text(), u"00:00:00"_s);
}

// Types into a results cell as a user does once the correction button is down: the editor
// opens on the cell, the text replaces what it held, Enter ends the edit.
void Tape(QTableView& grid, int row, int col, const QString& texte)
{
    // Row and column both count from 0, unlike Cell(), whose car counts from 1: car 1's laps are
    // row 0, column 3.
    const QModelIndex cellule = grid.model()->index(row, col);
    grid.setCurrentIndex(cellule);
    grid.edit(cellule);
    // Qt deletes a closed editor later, so an old one may still be a child of the viewport. The
    // visible one is the editor just opened.
    QLineEdit* editeur = nullptr;
    for (QLineEdit* ouvert : grid.viewport()->findChildren<QLineEdit*>())
        if (ouvert->isVisible())
            editeur = ouvert;
    // A fatal failure in this helper returns from the helper only; the calling test goes on with
    // its next line.
    ASSERT_NE(editeur, nullptr) << "no editor on the cell";
    editeur->selectAll();
    QTest::keyClicks(editeur, texte);
    QTest::keyClick(editeur, Qt::Key_Return);
    // Enter commits through a queued call, and a message follows the commit the same way.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Types good and bad values into a finished round. A refused or unchanged value must leave the
// document unmodified, and an accepted one must survive saving and reopening.
TEST_F(HeatWindow, CorrectionsOfAFinishedRoundAreSavedAndBadTextChangesNothing)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    EXPECT_FALSE(fenetre->BtModif().isEnabled()) << "a round not run cannot be corrected";
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    // Nine laps of 10 s give car 1 the figures the checks rely on: 9 laps and a total of 00:01:30.
    for (int lap = 0; lap < 9; ++lap) {
        clock.Advance(10000);
        QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    }
    EXPECT_FALSE(fenetre->BtModif().isEnabled());
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    // Saving clears the modified state, so that the check after the bad entries proves something.
    main->Action(TActionId::SauverCourse).trigger();
    ASSERT_FALSE(document->Modifie());

    ASSERT_TRUE(fenetre->BtModif().isEnabled());
    QTest::mouseClick(&fenetre->BtModif(), Qt::LeftButton);
    ASSERT_TRUE(fenetre->BtModif().isChecked());
    // With the correction button down, the name column still refuses editing.
    EXPECT_FALSE(fenetre->Grid().model()->index(0, 1).flags().testFlag(Qt::ItemIsEditable));

    // One text that is not a number and one number too large for a lap count; both must be
    // refused.
    for (const QString& bad : {u"abc"_s, u"10000"_s}) {
        SCOPED_TRACE(bad.toStdString());
        // Emptied for each value, so that exactly one message must belong to it.
        notifier.Vider();
        Tape(fenetre->Grid(), 0, 3, bad);
        EXPECT_EQ(Cell(1, 3), u"9"_s) << "the stored laps come back";
        EXPECT_EQ(notifier.Textes().size(), 1)
            << "a message says why: " << notifier.Textes().join(u'|').toStdString();
    }
    Tape(fenetre->Grid(), 0, 4, u"abc"_s);
    Tape(fenetre->Grid(), 0, 4, u"1:05 PM"_s);
    EXPECT_EQ(Cell(1, 4), u"00:01:30"_s);
    // Typing the value already there counts as no change.
    Tape(fenetre->Grid(), 0, 3, u"9"_s);
    EXPECT_FALSE(document->Modifie()) << "nothing changed";

    // Going from 9 laps to 7 also shortens the lap-time table to 7 rows for the car. "1:05" is
    // read as minutes and seconds.
    Tape(fenetre->Grid(), 0, 3, u"7"_s);
    Tape(fenetre->Grid(), 0, 4, u"1:05"_s);
    EXPECT_EQ(Cell(1, 3), u"7"_s);
    EXPECT_EQ(Cell(1, 4), u"00:01:05"_s);
    EXPECT_TRUE(document->Modifie());
    EXPECT_EQ(LapTimes(1).size(), 7) << "the lap-time grid shows 7 laps";
    main->Action(TActionId::SauverCourse).trigger();

    // Read back from the disk: the corrected figures must come from the file, and the correction
    // button must be up again.
    main->Fichiers().Ouvrir(Path());
    main->Tree().expandAll();
    main->Tree().setCurrentItem(main->Tree().ItemManche(Manche()));
    EXPECT_FALSE(fenetre->BtModif().isChecked()) << "released for every round";
    EXPECT_EQ(Cell(1, 3), u"7"_s);
    EXPECT_EQ(Cell(1, 4), u"00:01:05"_s);
}

// A lap taken away during the heat and a total typed in afterwards are marked corrected in the
// heat window, drawn with their corner mark, and pushed so to the public screen.
TEST_F(HeatWindow, ThePublicScreensClockTicksBetweenPassagesWhileTheHeatRuns)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    TDoubleEcran& ecran = main->DoubleEcran();
    // Shown before the start, so that the passages and ticks that follow are pushed to it.
    ecran.SetAffiche(true);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    // A copy of the table taken after the first lap, to compare with the one on screen after three
    // ticks without a passage.
    const TGrid grille = ecran.Grille();
    QStringList temps;
    for (int seconde = 0; seconde < 3; ++seconde) {
        clock.Advance(1000);
        // The tick is called directly instead of waiting for a timer, so each fake second gives
        // exactly one reading: 11, 12 and 13 s after the lap at 10 s.
        session->TickHorloge();
        temps << ecran.Temps();
    }
    EXPECT_EQ(temps, (QStringList{u"00:00:11"_s, u"00:00:12"_s, u"00:00:13"_s}));
    EXPECT_EQ(fenetre->LblTpsEcoule().text(), temps.back()) << "the same clock as the window's";
    EXPECT_EQ(ecran.Grille().Cell(1, 1), grille.Cell(1, 1)) << "no passage, the same table";

    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    // Five more seconds and another tick must leave this value as it is.
    const QString arret = ecran.Temps();
    clock.Advance(5000);
    session->TickHorloge();
    EXPECT_EQ(ecran.Temps(), arret) << "a stopped heat's clock stands";
}

// Puts the flag out three times in one heat, by a different control each time, then restarts the
// heat. The single lap counted before the first flag must stay the only one until the restart.
TEST_F(HeatWindow, RedFlagFromTheButtonTheKeyAndTheCarPanelShowsItsBandAndRestarts)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    TDoubleEcran& ecran = main->DoubleEcran();
    ecran.SetAffiche(true);
    EXPECT_FALSE(fenetre->BtDrapeau().isVisible()) << "no flag before the start";
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(fenetre->BtDrapeau().isVisible());
    EXPECT_TRUE(fenetre->BtDrapeauVoitures().isVisible());
    EXPECT_FALSE(fenetre->BtReprise().isVisible());
    EXPECT_FALSE(fenetre->LblDrapeau().isVisible());
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);

    // Each of the three ways puts the flag out; Resume gives the green back.
    const std::function<void()> drapeaux[] = {
        [&] { QTest::mouseClick(&fenetre->BtDrapeau(), Qt::LeftButton); },
        [&] { QTest::keyClick(&fenetre->Grid(), Qt::Key_F12); },
        [&] { QTest::mouseClick(&fenetre->BtDrapeauVoitures(), Qt::LeftButton); },
    };
    for (const auto& drapeau : drapeaux) {
        // Each pass starts under green, because the pass before ended with Resume.
        drapeau();
        EXPECT_TRUE(fenetre->LblDrapeau().isVisible());
        EXPECT_EQ(fenetre->LblDrapeau().text(), u"DRAPEAU ROUGE"_s);
        EXPECT_TRUE(fenetre->BtReprise().isVisible());
        EXPECT_FALSE(fenetre->BtDrapeau().isEnabled());
        EXPECT_EQ(ecran.Bandeau(), u"DRAPEAU ROUGE"_s);
        EXPECT_TRUE(ecran.BandeauRouge());
        // Under the flag a car's key counts nothing and the clock stands.
        clock.Advance(20000);
        // Each flag lasts 20 s on the clock, yet the elapsed time still reads 10 s in the third
        // pass. That holds only if the time under a flag is taken off when the heat resumes;
        // otherwise the second pass would show 30 s.
        QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
        session->TickHorloge();
        EXPECT_EQ(Laps(1), u"1"_s);
        EXPECT_EQ(fenetre->LblTpsEcoule().text(), u"00:00:10"_s);
        QTest::mouseClick(&fenetre->BtReprise(), Qt::LeftButton);
        EXPECT_FALSE(fenetre->LblDrapeau().isVisible());
        EXPECT_TRUE(ecran.Bandeau().isEmpty());
    }
    // Restart, asked first: declined, nothing changes; accepted, the heat runs again from 0.
    notifier.Repondre(TReponse::Non);
    // The restart throws the laps away, so it asks first; the fake notifier gives the answer set
    // on the line before.
    QTest::mouseClick(&fenetre->BtRecommence(), Qt::LeftButton);
    EXPECT_EQ(Laps(1), u"1"_s);
    notifier.Repondre(TReponse::Oui);
    QTest::mouseClick(&fenetre->BtRecommence(), Qt::LeftButton);
    // After a yes the round is running again at once, with no lap and not marked finished.
    EXPECT_TRUE(session->Running());
    EXPECT_EQ(Laps(1), u"0"_s);
    EXPECT_FALSE(Manche()->Terminee);
}

// Makes one correction during the heat and one after it, and checks that each marks its own cell
// only, in the window and on the public screen.
TEST_F(HeatWindow, SessionMarksCorrectedLapsAndTotalsInTheWindowAndOnThePublicScreen)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    main->DoubleEcran().SetAffiche(true);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    for (int lap = 0; lap < 3; ++lap) {
        clock.Advance(10000);
        QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
        QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    }
    const QTableView& grid = fenetre->Grid();
    // Reads the mark from the model's role, with row and column counted from 0.
    const auto corrige = [&grid](int row, int col) {
        return grid.model()
            ->index(row, col)
            .data(TGridModel::CellRolesRole)
            .value<TCellRoles>()
            .corrected;
    };
    // The public screen's table takes the column first and has its heading in row 0. Car 2's laps
    // are (3, 2) here and (1, 3) in the window's grid.
    const auto ecran = [this](int col, int row) {
        return main->DoubleEcran().Grille().Roles(col, row).corrected;
    };
    EXPECT_FALSE(corrige(1, 3));
    clock.Advance(10000);
    // Backspace followed by car 2's key removes one of its three laps. The lap count is marked and
    // the total beside it is not.
    QTest::keyClick(&fenetre->Grid(), Qt::Key_Backspace);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    EXPECT_EQ(Laps(2), u"2"_s);
    EXPECT_TRUE(corrige(1, 3)) << "car 2's laps";
    EXPECT_FALSE(corrige(0, 3));
    EXPECT_FALSE(corrige(1, 4));
    EXPECT_TRUE(ecran(3, 2)) << "the public screen's row 0 is the heading";
    EXPECT_FALSE(ecran(3, 1));
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);

    QTest::mouseClick(&fenetre->BtModif(), Qt::LeftButton);
    // Typing a total marks column 4 of car 1 alone; the mark left on car 2 during the heat must
    // still be there.
    Tape(fenetre->Grid(), 0, 4, u"1:05"_s);
    EXPECT_TRUE(corrige(0, 4)) << "car 1's total";
    EXPECT_FALSE(corrige(0, 3));
    EXPECT_TRUE(ecran(4, 1));
    EXPECT_TRUE(corrige(1, 3)) << "kept after the heat";

    // The corner of a corrected cell is drawn in the text's colour, that of a plain one is not.
    const QImage image = grid.viewport()->grab().toImage();
    // Takes the colour one pixel inside the cell's top right corner, where the mark is drawn.
    const auto coin = [&](int row, int col) {
        return image.pixelColor(grid.visualRect(grid.model()->index(row, col)).topRight() +
                                QPoint(-1, 1));
    };
    EXPECT_EQ(coin(0, 4), QColor(Qt::black));
    EXPECT_NE(coin(0, 3), QColor(Qt::black));
}

// Four steady laps set the pace and a fifth takes twice as long, as when one crossing is missed.
// The lap must be marked while the heat is still running.
TEST_F(HeatWindow, ALapThatHidesAMissedCrossingIsColouredWithItsReasonAsItIsCounted)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    // Seconds between car 1's passages, the first counted from the start.
    for (const int secondes : {10, 10, 10, 10, 20}) {
        clock.Advance(secondes * 1000);
        QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    }
    const QAbstractItemModel& temps = *fenetre->Grid2().model();
    // Row 4 is the fifth lap and column 1 is car 1. Row 3, a steady lap, serves for comparison: it
    // has no tooltip and another background.
    const QModelIndex cinquieme = temps.index(4, 1);
    EXPECT_EQ(cinquieme.data().toString(), u"00:20:000"_s);
    EXPECT_TRUE(cinquieme.data(Qt::ToolTipRole).toString().startsWith(u"tour 5 : 20"_s))
        << cinquieme.data(Qt::ToolTipRole).toString().toStdString();
    EXPECT_FALSE(temps.index(3, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_NE(cinquieme.data(Qt::BackgroundRole), temps.index(3, 1).data(Qt::BackgroundRole));
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
}

// Follows one suspect lap through its whole life: listed, cut in two, undone, dismissed, undone
// again, cut again and saved.
TEST_F(HeatWindow, AMissedCrossingIsListedThenCutInOneClickAndTheUndoGivesTheLapBack)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    fenetre->PageControl().setCurrentIndex(0); // the lap times, where the flags are listed
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    // Both cars lap in 10 s, car 2 two seconds behind car 1.
    std::int64_t maintenant = 0;
    // Takes instants measured from the start and advances the clock by the difference, so the
    // script reads in heat time. The calls must come in rising order.
    const auto passe = [&](std::int64_t ms, Qt::Key voiture) {
        clock.Advance(ms - maintenant);
        maintenant = ms;
        QTest::keyClick(&fenetre->Grid(), voiture);
    };
    for (const std::int64_t tour : {10000, 20000, 30000, 40000}) {
        passe(tour, Qt::Key_1);
        passe(tour + 2000, Qt::Key_2);
    }
    EXPECT_FALSE(fenetre->PanelAudit().isVisible()) << "steady laps: nothing to check";
    // Car 1 is not seen at 50 s: its next lap is two laps long.
    passe(52000, Qt::Key_2);
    // Car 1's last lap runs from 40 s to 60 s, 20 s against a pace of 10 s. Car 2 went on lapping
    // steadily, so one line is expected in the list.
    passe(60000, Qt::Key_1);
    QListWidget& liste = fenetre->ListAudit();
    ASSERT_TRUE(fenetre->PanelAudit().isVisible()) << "flagged by the passage that shows it";
    ASSERT_EQ(liste.count(), 1);
    EXPECT_TRUE(liste.item(0)->text().startsWith(u"voiture 1 ("_s))
        << liste.item(0)->text().toStdString();
    EXPECT_FALSE(fenetre->BtCorrigeAlerte().isEnabled()) << "mended once the heat is over";
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);

    // Copied, because the correction changes the round's own array and the undo is checked against
    // these counts.
    const TIntArray tours = Manche()->Tours;
    ASSERT_TRUE(fenetre->BtCorrigeAlerte().isEnabled());
    // The 20 s lap becomes two of 10 s: car 1 goes from 5 laps to 6 and the last lap stored is
    // 10000 ms.
    QTest::mouseClick(&fenetre->BtCorrigeAlerte(), Qt::LeftButton);
    EXPECT_EQ(Manche()->Tours[0], tours[0] + 1);
    EXPECT_EQ(Manche()->TempsParTour[0].back(), MillisecondsToDateTime(10000));
    EXPECT_EQ(Cell(1, 3), QString::number(tours[0] + 1)) << "the results show it";
    EXPECT_EQ(liste.count(), 0);
    EXPECT_FALSE(fenetre->PanelAudit().isVisible());

    main->Action(TActionId::Annuler).trigger();
    EXPECT_EQ(Manche()->Tours, tours);
    EXPECT_EQ(Cell(1, 3), QString::number(tours[0]));
    ASSERT_EQ(liste.count(), 1) << "the lap is suspect again";

    // Dismissed, the flag goes for the round; the laps stay as counted, and on the disk.
    QTest::mouseClick(&fenetre->BtEcarteAlerte(), Qt::LeftButton);
    EXPECT_EQ(liste.count(), 0);
    EXPECT_EQ(Manche()->Tours, tours);
    // The dismissal can be undone as well, and then the flag is listed again.
    main->Action(TActionId::Annuler).trigger();
    EXPECT_EQ(liste.count(), 1);
    QTest::mouseClick(&fenetre->BtCorrigeAlerte(), Qt::LeftButton);
    main->Action(TActionId::SauverCourse).trigger();
    // Read into a separate race, so the check rests on the file and not on what the window holds
    // in memory.
    TCourse relue;
    relue.LoadFromFile(Path());
    const TManche& sauvee = *relue.Categories[0]->Series[0]->Manches[0];
    EXPECT_EQ(sauvee.Tours[0], tours[0] + 1);
    EXPECT_EQ(sauvee.TempsParTour[0], Manche()->TempsParTour[0]);
}

// Leaves the round with an editor still open. The typed value must go to the round being left, not
// get lost or land on what is selected next.
TEST_F(HeatWindow, AnOpenCorrectionGoesToItsRoundBeforeTheWindowIsLeft)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    QTest::mouseClick(&fenetre->BtModif(), Qt::LeftButton);

    QTableView& grid = fenetre->Grid();
    // Row 1, column 3 is the lap count of car 2, which ran no lap.
    const QModelIndex cellule = grid.model()->index(1, 3);
    grid.setCurrentIndex(cellule);
    grid.edit(cellule);
    QLineEdit* editeur = nullptr;
    for (QLineEdit* ouvert : grid.viewport()->findChildren<QLineEdit*>())
        if (ouvert->isVisible())
            editeur = ouvert;
    ASSERT_NE(editeur, nullptr);
    editeur->selectAll();
    // No Enter follows: leaving the window has to commit the text by itself.
    QTest::keyClicks(editeur, u"5"_s);

    main->Tree().setCurrentItem(main->Tree().ItemSerie(Serie()));
    // Runs whatever the change of selection has queued before the round is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(Manche()->Tours[1], 5) << "the typed laps went to the round being corrected";
    EXPECT_EQ(Manche()->Tours[0], 1);
    main->Tree().setCurrentItem(main->Tree().ItemManche(Manche()));
    EXPECT_EQ(Cell(2, 3), u"5"_s);
    EXPECT_FALSE(fenetre->BtModif().isChecked());
}

// Prints to a PDF through the real print dialog and reads the text back with pdftotext, which has
// to be installed where the test runs.
TEST_F(HeatWindow, PrintingAFinishedRoundPrintsBothTables)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    EXPECT_FALSE(fenetre->BtPrint().isEnabled());
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    clock.Advance(12345);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    ASSERT_TRUE(fenetre->BtPrint().isEnabled());

    // The print dialog is answered as a user would: print to a PDF file.
    const QString pdf = dossier.filePath(u"manche.pdf"_s);
    bool answered = false;
    // Set up before the click, because the click does not return while the modal dialog is open;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // "filename" is the object name Qt gives the output file field of its print dialog.
        auto* fichier = dialog->findChild<QLineEdit*>(u"filename"_s);
        ASSERT_NE(fichier, nullptr);
        fichier->setText(pdf);
        // Stays false if the lambda stopped at one of its assertions, since those leave the lambda
        // and not the test.
        answered = QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(&fenetre->BtPrint(), Qt::LeftButton);
    ASSERT_TRUE(answered);
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(TimeoutMs));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The passage at 12345 ms appears in two forms: 00:00:12 as a total in the results and
    // 00:12:345 as a lap time.
    for (const QString& expected : {u"Mini-Z - 1/28"_s, u"Série 1 - Manche 1"_s, u"Pilote 2"_s,
                                    u"00:00:12"_s, u"00:12:345"_s, u"Tour"_s})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << " in\n"
                                                << printed.toStdString();
}

// Exports the same round as a page and then as CSV, and reads both files byte by byte.
TEST_F(HeatWindow, ExportWritesTheChosenTypeWithItsExtension)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    Open(2, clock);
    EXPECT_FALSE(fenetre->BtExport().isEnabled());
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    clock.Advance(12345);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    ASSERT_TRUE(fenetre->BtExport().isEnabled());

    // The name ends in .txt on purpose: the files read below must have the extension of the type
    // chosen.
    exports.fichier = dossier.filePath(u"manche.txt"_s);
    exports.typeChoisi = TExportType::Html;
    QTest::mouseClick(&fenetre->BtExport(), Qt::LeftButton);
    EXPECT_EQ(exports.propose, u"Mini - Série 1 - Manche 1.html"_s);
    QFile html(dossier.filePath(u"manche.html"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray page = html.readAll();
    // The page is in a single-byte encoding, where the accented letter of "Série" is the one byte
    // E9.
    for (const QByteArray& expected :
         {QByteArray("<strong>Mini-Z - 1/28</strong>"), QByteArray("S\xe9rie 1 - Manche 1"),
          QByteArray("Pilote 2"), QByteArray("00:12:345"), QByteArray("bgcolor")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString();

    exports.typeChoisi = TExportType::Csv;
    QTest::mouseClick(&fenetre->BtExport(), Qt::LeftButton);
    QFile csv(dossier.filePath(u"manche.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Splitting at the newline leaves a carriage return at the end of each line, so the expected
    // texts end with one.
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_GE(lines.size(), 5);
    // The literal is cut after the escape because a hex escape takes every hex digit that follows:
    // the "ca" of the word would be read as part of it.
    EXPECT_EQ(lines[0], "N\xb0;Nom;Fr\xe9quence;Tours;Temps;\xc9"
                        "cart;M. Tour;Place;\r");
    EXPECT_EQ(lines[2], "2;Pilote 2;27.145;1;00:00:12;;;1;\r") << "times as spreadsheets read them";
    EXPECT_EQ(lines[3], "Tour;Pilote 1;Pilote 2;\r");
    // The window's 00:12:345 is written here as hours, minutes and seconds with a decimal comma.
    // Pilot 1's field is empty.
    EXPECT_EQ(lines[4], "1;;00:00:12,345;\r");
}

// The exported round as a spreadsheet opens it (LibreOffice headless where it is installed):
// totals, laps and time gaps are times of the values the window shows, laps behind stay words,
// in the language in force and a spreadsheet of its locale; a pilot named as a formula stays
// text in the CSV and in the page.
TEST_F(HeatWindow, ExportsReadBackInASpreadsheetAsTheWindowShowsThem)
{
    TFakeClock clock;
    clock.SetNow(46000.5);
    const QString formule = u"=HYPERLINK(\"http://example.com/\";\"clic\")"_s;
    // Set before Open, which takes the names from this list.
    noms = {u"Zoé"_s, formule, u"Paul"_s};
    Open(3, clock);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    // Cars 1 and 2 run three laps, 1.5 s apart at the end; car 3 one lap.
    const std::pair<int, Qt::Key> passages[] = {
        {10000, Qt::Key_1}, {10500, Qt::Key_2}, {12000, Qt::Key_3}, {20000, Qt::Key_1},
        {21250, Qt::Key_2}, {34000, Qt::Key_1}, {35500, Qt::Key_2},
    };
    int maintenant = 0;
    // The instants count from the start and must rise. At the end car 1 stands at 34.0 s and car 2
    // at 35.5 s with three laps each, a gap of 1.5 s; car 3 has one lap and is two behind.
    for (const auto& [ms, touche] : passages) {
        clock.Advance(ms - maintenant);
        maintenant = ms;
        QTest::keyClick(&fenetre->Grid(), touche);
    }
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    ASSERT_EQ(Cell(3, 5), u"+2"_s);
    ASSERT_EQ(Cell(2, 5), u"00:01:500"_s);

    // Each case pairs the language of the window with the locale of the spreadsheet. An empty
    // language keeps the built-in French, so the second case opens a French export in a German
    // spreadsheet.
    const struct
    {
        QString langue;
        TLocaleTableur locale;
        QString deuxTours;
    } cas[] = {
        {QString(), TLocaleTableur::Francais, u"+2 tours"_s},
        {QString(), TLocaleTableur::Allemand, u"+2 tours"_s},
        {u"english"_s, TLocaleTableur::Anglais, u"+2 laps"_s},
        {u"espanol"_s, TLocaleTableur::Espagnol, u"+2 vueltas"_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.locale));
        // Drops the translation left by the case before.
        Lang().SetLignes({});
        if (!c.langue.isEmpty()) {
            Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
            ASSERT_TRUE(Lang().Charge(c.langue));
        }
        exports.fichier = dossier.filePath(u"manche-%1.txt"_s.arg(static_cast<int>(c.locale)));
        exports.typeChoisi = TExportType::Csv;
        QTest::mouseClick(&fenetre->BtExport(), Qt::LeftButton);
        const TFeuilleLue feuille =
            LitCsv(ExportFileName(exports.fichier, TExportType::Csv), c.locale);
        // One heading, three cars, the heading of the lap times and three laps make eight rows.
        ASSERT_GE(feuille.size(), 8);
        for (int car = 1; car <= 3; ++car) {
            // Row 0 is the heading, so the car's number is its row.
            const QList<TCelluleLue>& ligne = feuille[car];
            // Total time, gap and average lap, the columns that hold times.
            for (const int col : {4, 5, 6}) {
                SCOPED_TRACE(u"car %1, column %2"_s.arg(car).arg(col).toStdString());
                // What the window shows decides what is expected: an empty cell stays empty, a
                // text that reads as a time must be a time of that value, and the rest, the "+2"
                // of car 3, must be words.
                const QString montre = Cell(car, col);
                const TCelluleLue lue = ligne.value(col);
                if (montre.isEmpty()) {
                    EXPECT_EQ(lue.type, TCelluleLue::TType::Vide);
                } else if (const double secondes = SecondesAffichees(montre); secondes >= 0) {
                    EXPECT_EQ(lue.type, TCelluleLue::TType::Temps) << lue.texte.toStdString();
                    // Half a millisecond of tolerance, so being wrong by one displayed millisecond
                    // fails.
                    EXPECT_NEAR(lue.valeur, secondes, 0.0005) << montre.toStdString();
                } else {
                    EXPECT_EQ(lue.type, TCelluleLue::TType::Texte);
                    EXPECT_EQ(lue.texte, c.deuxTours);
                }
            }
            // The lap times, below the results and their own heading.
            const QStringList tours = LapTimes(car);
            for (int tour = 0; tour < tours.size(); ++tour) {
                // Rows 0 to 3 are the results and row 4 the heading of the lap times, so lap 1 is
                // row 5.
                const TCelluleLue lue = feuille.value(5 + tour).value(car);
                EXPECT_EQ(lue.type, TCelluleLue::TType::Temps) << tours[tour].toStdString();
                EXPECT_NEAR(lue.valeur, SecondesAffichees(tours[tour]), 0.0005);
            }
        }
        const TCelluleLue nom = feuille[2].value(1);
        EXPECT_FALSE(nom.formule);
        EXPECT_EQ(nom.type, TCelluleLue::TType::Texte);
        // Looks for the name inside the cell, so the export may add something around it to keep it
        // text.
        EXPECT_TRUE(nom.texte.contains(formule)) << nom.texte.toStdString();
    }
    // Back to French for the page exported below.
    Lang().SetLignes({});

    exports.fichier = dossier.filePath(u"manche.html"_s);
    exports.typeChoisi = TExportType::Html;
    QTest::mouseClick(&fenetre->BtExport(), Qt::LeftButton);
    int vues = 0;
    for (const QList<TCelluleLue>& ligne : LitPageHtml(exports.fichier))
        for (const TCelluleLue& cellule : ligne)
            if (cellule.texte.contains(u"HYPERLINK"_s) || cellule.formule) {
                ++vues;
                EXPECT_FALSE(cellule.formule) << cellule.texte.toStdString();
                EXPECT_EQ(cellule.type, TCelluleLue::TType::Texte);
                EXPECT_TRUE(cellule.texte.contains(formule)) << cellule.texte.toStdString();
            }
    // The count also catches a name that is missing, which the loop alone would let through.
    EXPECT_EQ(vues, 2) << "the name in the results and at the head of its lap times";
}

// The real dialog: choosing "Excel" turns the proposed name into a ".csv" one in the dialog.
TEST(ExportDialog, ChoosingTheTypeChangesTheExtensionInTheDialog)
{
    QTemporaryDir dossier;
    TQtSortieTables dialogs;
    QString vu;
    // Has to be scheduled first: ChoisitExport blocks in the modal dialog, and this answers from
    // inside it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // These are the object names of the widgets in Qt's own file dialog, so the test depends
        // on that dialog being used and not a native one.
        auto* types = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is raised by hand.
        QMetaObject::invokeMethod(types, "activated", Q_ARG(int, 1));
        // Read before accepting, to show that the name changes in front of the user and not just
        // in the result.
        vu = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto choix =
        dialogs.ChoisitExport(nullptr, u"Mini - Série 1 - Manche 1.html"_s, dossier.path());
    EXPECT_EQ(vu, u"Mini - Série 1 - Manche 1.csv"_s);
    ASSERT_TRUE(choix.has_value());
    EXPECT_EQ(choix->type, TExportType::Csv);
    EXPECT_EQ(choix->fichier, dossier.filePath(u"Mini - Série 1 - Manche 1.csv"_s));
}

// A real heat: lapz-sim on a pseudo-terminal as the receiver, passages from its script.
TEST_F(HeatWindow, ARealHeatWithLapZEqualsTheReplayOfItsPassages)
{
    QTemporaryDir simDir;
    const QString script = dossier.filePath(u"lapz.txt"_s);
    const QString replay = dossier.filePath(u"replay.txt"_s);
    // Transponder 109 belongs to none of the three pilots, so its passage must count for nobody.
    // The others give car 1 four laps, car 2 three and car 3 two.
    const struct
    {
        int ms;
        int id;
    } passages[] = {{100, 101}, {180, 102}, {260, 103}, {420, 101}, {470, 102},
                    {520, 109}, {700, 101}, {730, 103}, {900, 102}, {990, 101}};
    {
        // The files close at the end of this block, so their content is on disk before the
        // simulator reads it.
        QFile lapz(script);
        QFile cli(replay);
        ASSERT_TRUE(lapz.open(QIODevice::WriteOnly) && cli.open(QIODevice::WriteOnly));
        for (const auto& p : passages) {
            // The same passages in two forms: "100 101" for the simulator and "100 lapz 101" for
            // korv-cli.
            lapz.write(u"%1 %2\n"_s.arg(p.ms).arg(p.id).toUtf8());
            cli.write(u"%1 lapz %2\n"_s.arg(p.ms).arg(p.id).toUtf8());
        }
    }
    QProcess sim;
    sim.setProgram(QString::fromUtf8(LAPZ_SIM));
    sim.setArguments({u"--link"_s, simDir.filePath(u"lapz"_s), u"--script"_s, script});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    // The first line the simulator prints is the device to open, so the test waits for it before
    // going on.
    ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
    const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());

    Settings().LapZ = true;
    Settings().LapZDevice = device;
    // The shortest lap here is 280 ms. With a minimum lap time passages would be dropped; the
    // replay below gets the same zero.
    Settings().SetTempsMiniParTour(0);
    // The simulator plays its script in real time, so this heat runs on the system clock.
    TSystemClock clock;
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    TLapZSource source(lapZ);
    Open(3, clock, &source, &lapZ);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get())) << "the LapZ link opens at activation";
    ASSERT_EQ(lapZ.State(), TDeviceState::Ready) << lapZ.LastError().toStdString();

    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());
    EXPECT_TRUE(fenetre->GroupBoxLapZ().isVisible());
    // Car 1's fourth lap is the last passage of the script, at 990 ms, so once it is counted the
    // others have arrived too.
    ASSERT_TRUE(WaitFor([&] { return Laps(1) == u"4"_s; })) << Laps(1).toStdString();
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    sim.terminate();
    sim.waitForFinished(TimeoutMs);

    EXPECT_EQ((QStringList{Laps(1), Laps(2), Laps(3)}), (QStringList{u"4"_s, u"3"_s, u"2"_s}));
    EXPECT_EQ((QStringList{Cell(1, 7), Cell(2, 7), Cell(3, 7)}),
              (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(fenetre->LblOrdre().text(), u"1 2 3 "_s);
    // The differences of the scripted instants 100, 420, 700 and 990, exact to the millisecond
    // although the heat ran in real time.
    EXPECT_EQ(LapTimes(1),
              (QStringList{u"00:00:100"_s, u"00:00:320"_s, u"00:00:280"_s, u"00:00:290"_s}));
    // The receiver box shows the last transponder seen and the car it belongs to.
    EXPECT_EQ(fenetre->LbLapZ().text(), u"101"_s);
    EXPECT_EQ(fenetre->LbLapZNum().text(), u"1"_s);
    EXPECT_TRUE(notifier.Textes().isEmpty()) << notifier.Textes().join(u'|').toStdString();

    // The same passages through korv-cli replay, from the round as it was before the heat.
    QProcess cli;
    // This must run before the race is saved: the file still holds the round not run, which is
    // where the replay has to start.
    cli.start(QString::fromUtf8(KORV_CLI_PATH),
              {u"replay"_s, Path(), u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s,
               u"1"_s, u"--passages"_s, replay, u"--min-lap"_s, u"0"_s});
    ASSERT_TRUE(cli.waitForFinished(TimeoutMs));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), ResultsCsv());

    // Now the finished round goes to the file, and korv-cli reads it back without the window's
    // help.
    main->Action(TActionId::SauverCourse).trigger();
    QProcess dump;
    dump.start(QString::fromUtf8(KORV_CLI_PATH), {u"dump"_s, Path()});
    ASSERT_TRUE(dump.waitForFinished(TimeoutMs));
    const QJsonObject manche = QJsonDocument::fromJson(dump.readAllStandardOutput())
                                   .object()[u"Categories"_s][0][u"Series"_s][0][u"Manches"_s][0]
                                   .toObject();
    EXPECT_TRUE(manche[u"Terminee"_s].toBool());
    const QJsonArray pilotes = manche[u"Pilotes"_s].toArray();
    ASSERT_EQ(pilotes.size(), 3);
    EXPECT_EQ(pilotes[0][u"Tours"_s].toInt(), 4);
    EXPECT_EQ(pilotes[2][u"Tours"_s].toInt(), 2);
}

// The webcam box opens the webcam window in its tab; each separate region moving under the camera
// queues an instant, the next car key takes the oldest; Stop closes the camera and the tab.
TEST_F(HeatWindow, WebcamDetectionsGiveTheKeysTheirInstants)
{
    TFakeClock clock;
    TSyntheticFrameSource source;
    // Set before Open, and it has to outlast the camera, which Stop closes.
    webcam = &source;
    Open(3, clock);
    ASSERT_TRUE(fenetre->CbWebCam().isVisible());
    EXPECT_FALSE(OngletVisible(*fenetre, fenetre->TabWebcam()));

    QTest::mouseClick(&fenetre->CbWebCam(), Qt::LeftButton);
    ASSERT_NE(fenetre->FrmWebCam(), nullptr);
    TFrmWebCam& frm = *fenetre->FrmWebCam();
    EXPECT_TRUE(OngletVisible(*fenetre, fenetre->TabWebcam()));
    EXPECT_TRUE(source.DriverOpen());
    EXPECT_TRUE(frm.BtReglage().isHidden()) << "no camera settings to offer";
    EXPECT_FALSE(frm.LblEtat().isHidden());
    EXPECT_EQ(frm.LblEtat().text(), u"En attente des images de la webcam..."_s);

    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());
    EXPECT_FALSE(fenetre->CbWebCam().isVisible());
    fenetre->PageControl().setCurrentWidget(&fenetre->TabWebcam());
    const QImage piste = Frames::Solid(qRgb(40, 120, 40));
    // The analysis first needs a number of pictures of the empty track; they must not queue an
    // instant.
    for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
        source.Push(piste);
    EXPECT_TRUE(frm.LblEtat().isHidden()) << "frames arrive";
    EXPECT_EQ(fenetre->ListBox1().count(), 0);

    clock.Advance(10000);
    QImage deuxVoitures = piste;
    // Three cells but two regions: (3,3) and (4,3) touch and count as one, (12,10) stands alone.
    Frames::PaintCells(deuxVoitures, {{3, 3}, {4, 3}, {12, 10}}, qRgb(250, 20, 20));
    source.Push(deuxVoitures);
    ASSERT_EQ(fenetre->ListBox1().count(), 2) << "two regions apart";
    EXPECT_EQ(fenetre->ListBox1().item(0)->text(), u"00:10:000"_s);
    // Brought to one format first, because images of different formats compare as different.
    EXPECT_EQ(frm.Image1().pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              frm.Analyse().Image())
        << "the picture shows the analysis";

    // The key comes 700 ms after the picture, yet the lap must read 10.000 s and not 10.700 s.
    clock.Advance(700);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_2);
    EXPECT_EQ(Laps(2), u"1"_s);
    EXPECT_EQ(fenetre->ListBox1().count(), 1) << "the key took the oldest instant";
    EXPECT_EQ(LapTimes(2), QStringList{u"00:10:000"_s}) << "timed at the detection, not the key";

    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    // Stop closes the webcam window, so frm above must not be used from here on.
    EXPECT_EQ(fenetre->FrmWebCam(), nullptr);
    EXPECT_FALSE(source.DriverOpen());
    EXPECT_FALSE(OngletVisible(*fenetre, fenetre->TabWebcam()));
    // With the webcam tab gone, the lap times come to the front.
    EXPECT_EQ(fenetre->PageControl().currentWidget(), fenetre->Grid2().parentWidget());
    EXPECT_FALSE(fenetre->CbWebCam().isVisible()) << "a finished round has no webcam";
}

// Without a camera the webcam window says so and the heat runs as usual; the box opens and closes
// it as often as it is clicked.
TEST_F(HeatWindow, WithoutACameraTheWebcamWindowSaysSoAndNothingHangs)
{
    TFakeClock clock;
    TSyntheticFrameSource source;
    // The source is there but lists no camera, so the box is offered and the window opens with its
    // message.
    source.Devices.clear();
    webcam = &source;
    Open(2, clock);
    // Twice, since a window left half closed the first time would show at the second opening.
    for (int fois = 0; fois < 2; ++fois) {
        QTest::mouseClick(&fenetre->CbWebCam(), Qt::LeftButton);
        ASSERT_NE(fenetre->FrmWebCam(), nullptr);
        EXPECT_EQ(fenetre->FrmWebCam()->LblEtat().text(), u"Aucune webcam n'est branchée."_s);
        EXPECT_TRUE(fenetre->FrmWebCam()->BtReglage().isHidden());
        QTest::mouseClick(&fenetre->CbWebCam(), Qt::LeftButton);
        EXPECT_EQ(fenetre->FrmWebCam(), nullptr);
        EXPECT_FALSE(OngletVisible(*fenetre, fenetre->TabWebcam()));
    }
    // Opened a third time and left open, so the heat runs with a webcam window that has no
    // picture.
    QTest::mouseClick(&fenetre->CbWebCam(), Qt::LeftButton);
    // The slider must reach the analysis even when no camera is open.
    fenetre->FrmWebCam()->DetectLevel().setValue(50);
    EXPECT_EQ(fenetre->FrmWebCam()->Analyse().Tolerance(), 50);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    clock.Advance(10000);
    QTest::keyClick(&fenetre->Grid(), Qt::Key_1);
    EXPECT_EQ(Laps(1), u"1"_s) << "an empty queue times the key itself";
    EXPECT_EQ(LapTimes(1), QStringList{u"00:10:000"_s});
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
    EXPECT_EQ(fenetre->FrmWebCam(), nullptr);
}

// Without a webcam source the heat window has no webcam box at all.
TEST_F(HeatWindow, WithoutAWebcamSourceThereIsNoWebcamBox)
{
    TFakeClock clock;
    // webcam is still null here, which is what removes the box and keeps the tab hidden.
    Open(2, clock);
    EXPECT_FALSE(fenetre->CbWebCam().isVisible());
    EXPECT_FALSE(OngletVisible(*fenetre, fenetre->TabWebcam()));
}

} // namespace
