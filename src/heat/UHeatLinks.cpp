/*
 * Puts the device links behind the interfaces the heat engine calls, forwarding each call to the
 * link it wraps. The links are held by reference and not owned, so they must outlive these
 * objects.
 */
#include "heat/UHeatLinks.h"

#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "devices/U_Wiimote.h"

TLapZHeatLink::TLapZHeatLink(TLapZ& lapZ)
    : lapZ_(lapZ)
{
}

void TLapZHeatLink::SetOnPassage(std::function<void(int id, int milliseconds)> handler)
{
    // Replaces the handler set before: the link has one OnPassage.
    lapZ_.OnPassage = std::move(handler);
}

void TLapZHeatLink::StartRace()
{
    lapZ_.StartRace();
    // The outcome of the start is read from the link's state, so this check must come after the
    // call.
    RequireState(lapZ_, TDeviceState::Running);
}

void TLapZHeatLink::StopRace()
{
    lapZ_.StopRace();
}

TGiroZHeatLink::TGiroZHeatLink(TGiroZ& giroZ)
    : giroZ_(giroZ)
{
}

void TGiroZHeatLink::StartRace()
{
    giroZ_.StartRace();
    RequireState(giroZ_, TDeviceState::Running);
}

void TGiroZHeatLink::StopRace()
{
    giroZ_.StopRace();
}

TWiimoteHeatLink::TWiimoteHeatLink(TWiimote& wiimote)
    : wiimote_(wiimote)
{
}

void TWiimoteHeatLink::Connect()
{
    wiimote_.Connect();
    RequireState(wiimote_, TDeviceState::Ready);
}

void TWiimoteHeatLink::Disconnect()
{
    wiimote_.Disconnect();
}

bool TWiimoteHeatLink::Connected() const
{
    return wiimote_.Connected();
}

void TWiimoteHeatLink::SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble)
{
    wiimote_.SetLeds(led1, led2, led3, led4, rumble);
}

TDots TWiimoteHeatLink::Dots() const
{
    return wiimote_.Dots();
}
