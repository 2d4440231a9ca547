// The points of a grid file (deck card GRDFILE%): the grids on which the FEM array requests
// give the FE results back. The layout follows the FE program of the run: NASTRAN GRID
// cards (read with the model reader's GRID rules), the node block of an ANSYS or ABAQUS
// listing, the node table of a COSMOS listing. The file is read once per call and its
// points kept for every case and surface.
#pragma once

#include <vector>

#include "common/codes.hpp"
#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

struct GridFilePoint {
    int id = 0, cp = 0, cd = 0;
    Vec3 xyz{};  // as read, in system cp
};

// Reads every point of the file open on `unit` (from its start) for FE program `prog`;
// a program without a grid-file layout gives no points. A point line that does not hold
// the numbers its layout needs, or a large-field GRID card whose second line does not begin
// with '*', stops the run naming the file and line.
std::vector<GridFilePoint> readgridfile(RunContext& ctx, int unit, FeaProg prog);

}  // namespace marvex
