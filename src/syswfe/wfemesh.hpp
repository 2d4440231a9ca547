// The evaluation mesh of the system wavefront (`wfemesh`): the wavefront error as a
// detector sees it. The normalised pupil is meshed once per run with the WFEMESH pattern
// (slot 999), every node gets its share of the area left clear by the WFEAPER and
// WFEOBST entries, and each call evaluates the system polynomial's coefficient columns at
// the nodes, returns two area-weighted RMS values per column and draws the evaluated maps
// (`plotwfemesh`). The values of the polynomial's columns at the nodes are made once, so
// a call is one dense product of that basis with the coefficients.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "syswfe/lommodel.hpp"

namespace marvex {

struct RunContext;

// Stages of the output routines: input and corrected wavefront of one model, and of the
// combination of the models.
enum class WfeStage : int {
    Input = 1,
    Corrected = 2,
    Combined = 3,
    CombinedCorr = 4,
};

constexpr int codeof(WfeStage s) { return static_cast<int>(s); }

// Evaluates when SYSWFE field 4 is YES (otherwise returns at once, `rms` untouched).
// coef: (cols.ncol, ncols) column-major, in waves. rms: 2 * ncols values, [j] the RMS of
// column j over the clear pupil, [ncols + j] the same without piston, tilt and power.
// stage, rmax and lomno name the plots.
void wfemesh(RunContext& ctx, WfeStage stage, int ncols, const SysColumns& cols, std::span<const double> coef, double rmax,
             int lomno, std::span<double> rms);

// Per point and column the value of the column's unit coefficient, (npoints, ncol)
// column-major, with the normalisation of the polynomial type.
std::vector<double> wfebasis(const SysColumns& cols, std::span<const std::array<double, 3>> xyz);

// The maps basis * coef: (npoints, ncols) column-major.
std::vector<double> wfemaps(std::span<const double> basis, int npoints, int ncol, std::span<const double> coef, int ncols);

}  // namespace marvex
