/*
 * Runs the training window on simulated input and reads back its widgets. Key presses stand for
 * transponder passages timed on a fake clock, and the tests then compare the panel, the table and
 * the view chosen by the radio buttons. A passage source can be handed in as well: the window
 * starts it on opening and stops it when destroyed. The last test uses a simulator process, a
 * serial link and the system clock instead, so it waits on conditions with a time limit.
 */
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UQtSerialTransport.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/QtPrinters.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "practice/FEntrainement.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList Column(const QTableWidget& grid, int col)
{
    QStringList cells;
    // item() returns null for a cell that was never filled; it reads as empty text here.
    for (int row = 0; row < grid.rowCount(); ++row)
        cells << (grid.item(row, col) ? grid.item(row, col)->text() : QString());
    return cells;
}

class TrainingWindow : public testing::Test
{
protected:
    TrainingWindow()
    {
        ResetGlobals();
        clock.SetNow(46000 + EncodeTime(10, 0, 0, 0));
        clock.SetTick(1000000);
    }
    ~TrainingWindow() override { ResetGlobals(); }

    void Open(TPassageSource* link)
    {
        // link may be null, which leaves the keys as the only input.
        window = std::make_unique<TFrmEntrainement>(
            clock, sound, link, [](int id) { return id == 11 ? u"Alice"_s : QString(); });
        window->show();
    }
    void Key(char key, std::uint32_t after = 0)
    {
        // The clock moves before the key goes in, so after is the time between the previous step
        // and this passage.
        clock.Advance(after);
        QTest::keyClick(window.get(), key);
    }

    TFakeClock clock;
    TFakeSoundPlayer sound;
    std::unique_ptr<TFrmEntrainement> window;
};

TEST_F(TrainingWindow, KeysAreTranspondersAndThePanelShowsTheCarThatPassed)
{
    Open(nullptr);
    EXPECT_EQ(window->windowTitle(), u"Entraînement"_s);
    EXPECT_TRUE(window->RbModePublic().isChecked());
    EXPECT_TRUE(window->PanelStandard().isVisible());
    // 300 pixels, or wider where the font needs it to show every column whole.
    EXPECT_GE(window->GridTrain().width(), 300);
    EXPECT_LE(window->GridTrain().width(), 400);

    EXPECT_TRUE(window->LblAttente().isVisible());
    EXPECT_EQ(window->LblAttente().text(), u"En attente du premier passage..."_s);
    Key('b');
    EXPECT_FALSE(window->LblAttente().isVisible());
    EXPECT_EQ(window->LblNom().text(), u"Alice"_s);
    EXPECT_EQ(window->LblTemps().text(), QString());
    Key('b', 9000);
    EXPECT_EQ(window->LblTemps().text(), u"00:09:000"_s);
    EXPECT_TRUE(window->LblTemps().styleSheet().contains(u"lime"_s)) << "a personal best";
    Key('3', 500);
    EXPECT_EQ(window->LblNom().text(), u"3"_s);
    EXPECT_EQ(window->LblTemps().text(), QString()) << "not Alice's lap";
    Key('B', 500);
    Key('b', 1000);
    EXPECT_EQ(window->LblNom().text(), u"3"_s) << "B is no key and 1.5 s is no lap";
    // Alice's last counted passage was at 9000 ms. The steps of 500, 500, 1000 and 8000 since then
    // add up to 10000, slower than her best of 9000, so the time turns white.
    Key('b', 8000);
    EXPECT_EQ(window->LblTemps().text(), u"00:10:000"_s);
    EXPECT_TRUE(window->LblTemps().styleSheet().contains(u"white"_s));

    EXPECT_EQ(Column(window->GridTrain(), 0), (QStringList{u"Nom"_s, u"Alice"_s, u"3"_s}));
    EXPECT_EQ(Column(window->GridTrain(), 2),
              (QStringList{u"Meilleur temps"_s, u"00:09:000"_s, QString()}));
}

