// Lens nodal volumes. Each solid is cut into tetrahedra by a fixed corner table; the
// absolute value of each tetrahedron's determinant keeps the volume independent of the
// element's node ordering (a mirrored element has negative determinants throughout).
#include "rigidbody/lensnodvol.hpp"

#include <cmath>
#include <span>

#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

using Tet = std::array<int, 4>;  // corner positions 1..8

// Computes solid volumes from corner tables and spreads them over the nodes. The node count
// selects a table, each tetrahedron in it adds a sixth of its determinant's magnitude, and the sum
// is divided by the node count and added to each node's entry.
constexpr Tet kTetra[] = {{1, 2, 3, 4}};
constexpr Tet kPyramid[] = {{1, 2, 4, 5}, {3, 4, 2, 5}};
constexpr Tet kWedge[] = {{1, 4, 6, 5}, {6, 5, 2, 1}, {6, 1, 2, 3}};
// Four tetrahedra cut off corners 1, 3, 6 and 8, and the third one fills the middle. For a unit
// cube that is 4 * 1/6 + 1/3 = 1.
constexpr Tet kHexa[] = {{1, 2, 5, 4}, {7, 2, 3, 4}, {7, 2, 4, 5}, {7, 2, 5, 6}, {7, 4, 8, 5}};

std::span<const Tet> tetsof(int n)
{
    // Kinds with mid-side nodes share the table of their plain kind, so edges count as straight.
    switch (n) {
    case 4: case 10: return kTetra;
    case 5: case 13: return kPyramid;
    case 6: case 15: return kWedge;
    case 8: case 20: return kHexa;
    default: return {};
    }
}

int cornersof(int n)
{
    switch (n) {
    case 4: case 10: return 4;
    case 5: case 13: return 5;
    case 6: case 15: return 6;
    case 8: case 20: return 8;
    default: return 0;
    }
}

}  // namespace

double solidvolume(int n, const double (*p)[3])
{
    double v = 0.0;
    for (const Tet& t : tetsof(n)) {
        // The first corner serves as origin; the other three give the edge vectors of the
        // determinant.
        const double* a = p[t[0] - 1];
        double e[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) e[r][k] = p[t[static_cast<std::size_t>(r + 1)] - 1][k] - a[k];
        const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
        v += std::abs(det) / 6.0;
    }
    return v;
}

void lensnodvol(const ElemTable& elems, const GridArrays& g, std::vector<double>& nodvol)
{
    const auto nrow = static_cast<std::int64_t>(g.gridxyz.size());
    nodvol.assign(g.gridxyz.size(), 0.0);
    for (ElemView e : elems) {
        if (e.owner() >= 0) continue;
        const int n = e.nn();
        const int nc = cornersof(n);
        if (nc == 0) continue;
        double p[8][3];
        bool ok = true;
        for (int j = 1; j <= nc && ok; ++j) {
            const std::int64_t pos = e.grid(j);
            // One corner outside the node table drops the whole element, since its volume cannot
            // be formed.
            ok = pos >= 1 && pos <= nrow;
            if (!ok) break;
            for (int k = 0; k < 3; ++k) p[j - 1][k] = g.gridxyz[static_cast<std::size_t>(pos - 1)][static_cast<std::size_t>(k)];
        }
        if (!ok) continue;
        // Mid-side nodes count in the division: a 20-node brick of volume 40 gives each node 2.
        // The check on the corner count has already excluded n = 0.
        const double share = solidvolume(n, p) / n;
        for (int j = 1; j <= n && j <= 20; ++j) {
            const std::int64_t pos = e.grid(j);
            // Only mid-side references can fail here, and such a node's share is lost, not given
            // to the others.
            if (pos >= 1 && pos <= nrow) nodvol[static_cast<std::size_t>(pos - 1)] += share;
        }
    }
}

}  // namespace marvex
