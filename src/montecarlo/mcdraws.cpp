// The random draws of the Monte Carlo analysis (see mcdraws.hpp).
#include "montecarlo/mcdraws.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvex {

// Turns engine words into uniform numbers, those into standard draws, and system random bits into
// a run seed.
double mcuniform(std::mt19937_64& g)
{
    return static_cast<double>(g() >> 11) * 0x1.0p-53;
}

double mcstandarddraw(McDist dist, double u1, double u2)
{
    // The floor on u1 keeps the logarithm finite at 0 and limits the draw to about 6.79 in size.
    if (dist == McDist::Norm) return std::sqrt(-2.0 * std::log(std::max(u1, 1.0e-10))) * std::cos(2.0 * std::numbers::pi * u2);
    return 2.0 * u1 - 1.0;
}

std::uint64_t mcrunseed()
{
    std::random_device rd;
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ static_cast<std::uint64_t>(rd());
    return 1 + v % 99999999ULL;
}

}  // namespace marvex
