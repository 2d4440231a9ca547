// Surface geometry summary and checks: aperture and normalising radii, best-fit sphere, node errors against the nominal shape.
//
// For every slot set up, the geometry summary settles the radii that later phases
// normalise with (aperture radius and half-widths, smallest node radius, rigid-body
// radius, polynomial normalising values, vertex-and-edge curvature), measures how far each
// area-weighted node lies from the slot's design surface, keeps the extremes of the node
// positions, and writes the summary of the report. A node outside the domain of the
// surface equation is listed and stops the run once every slot has been reported.
#include "surface/surfgeom.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/slotshape.hpp"
#include "shapes/aperture.hpp"
#include "shapes/gsurf.hpp"
#include "surface/ownerrows.hpp"

namespace marvex {

namespace {

constexpr double kSurfgeomBig = 1e20;
constexpr int kConic = 1;
constexpr int kMaxSpherePasses = 10;

const std::string kSurfgeomRule = "  " + std::string(78, '-');

// The statistics of one slot: eleven quantities (r, theta, x, y, z in VCID, the geometry
// error, r, theta, x, y, z in FCID), each with its maximum, minimum and weighted sum.
struct SlotStats {
    std::array<double, 11> max, min, sum;
    int count = 0;
    SlotStats()
    {
        max.fill(-kSurfgeomBig);
        min.fill(kSurfgeomBig);
        sum.fill(0.0);
    }
    void widen(const std::array<double, 11>& v)
    {
        for (std::size_t q = 0; q < 11; ++q) {
            max[q] = std::max(max[q], v[q]);
            min[q] = std::min(min[q], v[q]);
        }
    }
};

// The eleven statistics quantities of a node.
std::array<double, 11> statvalues(const std::array<double, 10>& p, double e)
{
    return {p[3], p[4], p[0], p[1], p[2], e, p[8], p[9], p[5], p[6], p[7]};
}

// Maxima and minima over the rows of a slot: each fixed block's own on the cores, then the
// blocks' joined in block order. std::max and std::min keep the first of equal values and
// pass over a NaN in second place, at every level alike, so the result is the value one
// pass over the rows gives, whatever the grouping. `Part` has a join(const Part&).
template <class Part, class Fill>
Part blockextremes(std::size_t n, const Part& init, Fill fill)
{
    return reducerowblocks(n, init, fill, [](Part& all, const Part& p) { all.join(p); });
}

// The report, when it is open.
struct Report {
    RunContext& ctx;
    bool open;
    void line(std::string_view l) const
    {
        if (open) ctx.io.write(ctx.units.report, l);
    }
    void fmtline(std::string_view f, std::initializer_list<FArg> args) const
    {
        if (open) ctx.io.write(ctx.units.report, f, args);
    }
};

constexpr std::string_view kStatFmt = "(2X,A,1PE11.4,T40,A,1PE11.4,T62,A,1PE11.4)";

void statline(const Report& rep, std::string_view head, char letter, const SlotStats& s, std::size_t q)
{
    std::string mx = std::string(head) + std::string(1, letter) + "max =";
    std::string mn = std::string(1, letter) + "min  =";
    std::string av = std::string(1, letter) + "avg  =";
    rep.fmtline(kStatFmt, {mx, s.max[q], mn, s.min[q], av, s.sum[q]});
}

// The five coordinate statistics of one frame: R, T, X, Y, Z from position `first`.
void framestats(const Report& rep, const SlotStats& s, std::size_t first, std::string_view frame)
{
    static constexpr char letters[] = {'R', 'T', 'X', 'Y', 'Z'};
    for (std::size_t q = 0; q < 5; ++q) {
        std::string head = "  Node " + std::string(1, letters[q]) + " (" + std::string(frame) + "): ";
        statline(rep, head, letters[q], s, first + q);
    }
}

// The best-fit sphere of a CONIC slot: Newton steps on the curvature and the vertex offset
// of a sphere whose centre lies on the axis, over the slot's rigid-body-weighted nodes.
struct SphereFit {
    double sroc = 0.0, z0 = 0.0, rms = 0.0;
    int passes = 0;
    bool passlimit = false;
};

SphereFit bestsphere(RunContext& ctx, int slot, const RowList& rows, const GridArrays& g)
{
    SphereFit fit;
    const double roc = ctx.surftab.roc[static_cast<std::size_t>(slot)];
    if (rows.size() < 2 || roc == 0.0) return fit;
    const SurfShape shape = slotshape(ctx, slot);
    double R = roc, z0 = 0.0, rmsprev = 0.0;
    for (int k = 1;; ++k) {
        const double c = 1.0 / R;
        double a11 = 0.0, a12 = 0.0, a22 = 0.0, b1 = 0.0, b2 = 0.0, S = 0.0;
        for (std::size_t row : rows) {
            const double w = g.gridwt[row][1];
            if (!(w > 0.0)) continue;
            const double x = g.gridxyz[row][kNodeX], y = g.gridxyz[row][kNodeY];
            ShapeDerivs d;
            gsurf(shape, x, y, d);
            const double zd = d.z;
            double zs = 0.0, J = 0.0, J2 = 0.0;
            const double rho2 = x * x + y * y;
            if (!(std::abs(R) <= 1e-20 || (std::abs(x) < 1e-20 && std::abs(y) < 1e-20) || rho2 <= 1e-20)) {
                const double W2 = 1.0 - c * c * rho2;
                if (W2 <= 1e-20) {
                    zs = c * rho2;
                    J = rho2;
                } else {
                    const double W = std::sqrt(W2), X = 1.0 + W, rho4 = rho2 * rho2, rho6 = rho4 * rho2;
                    zs = c * rho2 / X;
                    J = rho2 / X + c * c * rho4 / (X * X * W);
                    J2 = 3.0 * c * rho4 / (X * X * W) + c * c * c * rho6 / (X * X * W * W2) +
                         2.0 * c * c * c * rho6 / (X * X * X * W2);
                }
            }
            const double e = zd - z0 - zs;
            a11 += 2.0 * w * (J * J - e * J2);
            a12 += 2.0 * w * J;
            a22 += 2.0 * w;
            b1 += -2.0 * w * J * e;
            b2 += -2.0 * w * e;
            S += w * e * e;
        }
        const double rms = std::sqrt(S);
        fit.passes = k;
        fit.z0 = z0;
        fit.rms = rms;
        if (k > kMaxSpherePasses) {
            fit.passlimit = true;
            return fit;
        }
        const double change = std::abs(rms - rmsprev);
        if (k >= 3 && (change < 1e-12 || change / std::max(rmsprev, 1e-13) < 1e-6)) {
            fit.sroc = R;
            return fit;
        }
        double A[8] = {a11, a12, 0, 0, a12, a22, 0, 0};
        double H[8] = {1, 0, 0, 0, 0, 1, 0, 0};
        int ierr = 0, indx[2] = {0, 0};
        double vv[2] = {0, 0};
        solvescaled(A, 2, 4, H, 2, 4, ierr, indx, vv);
        if (ierr > 0) return fit;
        const double cn = c - (H[0] * b1 + H[4] * b2);
        z0 -= H[1] * b1 + H[5] * b2;
        if (std::abs(cn) > 1e-20) R = 1.0 / cn;
        rmsprev = rms;
    }
}

// Aperture radius and half-widths of a slot from its last aperture entry; false when the
// slot has no usable entry (an offset centre, or an entry stated in VCID while the fit
// frame differs).
bool specifiedaperture(const RunContext& ctx, int s, GridArrays& g)
{
    const auto ss = static_cast<std::size_t>(s);
    const SurfTab& st = ctx.surftab;
    if (st.naper[ss] <= 0) return false;
    int last = 0;
    for (int k = 1; k <= std::min<int>(ctx.cardcounts.naper, static_cast<int>(kMaxList)); ++k)
        if (ctx.apertab.slot[static_cast<std::size_t>(k)] == s) last = k;
    if (last == 0) return false;
    const ShapeTab& a = ctx.apertab;
    const auto k = static_cast<std::size_t>(last);
    if (a.x0[k] != 0.0 || a.y0[k] != 0.0 || (a.frame[k] == AperFrame::Vcid && st.fcid[ss] != st.vcid[ss])) return false;
    const double d1 = a.d1[k], d2 = a.d2[k];
    double rmax = 0.0, hx = 0.0, hy = 0.0;
    switch (a.shape[k]) {
    case kAperElli: rmax = std::max(d1, d2), hx = d1, hy = d2; break;
    case kAperRect: rmax = std::sqrt(d1 * d1 + d2 * d2), hx = d1, hy = d2; break;
    case kAperHex: rmax = hx = hy = d1; break;
    case kAperSect: rmax = d1, hx = d1, hy = d2; break;
    case kAperAxial:
        if (st.nobst[ss] > 0) {
            int lastob = 0;
            for (int j = 1; j <= std::min<int>(ctx.cardcounts.nobst, static_cast<int>(kMaxList)); ++j)
                if (ctx.obsttab.slot[static_cast<std::size_t>(j)] == s) lastob = j;
            rmax = std::abs(d1);
            if (lastob > 0) rmax = std::max(rmax, std::abs(ctx.obsttab.d1[static_cast<std::size_t>(lastob)]));
        }
        break;
    case kAperAxialSect: rmax = d1, hx = d1, hy = d2; break;
    default: break;
    }
    g.aperrmax[ss] = rmax;
    g.aperhalfx[ss] = hx;
    g.aperhalfy[ss] = hy;
    g.apersrc[ss] = AperSource::Given;
    return true;
}

// The node extremes the radii of a slot come from: over the area-weighted entries the
// aperture radius and half-widths (from 0) and the smallest FCID radius (from 1e20), over
// the rigid-body-weighted entries the largest radius (from 0).
struct RadiiPart {
    std::array<double, 5> v{0.0, 0.0, 0.0, kSurfgeomBig, 0.0};
    void join(const RadiiPart& o)
    {
        for (std::size_t q : {0u, 1u, 2u, 4u}) v[q] = std::max(v[q], o.v[q]);
        v[3] = std::min(v[3], o.v[3]);
    }
};

RadiiPart slotradiiparts(const GridArrays& g, const RowList& rows, bool ax)
{
    return blockextremes(rows.size(), RadiiPart{}, [&](std::size_t begin, std::size_t end, RadiiPart& r) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t k = rows[i];
            const auto& p = g.gridxyz[k];
            if (g.gridwt[k][0] > 0.0) {
                if (ax) {
                    r.v[0] = std::max(r.v[0], std::abs(p[kNodeFitZ]));
                    r.v[1] = std::max(r.v[1], std::abs(p[kNodeFitZ]));
                    r.v[2] = std::max(r.v[2], std::abs(p[kNodeFitTheta]));
                } else {
                    r.v[0] = std::max(r.v[0], p[kNodeFitR]);
                    r.v[1] = std::max(r.v[1], std::abs(p[kNodeFitX]));
                    r.v[2] = std::max(r.v[2], std::abs(p[kNodeFitY]));
                }
                r.v[3] = std::min(r.v[3], p[kNodeFitR]);
            }
            if (g.gridwt[k][1] > 0.0) r.v[4] = std::max(r.v[4], p[kNodeR]);
        }
    });
}

