// Spatial index of a slot's faces and the enclosing-face search (see faceindex.hpp).
#include "surface/faceindex.hpp"

#include <algorithm>
#include <cmath>

#include "surface/anglefix.hpp"

namespace marvex {

namespace {

// Highest 1-based cell of count n, start lo and size d holding p; 0 when none.
int faceindex_cellof(double p, double lo, double hi, int n)
{
    if (n < 1) return 0;
    double d = (hi - lo) / n;
    // In a box of no width all cells coincide, so a point exactly on it gets the highest, n. A
    // reversed or NaN width gives 0.
    if (!(d > 0.0)) return (p == lo && d == 0.0) ? n : 0;
    double f = std::floor((p - lo) / d) + 1.0;
    // The range is checked while f is still a double, because converting a NaN or a huge value to
    // int is undefined.
    if (!(f > -2.0 && f < static_cast<double>(n) + 3.0)) return 0;
    int i0 = static_cast<int>(f);
    // The division may round to the wrong side of a cell border, so the neighbours of the estimate
    // are tested too, highest first. With lo = 0, hi = 10, n = 5 and p = 4, cell 4 (6 to 8) fails
    // and cell 3 (4 to 6) is returned, although cell 2 also ends at 4.
    for (int i = std::min(n, i0 + 1); i >= std::max(1, i0 - 1); --i)
        if (p >= lo + (i - 1) * d && p <= lo + i * d) return i;
    return 0;
}

// The pass (1..4) in which the ordered search reaches an element of cell (ex, ey).
int faceindex_passof(const FaceSearchState& st, std::int32_t ex, std::int32_t ey)
{
    // From point cell (3, 3), an element in (3, 4) is in pass 2 and one in (4, 4) in pass 3. One
    // in (3, 5) shares the column but is two rows away, so it falls to pass 4.
    int same = (ex == st.ix) + (ey == st.iy);
    int adj = (std::abs(static_cast<long>(ex) - st.ix) == 1) + (std::abs(static_cast<long>(ey) - st.iy) == 1);
    if (same == 2) return 1;
    if (same == 1 && adj == 1) return 2;
    if (same == 0 && adj == 2) return 3;
    return 4;
}

struct Tri {
    double x[3], y[3];
    int flag = 0;
};

// The entries must lie in 1..pos.size(), which usableelement has checked for elements in the
// index. The angle fix works on the copied corners, so ix.pos keeps the angles as given.
Tri fetch(const FaceIndex& ix, std::int32_t g1, std::int32_t g2, std::int32_t g3)
{
    Tri t;
    std::int32_t g[3] = {g1, g2, g3};
    for (int k = 0; k < 3; ++k) {
        const auto& p = ix.pos[static_cast<std::size_t>(g[k] - 1)];
        t.x[k] = p[0];
        t.y[k] = p[1];
    }
    if (ix.ztheta) t.flag = anglefix(t.y, 3);
    return t;
}

// Tests element e as the ordered search does; fills the hit's triangle data when it
// encloses the point.
bool testelement(const FaceIndex& ix, std::size_t e, double px, double py, FaceHit& h)
{
    ElemView r = (*ix.elems)[e];
    int nn = r.nn();
    Tri c = fetch(ix, r.grid(1), r.grid(2), r.grid(3));
    // The signed area of corners 1, 2, 3: (0, 0), (1, 0), (0, 1) gives +0.5, and a negative value
    // means they run clockwise. Swapping the order below makes the first triangle
    // counterclockwise; a quadrilateral is split along the diagonal 1-3 either way.
    double A = 0.5 * (c.x[0] * (c.y[1] - c.y[2]) + c.x[1] * (c.y[2] - c.y[0]) + c.x[2] * (c.y[0] - c.y[1]));
    bool rev = A < 0.0;
    int tris[2][3];
    int ntri = 1;
    if (!rev) {
        tris[0][0] = 1, tris[0][1] = 2, tris[0][2] = 3;
        tris[1][0] = 1, tris[1][1] = 3, tris[1][2] = 4;
    } else {
        tris[0][0] = 1, tris[0][1] = 3, tris[0][2] = 2;
        tris[1][0] = 1, tris[1][1] = 4, tris[1][2] = 3;
    }
    // Only counts of 4 and 8 have a fourth corner. Every other count is searched by the triangle
    // of its first three nodes alone.
    if (nn == 4 || nn == 8) ntri = 2;
    for (int t = 0; t < ntri; ++t) {
        std::int32_t g1 = r.grid(tris[t][0]), g2 = r.grid(tris[t][1]), g3 = r.grid(tris[t][2]);
        Tri q = fetch(ix, g1, g2, g3);
        double qy = py;
        // When the triangle's angles were lifted across the wrap, the point has to follow: -170
        // becomes 190. Without this it would miss a triangle that spans the wrap.
        if (q.flag == 1 && qy < -90.0) qy += 360.0;
        double det = (q.y[2] - q.y[0]) * (q.x[1] - q.x[0]) - (q.x[2] - q.x[0]) * (q.y[1] - q.y[0]);
        if (det == 0.0) continue;
        // Solves p = q0 + xi (q1 - q0) + eta (q2 - q0) by Cramer's rule; det is twice the signed
        // area, and a flat triangle was skipped above. For corners (0, 0), (2, 0), (0, 2) and
        // point (0.5, 1), det is 4, xi is 0.25 and eta is 0.5.
        double xi = ((q.y[2] - q.y[0]) * (px - q.x[0]) - (q.x[2] - q.x[0]) * (qy - q.y[0])) / det;
        double eta = ((q.x[1] - q.x[0]) * (qy - q.y[0]) - (q.y[1] - q.y[0]) * (px - q.x[0])) / det;
        double s = xi + eta;
        // The small tolerance lets both neighbours of a shared edge accept a point on it, so the
        // callers' order of preference decides between them. NaN coordinates fail every
        // comparison.
        if (xi >= -0.001 && xi <= 1.001 && eta >= -0.001 && eta <= 1.001 && s >= -0.001 && s <= 1.001) {
            h.elem = static_cast<std::int32_t>(e);
            h.reversed = rev;
            h.g = {g1, g2, g3};
            h.xi = xi;
            h.eta = eta;
            h.area = 0.5 * std::fabs(det);
            h.px = px;
            h.py = qy;
            return true;
        }
    }
    return false;
}

bool usableelement(int slot, ElemView r, std::size_t npos, std::span<const std::array<double, 3>> wt)
{
    if (r.owner() != slot) return false;
    int nn = r.nn();
    if (nn < 3 || nn > 20) return false;
    // All nodes are checked, not only the corners the search uses, since the interpolation reads
    // the mid-side nodes as well. An entry beyond the end of wt counts as having a weight.
    for (int j = 1; j <= nn; ++j) {
        std::int32_t g = r.grid(j);
        if (g < 1 || static_cast<std::size_t>(g) > npos) return false;
        if (static_cast<std::size_t>(g) <= wt.size() && wt[static_cast<std::size_t>(g - 1)][0] == 0.0) return false;
    }
    return true;
}

// The boxes an element can enclose points in: the corners of its triangles (after the
// angle fix), widened for the local-coordinate tolerance; a triangle lifted across the
// angle wrap also covers the point angles 360 lower.
int elementboxes(const FaceIndex& ix, ElemView r, std::array<std::array<double, 4>, 2>& boxes)
{
    int nn = r.nn();
    int idx[4] = {1, 2, 3, 4};
    int ntri = (nn == 4 || nn == 8) ? 2 : 1;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    bool lifted = false;
    for (int t = 0; t < ntri; ++t) {
        Tri q = t == 0 ? fetch(ix, r.grid(idx[0]), r.grid(idx[1]), r.grid(idx[2]))
                       : fetch(ix, r.grid(idx[0]), r.grid(idx[2]), r.grid(idx[3]));
        if (q.flag) lifted = true;
        for (int k = 0; k < 3; ++k) {
            lo[0] = std::min(lo[0], q.x[k]), hi[0] = std::max(hi[0], q.x[k]);
            lo[1] = std::min(lo[1], q.y[k]), hi[1] = std::max(hi[1], q.y[k]);
        }
    }
    // The pad must exceed what the 0.001 tolerance in testelement lets through, or the index would
    // miss faces the full scan finds. A box 2 by 1 is widened by 0.03 on each side; the second
    // term covers rounding at large coordinates.
    double pad = 0.01 * ((hi[0] - lo[0]) + (hi[1] - lo[1])) + 1e-12 * (std::fabs(lo[0]) + std::fabs(hi[0]) +
                                                                       std::fabs(lo[1]) + std::fabs(hi[1]));
    boxes[0] = {lo[0] - pad, hi[0] + pad, lo[1] - pad, hi[1] + pad};
    if (!lifted) return 1;
    boxes[1] = boxes[0];
    // A lifted box over 170 to 190 is also entered over -190 to -170, because a point given at
    // -175 is only raised to 185 once the element is tested.
    boxes[1][2] -= 360.0;
    boxes[1][3] -= 360.0;
    return 2;
}

}  // namespace

bool pointcell(const CellBox& box, double px, double py, FaceSearchState& st)
{
    // A coordinate with a cell count below 1 counts as inside and leaves its index alone. The two
    // coordinates are handled separately, so one can move on while the other keeps its earlier
    // cell.
    bool inx = true, iny = true;
    if (box.ncx >= 1) {
        int i = faceindex_cellof(px, box.xmin, box.xmax, box.ncx);
        if (i > 0) st.ix = i; else inx = false;
    }
    if (box.ncy >= 1) {
        int i = faceindex_cellof(py, box.ymin, box.ymax, box.ncy);
        if (i > 0) st.iy = i; else iny = false;
    }
    return inx && iny;
}

std::vector<std::array<double, 2>> slotpositions(std::span<const std::array<double, 10>> gridxyz, bool ztheta)
{
    std::vector<std::array<double, 2>> pos(gridxyz.size());
    for (std::size_t i = 0; i < gridxyz.size(); ++i)
        pos[i] = ztheta ? std::array<double, 2>{gridxyz[i][kNodeZ], gridxyz[i][kNodeTheta]}
                        : std::array<double, 2>{gridxyz[i][kNodeX], gridxyz[i][kNodeY]};
    return pos;
}

FaceIndex buildfaceindex(int slot, bool ztheta, const ElemTable& elems,
                         std::span<const std::array<std::int32_t, 3>> elemcell,
                         std::vector<std::array<double, 2>> pos, std::span<const std::array<double, 3>> wt,
                         const CellBox& cells)
{
    FaceIndex ix;
    ix.slot = slot;
    ix.ztheta = ztheta;
    // Only the address is kept, so the element table must outlive the index and keep its order:
    // items, ecell and the cache all go by position in it.
    ix.elems = &elems;
    ix.pos = std::move(pos);
    ix.cells = cells;
    std::size_t ne = elems.size();
    ix.ecell.assign(ne, {0, 0});
    ix.usable.assign(ne, 0);
    ix.cache.reset(ne);
    for (std::size_t e = 0; e < ne && e < elemcell.size(); ++e) ix.ecell[e] = {elemcell[e][0], elemcell[e][1]};

    std::vector<std::int32_t> use;
    std::vector<std::array<std::array<double, 4>, 2>> box;
    std::vector<int> nbox;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (std::size_t e = 0; e < ne; ++e) {
        if (!usableelement(slot, elems[e], ix.pos.size(), wt)) continue;
        std::array<std::array<double, 4>, 2> b{};
        int n = elementboxes(ix, elems[e], b);
        bool finite = true;
        for (int k = 0; k < n; ++k)
            for (double v : b[static_cast<std::size_t>(k)]) finite = finite && std::isfinite(v);
        if (!finite) continue;  // a face with a non-finite corner encloses nothing
        ix.usable[e] = 1;
        use.push_back(static_cast<std::int32_t>(e));
        box.push_back(b);
        nbox.push_back(n);
        for (int k = 0; k < n; ++k) {
            const auto& bb = b[static_cast<std::size_t>(k)];
            lo[0] = std::min(lo[0], bb[0]), hi[0] = std::max(hi[0], bb[1]);
            lo[1] = std::min(lo[1], bb[2]), hi[1] = std::max(hi[1], bb[3]);
        }
    }
    ix.nusable = static_cast<std::int64_t>(use.size());
    // With no usable face nbx stays 0, and facelocate returns on that before it divides by a
    // bucket size or reads a bucket.
    if (use.empty()) {
        ix.start.assign(1, 0);
        return ix;
    }

    // About one bucket per element, shaped like the covered box.
    double w = std::max(hi[0] - lo[0], 1e-300), h = std::max(hi[1] - lo[1], 1e-300);
    double n = static_cast<double>(use.size());
    // 100 faces over a box 4 wide and 1 high give fx = 20, hence 20 by 5 buckets. The limit of
    // 2048 per side keeps a very long, thin box from asking for an enormous grid.
    double fx = std::sqrt(n * w / h);
    ix.nbx = static_cast<int>(std::clamp(std::ceil(fx), 1.0, 2048.0));
    ix.nby = static_cast<int>(std::clamp(std::ceil(n / ix.nbx), 1.0, 2048.0));
    ix.bx0 = lo[0];
    ix.by0 = lo[1];
    ix.bdx = w / ix.nbx;
    ix.bdy = h / ix.nby;

    auto bucketrange = [&](const std::array<double, 4>& b, int& i0, int& i1, int& j0, int& j1) {
        // Clamping puts a box edge that lies exactly on the far side of the grid into the last
        // bucket, as facelocate does with a point there.
        auto clampi = [](double v, int m) { return static_cast<int>(std::clamp(std::floor(v), 0.0, m - 1.0)); };
        i0 = clampi((b[0] - ix.bx0) / ix.bdx, ix.nbx), i1 = clampi((b[1] - ix.bx0) / ix.bdx, ix.nbx);
        j0 = clampi((b[2] - ix.by0) / ix.bdy, ix.nby), j1 = clampi((b[3] - ix.by0) / ix.bdy, ix.nby);
    };
    std::size_t nb = static_cast<std::size_t>(ix.nbx) * static_cast<std::size_t>(ix.nby);
    std::vector<std::int64_t> count(nb + 1, 0);
    std::vector<std::size_t> cells1;
    auto collect = [&](std::size_t u) {
        cells1.clear();
        for (int k = 0; k < nbox[u]; ++k) {
            int i0, i1, j0, j1;
            bucketrange(box[u][static_cast<std::size_t>(k)], i0, i1, j0, j1);
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    cells1.push_back(static_cast<std::size_t>(j) * static_cast<std::size_t>(ix.nbx) +
                                     static_cast<std::size_t>(i));
        }
        // The two boxes of a lifted element can share buckets. A repeated entry would make
        // facelocate count the same face as two hits.
        if (nbox[u] > 1) {
            std::sort(cells1.begin(), cells1.end());
            cells1.erase(std::unique(cells1.begin(), cells1.end()), cells1.end());
        }
    };
    for (std::size_t u = 0; u < use.size(); ++u) {
        collect(u);
        for (std::size_t c : cells1) ++count[c + 1];
    }
    // Turns the counts into offsets: buckets holding 2, 0 and 3 faces give 0, 2, 2, 5, so bucket c
    // owns items from start[c] up to but not including start[c + 1].
    for (std::size_t c = 0; c < nb; ++c) count[c + 1] += count[c];
    ix.start = count;
    ix.items.resize(static_cast<std::size_t>(count[nb]));
    std::vector<std::int64_t> fill(count.begin(), count.end() - 1);
    // The second pass visits the faces in the same ascending order as the first, so each bucket
    // lists them in stored order. facelocate relies on that to settle ties.
    for (std::size_t u = 0; u < use.size(); ++u) {
        collect(u);
        for (std::size_t c : cells1) ix.items[static_cast<std::size_t>(fill[c]++)] = use[u];
    }
    return ix;
}

FaceHit facelocate(const FaceIndex& ix, double px, double py, FaceSearchState& st)
{
    FaceHit best;
    best.px = px, best.py = py, best.py0 = py;
    // Runs before the early return, so the search state moves on even for a point that no face can
    // hold.
    bool inside = pointcell(ix.cells, px, py, st);
    // Written as negated ranges so that a NaN coordinate also returns here, before the conversions
    // to int.
    if (ix.nbx < 1 || !(px >= ix.bx0 && px <= ix.bx0 + ix.nbx * ix.bdx) ||
        !(py >= ix.by0 && py <= ix.by0 + ix.nby * ix.bdy))
        return best;
    int i = static_cast<int>(std::min(std::floor((px - ix.bx0) / ix.bdx), ix.nbx - 1.0));
    int j = static_cast<int>(std::min(std::floor((py - ix.by0) / ix.bdy), ix.nby - 1.0));
    std::size_t b = static_cast<std::size_t>(j) * static_cast<std::size_t>(ix.nbx) + static_cast<std::size_t>(i);
    int found = 0, tested = 0;
    for (std::int64_t k = ix.start[b]; k < ix.start[b + 1]; ++k) {
        std::size_t e = static_cast<std::size_t>(ix.items[static_cast<std::size_t>(k)]);
        int p = faceindex_passof(st, ix.ecell[e][0], ix.ecell[e][1]);
        // The shortcut is taken only for a point inside the cell box. Outside it, part of the cell
        // is carried over from an earlier point, and all hits must be counted to tell whether that
        // mattered.
        if (found > 0 && inside && p >= best.pass) continue;  // cannot be reached before the current choice
        ++tested;
        FaceHit h;
        if (!testelement(ix, e, px, py, h)) continue;
        ++found;
        // The strict comparison keeps the earlier element on a tie. If elements 4 and 9 both hold
        // the point, 9 wins when it is in pass 1 and 4 in pass 2, but 4 wins when both are in pass
        // 1.
        if (p < best.pass) {
            h.pass = p;
            h.py0 = py;
            best = h;
        }
    }
    best.tested = tested;
    // With a single hit the face is the same whatever cell came in. With several, another incoming
    // cell could rank them differently, so faceinterppoints searches such a point again for each
    // call.
    best.stateful = !inside && found > 1;
    return best;
}

FaceHit facelocatescan(const FaceIndex& ix, double px, double py, FaceSearchState& st)
{
    FaceHit none;
    none.px = px, none.py = py, none.py0 = py;
    pointcell(ix.cells, px, py, st);
    int tested = 0;
    // faceindex_passof puts an element in exactly one pass, so none is tested twice, and the first
    // hit in pass and stored order can be returned at once. The tested count can exceed
    // facelocate's, which only sees one bucket.
    for (int pass = 1; pass <= 4; ++pass) {
        for (std::size_t e = 0; e < ix.usable.size(); ++e) {
            if (!ix.usable[e] || faceindex_passof(st, ix.ecell[e][0], ix.ecell[e][1]) != pass) continue;
            ++tested;
            FaceHit h;
            if (testelement(ix, e, px, py, h)) {
                h.pass = pass;
                h.tested = tested;
                h.py0 = py;
                return h;
            }
        }
    }
    none.tested = tested;
    return none;
}

}  // namespace marvex
