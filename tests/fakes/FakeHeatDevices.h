/*
 * Records the start, stop, connect and LED requests made to three heat devices and throws
 * std::runtime_error where a test has set a fail flag. A request is listed before its flag is
 * checked, so a refused one still shows. Each device has its own list, so order across devices is
 * not kept.
 */
#pragma once

#include "heat/UHeatDevices.h"

#include <QStringList>

#include <stdexcept>

// Devices for a heat that record what the engine asks and fail when told to.
class TFakeHeatLapZ : public THeatLapZ
{
public:
    void SetOnPassage(std::function<void(int, int)> handler) override
    {
        onPassage = std::move(handler);
    }
    void StartRace() override
    {
        calls << QStringLiteral("StartRace");
        if (failStart)
            throw std::runtime_error("port closed");
    }
    void StopRace() override
    {
        calls << QStringLiteral("StopRace");
        if (failStop)
            throw std::runtime_error("port gone");
    }

    // Empty until SetOnPassage runs; a test calls it to play a passage.
    std::function<void(int, int)> onPassage;
    QStringList calls;
    bool failStart = false;
    bool failStop = false;
};

class TFakeHeatGiroZ : public THeatGiroZ
{
public:
    void StartRace() override
    {
        calls << QStringLiteral("StartRace");
        if (failStart)
            throw std::runtime_error("no library");
    }
    void StopRace() override { calls << QStringLiteral("StopRace"); }

    QStringList calls;
    bool failStart = false;
};

class TFakeHeatWiimote : public THeatWiimote
{
public:
    void Connect() override
    {
        calls << QStringLiteral("Connect");
        if (failConnect)
            throw std::runtime_error("no device");
        // Not reached when Connect fails, so the flag keeps its earlier value.
        connected = true;
    }
    void Disconnect() override
    {
        calls << QStringLiteral("Disconnect");
        connected = false;
    }
    bool Connected() const override { return connected; }
    void SetLeds(bool led1, bool, bool, bool, bool) override
    {
        // Only led1 counts: one LED or all five lit both give LedsOn.
        calls << (led1 ? QStringLiteral("LedsOn") : QStringLiteral("LedsOff"));
    }
    TDots Dots() const override { return dots; }

    // Set by the test and returned even while disconnected.
    TDots dots{};
    bool connected = false;
    bool failConnect = false;
    QStringList calls;
};
