// Hit-map visualisation: a hit-map entry can ask to see its map on the FE model. With
// YES (or NOD) the map's pixel centres are written as a small FE mesh in the language of
// the run's FE program (NASTRAN bulk data, ANSYS PREP7 commands, COSMOS geometry) and the
// map values as nodal results for the run's post-processor; with PNG a contour plot of the
// map is drawn through the plotting layer. Nothing here changes the cases.
#pragma once

#include <string>
#include <vector>

#include "cases/hitmapgrid.hpp"

namespace marvex {

struct RunContext;

// The stem of the visualisation files: job name up to its first blank, "_vis_dh" (mode 1)
// or "_vis_ah" (mode 2) and the map id with at least three digits.
std::string hitvizstem(const RunContext& ctx, int mode, int hiid);

// Opens the model file (channel 37) and the results file (channel 38) of the entry when
// the run's FE program has a visualisation format; false when it has none.
bool hitvizopen(RunContext& ctx, int mode, int hiid);

// Writes the mesh and the nodal values of the scaled map (values divided by the run's
// wavelength; pixels without data get no result line).
void hitvizwrite(RunContext& ctx, const HitEntry& e, int slot, const HitGeom& geo, const std::vector<double>& grid,
                 double nodatalim);

// Draws the map into "<job>_sur_plt_s<slot>_h<hiid>_hit_dh-inp.png" (ah-inp for actuators).
void hitvizplot(RunContext& ctx, int mode, const HitEntry& e, int slot, const HitGeom& geo,
                const std::vector<double>& grid, double nodatalim);

}  // namespace marvex
