// The shape-function table of a hit map and its passes (see hitshape.hpp).
#include "arrays/hitshape.hpp"

#include <algorithm>
#include <cmath>

#include "arrays/arrdef.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/pointvalues.hpp"
#include "arrays/xodata.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "poly/fitparallel.hpp"
#include "run/runcontext.hpp"
#include "surface/sectorexpand.hpp"

namespace marvex {

// Corner angles of a crystal axis repeat every 180 degrees, so a plain weighted sum fails where
// neighbouring corners lie on either side of the wrap. With a = {85, -85, 85} and w = {0.2, 0.6,
// 0.2}, the second corner becomes 95, the sum is 17 + 57 + 17 = 91, and the result is -89; without
// the shift it would be -17.
double caosum(const std::array<double, 3>& a, const std::array<double, 3>& w)
{
    double sum = w[0] * a[0];
    for (std::size_t k = 1; k < 3; ++k) {
        double v = a[k];
        // The shift takes its direction from the sign of the first corner, not from the sign of
        // the difference. It therefore moves v towards a[0] only while the corners lie within
        // [-90, 90].
        if (std::abs(v - a[0]) > 100.0) {
            if (a[0] < 0.0) v -= 180.0;
            else if (a[0] > 0.0) v += 180.0;
        }
        sum += w[k] * v;
    }
    if (sum > 90.0) sum -= 180.0;
    else if (sum < -90.0) sum += 180.0;
    return sum;
}

ShpTab shppass(RunContext& ctx, const TriaSearch& ts, const ArrPlaced& placed, std::int64_t meshbase)
{
    const ArrDef& a = placed.def;
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Begin Array Interpolation: SID =", ctx.surftab.id[static_cast<std::size_t>(a.slot)]});
        ctx.io.writelist(ctx.units.screen, {"  Calc Shape Functions for array pts"});
    }
    const std::size_t npts = placed.pts.size();
    std::vector<TriaHit> hits(npts);
    FitChunks chunks(static_cast<std::int64_t>(npts));
    // Each block writes only its own elements of `hits`, so the order in which blocks finish
    // cannot change the table.
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            const ArrPt& p = placed.pts[static_cast<std::size_t>(j)];
            if (!p.outside) hits[static_cast<std::size_t>(j)] = findtriahit(ts, p.xr, p.yr);
        }
    });

    ShpTab tab;
    tab.mask.assign(npts, 1);
    tab.corner.assign(npts, {0, 0, 0});
    tab.w.assign(npts, {0.0, 0.0, 0.0});
    // The grid entries the table uses, each once, so that a pass reads each nodal value once.
    std::vector<std::int32_t> used;
    used.reserve(npts * 3);
    for (const TriaHit& h : hits)
        if (h.notfound == 0) used.insert(used.end(), h.nodes.begin(), h.nodes.begin() + 3);
    // Ascending order is required by the binary search further down, which turns a grid entry into
    // its index in `used`. With used = {4, 9, 12}, entry 9 becomes corner index 1.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    tab.nodes = used;

    // Counting, trace output and progress lines run in this second, serial loop so that they
    // appear in point order whatever the blocks did.
    const bool trace = diag > kDiagHigh && ctx.reportopen();
    int progress = 0;
    std::int64_t count = 0;
    std::size_t i = 0;
    // `i` follows the points row by row, column fastest, so `placed.pts` must hold at least nx *
    // ny points in that order. With nx = 3, row 2 column 1 is point 3.
    for (int row = 1; row <= a.ny; ++row)
        for (int col = 1; col <= a.nx; ++col, ++i) {
            ++count;
            const TriaHit& h = hits[i];
            // An inside point that no triangle encloses also keeps mask 1 but is not counted here;
            // shpeval adds it to `noface`.
            if (placed.pts[i].outside) {
                ++tab.outside;
            } else if (h.notfound == 0) {
                tab.mask[i] = 0;
                for (std::size_t k = 0; k < 3; ++k) {
                    const auto at = std::lower_bound(used.begin(), used.end(), h.nodes[k]);
                    tab.corner[i][k] = static_cast<std::int32_t>(at - used.begin());
                    tab.w[i][k] = h.w[k];
                }
                if (trace) findtriatrace(ctx, ts, arrpointid(ctx, a, meshbase, col, row), h);
            }
            if (++progress == 1000) {
                progress = 0;
                if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Progress: #Array Point ShapeFun=", count});
            }
        }
    return tab;
}

