// The driver's calls of the per-kind outputs of the fitting paths: the array outputs of the
// HITOUT requests: the array run and the grid-file interpolation of the same kind.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Arrays of data kind `kind` when the deck has HITOUT requests and PARAM XHITOUT is 0: the
// array run, then for kinds 1-5 the grid-file interpolation of the FEM requests. `deformed`:
// the nonlinear path has filled the deformed node positions, which the interpolation uses.
void arraystep(RunContext& ctx, DriverState& ds, int kind, bool deformed);

}  // namespace marvex
