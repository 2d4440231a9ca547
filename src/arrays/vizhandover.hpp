// The hand-over of the array meshes and their case values to the FE-interface library for
// the ABAQUS post-processor: at the end of an array or hit-map run the FE-interface
// scratch written by vizmesh and vizresults is read back block by block, with one mesh
// call per meshed surface and one results call per case and surface, each followed by the
// library's message handling. The calls go through a layer the caller supplies: the
// platform layer in a run, a recording stand-in in tests.
#pragma once

#include <array>
#include <functional>
#include <span>

namespace marvex {

struct RunContext;

struct VizMeshCall {
    int sid = 0;   // surface id
    int cid = 0;   // vertex system id (0 the basic system)
    std::array<std::array<double, 3>, 5> frame{};  // origin, X, Y, Z axes, offsets t
    std::span<const int> nodeid;
    std::span<const double> x, y, z;
    std::span<const int> elemid, n1, n2, n3, n4;
};

struct VizResultsCall {
    int caseid = 0, step = 0, sid = 0;
    std::span<const int> nodeid;
    std::span<const double> values;
};

struct VizFeaLayer {
    std::function<int(const VizMeshCall&)> mesh;
    std::function<int(const VizResultsCall&)> results;
    std::function<void(int)> status;
};

// The platform layer with the run's message handling (warnings channel, report, "FEA").
VizFeaLayer vizfealayer(RunContext& ctx);

// Reads the FE-interface scratch back and makes the calls: every mesh in block order,
// then per case the surfaces of that case in block order. A scratch that holds meshes only
// hands the meshes over. The scratch is closed (and deleted) at the end.
void vizhandover(RunContext& ctx, const VizFeaLayer& layer);

}  // namespace marvex
