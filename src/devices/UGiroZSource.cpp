#include "devices/UGiroZSource.h"

#include "devices/UGiroZ.h"

TGiroZSource::TGiroZSource(TGiroZ& giroZ, QObject* parent)
    : TPassageSource(TSourcePassage::GiroZ, parent)
    , giroZ_(giroZ)
{
    giroZ_.OnPassage = [this](int lane) {
        emit Passage({TSourcePassage::GiroZ, QString::number(lane), std::nullopt});
    };
    giroZ_.OnEtat = [this] { SignaleEtat(); };
}

TGiroZSource::~TGiroZSource()
{
    giroZ_.OnPassage = nullptr;
    giroZ_.OnEtat = nullptr;
}

const TDevice& TGiroZSource::Device() const
{
    return giroZ_;
}

void TGiroZSource::DoStart(bool)
{
    giroZ_.StartRace();
}

void TGiroZSource::DoStop()
{
    giroZ_.StopRace();
}
