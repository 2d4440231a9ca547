// The equation pass of the polynomial fit: walks the surface slots through the fitter's
// equation stage and hands every slot's map to the polynomial equation writer of the
// run's form (CORR forms or NOCORR), with the run-wide id checks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;
struct EqnNumbering;

// fitaxes[s]: the z axis of slot s's fit frame along its VCID; mxz the term capacity;
// ndist the case capacity the fitter holds a slot's fit columns against.
void polyequations(RunContext& ctx, const GridArrays& g, const EqnNumbering& num, const RunBanner& banner,
                   const std::vector<std::array<double, 3>>& fitaxes, int mxz, std::int64_t ndist);

}  // namespace marvex
