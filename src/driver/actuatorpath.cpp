// The actuator correction path (see actuatorpath.hpp).
#include "driver/actuatorpath.hpp"

#include <string>
#include <vector>

#include "actuators/acecon.hpp"
#include "actuators/actconstr.hpp"
#include "actuators/actsolve.hpp"
#include "actuators/genact.hpp"
#include "arrays/arrkind.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/seededrandom.hpp"
#include "driver/arraysteps.hpp"
#include "driver/datatables.hpp"
#include "driver/nodaloutput.hpp"
#include "driver/casephase.hpp"
#include "driver/curvsteps.hpp"
#include "driver/driverstate.hpp"
#include "driver/linearfit.hpp"
#include "driver/reportsteps.hpp"
#include "driver/sysactivestep.hpp"
#include "fitviews/fittypes.hpp"
#include "rigidbody/dispsurfprint.hpp"
#include "rigidbody/radialcorr.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbsubrow.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/rbtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The stops and mends that come before any actuator work.
void actuatorpath_checks(RunContext& ctx)
{
    ActCtl& a = ctx.actctl;
    if (a.slopefrac < 0.0 || a.slopefrac > 1.0)
        stoprun(ctx, {" **Error: ACTPRM field 4 (slope fraction) must lie between 0 and 1, given " +
                      fmt("(1P,E12.4)", {a.slopefrac})});
    if (a.genetic < 0) {
        writewarn(ctx, {" ", " **Warning: ACTPRM layout count " + std::to_string(a.genetic) + " is below 0",
                        "   taken as 0: no layout search, plain correction"});
        a.genetic = 0;
    }
}

// Outputs of the corrected data (kind 4) or of its residual (kind 5) that read the
// results array: interferogram arrays, data and vector tables, displacement files.
void actuatorpath_outputs(RunContext& ctx, DriverState& ds, int kind)
{
    arraystep(ctx, ds, kind, false);
    const OutOpts& o = ctx.outopts;
    actdatatables(ctx, ds, kind);
    if ((kind == datakind::kCorrected ? o.dis : o.rsd) > 0)
        exportstep(ctx, ds, kind == datakind::kCorrected ? DispExport::Corrected : DispExport::CorrResidual);
}

}  // namespace

void actuatorpath(RunContext& ctx, DriverState& ds)
{
    ResultsArray& ra = ds.cases.results;
    actuatorpath_checks(ctx);
    if (ra.ndt <= 0 || ra.ngt <= 0) return;
    const int nslot = ctx.cardcounts.nslot;
    const int diag = ctx.outopts.diagprt;
    const auto nat = ra.nat;

    ActDerived derived;
    derived.diaglevel = diag > kDiagNone ? ctx.iparam[kParamActdiag] : 0;
    if (diag > kDiagMed)
        dispsurfprint(ctx, RbMode::Actuator, ds.grids, ra, ds.cases.tab, "Actuator as Read-in, no modification",
                      "in FE-units and Surface Coordinate system");
    // The coefficient records of this path are those of the corrected fits alone: the
    // corrected fit writes them over those of the input fit.
    if (ctx.io.isopen(ctx.units.scr3)) ctx.io.rewind(ctx.units.scr3);

    // The cases read (the rigid-body augmentation cases come last and are not fitted).
    std::int64_t natread = nat;
    while (natread > 0 && static_cast<std::size_t>(natread) <= ds.cases.tab.act.size() &&
           ds.cases.tab.act[static_cast<std::size_t>(natread - 1)].actsrc == srctype::kAugAct)
        --natread;
    rbfit(ctx, RbMode::Actuator, nslot, ds.grids, ra, natread, ds.rbres);
    std::vector<double> actrms;
    if (ctx.runcontrol.radcor == kRadcorLin) {
        radialcorr(ctx, RadcorStage::ActBefore, nslot, ds.grids, ra, natread, ds.rbres, ds.fitaxes);
        rbfit(ctx, RbMode::Actuator, nslot, ds.grids, ra, natread, ds.rbres);
        if (ctx.paramcopy.syswfe == 1) {
            actrms = rbsubrow(ctx, 0, ctx.cardcounts.nsurf, ds.grids, ra, ds.fitaxes);
            rbsubtract(ctx, RbMode::Actuator, nslot, ds.grids, ra, ds.rbres, ds.fitaxes);
        }
        if (derived.diaglevel >= kDiagStd)
            rbtable(ctx, RbMode::Actuator, nslot, natread, ds.rbres, "ACTUATOR AVERAGE RIGID BODY Motion",
                    "INFLUENCE FUNCTIONS: AFTER radial correction");
        radialcorr(ctx, RadcorStage::ActAfter, nslot, ds.grids, ra, natread, ds.rbres, ds.fitaxes);
    }
    // The curvature change of each influence function, from which the correction forms
    // that of the corrected surfaces.
    curvstep(ctx, ds, RbMode::Actuator);

    // Every actuator is used; stroke bounds and constraint rows.
    std::vector<int> sel(static_cast<std::size_t>(nat), 1);
    Acecon acecon;
    sizeacecon(ctx, derived, acecon, nat, ra.ndt, availablebytes());
    actconstr(ctx, acecon, derived, ds.cases.tab);
    if (ctx.actctl.genetic > 0 && ctx.paramcopy.syswfe != 1) {
        if (diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Genetic Optimization"});
        GenActData search{ds.grids, ra, ds.cases.tab, ds.fitaxes, sel, acecon, derived};
        genact(ctx, search, clockseed());
    }

    const RunBanner& b = ds.banner;
    ActSolveData data{ds.grids, ra, ds.cases.tab, ds.rbres, ds.fitaxes, sel, acecon, derived,
                      RunStamp{b.maker, b.product, b.version, b.date, b.time}, ds.curv, ds.actcurv, ds.surfsum};
    if (ctx.paramcopy.syswfe == 1)
        sysactivestep(ctx, ds, actrms, sel, acecon, derived);
    else
        actsolve(ctx, data);

    actuatorpath_outputs(ctx, ds, datakind::kCorrected);
    rbfit(ctx, RbMode::Corrected, nslot, ds.grids, ra, 0, ds.rbres);
    curvstep(ctx, ds, RbMode::Corrected);
    summarystep(ctx, ds, SumKind::Corrected);
    segrelativestep(ctx, ds, RackStage::AfterActuator, "After Actuator Correction");
    if (ctx.fitopts.nonefitted == 0) {
        ds.fits = linearfit(ctx, ds, kFitStageCorrected);
        extranodaloutput(ctx, ds, true);
    }
    actuatorpath_outputs(ctx, ds, datakind::kCorrResidual);
}

}  // namespace marvex
