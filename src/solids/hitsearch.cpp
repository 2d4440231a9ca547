// Point search and interpolation on a surface mesh (see hitsearch.hpp).
#include "solids/hitsearch.hpp"

#include <algorithm>
#include <cstdlib>

#include "common/fortran_format.hpp"

namespace marvex {

namespace {

// Packs a cell's column and row into one map key, the column in the upper 32 bits and the row in
// the lower. The unsigned cast stops a negative row from spreading its sign bits over the column:
// cell (0, -1) gives 0x00000000FFFFFFFF.
std::int64_t hitsearch_key(int col, int row)
{
    return (static_cast<std::int64_t>(col) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(row));
}

// The pass (1..4) in which a face of cell f is examined for a point of cell p.
int hitsearch_passof(const std::array<int, 2>& f, const std::array<int, 2>& p)
{
    // The cell itself gives 1, a neighbour across an edge 2, a diagonal one 3. Face cell (5, 3)
    // and point cell (4, 3) differ by one column, hence pass 2. The ring loop in hitsearch uses
    // the same sum; if the two disagreed, faces would be skipped or tested twice.
    const int dc = std::abs(f[0] - p[0]), dr = std::abs(f[1] - p[1]);
    if (dc > 1 || dr > 1) return 4;
    return 1 + dc + dr;
}

// Corners are 1-based positions in the coordinate table. xi and eta belong to the second and third
// corner; the first has the remainder 1 - xi - eta.
struct HitTriangle {
    std::array<int, 3> c{};
    double xi = 0.0, eta = 0.0;
};

// Area coordinates of (x, y) in triangle c; false for a degenerate triangle or a point
// outside the widened triangle.
bool hitsearch_inside(std::span<const std::array<double, 2>> xy, HitTriangle& t, double x, double y, double tol)
{
    const auto& p1 = xy[static_cast<std::size_t>(t.c[0] - 1)];
    const auto& p2 = xy[static_cast<std::size_t>(t.c[1] - 1)];
    const auto& p3 = xy[static_cast<std::size_t>(t.c[2] - 1)];
    // Twice the signed area, zero when the corners lie on one line. For corners (0,0), (2,0),
    // (0,2) and point (0.5, 1), d = 4, xi = 0.25 and eta = 0.5.
    const double d = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]);
    if (d == 0.0) return false;
    t.xi = ((x - p1[0]) * (p3[1] - p1[1]) - (y - p1[1]) * (p3[0] - p1[0])) / d;
    t.eta = ((y - p1[1]) * (p2[0] - p1[0]) - (x - p1[0]) * (p2[1] - p1[1])) / d;
    const double s = t.xi + t.eta;
    // tol is a fraction of the triangle's area coordinates, not a length, so the accepted margin
    // grows with the triangle.
    return t.xi >= -tol && t.xi <= 1.0 + tol && t.eta >= -tol && t.eta <= 1.0 + tol && s >= -tol && s <= 1.0 + tol;
}

// Examines face f: the triangle that holds the point, if any.
bool hitsearch_face(const HitFace& f, std::span<const std::array<double, 2>> xy, double x, double y, double tol,
                    HitTriangle& out)
{
    const int n = static_cast<int>(xy.size());
    auto valid = [n](int k) { return k >= 1 && k <= n; };
    HitTriangle t;
    t.c = {f.corner[0], f.corner[1], f.corner[2]};
    if (!valid(t.c[0]) || !valid(t.c[1]) || !valid(t.c[2])) return false;
    const auto& p1 = xy[static_cast<std::size_t>(t.c[0] - 1)];
    const auto& p2 = xy[static_cast<std::size_t>(t.c[1] - 1)];
    const auto& p3 = xy[static_cast<std::size_t>(t.c[2] - 1)];
    // A clockwise first triangle has its last two corners exchanged, so the corners are reported
    // counterclockwise. The flag is kept so that a quadrilateral's second triangle is turned the
    // same way.
    const bool swapped = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]) < 0.0;
    if (swapped) std::swap(t.c[1], t.c[2]);
    if (hitsearch_inside(xy, t, x, y, tol)) {
        out = t;
        return true;
    }
    // Four- and eight-node faces are split along the diagonal from corner 1 to corner 3. A point
    // on that diagonal is already taken by the first triangle.
    if (f.nn != 4 && f.nn != 8) return false;
    if (!valid(f.corner[3])) return false;
    t.c = swapped ? std::array<int, 3>{f.corner[0], f.corner[3], f.corner[2]} : std::array<int, 3>{f.corner[0], f.corner[2], f.corner[3]};
    if (hitsearch_inside(xy, t, x, y, tol)) {
        out = t;
        return true;
    }
    return false;
}

}  // namespace

