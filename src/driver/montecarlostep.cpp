// The driver's call of the Monte Carlo analysis (see montecarlostep.hpp).
#include "driver/montecarlostep.hpp"

#include "driver/driverstate.hpp"
#include "driver/zemaxoutput.hpp"
#include "montecarlo/mcdraws.hpp"
#include "montecarlo/montecarlo.hpp"
#include "run/runcontext.hpp"

namespace marvex {

void montecarlostep(RunContext& ctx, DriverState& ds)
{
    // This local must live until `montecarlo` returns, because `in` keeps only its address. The
    // tables of ds are likewise passed by pointer, so they must already be filled when this step
    // is called.
    const ZmxRun optics = opticsruntables(ds);
    McInput in;
    in.data.grids = &ds.grids;
    in.data.results = &ds.cases.results;
    in.data.rbres = &ds.rbres;
    in.data.lostab = &ds.lostab;
    in.cases = &ds.cases.tab;
    in.mxz = ds.sizes.mxz;
    in.optics = &optics;
    in.seed = mcrunseed();
    montecarlo(ctx, in);
}

}  // namespace marvex
