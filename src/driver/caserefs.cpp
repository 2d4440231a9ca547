// The deck's names of load cases against the run's cases (see caserefs.hpp).
#include "driver/caserefs.hpp"

#include "actuators/readaceqn.hpp"
#include "driver/driverstate.hpp"
#include "montecarlo/mcrefs.hpp"
#include "run/runcontext.hpp"

namespace marvex {

void checkcaserefs(RunContext& ctx, const DriverState& ds)
{
    const ResultsArray& ra = ds.cases.results;
    if (montecarlowillrun(ctx)) checkmcrefs(ctx, ds.cases.tab, ra.ndt, ra.nat);
    // The ACEQN cards of the deck take part in the correction of a linear ACT run when the
    // ACEPRM source is DATA or BOTH.
    const DataSource source = ctx.aceopt.eqsource;
    if (ctx.runcontrol.soltype == SolType::Act && ctx.runcontrol.radcor <= kRadcorLin && (source == DataSource::Data || source == DataSource::Both))
        checkaceqnterms(ctx, ds.cases.tab, static_cast<int>(ra.nat));
}

}  // namespace marvex