// Must run before hitsearch and again whenever faces or their cells change. With a stale index the
// ring passes miss faces that pass 4 then leaves out as already examined.
void preparehitmesh(HitMesh& m)
{
    m.bycell.clear();
    for (std::size_t k = 0; k < m.faces.size(); ++k) {
        // A face without a cell entry is filed under (0, 0), the same default cellof uses in
        // hitsearch; the two must stay equal.
        const auto& c = k < m.facecell.size() ? m.facecell[k] : std::array<int, 2>{0, 0};
        m.bycell[hitsearch_key(c[0], c[1])].push_back(static_cast<int>(k));
    }
}

HitResult hitsearch(int label, const std::array<double, 2>& point, const std::array<int, 2>& cell, const HitMesh& mesh,
                    std::span<const std::array<double, 2>> xy, int ncomp, std::span<const double> data,
                    std::span<double> values, int printlevel, std::vector<std::string>* trace, double tol)
{
    HitResult r;
    // A point that no face holds therefore returns zeros, not values left from an earlier call.
    std::fill(values.begin(), values.end(), 0.0);
    const double x = point[0], y = point[1];
    HitTriangle tri;
    int found = -1;
    std::vector<int> list;
    auto cellof = [&](int f) { return static_cast<std::size_t>(f) < mesh.facecell.size() ? mesh.facecell[static_cast<std::size_t>(f)] : std::array<int, 2>{0, 0}; };
    // Passes 1 to 3: the faces of the cells around the point, in table order.
    for (int pass = 1; pass <= 3 && found < 0; ++pass) {
        list.clear();
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                // Pass 1 visits one cell, passes 2 and 3 four cells each.
                if (1 + std::abs(dc) + std::abs(dr) != pass) continue;
                const auto it = mesh.bycell.find(hitsearch_key(cell[0] + dc, cell[1] + dr));
                if (it != mesh.bycell.end()) list.insert(list.end(), it->second.begin(), it->second.end());
            }
        // The lists were joined cell by cell; sorting restores table order, so when several faces
        // of a pass hold the point, such as on a shared edge, the lowest index wins.
        std::sort(list.begin(), list.end());
        for (int f : list) {
            ++r.examined;
            if (hitsearch_face(mesh.faces[static_cast<std::size_t>(f)], xy, x, y, tol, tri)) {
                found = f;
                r.pass = pass;
                break;
            }
        }
    }
    // Pass 4: every other face.
    if (found < 0) {
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            // Faces of the nine cells around the point were tested in passes 1 to 3. This pass
            // catches a face that reaches the point although its own cell is further away.
            if (hitsearch_passof(cellof(static_cast<int>(f)), cell) != 4) continue;
            ++r.examined;
            if (hitsearch_face(mesh.faces[f], xy, x, y, tol, tri)) {
                found = static_cast<int>(f);
                r.pass = 4;
                break;
            }
        }
    }
    if (found >= 0) {
        r.notfound = 0;
        r.face = found;
        r.corner = tri.c;
        // The weights sum to one. Within the tolerance one may be slightly negative, which
        // extrapolates a little beyond the edge.
        r.weight = {1.0 - tri.xi - tri.eta, tri.xi, tri.eta};
        const auto nc = static_cast<std::size_t>(std::max(ncomp, 0));
        for (std::size_t l = 0; l < nc && l < values.size(); ++l) {
            double v = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Data is stored node by node: with nc = 2, component l = 1 of node 3 is at 2 * 2
                // + 1 = 5. A position past the end of data adds nothing to the sum.
                const std::size_t pos = static_cast<std::size_t>(tri.c[static_cast<std::size_t>(k)] - 1) * nc + l;
                if (pos < data.size()) v += r.weight[static_cast<std::size_t>(k)] * data[pos];
            }
            values[l] = v;
        }
        if (printlevel > 3 && trace) {
            const HitFace& f = mesh.faces[static_cast<std::size_t>(found)];
            auto gidof = [&](int n) { return static_cast<std::size_t>(n - 1) < mesh.gid.size() ? mesh.gid[static_cast<std::size_t>(n - 1)] : 0; };
            const int g1 = gidof(tri.c[0]), g2 = gidof(tri.c[1]), g3 = gidof(tri.c[2]);
            trace->push_back(fmt("(5X,\"Tria enclosing=\",I8,\" g1=\",I8,\" g2=\",I8,\" g3=\",I8)", {f.eid, g1, g2, g3}));
            trace->push_back(fmt("(5X,\"            zp=\",F8.3,\" xp=\",F8.3,\" yp=\",F8.3)", {tri.xi + tri.eta, tri.xi, tri.eta}));
            trace->push_back(fmt("(2X,5I9,3F7.3)", {label, f.eid, g1, g2, g3, r.weight[0], r.weight[1], r.weight[2]}));
        }
    }
    // Written for hits and misses alike.
    if (printlevel > 3 && trace)
        trace->push_back(fmt("(2X,\"hit-search=\",5I8)", {r.pass, r.examined, r.notfound, cell[0], cell[1]}));
    return r;
}

}  // namespace marvex
