// The visualisation mesh of the arrays: every array point of a surface whose request asks
// for a mesh (`vizopt` DIS, NOD or BOTH) becomes a node, every array cell a four-node
// quadrilateral, written in the input language of the run's FE program so that the FE
// post-processor lays the array over the model: NASTRAN bulk data (<job>_viz.bdf), ANSYS
// commands (<job>_viz.prp), COSMOS commands (<job>_viz.gfm), or mesh blocks in the
// FE-interface scratch for ABAQUS (handed to the library by vizhandover.hpp).
//
// The plan (`vizplan`) is formed once per array or hit-map run from the requests: which
// slots are meshed, with what geometry, how their nodes and elements are numbered, and the
// run's flags for the vector and nodal outputs (vizresults.hpp). It checks that every
// node and element number is distinct and fits its fields before any FE-side file is
// written. The array interpolation run and the hit-map run both call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arrays/arrdef.hpp"
#include "common/codes.hpp"
#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

// One surface slot in the plan.
struct VizSlot {
    bool meshed = false;    // the slot gets a mesh (and may get vector and nodal lines)
    bool vector = false;    // a matching request has DIS or BOTH (and the run writes vectors)
    bool nodal = false;     // a matching request has NOD or BOTH
    bool slopes = false;    // the slot's request has ZDAT or ZGARR format (array run)
    int req = 0;            // the request that gives the mesh its geometry
    ArrDef def;
    std::int64_t nodebase = 0;  // mesh nodes of the slots meshed before this one
    std::int64_t elembase = 0;  // mesh elements of the slots meshed before this one
};

// How a run is served: the array interpolation run of data kind `kind`, or the hit-map run.
struct VizRunKind {
    int kind = 0;
    bool hitrun = false;
};

struct VizPlan {
    VizRunKind run;
    bool pathsol = false;     // solution types 5 to 9
    bool mesh = false;        // some counting request asks for a mesh (DIS, NOD or BOTH)
    bool vector = false;      // ... for the vector file (DIS or BOTH), outside the path solutions
    bool nodal = false;       // ... for the nodal files (NOD or BOTH)
    bool slopevariant = false;  // the nodal files carry slope X, slope Y and twist columns
    bool nastrancards = false;  // the mesh is written as NASTRAN cards
    bool writemesh = true;    // false for the hit-map run of data kind 8
    FeaProg prog = FeaProg::None;
    FeaPost post = FeaPost::None;
    int nastranmult = 0;      // 1: node numbers carry 1000000 x slot (NASTRAN numbering)
    std::string job;          // the job name up to its first blank
    std::vector<VizSlot> slots;  // index = slot (0 unused)
    std::int64_t nodes = 0;   // total mesh nodes of the run
    std::int64_t elems = 0;   // total mesh elements of the run
};

// Whether request e counts for the run: its data kind is the run's (in the path solutions,
// any data kind above 0) and its format is not FEM.
bool vizcounts(const RunContext& ctx, const VizRunKind& rk, int e);

// Forms the plan of a run (the request bounds already filled). A slot whose vertex system
// is neither 0 nor in the coordinate-system table gets no mesh, with a warning. A mesh
// whose numbers would coincide or not fit their fields stops the run naming the surface,
// the array size and the limit.
VizPlan vizplan(RunContext& ctx, const VizRunKind& rk);

// Number of array point (col, row) of slot s, and of cell m of slot s.
std::int64_t viznode(const VizPlan& p, int s, int col, int row);
std::int64_t vizelem(const VizPlan& p, int s, std::int64_t m);

// Writes the mesh of every meshed slot (nothing without the mesh flag): opens channel 37
// on the mesh file, or channel 76 as the FE-interface scratch for ABAQUS.
void vizmeshwrite(RunContext& ctx, const VizPlan& p);

// The node position of array point (col, row) of slot s in the slot's vertex system.
Vec3 viznodepos(RunContext& ctx, const VizPlan& p, int s, int col, int row);

// A coordinate in a comma-separated command: Fw.d when it fits, else 1PE18.10.
std::string vizcoord(double v, int w, int d);

}  // namespace marvex