// With a larger font than the layout was drawn for, the public table grows rather than hide the
// end of its columns.
TEST_F(TrainingWindow, ThePublicTableShowsItsWholeColumnsInALargeFont)
{
    Open(nullptr);
    QFont grande = window->font();
    grande.setPointSize(16);
    window->setFont(grande);
    Key('b');
    Key('b', 9000);
    // The new font changes the layout through posted events, so these must run before the widths
    // are measured.
    QApplication::processEvents();
    const QTableWidget& grid = window->GridTrain();
    int colonnes = 0;
    for (int col = 0; col < grid.columnCount(); ++col)
        colonnes += grid.columnWidth(col);
    EXPECT_GT(colonnes, 300) << "the font is large enough to need more";
    EXPECT_LE(colonnes, grid.viewport()->width());
    EXPECT_TRUE(window->PanelStandard().isVisible());
}

TEST_F(TrainingWindow, RadioButtonsSwitchTheView)
{
    Open(nullptr);
    Key('1');
    // The laps of 8000 and 7500 end at 10:00:08 and 10:00:15.5. In the chronological view the
    // second falls in the current slot, begun at 10:00:10, and the first in the row below.
    Key('1', 8000);
    Key('1', 7500);
    window->resize(1000, 600);

    QTest::mouseClick(&window->RbModeListe(), Qt::LeftButton);
    EXPECT_EQ(window->Vue(), TTraining::TVue::Liste);
    EXPECT_FALSE(window->PanelStandard().isVisible());
    EXPECT_GT(window->GridTrain().width(), 900) << "the grid fills the window";
    // The corner says what the columns and the rows hold, each caption a label in the cell.
    const auto* coin = dynamic_cast<TCoinListe*>(window->GridTrain().cellWidget(0, 0));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Colonnes().text(), u"ID LapZ"_s);
    EXPECT_EQ(coin->Lignes().text(), u"Tour"_s);
    EXPECT_EQ(window->GridTrain().item(0, 0)->text(), QString());
    QApplication::processEvents();
    for (const QLabel* label : {&coin->Colonnes(), &coin->Lignes()})
        EXPECT_TRUE(coin->rect().contains(label->geometry())) << label->text().toStdString();
    EXPECT_LT(coin->Colonnes().geometry().bottom(), coin->Lignes().geometry().top());
    EXPECT_EQ(Column(window->GridTrain(), 1),
              (QStringList{u"1"_s, u"00:07:500"_s, u"00:07:500"_s, u"00:08:000"_s}));

    QTest::mouseClick(&window->RbModeChrono(), Qt::LeftButton);
    EXPECT_EQ(window->GridTrain().rowCount(), 181);
    EXPECT_EQ(window->GridTrain().item(2, 0)->text(), u"10:00:15"_s);
    EXPECT_EQ(window->GridTrain().item(2, 1)->text(), u"00:07:500"_s) << "in the current slot";
    EXPECT_EQ(window->GridTrain().item(3, 1)->text(), u"00:08:000"_s);

    EXPECT_NE(dynamic_cast<TCoinListe*>(window->GridTrain().cellWidget(0, 0)), nullptr)
        << "the chronological view has the same corner";
    EXPECT_EQ(window->GridTrain().item(0, 0)->text(), QString());
    // Samples one pixel near the bottom edge at mid-width; in the public view, with its two rows,
    // that is the empty area below them.
    const auto dessousDesLignes = [this] {
        QTableWidget& grid = window->GridTrain();
        const QImage vue = grid.viewport()->grab().toImage();
        return vue.pixelColor(vue.width() / 2, vue.height() - 4);
    };
    EXPECT_EQ(dessousDesLignes(), QColor(Qt::white));

    QTest::mouseClick(&window->RbModePublic(), Qt::LeftButton);
    EXPECT_TRUE(window->PanelStandard().isVisible());
    EXPECT_EQ(window->GridTrain().rowCount(), 2);
    EXPECT_EQ(dessousDesLignes(), QColor(Qt::black)) << "the public table is black to its foot";
    EXPECT_EQ(window->LblNom().font().pointSize(), 48) << "1000 px wide";
}

TEST_F(TrainingWindow, TakesTheLinkWhileOpenAndHandsItBackStopped)
{
    TFakeSource link{TOriginePassage::LapZ, QStringLiteral("LapZ")};
    Open(&link);
    EXPECT_EQ(link.calls, QStringList{u"Start"_s});
    ASSERT_FALSE(link.Libre());
    link.Envoie(u"11"_s, 123456); // the receiver's time is not used
    EXPECT_EQ(window->LblNom().text(), u"Alice"_s);
    window.reset();
    EXPECT_EQ(link.calls, (QStringList{u"Start"_s, u"Stop"_s}));
    EXPECT_TRUE(link.Libre());

    link.failStart = true;
    Open(&link);
    Key('b');
    EXPECT_EQ(window->LblNom().text(), u"Alice"_s) << "keys work without a receiver";
    // link is local to this test while window belongs to the fixture, so without this reset the
    // window would outlive its source.
    window.reset();
}

