// Surface statistics over one slot's contiguous entries. The figures of each entry (the
// displacement along the fit direction and the slopes, with their trigonometry) and their
// weighted terms are found in fixed blocks of entries on the cores, each block also
// keeping its extremes; the terms are then summed over the entries in order on the calling
// thread, so every figure is the one of a single pass on one core.
#include "rigidbody/surfstats.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "rigidbody/fitdirection.hpp"
#include "fitviews/normframe.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The removal of the statistics' selector 2: piston and the two tilts.
void removepistontilt(const std::array<double, 6>& m, double x, double y, double z, double* u)
{
    u[2] = u[2] - m[2] - m[3] * y + m[4] * x;
    u[0] -= m[4] * z;
    u[1] += m[3] * z;
    u[3] -= m[3];
    u[4] -= m[4];
}

// What one call reads, the same for every entry of the slot.
struct StatsSlot {
    const RunContext& ctx;
    const SurfStatsCall& call;
    const GridArrays& g;
    const ResultsArray& ra;
    const RbRes& rb;
    std::int64_t count = 0;
    int geomtype = 0;
    DispComp dispcomp = DispComp::Sag;
    std::array<double, 3> axis{};
    int pf = -1;
};

// The figures of one entry: displacement, tilt and the two slopes.
struct EntryFigures {
    double f, t, s1, s2;
};

EntryFigures entryfigures(const StatsSlot& st, std::int64_t e)
{
    const auto ie = static_cast<std::size_t>(e - 1);
    const GridArrays& g = st.g;
    const double* rec = sixvalues(st.ra, false, st.call.lc, e);
    double u[6];
    for (int k = 0; k < 6; ++k) u[k] = rec[k];
    const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
    double f = 0.0;
    if (st.call.source == kStatsFromBlock1) {
        // The rigid-body table is read only when a removal asks for it: a run that
        // removes nothing may not have one yet.
        const int rbsel = st.call.rbsel;
        if (rbsel >= kStatsRemovePistonTilt && rbsel <= kStatsRemoveInPlane) {
            const std::array<double, 6>& m = st.rb.dist.at(st.call.slot, st.call.lc);
            if (rbsel == kStatsRemovePistonTilt) removepistontilt(m, x, y, z, u);
            else if (rbsel == kStatsRemoveAll) rbsubrow6(kRbsubAll, m, x, y, z, u);
            else rbsubrow6(kRbsubDec, m, x, y, z, u);
        }
        const std::array<double, 3> d = statsdirection(st.dispcomp, st.geomtype, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], st.axis);
        f = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    } else {
        f = st.pf >= 0 ? rec[st.pf] : 0.0;
    }
    const std::array<double, 3> om = normframe(g.gridnorm[ie], g.gridxyz[ie][kNodeTheta] * kDegToRad, {u[3], u[4], u[5]});
    return {f, std::sqrt(om[0] * om[0] + om[1] * om[1]), -std::tan(om[1]), std::tan(om[0])};
}

// Extremes of the figures over a stretch of entries, and the first entry (0: none) that
// stands for the whole slot.
struct StatsExtremes {
    double fmax = -1e20, fmin = 1e20, tmax = -1e20, tmin = 1e20, s1max = -1e20, s1min = 1e20, s2max = -1e20,
           s2min = 1e20;
    std::int64_t single = 0;

    void add(const EntryFigures& v)
    {
        fmax = std::max(fmax, v.f);
        fmin = std::min(fmin, v.f);
        tmax = std::max(tmax, v.t);
        tmin = std::min(tmin, v.t);
        s1max = std::max(s1max, v.s1);
        s1min = std::min(s1min, v.s1);
        s2max = std::max(s2max, v.s2);
        s2min = std::min(s2min, v.s2);
    }
    // Joins the extremes of the stretch that follows: on equal values the earlier one
    // stays, as in one pass.
    void join(const StatsExtremes& o)
    {
        fmax = std::max(fmax, o.fmax);
        fmin = std::min(fmin, o.fmin);
        tmax = std::max(tmax, o.tmax);
        tmin = std::min(tmin, o.tmin);
        s1max = std::max(s1max, o.s1max);
        s1min = std::min(s1min, o.s1min);
        s2max = std::max(s2max, o.s2max);
        s2min = std::min(s2min, o.s2min);
        if (single == 0) single = o.single;
    }
};

// The weighted terms of one entry's sums (zero for an entry without area weight, which
// leaves a sum as it stands).
struct EntryTerms {
    double wf, wff, wtt, w11, w22;  // no initialisers: the blocks fill the room, not one thread
};