// The radii and normalising values of every slot.
void slotradii(RunContext& ctx, GridArrays& g, const OwnerRows& rows, int nslot, int nsurf)
{
    SurfTab& st = ctx.surftab;
    FitOpts& fo = ctx.fitopts;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const bool ax = isgrazing(st.geomtype[ss]);
        g.apersrc[ss] = AperSource::Nodes;
        g.aperrmax[ss] = g.aperhalfx[ss] = g.aperhalfy[ss] = 0.0;
        const RadiiPart r = slotradiiparts(g, rows.of(ss), ax);
        if (!specifiedaperture(ctx, s, g)) {
            g.aperrmax[ss] = r.v[0];
            g.aperhalfx[ss] = r.v[1];
            g.aperhalfy[ss] = r.v[2];
        }
        if (g.aperrmax[ss] == 0.0 && fo.fittype[ss] > polytype::NONE && s <= nsurf) {
            writewarn(ctx, {"  ",
                            listdirected({ax ? " **Warning: Max Z = 0 for SID =" : " **Warning: Max Radius = 0 for SID =", st.id[ss]}),
                            "   Polynomial coefficients will not be fit"});
        }
        g.aperrmin[ss] = rows.of(ss).size() < 2 ? 0.0 : r.v[3];
        double rmaxs = r.v[4];
        if (!isoffaxis(st.fcidmode[ss])) rmaxs = g.aperrmax[ss];
        st.normrad[ss] = rmaxs;

        g.normsrc[ss] = NormSource::Given;
        if (fo.normrad[ss] == 0.0 && g.aperrmax[ss] > 0.0) {
            g.normsrc[ss] = NormSource::Rmax;
            const int t = fo.fittype[ss];
            if (t == polytype::EZRN || t == polytype::EZRN1 || islegcheb(t) || isgrleg(t)) {
                fo.normrad[ss] = g.aperhalfx[ss];
                fo.norm2[ss] = g.aperhalfy[ss];
            } else if (isannular(t)) {
                fo.normrad[ss] = g.aperrmax[ss];
                fo.norm2[ss] = g.aperrmin[ss] / g.aperrmax[ss];
            } else {
                fo.normrad[ss] = g.aperrmax[ss];
            }
        }
    }
}

