// The database and lens-fit steps of the thermo-optic run (see dndtdatabase.hpp).
#include "solids/dndtdatabase.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/fit3dpoly.hpp"
#include "solids/udgdb.hpp"

namespace marvex {

namespace {

// Both entry points run the fit through here and differ only in `database`. The case count stays 0
// when the results hold no temperatures, and `mxz` is raised to at least 1 because the fit
// multiplies it by the number of axial powers.
void dndtdatabase_fit(RunContext& ctx, const DndtRunData& d, bool database)
{
    const ResultsArray& ra = *d.results;
    Fit3dCall call;
    call.grids = d.grids;
    call.results = &ra;
    call.temps = temperatureview(ra);
    call.ndt = call.temps.present() ? ra.ndt : 0;
    call.mxz = std::max(d.mxz, 1);
    call.database = database;
    call.termtab = d.termtab;
    call.banner = d.banner;
    fit3dpoly(ctx, call);
}

}  // namespace

bool dndtdatabase(RunContext& ctx, const DndtRunData& d)
{
    const OpdOpt& o = ctx.opdopt;
    if (o.dbtype == TempSource::Elem) {
        // The scale factors differ from run to run; the seed is reported so that a run
        // can be repeated.
        const auto seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) >> 1;
        // The seed was shifted right by one bit, so its top bit is clear and the cast to long long
        // can't turn negative.
        reportlines(ctx, {listdirected({"  Gradient-index database scale factor seed =", static_cast<long long>(seed)})});
        UdgDbInput in;
        in.grids = d.grids;
        in.elems = d.elems;
        in.results = d.results;
        in.banner = d.banner;
        in.seed = seed;
        writeudgdb(ctx, in);
        // No lens polynomials were fitted on this path, so false tells the caller that an
        // integration needing them still has to call `dndtfit3d`.
        return false;
    }
    if (o.dbtype == TempSource::Poly3d) {
        dndtdatabase_fit(ctx, d, true);
        return true;
    }
    // With no database source named, the other modes fall through and report that nothing was
    // fitted.
    if (o.mode == OpdMode::Dlldb)
        stoprun(ctx, {" **Error: OPDOPT DLLDB asks for a gradient-index database, but OPDPRM2 names none",
                      "   give OPDPRM2 ELEM or 3DP"});
    return false;
}

void dndtfit3d(RunContext& ctx, const DndtRunData& d)
{
    dndtdatabase_fit(ctx, d, false);
}

}  // namespace marvex
