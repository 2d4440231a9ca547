// Case reading: the case store, the scratch channels, the readers by FE program and
// solution type in their fixed order, the counts, the summary and the stops when there is
// nothing to analyse.
#include "driver/casephase.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "casedata/casetab.hpp"
#include "cases/lincomb.hpp"
#include "cases/readcosact.hpp"
#include "cases/readcosdisp.hpp"
#include "cases/readdens.hpp"
#include "cases/readhitmap.hpp"
#include "cases/readlistact.hpp"
#include "cases/readnoddisp.hpp"
#include "cases/readpatstress.hpp"
#include "cases/readpchact.hpp"
#include "cases/readpchdisp.hpp"
#include "cases/readpchstress.hpp"
#include "cases/readpchtemp.hpp"
#include "cases/readpolycase.hpp"
#include "cases/readtemp2.hpp"
#include "cases/readvecfile.hpp"
#include "cases/readzint.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/banner.hpp"
#include "deck/caseforms.hpp"
#include "driver/caserefs.hpp"
#include "driver/driverstate.hpp"
#include "results/listingdisp.hpp"
#include "results/listingstress.hpp"
#include "results/listingtemp.hpp"

namespace marvex {

namespace {

enum class ResultKind { None, Disp, Temp, Stress, Strain, Density };


ResultKind resultkind(SolType sol)
{
    if (generatesol(sol) || surfacesol(sol) || sol == SolType::Rack || sol == SolType::State) return ResultKind::Disp;
    if (sol == SolType::Dndt) return ResultKind::Temp;
    if (sol == SolType::Dnds || sol == SolType::Bire) return ResultKind::Stress;
    if (sol == SolType::Dnde) return ResultKind::Strain;
    if (sol == SolType::Aero) return ResultKind::Density;
    return ResultKind::None;
}

void reopenscratch(RunContext& ctx, int unit)
{
    ctx.io.close(unit);
    ctx.io.open(unit, "", FileStatus::Scratch);
}

// The temperatures came from TEMP cards, whose SID has stood for the subcase id: the user is
// told, in the warnings and on the screen.
void tempsidwarning(RunContext& ctx)
{
    const std::string lines[] = {listdirected({" "}), listdirected({" **Warning: Temperature file NOT in standard"}),
                                 listdirected({"   PCH format with Subcase Id, etc."}),
                                 listdirected({"   Therefore TEMP SID was used as Subcase ID"}),
                                 listdirected({"   Review Temperature file for correctness"})};
    for (const std::string& l : lines) writewarn(ctx, l);
    for (const std::string& l : lines) ctx.io.write(ctx.units.screen, l);
}

// " before readdens time=" and " after  readdens time=" with the clock time, in the report
// of a CGNS model at DIAGPRT above 1.
void readdenstime(RunContext& ctx, const char* text)
{
    if (ctx.runcontrol.feaprog != FeaProg::Cgns || ctx.outopts.diagprt < kDiagMed) return;
    std::string date, time;
    clocknow(date, time);
    reportlines(ctx, {std::string(text) + fmt("(A9)", {time})});
}

// The FE-result reader of the disturbances, chosen by FE program and result kind.
void fereader(RunContext& ctx, DriverState& ds, ResultKind kind)
{
    const FeaProg fea = ctx.runcontrol.feaprog;
    const bool listing = listingprog(fea);
    switch (kind) {
    case ResultKind::Disp:
        if (fea == FeaProg::Nastran) return readpchdisp(ctx, ds.cases.tab, ds.grids);
        if (listing) return readdisp(ctx, ds.cases.tab, ds.grids, ds.banner);
        if (fea == FeaProg::Cosmos) return readcosdisp(ctx, ds.cases.tab, ds.grids);
        if (fea == FeaProg::Marc) return readnoddisp(ctx, ds.cases.tab, ds.grids);
        return;
    case ResultKind::Temp:
        if (fea == FeaProg::Nastran) {
            if (readpchtemp(ctx, ds.cases.tab, ds.grids)) return;
            readtemp2(ctx, ds.cases.tab, ds.grids);
            if (ctx.casecnt.ndt > 0 && ctx.outopts.diagprt > kDiagNone) tempsidwarning(ctx);
            return;
        }
        if (listing) return readtemp(ctx, ds.cases.tab, ds.grids);
        return;
    case ResultKind::Stress:
        if ((fea == FeaProg::Nastran && ctx.iparam[kParamPatstr] == 1) || fea == FeaProg::Marc)
            return readpatstress(ctx, ds.cases.tab, ds.grids, TensorKind::Stress);
        if (fea == FeaProg::Nastran) return readpchstress(ctx, ds.cases.tab, ds.grids, ds.model.elemtab, TensorKind::Stress);
        if (listing) return readstress(ctx, ds.cases.tab, ds.grids, ds.model.elemtab);
        return;
    case ResultKind::Strain:
        if (fea == FeaProg::Nastran) return readpchstress(ctx, ds.cases.tab, ds.grids, ds.model.elemtab, TensorKind::Strain);
        return;
    case ResultKind::Density:
        if (fea == FeaProg::Cgns) readdens(ctx, ds.cases.tab, ds.grids, ds.model.cfd);
        if (fea == FeaProg::Oflow) readflowdens(ctx, ds.cases.tab, ds.grids, ds.model.cfd);
        return;
    case ResultKind::None: return;
    }
}

// A run that reads its disturbances from FE results, with no card naming the file: the
// stop names the card, where the reader would have named a blank file as not found. A
// DISTYP card whose field 3 asks for FE cases has its file card judged at the deck; this is
// the run without one (every FE case is read by default).
void checkdffilecard(RunContext& ctx)
{
    if (ctx.distsel.fea == FeaSel::None || ctx.dffile.form != DfForm::None || !readsdffile(ctx.runcontrol.feaprog, ctx.runcontrol.soltype)) return;
    const SolType sol = ctx.runcontrol.soltype;
    stoprun(ctx, {" **Error: no DFFILE% card gives the FE results file",
                  "   SOL " + std::string(soltypeword(sol)) + " reads its disturbance cases from it (DISTYP field 3 is not NONE)",
                  "   name the file with DFFILE%, or the DFFILE1% or DFFILE2% list that DFOPT chooses"});
}

void summaryline(ChannelTable& io, int unit, const char* label, long long n)
{
    io.write(unit, fmt("(2X,A,I8)", {label, n}));
}

}  // namespace

bool casephase(RunContext& ctx, DriverState& ds)
{
    // Every case source works on the node-surface entries; without them there is nothing
    // a case could be stored for.
    if (ds.grids.ngt <= 0) return false;

    CaseTab& tab = ds.cases.tab;
    CaseCnt& cnt = ctx.casecnt;
    createcasetab(ctx, tab);
    ds.sizes.ndist = 0;
    ds.sizes.nact = 0;
    cnt = CaseCnt{};
    SolType& sol = ctx.runcontrol.soltype;
    const SolType decksol = sol;

    if (sol == SolType::Slump) {
        DistSel& d = ctx.distsel;
        d.comb = 0;
        d.fea = FeaSel::None;
        d.pol = d.hit = d.zint = DataSource::None;
        d.vec = VecSel::Ranges;
        ctx.cardcounts.dvcase = 1;
        ctx.dvcase.lo[1] = 1;
        ctx.dvcase.hi[1] = 1;
        ctx.dvcase.factor[1] = 1.0;
        ctx.dvcase.factor2[1] = 1.0;
        ctx.dvcase.extra[1] = 1;
        ctx.dvcase.cidkind[1] = VecFrame::Fcid;
        ctx.units.vec = ctx.units.slmpvec;
        sol = SolType::Fit;
        ctx.runcontrol.radcor = kRadcorNone;
    }

    reopenscratch(ctx, ctx.units.scr1);
    reopenscratch(ctx, ctx.units.scr2);
    reopenscratch(ctx, ctx.units.scr3);

    // Disturbances.
    checkdffilecard(ctx);
    ctx.io.rewind(ctx.units.scr1);
    readdenstime(ctx, " before readdens time=");
    if (ctx.distsel.fea != FeaSel::None) fereader(ctx, ds, resultkind(sol));
    readdenstime(ctx, " after  readdens time=");
    // The lens elements around a grid without a density leave the path, also when no
    // density was read (then every lens element does).
    if (sol == SolType::Aero && cfdprog(ctx.runcontrol.feaprog)) clearblankelems(ds.model.elemtab, ds.grids);
    cnt.dfea = cnt.ndt;
    if (ctx.distsel.vec != VecSel::None) readvecfile(ctx, tab, ds.grids, 1);
    if (ctx.distsel.pol != DataSource::None) readpolycase(ctx, tab, ds.grids, 1);
    if (ctx.distsel.hit != DataSource::None) readhitmap(ctx, tab, ds.grids, 1);
    if (ctx.distsel.zint != DataSource::None) readzint(ctx, tab, ds.grids, 1);
    if (ctx.distsel.comb > 0) {
        ds.cases.ninputdist = cnt.ndt;
        cnt.ndt = casecount(ctx, LoadKind::Disturbance, cnt.ndt, tab.mxdis);
    }
    ds.sizes.ndist = cnt.ndt;

    // Actuators.
    if (sol == SolType::Act) {
        cnt.nactrun = 0;
        ctx.io.rewind(ctx.units.scr2);
        const FeaProg fea = ctx.runcontrol.feaprog;
        const bool listing = listingprog(fea);
        if (ctx.actctl.fea != FeaSel::None && fea == FeaProg::Nastran) readpchact(ctx, tab, ds.grids);
        if (ctx.actctl.fea != FeaSel::None && listing) readlistact(ctx, ds.cases.tab, ds.grids);
        if (ctx.actctl.fea != FeaSel::None && fea == FeaProg::Cosmos) readcosact(ctx, ds.cases.tab, ds.grids);
        cnt.afea = cnt.nactrun;
        if (ctx.actctl.vec != VecSel::None) readvecfile(ctx, tab, ds.grids, 2);
        if (ctx.actctl.pol != DataSource::None) readpolycase(ctx, tab, ds.grids, 2);
        if (ctx.actctl.hit != DataSource::None) readhitmap(ctx, tab, ds.grids, 2);
        if (ctx.actctl.zint != DataSource::None) readzint(ctx, tab, ds.grids, 2);
        if (ctx.actctl.comb > 0) {
            ds.cases.ninputact = cnt.nactrun;
            cnt.nactrun = casecount(ctx, LoadKind::Actuator, cnt.nactrun, tab.mxact);
        }
        cnt.nat = cnt.nactrun + ctx.cardcounts.arbaug;
        ds.sizes.nact = cnt.nat;
    }

    const int testout = ctx.iparam[kParamTestout];
    if (testout == codeof(FeaProg::Nastran) || testout == codeof(FeaProg::Ansys) || testout == codeof(FeaProg::Abaqus)) {
        // TESTOUT gives the FEAPROG code of the program and the same number as post-processor.
        ctx.runcontrol.feaprog = static_cast<FeaProg>(testout);
        ctx.runcontrol.feapost = static_cast<FeaPost>(testout);
    }

    if (ctx.outopts.diagprt > kDiagNone) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  " + std::string(78, '-'));
        ctx.io.write(rep, "");
        summaryline(ctx.io, rep, "# FEA Disturbance case= ", cnt.dfea);
        summaryline(ctx.io, rep, "# VEC Disturbance case= ", cnt.dvec);
        summaryline(ctx.io, rep, "# POL Disturbance case= ", cnt.dpol);
        summaryline(ctx.io, rep, "# HIT Disturbance case= ", cnt.dhit);
        summaryline(ctx.io, rep, "# ZIN Disturbance case= ", cnt.dzint);
        summaryline(ctx.io, rep, "# LinComb Dist cases  = ", ctx.distsel.comb > 0 ? cnt.ndt : 0);
        summaryline(ctx.io, rep, "Total # Dist to Fit   = ", ds.sizes.ndist);
        if (sol == SolType::Act) {
            ctx.io.write(rep, "");
            summaryline(ctx.io, rep, "# FEA Actuator cases  = ", cnt.afea);
            summaryline(ctx.io, rep, "# VEC Actuator cases  = ", cnt.avec);
            summaryline(ctx.io, rep, "# POL Actuator cases  = ", cnt.apol);
            summaryline(ctx.io, rep, "# HIT Actuator cases  = ", cnt.ahit);
            summaryline(ctx.io, rep, "# ZIN Actuator cases  = ", cnt.azint);
            summaryline(ctx.io, rep, "# LinComb Act cases   = ", ctx.actctl.comb > 0 ? cnt.nactrun : 0);
            summaryline(ctx.io, rep, "# Augment Act cases   = ", ctx.cardcounts.arbaug);
            summaryline(ctx.io, rep, "Total # Act Used      = ", ds.sizes.nact);
        }
    }

    switch (cnt.casekind) {
    case CaseKind::Eigen:
    case CaseKind::Frequency: tab.caselabel = "Frequency  ="; break;
    case CaseKind::Time:
    case CaseKind::OtherTime: tab.caselabel = "Time Step  ="; break;
    default: tab.caselabel = "Load Step  ="; break;
    }

    // The deck's references to cases, and the stop of a run that found nothing to analyse.
    resolvecaserefs(ctx, ds, decksol);
    ds.sizes.ndist = std::max<std::int64_t>(ds.sizes.ndist, 1);
    ds.sizes.nact = std::max<std::int64_t>(ds.sizes.nact, 1);
    return true;
}

}  // namespace marvex
