// The driver's steps of the system wavefront analysis (see sysanalstep.hpp).
#include "driver/sysanalstep.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "driver/fitruninfo.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/termtab.hpp"
#include "syswfe/sysanal.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// Closes the unit before opening it, since sysanaleqnstep can come back to a unit that syswfefiles
// has already opened. At kDiagStd or more the run titles head the file as "$ " lines padded to 80
// columns; titles.line counts from 1.
void sysanalstep_create(RunContext& ctx, int unit, const char* suffix)
{
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    ctx.io.close(unit);
    openoutput(ctx, unit, name);
    ctx.io.rewind(unit);
    if (ctx.outopts.diagprt >= kDiagStd)
        for (int i = 1; i <= ctx.titles.count; ++i) ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
}

// The surface results of the fit stage as the analysis reads them.
SysStageData sysanalstep_data(const RunContext& ctx, const DriverState& ds)
{
    // Slots, cases and terms count from 1 in this structure. Where a slot or case has no result,
    // the entry keeps what create() gave it.
    SysStageData d;
    const int nsurf = std::max(ctx.cardcounts.nsurf, 0);
    const int ncase = static_cast<int>(ds.cases.results.ndt);
    const int mxz = std::max(ds.sizes.mxz, 1);
    d.create(nsurf, ncase, mxz);
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        d.rbsub[ss] = ctx.fitopts.rbsub[ss];
        d.powsub[ss] = ctx.fitopts.powsub[ss];
        // ds.fits counts from 0, so slot s is element s - 1. A slot beyond the list or not fitted
        // leaves the pointer null, and its npolycols is not set here.
        const FitSlotResult* fit = ss <= ds.fits.size() && ds.fits[ss - 1].fitted ? &ds.fits[ss - 1] : nullptr;
        // The cap keeps the term loop below within the mxz terms passed to create(): 60 columns
        // with mxz 46 are cut to 46.
        if (fit) d.npolycols[ss] = std::min(fit->nzc, mxz);
        for (int c = 1; c <= ncase; ++c) {
            const std::size_t i = d.sc(s, c);
            // The rigid-body and curvature tables carry their own slot and case counts, so each is
            // tested separately before it is read.
            if (s <= ds.rbres.dist.nslot && c <= ds.rbres.dist.ncase) d.rb[i] = ds.rbres.dist.at(s, c);
            if (s <= ds.curv.nslot && c <= ds.curv.ncase) {
                d.droc1[i] = ds.curv.rocres(s, c)[0];
                d.droc3[i] = ds.curv.roc3dres(s, c)[0];
            }
            // This test comes after the rigid-body and curvature copies, so an unfitted slot, or a
            // case past the fit's last, still gets those.
            if (!fit || c > fit->ncases) continue;
            for (int t = 1; t <= d.npolycols[ss]; ++t) d.coefat(s, t, c) = fit->coefat(t - 1, c - 1);
            d.fitstat1[i] = fit->stat(0, c - 1);
            d.fitstat5[i] = fit->stat(4, c - 1);
        }
    }
    return d;
}

}  // namespace

void syswfefiles(RunContext& ctx)
{
    if (ctx.paramcopy.syswfe != 1) return;
    const UnitTable& u = ctx.units;
    const OutOpts& o = ctx.outopts;
    if (o.sens == 1) sysanalstep_create(ctx, u.wfelom, "_wfe_lom.csv");
    // The scratch records are opened whenever SYSWFE is on, whatever output options are set; the
    // three csv files each depend on their own.
    ctx.io.close(u.dynscr1);
    if (!ctx.io.open(u.dynscr1, "", FileStatus::Scratch, FileForm::Unformatted))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", "   channel 89"});
    ctx.io.setrecordmarker(u.dynscr1, 4);
    ctx.io.rewind(u.dynscr1);
    if (o.sys == 1 || ctx.paramcopy.check > 0) sysanalstep_create(ctx, u.cofwfe, "_cof_wfe.csv");
    if (o.sum1 == 1 || o.sum2 == 1) sysanalstep_create(ctx, u.sumwfe, "_sum_wfe.csv");
}

void sysanalstep(RunContext& ctx, DriverState& ds)
{
    if (ctx.paramcopy.syswfe != 1) return;
    const SysStageData data = sysanalstep_data(ctx, ds);
    const FitRunInfo run = fitruninfo(ctx, ds);
    SysAnalInput in;
    in.mode = SysAnalMode::Analysis;
    in.mxz = std::max(ds.sizes.mxz, 1);
    // The input holds the address of the local data, which therefore has to live until sysanal
    // returns.
    in.data = &data;
    in.cases = run.cases;
    in.lincomb = run.lincomb;
    in.banner = &ds.banner;
    sysanal(ctx, in);
}

void sysanaleqnstep(RunContext& ctx, DriverState& ds)
{
    if (ctx.paramcopy.syswfe != 1) {
        writewarn(ctx, {" ", " **Warning: EQNWFE YES needs SYSWFE YES; no system WFE equations are written"});
        return;
    }
    if (ctx.outopts.sens == 1) sysanalstep_create(ctx, ctx.units.wfelom, "_wfe_lom.csv");
    // Not const, unlike in sysanalstep, because the loop below fills in column counts for slots
    // without a fit.
    SysStageData data = sysanalstep_data(ctx, ds);
    const int mxz = std::max(ds.sizes.mxz, 1);
    // The fitted columns of each slot: the fit's own term table, or the one its fit settings
    // give when the slot was not fitted in this run.
    WfeEqnSetup setup;
    setup.grids = &ds.grids;
    setup.slotterms.resize(static_cast<std::size_t>(data.nsurf));
    for (int s = 1; s <= data.nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        TermTab& t = setup.slotterms[ss - 1];
        if (ss <= ds.fits.size() && ds.fits[ss - 1].fitted) {
            // A slot with neither a fit nor usable fit settings keeps its default term table.
            // closingchecks zeroes the fit type and orders of slots whose fitflag is 0.
            t = ds.fits[ss - 1].terms;
        } else if (ctx.fitopts.fittype[ss] != polytype::NONE && ctx.surftab.fitflag[ss] == 1) {
            TermRequest rq;
            rq.mxz = mxz;
            rq.a = ctx.fitopts.maxn[ss];
            rq.b = ctx.fitopts.maxm[ss];
            rq.nseg = ctx.runcontrol.nseg;
            rq.symmtype = ctx.runcontrol.symmtype;
            rq.t = ctx.fitopts.fittype[ss];
            maketermtab(ctx, rq, t);
            // Two columns are counted per term, as in sizeterms, which makes mxz at least twice
            // its largest term count unless kParamMaxpol fixes it. With 28 terms and mxz fixed at
            // 40, the count is min(56, 40) = 40.
            data.npolycols[ss] = std::min(2 * t.nzc, mxz);
        }
    }
    SysAnalInput in;
    // This mode gets no cases or linear combinations; the term tables and grids go in through eqn
    // instead.
    in.mode = SysAnalMode::ModelsOnly;
    in.mxz = mxz;
    in.data = &data;
    in.banner = &ds.banner;
    in.eqn = &setup;
    sysanal(ctx, in);
}

}  // namespace marvex
