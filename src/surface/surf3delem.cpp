// Faces of solid elements on a surface, by fixed face tables per solid kind. Corner and
// mid-side numbers are positions 1..n in the solid's node list (corners first).
#include "surface/surf3delem.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A face: its corners in the order written (0 ends a triangle) and its mid-side nodes.
struct Face {
    std::array<int, 4> corner;
    std::array<int, 4> mid;
    // Node positions start at 1, so a 0 in the fourth place can only mean a triangle.
    int ncorner() const { return corner[3] == 0 ? 3 : 4; }
};

// Entry k of mid lies on the edge from corner k to the next one, the last closing back to the
// first: in {1, 4, 2} node 8 is between 1 and 4, 9 between 4 and 2, 5 between 2 and 1. Two faces
// sharing an edge run it in opposite directions, so reordering corners flips a face and also
// breaks the pairing with mid.
constexpr Face kTetFaces[] = {{{1, 2, 3, 0}, {5, 6, 7, 0}},
                              {{1, 4, 2, 0}, {8, 9, 5, 0}},
                              {{2, 4, 3, 0}, {9, 10, 6, 0}},
                              {{3, 4, 1, 0}, {10, 8, 7, 0}}};
constexpr Face kPyrBase[] = {{{1, 2, 3, 4}, {0, 0, 0, 0}}};
constexpr Face kPyrSides[] = {{{1, 5, 2, 0}, {10, 11, 6, 0}},
                              {{2, 5, 3, 0}, {11, 12, 7, 0}},
                              {{3, 5, 4, 0}, {12, 13, 8, 0}},
                              {{4, 5, 1, 0}, {13, 10, 9, 0}}};
constexpr Face kWedgeTri[] = {{{1, 2, 3, 0}, {7, 8, 9, 0}}, {{4, 6, 5, 0}, {15, 14, 13, 0}}};
constexpr Face kWedgeQuad[] = {{{1, 4, 5, 2}, {10, 13, 11, 7}},
                               {{1, 3, 6, 4}, {9, 12, 15, 10}},
                               {{2, 5, 6, 3}, {11, 14, 12, 8}}};
constexpr Face kHexFaces[] = {{{1, 2, 3, 4}, {9, 10, 11, 12}},  {{5, 8, 7, 6}, {20, 19, 18, 17}},
                              {{1, 5, 6, 2}, {13, 17, 14, 9}},  {{4, 3, 7, 8}, {11, 15, 19, 16}},
                              {{1, 4, 8, 5}, {12, 16, 20, 13}}, {{3, 2, 6, 7}, {10, 14, 18, 15}}};

// Edges of the axisymmetric plane elements: corners and the mid-side node.
struct Edge {
    int a, b, mid;
};
constexpr Edge kTriEdges[] = {{1, 2, 4}, {2, 3, 5}, {3, 1, 6}};
constexpr Edge kQuadEdges[] = {{1, 2, 5}, {2, 3, 6}, {3, 4, 7}, {4, 1, 8}};

// Number of corners of a record of b nodes.
int surf3d_cornercount(int b, bool axisym)
{
    // Counts 6 and 8 are ambiguous: a wedge or linear hexahedron in a solid model, but a quadratic
    // triangle or quadrilateral in an axisymmetric one.
    switch (b) {
    case 4: case 10: return 4;
    case 5: case 13: return 5;
    case 6: return axisym ? 3 : 6;
    case 15: return 6;
    case 8: return axisym ? 4 : 8;
    case 20: return 8;
    default: return b;
    }
}

// Compares as sets, since found is in scan order and the table in winding order. Equal sizes plus
// containment suffice because neither list repeats a position.
bool samecorners(const Face& f, const std::vector<int>& found)
{
    const int n = f.ncorner();
    if (n != static_cast<int>(found.size())) return false;
    for (int k = 0; k < n; ++k)
        if (std::find(found.begin(), found.end(), f.corner[static_cast<std::size_t>(k)]) == found.end()) return false;
    return true;
}

// The faces among which the corners found are matched.
std::span<const Face> candidates(int c, std::size_t nfound)
{
    if (c == 8 && nfound == 4) return kHexFaces;
    if (c == 4 && nfound == 3) return kTetFaces;
    if (c == 5 && nfound == 4) return kPyrBase;
    if (c == 5 && nfound == 3) return kPyrSides;
    if (c == 6 && nfound == 3) return kWedgeTri;
    if (c == 6 && nfound == 4) return kWedgeQuad;
    // Other combinations, such as three corners of a hexahedron, have no face to match and give an
    // empty span.
    return {};
}

