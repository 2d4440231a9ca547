// COSMOS actuator reader: load-case selection, actuator case numbering, the records and the
// missing-node rule.
#include "cases/readcosact.hpp"

#include <span>
#include <string>
#include <unordered_map>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/cosmostables.hpp"
#include "cases/resulttext.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "results/listingframe.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

bool actselected(const RunContext& ctx, int loadcase)
{
    const FeaSel fea = ctx.actctl.fea;
    if (fea == FeaSel::All) return true;
    if (fea != FeaSel::Ranges) return false;
    for (int k = 1; k <= ctx.cardcounts.afcase; ++k) {
        const auto e = static_cast<std::size_t>(k);
        if (ctx.afcase.lo[e] <= loadcase && loadcase <= ctx.afcase.hi[e]) return true;
    }
    return false;
}

[[noreturn]] void toomanysets(RunContext& ctx)
{
    const std::string text = "     **ERROR: too many actuator sets";
    warnbeforestop(ctx);
    ctx.io.write(ctx.units.screen, "");
    ctx.io.write(ctx.units.screen, "");
    ctx.io.write(ctx.units.screen, text);
    if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {"", "", text});
    stoprun(ctx, std::span<const std::string>{}, StopTo::Screen);
}

}  // namespace

void readcosact(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    const int unit = ctx.units.act;
    opentextresults(ctx, unit, ctx.affile.name, " **Error: AFFILE Actuator file NOT found:",
                    " **Error: AFFILE Actuator file NOT found:");
    int& natread = ctx.casecnt.nactrun;
    natread = 0;
    ctx.casecnt.nat = 0;
    tab.act.clear();

    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    std::unordered_map<int, int> caseof;  // load case number -> its actuator case
    // Which entries received a value in which case: a file cut short must not pass for a
    // valid one with the influence of the nodes it lost at zero.
    CaseFound found;
    createfound(found, g.ngt, ctx.iparam[kParamMaxact] > 0 ? ctx.iparam[kParamMaxact] : 600);
    const int scr = ctx.units.scr2;
    CaseRec rec;
    MotionFrame frame;

    CosmosScan scan;
    scan.begin = [&](int loadcase) {
        if (!actselected(ctx, loadcase)) return false;
        auto [it, fresh] = caseof.try_emplace(loadcase, natread + 1);
        if (fresh) {
            if (natread + 1 > tab.mxact) toomanysets(ctx);
            setactcase(ctx, tab, ++natread, loadcase, srctype::kFea);
        }
        rec.lc = it->second;
        growfound(found, rec.lc);
        if (ctx.outopts.diagprt > kDiagNone)
            ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Act  Subcase     =", loadcase}));
        return true;
    };
    scan.data = [&](std::int32_t gid, const Vec6& v) {
        for (const std::int32_t k : index.of(gid)) {
            const auto row = static_cast<std::size_t>(k - 1);
            rec.v = vcidmotion(ctx, g, row, g.gridtab[row][3], v, frame);
            rec.entry = k;
            putcaserec(ctx, scr, rec);
            found.set(k, rec.lc);  // a grid listed again still adds its record
        }
    };
    scancosmos(ctx, unit, ctx.affile.cosout == 1, "actuators", scan);

    missingnodes(ctx, found, g, natread, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Actuator data missing for nodes", " **FATAL ERROR: Missing nodal data"});
    ctx.casecnt.nat = natread;
}

}  // namespace marvex
