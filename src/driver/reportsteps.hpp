// The report and export steps of the fitting paths: the displacement summary, the
// displacement exports and the racking tables of segmented optics, called with the
// driver's work data at their places in the linear and nonlinear paths.
#pragma once

#include <string_view>

#include "report/dispsum.hpp"
#include "report/writdisp.hpp"
#include "report/writrackrb.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// `dispsum` of this kind over the disturbance cases.
void summarystep(RunContext& ctx, DriverState& ds, SumKind kind);

// `writdisp` of this kind over the disturbance cases.
void exportstep(RunContext& ctx, DriverState& ds, DispExport kind);

// The segments' motion relative to their parents (`writrackrb` after the radial or the
// actuator correction) with the second title line given; with OUTSEG YES its lines also go
// to <job>_seg_rel.csv, which AfterRadial creates and AfterActuator continues. Nothing without segments.
void segrelativestep(RunContext& ctx, DriverState& ds, RackStage stage, std::string_view title2);

// The racking outputs that end a racking run: <job>_rack_seg.csv, then the nodal table
// <job>_rack_nod.csv (which leaves each slot's own motion subtracted), then the racking
// exports when OUTDIS or OUTSPCD is YES.
void rackingstep(RunContext& ctx, DriverState& ds);

}  // namespace marvex
