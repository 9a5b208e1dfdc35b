/*
 * Turns text entered in the program into Passage signals, but only between DoStart and DoStop; its
 * device becomes Ready once, at construction, and stays so.
 */
#include "devices/USourceSaisie.h"

using namespace Qt::StringLiterals;

TSourceSaisie::TPret::TPret()
    : TDevice(u"Saisie"_s)
{
    SetState(TDeviceState::Ready);
}

TSourceSaisie::TSourceSaisie(TOriginePassage kind, QObject* parent)
    : TPassageSource(kind, parent)
{
}

void TSourceSaisie::Envoie(const QString& brut)
{
    if (started_)
        emit Passage({Kind(), brut, std::nullopt});
}

void TSourceSaisie::DoStart(bool)
{
    started_ = true;
}

void TSourceSaisie::DoStop()
{
    started_ = false;
}
