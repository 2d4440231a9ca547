// The three-dimensional curvature change of both paths: one body, with the nonlinear
// member's differences (slots fitted, node points, no DEC removal, exact dRoC in the
// report and in `rocres`, rows for every fitted slot) switched by one flag.
#include "rigidbody/droc3d.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "rigidbody/curvnodes.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rocnewton.hpp"
#include "rigidbody/rocsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/tablecols.hpp"

namespace marvex {

namespace {

// Fits a changed radius, bias and lateral shift to the axial displacements of each slot and case,
// and turns them into report rows. One shared body serves the linear and nonlinear entry points:
// it sizes the result tables, collects weighted node points, runs the fit, and stores raw results
// in roc3dres and derived rows in a local table. A second loop over the cases converts the shifts
// to rotations and prints. Subtraction from the displacements comes last, because it needs the
// results of all slots.
void droc3d_header(RunContext& ctx, bool nl, RbMode mode)
{
    const int rep = ctx.units.report;
    ctx.io.writelist(ctx.units.screen, {nl ? "  Begin NL 3D dRoC Calc " : "  Begin 3D dRoC Calc "});
    ctx.io.write(rep, "(2X,78('-'))", {});
    const char* title = nl                          ? "INPUT SURFACE: Radius of Curvature / Power Calculation "
                        : mode == RbMode::Corrected ? "ACTUATOR CORRECTED SURFACE: Radius of Curvature Calculation "
                                                    : "INPUT SURFACE: Radius of Curvature Calculation ";
    ctx.io.write(rep, "(/,2X,A,'(FE Units=',A2,')')", {title, padto(ctx.unitnames[0], 2)});
    for (const char* l : {"SID  = SurfaceID", "Lid  = Loadcase#", "dRoC = delta in RoC (not calculated for flat surf)",
                          "dTz  = delta in Bias", "dRx  = delta Rotation about X", "dRy  = delta Rotation about Y",
                          "Only on surface type = Conic,Asphere"})
        ctx.io.write(rep, "(5X,A)", {l});
}

void columnheader(ChannelTable& io, int unit)
{
    io.write(unit, "(/,5X,'SID LID         dRoC','          dTz          dRx          dRy')", {});
}

void drocbody(RunContext& ctx, bool nl, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb,
              CurvRes& cr, const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    // Actuator fits the actuator influence functions, quietly: no table, no subtraction.
    const bool act = mode == RbMode::Actuator;
    const std::int64_t ndt = act ? ra.nat : ra.ndt;
    const RbSet& rbset = act ? rb.act : rb.dist;
    // The tables are sized before the early return below, so a run with noroc set to 1 still
    // leaves the caller with tables of the right size; it gets no fit and no subtraction.
    cr.create(nslot, ndt);
    std::vector<std::array<double, 4>> rtab(cr.roc.size(), std::array<double, 4>{});
    if (ctx.paramcopy.noroc == 1) return;
    // Level 0 silences the heading and the rows for actuators; the warning about a failed fit is
    // still written.
    const int diag = act ? 0 : ctx.outopts.diagprt;
    if (diag > kDiagNone) {
        droc3d_header(ctx, nl, mode);
        if (!nl) columnheader(ctx.io, ctx.units.report);
    }
    // These depend on the run's symmetry settings and the path alone, so one set serves every slot
    // and case.
    const std::array<int, 4> flags =
        rocflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym, !nl);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    std::vector<RocPoint> pts;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        const int geomtype = ctx.surftab.geomtype[ss];
        if (sr.count < 2) continue;
        // The nonlinear path takes only slots that ask for the ROC3D subtraction, while the linear
        // path fits every slot of suitable geometry, whatever its subtraction setting. The skipped
        // slots get no rows.
        if (nl ? (ctx.fitopts.powsub[ss] != kPowsubRoc3d || !conicgeom(geomtype, true)) : !conicgeom(geomtype, false)) continue;
        const double r0 = ctx.surftab.roc[ss], k = ctx.surftab.conic[ss];
        const double c0 = r0 != 0.0 ? 1.0 / r0 : 0.0;
        const bool dec = !nl && ctx.fitopts.rbsub[ss] == kRbsubDec;
        const int sid = ctx.surftab.id[ss];
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            ra.row(ctx, act ? RowGroup::Act : RowGroup::DistFirst, lc, sr.first + sr.count - 1, 6);
            const std::array<double, 6> m = curvmotion(rbset, s, lc);
            pts.clear();
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double w = g.gridwt[ie][1];
                // Written as a negated test so that a NaN weight is dropped along with zero and
                // negative ones.
                if (!(w > 0.0)) continue;
                const NodeXY p = nodexy(g, defxyz, lc, e);
                double u = sixvalues(ra, act, lc, e)[2];
                // Takes out the axial rigid motion at the node, so that the fit sees only the
                // remaining shape change. With m[3] = 0.001 and y = 50 the rotation about X alone
                // accounts for 0.05.
                if (dec) u -= m[2] + m[3] * p.y - m[4] * p.x;
                pts.push_back({p.x, p.y, u, w});
            }
            // A flat slot has no nominal radius to start from, so the third value in rocres is
            // used instead.
            const double rstart = std::fabs(r0) >= 1e-20 ? r0 : cr.rocres(s, lc)[2];
            const RocFit f = rocfit3d(ctx, pts, r0, k, rstart, flags);
            std::array<double, 4>& out = cr.roc3dres(s, lc);
            std::array<double, 4>& row = rtab[cr.index(s, lc)];
            if (f.status != RocStatus::Converged) {
                // Zero results; the subtraction then removes nothing from the slot.
                const char* why = act ? "  *3D RoC of actuator not found, no dRoC: S#,Act#="
                                  : f.status == RocStatus::Singular ? "  *3D RoC fit singular, no dRoC: S#,LID="
                                  : nl ? "  *NL 3D RoC did not converge, no dRoC: S#,LID="
                                       : "  *3D RoC did not converge, use 1D: S#,LID=";
                writewarn(ctx, listdirected({why, s, lc}));
                if (f.status == RocStatus::Singular && !act)
                    writewarn(ctx, listdirected({"   Surface ID=", sid, " Case=", lc}));
                // The case is not dropped: the second loop still visits it and forms its row from
                // these values.
                out = {cr.rocres(s, lc)[0], cr.rocres(s, lc)[1], 0.0, 0.0};
                row[0] = 0.0;
                continue;
            }
            if (std::fabs(f.c) > 1e-20) {
                // The exact change: with r0 = 1000 and f.c = 0.000999 the new radius is 1001.001,
                // so about 1.001 is stored. A curvature near zero has no usable reciprocal and
                // skips this block.
                out[0] = 1.0 / f.c - r0;
                // The second value carries the radius change as well as the bias, so a reader must
                // take the difference of the two to get the bias alone, as the row computation
                // below does.
                out[1] = out[0] + f.t;
                if (nl) cr.rocres(s, lc)[0] = out[0], cr.rocres(s, lc)[1] = out[1];
            }
            out[2] = f.a;
            out[3] = f.b;
            // The linear path reports the first-order change instead: in the same example
            // -(0.000999 - 0.001) * 1000 * 1000 = 1.0. The exact value stays in roc3dres.
            row[0] = nl ? out[0] : -(f.c - c0) * r0 * r0;
        }
        // The nonlinear path repeats the column heads for each fitted slot; the linear path wrote
        // them once before the loop.
        if (nl && diag > kDiagNone) columnheader(ctx.io, ctx.units.report);
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            const std::array<double, 4>& out = cr.roc3dres(s, lc);
            std::array<double, 4>& row = rtab[cr.index(s, lc)];
            // Undoes the sum stored by the fit, leaving the bias.
            row[1] = out[1] - out[0];
            // A flat slot has no centre of curvature to tilt about: its rotations stay 0.
            row[2] = r0 != 0.0 ? -std::atan(out[3] / r0) : 0.0;
            // A shift along x is a tilt about Y, and one along y a tilt about X with opposite
            // sign. For r0 = 1000 a shift of 2 in x gives atan(0.002), about 0.002 radians.
            row[3] = r0 != 0.0 ? std::atan(out[2] / r0) : 0.0;
            if (diag > kDiagNone && (nl || r0 != 0.0))
                ctx.io.write(ctx.units.report, "(A,4(1PE13.5))", {sidcasecols(sid, lc), row[0], row[1], row[2], row[3]});
            // The linear path overwrites rocres with the reported pair, radius change and bias
            // alone, whereas the nonlinear path keeps the exact pair set during the fit, whose
            // second value includes the radius change.
            if (!nl) cr.rocres(s, lc)[0] = row[0], cr.rocres(s, lc)[1] = row[1];
        }
    }
    // Corrected surfaces and actuator functions end with their tables; their displacements are
    // left as they are.
    if (nl || mode == RbMode::Dist) {
        rocsubtract(ctx, nl ? CurvMember::NlDroc3d : CurvMember::Droc3d, nslot, g, ra, rb.dist, cr, rtab, fitaxes,
                    defxyz);
    }
}

}  // namespace

void droc3d(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
            const std::vector<std::array<double, 3>>& fitaxes)
{
    // The empty span means that there are no deformed positions, which is how the linear path is
    // told apart further down.
    drocbody(ctx, false, mode, nslot, g, ra, rb, cr, fitaxes, {});
}

void nldroc3d(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
              const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    drocbody(ctx, true, RbMode::Dist, nslot, g, ra, rb, cr, fitaxes, defxyz);
}

}  // namespace marvex
