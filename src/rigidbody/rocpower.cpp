// Radius-and-power calculation of both paths: one body, with the nonlinear member's
// differences (deformed points, flat slots, a power fit per case, the on-axis table only
// on ROC1D slots) switched by one flag.
#include "rigidbody/rocpower.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "rigidbody/curvnodes.hpp"
#include "rigidbody/powsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rocnewton.hpp"
#include "rigidbody/sagdcurv.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/tablecols.hpp"

namespace marvex {

namespace {

// Stands for the infinite radius of a flat start: its curvature is 0 to double precision
// while the conic's curvature derivatives stay those of a plane.
constexpr double kFlatStartRadius = 1e300;

// Outcome of one fit for the last two table columns: rms is the residual divided by the
// wavelength, and count is the number of passes.
struct CaseFit {
    double rms = 0.0;
    int count = 0;
};

// The corrected-surface heading is used only for the linear path in Corrected mode. The caller
// checks the print level, so this function writes unconditionally.
void rocpower_header(RunContext& ctx, bool nl, RbMode mode)
{
    const int rep = ctx.units.report;
    ctx.io.writelist(ctx.units.screen, {"  Begin RoC/Pow Calc "});
    ctx.io.write(rep, "(/,2X,78('-'))", {});
    ctx.io.write(rep, "(/,2X,A,A,'(FE Units=',A2,')')",
                 {mode == RbMode::Corrected && !nl ? "ACTUATOR CORRECTED SURFACE: " : "INPUT SURFACE: ",
                  "Radius of Curvature / Power Calculation ", padto(ctx.unitnames[0], 2)});
    ctx.io.write(rep, "(5X,A)", {"SID  = SurfaceID"});
    ctx.io.write(rep, "(5X,A)", {"Lid  = Loadcase#"});
    if (nl)
        ctx.io.write(rep, "(5X,A,A)", {"dRoC = delta in RoC if initially curved,", " = New RoC if initially flat"});
    else
        ctx.io.write(rep, "(5X,A)", {"dRoC = delta in RoC (not calculated for flat surf)"});
    for (const char* l : {"dCoC = delta in Center of Curvature", "dPow = delta in Power", "dBias= delta in Bias",
                          "RMS  = Surface Sag RMS (waves) if dRoC subtracted", "Only on surface type = Flat,Conic,Asphere"})
        ctx.io.write(rep, "(5X,A)", {l});
}

// Bias and power of the points' data by weighted least squares. Returns false when the
// 2x2 system is singular or its inverse fails the identity check.
bool powerfit(const std::vector<double>& rho, const std::vector<double>& w, const std::vector<double>& data,
              std::int64_t ncase, std::vector<double>& coef)
{
    // Only the leading 2x2 block is used, in column storage with leading dimension 4, so the
    // elements are a[0], a[1], a[4] and a[5].
    double a[16] = {};
    for (std::size_t i = 0; i < rho.size(); ++i) {
        // The power shape runs from -1 at the centre to 1 at rho = 1, and is 0 where rho squared
        // is one half.
        const double b2 = 2.0 * rho[i] * rho[i] - 1.0;
        a[0] += w[i], a[4] += w[i] * b2, a[5] += w[i] * b2 * b2;
    }
    a[1] = a[4];
    double lu[16], x[16] = {};
    // The solver works on a copy because the identity check below needs the original matrix.
    std::copy(a, a + 16, lu);
    // Unit right-hand sides turn the solution x into the inverse of a.
    x[0] = 1.0, x[5] = 1.0;
    int ierr = 0, indx[4];
    double vv[4];
    solvescaled(lu, 2, 4, x, 2, 4, ierr, indx, vv);
    if (ierr > 0) return false;
    // The largest deviation of a times x from the identity catches a nearly singular matrix that
    // the solver let through, for instance when all points lie at almost the same radius.
    double worst = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            double v = a[i] * x[4 * j] + a[i + 4] * x[1 + 4 * j];
            if (i == j && a[i + 4 * i] > 0.0) v -= 1.0;
            worst = std::max(worst, std::fabs(v));
        }
    if (worst > 1e-6) return false;
    // data holds per case the sums Σ w·d·b1, Σ w·d·b2, in columns of leading dimension 4.
    std::vector<double> rhs(static_cast<std::size_t>(4 * ncase), 0.0);
    // Each case moves from two packed sums to a column of four, the leading dimension given to the
    // solver.
    for (std::int64_t c = 0; c < ncase; ++c)
        rhs[static_cast<std::size_t>(4 * c)] = data[static_cast<std::size_t>(2 * c)],
        rhs[static_cast<std::size_t>(4 * c + 1)] = data[static_cast<std::size_t>(2 * c + 1)];
    // The first solve used up the copy, so it is refilled before all cases are solved together.
    std::copy(a, a + 16, lu);
    solvescaled(lu, 2, 4, rhs.data(), static_cast<int>(ncase), 4, ierr, indx, vv);
    if (ierr > 0) return false;
    // The result is packed two per case, bias first and power second.
    coef.assign(static_cast<std::size_t>(2 * ncase), 0.0);
    for (std::int64_t c = 0; c < ncase; ++c)
        coef[static_cast<std::size_t>(2 * c)] = rhs[static_cast<std::size_t>(4 * c)],
        coef[static_cast<std::size_t>(2 * c + 1)] = rhs[static_cast<std::size_t>(4 * c + 1)];
    return true;
}

// The radius change (or, for a flat base, the new radius) a power amplitude implies.
double powerestimate(double amp, double r0, double rmax)
{
    // The power term 2·amp·(r/rmax)² changes the curvature by 4·amp/rmax², and the radius by -r0²
    // times that. With amp 0.001, r0 1000 and rmax 100 the change is -0.4.
    if (r0 != 0.0) return -4.0 * amp * r0 * r0 / (rmax * rmax);
    const double wv = -4.0 * amp / (rmax * rmax);
    // On a flat base the same amp and rmax give a new radius of 2.5e6. A negligible power returns
    // 0, which the fits read as having no estimate.
    return std::fabs(wv) <= 1e-20 ? 0.0 : -1.0 / wv;
}

// On-axis best sphere: curvature and bias with the centre held on the axis.
bool onaxisfit(RunContext& ctx, bool nl, bool act, int s, std::int64_t lc, const std::vector<RocPoint>& pts,
               double r0, double k, double est, double wvl, std::array<double, 3>& roc, CaseFit& cf)
{
    // An actuator's fit that fails says so in the warnings; a case's in the report.
    auto failed = [&](const char* what) {
        // Only the destination and wording differ by mode; the actuator message ignores the text
        // passed in what.
        if (act)
            writewarn(ctx, listdirected({"  *1D RoC of actuator not found, no dRoC: S#,Act#=", s, lc}));
        else
            ctx.io.write(ctx.units.report, listdirected({what, s, lc}));
    };
    // Clearing the outputs first means every failure return leaves zero changes. roc[2] is
    // deliberately left alone, since it holds the radius estimate that the off-axis fit reads
    // later.
    cf = {};
    roc[0] = roc[1] = 0.0;
    double rr = 0.0, gam = 0.0;
    if (std::fabs(r0) < 1e-20) {
        rr = est != 0.0 ? est : (nl ? kFlatStartRadius : 0.0);
        gam = rr != 0.0 ? 1.0 / rr : 0.0;
    } else {
        rr = r0 + est;
        gam = 1.0 / r0;
    }
    std::vector<double> z0(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) z0[i] = sagdcurv(pts[i].x, pts[i].y, r0, k).z;
    double b = 0.0, prev = 0.0;
    for (;;) {
        ++cf.count;
        double n11 = 0.0, n12 = 0.0, n22 = 0.0, g1 = 0.0, g2 = 0.0, sum = 0.0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const RocPoint& p = pts[i];
            const SagDerivs d = sagdcurv(p.x, p.y, rr, k);
            // Residual of the axial displacement after the bias b and the sag change from the base
            // conic; there is no lateral shift in this fit.
            const double e = p.u - b - (d.z - z0[i]);
            // These are the full second derivatives, including the residual term with zcc, and
            // they keep the factor 2 that g1 and g2 also carry.
            n11 += 2.0 * p.w * (d.zc * d.zc - d.zcc * e);
            n12 += 2.0 * p.w * d.zc;
            n22 += 2.0 * p.w;
            g1 += -2.0 * p.w * e * d.zc;
            g2 += -2.0 * p.w * e;
            sum += p.w * e * e;
        }
        // The operand order matters: with sum first, a NaN passes through std::max and is caught
        // by the isfinite test, whereas the reverse order would turn it into 0.
        const double q = std::sqrt(std::max(sum, 0.0));
        // The first two passes take a step whatever the residual is, but a non-finite residual
        // ends the fit on any pass.
        if (cf.count >= 3 || !std::isfinite(q)) {
            if (cf.count > 10 || !std::isfinite(q)) {
                failed("**Did NOT converg dRoC1: Surface,loadcase=");
                cf.rms = 0.0;
                return false;
            }
            const double dif = std::fabs(q - prev);
            if (dif < 1e-12 || dif / std::max(prev, 1e-13) < 1e-6) {
                // The centre of curvature moves by the radius change plus the bias: r0 = 1000, a
                // fitted radius of 1001 and b = 0.002 give 1 and 1.002. If the fit ends
                // practically flat, both stay 0.
                if (std::fabs(gam) > 1e-20) roc[0] = 1.0 / gam - r0, roc[1] = roc[0] + b;
                cf.rms = q / wvl;
                return true;
            }
        }
        // The symmetric matrix is laid out by columns in 4x4 storage, and the unit right-hand
        // sides turn x into its inverse.
        double a[16] = {n11, n12, 0.0, 0.0, n12, n22, 0.0, 0.0}, x[16] = {};
        x[0] = 1.0, x[5] = 1.0;
        int ierr = 0, indx[4];
        double vv[4];
        solvescaled(a, 2, 4, x, 2, 4, ierr, indx, vv);
        if (ierr > 0) {
            failed("**Singularity in dRoC1: Surface,loadcase=");
            return false;
        }
        // Newton step, minus the inverse times the gradient. Both updates use g1 and g2 of the
        // same pass, so their order does not matter.
        gam -= x[0] * g1 + x[4] * g2;
        b -= x[1] * g1 + x[5] * g2;
        if (!std::isfinite(gam) || !std::isfinite(b)) {
            failed("**Did NOT converg dRoC1: Surface,loadcase=");
            // The count is set to 11 so that the table shows a runaway fit like one that exhausted
            // its passes.
            cf.count = 11;
            return false;
        }
        // The radius follows the curvature except near 0, where the previous radius is kept to
        // avoid an overflowing reciprocal.
        if (std::fabs(gam) > 1e-20) rr = 1.0 / gam;
        prev = q;
    }
}

