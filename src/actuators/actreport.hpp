// The correctability report of one corrected surface: the percentages of the error that
// the actuators remove, the stroke summaries, the tagged "TABLE-ACTUATION" tables of the
// report and the table of the actuator values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "actuators/strokeflag.hpp"

namespace marvex {

struct RunContext;
struct RunStamp;

// Statistics of one disturbance case on one surface: index 0 input (A), 1 input less its
// rigid-body motion (B), 2 corrected (C). RMS and P-V in FE units until actsummarise
// turns them into waves; slopes in radians.
struct ActCaseStats {
    std::array<double, 3> rms{}, pv{}, mean{}, slope{};
    double slopemax = 0.0;  // largest slope of the corrected surface
    StrokeFlag flag = StrokeFlag::Unbounded;
    // Filled by actsummarise:
    std::array<double, 3> pcrms{}, pcpv{}, pcslope{};  // (A-B)/A, (A-C)/A, (B-C)/B in percent
    double smax = 0.0, smin = 0.0, sabs = 0.0;         // stroke summaries
};

// One corrected surface as the report and the files see it.
struct ActSurfaceReport {
    int slot = 0, sid = 0;
    double spacing = 0.0;
    std::int64_t nat = 0, nact0 = 0, ndt = 0;
    const std::vector<double>* c = nullptr;      // actuator values, nat × ndt column-major
    const std::vector<int>* sel = nullptr;       // selection flags (index k-1)
    const std::vector<int>* actids = nullptr;    // actuator case ids (index k-1)
    const std::vector<double>* lower = nullptr;  // stroke bounds (index k-1)
    const std::vector<double>* upper = nullptr;
    std::vector<ActCaseStats> stats;             // per case
};

// Percentages, stroke summaries (from the first selected actuator among 1..nact0; 0 with
// none) and the conversion of RMS and P-V to waves.
void actsummarise(ActSurfaceReport& r, double wavelength);

// Steps 1-7 of the report: "TABLE-ACTUATION", banner, surface line, RMS, P-V and slope tables.
void writeacttables(RunContext& ctx, const ActSurfaceReport& r, const RunStamp& stamp, double slopefrac);

// The table of the actuator values in blocks of six cases.
void writeactvalues(RunContext& ctx, const ActSurfaceReport& r);

}  // namespace marvex
