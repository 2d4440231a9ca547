// The interpolation pass of the array interpolation run (`interppass`): the data of one
// case at every placed point of one request on one slot, as the interpolated vector
// `vraw` and the written values `vout` of each point, or the no-data marker.
//
// The work that does not depend on the case is done once per request and slot and kept in
// the pass: the placed points (arrpoints.hpp), the enclosing face and local coordinates
// of every point (while the node positions stay those of the set-up), and for the fitted
// polynomials the basis at every point. Each case then evaluates the kept locations. On
// the nonlinear path, where the nodes sit at their deformed positions of each case, the
// slot's face index is built from the case's positions and the points are located anew.
// The points of a pass are interpolated on several cores in fixed blocks; nothing is
// summed across points, so the values do not depend on the thread count.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "arrays/arrpoints.hpp"
#include "arrays/polyarray.hpp"
#include "surface/axiinterp.hpp"
#include "surface/faceindex.hpp"
#include "surface/nodeinterp.hpp"

namespace marvex {

struct RunContext;
struct ArrTables;

// The search structures of one slot for one set of node positions.
struct ArrSlotSearch {
    int slot = 0;
    std::int64_t poscase = -1;  // case whose deformed positions were used; 0 the set-up's
    bool ztheta = false;
    int nelem = 0;              // elements of the slot in the element table
    std::unique_ptr<FaceIndex> face;
    std::unique_ptr<ClosestNodeIndex> node;
    std::unique_ptr<AxiIndex> axi;
};

// The search structures of the slots of one call, built when a pass first needs them.
struct ArrSearches {
    std::vector<ArrSlotSearch> slots;  // index = slot
};

// One request laid onto one slot, kept from case to case within a call.
struct ArrPass {
    int req = 0, kind = 0;
    ArrPlaced placed;
    std::vector<std::int32_t> inside;  // the points inside the apertures, in point order
    std::vector<FaceHit> hits;         // their faces (enclosing-face methods)
    std::int64_t hitcase = -1;         // positions the hits belong to (0 the set-up's)
    FaceSearchState facestate;         // carried from point to point as the search runs
    NodeSearchState nodestate;
    PolyArrayBasis basis;              // data kind 20
    bool hasbasis = false;
    // The node values to interpolate in place of the kind's own (an extra-output layer of
    // the path-integration runs); null: the kind's own.
    const NodeField* field = nullptr;
};

// What one case gives at the points of a pass.
struct ArrPassValues {
    std::vector<ArrVec> vraw, vout;    // per point; no-data points hold (0, 0, nodataval, 0, 0, 0)
    std::vector<std::uint8_t> nodata;  // per point: 1 for a no-data point (the no-data mask)
    std::int64_t outside = 0, noface = 0;
};

// Starts the pass of request e of data kind `kind` on the placed points.
ArrPass beginpass(int e, int kind, ArrPlaced placed);

// Interpolates case lc at every point of the pass. `slopes` asks the fitted polynomials to
// form their rotations as well (the trace and the outputs that read them). A surface
// without elements under an enclosing-face method switches the request to the closest-node
// method with three nodes for the rest of the run, with a warning.
void interppass(RunContext& ctx, const ArrTables& t, ArrSearches& searches, ArrPass& pass, std::int64_t lc,
                bool slopes, ArrPassValues& out);

}  // namespace marvex
