// The deformed positions of the nonlinear surface path (`defxyz`): for every node-surface
// entry and disturbance case, where the node lands in its slot's vertex frame (VCID), in
// FE length units. The deformed-position correction writes them, and the rigid-body
// solution, the subtraction, the curvature fits, the polynomial fit and the array outputs
// of that path evaluate the surface there.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct DefXyz {
    std::int64_t ngt = 0;    // entries 1..ngt
    std::int64_t ncase = 0;  // disturbance cases 1..ncase
    std::vector<double> v;   // x, y, z of (entry e, case c) at 3*((c-1)*ngt + (e-1))

    // Sizes the table zero-filled; the path sizes it to its entries and cases, every other
    // run keeps one point.
    void create(std::int64_t entries, std::int64_t cases)
    {
        ngt = entries > 0 ? entries : 1;
        ncase = cases > 0 ? cases : 1;
        v.assign(static_cast<std::size_t>(3 * ngt * ncase), 0.0);
    }
    double* at(std::int64_t e, std::int64_t c) { return v.data() + 3 * ((c - 1) * ngt + (e - 1)); }
    const double* at(std::int64_t e, std::int64_t c) const { return v.data() + 3 * ((c - 1) * ngt + (e - 1)); }
};

}  // namespace marvex