void nodelistings(const Report& rep, const RunContext& ctx, const GridArrays& g, std::size_t ngt, int nslot,
                  const OwnerRows& rows)
{
    const SurfTab& st = ctx.surftab;
    rep.line("");
    for (std::string_view l : {"S#  = Surface #", "Gid = Grid/Node id", "XYZ = Node location in Rectangular Surface coord",
                               "RTh = Node location in Cylindrical Surface coord",
                               "Err = Node position error = SurGeom - NodeLoc", "2nd line/Node  = Fitting coordinates if off-axis"})
        rep.line("     " + std::string(l));
    rep.line("");
    rep.line("   S#      Gid          X          Y          Z          R         Th        Err");
    for (std::size_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[k][0];
        if (s < 1) continue;
        const auto& p = g.gridxyz[k];
        rep.fmtline("(2X,I3,I9,5F11.4,1PE11.3)", {s, g.gridtab[k][1], p[kNodeX], p[kNodeY], p[kNodeZ], p[kNodeR], p[kNodeTheta], g.gridwt[k][2]});
        if (s <= kSlotCap && isoffaxis(st.fcidmode[static_cast<std::size_t>(s)]))
            rep.fmtline("(14X,5F11.4)", {p[kNodeFitX], p[kNodeFitY], p[kNodeFitZ], p[kNodeFitR], p[kNodeFitTheta]});
    }
    rep.line("");
    for (std::string_view l : {"S#  = Surface #", "CID = VCID or FCID for surface", "Max = Max Node location in CID",
                               "Min = Min Node location in CID"})
        rep.line("     " + std::string(l));
    rep.line("");
    rep.line("   S#      CID          X          Y          Z          R         Th");
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        if (rows.of(ss).empty()) continue;
        const auto& mx = g.nodemax[ss];
        const auto& mn = g.nodemin[ss];
        constexpr std::string_view f = "(2X,I3,I9,5F11.4,2X,A3)";
        rep.fmtline(f, {s, st.vcid[ss], mx[0], mx[1], mx[2], mx[3], mx[4], "Max"});
        rep.fmtline(f, {s, st.vcid[ss], mn[0], mn[1], mn[2], mn[3], mn[4], "Min"});
        rep.fmtline(f, {s, st.fcid[ss], mx[5], mx[6], mx[7], mx[8], mx[9], "Max"});
        rep.fmtline(f, {s, st.fcid[ss], mn[5], mn[6], mn[7], mn[8], mn[9], "Min"});
    }
}

