/*
 * Works out where the splash window and its title go and draws the burning title frame by frame.
 * The constructor measures the text, fixes the layout and prepares a background of the window's
 * size. Frame then turns the elapsed time into a position, moves and steps the flame, and paints
 * background, fire and black letters in that order. It remembers the last position, because the
 * flame is shifted by the difference.
 */
#include "shell/USplash.h"

#include "shell/UFlame.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

QFont SplashFont()
{
    return ScreenFont(u"comic sans ms"_s, 96, true);
}

TSplashLayout SplashLayout(QSize screen, QSize text)
{
    const int height = text.height() + SplashTextTop;
    // The centred title ends at half the screen plus half the text, and 16 pixels follow. A screen
    // 1920 wide and a text 400 wide give 960 + 200 + 16 = 1176, with the title sliding from -400
    // to 760.
    const int width = screen.width() / 2 + text.width() / 2 + 16;
    return {QRect(0, screen.height() / 2 - height / 2, width, height), -text.width(),
            screen.width() / 2 - text.width() / 2};
}

int SplashTextX(const TSplashLayout& layout, std::int64_t elapsedMs)
{
    // Multiplying first keeps the precision. From -400 to 760 at 750 ms, 1160 * 750 / 1500 = 580,
    // so x is 180; a negative time counts as 0.
    const std::int64_t travelled = std::int64_t(layout.textEndX - layout.textStartX) *
                                   std::max<std::int64_t>(elapsedMs, 0) / SplashSlideMs;
    return static_cast<int>(std::min<std::int64_t>(layout.textStartX + travelled, layout.textEndX));
}

bool SplashFinished(std::int64_t elapsedMs)
{
    return elapsedMs > SplashDurationMs;
}

QImage OwnSplashBackground(QSize size)
{
    QImage background(size, QImage::Format_RGB32);
    QPainter painter(&background);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(180, 200, 230));
    painter.fillRect(background.rect(), sky);
    return background;
}

bool CaptureFailed(const QImage& capture)
{
    if (capture.isNull())
        return true;
    // RGB32 stores a pixel in four bytes that can be read as QRgb; the mask below leaves out the
    // top byte, which holds no colour.
    const QImage rgb = capture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0)
                return false;
    }
    return true;
}

TSplashAnimation::TSplashAnimation(QSize screen, const std::function<QImage(const QRect&)>& capture)
    : title_(u"Korv"_s)
    , font_(SplashFont())
{
    flame_.SetFont(font_);
    // The text is measured by the flame, so its font is set first; the capture then needs the
    // window rectangle from the layout.
    layout_ = SplashLayout(screen, flame_.TextExtent(title_));
    const QImage captured = capture(layout_.window);
    ownBackground_ = CaptureFailed(captured);
    background_ =
        ownBackground_
            ? OwnSplashBackground(layout_.window.size())
            : captured.convertToFormat(QImage::Format_RGB32).scaled(layout_.window.size());
    flame_.SetFlameWidth(layout_.window.width());
    flame_.SetFlameHeight(layout_.window.height());
    flame_.SetAutoSeed(false);
    flame_.SetCooling(SplashCooling);
    burningX_ = layout_.textStartX;
    frame_ = background_;
}

const QImage& TSplashAnimation::Frame(std::int64_t elapsedMs)
{
    const int x = SplashTextX(layout_, elapsedMs);
    // The fire moves with the letters it burns on, so it rises from them rather than trailing
    // behind as they slide.
    flame_.ShiftColumns(x - burningX_);
    burningX_ = x;
    // The assignment shares the pixels; drawing on frame_ detaches it, so background_ stays clean
    // for the next frame.
    frame_ = background_;
    flame_.DrawHeatText(x, SplashTextTop, SplashTextHeat, title_);
    flame_.Step();
    flame_.BlendOnto(0, 0, frame_);
    QPainter painter(&frame_);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    // drawText takes the baseline, hence the ascent added to the top.
    painter.drawText(x, SplashTextTop + QFontMetrics(font_).ascent(), title_);
    return frame_;
}
