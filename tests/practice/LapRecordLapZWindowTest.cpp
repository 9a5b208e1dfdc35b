/*
 * Drives the LapZ lap-record window with passages sent by hand through a fake source, and once
 * with a simulator process on a serial device, then checks the table, the sounds and the pixels
 * painted. The fixture leaves the window unbuilt until a test asks for it, because opening it
 * starts the link and destroying it stops and releases the link. With the fake source the tests
 * read the results straight after sending; the simulator test has to wait for them. The
 * two-monitor test may run itself again in a child process.
 */
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UQtSerialTransport.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/QtPrinters.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "practice/FLapRecordLapZ.h"
#include "support/USettings.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait on a child process. A wait returns as soon as its event arrives, so
// the long limit costs time only when something fails.
constexpr int TimeoutMs = 15000;

// Pixels of the line's band painted in the given colour.
int PixelsInLine(TListeLapZ& liste, int ligne, QColor couleur)
{
    // grab() renders the widget on the spot, so the count reflects the current table without
    // waiting for a paint event.
    const QImage image = liste.grab().toImage();
    const int hauteur = liste.HauteurLigne();
    int count = 0;
    // Stopping at the image height makes a line below the visible area count as 0. Only exact
    // colour matches count, so blended pixels on the edges of letters are left out; callers
    // therefore compare with a low threshold such as 20.
    for (int y = ligne * hauteur; y < (ligne + 1) * hauteur && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == couleur ? 1 : 0;
    return count;
}

// The globals are reset on both sides of each test, so settings changed by one test don't reach
// the next.
class LapRecordLapZWindow : public testing::Test
{
protected:
    LapRecordLapZWindow() { ResetGlobals(); }
    ~LapRecordLapZWindow() override
    {
        // The window goes first, while the link and the sound player it was given still exist and
        // before the settings are reset under it.
        window.reset();
        ResetGlobals();
    }

    void Open()
    {
        // Only transponder 11 has a name; any other id gets an empty one. Tests change settings
        // before calling this when the window must open with them.
        window = std::make_unique<TFrmLapRecordLapZ>(
            sound, &link, [](int id) { return id == 11 ? u"Alice"_s : QString(); });
        window->resize(800, 600);
        window->show();
    }

    TFakeSource link{TOriginePassage::LapZ, QStringLiteral("LapZ")};
    TFakeSoundPlayer sound;
    std::unique_ptr<TFrmLapRecordLapZ> window;
};

TEST_F(LapRecordLapZWindow, ListsEachTransponderWithTheRecordInRed)
{
    // With this setting off, a new record makes no sound at all, and "bestlap" would be missing
    // from the list checked below.
    Settings().Sons.BestLap = true;
    Open();
    EXPECT_EQ(window->windowTitle(), u"Record du tour LapZ"_s);
    EXPECT_EQ(link.calls, QStringList{u"Start"_s});
    ASSERT_FALSE(link.Libre());
    // Picks the second label in child order, so a label added ahead of it in the window shifts
    // this index.
    EXPECT_EQ(window->findChildren<QLabel*>().at(1)->text(), u"Meilleur tour"_s);
    const QColor gris(128, 128, 128);
    const auto pixelsGris = [&] {
        const QImage image = window->LbLapZId().grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == gris ? 1 : 0;
        return count;
    };
    // Grey is the colour of the waiting text. The same count must fall to 0 once the lines are
    // drawn, which is checked at the end.
    EXPECT_GT(pixelsGris(), 20) << "waiting for the first passage";

    // Transponder 11 laps in 10000 - 1000 = 9000. The read at 1020 is ignored and doesn't move the
    // start, or the lap would be 8980. Transponder 12 laps in 10800 - 1500 = 9300, which is slower
    // than the record.
    link.Envoie(u"11"_s, 1000);
    link.Envoie(u"12"_s, 1500);
    link.Envoie(u"11"_s, 1020); // a double read
    link.Envoie(u"11"_s, 10000);
    link.Envoie(u"12"_s, 10800);
    ASSERT_EQ(window->Table().Lignes().size(), 2U);
    EXPECT_EQ(window->Table().Record(), 9000);
    EXPECT_EQ(window->Table().Lignes()[1].Meilleur, 9300);
    // Five passages give four sounds: "default" for the first passage of each transponder, nothing
    // for the double read, "bestlap" for 9000 and "default" for 9300.
    EXPECT_EQ(sound.played, (QStringList{u"default"_s, u"default"_s, u"bestlap"_s, u"default"_s}));

    EXPECT_GT(PixelsInLine(window->LbLapZId(), 0, Qt::red), 20) << "the record";
    EXPECT_EQ(PixelsInLine(window->LbLapZId(), 0, Qt::blue), 0);
    EXPECT_GT(PixelsInLine(window->LbLapZId(), 1, Qt::blue), 20);
    EXPECT_EQ(PixelsInLine(window->LbLapZId(), 1, Qt::red), 0);
    EXPECT_EQ(pixelsGris(), 0);

    window.reset();
    EXPECT_EQ(link.calls, (QStringList{u"Start"_s, u"Stop"_s}));
    EXPECT_TRUE(link.Libre());
}

TEST_F(LapRecordLapZWindow, ManyTranspondersShrinkTheFontSoThatEveryLineFits)
{
    Open();
    const int depart = window->LbLapZId().font().pointSize();
    // Thirty different ids with one passage each give thirty lines and no laps, so only the number
    // of lines acts on the font.
    for (int id = 1; id <= 30; ++id)
        link.Envoie(QString::number(id), id * 10);
    EXPECT_LT(window->LbLapZId().font().pointSize(), depart);
    EXPECT_GE(window->LbLapZId().font().pointSize(), 8);
    // Counting 31 heights for 30 lines requires at least one line's height to spare.
    EXPECT_LE(window->LbLapZId().HauteurLigne() * 31, window->LbLapZId().height());
}

// Each line is drawn clipped to its band: a band lower than the font's lines cuts the accents
// above and the descenders below the letters.
TEST_F(LapRecordLapZWindow, ALineIsHighEnoughForAccentsAndDescenders)
{
    // Built here rather than with Open(), whose name "Alice" has neither an accent above nor a
    // descender below.
    window = std::make_unique<TFrmLapRecordLapZ>(sound, &link, [](int) { return u"Ågjpqy"_s; });
    window->resize(800, 600);
    window->show();
    link.Envoie(u"11"_s, 1000);
    const TListeLapZ& liste = window->LbLapZId();
    const QFontMetrics metriques(liste.font());
    EXPECT_GE(liste.HauteurLigne(), metriques.boundingRect(u"Ågjpqy"_s).height());
    EXPECT_GE(liste.HauteurLigne(), metriques.height());
}

TEST_F(LapRecordLapZWindow, SecondScreenCopyCoversTheOtherMonitor)
{
    // The variable marks the child run. If the child still saw a single screen, it would start
    // another child in turn, so the assertion stops it first.
    const bool enfant = qEnvironmentVariableIsSet("KORV_TEST_DEUX_ECRANS");
    ASSERT_FALSE(enfant && QGuiApplication::screens().size() < 2) << "screen list not taken";
    if (QGuiApplication::screens().size() < 2) {
        Open();
        EXPECT_EQ(window->Copie(), nullptr) << "one monitor: no copy";
        // The first window is gone before the child starts; the rest of this branch only judges
        // the child's result.
        window.reset();
        // Again in a program of its own that sees two monitors.
        // Named from the child's folder: a Windows path's drive colon would end the platform's
        // name.
        QTemporaryDir dossier;
        const QString ecrans = dossier.filePath(u"screens.json"_s);
        QFile f(ecrans);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"screens":[{"name":"A","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96},
                   {"name":"B","x":1280,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
        // Closing flushes the screen list to disk, so the child reads it whole.
        f.close();
        QProcess deux;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile=screens.json"_s);
        env.insert(u"KORV_TEST_DEUX_ECRANS"_s, u"1"_s);
        deux.setProcessEnvironment(env);
        deux.setWorkingDirectory(dossier.path());
        // The same executable runs again with a filter that keeps only this test.
        deux.start(QApplication::applicationFilePath(),
                   {u"--gtest_filter=LapRecordLapZWindow.SecondScreenCopyCoversTheOtherMonitor"_s});
        ASSERT_TRUE(deux.waitForFinished(TimeoutMs));
        const QString sortie = QString::fromUtf8(deux.readAll());
        EXPECT_EQ(deux.exitCode(), 0) << sortie.toStdString();
        // A filter that matches no test also ends with exit code 0, so the output has to show that
        // one test really passed.
        EXPECT_TRUE(sortie.contains(u"[  PASSED  ] 1 test"_s)) << sortie.toStdString();
        return;
    }
    Open();
    TFrmLapRecordLapZ* copie = window->Copie();
    ASSERT_NE(copie, nullptr);
    // This is screen B of the list: it starts where the 1280-pixel-wide screen A ends.
    EXPECT_EQ(copie->geometry(), QRect(1280, 0, 1920, 1080));
    EXPECT_TRUE(copie->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Passages sent once through the link reach the copy's table as well: 9500 - 1000 = 8500. A
    // single "Start" shows that both windows share one running receiver.
    link.Envoie(u"11"_s, 1000);
    link.Envoie(u"11"_s, 9500);
    ASSERT_EQ(copie->Table().Lignes().size(), 1U);
    EXPECT_EQ(copie->Table().Record(), 8500);
    EXPECT_EQ(link.calls, QStringList{u"Start"_s}) << "the copy does not start the receiver";
    EXPECT_GT(PixelsInLine(copie->LbLapZId(), 0, Qt::red), 20);
}

// The receiver's own time stamps give the laps, whatever the computer's clock does.
TEST_F(LapRecordLapZWindow, LapsComeFromTheReceiversTimes)
{
    QTemporaryDir dossier;
    const QString script = dossier.filePath(u"lapz.txt"_s);
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each script line is a time and a transponder. Transponder 11 gives 400 - 100 = 300;
        // transponder 12 gives 160 - 150 = 10, then 520 - 160 = 360.
        f.write("100 11\n150 12\n160 12\n400 11\n520 12\n");
    }
    QProcess sim;
    sim.setProgram(QString::fromUtf8(LAPZ_SIM));
    sim.setArguments({u"--link"_s, dossier.filePath(u"lapz"_s), u"--script"_s, script});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    // The simulator's first output line names the device to open, so nothing can be connected
    // before it has been read.
    ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
    const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());

    // Under a minimum of several seconds, these laps of 10 to 360 would all be ignored.
    Settings().SetTempsMiniParTour(0);
    TFakeNotifier notifier;
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    lapZ.SetDevice(device);
    lapZ.Open();
    TLapZSource vraiLien(lapZ);
    auto fenetre = std::make_unique<TFrmLapRecordLapZ>(sound, &vraiLien, nullptr);
    fenetre->show();
    // Waits for the last passage of the script. Dernier is -1 before transponder 12 has a lap and
    // 10 after its second read, so any other value means that the read at 520 has arrived.
    ASSERT_TRUE(WaitFor([&] {
        const auto& lignes = fenetre->Table().Lignes();
        return lignes.size() == 2 && lignes[1].Dernier >= 0 && lignes[1].Dernier != 10;
    }));
    EXPECT_EQ(fenetre->Table().Lignes()[0].Meilleur, 300);
    EXPECT_EQ(fenetre->Table().Lignes()[1].Meilleur, 10) << "minimum 0: the second read counts";
    EXPECT_EQ(fenetre->Table().Lignes()[1].Dernier, 360);
    // The window lets go of the source before the device is closed, and the source must then be
    // free again.
    fenetre.reset();
    EXPECT_TRUE(vraiLien.Libre());
    lapZ.Close();
    sim.terminate();
    sim.waitForFinished(TimeoutMs);
}

} // namespace
