// Results array and case preparation: the array sized from the final case counts, the
// disturbance fill with its load-case table, the sag and projected scalars of every grid,
// the actuator fill with the rigid-body actuator cases, the case tables cut to their
// counts, the punch copy, and fresh scratch channels for the fitting paths.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cases/casecopies.hpp"
#include "casedata/casetab.hpp"
#include "cases/lincomb.hpp"
#include "cases/readscr.hpp"
#include "cases/resultsarray.hpp"
#include "cases/subtdatum.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/banner.hpp"
#include "driver/casephase.hpp"
#include "driver/driverstate.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// The timing lines around the load of the disturbance cases of a converted CGNS model: the
// text and the time of day right-aligned in 9 columns.
void readscrtime(RunContext& ctx, const char* text)
{
    if (ctx.runcontrol.feaprog != FeaProg::Cgns || ctx.outopts.diagprt < kDiagMed) return;
    std::string date, time;
    clocknow(date, time);
    reportlines(ctx, {std::string(text) + fmt("(A9)", {time})});
}

void loadcasetable(ChannelTable& io, int unit, CaseTab& tab, int ncase)
{
    const std::string heads = " LID   Type  Subcase    Step#" + std::string(7, ' ') + "StepVal" + std::string(6, ' ') + "ScaleInp";
    for (const std::string& l : {std::string(), "  " + std::string(78, '-'), std::string(),
                                 std::string("  Load case data, listed by LID  In dynamic analysis, Step#=Mode#"),
                                 std::string("  For multiple disturbance files NEW subcase is listed"), std::string(),
                                 "     " + heads})
        io.write(unit, l);
    tab.caselines.push_back({" Load case data, listed by LID", 0});
    tab.caselines.push_back({"    " + heads, 0});
    for (int i = 1; i <= ncase; ++i) {
        const CaseRow& r = tab.row(i);
        const std::string line = fmt("(1X,I8,3X,A4,1X,I8,1X,I8,2X,1PE12.4,2X,1PE12.4)",
                                     {i, srcname(r.srctype), r.subcase, r.step, r.stepval, r.scaleinp});
        io.write(unit, line);
        tab.caselines.push_back({line.substr(1), i});
    }
}

// Values 7-9 of every surface grid record: the sag as loaded, its copy for the radial
// correction, and the displacement along the projection direction. The direction is
// chosen afresh for every grid. Every grid's values depend on that grid alone, so the
// grids are taken in fixed blocks on the cores. Values 1-9 are held planes of every run
// (resultplanes), and a grid of 1..ngt in a case of 1..ndt lies within the array.
void sagscalars(RunContext& ctx, const GridArrays& g, ResultsArray& ra)
{
    const bool norm = ctx.runcontrol.dispcomp == DispComp::Norm;
    const std::size_t stride = static_cast<std::size_t>(ra.stride);
    const std::size_t at7 = static_cast<std::size_t>(ra.slot[6]), at8 = static_cast<std::size_t>(ra.slot[7]),
                      at9 = static_cast<std::size_t>(ra.slot[8]);
    const auto ngt = static_cast<std::size_t>(std::min(g.ngt, ra.ngt));
    forrowblocks(ngt, [&](std::size_t from, std::size_t to) {
        for (std::int64_t lc = 1; lc <= ra.ndt; ++lc) {
            double* cas = ra.dist.data() + static_cast<std::size_t>(lc - 1) * static_cast<std::size_t>(ra.ngt) * stride;
            for (std::size_t row = from; row < to; ++row) {
                const int slot = g.gridtab[row][0];
                if (slot < 1) continue;
                const auto sk = static_cast<std::size_t>(slot);
                // The normal (NORM runs) or the slot's VCID sag axis in its fit frame, which
                // surfnormals left as (0, 0, 1) for slots fitted in their vertex frame.
                std::array<double, 3> v{0.0, 0.0, 1.0};
                if (norm) {
                    v = g.gridnorm[row];
                } else if (sk < g.sagcos.size()) {
                    v = g.sagcos[sk];
                }
                double* r = cas + row * stride;
                const double t1 = r[0], t2 = r[1], t3 = r[2];
                r[at7] = t3;
                r[at8] = t3;
                r[at9] = t1 * v[0] + t2 * v[1] + t3 * v[2];
                const int geom = ctx.surftab.geomtype[sk];
                if (isgrazing(geom)) {
                    const double th = g.gridxyz[row][kNodeTheta] * kDegToRad;
                    const double s = -(t1 * std::cos(th) + t2 * std::sin(th));
                    r[at7] = s;
                    r[at8] = s;
                    if (!norm) r[at9] = s;
                }
            }
        }
    });
}

