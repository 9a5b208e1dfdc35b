/*
 * Adapts the LapZ link to the passage source contract: the link's signals are passed on as the
 * source's own, while start, stop and transponder requests go down to the link. State changes go
 * through SignaleEtat, which decides whether a failure is announced.
 */
#include "devices/ULapZSource.h"

#include "devices/ULapZ.h"

TLapZSource::TLapZSource(TLapZ& lapZ, QObject* parent)
    : TPassageSource(TOriginePassage::LapZ, parent)
    , lapZ_(lapZ)
{
    // The id travels as decimal text, 7 as "7", beside the receiver's own time.
    connect(&lapZ_, &TLapZ::Passage, this, [this](int id, int milliseconds) {
        emit Passage({TOriginePassage::LapZ, QString::number(id), milliseconds});
    });
    connect(&lapZ_, &TLapZ::IdLu, this, &TLapZSource::IdLu);
    connect(&lapZ_, &TLapZ::IdEcrit, this, &TLapZSource::IdEcrit);
    connect(&lapZ_, &TDevice::EtatChange, this, &TLapZSource::SignaleEtat);
}

TLapZSource::~TLapZSource() = default;

const TDevice& TLapZSource::Device() const
{
    return lapZ_;
}

void TLapZSource::DoStart(bool restart)
{
    // Without a restart the receiver's clock keeps counting from the heat's start.
    if (restart)
        lapZ_.StartRace();
}

bool TLapZSource::Revient()
{
    return lapZ_.Rouvre();
}

bool TLapZSource::DemandeId()
{
    return lapZ_.IsOpen() && lapZ_.RequestId();
}

bool TLapZSource::EcritId(int id)
{
    return lapZ_.IsOpen() && lapZ_.WriteId(id);
}

void TLapZSource::DoStop()
{
    lapZ_.StopRace();
}
