// Slumping a grid point onto the prescribed shape of its surface: `slump`.
//
// Internal meshing lays surface nodes out on a flat pattern, and model nodes need not lie
// exactly on the prescribed surface; slump moves a point onto the sag of its surface along
// the z axis of a chosen frame (normal-incidence shapes) or radially (grazing-incidence
// shapes), and optionally appends the moved grid and its displacement to the slump files
// the driver has opened (`<job>_slmp.bdf` on channel 45, `<job>_slmp.vec` on channel 49).
#pragma once

#include "common/codes.hpp"
#include "common/geometry.hpp"
#include "records/rec_surface.hpp"
#include "records/surfshape.hpp"

namespace marvex {

struct RunContext;

// The surface's SLUMP card values.
struct SlumpOptions {
    SlumpMode mode = SlumpMode::None;
    SlumpFrame frame = SlumpFrame::Fcid;  // frame along whose z the point moves: FCID or VCID
    SlumpFrame out = SlumpFrame::Fcid;    // system of the written coordinates (Incid: the input cid)
    SlumpFrame disp = SlumpFrame::Fcid;   // displacement system (Incid: cid2)
};

// What slump reads of the surface besides its shape.
struct SlumpSurface {
    int vcid = 0, fcid = 0;
    int selkind = 0;   // node selection kind kSel* (kSelMesh: grazing points start from the axis)
    double roc = 0.0;  // SURGEOM radius R0 (0 for FLAT), scales the convergence tolerance
    SlumpOptions opt;
};

// Slumps `point` (given in system cid, in its own form) onto `shape` and returns the
// slumped point in `slumped` (in the output system, in its own form). With `write` not 0
// the grid (`gid`) and its displacement are appended to the slump files, as a NASTRAN
// large-field GRID card when feaprog is NASTRAN. cid2 is the displacement system of the INCID
// option. diagprt above 3 traces the iteration in the report.
void slump(RunContext& ctx, int gid, int cid, int cid2, const Vec3& point, Vec3& slumped,
           const SurfShape& shape, const SlumpSurface& surf, int write, FeaProg feaprog, int diagprt);

}  // namespace marvex
