// Rigid-body equations of the surfaces, least-squares forms. Each slot's entries are
// visited once; the unit directions of a grid's displacement axes along the slot's VCID
// are found once per grid and reused by the six equations.
#include "eqngen/writerbeqn.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/eqncsxf.hpp"
#include "eqngen/rbcoef.hpp"
#include "records/polytype.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The test is on the magnitude alone, the same for translation and rotation terms, so roundoff
// left by the axis transformations does not become a term of an equation.
constexpr double kRbeqnDrop = 1e-9;  // coefficients of this magnitude or less are left out

using RbeqnMat6 = std::array<double, 36>;  // column-major 6 x 6

// The six-vector of a unit motion m (0..5) of grid entry e along its own displacement
// axes (CD for NASTRAN, the nodal angles for ANSYS), expressed along the slot's VCID.
std::array<double, 6> rbeqn_unitmotion(RunContext& ctx, bool ansys, const GridArrays& g, std::size_t e, int vcid, int m)
{
    // The unit six-vector v is given along the grid's own axes and comes back in out along VCID;
    // loc only takes transvec's further output and is not used.
    std::array<double, 6> v{}, out{}, loc{};
    v[static_cast<std::size_t>(m)] = 1.0;
    const int cd = g.gridtab[e][3];
    if (ansys) {
        const Vec3 ang{g.gridextra[e][0], g.gridextra[e][1], g.gridextra[e][2]};
        eqncsxf(ctx, vcid, cd, v, out, ang, CsxfAngles::Source);
    } else {
        // NASTRAN needs the grid's position as well as its CD, because the axes of a cylindrical
        // or spherical CD turn from place to place. The ANSYS branch takes the nodal angles
        // instead.
        const Vec3 xq{g.gridxyz[e][kNodeX], g.gridxyz[e][kNodeY], g.gridxyz[e][kNodeZ]};
        transvec(ctx, vcid, vcid, xq, cd, v, out, loc);
    }
    return out;
}

// One-grid rule: D = L⁻¹·R, L the transfer from the VCID origin's motion to the grid's,
// R the grid's six unit motions along VCID.
RbeqnMat6 rbeqn_onegrid(RunContext& ctx, bool ansys, const GridArrays& g, std::size_t e, int vcid)
{
    const double x = g.gridxyz[e][kNodeX], y = g.gridxyz[e][kNodeY], z = g.gridxyz[e][kNodeZ];
    RbeqnMat6 l{}, xinv{};
    // xinv starts as the identity because it is the right-hand side of the solve below, which
    // leaves the inverse of L in it.
    for (int i = 0; i < 6; ++i) l[static_cast<std::size_t>(i + 6 * i)] = 1.0, xinv[static_cast<std::size_t>(i + 6 * i)] = 1.0;
    auto at = [&l](int i, int j) -> double& { return l[static_cast<std::size_t>(i + 6 * j)]; };
    // The off-diagonal terms are the cross product of rotation and position: a grid at (x, y, z)
    // moves by t + q × (x, y, z). For a grid at (0, 0, 2) a rotation q about y adds 2q to its x
    // motion, so L(0,4) = 2.
    at(0, 4) = z, at(0, 5) = -y, at(1, 3) = -z, at(1, 5) = x, at(2, 3) = y, at(2, 4) = -x;
    int ierr = 0, indx[6];
    double vv[6];
    // L is upper triangular with ones on the diagonal, so its determinant is 1 and the inverse
    // exists for every grid position. With the grid at (0, 0, 2) and its axes along VCID, the
    // first row of the result reads origin x = u1 - 2·u5.
    solvescaled(l.data(), 6, 6, xinv.data(), 6, 6, ierr, indx, vv);
    RbeqnMat6 r{};
    for (int m = 0; m < 6; ++m) {
        const std::array<double, 6> col = rbeqn_unitmotion(ctx, ansys, g, e, vcid, m);
        for (int i = 0; i < 6; ++i) r[static_cast<std::size_t>(i + 6 * m)] = col[static_cast<std::size_t>(i)];
    }
    RbeqnMat6 d{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += xinv[static_cast<std::size_t>(i + 6 * k)] * r[static_cast<std::size_t>(k + 6 * j)];
            d[static_cast<std::size_t>(i + 6 * j)] = s;
        }
    return d;
}

