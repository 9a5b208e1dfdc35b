#include "fakes/FakeClock.h"
#include "fakes/TestGlobals.h"
#include "shell/FSplashScreen.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace {

class SplashWindowTest : public testing::Test
{
protected:
    SplashWindowTest() { ResetGlobals(); }

    // Every timer tick from now up to that moment, as the 10 ms timer would run them.
    void RunUntil(TFrmSplashScreen& splash, std::uint32_t ms)
    {
        while (clock.Tick() < ms && splash.isVisible()) {
            clock.Advance(SplashTimerMs);
            splash.TimerDrawFlameTimer();
        }
    }
    // Pixels clearly redder than the background in the band above the title's capitals, between
    // columns from and to.
    static int FirePixels(const TFrmSplashScreen& splash, int from = 0,
                          int to = std::numeric_limits<int>::max())
    {
        const QImage& image = splash.Image();
        const QImage background = OwnSplashBackground(image.size());
        const QFontMetrics metrics(SplashFont());
        const int capitalsTop = SplashTextTop + metrics.ascent() - metrics.capHeight();
        int fire = 0;
        const int end = std::min(to, image.width());
        for (int y = 0; y < capitalsTop; ++y)
            for (int x = std::max(from, 0); x < end; ++x)
                fire += qRed(image.pixel(x, y)) > qRed(background.pixel(x, y)) + 40 ? 1 : 0;
        return fire;
    }

    TFakeClock clock;
};

TEST_F(SplashWindowTest, OwnBackgroundFirstThenFireAboveTheTitleThenItClosesByTheClock)
{
    clock.SetTick(100000);
    TFrmSplashScreen splash(clock);
    splash.show();
    const QRect window = splash.Animation().Layout().window;
    EXPECT_EQ(splash.geometry(), window);
    // Offscreen there is no screen to capture: the window draws its own sky, never black.
    EXPECT_TRUE(splash.Animation().OwnBackground());
    const QImage sky = OwnSplashBackground(window.size());

    RunUntil(splash, 100300);
    const QImage& early = splash.Image();
    EXPECT_EQ(early.pixel(early.width() - 1, 0), sky.pixel(early.width() - 1, 0));
    EXPECT_EQ(early.pixel(early.width() - 1, early.height() - 1),
              sky.pixel(early.width() - 1, early.height() - 1));
    const int fireEarly = FirePixels(splash);

    // While the title slides in, its fire burns over its letters, not in a trail behind them.
    RunUntil(splash, 101300);
    const int sliding = SplashTextX(splash.Animation().Layout(), 1300);
    ASSERT_GT(sliding, 16);
    EXPECT_GT(FirePixels(splash, sliding), 200);
    EXPECT_EQ(FirePixels(splash, 0, sliding - 16), 0);

    RunUntil(splash, 102000);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_GT(FirePixels(splash), 500);
    EXPECT_GT(FirePixels(splash), fireEarly);
    // The title stands centred on the screen: black letters where it ends, none before.
    const TSplashLayout& layout = splash.Animation().Layout();
    const QFontMetrics metrics(SplashFont());
    const int row = SplashTextTop + metrics.ascent() - metrics.capHeight() / 2;
    int blackInTitle = 0;
    int blackBefore = 0;
    for (int x = 0; x < layout.textEndX - layout.textStartX; ++x) {
        const bool black = (splash.Image().pixel(x, row) & 0xFFFFFF) == 0;
        (x < layout.textEndX - 2 ? blackBefore : blackInTitle) += black ? 1 : 0;
    }
    EXPECT_GT(blackInTitle, 10);
    EXPECT_EQ(blackBefore, 0);
    const QImage grabbed = splash.grab().toImage();
    EXPECT_EQ(grabbed.size(), window.size());
    EXPECT_EQ(grabbed.convertToFormat(QImage::Format_RGB32),
              splash.Image().convertToFormat(QImage::Format_RGB32));

    RunUntil(splash, 104500);
    EXPECT_TRUE(splash.isVisible());
    clock.Advance(1);
    splash.TimerDrawFlameTimer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(SplashWindowTest, TheClockNotTheNumberOfTicksDecides)
{
    TFrmSplashScreen splash(clock);
    splash.show();
    // A machine too busy for the 10 ms timer: three ticks only, far apart.
    for (const std::uint32_t at : {1200u, 3000u, 4400u}) {
        clock.SetTick(at);
        splash.TimerDrawFlameTimer();
        EXPECT_TRUE(splash.isVisible()) << at;
    }
    clock.SetTick(4501);
    splash.TimerDrawFlameTimer();
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashWindowTest, ClickOrEscapeSkipsIt)
{
    for (const bool click : {false, true}) {
        TFrmSplashScreen splash(clock);
        splash.show();
        clock.Advance(500);
        splash.TimerDrawFlameTimer();
        if (click)
            QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(20, 20));
        else
            QTest::keyClick(&splash, Qt::Key_Escape);
        EXPECT_FALSE(splash.isVisible()) << click;
        EXPECT_EQ(splash.result(), QDialog::Accepted) << click;
    }
}

} // namespace
