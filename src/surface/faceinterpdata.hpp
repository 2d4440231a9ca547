// What the interpolation routines read of one load case: the node values they interpolate,
// handed over as a view into the caller's results storage, and the values of the extra
// output layers. Built per case by the caller; the routines never reach into the results
// storage on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace marvex {

struct RunContext;

// Values of one case per node entry g (1-based): value c (0-based, c < ncomp) of entry g is
// base[(g - 1) * stride + c]. ncomp is 6 for the displacement kinds 1-5 (Tx, Ty, Tz, Rx, Ry,
// Rz) and 1 for the optical-path kinds 6-9 (the one value, interpolated into component 3);
// 0 for the kinds that interpolate nothing. Entries above nrow read as 0.
struct NodeField {
    const double* base = nullptr;
    std::int64_t stride = 0;
    int ncomp = 0;
    std::int64_t nrow = 0;

    double at(std::int32_t g, int c) const
    {
        if (g < 1 || g > nrow || c >= ncomp) return 0.0;
        return base[(static_cast<std::int64_t>(g) - 1) * stride + c];
    }
};

// The field of data kind `kind` for disturbance case lc (1-based) from the results array
// (per entry and case 18 values: kinds 1-5 read values 1-6, kinds 6 and 7 value 9, kind 8
// value 14). ngt entries per case; a case beyond the capacity mxx (or the array) stops the
// run as a results-array row overflow does. Kind 9 and kinds above 9 give an empty field
// (kind 9 reads the diffractive table, below).
NodeField resultsfield(RunContext& ctx, std::span<const double> res, int kind, std::int64_t lc, std::int64_t ndt,
                       std::int64_t nat, std::int64_t ngt, std::int64_t mxx);

// Kind 9: component 3 of the diffractive path-difference table (ndfrow grids x 6 x cases,
// column-major) for case lc. A table too small for the case gives an empty field.
NodeField dfopdfield(std::span<const double> dfopd, std::int64_t ndfrow, std::int64_t lc);

// Values of the extra output layers of a slot for one case: value(g, j) is the layer-j value
// (j = 1..nlay) of node entry g for the case and kind being interpolated (the caller picks
// the column of its extra-output table; a missing row reads 0).
struct LayerSource {
    int nlay = 0;
    std::function<double(std::int32_t g, int j)> value;
};

}  // namespace marvex
