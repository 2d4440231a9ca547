// Shaded PNG plots of the system wavefront, one per case: `plotwfemesh` draws the maps that
// the evaluation mesh (wfemesh.hpp) evaluated, with the obstructed parts of the pupil left
// out; `plotwfe` evaluates the system polynomial on a polar mesh of the whole unit pupil,
// with the evaluator of the evaluation mesh, and on request writes that mesh as NASTRAN
// bulk data (`<job>_wfe.bdf`) so it can be viewed in the FE program. Both draw through the
// engine's plotting layer with the page of the surface plots.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "syswfe/lommodel.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex {

struct RunContext;
struct WfeMeshStore;

// The PNG file name of case icase: `<job>_wfe_c<case>` with `_mesh` for the evaluation
// mesh, then the model part of the stage. Case and model numbers take at least three and
// two digits and more when they need them, so names never collide.
std::string wfeplotname(std::string_view job, bool mesh, WfeStage stage, int lomno, int icase);

// The plot mesh of `plotwfe`: triangles over the unit disc, nodes numbered from 1.
struct WfePlotMesh {
    std::vector<std::array<double, 3>> xyz;
    std::vector<std::int32_t> nodeid;
    std::vector<std::array<std::int32_t, 8>> elems;  // as the mesher returns them
};
WfePlotMesh wfeplotmesh(RunContext& ctx);

// The wavefront of every case at the plot mesh's nodes, (nn, ncols) column-major, in waves.
std::vector<double> wfeplotvalues(const WfePlotMesh& mesh, const SysColumns& cols, std::span<const double> coef, int ncols);

// maps: (nn, ncols) column-major, the wavefront at the evaluation mesh's nodes.
void plotwfemesh(RunContext& ctx, WfeStage stage, int lomno, int ncols, const WfeMeshStore& st, std::span<const double> maps,
                 double rmax);

// coef: (cols.ncol, ncols) column-major. Writes `<job>_wfe.bdf` when PARAM OUTFP is YES
// and the FE program is NASTRAN.
void plotwfe(RunContext& ctx, WfeStage stage, int ncols, const SysColumns& cols, std::span<const double> coef, double rmax,
             int lomno);

}  // namespace marvex
