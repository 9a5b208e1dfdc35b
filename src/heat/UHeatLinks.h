#pragma once

#include "heat/UHeatDevices.h"

class TGiroZ;
class TLapZ;
class TWiimote;

// The program's device links as the heat engine sees them. A start that leaves the link anything
// but running (LapZ, GiroZ), or a connection that leaves it anything but ready (Wiimote), throws
// EDeviceError with the link's last error, which the link has already logged. Stops never
// throw: a link logs its own failure to stop.

class TLapZHeatLink : public THeatLapZ
{
public:
    explicit TLapZHeatLink(TLapZ& lapZ);
    void SetOnPassage(std::function<void(int id, int milliseconds)> handler) override;
    void StartRace() override;
    void StopRace() override;

private:
    TLapZ& lapZ_;
};

class TGiroZHeatLink : public THeatGiroZ
{
public:
    explicit TGiroZHeatLink(TGiroZ& giroZ);
    void StartRace() override;
    void StopRace() override;

private:
    TGiroZ& giroZ_;
};

class TWiimoteHeatLink : public THeatWiimote
{
public:
    explicit TWiimoteHeatLink(TWiimote& wiimote);
    void Connect() override;
    void Disconnect() override;
    bool Connected() const override;
    void SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble) override;
    TDots Dots() const override;

private:
    TWiimote& wiimote_;
};
