/*
 * Lets one holder at a time drive a passage source, announces a failure once, and ties holding to
 * the life of an object. Holders are compared by address only.
 */
#include "devices/UPassageSource.h"

bool TPassageSource::Prend(const void* holder)
{
    // The same holder may take it again; takes are not counted, so one Rend frees it.
    if (holder_ != nullptr && holder_ != holder)
        return false;
    holder_ = holder;
    return true;
}

void TPassageSource::Rend(const void* holder)
{
    if (holder_ != holder || holder == nullptr)
        return;
    if (EnMarche())
        DoStop();
    holder_ = nullptr;
}

void TPassageSource::Start(const void* holder, bool restart)
{
    if (holder != holder_ || holder == nullptr)
        return;
    // A new attempt: its failure is a new one, told even when the last one was the same.
    echecSignale_ = false;
    DoStart(restart);
    SignaleEtat();
}

void TPassageSource::Stop(const void* holder)
{
    if (holder != holder_ || holder == nullptr)
        return;
    DoStop();
}

void TPassageSource::SignaleEtat()
{
    if (Device().State() != TDeviceState::Failed) {
        echecSignale_ = false;
        return;
    }
    if (echecSignale_)
        return;
    // Set before the signal, so a listener that leads back here causes no second announcement.
    echecSignale_ = true;
    emit Echec(Device().LastError());
}

TPriseSource::TPriseSource(TPassageSource* source, const QObject* receveur,
                           std::function<void(const TPassage&)> recoit)
{
    if (source == nullptr || !source->Prend(this))
        return;
    source_ = source;
    // Connected before the start, so that no early passage is missed.
    connexion_ = QObject::connect(source, &TPassageSource::Passage,
                                  receveur != nullptr ? receveur : source, std::move(recoit));
    source_->Start(this);
}

TPriseSource::~TPriseSource()
{
    if (source_ == nullptr)
        return;
    // Cut first, so stopping the source cannot call the receiver's function any more.
    QObject::disconnect(connexion_);
    source_->Rend(this);
}
