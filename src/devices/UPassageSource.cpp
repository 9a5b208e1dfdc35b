#include "devices/UPassageSource.h"

bool TPassageSource::Prend(const void* holder)
{
    if (holder_ != nullptr && holder_ != holder)
        return false;
    holder_ = holder;
    return true;
}

void TPassageSource::Rend(const void* holder)
{
    if (holder_ != holder || holder == nullptr)
        return;
    if (Device().State() == TDeviceState::Running)
        DoStop();
    holder_ = nullptr;
}

void TPassageSource::Start(const void* holder, bool restart)
{
    if (holder != holder_ || holder == nullptr)
        return;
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
    echecSignale_ = true;
    emit Echec(Device().LastError());
}
