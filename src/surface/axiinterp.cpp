// Axisymmetric interpolation by radius (see axiinterp.hpp).
#include "surface/axiinterp.hpp"

#include <algorithm>
#include <cmath>

#include "records/datakind.hpp"

namespace marvex {

namespace {

// A three-node element may carry 0 as its third grid, meaning that it has no mid-side node; both
// this test and the index build allow for that.
bool hasmid(ElemView r) { return r.nn() == 3 && r.grid(3) != 0; }

// Weights of nodes 1, 2, 3 of element r at radius q; false when the element does not hold q.
bool axiweights(const AxiIndex& ax, ElemView r, double q, double w[3])
{
    // Interpolates linearly between the two nodes around q. A mid-side node splits the element in
    // two parts: with end radii 10 and 20 and the middle at 14, q = 12 gives 0.5 to node 1 and 0.5
    // to node 3, and q = 17 gives 0.5 to nodes 2 and 3. The end nodes may come in either radial
    // order, which the r1 < r2 tests sort out.
    double r1 = ax.rad[static_cast<std::size_t>(r.grid(1) - 1)], r2 = ax.rad[static_cast<std::size_t>(r.grid(2) - 1)];
    double lo = std::min(r1, r2), hi = std::max(r1, r2);
    int part = 0;
    double rm = 0.0;
    if (hasmid(r)) {
        rm = ax.rad[static_cast<std::size_t>(r.grid(3) - 1)];
        if (q < rm) hi = rm, part = 1;
        else lo = rm, part = 2;
    }
    // Written as a negated range test so that a NaN radius is rejected as well.
    if (!(lo <= q && q <= hi)) return false;
    // Equal ends: the end value, not a division by zero.
    double t;
    if (hi > lo) t = (q - lo) / (hi - lo);
    else t = part == 1 ? 0.0 : 1.0;
    w[0] = w[1] = w[2] = 0.0;
    if (part == 0) {
        if (r1 < r2) w[1] = t, w[0] = 1.0 - t;
        else w[0] = t, w[1] = 1.0 - t;
    } else if (part == 1) {
        w[r1 < r2 ? 0 : 1] = 1.0 - t;
        w[2] = t;
    } else {
        w[r1 < r2 ? 1 : 0] = t;
        w[2] = 1.0 - t;
    }
    return true;
}

}  // namespace

// Builds a bucket list over radius so that a lookup tests only a few elements. Elements of the
// slot are kept when their grids are valid, none has weight zero in wt, and their end radii are
// finite; nodes beyond the end of wt are accepted. The index stores a pointer to elems, so that
// table must outlive it, and its elements must keep their positions.
AxiIndex buildaxiindex(int slot, const ElemTable& elems, std::vector<double> rad,
                       std::span<const std::array<double, 3>> wt)
{
    AxiIndex ax;
    ax.slot = slot;
    ax.elems = &elems;
    ax.rad = std::move(rad);
    std::vector<std::int32_t> use;
    std::vector<std::array<double, 2>> span;
    double lo = 1e300, hi = -1e300;
    for (std::size_t e = 0; e < elems.size(); ++e) {
        ElemView r = elems[e];
        if (r.owner() != slot || r.nn() < 2 || r.nn() > 20) continue;
        bool ok = true;
        double a = 1e300, b = -1e300;
        for (int j = 1; j <= r.nn() && ok; ++j) {
            std::int32_t g = r.grid(j);
            if (j == 3 && r.nn() == 3 && g == 0) continue;  // no mid-side node
            if (g < 1 || static_cast<std::size_t>(g) > ax.rad.size()) { ok = false; break; }
            if (static_cast<std::size_t>(g) <= wt.size() && wt[static_cast<std::size_t>(g - 1)][0] == 0.0) ok = false;
            if (j <= 2 || (j == 3 && hasmid(r))) {
                double q = ax.rad[static_cast<std::size_t>(g - 1)];
                a = std::min(a, q), b = std::max(b, q);
            }
        }
        if (!ok || !std::isfinite(a) || !std::isfinite(b)) continue;
        use.push_back(static_cast<std::int32_t>(e));
        span.push_back({a, b});
        lo = std::min(lo, a), hi = std::max(hi, b);
    }
    if (use.empty()) {
        // With no usable element nb keeps its default, and start still holds one entry.
        ax.start.assign(1, 0);
        return ax;
    }
    ax.nb = static_cast<int>(std::clamp(static_cast<double>(use.size()), 1.0, 1e6));
    ax.r0 = lo;
    // If the whole range is a single radius, a width of 1 avoids dividing by zero in bucket.
    ax.dr = hi > lo ? (hi - lo) / ax.nb : 1.0;
    auto bucket = [&](double q) {
        return static_cast<std::size_t>(std::clamp(std::floor((q - ax.r0) / ax.dr), 0.0, ax.nb - 1.0));
    };
    // Counts per bucket, turns the counts into start offsets and then fills. Spans 0 to 10 and 10
    // to 20 give two buckets of width 10; the first element also lands in bucket 1 because it ends
    // on the border, so start is 0, 1, 3 and items has three entries.
    std::vector<std::int64_t> count(static_cast<std::size_t>(ax.nb) + 1, 0);
    for (const auto& s : span)
        for (std::size_t b = bucket(s[0]); b <= bucket(s[1]); ++b) ++count[b + 1];
    for (std::size_t b = 0; b < static_cast<std::size_t>(ax.nb); ++b) count[b + 1] += count[b];
    ax.start = count;
    ax.items.resize(static_cast<std::size_t>(count.back()));
    // fill is a moving copy of the start offsets, which leaves ax.start intact for lookups.
    std::vector<std::int64_t> fill(count.begin(), count.end() - 1);
    for (std::size_t u = 0; u < use.size(); ++u)
        for (std::size_t b = bucket(span[u][0]); b <= bucket(span[u][1]); ++b)
            ax.items[static_cast<std::size_t>(fill[b]++)] = use[u];
    return ax;
}

FaceResult axiinterp(const AxiIndex& ax, double x, double y, int kind, const NodeField& field)
{
    FaceResult res;
    double q = std::sqrt(x * x + y * y);
    if (ax.nb < 1 || !(q >= ax.r0 && q <= ax.r0 + ax.nb * ax.dr)) return res;
    // The outermost radius would fall one past the last bucket, so it is pulled back, just as the
    // build clamps it.
    std::size_t b = static_cast<std::size_t>(std::min(std::floor((q - ax.r0) / ax.dr), ax.nb - 1.0));
    for (std::int64_t k = ax.start[b]; k < ax.start[b + 1]; ++k) {
        ElemView r = (*ax.elems)[static_cast<std::size_t>(ax.items[static_cast<std::size_t>(k)])];
        double w[3];
        // The first element that holds q supplies the result. Buckets keep the table order, so at
        // a radius shared by two elements the earlier one wins.
        if (!axiweights(ax, r, q, w)) continue;
        res.notfound = 0;
        res.scheme = FaceScheme::Linear;
        int nw = hasmid(r) ? 3 : 2;
        for (int j = 0; j < nw; ++j) {
            std::int32_t g = r.grid(j + 1);
            // Six-component kinds fill all six values; a one-value kind goes into the third entry,
            // val[2]. For other kinds the result counts as found, but nothing is added to it.
            if (datakind::sixcomponents(kind)) {
                for (int c = 0; c < 6; ++c) res.val[static_cast<std::size_t>(c)] += w[j] * field.at(g, c);
            } else if (datakind::onevalue(kind)) {
                res.val[2] += w[j] * field.at(g, 0);
            }
        }
        return res;
    }
    return res;
}

}  // namespace marvex