void shpeval(RunContext& ctx, const ShpTab& tab, const ArrPlaced& placed, const ShpEvalIn& in, ArrPassValues& out)
{
    const std::size_t npts = placed.pts.size();
    const double nodata = nodataval(in.fmt);
    // Every point starts as a no-data point, and only a completed sum overwrites it. The early
    // exits of the loop below therefore need no clean-up.
    const ArrVec marker{0.0, 0.0, nodata, 0.0, 0.0, 0.0};
    out.vraw.assign(npts, marker);
    out.vout.assign(npts, marker);
    out.nodata.assign(npts, 1);
    out.outside = tab.outside;
    out.noface = 0;

    // The nodal values of the pass, each read once.
    const bool cao = in.kind == datakind::kCao;
    const double lambda = ctx.solreals.wavelength;
    // A zero wavelength makes the factor 0, so the angles come out as 0 instead of dividing by
    // zero.
    const double inv = lambda != 0.0 ? 1.0 / lambda : 0.0;
    std::vector<double> value(tab.nodes.size(), 0.0);
    std::vector<std::uint8_t> have(tab.nodes.size(), 1);
    for (std::size_t u = 0; u < tab.nodes.size(); ++u) {
        const int g = tab.nodes[u];
        if (in.layer == 0) {
            const ResultsArray& ra = *in.results;
            // Columns 3 and 8 of this row group are values 9 and 14 of the whole record.
            const double v = ra.get(ra.row(ctx, RowGroup::DistSecond, in.lc, g, cao ? 8 : 3));
            value[u] = cao ? v * inv : v;
            continue;
        }
        // Row numbers count from 1 and 0 means no row, hence the r - 1 below.
        const std::int64_t r = xorowof(ctx, *in.xo, in.lens, g, in.layer, in.lc);
        if (r == 0) {
            have[u] = 0;
            continue;
        }
        const auto& row = in.xo->values[static_cast<std::size_t>(r - 1)];
        value[u] = cao ? row[1] * inv : row[0];
    }

    const int nseg = ctx.runcontrol.nseg;
    const SymmType symm = ctx.runcontrol.symmtype;
    // One byte per point lets blocks flag their points concurrently; the counter itself is raised
    // only after the blocks have ended.
    std::vector<std::uint8_t> missing(npts, 0);
    FitChunks chunks(static_cast<std::int64_t>(npts));
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            const auto i = static_cast<std::size_t>(j);
            if (tab.mask[i]) continue;
            const auto& c = tab.corner[i];
            if (!have[static_cast<std::size_t>(c[0])] || !have[static_cast<std::size_t>(c[1])] ||
                !have[static_cast<std::size_t>(c[2])]) {
                missing[i] = 1;
                continue;
            }
            const std::array<double, 3> a{value[static_cast<std::size_t>(c[0])], value[static_cast<std::size_t>(c[1])],
                                          value[static_cast<std::size_t>(c[2])]};
            const std::array<double, 3>& w = tab.w[i];
            const double sum = cao ? caosum(a, w) : w[0] * a[0] + w[1] * a[1] + w[2] * a[2];
            ArrVec v{0.0, 0.0, sum, 0.0, 0.0, 0.0};
            const ArrPt& p = placed.pts[i];
            // The expansion changes v in place and must precede hitpointvalues, so that both the
            // raw and the output values belong to the point's real sector.
            if (nseg > 1 && p.sectno >= 1) sectorexpand(p.mirsgn, p.pang, p.redang, v.data(), p.sectno, symm);
            out.vout[i] = hitpointvalues(ctx, in.kind, in.fmt, v);
            out.vraw[i] = v;
            out.nodata[i] = 0;
        }
    });
    for (std::size_t i = 0; i < npts; ++i)
        if ((tab.mask[i] && !placed.pts[i].outside) || missing[i]) ++out.noface;
}

}  // namespace marvex
