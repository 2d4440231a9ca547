// Curvature step dispatch by PARAM OLDROC for both fitting paths.
#include "driver/curvsteps.hpp"

#include <string>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "rigidbody/calcroc.hpp"
#include "rigidbody/droc3d.hpp"
#include "rigidbody/rocpower.hpp"

namespace marvex {

namespace {

// The method PARAM OLDROC names; a value no word gives takes the best-sphere fit.
OldRoc curvsteps_method(const RunContext& ctx)
{
    const int v = ctx.iparam[kParamOldroc];
    // The cast is made only for codes equal to Yes or V18b, so the switch in curvstep, which has
    // no default, meets one of its three cases whatever number the parameter holds.
    return v == codeof(OldRoc::Yes) || v == codeof(OldRoc::V18b) ? static_cast<OldRoc>(v) : OldRoc::No;
}

}  // namespace

void curvstep(RunContext& ctx, DriverState& ds, RbMode mode)
{
    ResultsArray& ra = ds.cases.results;
    const int nslot = ctx.cardcounts.nslot;
    const OldRoc method = curvsteps_method(ctx);
    // V18B fits no corrected surface: the correction's superposition stands.
    if (mode == RbMode::Corrected && method == OldRoc::V18b) return;
    // Influence functions go to a table of their own, so an Actuator pass leaves the case
    // curvatures in ds.curv standing; Dist and Corrected share ds.curv.
    CurvRes& cr = mode == RbMode::Actuator ? ds.actcurv : ds.curv;
    switch (method) {
    case OldRoc::Yes: rocpower(ctx, mode, nslot, ds.grids, ra, ds.rbres, cr, ds.fitaxes); break;
    case OldRoc::V18b: calcroc(ctx, mode, nslot, ds.grids, ra, ds.rbres, cr, ds.fitaxes); break;
    case OldRoc::No: droc3d(ctx, mode, nslot, ds.grids, ra, ds.rbres, cr, ds.fitaxes); break;
    }
}

void nlcurvstep(RunContext& ctx, DriverState& ds, std::span<const double> defxyz)
{
    ResultsArray& ra = ds.cases.results;
    const int nslot = ctx.cardcounts.nslot;
    // Created before the V18b return, so later phases find a table of nslot slots by ndt cases
    // even when no method runs.
    ds.curv.create(nslot, ra.ndt);
    const OldRoc method = curvsteps_method(ctx);
    if (method == OldRoc::V18b) return;
    // Three coordinates per entry and case: ngt = 1000 with ndt = 2 needs 6000 values. V18b has
    // returned by now, so it accepts an empty span.
    const auto need = static_cast<std::size_t>(3 * ra.ngt * ra.ndt);
    if (defxyz.size() < need)
        stoprun(ctx, {"  **Error: deformed positions missing for the curvature step",
                      "    values needed =" + std::to_string(need) + "  given =" + std::to_string(defxyz.size())});
    if (method == OldRoc::Yes)
        nlrocpower(ctx, nslot, ds.grids, ra, ds.rbres, ds.curv, ds.fitaxes, defxyz);
    else
        nldroc3d(ctx, nslot, ds.grids, ra, ds.rbres, ds.curv, ds.fitaxes, defxyz);
}

}  // namespace marvex
