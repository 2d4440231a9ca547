// Seeded random draws (see seededrandom.hpp).
#include "common/seededrandom.hpp"

#include <chrono>

namespace marvex {

double uniformdraw(SeededRandom& g)
{
    const std::uint64_t x = g.engine();
    // The shift leaves 53 bits, which a double holds exactly, so the largest draw is 1 - 2^-53,
    // never rounded to 1.
    return static_cast<double>(x >> 11) * 0x1.0p-53;
}

std::int64_t clockseed()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto t = static_cast<std::uint64_t>(ticks < 0 ? -ticks : ticks);
    // The remainder is 0..99,999,998; adding 1 rules out seed 0.
    return static_cast<std::int64_t>(t % 99999999ULL) + 1;
}

}  // namespace marvex
