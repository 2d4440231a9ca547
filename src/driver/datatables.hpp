// The per-stage data tables of the fitting paths: the OUTDATA surface data table and the
// OUTVEC vector table of the data the run holds at a stage (input, modified, residual).
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// The tables the deck selects for stage `stage` (the OUTDATA/OUTVEC selection code: 1
// input, 2 modified, 5 fit residual): `colstats` of data kind 1, 2 or 3 and `writevecsv`
// of kind 1, 2 or 5.
void datatables(RunContext& ctx, DriverState& ds, int stage);

// The tables of the actuator path: `colstats` and `writevecsv` of data kind 4 (corrected
// data) or 5 (residual after the actuator-stage fit), each when the deck selects the kind.
void actdatatables(RunContext& ctx, DriverState& ds, int kind);

}  // namespace marvex
