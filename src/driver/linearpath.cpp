// Linear fitting path. Each step is one call that walks all surface slots and cases; the
// order of the calls is the order in which the subtractions are applied to block 1 of
// the results array. The dynamics solutions leave after the subtractions for their own
// phases; the other solutions go on to the fit stage.
#include "driver/linearpath.hpp"

#include <algorithm>

#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "arrays/arrkind.hpp"
#include "driver/arraysteps.hpp"
#include "driver/curvsteps.hpp"
#include "driver/datatables.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "driver/linearfit.hpp"
#include "driver/reportsteps.hpp"
#include "driver/sysanalstep.hpp"
#include "driver/dynamicsbranch.hpp"
#include "driver/nodaloutput.hpp"
#include "records/cordtab.hpp"
#include "poly/coeforder.hpp"
#include "rigidbody/combinerb.hpp"
#include "rigidbody/diffopd.hpp"
#include "rigidbody/dispsurfprint.hpp"
#include "rigidbody/radialcorr.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/rbtable.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

namespace {

// The z axis of each slot's fit frame in its vertex frame's axes, where the two differ.
std::vector<std::array<double, 3>> fitframeaxes(const RunContext& ctx, int nslot)
{
    std::vector<std::array<double, 3>> axes(static_cast<std::size_t>(nslot) + 1, {0.0, 0.0, 1.0});
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int v = ctx.surftab.vcid[ss], f = ctx.surftab.fcid[ss];
        if (f == v) continue;
        const int iv = findcord(ctx.cordtab, v), jf = findcord(ctx.cordtab, f);
        if (iv < 0 || jf < 0) continue;
        const CordEntry& cv = ctx.cordtab.entries[static_cast<std::size_t>(iv)];
        const CordEntry& cf = ctx.cordtab.entries[static_cast<std::size_t>(jf)];
        std::array<double, 3>& a = axes[ss];
        for (int i = 0; i < 3; ++i)
            a[static_cast<std::size_t>(i)] = cv.axis(0, i) * cf.axis(0, 2) + cv.axis(1, i) * cf.axis(1, 2) + cv.axis(2, i) * cf.axis(2, 2);
    }
    return axes;
}

// The order table of the fitted coefficients for the system wavefront analysis.
void fitorder(RunContext& ctx, DriverState& ds)
{
    const int nslot = ctx.cardcounts.nslot;
    const std::vector<SlotRange> ranges = slotranges(ds.grids, nslot);
    std::vector<CoefOrderSlot> slots(static_cast<std::size_t>(std::max(nslot, 0)));
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        CoefOrderSlot& c = slots[ss - 1];
        c.nodes = static_cast<int>(std::min<std::int64_t>(ranges[ss].count, 1 << 30));
        c.fitflag = ctx.surftab.fitflag[ss] == 1 ? 1 : 0;
        c.type = ctx.fitopts.fittype[ss];
        c.a = ctx.fitopts.maxn[ss];
        c.b = ctx.fitopts.maxm[ss];
    }
    coeforder(ctx, std::max(ds.sizes.mxz, 1), slots, ctx.runcontrol.optprog, std::max(ctx.runcontrol.nseg, 1),
              ctx.runcontrol.symmtype, ctx.outopts.diagprt, ds.coeforders);
}

}  // namespace

