// The stroke test of the correction run (see strokeflag.hpp).
#include "actuators/strokeflag.hpp"

namespace marvex {

StrokeFlag strokeflag(int limits, std::int64_t nact0, const std::vector<int>& sel, const std::vector<double>& lower,
               const std::vector<double>& upper, const double* c)
{
    if (limits <= 0) return StrokeFlag::Unbounded;
    for (std::int64_t k = 1; k <= nact0; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        // The scan ends at the shortest of the three vectors, so a case without a selection entry
        // or bounds is not tested.
        if (i >= sel.size() || i >= lower.size() || i >= upper.size()) break;
        if (sel[i] != 1) continue;
        // A value equal to a bound has not left it: with bounds -2 and 3, 3.0 passes and 3.1 gives
        // Bounded.
        if (lower[i] > c[i] || c[i] > upper[i]) return StrokeFlag::Bounded;
    }
    return StrokeFlag::Unbounded;
}

}  // namespace marvex
