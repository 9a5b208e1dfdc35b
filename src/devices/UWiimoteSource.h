#pragma once

#include "devices/UPassageSource.h"
#include "devices/UWiimoteDetection.h"

#include <QTimer>

class TWiimote;

// The Wiimote as a passage source: while started it polls the camera's dots every 50 ms and
// sends one passage per car crossing the detection band, its lane as the raw identity. The
// size bounds and the band are the settings' ones at the start.
class TWiimoteSource : public TPassageSource
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 50;

    // The Wiimote outlives the source.
    explicit TWiimoteSource(TWiimote& wiimote, QObject* parent = nullptr);
    ~TWiimoteSource() override;

    const TDevice& Device() const override;
    // Started, even while no Wiimote is there yet: one plugged in later is taken and counts.
    bool EnMarche() const override { return started_; }

    bool PollActive() const { return poll_.isActive(); }
    // One look at the dots: what the poll timer does.
    void TimerPollTimer();

protected:
    void DoStart(bool restart) override;
    void DoStop() override;

private:
    TWiimote& wiimote_;
    QTimer poll_;
    TWiimoteDetector detector_;
    TBornes bornes_{};
    int limitY_ = 0;
    bool started_ = false;
    // Connected by the start, so released by the stop.
    bool connectedByStart_ = false;
};
