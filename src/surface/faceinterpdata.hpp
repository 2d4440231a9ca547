// What the interpolation routines read of one load case: the node values they interpolate,
// handed over as a view into the caller's results storage, and the values of the extra
// output layers. Built per case by the caller; the routines never reach into the results
// storage on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace marvex {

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

// Values of the extra output layers of a slot for one case: value(g, j) is the layer-j value
// (j = 1..nlay) of node entry g for the case and kind being interpolated (the caller picks
// the column of its extra-output table; a missing row reads 0).
struct LayerSource {
    int nlay = 0;
    std::function<double(std::int32_t g, int j)> value;
};

}  // namespace marvex
