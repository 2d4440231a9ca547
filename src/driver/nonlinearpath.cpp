// Nonlinear fitting path. The correction passes alternate the deformed positions and the
// rigid-body solution at them, each pass starting from the previous one's positions and
// motion; the subtraction and the second correction follow, then the fit. The path has no
// actuator correction and no dynamics: a run of those solution types is told so in the
// warnings and ends with the fitting outputs.
#include "driver/nonlinearpath.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "arrays/arrkind.hpp"
#include "driver/arraysteps.hpp"
#include "driver/curvsteps.hpp"
#include "driver/datatables.hpp"
#include "driver/driverstate.hpp"
#include "driver/nonlinearfit.hpp"
#include "driver/reportsteps.hpp"
#include "driver/sysanalstep.hpp"
#include "rigidbody/combinerb.hpp"
#include "rigidbody/defpos.hpp"
#include "rigidbody/dispsurfprint.hpp"
#include "rigidbody/rbtable.hpp"
#include "rigidbody/rbtilt.hpp"

namespace marvex {

namespace {

void skippedwarning(RunContext& ctx, SolType sol)
{
    if (sol == SolType::Act)
        writewarn(ctx, {" ", " **Warning: SOL ACT with nonlinear radial correction",
                        "   NO actuator correction is made on the nonlinear path",
                        "   only the input surfaces are fitted"});
    else if (sol == SolType::Harm || sol == SolType::Rand || sol == SolType::Tran)
        writewarn(ctx, {" ", " **Warning: dynamics solution with nonlinear radial correction",
                        "   NO dynamic response is computed on the nonlinear path",
                        "   only the input surfaces are fitted"});
}

}  // namespace

void nonlinearpath(RunContext& ctx, DriverState& ds)
{
    ResultsArray& ra = ds.cases.results;
    if (ra.ndt <= 0 || ra.ngt <= 0) return;
    const int nslot = ctx.cardcounts.nslot;
    const int diag = ctx.outopts.diagprt;
    const SolType sol = ctx.runcontrol.soltype;
    const CaseTab& tab = ds.cases.tab;
    const char* frame = "in FE-units and Surface Coordinate system";
    skippedwarning(ctx, sol);
    ds.defxyz.create(ra.ngt, ra.ndt);

    // 1. Correction passes: NLPASS of them, at least one.
    const int npass = std::max(ctx.iparam[kParamNlpass], 1);
    int pass = 0;
    do {
        ++pass;
        if (pass > 1 && ctx.reportopen()) ctx.io.write(ctx.units.report, "(/,'  Begin NL Correction Pass # =',I4)", {pass});
        defpos(ctx, RadcorStage::DistBefore, pass, nslot, ds.grids, ra, ds.rbres, ds.defxyz);
        if (diag > kDiagStd) summarystep(ctx, ds, SumKind::Input);
        if (diag > kDiagHigh) dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after radial correction NL", frame);
        rbtilt(ctx, nslot, ds.grids, ra, ds.defxyz, ds.rbres);
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "AVERAGE RIGID BODY Motion of Surface",
                "INPUT SURFACE: AFTER NL radial correction");
    } while (pass < npass);

    // 2. Combination by optic.
    std::vector<double> weights(static_cast<std::size_t>(nslot) + 1);
    for (int k = 1; k <= nslot && k < static_cast<int>(ds.grids.slotwt.size()); ++k)
        weights[static_cast<std::size_t>(k)] = ds.grids.slotwt[static_cast<std::size_t>(k)][1];
    ds.rbgroups = combinerb(ctx, nslot, weights, ds.rbres);
    if (!ds.rbgroups.empty() && ds.rbgroups[0] > 0)
        rbtable(ctx, RbMode::Dist, nslot, ra.ndt, ds.rbres, "AVERAGE RIGID BODY Motion of Surface",
                "After Combining Multiple Surfaces");

    // 3-4. Subtraction at the deformed positions, then the second correction.
    nlsubrb(ctx, nslot, ds.grids, ra, ds.defxyz, ds.rbres);
    if (diag > kDiagHigh) dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after rigid-body subtractions", frame);
    defpos(ctx, RadcorStage::DistAfter, pass, nslot, ds.grids, ra, ds.rbres, ds.defxyz);

    // 5. Change of radius of curvature by PARAM OLDROC (NO: the three-dimensional fit,
    // YES: radius and power, V18B: none), on ds.defxyz after the second correction.
    nlcurvstep(ctx, ds, ds.defxyz.v);

    // 6. The modified surface.
    if (diag > kDiagMed)
        dispsurfprint(ctx, RbMode::Dist, ds.grids, ra, tab, "Disturbance after radial correction 2 & R-B subt", frame);

    // 7. The outputs of the modified data (data kind 2), interpolated at the deformed
    // positions.
    summarystep(ctx, ds, SumKind::Modified);
    if (sol == SolType::Fit && ctx.outopts.dis > 0) exportstep(ctx, ds, DispExport::Modified);
    arraystep(ctx, ds, datakind::kModified, true);
    datatables(ctx, ds, datakind::kModified);

    // 8. The polynomial fit runs whether or not a slot has a fit polynomial.
    nonlinearfit(ctx, ds);

    // 9-10. The outputs of the fit (data kinds 20, 3 and 5) and the system analysis; then
    // the common output stage.
    if (sol == SolType::Fit && ctx.outopts.rsd > 0) exportstep(ctx, ds, DispExport::Residual);
    arraystep(ctx, ds, datakind::kPolynomials, true);
    arraystep(ctx, ds, datakind::kFitResidual, true);
    datatables(ctx, ds, datakind::kCorrResidual);
    sysanalstep(ctx, ds);
}

}  // namespace marvex
