// Shared pieces of the weight-file readers.
#include "surface/weightapply.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The weight readers show the line they cannot read without its trailing blanks and with
// its tabs as they are.
constexpr ShownLine kWeightLine{ShownLine::Layout::Trimmed, 0, false};

}  // namespace

// The slot number indexes the option table unchecked, so callers must range-check s first, as
// clearweights does.
WeightOpt weightoption(const RunContext& ctx, WeightPass mode, int s)
{
    auto us = static_cast<std::size_t>(s);
    return mode == WeightPass::Area ? ctx.surftab.fitwt[us] : ctx.surftab.rbwt[us];
}

int weightid(const RunContext& ctx, WeightPass mode, int s)
{
    auto us = static_cast<std::size_t>(s);
    return mode == WeightPass::Area ? ctx.surftab.fitwtid[us] : ctx.surftab.rbwtid[us];
}

// A grid shared by several slots yields one pair per entry. Sorting on (grid id, row) puts those
// pairs side by side with rows ascending, which rowsof relies on for its binary search and for
// entry order.
GridIdIndex grididindex(const GridArrays& g)
{
    GridIdIndex ix;
    auto n = static_cast<std::size_t>(g.ngt);
    ix.byid.reserve(n);
    for (std::size_t r = 0; r < n; ++r) {
        if (g.gridtab[r][0] > 0) ix.byid.emplace_back(g.gridtab[r][1], static_cast<std::int32_t>(r));
    }
    std::sort(ix.byid.begin(), ix.byid.end());
    return ix;
}

std::pair<const std::pair<std::int32_t, std::int32_t>*, const std::pair<std::int32_t, std::int32_t>*>
rowsof(const GridIdIndex& ix, int gid)
{
    // INT32_MIN sorts before every real row, so the search lands on the first pair of gid: with
    // pairs (12,4) and (12,9), looking up 12 starts at (12,4).
    auto lo = std::lower_bound(ix.byid.begin(), ix.byid.end(), std::pair<std::int32_t, std::int32_t>{gid, INT32_MIN});
    auto hi = lo;
    while (hi != ix.byid.end() && hi->first == gid) ++hi;
    // The pointers lead into the index itself, so it must outlive them unchanged. An unknown gid
    // gives two equal pointers, an empty range.
    return {ix.byid.data() + (lo - ix.byid.begin()), ix.byid.data() + (hi - ix.byid.begin())};
}

void clearweights(const RunContext& ctx, GridArrays& g, WeightPass mode, WeightOpt option)
{
    auto n = static_cast<std::size_t>(g.ngt);
    int nslot = ctx.cardcounts.nslot;
    for (std::size_t r = 0; r < n; ++r) {
        int s = g.gridtab[r][0];
        if (s < 1 || s > nslot || weightoption(ctx, mode, s) != option) continue;
        g.filewt[r][weightcolumn(mode)] = 0.0;
        if (mode == WeightPass::Area) g.loaddir[r] = {0.0, 0.0, 0.0};
    }
}

void setweight(GridArrays& g, std::size_t row, WeightPass mode, const Vec3& v)
{
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector (3, 0, 4) gives weight 5 and, in the area pass, direction (0.6, 0, 0.8).
    g.filewt[row][weightcolumn(mode)] = len;
    if (mode != WeightPass::Area) return;
    Vec3& d = g.loaddir[row];
    if (len > 1e-20) d = {v[0] / len, v[1] / len, v[2] / len};
    // The cut-off applies to components already divided by the length, so it is relative to the
    // vector's size; the direction is not rescaled afterwards.
    for (double& c : d)
        if (std::fabs(c) < 1e-6) c = 0.0;
}

std::vector<std::string> linevalues(std::string_view line)
{
    return listvalues(line);
}

void weightformaterror(RunContext& ctx, std::string_view line)
{
    formaterrorstop(ctx, "loads", line, {}, kWeightLine);
}

void weightformaterror(RunContext& ctx, int unit, std::string_view line)
{
    formaterrorstop(ctx, "loads", line, inthefile(ctx.io.name(unit), ctx.io.lineno(unit)), kWeightLine);
}

}  // namespace marvex
