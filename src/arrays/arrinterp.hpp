// The array interpolation run (`arrinterp`): one call per data kind lays that kind onto the
// arrays the deck's HITOUT requests ask for, case by case and surface slot by slot, and
// writes each array in its request's format (interferogram pair for CODE V and OSLO, OASIS
// grid, Zemax grid sag file or lens-file grid block, comma-separated table), with its check
// rows and PNG plots. The driver calls it
// after the cases are loaded (kind 1), after the diffractive path difference (kind 9),
// after the subtractions (kind 2) and after the polynomial fit (kinds 20, then 3).
//
// What outlives a call: the default bounds written into the requests, the closest-node
// fallback of a request on a surface without elements, and the placement of each slot's
// array (ctx.arrplace) for the CODE V attachment lines and the run database.
#pragma once

namespace marvex {

struct RunContext;
struct ArrTables;

// The request that serves slot s in a call of data kind `kind`: the last request in deck
// order whose data kind is `kind`, whose format is not FEM and whose surface id is the
// slot's; 0 when there is none.
int arrrequest(const RunContext& ctx, int kind, int s);

// Whether any request of data kind `kind` (format other than FEM) exists.
bool arrwanted(const RunContext& ctx, int kind);

// Serves every request of data kind `kind` for cases 1..ndt with its array files and,
// for `vizopt` DIS, NOD and BOTH, the array meshes and results for the FE post-processor
// (vizmesh.hpp, vizresults.hpp, vizhandover.hpp). A Zemax run warns of the surfaces Zemax takes no array on; an OASIS or
// ZGARR array too large for its format's fixed fields stops the run before its file is
// opened.
void arrinterp(RunContext& ctx, int kind, const ArrTables& t);

}  // namespace marvex
