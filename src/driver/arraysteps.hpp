// The driver's calls of the per-kind outputs of the fitting paths: the array outputs of the
// HITOUT requests (the array run and the grid-file interpolation of the same kind), and the
// per-kind tables that this build does not write yet, which stop the run where they would
// be written instead of being passed over.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Arrays of data kind `kind` when the deck has HITOUT requests and PARAM XHITOUT is 0: the
// array run, then for kinds 1-5 the grid-file interpolation of the FEM requests. `deformed`:
// the nonlinear path has filled the deformed node positions, which the interpolation uses.
void arraystep(RunContext& ctx, DriverState& ds, int kind, bool deformed);

// The data selections of the OUTDATA and OUTVEC cards.
inline constexpr int kSelInput = 1, kSelModified = 2, kSelResidual = 5;

// The column statistics (OUTDATA) and vector tables (OUTVEC) of data selection `datasel` at
// the step that writes them: both stop the run in this build when the deck asks for them.
void tablestep(RunContext& ctx, int datasel);

// The extra nodal result files after the polynomial fit (OUTNODX YES): not in this build.
void extranodstep(RunContext& ctx);

}  // namespace marvex
