/*
 * Polls the Wiimote's dots while started and emits a passage for each lane the detector returns,
 * borrowing the device's connection or making its own.
 */
#include "devices/UWiimoteSource.h"

#include "devices/U_Wiimote.h"
#include "support/USettings.h"

TWiimoteSource::TWiimoteSource(TWiimote& wiimote, QObject* parent)
    : TPassageSource(TOriginePassage::Wiimote, parent)
    , wiimote_(wiimote)
{
    poll_.setInterval(PollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &TWiimoteSource::TimerPollTimer);
    connect(&wiimote_, &TDevice::EtatChange, this, &TWiimoteSource::SignaleEtat);
}

TWiimoteSource::~TWiimoteSource() = default;

const TDevice& TWiimoteSource::Device() const
{
    return wiimote_;
}

void TWiimoteSource::DoStart(bool)
{
    // Copied once, so settings changed while started apply only at the next start.
    bornes_ = Settings().Bornes;
    limitY_ = Settings().LimitY;
    detector_.Reset();
    started_ = true;
    // Set before Connect, whose set-up steps depend on this mode.
    wiimote_.SetUseIR(true);
    // Read before Connect, so that the stop leaves open a Wiimote that was already connected.
    connectedByStart_ = !wiimote_.Connected();
    if (connectedByStart_)
        wiimote_.Connect();
    wiimote_.StartRace();
    poll_.start();
}

void TWiimoteSource::DoStop()
{
    started_ = false;
    poll_.stop();
    wiimote_.StopRace();
    if (connectedByStart_)
        wiimote_.Disconnect();
    connectedByStart_ = false;
}

void TWiimoteSource::TimerPollTimer()
{
    if (!started_ || !wiimote_.Connected())
        return;
    for (const int lane : detector_.Check(wiimote_.Dots(), bornes_, limitY_))
        emit Passage({TOriginePassage::Wiimote, QString::number(lane), std::nullopt});
}
