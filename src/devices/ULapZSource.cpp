#include "devices/ULapZSource.h"

#include "devices/ULapZ.h"

TLapZSource::TLapZSource(TLapZ& lapZ, QObject* parent)
    : TPassageSource(TSourcePassage::LapZ, parent)
    , lapZ_(lapZ)
{
    lapZ_.OnPassage = [this](int id, int milliseconds) {
        emit Passage({TSourcePassage::LapZ, QString::number(id), milliseconds});
    };
    lapZ_.OnIdRead = [this](int id) { emit IdLu(id); };
    lapZ_.OnIdWritten = [this](int id) { emit IdEcrit(id); };
    lapZ_.OnEtat = [this] { SignaleEtat(); };
}

TLapZSource::~TLapZSource()
{
    lapZ_.OnPassage = nullptr;
    lapZ_.OnIdRead = nullptr;
    lapZ_.OnIdWritten = nullptr;
    lapZ_.OnEtat = nullptr;
}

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

void TLapZSource::DoStop()
{
    lapZ_.StopRace();
}
