// Faces of solid elements on a surface.
#include "surface/surf3delem.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"

namespace marvex {

namespace {

struct Edge {
    int a, b;  // corners, 1-based
};

// Mid-side node order of each solid, as the element cards give it.
constexpr Edge kTetEdges[] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};
constexpr Edge kPyrEdges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};
constexpr Edge kPenEdges[] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 5}, {5, 6}, {6, 4}};
constexpr Edge kHexEdges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 6},
                              {3, 7}, {4, 8}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
constexpr Edge kTriEdges[] = {{1, 2}, {2, 3}, {3, 1}};
constexpr Edge kQuadEdges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};

// Faces by their corners in cyclic order; 0 ends a triangle.
constexpr int kTetFaces[][4] = {{1, 2, 3, 0}, {1, 2, 4, 0}, {2, 3, 4, 0}, {1, 3, 4, 0}};
constexpr int kPyrFaces[][4] = {{1, 2, 3, 4}, {1, 2, 5, 0}, {2, 3, 5, 0}, {3, 4, 5, 0}, {4, 1, 5, 0}};
constexpr int kPenFaces[][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}};
constexpr int kHexFaces[][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

struct SolidShape {
    int ncorner = 0;
    std::span<const Edge> edges;
    std::span<const int[4]> faces;
};

SolidShape shapeof(int nn, bool axisym)
{
    if (axisym) {
        if (nn == 3 || nn == 6) return {3, kTriEdges, {}};
        if (nn == 4 || nn == 8) return {4, kQuadEdges, {}};
        return {};
    }
    switch (nn) {
    case 4: case 10: return {4, kTetEdges, kTetFaces};
    case 5: case 13: return {5, kPyrEdges, kPyrFaces};
    case 6: case 15: return {6, kPenEdges, kPenFaces};
    case 8: case 20: return {8, kHexEdges, kHexFaces};
    default: return {};
    }
}

// Grid of mid-side node of the edge (a, b), or 0 when the solid has none there.
int midgrid(const ElemRec& solid, std::span<const Edge> edges, int a, int b)
{
    for (std::size_t m = 0; m < edges.size() && m < 12; ++m) {
        const Edge& e = edges[m];
        if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) return solid.grid(9 + static_cast<int>(m));
    }
    return 0;
}

}  // namespace

std::uint64_t slotgridkey(int slot, int gid)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(slot)) << 32) | static_cast<std::uint32_t>(gid);
}

void surf3delem(RunContext& ctx, int s, const std::unordered_set<std::uint64_t>& ongrids, const ElemRec& solid,
                int& flag, ElemRec& face)
{
    flag = 0;
    face = ElemRec{};
    bool axisym = ctx.runcontrol.axisym == 1;
    SolidShape shape = shapeof(solid.nn(), axisym);
    if (shape.ncorner == 0) return;
    bool quadratic = solid.nn() > shape.ncorner;
    auto on = [&](int gid) { return gid != 0 && ongrids.contains(slotgridkey(s, gid)); };

    std::vector<int> corners;  // 1-based corner numbers on the surface, in the solid's order
    for (int c = 1; c <= shape.ncorner; ++c)
        if (on(solid.grid(c))) corners.push_back(c);

    std::vector<int> cycle;  // the face's corners in cyclic order
    if (axisym) {
        if (corners.size() != 2) return;
        // Two corners of a plane element form an edge when they are neighbours.
        bool neighbours = false;
        for (const Edge& e : shape.edges)
            neighbours = neighbours || (e.a == corners[0] && e.b == corners[1]) || (e.a == corners[1] && e.b == corners[0]);
        if (!neighbours) return;
        cycle = corners;
    } else {
        if (corners.size() != 3 && corners.size() != 4) return;
        for (const int(&f)[4] : shape.faces) {
            int n = f[3] == 0 ? 3 : 4;
            if (n != static_cast<int>(corners.size())) continue;
            std::vector<int> sorted(f, f + n);
            std::sort(sorted.begin(), sorted.end());
            if (sorted == corners) {
                cycle.assign(f, f + n);
                break;
            }
        }
        if (cycle.empty()) return;
    }

    std::vector<int> nodes;
    for (int c : cycle) nodes.push_back(solid.grid(c));
    if (quadratic) {
        std::size_t nedge = axisym ? 1 : cycle.size();
        for (std::size_t k = 0; k < nedge; ++k) {
            int mid = midgrid(solid, shape.edges, cycle[k], cycle[(k + 1) % cycle.size()]);
            if (!on(mid)) {
                writewarn(ctx, {" **Warning: Node Id=" + fmt_i(mid, 9) + " in 3D Elem Id=" + fmt_i(solid.eid(), 9) +
                                    " NOT on SID =" + fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 9),
                                "   Associated corners are on the surface.", "   2D elem NOT created."});
                return;
            }
            nodes.push_back(mid);
        }
    }
    face.at(1) = s;
    face.at(2) = static_cast<int>(nodes.size());
    face.at(3) = solid.eid();
    face.at(4) = solid.pid();
    for (std::size_t k = 0; k < nodes.size(); ++k) face.grid(static_cast<int>(k) + 1) = nodes[k];
    flag = axisym && quadratic ? 2 : 1;
}

}  // namespace marvex