void linearpath(RunContext& ctx, DriverState& ds)
{
    ResultsArray& ra = ds.cases.results;
    if (ra.ndt <= 0 || ra.ngt <= 0) return;
    const int nslot = ctx.cardcounts.nslot;
    const int diag = ctx.outopts.diagprt;
    const SolType sol = ctx.runcontrol.soltype;

    ds.fitaxes = fitframeaxes(ctx, nslot);

    const CaseTab& tab = ds.cases.tab;
    const char* frame = "in FE-units and Surface Coordinate system";

    // Common preparation: the outputs of the input data, then the preliminary fit of the
    // motion as read.
    if (diag > kDiagMed) dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance as Read-in, no modification", frame);
    arraystep(ctx, ds, datakind::kInput, false);
    datatables(ctx, ds, datakind::kInput);
    rbfit(ctx, RbMode::Dist, nslot, ds.grids, ra, 0, ds.rbres);
    if (diag > kDiagMed)
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "PRELIMINARY AVERAGE RIGID BODY Motion of Surface",
                "INPUT as read, BEFORE Radial Correction");
    // Racking of segments: the segments' motion relative to their parents as read, the
    // nodal racking table and the racking exports end the run.
    if (sol == SolType::Rack && ctx.cardcounts.nseg > 0) {
        rackingstep(ctx, ds);
        return;
    }
    // Diffractive surfaces of a fitting run: the path difference of the grating lines'
    // elastic motion, fitted in the polynomial fit's second pass.
    if (ctx.cardcounts.grating > 0 && sol == SolType::Fit) {
        ds.difftab.create(ra.ngt, ra.ndt);
        diffopd(ctx, nslot, ds.grids, ra, ds.rbres.dist, ds.difftab);
        arraystep(ctx, ds, datakind::kDiffractive, false);
    }
    // Every analysis but FIT is warned when it goes without the radial correction.
    if (ctx.runcontrol.radcor < kRadcorLin && analysissol(sol) && sol != SolType::Fit)
        writewarn(ctx, {" ", " **Warning: NO Radial Correction chosen by user", "   Results may be in ERROR",
                        "   Radial correction is recommended by Kortelund"});
    syswfefiles(ctx);
    if (ctx.runcontrol.radcor > kRadcorLin) return;  // the nonlinear path

    // Linear path. With LIN the radial growth is taken out and the motion fitted again.
    const bool lin = ctx.runcontrol.radcor == kRadcorLin;
    if (lin) {
        radialcorr(ctx, RadcorStage::DistBefore, nslot, ds.grids, ra, 0, ds.rbres, ds.fitaxes);
        if (diag > kDiagHigh) summarystep(ctx, ds, SumKind::Input);
        if ((ctx.paramcopy.syswfe == 1 || ctx.ssopts.ssgen == 1) &&
            (sol == SolType::Fit || sol == SolType::Act || dynamicsol(sol)))
            summarystep(ctx, ds, SumKind::RmsStart);
        if (diag > kDiagHigh) dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after radial correction #1", frame);
        rbfit(ctx, RbMode::Dist, nslot, ds.grids, ra, 0, ds.rbres);
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "AVERAGE RIGID BODY Motion of Surface",
                "INPUT SURFACE: AFTER radial correction");
    } else if ((ctx.paramcopy.syswfe == 1 || ctx.ssopts.ssgen > 0) && dynamicsol(sol)) {
        summarystep(ctx, ds, SumKind::RmsStart);  // the mode-shape fits read the modes' RMS as read
    }
    std::vector<double> weights(static_cast<std::size_t>(nslot) + 1);
    for (int k = 1; k <= nslot && k < static_cast<int>(ds.grids.slotwt.size()); ++k)
        weights[static_cast<std::size_t>(k)] = ds.grids.slotwt[static_cast<std::size_t>(k)][1];
    ds.rbgroups = combinerb(ctx, nslot, weights, ds.rbres);
    if (ds.rbgroups[0] > 0)
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "AVERAGE RIGID BODY Motion of Surface",
                "After Combining Multiple Surfaces");
    rbsubtract(ctx, RbMode::Dist, nslot, ds.grids, ra, ds.rbres, ds.fitaxes);
    if (diag > kDiagHigh) dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after rigid-body subtractions", frame);
    if (lin) radialcorr(ctx, RadcorStage::DistAfter, nslot, ds.grids, ra, 0, ds.rbres, ds.fitaxes);
    curvstep(ctx, ds, RbMode::Dist);
    if (diag >= kDiagStd)
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "RIGID BODY Motion of Surface",
                "After after any RB and dRoC subtraction");
    segrelativestep(ctx, ds, RackStage::AfterRadial, "After Radial Correction");
    if (diag > kDiagMed)
        dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after radial correction 2 & R-B subt", frame);

    // Dynamics solutions hand over here to the line-of-sight and dynamics phases.
    if (dynamicsol(sol)) {
        dynamicsbranch(ctx, ds);
        return;
    }

    // Fit stage: the outputs of the modified data, the polynomials of every fitted slot and
    // the outputs of the fit, then the order table of the coefficients when the system
    // wavefront analysis will read them.
    summarystep(ctx, ds, SumKind::Modified);
    if (sol == SolType::Fit && ctx.outopts.dis == 1) exportstep(ctx, ds, DispExport::Modified);
    arraystep(ctx, ds, datakind::kModified, false);
    datatables(ctx, ds, datakind::kModified);
    if (ctx.fitopts.nonefitted == 0) {
        ds.fits = linearfit(ctx, ds, kFitStageInput);
        extranodaloutput(ctx, ds);
    }
    if (ctx.fitopts.real3any == 1 && sol == SolType::Fit) summarystep(ctx, ds, SumKind::Fitted);
    if (sol == SolType::Fit && ctx.outopts.rsd == 1) exportstep(ctx, ds, DispExport::Residual);
    arraystep(ctx, ds, datakind::kPolynomials, false);
    arraystep(ctx, ds, datakind::kFitResidual, false);
    if (sol == SolType::Fit) datatables(ctx, ds, datakind::kCorrResidual);
    if (ctx.paramcopy.syswfe == 1) fitorder(ctx, ds);
    sysanalstep(ctx, ds);
}

}  // namespace marvex
