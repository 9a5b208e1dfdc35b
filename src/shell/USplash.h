#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>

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
