// The array results on the visualisation meshes (vizmesh.hpp), case by case:
//   - the vector file: the six interpolated components of every mesh node as NASTRAN punch
//     displacements (<job>_viz.pch, ending with a block of area weights that marks the
//     nodes inside the apertures) or ANSYS nodal-solution commands (<job>_viz.dis), for
//     requests with DIS or BOTH;
//   - one nodal result file per case in the FE post-processor's format (PATRAN, ANSYS,
//     COSMOS, FEMAP) holding the array value at every inside node, for NOD or BOTH;
//   - for ABAQUS, case blocks in the FE-interface scratch (handed over by vizhandover.hpp).
// The array interpolation run and the hit-map run drive the writer at the start of the
// run, of each case and of each slot, at every array point, and at the ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arrays/arrtables.hpp"
#include "arrays/vizmesh.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;

// What the run hands the writer beside the plan.
struct VizResultsOpts {
    const CaseTab* cases = nullptr;  // the run's case rows (titles, ids, step values)
    ArrBanner banner;                // the run stamp of the punch headers
    int ncol = 1;                    // value columns: 1 + extra output layers (hit-map run)
    int wvl = 0;                     // wavelength index of the file names (0: none)
};

// One point of an array after its interpolation (layer 0 and, for the hit-map run, the
// values of every layer).
struct VizPointValues {
    bool inside = false;
    std::array<double, 6> comp{};    // T1, T2, T3, R1, R2, R3 in the vertex system
    double value = 0.0;              // the array value of the point
    std::array<double, 3> slopes{};  // slope X, slope Y, twist (slope-form slots)
    std::span<const double> layers;  // ncol values, layer 0 first (hit-map run, ncol > 1)
};

struct VizResults {
    const VizPlan* plan = nullptr;
    VizResultsOpts opts;
    std::string label;        // ANSYS DOF label of the nodal files
    bool abqcases = false;    // case blocks go into the FE-interface scratch
    int lc = 0;
    std::string nodname;      // the current case's nodal file ("" when none is opened)
    std::vector<std::string> areaweights;      // the area-weight block, appended at the end
    std::vector<std::int64_t> heldnodes;       // PATRAN layer block of the current slot
    std::vector<double> heldvalues;
};

// Run start: opens the vector file (vector flag) and starts its area-weight block.
VizResults vizresultsbegin(RunContext& ctx, const VizPlan& p, const VizResultsOpts& opts);

// The name of the nodal file of case lc ("" when the post-processor takes none).
std::string viznodname(const VizPlan& p, int lc, int wvl);

void vizcasebegin(RunContext& ctx, VizResults& r, int lc);
void vizslotbegin(RunContext& ctx, VizResults& r, int s);
// Array point (col, row) of slot s after its interpolation.
void vizpoint(RunContext& ctx, VizResults& r, int s, int col, int row, const VizPointValues& v);
void vizslotend(RunContext& ctx, VizResults& r, int s);
void vizcaseend(RunContext& ctx, VizResults& r);
// Run end: "ENDDIS" in the scratch, the area-weight block appended to the punch file.
void vizresultsend(RunContext& ctx, VizResults& r);

}  // namespace marvex