// One entry: its terms in t (zero without area weight) and its extremes in x; false when
// the entry stands for the whole slot (noted in x), so that the entries after it do not
// count.
bool entrystep(const StatsSlot& st, std::int64_t e, StatsExtremes& x, EntryTerms& t)
{
    t = EntryTerms{};
    const double w = st.g.gridwt[static_cast<std::size_t>(e - 1)][0];
    if (!(w > 0.0)) return true;
    const EntryFigures v = entryfigures(st, e);
    if (st.count < 2 || w == 1.0) {
        x.single = e;
        return false;
    }
    x.add(v);
    const double wf = w * v.f, wt = w * v.t, w1 = w * v.s1, w2 = w * v.s2;
    t = {wf, wf * v.f, wt * v.t, w1 * v.s1, w2 * v.s2};
    return true;
}

// Terms of entries [b0, b1) of the slot (0-based within it) into terms, with the extremes.
StatsExtremes blockterms(const StatsSlot& st, std::int64_t first, std::size_t b0, std::size_t b1, EntryTerms* terms)
{
    StatsExtremes x;
    for (std::size_t i = b0; i < b1; ++i)
        if (!entrystep(st, first + static_cast<std::int64_t>(i), x, terms[i])) break;
    return x;
}

// The weighted sums of the entries, with their extremes.
struct StatsSums {
    StatsExtremes x;
    double sf = 0, sff = 0, stt = 0, s11 = 0, s22 = 0;

    void add(const EntryTerms& t)
    {
        sf += t.wf;
        sff += t.wff;
        stt += t.wtt;
        s11 += t.w11;
        s22 += t.w22;
    }
};

// The whole slot in one pass on the calling thread: a slot of one block, or one core.
StatsSums onepass(const StatsSlot& st, std::int64_t first, std::size_t n)
{
    StatsSums sums;
    for (std::size_t i = 0; i < n; ++i) {
        EntryTerms t;
        if (!entrystep(st, first + static_cast<std::int64_t>(i), sums.x, t)) break;
        sums.add(t);
    }
    return sums;
}

// The slot in fixed blocks on the cores, the terms summed in entry order afterwards.
StatsSums blockpass(const StatsSlot& st, std::int64_t first, std::size_t n)
{
    const std::unique_ptr<EntryTerms[]> terms(new EntryTerms[n]);
    const auto parts = rowblockparts<StatsExtremes>(
        n, [&](std::size_t b0, std::size_t b1, StatsExtremes& part) { part = blockterms(st, first, b0, b1, terms.get()); });
    StatsSums sums;
    for (const StatsExtremes& p : parts) {
        sums.x.join(p);
        if (sums.x.single != 0) return sums;
    }
    for (std::size_t i = 0; i < n; ++i) sums.add(terms[i]);
    return sums;
}

}  // namespace

SurfStatsRec surfstats(const RunContext& ctx, const SurfStatsCall& call, const GridArrays& g,
                       const std::vector<SlotRange>& ranges,
                       const ResultsArray& ra, const RbRes& rb, const std::vector<std::array<double, 3>>& fitaxes)
{
    const int s = call.slot;
    const auto ss = static_cast<std::size_t>(s);
    const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
    const double slpwt = ctx.fitopts.slpwt[ss];
    const double area = g.slotwt[ss][0];
    const StatsSlot st{ctx, call, g, ra, rb, sr.count, ctx.surftab.geomtype[ss], ctx.runcontrol.dispcomp,
                       slotfitaxis(fitaxes, s), planeplace(ra, call.fitsel == kStatsCorrected ? 14 : 9)};

    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(sr.count, 0));
    const StatsSums sums = n <= kRowBlock || rowthreads() == 1 ? onepass(st, sr.first, n) : blockpass(st, sr.first, n);
    const StatsExtremes& x = sums.x;

    SurfStatsRec r{};
    if (x.single != 0) {
        const EntryFigures v = entryfigures(st, x.single);
        r = {v.f, 0.0, v.f, v.f, v.f, v.t, 0.0, v.s1, 0.0, v.s2, 0.0, 0.0};
    } else {
        const double sf = sums.sf, sff = sums.sff, stt = sums.stt, s11 = sums.s11, s22 = sums.s22;
        auto peak = [](double lo, double hi) { return std::max(std::fabs(lo), std::fabs(hi)); };
        r = {std::sqrt(sff), x.fmax - x.fmin, x.fmax, x.fmin, sf, std::sqrt(stt), peak(x.tmin, x.tmax), std::sqrt(s11),
             peak(x.s1min, x.s1max), std::sqrt(s22), peak(x.s2min, x.s2max), 0.0};
    }
    const auto nn = static_cast<double>(sr.count);
    r[11] = slpwt > 0.0 && sr.count > 1 && area > 0.0 ? (1.0 - slpwt) * r[0] + slpwt * r[5] * std::sqrt(area / nn) : r[0];
    return r;
}

}  // namespace marvex