// The node counts of the run, of every slot and of every lens.
void nodecounts(const Report& rep, const RunContext& ctx, const GridArrays& g, std::size_t ngt, int nslot,
                const OwnerRows& rows)
{
    const SurfTab& st = ctx.surftab;
    rep.line("");
    rep.line(kSurfgeomRule);
    rep.line("");
    rep.fmtline("(2X,A,I8,A,I8)", {"Total Number Nodes    = ", static_cast<std::int64_t>(ngt), "     Limit =", g.ngrid});
    for (int s = 1; s <= nslot; ++s)
        rep.fmtline("(2X,A,I4,A,I8,A,I8)", {"#Node for Surf# =", s, " = ", static_cast<std::int64_t>(rows.of(static_cast<std::size_t>(s)).size()),
                                            "       SID =", st.id[static_cast<std::size_t>(s)]});
    for (int l = 1; l <= std::clamp(ctx.cardcounts.lens, 0, kLensCap); ++l)
        rep.fmtline("(2X,A,I4,A,I8,A,I8)", {"#Node for Lens# =", l, " = ", ctx.model.nodcnt.perlens[static_cast<std::size_t>(l)],
                                            "     LenID =", ctx.lenstab.id[static_cast<std::size_t>(l)]});
}

// The curvature through the vertex and the edge at the rigid-body radius.
void edgecurvature(RunContext& ctx, int slot)
{
    SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    SurfValue v = surfvalue(ctx, slot, st.normrad[sn], 0.0);
    const double m = st.normrad[sn] * st.normrad[sn] + v.value * v.value;
    st.dscale[sn] = m != 0.0 ? 2.0 * v.value / m : 0.0;
}

