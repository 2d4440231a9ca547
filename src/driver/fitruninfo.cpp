// Run data of the fit reports from the banner, the run options and the case table.
#include "driver/fitruninfo.hpp"

#include <string>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "driver/driverstate.hpp"

namespace marvex {

// Builds the record by copying from the two run records, which stay unchanged. Labels and titles
// pass through padto with fixed widths, and case entries are appended in table order, so entry c-1
// of the list belongs to case c.
FitRunInfo fitruninfo(const RunContext& ctx, const DriverState& ds)
{
    FitRunInfo r;
    r.maker = ds.banner.maker, r.product = ds.banner.product, r.version = ds.banner.version;
    r.date = ds.banner.date, r.time = ds.banner.time;
    r.soltype = ctx.runcontrol.soltype;
    r.dispcomp = ctx.runcontrol.dispcomp;
    r.optprog = ctx.runcontrol.optprog;
    r.outcof1 = ctx.outopts.cof1, r.outcof2 = ctx.outopts.cof2, r.outcof3 = ctx.outopts.cof3;
    r.outnodx = ctx.outopts.nodx;
    r.valuelabel = padto(ds.cases.tab.caselabel, 12);
    r.unitlabel = padto(ctx.unitnames[0], 2);
    const std::int64_t ndt = ds.cases.results.ndt;
    // Cases count from 1 and the smaller bound ends the loop: with ndt 5 and a dist of size 3,
    // three entries result; with ndt 0 the list stays empty.
    for (std::int64_t c = 1; c <= ndt && c <= static_cast<std::int64_t>(ds.cases.tab.dist.size()); ++c) {
        const CaseRow& row = ds.cases.tab.row(static_cast<int>(c));
        FitCaseInfo ci;
        ci.id = row.subcase;
        // A source type of 0 or below is replaced by kFea.
        ci.source = row.srctype > 0 ? row.srctype : srctype::kFea;
        ci.value = row.stepval;
        ci.step = row.step;
        ci.scaleinp = row.scaleinp;
        ci.titles = {padto(row.title, 60), padto(row.subtitle, 60), padto(row.label, 60)};
        r.cases.push_back(ci);
    }
    return r;
}

}  // namespace marvex
