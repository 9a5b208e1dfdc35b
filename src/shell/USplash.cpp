#include "shell/USplash.h"

#include "shell/UFlame.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QFont SplashFont()
{
    return ScreenFont(u"comic sans ms"_s, 96, true);
}

TSplashLayout SplashLayout(QSize screen, QSize text)
{
    const int height = text.height() + SplashTextTop;
    const int width = screen.width() / 2 + text.width() / 2 + 16;
    return {QRect(0, screen.height() / 2 - height / 2, width, height), -text.width(),
            screen.width() / 2 - text.width() / 2};
}

int SplashTextX(const TSplashLayout& layout, std::int64_t elapsedMs)
{
    const std::int64_t travelled = std::int64_t(layout.textEndX - layout.textStartX) *
                                   std::max<std::int64_t>(elapsedMs, 0) / SplashSlideMs;
    return static_cast<int>(std::min<std::int64_t>(layout.textStartX + travelled, layout.textEndX));
}

bool SplashFinished(std::int64_t elapsedMs)
{
    return elapsedMs > SplashDurationMs;
}
