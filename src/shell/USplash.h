#pragma once

#include "shell/UFlame.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

// Where the start-up splash goes and where its burning title stands at each moment.

constexpr int SplashTimerMs = 10;
constexpr int SplashSlideMs = 1500;
constexpr int SplashDurationMs = 4500;
constexpr int SplashTextTop = 36;
constexpr int SplashTextHeat = 200;
constexpr int SplashCooling = 4;

struct TSplashLayout
{
    QRect window;   // on the screen
    int textStartX; // the title starts just left of the window...
    int textEndX;   // ...and ends centred on the screen
};

// The title's font: bold "comic sans ms", 96 points.
QFont SplashFont();

// The window hugs the left edge, is centred vertically and reaches just past the centred title.
TSplashLayout SplashLayout(QSize screen, QSize text);
// The title slides in over SplashSlideMs, then stands at its end.
int SplashTextX(const TSplashLayout& layout, std::int64_t elapsedMs);
bool SplashFinished(std::int64_t elapsedMs);

// The background drawn when the screen behind the splash cannot be captured.
QImage OwnSplashBackground(QSize size);
// A capture that failed comes back empty or all black.
bool CaptureFailed(const QImage& capture);

// The burning title over its background, frame by frame.
class TSplashAnimation
{
public:
    // capture gives the screen part behind the window (empty when it cannot be had).
    TSplashAnimation(QSize screen, const std::function<QImage(const QRect&)>& capture);

    const TSplashLayout& Layout() const { return layout_; }
    bool OwnBackground() const { return ownBackground_; }
    // One step of the flame with the title where it stands at that moment.
    const QImage& Frame(std::int64_t elapsedMs);

private:
    QString title_;
    QFont font_;
    TFlame flame_;
    TSplashLayout layout_;
    QImage background_;
    bool ownBackground_ = false;
    int burningX_ = 0; // where the title stood at the last frame
    QImage frame_;
};