// The datum that covers SURFACE slot s, as its slot (0: none). The datums are the last
// slots, looked at from the last one backwards.
int rbeqn_datumslot(const RunContext& ctx, int s, const std::vector<SlotRange>& ranges)
{
    // Only real surfaces refer to a datum: a slot beyond nsurf, which includes the datums
    // themselves, gets 0, so no datum is subtracted from itself.
    const CardCounts& cc = ctx.cardcounts;
    if ((cc.datum == 0 && cc.ndatums == 0) || s > cc.nsurf) return 0;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
    const int ndat = cc.datum + cc.ndatums;
    // With nslot = 10 and two datums in all, slots 10 and 9 are looked at in that order. The first
    // datum with a matching id range decides, so where ranges overlap the later slot wins, and an
    // empty one ends the search with 0.
    for (int d = cc.nslot; d >= 1 && d > cc.nslot - ndat; --d) {
        const int did = ctx.surftab.id[static_cast<std::size_t>(d)];
        for (int k = 1; k <= cc.datsur; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            if (ctx.datumlist.id[uk] != did || sid < ctx.datumlist.first[uk] || sid > ctx.datumlist.last[uk]) continue;
            // a datum without grids has no rigid-body node to refer to
            return ranges[static_cast<std::size_t>(d)].count > 0 ? d : 0;
        }
    }
    return 0;
}

// T: column m is the motion of slot s's VCID origin along its axes caused by a unit
// motion m of the datum's rigid-body node.
RbeqnMat6 rbeqn_datumtransfer(RunContext& ctx, int svcid, int dvcid)
{
    Vec3 p{}, nat{};
    // p is the origin of the slot's VCID as seen in the datum's VCID, the lever arm for the
    // datum's rotations.
    transpt(ctx, dvcid, svcid, Vec3{0.0, 0.0, 0.0}, p, nat);
    RbeqnMat6 t{};
    for (int m = 0; m < 6; ++m) {
        std::array<double, 6> v{}, out{}, loc{};
        Vec3 tr{}, q{};
        if (m < 3) tr[static_cast<std::size_t>(m)] = 1.0;
        else q[static_cast<std::size_t>(m - 3)] = 1.0;
        // This is q × p, the displacement at p from a unit rotation. With p = (0, 0, 5) and a
        // rotation about y it gives (5, 0, 0); for the three translations q is zero and only tr
        // remains.
        const Vec3 qp{q[1] * p[2] - q[2] * p[1], q[2] * p[0] - q[0] * p[2], q[0] * p[1] - q[1] * p[0]};
        for (int i = 0; i < 3; ++i) {
            v[static_cast<std::size_t>(i)] = tr[static_cast<std::size_t>(i)] + qp[static_cast<std::size_t>(i)];
            v[static_cast<std::size_t>(3 + i)] = q[static_cast<std::size_t>(i)];
        }
        // Up to here the motion is along the datum's axes; this turns it to the slot's axes at the
        // point p, so that its rows match the components of the slot's node.
        transvec(ctx, svcid, dvcid, p, dvcid, v, out, loc);
        for (int i = 0; i < 6; ++i) t[static_cast<std::size_t>(i + 6 * m)] = out[static_cast<std::size_t>(i)];
    }
    return t;
}

// Lists the 6 x m coefficient matrix p (column-major) in the report, row by row along VCID and
// before the grids' own axes are applied.
void rbeqn_listrows(RunContext& ctx, const std::vector<double>& p, std::size_t m)
{
    if (!ctx.reportopen()) return;
    const int u = ctx.units.report;
    for (std::size_t i = 0; i < 6; ++i) {
        ctx.io.write(u, "  RB  row=" + fmt_i(static_cast<std::int64_t>(i + 1), 8));
        std::string line;
        for (std::size_t j = 0; j < m; ++j) {
            line += fmt_e(p[i + 6 * j], 12, 4, 0, 1);
            // A line is closed after six values or at the end of the row: three grids give m = 9,
            // hence one line of six values and one of three.
            if ((j + 1) % 6 == 0 || j + 1 == m) ctx.io.write(u, line), line.clear();
        }
    }
}

std::string rbeqn_slotcomment(char c, const char* what, int s, int sid)
{
    return std::string(1, c) + what + "     Surf#=" + fmt_i(s, 3) + "     SID=" + fmt_i(sid, 8);
}

}  // namespace