void tablehead(ChannelTable& io, int unit, const char* title)
{
    io.write(unit, "(/,5X,A)", {title});
    io.write(unit, "(5X,'SID LID         dRoC','       dCoCx       dCoCy      dCoCz        RMS   k')", {});
}

// Both tables share this row: x and y are the lateral shifts, z the axial shift of the centre of
// curvature, and k the pass count.
void tablerow(ChannelTable& io, int unit, int sid, std::int64_t lc, double droc, double x, double y, double z,
              double rms, int k)
{
    io.write(unit, "(A,1PE13.5,3(1PE12.4),1PE10.2,2X,I2)", {sidcasecols(sid, lc), droc, x, y, z, rms, k});
}

// Each eligible slot goes through a power fit, a radius estimate, the on-axis fit and the off-axis
// fit, in that order, since each stage reads what the earlier ones stored in cr. Slots with a sag
// or normal power option stop after the estimate. Subtraction follows once all slots are done.
void rocpowerbody(RunContext& ctx, bool nl, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb,
                  CurvRes& cr, const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    // Actuator fits the actuator influence functions, quietly: no table, no subtraction.
    const bool act = mode == RbMode::Actuator;
    const std::int64_t ndt = act ? ra.nat : ra.ndt;
    // The results are sized before the noroc exit, so cr has its dimensions even when the
    // calculation is switched off. That exit also skips the subtraction at the end.
    cr.create(nslot, ndt);
    if (ctx.paramcopy.noroc > 0) return;
    // A print level of 0 silences the report tables for actuators, while messages sent through
    // writewarn still go out.
    const int diag = act ? 0 : ctx.outopts.diagprt;
    if (diag > kDiagNone) rocpower_header(ctx, nl, mode);
    // Without a positive wavelength the divisor is 1, and the RMS columns then stay in length
    // units.
    const double wvl = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    // The nonlinear path passes withaxi = false, so the axisymmetric rule does not restrict its
    // unknowns.
    const std::array<int, 4> flags =
        rocflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym, !nl);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    // These are reused by every slot; each case's entry is written again before its table is
    // printed.
    std::vector<CaseFit> onaxis(static_cast<std::size_t>(ndt)), offaxis(static_cast<std::size_t>(ndt));
    std::vector<RocPoint> pts;
    std::vector<double> rho, wts, sums, coef;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        // Bias and power are two unknowns, so a slot with fewer than two entries cannot determine
        // them.
        if (sr.count < 2 || !conicgeom(ctx.surftab.geomtype[ss], nl)) continue;
        const int powsub = ctx.fitopts.powsub[ss];
        const bool powslot = powsub == kPowsubSag || powsub == kPowsubNorm;
        const bool normdata = !nl && powsub == kPowsubNorm;  // power from the normal displacement
        const double r0 = ctx.surftab.roc[ss], k = ctx.surftab.conic[ss];
        const int sid = ctx.surftab.id[ss];
        const double rmax = slotrmax(g, s, sr.first, sr.count);
        // Written as a negated comparison so that a NaN radius is skipped too; rmax is a divisor
        // in everything that follows.
        if (!(rmax > 0.0)) {
            // (said by the fit of the input surface already)
            if (!act) writewarn(ctx, listdirected({"  *RoC/Power: surface has no radial extent, skipped: S#=", s}));
            continue;
        }
        const std::int64_t last = sr.first + sr.count - 1;

        // Power fit: the linear member once for all cases, the nonlinear one case by case.
        bool singular = false;
        // Deformed positions differ from case to case, so the nonlinear path needs a new matrix
        // for each. With 5 cases it runs blocks 1..1 to 5..5, while the linear path runs one block
        // 1..5.
        const std::int64_t nblock = nl ? ndt : 1;
        for (std::int64_t blk = 1; blk <= nblock && !singular; ++blk) {
            const std::int64_t c1 = nl ? blk : 1, c2 = nl ? blk : ndt;
            rho.clear(), wts.clear();
            sums.assign(static_cast<std::size_t>(2 * (c2 - c1 + 1)), 0.0);
            // All rows of the block are requested up front because the entry loop below visits
            // every case for each entry.
            for (std::int64_t lc = c1; lc <= c2; ++lc) ra.row(ctx, act ? RowGroup::Act : RowGroup::DistFirst, lc, last, 6);
            for (std::int64_t e = sr.first; e <= last; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double w = g.gridwt[ie][1];
                if (!(w > 0.0)) continue;
                // The geometry of case c1 serves the whole block, which holds because a block with
                // several cases occurs only on the linear path. rmax is computed without defxyz,
                // so a deformed node may lie slightly beyond 1.
                const double pr = nodexy(g, defxyz, c1, e).r / rmax;
                const double b2 = 2.0 * pr * pr - 1.0;
                rho.push_back(pr), wts.push_back(w);
                for (std::int64_t lc = c1; lc <= c2; ++lc) {
                    const double* u = sixvalues(ra, act, lc, e);
                    const std::array<double, 3>& nv = g.gridnorm[ie];
                    // The normal option projects the displacement on the grid normal; otherwise
                    // the axial component is used.
                    const double d = normdata ? nv[0] * u[0] + nv[1] * u[1] + nv[2] * u[2] : u[2];
                    // Sums are indexed relative to c1, two per case, in the layout powerfit
                    // expects as data.
                    sums[static_cast<std::size_t>(2 * (lc - c1))] += w * d;
                    sums[static_cast<std::size_t>(2 * (lc - c1) + 1)] += w * d * b2;
                }
            }
            if (!powerfit(rho, wts, sums, c2 - c1 + 1, coef)) {
                // One singular block ends the power fit of the whole slot, and the slot is then
                // left without estimates or sphere fits.
                singular = true;
                if (diag > kDiagNone) ctx.io.write(ctx.units.report, listdirected({" Power Fit is Singular for Surf#=", s}));
                break;
            }
            for (std::int64_t lc = c1; lc <= c2; ++lc) {
                const double bias = coef[static_cast<std::size_t>(2 * (lc - c1))];
                const double amp = coef[static_cast<std::size_t>(2 * (lc - c1) + 1)];
                cr.powcoef[cr.index(s, lc)] = {bias, amp};
                // Note the swapped order: powcoef holds bias then power, rocres power then bias.
                // On the other slots these two places later receive the radius and centre changes.
                if (powslot) cr.rocres(s, lc)[0] = amp, cr.rocres(s, lc)[1] = bias;
            }
        }
        if (singular) continue;
        if (powslot && diag > kDiagNone) {
            ctx.io.write(ctx.units.report, "(/,5X,'SID LID','         dPow       dBias')", {});
            for (std::int64_t lc = 1; lc <= ndt; ++lc)
                ctx.io.write(ctx.units.report, "(A,1PE13.5,1PE12.4)",
                             {sidcasecols(sid, lc), cr.rocres(s, lc)[0], cr.rocres(s, lc)[1]});
        }
        // The third place keeps the radius estimate, from which the on-axis fit starts and, on a
        // flat base, the off-axis fit too.
        for (std::int64_t lc = 1; lc <= ndt; ++lc)
            cr.rocres(s, lc)[2] = powerestimate(cr.powcoef[cr.index(s, lc)][1], r0, rmax);
        // Going on would let the sphere fits overwrite the power and bias just stored.
        if (powslot) continue;

        // The two best-sphere fits, case by case, on the axial displacements.
        auto points = [&](std::int64_t lc) {
            // The list is rebuilt for each case because displacements, and on the nonlinear path
            // positions, change with it. Entries without positive weight are left out.
            pts.clear();
            for (std::int64_t e = sr.first; e <= last; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double w = g.gridwt[ie][1];
                if (!(w > 0.0)) continue;
                const NodeXY p = nodexy(g, defxyz, lc, e);
                pts.push_back({p.x, p.y, sixvalues(ra, act, lc, e)[2], w});
            }
        };
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            points(lc);
            CaseFit& cf = onaxis[static_cast<std::size_t>(lc - 1)];
            // The estimate is passed by value and the same array by reference. The returned flag
            // is not needed, since a failed fit has already left zeros and written its message.
            onaxisfit(ctx, nl, act, s, lc, pts, r0, k, cr.rocres(s, lc)[2], wvl, cr.rocres(s, lc), cf);
        }
        // This table must be printed before the off-axis loop, which replaces the on-axis values
        // of ROC3D slots.
        if (diag > kDiagNone && (!nl || powsub == kPowsubRoc1d)) {
            tablehead(ctx.io, ctx.units.report, "dRoC(1D) = CoC ON-Axis");
            for (std::int64_t lc = 1; lc <= ndt; ++lc) {
                const CaseFit& cf = onaxis[static_cast<std::size_t>(lc - 1)];
                tablerow(ctx.io, ctx.units.report, sid, lc, cr.rocres(s, lc)[0], 0.0, 0.0, cr.rocres(s, lc)[1], cf.rms,
                         cf.count);
            }
        }
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            points(lc);
            std::array<double, 3>& on = cr.rocres(s, lc);
            std::array<double, 4>& off = cr.roc3dres(s, lc);
            double rstart = r0;
            // A curved base starts from its own radius here; only a flat base uses the estimate.
            if (std::fabs(r0) < 1e-20) rstart = on[2] != 0.0 ? on[2] : (nl ? kFlatStartRadius : 0.0);
            const RocFit f = rocfit3d(ctx, pts, r0, k, rstart, flags);
            CaseFit& cf = offaxis[static_cast<std::size_t>(lc - 1)];
            cf.rms = f.rho / wvl;
            cf.count = f.passes;
            if (f.status == RocStatus::Converged) {
                // A fit that ends practically flat does not write the radius and centre changes,
                // but its lateral shifts are still stored.
                if (std::fabs(f.c) > 1e-20) off[0] = 1.0 / f.c - r0, off[1] = off[0] + f.t;
                off[2] = f.a, off[3] = f.b;
            } else if (f.status == RocStatus::NotConverged) {
                // The on-axis result stands for the case, in both tables alike.
                writewarn(ctx, listdirected({act ? "  *3D RoC of actuator did not converge, use 1D: S#,Act#="
                                                 : "  *3D RoC did not converge, use 1D: S#,LID=",
                                             s, lc}));
                // The lateral shifts are 0 because the on-axis fit has none. cf is kept, so the
                // table shows 11 passes beside the substituted values.
                off = {on[0], on[1], 0.0, 0.0};
            } else {
                writewarn(ctx, listdirected({act ? "  *3D RoC of actuator not found, no dRoC: S#,Act#="
                                                 : "  *3D RoC fit singular, no dRoC: S#,LID=",
                                             s, lc}));
                if (!act) writewarn(ctx, listdirected({"   Surface ID=", sid, " Case=", lc}));
                off = {0.0, 0.0, 0.0, 0.0};
                // Clearing the record makes the singular case print as zeros throughout, including
                // its pass count.
                cf = {};
            }
            // A ROC3D slot subtracts one result: the off-axis one, or what stands for it.
            if (powsub == kPowsubRoc3d) on[0] = off[0], on[1] = off[1];
        }
        if (diag > kDiagNone) {
            tablehead(ctx.io, ctx.units.report, "dRoC(3D) = CoC OFF-Axis");
            for (std::int64_t lc = 1; lc <= ndt; ++lc) {
                const std::array<double, 4>& off = cr.roc3dres(s, lc);
                const CaseFit& cf = offaxis[static_cast<std::size_t>(lc - 1)];
                tablerow(ctx.io, ctx.units.report, sid, lc, off[0], off[2], off[3], off[1], cf.rms, cf.count);
            }
        }
    }
    // Subtraction runs on the nonlinear path and for the linear disturbance set. In Corrected and
    // Actuator modes the linear path only computes and stores results.
    if (nl || mode == RbMode::Dist) powsubtract(ctx, nslot, g, ra, rb.dist, cr, fitaxes, defxyz);
}

}  // namespace

// The linear entry point passes an empty defxyz, since this path has no deformed positions to
// offer.
void rocpower(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
              const std::vector<std::array<double, 3>>& fitaxes)
{
    rocpowerbody(ctx, false, mode, nslot, g, ra, rb, cr, fitaxes, {});
}

// The mode is fixed to Dist, so this path never handles actuators and reaches the subtraction
// unless noroc stops it.
void nlrocpower(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
                const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    rocpowerbody(ctx, true, RbMode::Dist, nslot, g, ra, rb, cr, fitaxes, defxyz);
}

}  // namespace marvex
