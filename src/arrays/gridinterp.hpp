// Grid-file interpolation (`gridinterp`): the results of one data kind carried from the FE
// nodes of the optical surfaces onto the points of the user's grid file, for every HITOUT
// request of format FEM, and written back as FE results (gridresfiles.hpp).
//
// The grid file is read once per call; each requested slot keeps the points whose ids lie
// in its request's range, their vertex-frame positions, aperture tests, sectors and
// directions, and the interpolation pass keeps each point's face from case to case while
// the node positions stay those of the set-up (on the nonlinear path the points are
// located anew for each case's deformed positions). The cases are then written one after
// another: points in file order within a slot, slots in slot order.
#pragma once

#include <cstdint>
#include <vector>

#include "arrays/gridfile.hpp"
#include "arrays/gridresfiles.hpp"
#include "arrays/interppass.hpp"

namespace marvex {

struct RunContext;
struct ArrTables;
struct XoTable;

// One requested slot of a call.
struct GridSlotPass {
    int slot = 0, req = 0;
    std::vector<std::int32_t> point;   // grid-file point of each placed point
    std::vector<Vec3> vrect;           // its rectangular position in the slot's vertex frame
    std::vector<int> outofrange;       // ids outside the request's range (report at DIAGPRT >= 3)
    ArrPass pass;
};

struct GridInterpCall {
    int kind = 0;
    int wave = 0;      // wavelength number in the file names (DNDT with several wavelengths)
    int layer = 0;     // extra-output layer of the pass (0: the lens surface or the surface)
    std::vector<GridFilePoint> points;
    std::vector<GridSlotPass> slots;
    GridResWriter writer;
    ArrSearches searches;
    const XoTable* xo = nullptr;  // the extra-output table of the layer passes
};

// The request of slot s for data kind `kind`: the last FEM request in deck order whose
// surface id is the slot's; 0 for none.
int gridrequest(const RunContext& ctx, int kind, int s);

// True when some FEM request asks for data kind `kind`.
bool gridwanted(const RunContext& ctx, int kind);

// The whole call: every case of data kind `kind` at the grid-file points. For the path
// difference (kind 6) of the path-integration runs every extra-output layer of a lens
// (LENXO) gets files of its own after those of the lens surface, its values taken from
// the extra-output table; a point a corner of whose face has no row for the layer is no
// data. wave above 0 names the files of one evaluation wavelength.
void gridinterp(RunContext& ctx, int kind, const ArrTables& t, int wave = 0);

// The call in its steps, for callers that time them: set-up (file read, points placed,
// FE result file opened; false when nothing is to be written), one case, the end.
bool gridinterpbegin(RunContext& ctx, int kind, const ArrTables& t, GridInterpCall& call, int wave = 0);
void gridinterpcase(RunContext& ctx, const ArrTables& t, GridInterpCall& call, int lc);
void gridinterpend(RunContext& ctx, GridInterpCall& call);

}  // namespace marvex