// The geometry error of every weighted node of a slot (in gridwt[k][2]), on the cores in
// fixed blocks, each entry its own; outside[i] is set for a node outside the surface's
// domain.
void nodeerrors(const RunContext& ctx, int slot, const RowList& mine, GridArrays& g, ZeroedArray<std::uint8_t>& outside)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    const bool ax = isgrazing(st.geomtype[sn]);
    const SurfShape shape = slotshape(ctx, slot);
    const double offset = st.nodeoffset[sn];
    forrowblocks(mine.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t k = mine[i];
            if (!(g.gridwt[k][0] > 0.0)) continue;
            const auto& p = g.gridxyz[k];
            const double u = ax ? p[kNodeZ] : p[kNodeX], v = ax ? p[kNodeTheta] : p[kNodeY];
            ShapeDerivs d;
            if (gsurf(shape, u, v, d) == ShapeMiss::Outside) {
                d = ShapeDerivs{};
                outside[i] = 1;
            }
            const double V = std::sqrt(1.0 + d.zx * d.zx + d.zy * d.zy);
            g.gridwt[k][2] = ax ? (d.z - p[kNodeR]) - offset * std::sqrt((d.zx / V) * (d.zx / V) + (d.zy / V) * (d.zy / V))
                                : (d.z - p[kNodeZ]) - offset / V;
        }
    });
}

// The extremes of a slot's area-weighted node positions and statistics quantities.
struct ExtremesPart {
    std::array<double, 10> nodemax, nodemin;
    SlotStats stats;
    ExtremesPart()
    {
        nodemax.fill(-kSurfgeomBig);
        nodemin.fill(kSurfgeomBig);
    }
    void join(const ExtremesPart& o)
    {
        for (std::size_t q = 0; q < 10; ++q) {
            nodemax[q] = std::max(nodemax[q], o.nodemax[q]);
            nodemin[q] = std::min(nodemin[q], o.nodemin[q]);
        }
        for (std::size_t q = 0; q < 11; ++q) {
            stats.max[q] = std::max(stats.max[q], o.stats.max[q]);
            stats.min[q] = std::min(stats.min[q], o.stats.min[q]);
        }
    }
};

