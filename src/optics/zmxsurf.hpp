// The second stage of the Zemax polynomial writer: the fitted coefficients (with the
// prescription added where it is of the fitted family) in the order of the Zemax surface
// type, and the type, parameter and extra-data lines of the standard Zemax polynomial
// surfaces, with the check-file table.
#pragma once

#include <vector>

#include "optics/zmxpol.hpp"

namespace marvex {

struct RunContext;
struct SurpolyCache;

struct ZmxSurfJob {
    const ZmxPolCall* call = nullptr;
    int fit = 0, shape = 0;
    bool phaseform = false;  // phase mode or optical-path run: the phase types
    bool offaxis = false;    // an off-axis surface the checks accepted
    double offx = 0.0, offy = 0.0;  // its offsets from the vertex (FE length units)
    double s = 1.0;          // coefficient scale (optics length per wave, or 1)
    int number = 0;          // the surface's Zemax surface number (default dialect)
    bool pntr = false;       // surfaces addressed through surf_pntr (by slot)
};

void zmxsurface(RunContext& ctx, SurpolyCache& cache, const ZmxSurfJob& job);

// The check-file table of a surface: the tag line with the slot and case, then the values
// six to a line (a blank line when there are none). Nothing unless CHECK asks for it.
void zmxchecktable(RunContext& ctx, int slot, int lc, const std::vector<double>& values);

}  // namespace marvex
