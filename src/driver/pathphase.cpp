// The path-integration branch. The integrators store the path difference of every
// entrance node and case as value 9 of its record, where the fit and the array outputs of
// the fitting paths read the projected displacement; so the fit here is the linear path's
// fit run on those values. Outputs whose writers this build does not have stop the run
// where they are reached, so a run never ends as a success without an output it asked for.
#include "driver/pathphase.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "driver/banner.hpp"
#include "driver/casephase.hpp"
#include "driver/codevoutput.hpp"
#include "driver/oslooutput.hpp"
#include "driver/driverstate.hpp"
#include "driver/linearfit.hpp"
#include "driver/losphase.hpp"
#include "driver/nodaloutput.hpp"
#include "driver/plotcofoutputs.hpp"
#include "driver/unbuiltoutputs.hpp"
#include "los/losreport.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/calcaero.hpp"
#include "solids/calcdnde.hpp"
#include "solids/calcdnds.hpp"
#include "solids/pathframe.hpp"

namespace marvex {

namespace {

void pathphase_timeline(RunContext& ctx, const char* text)
{
    std::string date, time;
    clocknow(date, time);
    reportlines(ctx, {std::string(text) + " " + time});
}

// Steps 3.5 and 8.8: the optics program files of the path differences.
void pathphase_opticsfiles(RunContext& ctx, DriverState& ds)
{
    if (ctx.outopts.opt <= 0) return;
    if (ctx.runcontrol.optprog == 1) {
        codevoutput(ctx, ds);
    } else if (ctx.runcontrol.optprog == 2) {
        notavailable(ctx, "Optics program files");
    }
    oslooutput(ctx, ds);
}

// The frame's inputs of the path integrators.
PathFrameData pathphase_framedata(DriverState& ds)
{
    PathFrameData data;
    data.grids = &ds.grids;
    data.elems = &ds.model.elemtab;
    data.use = std::span<const std::int32_t>(ds.grids.elemact.data(), ds.grids.elemact.size());
    data.results = &ds.cases.results;
    data.weights = &ds.grids;
    return data;
}

}  // namespace

void pathphase(RunContext& ctx, DriverState& ds)
{
    const SolType sol = ctx.runcontrol.soltype;
    const int diag = ctx.outopts.diagprt;
    const CardCounts& cc = ctx.cardcounts;
    const bool hitmaps = cc.hitout > 0 && ctx.paramcopy.xhitout == 0;
    const bool results = ds.cases.results.ndt > 0 && ds.cases.results.ngt > 0;

    // Step 1: the extra-output layers of the lenses go to two scratch channels.
    if (cc.lenxo > 0) {
        ctx.io.open(ctx.units.xo1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.xo2, "", FileStatus::Scratch);
    }

    // Step 3: birefringence.
    if (sol == SolType::Bire && results) calcdnds(ctx, pathphase_framedata(ds));

    // Step 4: what Zemax takes of phase data.
    if (ctx.runcontrol.optprog == 2)
        writewarn(ctx, {" ", " **Warning: Zemax requires phase data be applied", "   to limited surface geometries",
                        "   Zernike Phase only to Flat or Conic", "   XY Phase only to Flat, Conic, or Even Asph",
                        "   HitMap Phase only to Flat"});

    // Steps 5 and 6: the thermo-optic solution.
    if (sol == SolType::Dndt) notavailable(ctx, "Thermo-optic solutions");

    // Step 7: the integrator.
    const bool timing = ctx.runcontrol.feaprog == FeaProg::Cgns && diag > 1;
    if (timing) pathphase_timeline(ctx, " before calcaero time=");
    if (sol == SolType::Dnds && results) calcdnds(ctx, pathphase_framedata(ds));
    if (sol == SolType::Dnde && results) {
        PathFrameData data;
        data.grids = &ds.grids;
        data.elems = &ds.model.elemtab;
        data.use = std::span<const std::int32_t>(ds.grids.elemact.data(), ds.grids.elemact.size());
        data.results = &ds.cases.results;
        calcdnde(ctx, data);
    }
    if (sol == SolType::Aero && results) calcaero(ctx, pathphase_framedata(ds));
    if (timing) pathphase_timeline(ctx, " after  calcaero time=");

    // Step 8: the output block, one pass outside the thermo-optic solution.
    const int iwave = 1;
    if (cc.evlwvl > 1) {
        const std::string rule = "  " + std::string(78, '-');
        reportlines(ctx, {"", rule,
                          fmt("(A,I2.2,A,F8.3,A)", {"**Begin LOOP =", iwave, " on WaveLength = ", ctx.evlwvl.wl[1], " nm"}),
                          rule});
    }
    if (hitmaps) notavailable(ctx, "Hit-map outputs");
    if (ctx.outopts.datasel == 6) notavailable(ctx, "OUTDATA surface data tables");
    if (ctx.fitopts.nonefitted == 0 && results) {
        ds.fits = linearfit(ctx, ds, 1);
        extranodaloutput(ctx, ds);
    }
    pathphase_opticsfiles(ctx, ds);

    // The common output stage from its nodal result files on.
    stopunbuiltoutputs(ctx, OutputPlace::CommonOutputs);
    nodaloutput(ctx, ds);
    plotcofoutputs(ctx, ds, 0);
    if (ctx.sysopt.losflag == 1) losstep(ctx, ds, kLosStatic);
}

}  // namespace marvex
