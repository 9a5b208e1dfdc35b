/*
 * Moves a device link between states, signalling listeners after the new state is stored, and
 * turns an unreached state into an exception.
 */
#include "devices/UDevice.h"

#include "support/Log_.h"

using namespace Qt::StringLiterals;

void TDevice::Fail(const QString& erreur)
{
    const QString texte = appareil_ + u" : "_s + erreur;
    // Worked out before both members are overwritten; the same text after a recovery is logged
    // again, the state no longer being Failed.
    const bool repeated = state_ == TDeviceState::Failed && texte == lastError_;
    state_ = TDeviceState::Failed;
    lastError_ = texte;
    if (!repeated)
        Log().Add(texte);
    emit EtatChange();
}

void TDevice::SetState(TDeviceState state)
{
    const bool change = state_ != state;
    state_ = state;
    if (change)
        emit EtatChange();
}

EDeviceError::EDeviceError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

void RequireState(const TDevice& device, TDeviceState wanted)
{
    // An operation that does not reach its state fails, so the last error tells why.
    if (device.State() != wanted)
        throw EDeviceError(device.LastError());
}
