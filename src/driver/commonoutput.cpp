// The common output stage of the driver: which writer runs, in which order, as the run's
// switches and solution type ask.
#include "driver/commonoutput.hpp"

#include "driver/casephase.hpp"
#include "driver/codevoutput.hpp"
#include "driver/driverstate.hpp"
#include "driver/eqnextresponse.hpp"
#include "driver/losstep.hpp"
#include "driver/montecarlostep.hpp"
#include "driver/nodaloutput.hpp"
#include "driver/oslooutput.hpp"
#include "driver/plotcofoutputs.hpp"
#include "driver/zemaxoutput.hpp"
#include "los/losreport.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {


}  // namespace

const CommonOutputWriters& commonoutputwriters()
{
    static const CommonOutputWriters writers{codevoutput,   zemaxoutput, oslooutput,     nodaloutput,
                                             plotcofoutputs, losstep,     eqnextresponse, montecarlostep};
    return writers;
}

void commonoutputfiles(RunContext& ctx, DriverState& ds, bool opticsfiles, int iwave, const CommonOutputWriters& writers)
{
    const OutOpts& o = ctx.outopts;
    // Step 1: the optics program files. The diffractive-surface files follow inside the
    // CODE V and Zemax writers, for linear FIT runs with gratings only.
    if (opticsfiles && o.opt > 0) {
        switch (ctx.runcontrol.optprog) {
            case OptProg::Codev: writers.codev(ctx, ds, iwave); break;
            case OptProg::Zemax: writers.zemax(ctx, ds, iwave); break;
            case OptProg::Oslo: writers.oslo(ctx, ds, iwave); break;
            default: break;  // NONE: no optics program file
        }
    }
    // Step 2: the nodal result files.
    if (o.nod > 0) writers.nodal(ctx, ds, iwave);
    // Steps 3 and 4: the surface plots, then the coefficient files 1, 4 and 5 in this order.
    if (o.nplot > 0 || o.cof1 > 0 || o.cof4 > 0 || o.cof5 > 0) writers.plotcof(ctx, ds, iwave);
}

bool commonoutputnextwavelength(const RunContext& ctx, int iwave)
{
    return ctx.runcontrol.soltype == SolType::Dndt && iwave < ctx.cardcounts.evlwvl;
}

void commonoutputresults(RunContext& ctx, DriverState& ds, const CommonOutputWriters& writers)
{
    const SolType sol = ctx.runcontrol.soltype;
    // Step 6: the line of sight of the cases, corrected ones in an ACT run.
    if (ctx.sysopt.losflag == 1) writers.los(ctx, ds, sol == SolType::Act ? LosMode::Adaptive : LosMode::Static);
    // Step 7: the Monte Carlo analysis of FIT and ACT runs, after every file of the run.
    if ((sol == SolType::Fit || sol == SolType::Act) && ctx.mcprm.on > 0 && writers.montecarlo) writers.montecarlo(ctx, ds);
    // Step 8: the external-response values of the EQNEXT entries.
    writers.eqnext(ctx, ds);
}

}  // namespace marvex
