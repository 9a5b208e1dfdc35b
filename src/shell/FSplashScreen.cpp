/*
 * Plays the splash: the constructor places the window, renders the first frame and notes the start
 * time, showEvent starts the timer, and each beat renders the frame that paintEvent then draws.
 * Frames follow the clock and not a count of beats, so a late beat skips ahead instead of slowing
 * the animation.
 */
#include "shell/FSplashScreen.h"

#include "support/Time_.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

QScreen* ScreenOrPrimary(QScreen* screen)
{
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The part of the screen the window will cover. Platforms that cannot show it (offscreen, or
// Wayland, which keeps other windows private) give nothing, and the splash draws its own.
QImage CaptureBehind(QScreen* screen, const QRect& window)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s || platform.startsWith(u"wayland"_s))
        return {};
    return screen->grabWindow(0, window.x(), window.y(), window.width(), window.height()).toImage();
}

} // namespace

TFrmSplashScreen::TFrmSplashScreen(const TClock& clock, QScreen* screen)
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , clock_(clock)
    , animation_(ScreenOrPrimary(screen)->geometry().size(),
                 [screen = ScreenOrPrimary(screen)](const QRect& window) {
                     return CaptureBehind(screen, window);
                 })
{
    setObjectName(u"FrmSplashScreen"_s);
    QScreen* shown = ScreenOrPrimary(screen);
    // The layout counts from the screen's own corner, setGeometry from the desktop's: on a monitor
    // starting at x = 1920, a window at 400 goes to 2320.
    const QRect window = animation_.Layout().window.translated(shown->geometry().topLeft());
    setGeometry(window);
    setFixedSize(window.size());
    // Rendered now so that the first paint has a picture before any beat.
    image_ = animation_.Frame(0);
    start_ = clock_.Tick();
    timerDrawFlame_.setInterval(SplashTimerMs);
    connect(&timerDrawFlame_, &QTimer::timeout, this, &TFrmSplashScreen::TimerDrawFlameTimer);
}

void TFrmSplashScreen::TimerDrawFlameTimer()
{
    // Subtracted before widening: with 32-bit ticks a wrap does no harm, 4 - 4294967290 giving 10.
    const std::int64_t elapsed = std::int64_t(clock_.Tick() - start_);
    if (SplashFinished(elapsed)) {
        timerDrawFlame_.stop();
        accept();
        return;
    }
    image_ = animation_.Frame(elapsed);
    update();
}

void TFrmSplashScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    timerDrawFlame_.start();
}

void TFrmSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void TFrmSplashScreen::keyPressEvent(QKeyEvent* event)
{
    // Handled here because QDialog would answer Escape with reject; this way it ends as accepted,
    // like a click.
    if (event->key() == Qt::Key_Escape) {
        timerDrawFlame_.stop();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmSplashScreen::mousePressEvent(QMouseEvent*)
{
    timerDrawFlame_.stop();
    accept();
}
