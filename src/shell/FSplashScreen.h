#pragma once

#include "shell/USplash.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>

class QScreen;
class TClock;

// The start-up splash: "Korv" slides in over the screen behind the window and burns, for
// SplashDurationMs by the clock; a click or Escape ends it at once.
class TFrmSplashScreen : public QDialog
{
public:
    explicit TFrmSplashScreen(const TClock& clock, QScreen* screen = nullptr);

    const QImage& Image() const { return image_; }
    const TSplashAnimation& Animation() const { return animation_; }
    // One animation step at the clock's time; the timer calls it every SplashTimerMs.
    void TimerDrawFlameTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TClock& clock_;
    std::uint32_t start_ = 0;
    TSplashAnimation animation_;
    QImage image_;
    QTimer timerDrawFlame_;
};
