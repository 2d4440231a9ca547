// The driver's state-space step (see ssoutputstep.hpp).
#include "driver/ssoutputstep.hpp"

#include <algorithm>
#include <vector>

#include "driver/driverstate.hpp"
#include "dynamics/ssoutput.hpp"
#include "dynamics/ssresprows.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Copies each mode's number and frequency out of the case table and hands them to ssoutput, with
// pointers to the run's rigid-body, curvature, line-of-sight and component tables. The closing
// line is written after ssoutput returns, and only while the report is open.
void ssoutputstep(RunContext& ctx, DriverState& ds)
{
    const int ndt = static_cast<int>(ds.cases.results.ndt);
    std::vector<double> freq(static_cast<std::size_t>(std::max(ndt, 0)), 0.0);
    std::vector<int> modeno(freq.size(), 0);
    // The case table may hold fewer rows than ndt; modes past its end keep number 0 and frequency
    // 0.0.
    for (int m = 0; m < ndt && m < static_cast<int>(ds.cases.tab.dist.size()); ++m) {
        const CaseRow& row = ds.cases.tab.dist[static_cast<std::size_t>(m)];
        modeno[static_cast<std::size_t>(m)] = row.step;
        freq[static_cast<std::size_t>(m)] = row.stepval;
    }
    SsModeData md;
    md.ndt = ndt;
    md.nslot = ctx.cardcounts.nslot;
    md.freq = freq;
    md.modeno = modeno;
    md.rb = &ds.rbres.dist;
    md.curv = &ds.curv;
    md.los = &ds.lostab;
    md.fits = ds.fits;
    md.comps = &ctx.model.comptab;
    ssoutput(ctx, md);
    if (ctx.reportopen()) ctx.io.write(ctx.units.report, "(/,2X,'State Space matrices written to file')", {});
}

}  // namespace marvex