// The extremes of the node positions and the statistics of a slot, with the nodes outside
// the surface's domain listed; true when there was one. The extremes come from the cores
// in fixed blocks; the weighted sums and the listing stay a single walk in entry order.
bool slotstats(const Report& rep, const RunContext& ctx, int slot, const RowList& mine, GridArrays& g,
               const ZeroedArray<std::uint8_t>& outside, SlotStats& stats)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    const bool ax = isgrazing(st.geomtype[sn]);
    bool bad = false;
    const ExtremesPart x = blockextremes(mine.size(), ExtremesPart{}, [&](std::size_t begin, std::size_t end, ExtremesPart& part) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t k = mine[i];
            if (!(g.gridwt[k][0] > 0.0)) continue;
            const auto& p = g.gridxyz[k];
            for (std::size_t q = 0; q < 10; ++q) {
                part.nodemax[q] = std::max(part.nodemax[q], p[q]);
                part.nodemin[q] = std::min(part.nodemin[q], p[q]);
            }
            part.stats.widen(statvalues(p, g.gridwt[k][2]));
        }
    });
    g.nodemax[sn] = x.nodemax;
    g.nodemin[sn] = x.nodemin;
    stats.max = x.stats.max;
    stats.min = x.stats.min;
    // The sums are kept in locals through the walk (the same additions in the same order).
    std::array<double, 11> sum = stats.sum;
    int count = stats.count;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const std::size_t k = mine[i];
        const double w = g.gridwt[k][0];
        if (!(w > 0.0)) continue;
        const auto& p = g.gridxyz[k];
        if (outside[i]) {
            const double u = ax ? p[kNodeZ] : p[kNodeX], v = ax ? p[kNodeTheta] : p[kNodeY];
            rep.fmtline("(2X,A,I8,A,I8,A,1PE13.5,A,1PE13.5)", {"**Bad Geometry: Sid=", st.id[sn], " grid=", g.gridtab[k][1], " x=", u, " y=", v});
            bad = true;
        }
        const std::array<double, 11> v = statvalues(p, g.gridwt[k][2]);
        for (std::size_t q = 0; q < 11; ++q) sum[q] += w * v[q];
        ++count;
    }
    stats.sum = sum;
    stats.count = count;
    return bad;
}

// The summary of a surface slot: its frames, its node statistics and its radii.
void surfacesummary(const Report& rep, const RunContext& ctx, const GridArrays& g, int slot, std::size_t nnode,
                    const SlotStats& stats)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    rep.line("");
    rep.fmtline("(4X,A,I4,A,I8,5X,A,I8,T62,A,1PE11.4)", {"Surface# =", slot, "  SID = ", st.id[sn], "#Node =",
                                                         static_cast<std::int64_t>(nnode), "FEA Ar=", g.slotarea[sn]});
    const int rbcid = offframecid(st, sn);
    rep.fmtline("(2X,A,I8,5X,A,I8,T62,A,1PE11.4)", {"  Vertex  Coord: VCID = ", st.vcid[sn], "RBCID =", rbcid, "R-B Ar=", g.slotwt[sn][1]});
    if (nnode > 0) {
        framestats(rep, stats, 0, "VCID");
        rep.fmtline(kStatFmt, {"  Error  (VCID): Emax =", stats.max[5], "Emin  =", stats.min[5], "Eavg  =", stats.sum[5]});
        rep.line("");
        rep.fmtline("(2X,A,I8,T40,A,I8,T62,A,1PE11.4)", {"  Fitting Coord: FCID = ", st.fcid[sn], "# Fit =", stats.count, "Fit Ar=", g.slotwt[sn][0]});
        framestats(rep, stats, 6, "FCID");
    }
    rep.fmtline("(2X,A,1PE11.4,T40,A)", {"  Aperture     : Rmax =", g.aperrmax[sn],
                                         g.apersrc[sn] == AperSource::Nodes ? "Based on Max Node Position" : "Based on Specified Aperture"});
    rep.fmtline("(2X,A,1PE11.4,T40,A)", {"  Poly Fitting : Norm =", ctx.fitopts.normrad[sn],
                                         g.normsrc[sn] == NormSource::Rmax ? "Based on Rmax" : "Based on FITPOLY FNORM1"});
    if (isoffaxis(st.fcidmode[sn]))
        rep.fmtline("(2X,A,1PE11.4,T40,A)", {"  Rigid Body   : Rmaxs=", st.normrad[sn], "For Off-Axis Segment"});
    rep.fmtline("(2X,A,1PE11.4,T40,A)", {"  Best Sphere  : CBFS =", st.dscale[sn], "Curvature thru Vertex and Edge"});
}

