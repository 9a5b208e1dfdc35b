/*
 * Checks where the splash window and its title go, how the title slides and when the splash ends,
 * then renders an animation and saves its last frame as a picture. The measured text size feeds
 * SplashLayout, whose result sizes the flame and gives SplashTextX the two ends of the slide. Each
 * frame draws the title as heat, steps the flame and blends it over a fresh background.
 */
#include "fakes/TestGlobals.h"
#include "shell/UFlame.h"
#include "shell/USplash.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SplashLayout, WindowHugsTheLeftEdgeAndTheTitleEndsCentred)
{
    struct Case
    {
        QSize screen;
        QSize text;
        QRect window;
        int endX;
    };
    // Halves are cut to whole pixels one by one: for 1920 by 1080 and text 301 by 101, the title
    // ends at 960 - 150 = 810 and the window, 137 high, starts at 540 - 68 = 472.
    const Case cases[] = {
        {{1024, 768}, {400, 130}, {0, 301, 728, 166}, 312},
        {{1920, 1080}, {301, 101}, {0, 472, 1126, 137}, 810},
        {{800, 600}, {0, 0}, {0, 282, 416, 36}, 400},
    };
    for (const Case& c : cases) {
        const TSplashLayout layout = SplashLayout(c.screen, c.text);
        EXPECT_EQ(layout.window, c.window) << c.screen.width();
        EXPECT_EQ(layout.textStartX, -c.text.width());
        EXPECT_EQ(layout.textEndX, c.endX);
    }
}

TEST(SplashLayout, TitleSlidesInOverOneAndAHalfSecondsThenStands)
{
    const TSplashLayout layout = SplashLayout({1024, 768}, {400, 130});
    // The title covers 712 pixels in 1500 ms, so at 1499 it has moved 711, to 311. Times before
    // the start or past the end are held at the end positions.
    const int cases[][2] = {{0, -400},   {750, -44},  {1499, 311}, {1500, 312},
                            {1510, 312}, {4000, 312}, {-20, -400}};
    for (const auto& c : cases)
        EXPECT_EQ(SplashTextX(layout, c[0]), c[1]) << c[0];
    EXPECT_EQ(SplashTextX(layout, 750), (layout.textStartX + layout.textEndX) / 2);
}

TEST(SplashLayout, SplashClosesAfterFourAndAHalfSeconds)
{
    EXPECT_FALSE(SplashFinished(0));
    EXPECT_FALSE(SplashFinished(4500));
    EXPECT_TRUE(SplashFinished(4501));
}

// One splash frame made the way the window makes it, written to the build folder to be looked at.
TEST(SplashPicture, FlameFrameIsSavedAsPng)
{
    ResetGlobals();
    const QFont font = SplashFont();
    const QString title = u"Korv"_s;
    TFlame flame;
    flame.SetFont(font);
    const QSize text = flame.TextExtent(title);
    const TSplashLayout layout = SplashLayout({1024, 768}, text);

    QImage background(layout.window.size(), QImage::Format_RGB32);
    {
        QPainter painter(&background);
        QLinearGradient sky(0, 0, 0, background.height());
        sky.setColorAt(0, QColor(40, 90, 160));
        sky.setColorAt(1, QColor(180, 200, 230));
        painter.fillRect(background.rect(), sky);
    }
    flame.SetFlameWidth(layout.window.width());
    flame.SetFlameHeight(layout.window.height());
    // Without seeding, the title is the only source of heat, which the check on where the fire
    // lies depends on.
    flame.SetAutoSeed(false);
    flame.SetCooling(SplashCooling);

    QImage frame;
    int x = 0;
    for (int t = 0; t <= 2000; t += SplashTimerMs) {
        x = SplashTextX(layout, t);
        // Starting from a clean background keeps the blends of earlier frames from piling up.
        frame = background;
        flame.DrawHeatText(x, SplashTextTop, SplashTextHeat, title);
        flame.Step();
        flame.BlendOnto(0, 0, frame);
    }
    QPainter painter(&frame);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText expects the baseline while DrawHeatText was given the top, hence the added ascent.
    painter.drawText(x, SplashTextTop + QFontMetrics(font).ascent(), title);
    painter.end();

    // Flames above the letters: the band over the capitals is reddened above the title only.
    const QFontMetrics metrics(font);
    const int capitalsTop = SplashTextTop + metrics.ascent() - metrics.capHeight();
    int fire = 0;
    for (int y = 0; y < capitalsTop; ++y)
        for (int px = 0; px < frame.width(); ++px) {
            const bool redder = qRed(frame.pixel(px, y)) > qRed(background.pixel(px, y)) + 40;
            fire += redder ? 1 : 0;
            if (redder) {
                EXPECT_GE(px, x - text.height() / 4) << px << "," << y;
            }
        }
    EXPECT_GT(fire, 500);

    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORV_PICTURES_DIR)));
    const QString path = QStringLiteral(KORV_PICTURES_DIR "/splash-flame.png");
    ASSERT_TRUE(frame.save(path));
    // PNG is lossless, so the pixels must match exactly; the conversion is there because the file
    // may load in another format.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), frame);
}

} // namespace
