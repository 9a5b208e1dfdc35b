/*
 * Drives two device dialogs, the lap receiver test and the Wiimote configuration, over fake
 * hardware. In the first group a frame delivered to the fake serial transport passes through TLapZ
 * and TLapZSource to the window, and the tests read back grid cells, labels, played sounds and
 * written bytes. In the second a scripted HID report goes through TWiimote and shows up once the
 * window's timer handler runs. The tests advance a fake clock and call the timer methods
 * themselves, so nothing depends on real time.
 */
#include "devices/FLapzTest.h"
#include "devices/FWiimoteConfig.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/U_Wiimote.h"
#include "model/UCourse.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeHidDevice.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A round of three lanes: transponders 10, none and 30.
class LapzTestWindowTest : public testing::Test
{
protected:
    LapzTestWindowTest()
    {
        ResetGlobals();
        // The link is already built when this body runs. Open still finds the port, because it
        // looks the number up again rather than relying on the list made at creation.
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
        clock.SetTick(50000);
        const QStringList ids[] = {{u"10"_s}, {}, {u"30"_s}};
        QStringList pilotes;
        for (int i = 0; i < 3; ++i) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote %1"_s.arg(i + 1);
            pilote->LapZIds = ids[i];
            // The Id is read before the move below, which leaves pilote null. Rows follow the
            // order of this list, so Pilote 3 lands in row 2.
            pilotes << QString::number(pilote->Id);
            categorie.Pilotes.Add(std::move(pilote));
        }
        manche.SetPilotes(pilotes);
    }
    ~LapzTestWindowTest() override { ResetGlobals(); }

    std::unique_ptr<TFrmLapzTest> Ouvre()
    {
        auto fenetre =
            std::make_unique<TFrmLapzTest>(lapZ, clock, sound, manche, categorie.Pilotes);
        fenetre->show();
        return fenetre;
    }

    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    // The link works on the transport and notifier, and the source on the link, so this order
    // matters: members are built top down and destroyed bottom up.
    TLapZ link{transport, notifier};
    TLapZSource lapZ{link};
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TCategorie categorie;
    TManche manche;
};

TEST_F(LapzTestWindowTest, TheThirdLanesTransponderTicksAndLightsRowThree)
{
    link.Open();
    const auto fenetre = Ouvre();
    QTableWidget& grid = fenetre->Grid();
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.item(2, 1)->text(), u"Pilote 3"_s);
    EXPECT_EQ(grid.item(2, 2)->text(), u"30"_s);
    EXPECT_EQ(grid.item(1, 2)->text(), QString());
    const QColor eteinte(208, 240, 255);
    const QColor allumee(100, 255, 255);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(grid.item(row, 1)->background().color(), eteinte) << row;
    EXPECT_FALSE(fenetre->LblErreur().isVisible());

    // The frame carries the id and the time in hexadecimal: 1E is 30, the third lane, and 000200
    // is 512.
    transport.Deliver("#P1E000200$"); // 30
    EXPECT_EQ(fenetre->LblID().text(), u"ID : 30"_s);
    EXPECT_FALSE(grid.item(2, 3)->icon().isNull());
    EXPECT_EQ(grid.item(2, 1)->background().color(), allumee);
    EXPECT_EQ(grid.item(0, 1)->background().color(), eteinte);
    EXPECT_TRUE(sound.played.isEmpty());

    // The fake clock goes from 50000 to 51500, and the tick then puts the light out. The icon
    // stays, so a lane once seen remains marked.
    clock.Advance(1500);
    fenetre->TimerAffTimer();
    EXPECT_EQ(grid.item(2, 1)->background().color(), eteinte);
    EXPECT_FALSE(grid.item(2, 3)->icon().isNull());
}

TEST_F(LapzTestWindowTest, AnUnknownTransponderPlaysErrorAndTicksNothing)
{
    link.Open();
    const auto fenetre = Ouvre();
    transport.Deliver("#P63000200$"); // 99
    EXPECT_EQ(fenetre->LblID().text(), u"ID : 99"_s);
    EXPECT_EQ(sound.played, QStringList{u"error"_s});
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(fenetre->Grid().item(row, 3)->icon().isNull());
}

