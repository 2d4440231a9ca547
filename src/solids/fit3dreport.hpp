// The report tables and files of the lens temperature polynomial fit: the per-case table of
// each fitted lens (coefficient, residual RMS and peak-to-valley after each term) and the
// residual files <job>_3dp_c<nnn>.nod (PATRAN) or .csv (FEMAP), one per case, with the
// input temperature, the polynomial's, their difference and the weight of every weighted
// lens grid.
#pragma once

#include <cstdint>
#include <vector>

#include "fitviews/fittypes.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct Fit3dLens;

// Residual files are written for the first kFit3dFileCases cases.
inline constexpr std::int64_t kFit3dFileCases = 999;

// The per-case tables of one fitted lens (the report, DIAGPRT above 0).
void fit3dcasetables(RunContext& ctx, const Fit3dLens& f, std::int64_t ndt);

// The residual files of every case (up to kFit3dFileCases), for PATRAN or FEMAP.
void fit3dresidualfiles(RunContext& ctx, const GridArrays& g, const CaseView& temps, const std::vector<Fit3dLens>& lenses,
                        std::int64_t ndt);

}  // namespace marvex
