#include "support/Random_.h"

void TRandom::Seed(std::uint64_t seed)
{
    // xorshift never leaves the state 0, so a zero seed is mixed into a non-zero one.
    state_ = seed ^ DefaultSeed;
    if (state_ == 0)
        state_ = DefaultSeed;
}

std::uint32_t TRandom::NextBits()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1DULL) >> 32);
}

int TRandom::Next(int range)
{
    if (range <= 0)
        return 0;
    return static_cast<int>(
        (static_cast<std::uint64_t>(NextBits()) * static_cast<std::uint64_t>(range)) >> 32);
}

TRandom& RandomGenerator()
{
    static TRandom generator;
    return generator;
}