TEST_F(LapzTestWindowTest, OkEnterEscapeAndTheCloseBoxAllStopTheReceiver)
{
    link.Open();
    const std::function<void(TFrmLapzTest&)> fermetures[] = {
        [](TFrmLapzTest& f) { QTest::mouseClick(&f.BtOk(), Qt::LeftButton); },
        [](TFrmLapzTest& f) { QTest::keyClick(&f, Qt::Key_Escape); },
        [](TFrmLapzTest& f) { QTest::keyClick(&f, Qt::Key_Return); },
        [](TFrmLapzTest& f) { f.close(); },
    };
    for (const auto& ferme : fermetures) {
        // The fake transport accumulates what is written. Without this, the exact comparisons
        // below would also see the frames of earlier rounds.
        transport.Written.clear();
        const auto fenetre = Ouvre();
        EXPECT_EQ(transport.Written, "#S$");
        EXPECT_FALSE(lapZ.Libre());
        QTest::keyClick(fenetre.get(), Qt::Key_A); // other keys do nothing
        EXPECT_TRUE(fenetre->isVisible());
        ferme(*fenetre);
        EXPECT_FALSE(fenetre->isVisible());
        // Comparing the whole record also shows that the stop frame went out once, whichever way
        // the window closed.
        EXPECT_EQ(transport.Written, "#S$#F$");
        EXPECT_TRUE(lapZ.Libre());
    }
}

TEST_F(LapzTestWindowTest, AClosedOrLostLinkIsShown)
{
    {
        const auto fenetre = Ouvre();
        EXPECT_TRUE(fenetre->LblErreur().isVisible());
        EXPECT_TRUE(fenetre->LblErreur().text().contains(u"LapZ"_s));
    }
    link.Open();
    const auto fenetre = Ouvre();
    EXPECT_FALSE(fenetre->LblErreur().isVisible());
    transport.Unplug(u"Input/output error"_s);
    fenetre->TimerAffTimer();
    EXPECT_TRUE(fenetre->LblErreur().isVisible());
    EXPECT_TRUE(fenetre->LblErreur().text().contains(u"Input/output error"_s));
}

// The Wiimote configuration over a scripted HID device.
class WiimoteConfigWindowTest : public testing::Test
{
protected:
    WiimoteConfigWindowTest()
    {
        QObject::connect(&wiimote, &TWiimote::Avertissement,
                         [this](const QString& texte) { warnings << texte; });
    }

    // A camera report whose dot slot 1 holds the bytes x, y, f.
    static QByteArray Rapport(std::uint8_t x, std::uint8_t y, std::uint8_t f)
    {
        // Unset bytes stay at 0xFF, which is how the camera reports an empty slot, so the other
        // three slots hold no dot.
        QByteArray report(22, '\xFF');
        report[0] = 0x33;
        report[6] = static_cast<char>(x);
        report[7] = static_cast<char>(y);
        report[8] = static_cast<char>(f);
        return report;
    }

    TFakeHidDevice hid;
    TWiimote wiimote{hid};
    QStringList warnings;
};

TEST_F(WiimoteConfigWindowTest, TheBytes10_20_5ALightLaneFourAndShowSize10)
{
    hid.Present = true;
    TFrmWiimoteConfig fenetre(wiimote, {0, 1, 2, 3, 15}, 0);
    fenetre.show();
    ASSERT_TRUE(wiimote.Connected());
    EXPECT_EQ(fenetre.LblEtat().text(), u"Wiimote connectée"_s);
    EXPECT_TRUE(fenetre.Voyant().Allume());
    const QColor led = fenetre.Voyant().grab().toImage().pixelColor(15, 10);
    EXPECT_GT(led.blue(), led.red() + 50) << "the first LED glows blue";
    // In f = 0x5A the low four bits are the size, 10, and the two pairs above them extend x and y
    // by 256 each: x = 0x10 + 256 = 272, y = 0x20 + 256 = 288. Size 10 falls between the bounds 3
    // and 15, hence the fourth lane.
    hid.Receive(Rapport(0x10, 0x20, 0x5A));
    fenetre.TimerTimer();
    EXPECT_EQ(fenetre.Taille(0).text(), u"10"_s);
    EXPECT_TRUE(fenetre.Voiture(3).styleSheet().contains(u"#ffff00"_s));
    EXPECT_FALSE(fenetre.Voiture(0).styleSheet().contains(u"#00ff00"_s));
    // The preview is one eighth of the camera scale: 272 / 8 = 34 and 288 / 8 = 36.
    EXPECT_EQ(fenetre.Apercu().pixmap().toImage().pixelColor(34, 36), QColor(255, 255, 0));

    QTest::mouseClick(&fenetre.BtAnnuler(), Qt::LeftButton);
    EXPECT_FALSE(wiimote.Connected());
    EXPECT_TRUE(warnings.isEmpty());
}

