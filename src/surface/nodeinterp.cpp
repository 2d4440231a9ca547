// Closest-node interpolation (see nodeinterp.hpp).
#include "surface/nodeinterp.hpp"

#include <algorithm>
#include <cmath>

#include "records/datakind.hpp"

namespace marvex {

// Groups one slot's nodes by search cell and interpolates a result at a point from the nearest of
// them. buildnodeindex fills parallel arrays for the slot and sorts keys of cell and array
// position; nodeinterp finds candidates through those keys and blends their values by inverse
// distance. The entries kept are row numbers counted from 1, the form in which field.at receives
// them. The gridcell rows must come from the same cell box as the index, or the block search looks
// in the wrong cells.
ClosestNodeIndex buildnodeindex(int slot, bool ztheta, std::span<const std::array<std::int32_t, 5>> gridtab,
                         std::span<const std::array<std::int32_t, 3>> gridcell,
                         std::span<const std::array<double, 2>> pos, std::span<const double> rad, const CellBox& cells)
{
    ClosestNodeIndex nx;
    nx.slot = slot;
    nx.ztheta = ztheta;
    nx.cells = cells;
    std::size_t n = std::min(gridtab.size(), pos.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (gridtab[i][0] != slot) continue;
        std::size_t p = nx.entries.size();
        nx.entries.push_back(static_cast<std::int32_t>(i + 1));
        nx.pos.push_back(pos[i]);
        nx.rad.push_back(i < rad.size() ? rad[i] : 0.0);
        nx.gid.push_back(gridtab[i][1]);
        std::int64_t cx = i < gridcell.size() ? gridcell[i][0] : 0, cy = i < gridcell.size() ? gridcell[i][1] : 0;
        nx.bycell.push_back({cx, cy, static_cast<std::int64_t>(p)});
    }
    std::sort(nx.bycell.begin(), nx.bycell.end());
    return nx;
}

FaceResult nodeinterp(const ClosestNodeIndex& nx, NodeSearchState& st, double px, double py, int& n, int kind,
                      const NodeField& field)
{
    FaceResult res;
    if (n > 3) n = 3;
    int want = std::max(n, 1);
    double d[3] = {1e20, 1e20, 1e20};
    std::array<double, 6> v[3] = {};
    int made = 0;

    pointcell(nx.cells, px, py, st.cell);
    constexpr double deg = 0.017453292519943295;
    auto visit = [&](std::size_t p) {
        const auto& q = nx.pos[p];
        double dist;
        if (nx.ztheta) {
            // Turns the angle difference in degrees into arc length at the node's radius, so both
            // terms are lengths: 2 degrees at radius 100 gives about 3.49.
            double a = px - q[0], b = (py - q[1]) * deg * nx.rad[p];
            dist = std::sqrt(a * a + b * b);
        } else {
            double a = px - q[0], b = py - q[1];
            dist = std::sqrt(a * a + b * b);
        }
        // Equal distances keep the earlier node ahead: with 1, 2, 5 held, a new 2 lands third and
        // drops the 5. A NaN distance passes all three places and is discarded.
        int k = 0;
        while (k < 3 && !(d[k] > dist)) ++k;
        if (k == 3) return;
        for (int j = 2; j > k; --j) d[j] = d[j - 1], v[j] = v[j - 1];
        d[k] = dist;
        v[k] = {};
        std::int32_t g = nx.entries[p];
        if (datakind::sixcomponents(kind))
            for (int c = 0; c < 6; ++c) v[k][static_cast<std::size_t>(c)] = field.at(g, c);
        else if (datakind::onevalue(kind))
            v[k][2] = field.at(g, 0);
        // Counts insertions, including nodes pushed out later, so it can exceed 3 and is capped
        // below.
        ++made;
    };

    // First pass: the 3 x 3 block of cells around the point's cell, in entry order.
    std::vector<std::int64_t> block;
    for (std::int64_t cx = st.cell.ix - 1; cx <= st.cell.ix + 1; ++cx)
        for (std::int64_t cy = st.cell.iy - 1; cy <= st.cell.iy + 1; ++cy) {
            // Position -1 sorts before every real position, so the search lands on the cell's
            // first node.
            auto lo = std::lower_bound(nx.bycell.begin(), nx.bycell.end(), std::array<std::int64_t, 3>{cx, cy, -1});
            for (auto it = lo; it != nx.bycell.end() && (*it)[0] == cx && (*it)[1] == cy; ++it) block.push_back((*it)[2]);
        }
    // Ascending order settles ties by entry rather than by cell, and the skip in the second pass
    // depends on it.
    std::sort(block.begin(), block.end());
    for (std::int64_t p : block) visit(static_cast<std::size_t>(p));
    // Second pass, only when the block gave too few: every other node of the slot.
    if (made < want) {
        std::size_t b = 0;
        for (std::size_t p = 0; p < nx.entries.size(); ++p) {
            while (b < block.size() && static_cast<std::size_t>(block[b]) < p) ++b;
            if (b < block.size() && static_cast<std::size_t>(block[b]) == p) continue;
            visit(p);
        }
    }
    if (made == 0) return res;
    res.notfound = 0;
    res.scheme = FaceScheme::Linear;
    int m = std::min(made, want);
    // A node practically at the point gives its own values, which also keeps 1/d finite below.
    if (d[0] <= 1e-6) {
        res.val = v[0];
        return res;
    }
    double s = 0.0;
    for (int k = 0; k < m; ++k)
        if (d[k] < 1e20) s += 1.0 / d[k];
    // Distances 1 and 3 give s = 4/3, hence weights 0.75 and 0.25.
    for (int k = 0; k < m; ++k)
        if (d[k] < 1e20)
            for (int c = 0; c < 6; ++c) res.val[static_cast<std::size_t>(c)] += (1.0 / s) * v[k][static_cast<std::size_t>(c)] / d[k];
    return res;
}

}  // namespace marvex
