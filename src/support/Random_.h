#pragma once

#include <cstdint>

// The program's pseudo-random generator (xorshift64*): fast enough for per-pixel use, and
// seedable so that a drawing made from it can be reproduced.
class TRandom
{
public:
    static constexpr std::uint64_t DefaultSeed = 0x2545F4914F6CDD1DULL;

    explicit TRandom(std::uint64_t seed = DefaultSeed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // A whole number from 0 to range - 1; 0 when range is 0 or negative.
    int Next(int range);

private:
    std::uint32_t NextBits();

    std::uint64_t state_ = DefaultSeed;
};

// The generator shared by the whole program; the track window seeds it from the clock.
TRandom& RandomGenerator();
