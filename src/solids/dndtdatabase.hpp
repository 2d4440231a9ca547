// The gradient-index databases and the lens temperature polynomials of a thermo-optic run:
// with OPDOPT DLLDB or BOTH the database that OPDPRM2 names (`writeudgdb` for ELEM,
// `fit3dpoly` with its database for 3DP); with OPD or BOTH and OPDPRM1 3DP the lens
// polynomials for the integration, unless the database step fitted them already.
#pragma once

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct TermTab;
struct RunBanner;
class ElemTable;

// What the steps take of the driver's state.
struct DndtRunData {
    GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;
    const ResultsArray* results = nullptr;
    TermTab* termtab = nullptr;
    const RunBanner* banner = nullptr;
    int mxz = 0;
};

// The database step (OPDOPT DLLDB or BOTH). Returns true when it ran the lens fit. A DLLDB
// run whose OPDPRM2 names no database stops the run.
bool dndtdatabase(RunContext& ctx, const DndtRunData& d);

// The lens polynomials of the integration (no database).
void dndtfit3d(RunContext& ctx, const DndtRunData& d);

}  // namespace marvex