// An upper limit for a wait, not a delay: waiting ends as soon as the condition holds.
constexpr int TimeoutMs = 15000;

// The receiver simulator on a pseudo-terminal plays a script; the window times its passages on
// the computer's clock.
TEST_F(TrainingWindow, TimesTheReceiversPassagesAndStopsItWhenClosed)
{
    QTemporaryDir dossier;
    const QString script = dossier.filePath(u"lapz.txt"_s);
    {
        // The inner block closes the file, and so writes it out, before the simulator starts.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line is a time in ms and a transponder: car 11 laps in 1100 - 100 = 1000 and 2300 -
        // 1100 = 1200, car 12 in 1500 - 300 = 1200.
        f.write("100 11\n300 12\n1100 11\n1500 12\n2300 11\n");
    }
    QProcess sim;
    sim.setProgram(QString::fromUtf8(LAPZ_SIM));
    sim.setArguments(
        {u"--link"_s, dossier.filePath(u"lapz"_s), u"--script"_s, script, u"--verbose"_s});
    sim.start();
    // The first line the simulator prints names the device to open, so the link cannot be set up
    // before it arrives.
    ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
    const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());

    // The 7 s minimum lap the other tests run with would drop these laps of about one second.
    Settings().SetTempsMiniParTour(0);
    TFakeNotifier notifier;
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    lapZ.SetDevice(device);
    lapZ.Open();
    TLapZSource link(lapZ);
    TSystemClock horloge;
    TFakeSoundPlayer sons;
    auto fenetre = std::make_unique<TFrmEntrainement>(
        horloge, sons, &link, [](int id) { return id == 11 ? u"Alice"_s : QString(); });
    fenetre->show();
    const auto passages = [&](int id) {
        const TTrainPilote* p = fenetre->Training().Cherche(id);
        // Cherche gives null until the car's first passage, which counts here as none.
        return p ? p->Passages.size() : 0U;
    };
    ASSERT_TRUE(WaitFor([&] { return passages(11) == 3; }, TimeoutMs));
    ASSERT_TRUE(WaitFor([&] { return passages(12) == 2; }, TimeoutMs));
    const TTrainPilote& alice = *fenetre->Training().Cherche(11);
    // The laps are timed as the passages arrive, so system delays shift them a little; 50 ms
    // either way is allowed.
    EXPECT_NEAR(alice.TourJusqua(1), 1000, 50);
    EXPECT_NEAR(alice.TourJusqua(2), 1200, 50);
    EXPECT_NEAR(fenetre->Training().Cherche(12)->DernierTour, 1200, 50);
    EXPECT_EQ(Column(fenetre->GridTrain(), 0), (QStringList{u"Nom"_s, u"Alice"_s, u"12"_s}));

    fenetre.reset();
    EXPECT_TRUE(link.Libre()) << "the link is handed back";
    QString journal;
    EXPECT_TRUE(WaitFor(
        [&] {
            // Each read empties the process buffer, so the text is added to journal: the stop
            // command may come in a later piece, and the final count needs the earlier ones.
            journal += QString::fromUtf8(sim.readAllStandardError());
            return journal.contains(u"received #F$"_s);
        },
        TimeoutMs))
        << "closing stops the receiver: " << journal.toStdString();
    // A heat started afterwards takes the link again and gets its passages.
    int recues = 0;
    {
        // heat is destroyed at the end of this block, before lapZ is closed under the source it
        // uses.
        const TPriseSource heat(&link, nullptr, [&recues](const TPassage&) { ++recues; });
        ASSERT_TRUE(heat.Tenue());
        ASSERT_TRUE(WaitFor([&] { return recues >= 1; }, TimeoutMs));
    }
    lapZ.Close();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(TimeoutMs));
    journal += QString::fromUtf8(sim.readAllStandardError());
    // One start comes from the window and one from the heat after it. The simulator has ended by
    // now, so its whole output is counted.
    EXPECT_EQ(journal.count(u"received #S$"_s), 2) << journal.toStdString();
}

} // namespace