// The best-fit sphere of a CONIC slot, with its trace and its summary line.
void slotsphere(const Report& rep, RunContext& ctx, const GridArrays& g, int slot, const RowList& mine)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagHigh) {
        rep.line("");
        rep.line(kSurfgeomRule);
        rep.line("");
        rep.fmtline("(2X,A,A,A2,A)", {"Best Sphere Calculation", "(FE Units=", ctx.unitnames[0], ")"});
        rep.line("     SID  = SurfaceID");
        rep.line("     SRoC = Best Sphere RoC");
        rep.line("     SCoC = Best Sphere Center of Curvature");
    }
    SphereFit fit = bestsphere(ctx, slot, mine, g);
    if (fit.passlimit) {
        writewarn(ctx, {" ", fmt("(A,I8)", {" **Warning: Best sphere fit did not converge, SID=", st.id[sn]}),
                        fmt("(A,I3,A)", {"   after", kMaxSpherePasses, " passes; SRoC reported as 0"})});
    }
    if (fit.sroc != 0.0 && diag > kDiagHigh) {
        rep.line("");
        rep.line("     SRoC(1D) = CoC ON-Axis");
        rep.line("     SID LID         SRoC       SCoCx       SCoCy      ZCoCz        RMS   k");
        rep.fmtline("(I8,I4,1PE13.5,3(1PE12.4),1PE10.2,2X,I2)", {st.id[sn], 0, fit.sroc, 0.0, 0.0, fit.z0, fit.rms, fit.passes});
    }
    if (diag > kDiagNone) rep.fmtline("(2X,A,1PE11.4,T40,A)", {"  Best Sphere  : SRoC =", fit.sroc, "Based on FE model footprint"});
}

// The warning of a surface whose nodes lie off its design surface by more than the
// tolerance.
void geometrywarning(const Report& rep, RunContext& ctx, const GridArrays& g, int slot, std::size_t nnode,
                     const SlotStats& stats)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    const double tol = nnode == 1 ? st.pretol[sn] : 0.001 * g.aperrmax[sn];
    if (!(std::abs(stats.max[5]) > tol || std::abs(stats.min[5]) > tol)) return;
    const std::string l1 = fmt("(A,A,I8)", {"  **Warning: Possible geometry Error", " for Surface SID=", st.id[sn]});
    const std::string l3 = fmt("(A,1PE11.4,T40,A,1PE11.4,T62,A,1PE11.4)",
                               {"    Error  (VCID): Emax =", stats.max[5], "Emin  =", stats.min[5], "Eavg  =", stats.sum[5]});
    rep.line("");
    rep.line(l1);
    rep.line("    Error = SurGeom - Node Location");
    rep.line(l3);
    writewarn(ctx, {"", l1, "    Error = SurGeom - Node Location", l3});
}

