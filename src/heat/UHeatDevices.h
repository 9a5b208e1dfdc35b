#pragma once

#include "devices/UWiimoteDetection.h"

#include <functional>

// What the heat engine needs of each detection device. The program adapts its device links to
// these; tests stand in with fakes. Any of them may throw when a device cannot start.

class THeatLapZ
{
public:
    virtual ~THeatLapZ() = default;
    // Transponder number and receiver time in ms; an empty handler stops the notifications.
    virtual void SetOnPassage(std::function<void(int id, int milliseconds)> handler) = 0;
    virtual void StartRace() = 0;
    virtual void StopRace() = 0;
};

// The GiroZ receiver reaches the engine through its window message, not through this link.
class THeatGiroZ
{
public:
    virtual ~THeatGiroZ() = default;
    virtual void StartRace() = 0;
    virtual void StopRace() = 0;
};

class THeatWiimote
{
public:
    virtual ~THeatWiimote() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    virtual void SetLeds(bool led1, bool led2, bool led3, bool led4, bool rumble) = 0;
    virtual TDots Dots() const = 0;
};

// The devices a heat uses; a null device is one the program does not have.
struct THeatDevices
{
    THeatLapZ* LapZ = nullptr;
    THeatGiroZ* GiroZ = nullptr;
    THeatWiimote* Wiimote = nullptr;
};
