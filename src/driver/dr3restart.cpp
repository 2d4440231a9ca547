// The restart set-up of a design-response evaluation (see dr3restart.hpp).
#include "driver/dr3restart.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "cases/casecopies.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "deck/checkoptions_steps.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "driver/surfsetup.hpp"
#include "driver/termsizing.hpp"
#include "eqngen/dr3db.hpp"
#include "run/openreport.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/surfarrays.hpp"
#include "surface/surfgeom.hpp"
#include "surface/weightapply.hpp"

namespace marvex {

namespace {

constexpr std::size_t kDr3restartPathLimit = 218;  // job name and working folder, as for OUTNAME%

void dr3restart_scratch(RunContext& ctx, int unit)
{
    ctx.io.close(unit);
    ctx.io.open(unit, "", FileStatus::Scratch);
}

// The restored job name names the output files: it must be a name the deck's OUTNAME%
// could have given, and the report is opened on it as the deck reader opens it.
void dr3restart_jobname(RunContext& ctx, const std::string& file)
{
    const std::string job(uptoblank(ctx.jobname));
    std::error_code ec;
    const std::size_t dir = std::min(rtrim(std::filesystem::current_path(ec).string()).size(), kFileLen);
    if (job.empty() || job.size() + dir > kDr3restartPathLimit)
        stoprun(ctx, {" **Error: run database " + file + " holds a job name that can NOT name the output files",
                      "   job name length " + fmt_i(static_cast<std::int64_t>(job.size()), 0) + ", folder length " +
                          fmt_i(static_cast<std::int64_t>(dir), 0)});
    openreport(ctx, job);
}

// The case phase of a restart: the cases come from the host's values.
void dr3restart_cases(RunContext& ctx, DriverState& ds, const Dr3Host& host)
{
    CaseTab& tab = ds.cases.tab;
    CaseCnt& cnt = ctx.casecnt;
    createcasetab(ctx, tab);
    ds.sizes.ndist = 0;
    ds.sizes.nact = 0;
    cnt = CaseCnt{};
    dr3restart_scratch(ctx, ctx.units.scr1);
    dr3restart_scratch(ctx, ctx.units.scr2);
    dr3restart_scratch(ctx, ctx.units.scr3);

    const IVec<9>& w = ctx.dr3layout.w;
    DbCases db;
    db.values = host.values;
    db.start = (host.ints.size() > 1 ? host.ints[1] : 0) + 1;
    db.counts = {w[4], w[6], w[5], w[7], w[8]};
    db.offsets = {w[0], w[1], w[2]};
    const SolType sol = ctx.runcontrol.soltype;
    const bool surfsol = sol == SolType::Fit || sol == SolType::Act;
    ctx.io.rewind(ctx.units.scr1);
    writecasescr(ctx, surfsol ? DbCaseKind::Dist : DbCaseKind::Modal, db, ds.grids, tab);
    ds.sizes.ndist = cnt.ndt;
    if (sol == SolType::Act) {
        ctx.io.rewind(ctx.units.scr2);
        writecasescr(ctx, DbCaseKind::Act, db, ds.grids, tab);
        ds.sizes.nact = cnt.nat;
    }
    tab.caselabel = "Load Step  =";
    if (ds.sizes.ndist == 0) {
        const std::string lines[] = {listdirected({" "}), listdirected({"**Error: NO Disturbances found, can NOT continue"}),
                                     listdirected({"  Check the host's values and the EQNEXT case counts"}),
                                     listdirected({"  Run terminated"})};
        stoprun(ctx, lines);
    }
    ds.sizes.ndist = std::max<std::int64_t>(ds.sizes.ndist, 1);
    ds.sizes.nact = std::max<std::int64_t>(ds.sizes.nact, 1);
}

// The values the option checks derive from the deck's records for the later phases and
// that have no place in the database: derived again from the restored records by the same
// steps. The evaluation wavelengths have no place either; the list starts empty, so the
// unit step gives it the analysis wavelength as it does for a deck without EVLWVL cards.
void dr3restart_optionvalues(RunContext& ctx)
{
    optchecks::runcopies(ctx);
    ctx.cardcounts.evlwvl = 0;
    optchecks::units(ctx);
    optchecks::syspairs(ctx);
}

// The raw area and rigid-body weight totals of each surface slot. The database keeps each
// entry's weight before normalisation (the area record); the slot totals are their sums,
// taken in entry order. A slot whose rigid-body weights are its area weights (SAME) takes
// the area total as its rigid-body total, as the weighting step sets it.
void dr3restart_slotweights(RunContext& ctx, GridArrays& g)
{
    const int nslot = std::min(ctx.cardcounts.nslot, kSlotCap);
    for (auto& w : g.slotwt) w = {0.0, 0.0};
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.filewt.size())));
    for (std::size_t r = 0; r < ngt; ++r) {
        const int s = g.gridtab[r][0];
        if (s < 1 || s > nslot) continue;
        g.slotwt[static_cast<std::size_t>(s)][0] += g.filewt[r][0];
        g.slotwt[static_cast<std::size_t>(s)][1] += g.filewt[r][1];
    }
    for (int s = 1; s <= nslot; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (ctx.surftab.rbwt[us] == WeightOpt::Same) g.slotwt[us][1] = g.slotwt[us][0];
    }
}

}  // namespace