void rewindifopen(RunContext& ctx, int unit)
{
    if (ctx.io.isopen(unit)) ctx.io.rewind(unit);
}

}  // namespace

void resultsphase(RunContext& ctx, DriverState& ds)
{
    CaseStore& cs = ds.cases;
    const SolType sol = ctx.runcontrol.soltype;
    const int diag = ctx.outopts.diagprt;
    const std::int64_t ngt = ds.grids.ngt;
    const std::int64_t ndt = ctx.casecnt.ndt;
    const std::int64_t nat = sol == SolType::Act ? ctx.casecnt.nat : 0;

    if (ctx.distsel.comb < 0) {
        const std::string lines[] = {" **Error: DISTYP combination switch is negative: no disturbance case is loaded",
                                     "   Set the first DISTYP field to NO or YES", "   Run terminated"};
        stoprun(ctx, lines);
    }

    // The array's size is stated before it is allocated.
    const auto planes = resultplanes(ctx);
    const std::uint64_t bytes = resultsbytes(ngt, ndt, nat, planes);
    const long long mxx = 18LL * ngt * ndt + 6LL * ngt * nat;
    if (diag >= kDiagStd) {
        reportlines(ctx, {"", fmt("(2X,A,I16,A)", {"Results array size   = ", static_cast<long long>(bytes), " bytes"})});
    }
    if (diag >= kDiagHigh) reportlines(ctx, {"", fmt("(2X,A,I10,A)", {"Total Array Size mxx= ", mxx, " = #grids*(#dist*18 + #act*6)"})});
    createresults(ctx, cs.results, ngt, ndt, nat, planes, availablebytes(ctx, bytes));
    ds.sizes.mxx = cs.results.mxx;

    rewindifopen(ctx, ctx.units.scr1);
    rewindifopen(ctx, ctx.units.scr2);

    // Disturbances.
    if (ctx.distsel.comb == 0) {
        readscrtime(ctx, " before readscr  time=");
        readscr(ctx, LoadKind::Disturbance, ds.grids, cs.results);
        readscrtime(ctx, " after  readscr  time=");
        if (diag >= kDiagStd) loadcasetable(ctx.io, ctx.units.report, cs.tab, static_cast<int>(ndt));
    } else {
        // The array is created zero-filled: the load cases start from zero. The
        // combination writes its own table.
        lincomb(ctx, LoadKind::Disturbance, cs.tab, cs.results, static_cast<int>(ndt), cs.ninputdist);
    }
    if (const int ndatum = ctx.cardcounts.datum + ctx.cardcounts.ndatums; ndatum > 0) {
        // The datum slots are the last slots: they take no part in the later phases.
        subtdatum(ctx, ds.grids, cs.results);
        ctx.cardcounts.nslot -= ndatum;
        ctx.runcopy.nslot -= ndatum;
        writewarn(ctx, {" ", " **Warning: Datum RB motion subtracted from ", "   all results"});
    }
    sagscalars(ctx, ds.grids, cs.results);

    // Actuators.
    if (sol == SolType::Act) {
        if (ctx.actctl.comb == 0) {
            readscr(ctx, LoadKind::Actuator, ds.grids, cs.results);
        } else {
            lincomb(ctx, LoadKind::Actuator, cs.tab, cs.results, ctx.casecnt.nactrun, cs.ninputact);
        }
        if (ctx.cardcounts.arbaug > 0) augrbact(ctx, cs.tab, ds.grids, cs.results);
    }

    // The case tables keep their final counts.
    cs.tab.dist.resize(static_cast<std::size_t>(ctx.casecnt.ndt));
    cs.tab.act.resize(static_cast<std::size_t>(sol == SolType::Act ? ctx.casecnt.nat : 0));

    if (ctx.outopts.outnas == Outnas::Yes) {
        const RunBanner& b = ds.banner;
        const std::string banner = padto(b.product, 8) + " " + padto(b.version, 20) + " " + padto(b.date, 11) + " " +
                                   padto(b.time, 8);
        writecopypch(ctx, cs.tab, ds.grids, cs.results, banner);
    }

    for (int unit : {ctx.units.scr1, ctx.units.scr2}) {
        ctx.io.close(unit);
        ctx.io.open(unit, "", FileStatus::Scratch);
        ctx.io.rewind(unit);
    }
}

}  // namespace marvex