void midwarning(RunContext& ctx, int gid, int eid, int sid)
{
    writewarn(ctx, {"  **Warning: Node Id=" + fmt_i(gid, 8) + " in 3D Elem Id=" + fmt_i(eid, 8) + "  NOT on SID =" +
                        fmt_i(sid, 8),
                    "    Associated corners are on the surface.  2D elem NOT created."});
}

}  // namespace

std::uint64_t slotgridkey(int slot, int gid)
{
    // Slot goes in the high half and grid id in the low half: slot 2, grid 5 gives 2 * 4294967296
    // + 5 = 8589934597. The cast through 32 unsigned bits keeps a negative id from spreading its
    // sign into the slot half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(slot)) << 32) | static_cast<std::uint32_t>(gid);
}

int nodonsurf(int gid, int s, const std::unordered_set<std::uint64_t>& ongrids)
{
    return ongrids.contains(slotgridkey(s, gid)) ? 1 : 0;
}

void surf3delem(RunContext& ctx, int s, const std::unordered_set<std::uint64_t>& ongrids, const ElemRec& solid,
                int& flag, ElemRec& face)
{
    // Both outputs are reset first, so the early returns below leave flag 0 and a blank record.
    flag = 0;
    face = ElemRec{};
    const bool axisym = ctx.runcontrol.axisym == 1;
    const int b = std::clamp(solid.nn(), 0, 20);
    const int c = std::min(surf3d_cornercount(b, axisym), 20);

    std::vector<int> found;
    bool edges = false;
    for (int d = 1; d <= c; ++d) {
        if (nodonsurf(solid.grid(d), s, ongrids) == 0) continue;
        found.push_back(d);
        if (found.size() == 4) break;
        // Without this stop a tetrahedron with all four corners on the surface would collect four,
        // a count with no candidate faces. Stopping at three selects face 1, 2, 3.
        if (found.size() == 3 && c == 4) break;
        if (axisym && found.size() == 2) {
            edges = true;
            break;
        }
    }

    if (edges) {
        std::span<const Edge> table;
        if (c == 3) table = kTriEdges;
        else if (c == 4) table = kQuadEdges;
        const Edge* hit = nullptr;
        for (const Edge& e : table)
            if ((e.a == found[0] && e.b == found[1]) || (e.a == found[1] && e.b == found[0])) {
                hit = &e;
                break;
            }
        // Two opposite corners of a quadrilateral, such as 1 and 3, share no edge.
        if (hit == nullptr) return;
        face.at(1) = s;
        face.at(2) = 2;
        face.at(3) = solid.eid();
        face.at(4) = solid.pid();
        // Grids follow the table's direction, not the scan's, so the edge found as 1, 4 is written
        // 4, 1.
        face.grid(1) = solid.grid(hit->a);
        face.grid(2) = solid.grid(hit->b);
        flag = 1;
        // Only the quadratic plane elements carry a node at position mid; here it is added without
        // a test against the surface.
        if ((c == 3 && b == 6) || (c == 4 && b == 8)) {
            face.at(2) = 3;
            face.grid(3) = solid.grid(hit->mid);
            flag = 2;
        }
        return;
    }
    // An axisymmetric element with fewer than two corners on the surface also ends here.
    if (found.size() < 3) return;

    const Face* hit = nullptr;
    for (const Face& f : candidates(c, found.size()))
        if (samecorners(f, found)) {
            hit = &f;
            break;
        }
    if (hit == nullptr) return;
    const int n = hit->ncorner();
    face.at(1) = s;
    face.at(2) = n;
    face.at(3) = solid.eid();
    face.at(4) = solid.pid();
    for (int k = 0; k < n; ++k) face.grid(k + 1) = solid.grid(hit->corner[static_cast<std::size_t>(k)]);
    // Provisional for quadratic solids: a mid-side node off the surface takes it back below.
    flag = 1;

    const bool quadratic = b == 10 || b == 13 || b == 15 || b == 20;
    // The pyramid base lists no mid-side nodes, so it remains a four-node face even for a 13-node
    // solid.
    if (!quadratic || hit->mid[0] == 0) return;
    face.at(2) = 2 * n;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    for (int k = 0; k < n; ++k) {
        const int gid = solid.grid(hit->mid[static_cast<std::size_t>(k)]);
        // Mid-side nodes follow the corners: with n = 4 the first goes to grid 5 and the last to
        // grid 8.
        face.grid(n + k + 1) = gid;
        if (nodonsurf(gid, s, ongrids) == 0) {
            midwarning(ctx, gid, solid.eid(), sid);
            // The loop continues so that each missing node gets its own warning. The record stays
            // filled in, so a caller must go by flag and not by the contents of face.
            flag = 0;
        }
    }
}

}  // namespace marvex
