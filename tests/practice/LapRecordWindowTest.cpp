/*
 * Runs the webcam lap-record window on painted frames, a hand-moved clock and a fake word player,
 * and once on a generated video with the real clock and real playback. A frame with a coloured
 * patch stands for a car; the window detects it, times the lap, updates its labels and sends words
 * to the player one at a time. The fixture first shows the empty track for the warm-up frames, and
 * each crossing is one frame with the car followed by an empty one.
 */
#include "devices/FWebcam.h"
#include "devices/UVideoCap.h"
#include "fakes/FakeClock.h"
#include "fakes/MjpegAvi.h"
#include "fakes/QtPrinters.h"
#include "fakes/SyntheticFrameSource.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "practice/FLapRecord.h"
#include "practice/UTempsPratique.h"
#include "practice/UWordOut.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records the word files asked for; a test ends each word.
class FakeWordOut : public TWordOut
{
public:
    // Keeps the bare word without folder or extension, so the expected lists don't depend on the
    // temporary folder.
    void Play(const QString& path) override { mots << QFileInfo(path).completeBaseName(); }
    void FinDuMot() { OnEnded(); }
    QStringList mots;
};

class LapRecordWindow : public testing::Test
{
protected:
    LapRecordWindow()
    {
        ResetGlobals();
        // Starting away from zero means that lap times come out right only as differences between
        // two ticks.
        clock.SetTick(500000);
        const QDir sons(dossier.path());
        // These cover the words needed for the times spoken in both languages. The files are
        // empty, but they must exist, because the announcer skips a word without a file.
        QStringList noms{u"Secondes"_s, u"et"_s, u"bestlap"_s};
        for (int n = 1; n <= 100; ++n)
            noms << QString::number(n);
        for (const QString& nom : noms) {
            QFile f(sons.filePath(nom + u".wav"_s));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        window = std::make_unique<TFrmLapRecord>(source, clock, words, dossier.path());
        window->show();
        // The analysis gets its full count of warm-up frames with the empty track, before any car
        // is shown.
        for (int i = 0; i < TWebcamAnalyse::WarmUpFrames; ++i)
            source.Push(piste);
    }
    ~LapRecordWindow() override
    {
        // The window is destroyed while the frame source, clock and word player it was given are
        // still there, and before the settings are reset.
        window.reset();
        ResetGlobals();
    }

    // A car crosses under the camera after the given time, then the track is empty again.
    void CarAfter(std::uint32_t milliseconds)
    {
        // The time is added to any earlier Advance. Both frames are pushed at the same tick, so
        // the crossing itself takes no time.
        clock.Advance(milliseconds);
        // The image is a copy that separates from piste on the first write, so the empty track
        // stays unpainted for later frames.
        QImage voiture = piste;
        Frames::PaintCells(voiture, {{10, 8}, {11, 8}}, qRgb(250, 20, 20));
        source.Push(voiture);
        source.Push(piste);
    }
    // Ends each word as it is heard; the words heard.
    QStringList Entendus()
    {
        // Twenty rounds are more than any announcement here needs; the rounds after the last word
        // find nothing waiting. The result holds everything played since mots was last cleared,
        // not just the words ended here.
        for (int i = 0; i < 20 && !words.mots.isEmpty(); ++i)
            words.FinDuMot();
        return words.mots;
    }

    QTemporaryDir dossier;
    TFakeClock clock;
    TSyntheticFrameSource source;
    FakeWordOut words;
    const QImage piste = Frames::Solid(qRgb(40, 120, 40));
    std::unique_ptr<TFrmLapRecord> window;
};

TEST_F(LapRecordWindow, ZoneEventsCountLapsAndTheBestIsShown)
{
    EXPECT_EQ(window->windowTitle(), u"Record du tour"_s);
    // These starting figures are shown only before the first lap; after Reset the same labels are
    // empty.
    EXPECT_EQ(window->LblBestLap().text(), u"99:999"_s);
    EXPECT_EQ(window->LblLastLap().text(), u"00:000"_s);
    EXPECT_TRUE(window->CbAnnonce().isChecked());

    CarAfter(1000);
    EXPECT_TRUE(window->TimerTour().isActive()) << "the first event starts the clock";
    EXPECT_EQ(window->LblNbTour().text(), u"0"_s);
    clock.Advance(3250);
    // Called directly, because moving the fake clock doesn't make a real timer fire. 3250 ms shows
    // as 3:2: the tenths are cut off, not rounded.
    window->TimerTourTimer();
    EXPECT_EQ(window->LblTour().text(), u"3:2"_s);
    EXPECT_EQ(window->LblDuree().text(), u"0:00:03"_s);

    // 3250 + 4750 = 8000 since the crossing that started the clock.
    CarAfter(4750);
    EXPECT_EQ(window->LblBestLap().text(), u"8:000"_s);
    EXPECT_EQ(window->LblLastLap().text(), u"8:000"_s);
    EXPECT_EQ(window->LblTour().text(), u"8:0"_s);
    EXPECT_EQ(window->LblNbTour().text(), u"1"_s);
    CarAfter(5000);
    EXPECT_EQ(window->LblNbTour().text(), u"1"_s) << "5 s: under the minimum, the lap goes on";
    // The crossing at 5000 was ignored, so the lap is 5000 + 4071 = 9071.
    CarAfter(4071);
    EXPECT_EQ(window->LblLastLap().text(), u"9:071"_s);
    EXPECT_EQ(window->LblBestLap().text(), u"8:000"_s);
    ASSERT_EQ(window->LbTpsParTour().count(), 2);
    EXPECT_EQ(window->LbTpsParTour().item(1)->text(), u"9:071"_s);
    clock.Advance(3600 * 1000);
    window->TimerTourTimer();
    // 8000 + 9071 + 3600000 = 3617071 ms, which is one hour and 17 seconds.
    EXPECT_EQ(window->LblDuree().text(), u"1:00:17"_s) << "H:MM:SS past the hour";
}

TEST_F(LapRecordWindow, LapTimesAreSpokenWordByWordExceptANewBest)
{
    CarAfter(0);
    CarAfter(8000);
    EXPECT_TRUE(words.mots.isEmpty()) << "a new best is not spoken; its sound is off";
    // Slower than the best of 8000, so it is spoken. Its 071 becomes 60, "et" and 11 under the
    // French rule in force at the start.
    CarAfter(9071);
    EXPECT_EQ(words.mots, QStringList{u"9"_s}) << "the next word waits for the end of this one";
    EXPECT_EQ(Entendus(), (QStringList{u"9"_s, u"Secondes"_s, u"60"_s, u"et"_s, u"11"_s}));

    // Changed while the window is open: the next lap already follows the new language.
    Settings().Langage = u"english"_s;
    words.mots.clear();
    CarAfter(8345);
    EXPECT_EQ(Entendus(), (QStringList{u"8"_s, u"Secondes"_s, u"3"_s, u"100"_s, u"45"_s}))
        << "one file for 45 in English";

    Settings().Sons.BestLap = true;
    words.mots.clear();
    // 7900 beats 8000. The record sound goes through the same word player, and the time itself is
    // not spoken.
    CarAfter(7900);
    EXPECT_EQ(Entendus(), QStringList{u"bestlap"_s});

    QTest::mouseClick(&window->CbAnnonce(), Qt::LeftButton);
    // The earlier words have all been ended, so anything recorded from here on could only come
    // from the next lap.
    words.mots.clear();
    CarAfter(9000);
    EXPECT_TRUE(words.mots.isEmpty()) << "not announced";
}

TEST_F(LapRecordWindow, ANewLapReplacesTheWordsNotYetSpoken)
{
    CarAfter(0);
    CarAfter(8000);
    CarAfter(9071);
    words.FinDuMot(); // "9" heard, "Secondes" playing
    CarAfter(9500);
    // "60", "et" and "11" of the first lap were still waiting and are dropped. "Secondes" was
    // already playing and ends normally, then 9500 follows as 9, "Secondes", 5 and 100.
    EXPECT_EQ(Entendus(),
              (QStringList{u"9"_s, u"Secondes"_s, u"9"_s, u"Secondes"_s, u"5"_s, u"100"_s}));
}

TEST_F(LapRecordWindow, ResetShowsNoBestAtOnceAndTheLapGoesOn)
{
    CarAfter(0);
    CarAfter(8000);
    clock.Advance(2000);
    QTest::mouseClick(&window->BtReinitialiser(), Qt::LeftButton);
    EXPECT_EQ(window->LblBestLap().text(), QString()) << "no best, and no time standing for one";
    EXPECT_EQ(window->LblLastLap().text(), QString());
    EXPECT_EQ(window->LblNbTour().text(), u"0"_s);
    EXPECT_EQ(window->LbTpsParTour().count(), 0);
    EXPECT_EQ(window->LblDuree().text(), QString());
    // 2000 before the click plus 7000 after it make 9000. On its own the second part would be
    // exactly the minimum and be ignored.
    CarAfter(7000);
    EXPECT_EQ(window->LblLastLap().text(), u"9:000"_s) << "timed from before the reset";
    EXPECT_EQ(window->LblBestLap().text(), u"9:000"_s);
    EXPECT_EQ(window->LblNbTour().text(), u"1"_s);
}

TEST_F(LapRecordWindow, ABestOfAHundredSecondsOrMoreShowsItsMinutes)
{
    CarAfter(0);
    // 125431 ms is 2 minutes and 5.431 seconds. Only the best-lap label splits off minutes; the
    // last-lap label keeps counting in seconds.
    CarAfter(125431);
    EXPECT_EQ(window->LblBestLap().text(), u"2:05:431"_s);
    EXPECT_EQ(window->LblLastLap().text(), u"125:431"_s);
    CarAfter(100000);
    EXPECT_EQ(window->LblBestLap().text(), u"1:40:000"_s);
    // Without the reset, 250000 would not beat the best of 100000 and the label would not change.
    QTest::mouseClick(&window->BtReinitialiser(), Qt::LeftButton);
    CarAfter(250000);
    EXPECT_EQ(window->LblBestLap().text(), u"4:10:000"_s) << "after Reset, however long";
    // One millisecond under 100 seconds, the best goes back to the form without minutes.
    CarAfter(99999);
    EXPECT_EQ(window->LblBestLap().text(), u"99:999"_s);
}

// Plays through Qt Multimedia and writes down which word files were played.
class RecordingWordOut : public TWordOut
{
public:
    RecordingWordOut()
    {
        // Passes the real player's end signal on. OnEnded is looked up when a word ends, so a
        // callback assigned after construction is still reached.
        real_.OnEnded = [this] {
            if (OnEnded)
                OnEnded();
        };
    }
    void Play(const QString& path) override
    {
        mots << QFileInfo(path).completeBaseName();
        real_.Play(path);
    }
    QStringList mots;

private:
    TQtWordOut real_;
};

// A recording of the line with a car crossing at 0.5 s, 8.5 s and 17.5 s, played in real time
// through the media framework; the lap times are spoken from the program's word files.
// Maximised on a large screen the figures are read across the room; in a small window they
// shrink, and at any size every figure stays whole in its label.
TEST_F(LapRecordWindow, TheFiguresGrowWithTheWindowAndStayWhole)
{
    // The first crossing starts the clock; the second gives a lap over 100 seconds, so the
    // best-lap label has to fit its longer form with minutes.
    CarAfter(1000);
    CarAfter(123456);
    ASSERT_EQ(window->LblBestLap().text(), u"2:03:456"_s);
    int grande = 0;
    // The large size comes first, and grande stays 0 until that pass has stored its font size for
    // the small one to be compared with.
    for (const QSize taille : {QSize(1280, 800), QSize(800, 600)}) {
        window->resize(taille);
        // Lets the pending resize and layout events run, so the fonts and labels are measured at
        // their new size.
        QApplication::processEvents();
        for (QLabel* label : {&window->LblBestLap(), &window->LblLastLap(), &window->LblTour(),
                              &window->LblNbTour(), &window->LblDuree()}) {
            const QFontMetrics mesure(label->font());
            EXPECT_LE(mesure.horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString() << " at " << taille.width();
            EXPECT_LE(mesure.height(), label->height()) << label->objectName().toStdString();
        }
        const int pixels = window->LblLastLap().font().pixelSize();
        if (grande == 0) {
            grande = pixels;
            EXPECT_GE(pixels, 90) << "a line of figures a tenth of the screen high";
            EXPECT_GT(window->LblLastLap().height(), 800 / 5) << "the figures take the room";
            const QWidget* camera = window->findChild<QWidget*>(u"PanelWebcam"_s);
            EXPECT_GT(camera->geometry().bottom(), 800 - 40) << "nothing left empty below";
        } else {
            EXPECT_LT(pixels, grande);
        }
    }
}

TEST(LapRecordVideo, RecordingWithACarEveryEightSeconds)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the media framework's threads are checked in the normal run";
#endif
    // This test has no fixture, so it resets the globals itself at both ends.
    ResetGlobals();
    QTemporaryDir dossier;
    const QString video = dossier.filePath(u"ligne.avi"_s);
    const QImage piste = Frames::Solid(qRgb(40, 120, 40));
    QImage voiture = piste;
    Frames::PaintCells(voiture, {{10, 8}, {11, 8}, {10, 9}, {11, 9}}, qRgb(250, 20, 20));
    // 19 seconds at 30 frames a second. The car appears at frames 15, 255 and 525, for five frames
    // each, which makes laps of 240 frames (8 s) and 270 frames (9 s), both above the minimum.
    QList<QImage> images(19 * 30, piste);
    for (const int debut : {15, 255, 525})
        for (int i = debut; i < debut + 5; ++i)
            images[i] = voiture;
    ASSERT_TRUE(MjpegAvi::Write(video, images));

    TVideoFileSource source(video);
    TSystemClock clock;
    RecordingWordOut words;
    TFrmLapRecord window(source, clock, words, QString::fromUtf8(KORV_SOUND_DIR));
    window.show();
    // Playback alone takes about 19 seconds, so the limit of 30 leaves room for a slow start.
    ASSERT_TRUE(WaitFor([&] { return window.Record().NbTours() == 2; }, 30000))
        << window.Record().NbTours();
    EXPECT_EQ(window.LblNbTour().text(), u"2"_s);
    EXPECT_NEAR(window.Record().Meilleur(), 8000, 250) << "real playback on a busy machine";
    EXPECT_EQ(window.LblBestLap().text(), FormatSecMs(window.Record().Meilleur()));
    EXPECT_NEAR(window.Record().Dernier(), 9000, 250);
    const QString dernier = window.LblLastLap().text();
    // Real playback doesn't give an exact lap, so the expected words are worked out from the time
    // on the label. Only the second lap is spoken, as the first is a new best.
    const QStringList attendus = MotsDuTemps(dernier, TRegleNombres::Francaise);
    // Waits for at least the expected number of words; the comparison after it still fails if
    // others were played too.
    ASSERT_TRUE(WaitFor([&] { return words.mots.size() >= attendus.size(); }, 30000));
    EXPECT_EQ(words.mots, attendus) << dernier.toStdString();
    ResetGlobals();
}

} // namespace
