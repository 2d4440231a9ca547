// The driver's phase sequence. Each phase is a routine of its own; this file holds only
// their order and the conditions that select a phase or end the run early. Between the
// phases the run looks for a signal (interruptpoint): a run interrupted in a long phase
// without file traffic stops at the end of that phase at the latest.
#include "driver/rundriver.hpp"

#include "common/interrupt.hpp"
#include "run/runcontext.hpp"
#include "deck/echoinput.hpp"
#include "driver/actuatorpath.hpp"
#include "driver/banner.hpp"
#include "driver/casephase.hpp"
#include "driver/commonoutput.hpp"
#include "driver/dr3restart.hpp"
#include "driver/driverstate.hpp"
#include "driver/endofjob.hpp"
#include "driver/eqnextresponse.hpp"
#include "driver/eqnphase.hpp"
#include "driver/fesetup.hpp"
#include "driver/forcefiles.hpp"
#include "driver/linearpath.hpp"
#include "driver/modelrefs.hpp"
#include "driver/nodaloutput.hpp"
#include "driver/oslooutput.hpp"
#include "driver/nonlinearpath.hpp"
#include "driver/openfiles.hpp"
#include "driver/pathphase.hpp"
#include "driver/codevoutput.hpp"
#include "driver/plotcofoutputs.hpp"
#include "driver/readmodel.hpp"
#include "driver/surfacegrids.hpp"
#include "driver/surfsetup.hpp"
#include "driver/termsizing.hpp"
#include "los/losreport.hpp"
#include "driver/zemaxoutput.hpp"

namespace marvex {

bool openingphases(RunContext& ctx, DriverState& ds)
{
    // Set-up, banner, term table, report header and echo.
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
    banner(ctx, ds);
    sizeterms(ctx, ds);
    ds.ansyseqn = ctx.runcontrol.feaprog == FeaProg::Ansys && ctx.runcontrol.soltype == SolType::Eqngen ? 1 : 0;
    reportheader(ctx, ds);
    if (ctx.outopts.diagprt > kDiagStd) echoinput(ctx);

    // A deck that cannot be run gets its header and echo, and nothing is opened or read.
    if (ctx.cardcounts.inputerror > 0) return false;

    if (fesetupneeded(ctx)) fesetup(ctx, ds);
    openinputs(ctx, ds);
    openoutputs(ctx, ds);
    return true;
}

void runphases(RunContext& ctx, DriverState& ds)
{
    // A design-response evaluation restores its set-up from the run database and takes its
    // cases from the host (dr3restart.hpp).
    const bool restart = ds.host && ds.host->restartflag > 0;
    if (restart && !dr3restart(ctx, ds)) return;
    const SolType sol = ctx.runcontrol.soltype;

    if (!restart && !openingphases(ctx, ds)) return;
    interruptpoint("files");

    // Model read and surface set-up: the model, components, coordinate systems, surfaces
    // and lenses.
    if (!restart) {
        readmodel(ctx, ds.model, &ds.banner);
        // The deck's fields that name a grid, a property or an element of the model.
        judgemodel(ctx);
        ds.sizes.nelem = ds.model.nelem;
        ds.sizes.ngrid = ds.model.ngrid;
        // A force vector that its file does not give stops the run before any analysis.
        checkforcefiles(ctx);
        surfsetup(ctx, ds);
        needsurfacegrids(ctx, ds.grids);
        interruptpoint("model");
    }

    // Heat loads, equation phase and equation stage; some of them end the run here.
    if (!restart && !eqnphase(ctx, ds)) return;
    interruptpoint("equations");

    // Internal meshing needs no cases.
    if (sol == SolType::Mesh) return;

    // Cases, results array, then the analysis path of the solution type.
    if (!restart && casephase(ctx, ds)) resultsphase(ctx, ds);
    interruptpoint("cases");
    // Path integration and its outputs, then the common outputs.
    if (opticalpathsol(sol)) return pathphase(ctx, ds);
    linearpath(ctx, ds);
    if (sol == SolType::Rack && ctx.cardcounts.nseg > 0) return;
    if (ctx.runcontrol.radcor > kRadcorLin) {
        nonlinearpath(ctx, ds);  // no actuator correction or dynamics there
    } else {
        if (dynamicsol(sol)) return;
        // The actuator correction follows the linear fitting path.
        if (sol == SolType::Act) actuatorpath(ctx, ds);
    }
    interruptpoint("analysis");
    // The common output stage: the files, then the run's results.
    commonoutputfiles(ctx, ds, true, 0);
    commonoutputresults(ctx, ds);
}

void rundriver(RunContext& ctx, double& response, const Dr3Host* host)
{
    response = 0.0;
    DriverState ds;
    ds.host = host;
    runphases(ctx, ds);
    interruptpoint("endofjob");
    response = ds.dresp;
    endofjob(ctx, ds);
}

}  // namespace marvex
