#pragma once

#include "heat/UHeatDevices.h"

class TGiroZ;
class TLapZ;
class TWiimote;

// The program's device links as the heat engine sees them.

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

// The link's own result is not looked at: only an exception counts as a failure to start.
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
