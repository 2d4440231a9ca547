// The constraint arrays of an actuator run (see acecon.hpp).
#include "actuators/acecon.hpp"

#include <algorithm>

namespace marvex {

void createacecon(Acecon& a, int rows, int cols, std::int64_t nact, std::int64_t ndist)
{
    a = Acecon{};
    a.rows = std::max(rows, 1);
    a.cols = std::max(cols, 1);
    a.nact = std::max<std::int64_t>(nact, 1);
    a.ndist = std::max<std::int64_t>(ndist, 0);
    const auto r = static_cast<std::size_t>(a.rows);
    a.matrix.assign(r * static_cast<std::size_t>(a.cols), 0.0);
    a.values.assign(r * static_cast<std::size_t>(a.ndist), 0.0);
    a.bounds.assign(2 * static_cast<std::size_t>(a.nact), 0.0);
    for (std::int64_t k = 1; k <= a.nact; ++k) {
        a.lower(k) = -kOpenBound;
        a.upper(k) = kOpenBound;
    }
    a.ids.assign(r, 0);
    a.rel.assign(r, 0);
}

}  // namespace marvex
