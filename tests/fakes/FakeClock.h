#pragma once

#include "support/Time_.h"

#include <cstdint>

// A clock that moves only when a test says so.
class TFakeClock : public TClock
{
public:
    TDateTime Now() const override { return now_; }
    std::uint32_t Tick() const override { return tick_; }

    void SetNow(TDateTime now) { now_ = now; }
    void SetTick(std::uint32_t tick) { tick_ = tick; }
    // Moves both the wall clock and the tick counter.
    void Advance(std::uint32_t milliseconds)
    {
        tick_ += milliseconds;
        now_ += MillisecondsToDateTime(milliseconds);
    }

private:
    TDateTime now_ = 0;
    std::uint32_t tick_ = 0;
};