// Each slot with grids gets its node first and then its equations. The coefficients are found
// along VCID, turned to each grid's displacement axes, and reduced by the datum's motion where a
// datum covers the slot. Only the coefficient set and the datum transfer are per slot; the inner
// loop over r picks one row of them for each equation.
void writerbeqn(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable& elems,
                const RunBanner& banner)
{
    const int unit = ctx.units.eqnbdf;
    const FeaProg prog = ctx.runcontrol.feaprog;
    if (!ctx.io.isopen(unit) || (prog != FeaProg::Nastran && prog != FeaProg::Ansys)) return;
    const bool ansys = prog == FeaProg::Ansys;
    const char cc = ansys ? '!' : '$';
    const int diag = ctx.outopts.diagprt;
    const CardCounts& counts = ctx.cardcounts;
    if (diag > kDiagNone) {
        reportlines(ctx, {" ", " Begin Write RB Eqn"});
        ctx.io.write(ctx.units.screen, "  Begin Write RB Eqn");
    }
    // ANSYS also hands over the element table because the EN command below gives the node's number
    // to an element too.
    checkrbnodeids(ctx, num, g, ansys ? &elems : nullptr, ansys ? "node" : "GRID", false);
    writeeqnbanner(ctx, unit, cc, banner);
    if (ansys) writemass21set(ctx, unit);
    // The same ps goes on every GRID card and into the component test of the equation loop; the
    // two must agree, or a component would be both constrained and dependent.
    const int ps = rbpscode(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym);
    if (diag > kDiagNone) reportlines(ctx, {"", "  Rigid Body Node id created by Marvex", "      MPC      SID     VCID      NODE"});

    const int nslot = counts.nslot;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    const bool corr2 = ctx.paramcopy.eqncorr == EqnCorr::Corr2;
    const bool wfe = ctx.eqnopt.wfe == 1;
    std::vector<double> p;
    std::vector<std::array<double, 9>> axes;  // per entry of the slot: column w = direction w along VCID
    std::vector<EqnCoefTerm> terms;
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        // A slot without grids gets neither node nor equations, which is why rbeqn_datumslot does
        // not return an empty datum.
        if (sr.count <= 0) continue;
        const auto us = static_cast<std::size_t>(s);
        const std::int64_t node = num.rbnode(s);
        const int vcid = ctx.surftab.vcid[us], sid = ctx.surftab.id[us];
        if (diag > kDiagNone && ctx.reportopen())
            ctx.io.write(ctx.units.report, " " + fmt_i(num.setid, 8) + " " + fmt_i(s, 8) + " " + fmt_i(vcid, 8) + "  " + fmt_i(node, 8));
        if (!ansys) {
            ctx.io.write(unit, rbeqn_slotcomment(cc, " MPC to calc RB=average surface motion", s, sid));
            ctx.io.write(unit, "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->");
            ctx.io.write(unit, rbgridcard(node, vcid, ps));
        } else {
            ctx.io.write(unit, rbeqn_slotcomment(cc, " CE to calc RB=average surface motion", s, sid));
            // The order matters: CSYS makes VCID the active system, so that N puts the node at its
            // origin and NROTAT turns the nodal axes along it. EN then attaches an element, since
            // an ANSYS node has degrees of freedom only through its elements.
            ctx.io.write(unit, "CSYS," + fmt_i(vcid, 8));
            ctx.io.write(unit, "N," + fmt_i(node, 8) + ",0.0,0.0,0.0");
            ctx.io.write(unit, "NROTAT," + fmt_i(node, 8));
            ctx.io.write(unit, "EN," + fmt_i(node, 8) + "," + fmt_i(node, 8));
        }
        // The wavefront equations find each surface's rigid-body node on this channel.
        if (wfe && s <= counts.nsurf && ctx.io.isopen(ctx.units.scr6)) ctx.io.writelist(ctx.units.scr6, {codeof(EqnIdRecord::RbPoint), s, node, 0});

        const auto n = static_cast<std::size_t>(sr.count);
        // Slot ranges count entries from 1, the grid arrays from 0.
        const std::size_t first = static_cast<std::size_t>(sr.first - 1);
        const std::size_t m = 3 * n;
        RbeqnMat6 one{};
        // With two or more grids only their translations enter, three columns per grid. A single
        // grid cannot determine rotations that way, so its own six components are carried to the
        // VCID origin instead.
        if (n >= 2) {
            const RbCoefSlot in = rbcoefslot(ctx, g, s, sr.first, sr.count);
            p.assign(6 * m, 0.0);
            const bool singular = corr2 ? rbeqncoef2(ctx, RbCoefRows::Rigid, in, 6, p.data())
                                        : rbeqncoef(ctx, RbCoefRows::Rigid, in, 6, p.data());
            if (singular)
                writewarn(ctx, {"", "  **Warning: surface slot " + fmt_i(s, 0) + ", SID=" + fmt_i(sid, 0) + ":",
                                "    rigid-body motion not determined by its grids"});
            if (diag > kDiagHigh) rbeqn_listrows(ctx, p, m);
            axes.assign(n, {});
            for (std::size_t j = 0; j < n; ++j) {
                // Entries without a positive weight keep zero axes; the equation loop makes the
                // same test and leaves them out.
                if (!(g.gridwt[first + j][1] > 0.0)) continue;
                for (int w = 0; w < 3; ++w) {
                    // A unit translation causes no rotation, so only the first three components
                    // are kept.
                    const std::array<double, 6> u = rbeqn_unitmotion(ctx, ansys, g, first + j, vcid, w);
                    for (int c = 0; c < 3; ++c) axes[j][static_cast<std::size_t>(c + 3 * w)] = u[static_cast<std::size_t>(c)];
                }
            }
        } else {
            one = rbeqn_onegrid(ctx, ansys, g, first, vcid);
        }
        const int dslot = rbeqn_datumslot(ctx, s, ranges);
        RbeqnMat6 dat{};
        std::int64_t dnode = 0;
        if (dslot > 0) {
            dnode = num.rbnode(dslot);
            dat = rbeqn_datumtransfer(ctx, vcid, ctx.surftab.vcid[static_cast<std::size_t>(dslot)]);
            if (ctx.fitopts.rbsub[us] <= kRbsubDec && ctx.fitopts.fittype[us] > polytype::NONE)
                writewarn(ctx, {"", "  ***Warning: when subtracting DATUM from surfaces-",
                                "     rigid body motion must be subtracted before ", "     polynomial fit in equation generation.",
                                "     Surface SID=" + fmt_i(sid, 8) + " violates this rule"});
        }
        for (int r = 1; r <= 6; ++r) {
            // A component held by PS on the GRID cannot also be an MPC's dependent one.
            if (!ansys && pscomponent(ps, r)) continue;
            terms.clear();
            const auto ri = static_cast<std::size_t>(r - 1);
            if (n >= 2) {
                for (std::size_t j = 0; j < n; ++j) {
                    if (!(g.gridwt[first + j][1] > 0.0)) continue;
                    // Points at row r of grid j's first column. As p has six rows, the
                    // coefficients of its x, y and z motion lie at col[0], col[6] and col[12].
                    const double* col = p.data() + ri + 6 * 3 * j;
                    for (int w = 0; w < 3; ++w) {
                        const std::array<double, 9>& ax = axes[j];
                        const auto w3 = static_cast<std::size_t>(3 * w);
                        // The coefficient for the grid's own direction w is the VCID coefficient
                        // vector projected on that direction. If the grid's first axis lies along
                        // VCID y, ax holds (0, 1, 0) there and a = col[6].
                        const double a = col[0] * ax[w3] + col[6] * ax[w3 + 1] + col[12] * ax[w3 + 2];
                        if (std::abs(a) > kRbeqnDrop) terms.push_back({g.gridtab[first + j][1], w + 1, a});
                    }
                }
            } else {
                for (int mm = 0; mm < 6; ++mm) {
                    const double a = one[ri + 6 * static_cast<std::size_t>(mm)];
                    if (std::abs(a) > kRbeqnDrop) terms.push_back({g.gridtab[first][1], mm + 1, a});
                }
            }
            if (dslot > 0)
                for (int mm = 0; mm < 6; ++mm) {
                    // The minus sign makes the node's motion relative to the datum. In the example
                    // with p = (0, 0, 5) and parallel axes, row 1 gets -5 on the datum's component
                    // 5, besides -1 on its component 1.
                    const double a = -dat[ri + 6 * static_cast<std::size_t>(mm)];
                    if (std::abs(a) > kRbeqnDrop) terms.push_back({dnode, mm + 1, a});
                }
            if (ansys) writeceeqn(ctx, unit, node, r, terms);
            else writempceqn(ctx, unit, num.setid, node, r, terms);
        }
    }
}

}  // namespace marvex