// The window does not wait for the set-up: it lights the LEDs when the Wiimote says it is done.
TEST_F(WiimoteConfigWindowTest, TheLedsLightOnceTheSetUpIsDone)
{
    hid.Present = true;
    TFrmWiimoteConfig fenetre(wiimote, {0, 1, 2, 3, 15}, 0);
    fenetre.show();
    const QString lit = TFakeHidDevice::WriteLine("\x11\xF0");
    EXPECT_FALSE(hid.Journal.contains(lit));
    // The steps are run by hand until the Wiimote reports that none is left. The LED write must
    // then be the last line of the journal.
    while (wiimote.SetUpRunning())
        wiimote.SetUpStep();
    EXPECT_EQ(hid.Journal.last(), lit);
    EXPECT_TRUE(hid.Journal.contains(TFakeHidDevice::WriteLine("\x13\x04"))) << "camera on";

    fenetre.reject();
    // The length is given because the second byte is zero: without it the array would end after
    // the first byte.
    EXPECT_EQ(hid.Journal.last(), TFakeHidDevice::WriteLine(QByteArray("\x11\x00", 2)));
    EXPECT_FALSE(hid.IsOpen());
}

TEST_F(WiimoteConfigWindowTest, AFailingOpenGivesExactlyOneWarning)
{
    hid.OpenError = {2, u"The system cannot find the file specified."_s, u"/dev/hidraw0"_s};
    TFrmWiimoteConfig fenetre(wiimote, {0, 1, 2, 3, 15}, 0);
    fenetre.show();
    // The warning box takes and gives back the activation.
    QEvent desactive(QEvent::WindowDeactivate);
    QApplication::sendEvent(&fenetre, &desactive);
    QEvent active(QEvent::WindowActivate);
    QApplication::sendEvent(&fenetre, &active);
    // Neither the regained activation nor repeated ticks may start another attempt, or the counts
    // of warnings and opens below would grow.
    for (int i = 0; i < 5; ++i)
        fenetre.TimerTimer();
    EXPECT_EQ(fenetre.LblEtat().text(), u"Wiimote déconnectée"_s);
    EXPECT_FALSE(fenetre.Voyant().Allume());
    const QColor led = fenetre.Voyant().grab().toImage().pixelColor(15, 10);
    EXPECT_EQ(led.blue(), led.red()) << "a dull gray LED";
    EXPECT_EQ(fenetre.Taille(0).text(), QString());
    EXPECT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(hid.OpenCount, 2) << "each model looked for once";
}

TEST_F(WiimoteConfigWindowTest, OkKeepsTheSnappedBoundsAndTheBand)
{
    TFrmWiimoteConfig fenetre(wiimote, {0, 1, 2, 3, 15}, 0);
    fenetre.show();
    QTest::mouseClick(&fenetre.BtLimitYPlus(), Qt::LeftButton);
    QTest::mouseClick(&fenetre.BtLimitYPlus(), Qt::LeftButton);
    QTest::mouseClick(&fenetre.BtLimitYMoins(), Qt::LeftButton);
    QSplitter& barre = fenetre.Barre();
    // A splitter's sizes leave out its handles, so a border at pixel 40 means a panel of 40 minus
    // the handle width.
    const int poignee = barre.handleWidth();
    // The first panel dragged to 40 pixels becomes 48: Borne1 = 2.
    QList<int> tailles = barre.sizes();
    const int total = tailles[0] + tailles[1] + tailles[2] + tailles[3];
    // The second and third panels keep their widths, so their right borders move along with the
    // first and the bounds 2 and 3 become 3 and 4. The last panel absorbs the difference, which
    // keeps the total unchanged.
    tailles = {40 - poignee, tailles[1], tailles[2],
               total - 40 + poignee - tailles[1] - tailles[2]};
    barre.setSizes(tailles);
    // setSizes does not emit splitterMoved, so the test emits it to trigger the snapping. At 24
    // pixels a unit, 40 is nearest to 48.
    emit barre.splitterMoved(40, 1);
    EXPECT_EQ(fenetre.Bornes(), (TBornes{0, 2, 3, 4, 15}));
    EXPECT_EQ(barre.sizes().at(0) + poignee, 48);
    QTest::mouseClick(&fenetre.BtOk(), Qt::LeftButton);
    EXPECT_EQ(fenetre.result(), QDialog::Accepted);
    EXPECT_EQ(fenetre.LimitY(), 1);
}

} // namespace
