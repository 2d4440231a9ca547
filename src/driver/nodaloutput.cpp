// Driver side of the nodal result files: tables, the FE-interface layer and the switches.
#include "driver/nodaloutput.hpp"

#include <algorithm>

#include "driver/banner.hpp"
#include "driver/driverstate.hpp"
#include "run/ifacemsgs.hpp"
#include "nodal/extranodout.hpp"
#include "nodal/feanodout.hpp"
#include "platform/feainterface.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// The result points into ds and copies only the date, the time and the slot paths. It must not
// outlive ds, and tables rebuilt later show through the same pointers.
NodalTables nodaltables(const RunContext& ctx, const DriverState& ds, int wvl)
{
    NodalTables t;
    t.grids = &ds.grids;
    t.results = &ds.cases.results;
    t.cases = &ds.cases.tab;
    t.difftab = &ds.difftab;
    t.date = headerdate(ds.banner.date);
    t.time = ds.banner.time;
    t.wvl = wvl;
    // Instance paths: the assembly list of each slot's first surface selection entry.
    const FeFamilyWork& surf = ds.fesetup.surf;
    // Slots count from 1 and index 0 is unused, so the highest slot allowed is one less than the
    // array's capacity.
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.id.capacity) - 1);
    // One string more than there are slots, so that the slot number is the index. A slot without a
    // selection entry keeps the empty path.
    t.slotpath.assign(static_cast<std::size_t>(nslot) + 1, std::string());
    for (int s = 1; s <= nslot; ++s) {
        const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
        for (std::size_t k = 0; k < surf.owner.size() && k < surf.lists.size(); ++k) {
            if (surf.owner[k] != sid) continue;
            t.slotpath[static_cast<std::size_t>(s)] = surf.lists[k];
            // The first entry owned by the surface decides; later entries of the same surface are
            // not looked at.
            break;
        }
    }
    return t;
}

NodalFeaLayer nodfealayer(RunContext& ctx)
{
    NodalFeaLayer layer;
    // The callbacks hold ctx by reference, so the layer may not be used after ctx is gone.
    layer.nodresults = [&ctx](const NodResultsCall& c) {
        // The lengths of names, labels and descriptions go in twice, beside their texts and again
        // at the end of the call. Both places must stay in step.
        return WRITENODRESULTS(ctx.iface.fea, c.soltype, c.ndt, c.nnod, c.ncol, c.values, c.subcase, c.step, c.nnames,
                               c.namecounts, c.namelen, c.names, c.gridids, c.labellen, c.labels, c.desclen, c.descs,
                               c.pass, c.namelen, c.labellen, c.desclen);
    };
    layer.cordsys = [&ctx](const CordSysCall& c) {
        return WRITECORDSYS(ctx.iface.fea, c.zero, c.cid, c.origin, c.t1, c.t2, c.t3, c.t);
    };
    layer.status = [&ctx](int status) { ifacemsgs(ctx, status, ctx.units.warn, ctx.units.report, "FEA"); };
    return layer;
}

void nodaloutput(RunContext& ctx, DriverState& ds, int wvl)
{
    if (ctx.outopts.nod <= 0) return;
    feanodout(ctx, nodaltables(ctx, ds, wvl), nodfealayer(ctx));
}

void extranodaloutput(RunContext& ctx, DriverState& ds, bool actuatorstage)
{
    // The stage must match the solution type: an actuator run writes with actuatorstage true, any
    // other run with it false. The other two pairings return without output, which keeps an
    // actuator run from writing at its first fit.
    if (ctx.outopts.nodx <= 0 || (ctx.runcontrol.soltype == SolType::Act) != actuatorstage) return;
    extranodout(ctx, nodaltables(ctx, ds, 0));
}

}  // namespace marvex