std::string dr3hostpath(RunContext& ctx, const std::vector<std::string>& words)
{
    std::string path;
    for (std::size_t k = 1; k < words.size(); ++k) {
        std::string w = words[k];
        w.resize(8, ' ');
        path += w;
    }
    path = std::string(rtrim(path));
    if (path.size() > kFileLen)
        stoprun(ctx, {" **Error: the run database path given by the host is longer than " +
                          fmt_i(static_cast<std::int64_t>(kFileLen), 0) + " characters",
                      "   it has " + fmt_i(static_cast<std::int64_t>(path.size()), 0)});
    return path;
}

void dr3restartsetup(RunContext& ctx, DriverState& ds)
{
    const Dr3Host& host = *ds.host;
    ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);

    // Steps 1-7: the id, the database, its dimensions, its records and arrays.
    int dr3id = 0;
    const std::string idword = host.words.empty() ? std::string() : host.words[0];
    if (!readlist(idword, {dr3id}))
        stoprun(ctx, {" **Error: the design-response id given by the host is not an integer: " + idword});
    ctx.units.sdb = 99;
    ctx.io.close(ctx.units.sdb);
    const std::string file = dr3hostpath(ctx, host.words);
    const Dr3Dims dims = opendr3file(ctx, file);
    readdr3db(ctx, ctx.units.sdb, file, dims, ds.grids, ds.model.elemtab);
    ds.sizes.ngrid = ds.grids.ngrid;
    ds.model.ngrid = static_cast<int>(ds.grids.ngrid);
    ds.model.nelem = static_cast<int>(std::max<std::int64_t>(dims.nelem(), 1));
    ds.sizes.nelem = ds.model.nelem;
    ds.sizes.mxz = dims.w[5];
    dr3restart_optionvalues(ctx);

    // Step 8: the entry of the id; the last one carrying it counts.
    int match = 0;
    for (int e = 1; e <= std::min(ctx.cardcounts.eqnext, static_cast<int>(kMaxEqnExt)); ++e)
        if (ctx.eqnext.dr3id[static_cast<std::size_t>(e)] == dr3id) match = e;
    if (match == 0) {
        ctx.io.write(kScreenUnit, listdirected({"**fatal: did not find dr3id=", dr3id}));
        stoprun(ctx, {" **Error: run database " + file + " has no EQNEXT entry of this design-response id"},
                StopTo::Screen);
    }

    // Step 9: the entry's solution and case counts replace the restored ones.
    const auto m = static_cast<std::size_t>(match);
    ctx.runcontrol.soltype = ctx.eqnext.sol[m];
    IVec<9>& w = ctx.dr3layout.w;
    w[4] = ctx.eqnext.dsub1[m];
    w[5] = ctx.eqnext.asub1[m];
    w[6] = ctx.eqnext.dsub2[m];
    w[7] = ctx.eqnext.asub2[m];
    w[8] = 0;
    ds.dr3id = dr3id;
    // The evaluation answers the host's id; the DR3TEST listing of the writing run would put
    // the first entry's id in its place.
    ctx.paramcopy.dr3test = 0;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(kScreenUnit, {"  Database read completed "});

    // The outputs open on the restored job name; then the values the database does not keep
    // are derived again by the set-up routines that derived them in the writing run.
    dr3restart_jobname(ctx, file);
    sizeterms(ctx, ds);
    ds.sizes.mxz = std::max(ds.sizes.mxz, dims.w[5]);
    buildsegxref(ctx, ds.grids);
    dr3restart_slotweights(ctx, ds.grids);
    surfgeom(ctx, ds.model.elemtab, ds.grids);
    const auto nelem = static_cast<std::size_t>(std::max(ds.model.nelem, 1));
    if (ds.grids.elemcell.size() < nelem) ds.grids.elemcell.resize(nelem);
    surfarrays(ctx, ds.model.elemtab, ds.grids);
    ds.grids.elemact.assign(nelem, 1);
}

bool dr3restart(RunContext& ctx, DriverState& ds)
{
    dr3restartsetup(ctx, ds);
    // Step 11: the case phase from the host's values, then the results array.
    dr3restart_cases(ctx, ds, *ds.host);
    resultsphase(ctx, ds);
    return true;
}

}  // namespace marvex
