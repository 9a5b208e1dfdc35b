/*
 * Turns each lane number signalled by the receiver into a passage whose identity is that number as
 * text (lane 3 gives "3"), and passes start and stop on to the device.
 */
#include "devices/UGiroZSource.h"

#include "devices/UGiroZ.h"

TGiroZSource::TGiroZSource(TGiroZ& giroZ, QObject* parent)
    : TPassageSource(TOriginePassage::GiroZ, parent)
    , giroZ_(giroZ)
{
    connect(&giroZ_, &TGiroZ::Passage, this, [this](int lane) {
        emit Passage({TOriginePassage::GiroZ, QString::number(lane), std::nullopt});
    });
    connect(&giroZ_, &TDevice::EtatChange, this, &TGiroZSource::SignaleEtat);
}

TGiroZSource::~TGiroZSource() = default;

const TDevice& TGiroZSource::Device() const
{
    return giroZ_;
}

// A restart is treated like a first start.
void TGiroZSource::DoStart(bool)
{
    giroZ_.StartRace();
}

void TGiroZSource::DoStop()
{
    giroZ_.StopRace();
}