// The summary of a datum slot.
void datumsummary(const Report& rep, const RunContext& ctx, const GridArrays& g, int slot, int nslot, std::size_t nnode,
                  const SlotStats& stats)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    rep.line("");
    const bool master = ctx.cardcounts.datum > 0 && slot == nslot;
    rep.line(master ? "    Master Datum for full model" : "    Local Surface Datum");
    rep.fmtline("(4X,A,I4,A,I8,5X,A,I8,T62,A,1PE11.4)", {"Surface# =", slot, "  DID = ", st.id[sn] - kDatumBase, "#Node =",
                                                         static_cast<std::int64_t>(nnode), "FEA Ar=", g.slotarea[sn]});
    rep.fmtline("(2X,A,I8,5X,A,I8,T62,A,1PE11.4)", {"  Vertex  Coord: VCID = ", st.vcid[sn], "RBCID =", st.vcid[sn], "R-B Ar=", g.slotwt[sn][1]});
    if (nnode > 0) framestats(rep, stats, 0, "VCID");
}

// Everything of one slot; true when a node lies outside the surface's domain.
bool slotgeometry(const Report& rep, RunContext& ctx, GridArrays& g, int slot, int nslot, int nsurf, const RowList& mine)
{
    const SurfTab& st = ctx.surftab;
    const auto sn = static_cast<std::size_t>(slot);
    const int diag = ctx.outopts.diagprt;
    const bool surface = slot <= nsurf;
    // The vertex-and-edge curvature first, so that the node errors and the best-sphere fit
    // see the slot's own value (the shape's Q-bfs terms read it).
    if (surface) edgecurvature(ctx, slot);
    SlotStats stats;
    ZeroedArray<std::uint8_t> outside(mine.size());
    nodeerrors(ctx, slot, mine, g, outside);
    const bool bad = slotstats(rep, ctx, slot, mine, g, outside, stats);
    if (surface && diag > kDiagNone) surfacesummary(rep, ctx, g, slot, mine.size(), stats);
    if (st.geomtype[sn] == kConic) slotsphere(rep, ctx, g, slot, mine);
    if (surface && !mine.empty() && ctx.runcontrol.soltype != SolType::Rack && stats.count > 0)
        geometrywarning(rep, ctx, g, slot, mine.size(), stats);
    if (!surface && diag > kDiagNone) datumsummary(rep, ctx, g, slot, nslot, mine.size(), stats);
    return bad;
}

}  // namespace

void surfgeom(RunContext& ctx, const ElemTable& elemtab, GridArrays& g)
{
    (void)elemtab;
    const CardCounts& cc = ctx.cardcounts;
    const int diag = ctx.outopts.diagprt;
    const Report rep{ctx, ctx.reportopen()};
    const int nslot = std::clamp(cc.nslot, 0, kSlotCap);
    const int nsurf = std::clamp(cc.nslot - cc.datum - cc.ndatums, 0, nslot);
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    if (g.gridwt.size() < ngt) g.gridwt.resize(ngt);

    // The entries of every slot, gathered once (the entries of one owner are contiguous,
    // but nothing here relies on it).
    forrowblocks(ngt, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) g.gridwt[k][2] = 0.0;
    });
    const OwnerRows rows = groupbyowner(ngt, static_cast<std::size_t>(nslot),
                                        [&](std::size_t k) { return ownernumber(g.gridtab[k][0], nslot, 0); });

    slotradii(ctx, g, rows, nslot, nsurf);
    if (diag > kDiagNone) nodecounts(rep, ctx, g, ngt, nslot, rows);

    bool badgeometry = false;
    for (int N = 1; N <= nslot; ++N)
        if (slotgeometry(rep, ctx, g, N, nslot, nsurf, rows.of(static_cast<std::size_t>(N)))) badgeometry = true;

    if (diag > kDiagStd) nodelistings(rep, ctx, g, ngt, nslot, rows);

    if (badgeometry) {
        const std::string msg = listdirected({"  **Stopped due to BAD geometry"});
        stoprun(ctx, {msg});
    }
}

}  // namespace marvex
