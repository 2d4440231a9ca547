// PATRAN stress report reader: table scan, selection, lens records and the sector
// conditions at the cut planes.
#include "cases/readpatstress.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/lensentries.hpp"
#include "cases/resulttext.hpp"
#include "casedata/rotstressz.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Walks a PATRAN report once from top to bottom, turning its tables into cases and its data lines
// into case scratch records. A table goes through a title search, a heading check, the selection
// and the data loop; the end of the file at any of these points simply ends the reading with the
// cases made so far. The run's case count and the rows of the case table grow together, before the
// first record of the case is written.
constexpr std::string_view kPatstressWord = "stress";
constexpr std::array<std::string_view, 6> kHeadings = {"X Co", "Y Co", "Z Co", "XY C", "YZ C", "ZX C"};

[[noreturn]] void stresslimitstop(RunContext& ctx, int mxdis)
{
    const std::string lines[] = {" ", listdirected({" **Array size error:  # stress case >", mxdis}),
                                 "   Set PARAM MAXDIS to # stress cases"};
    stoprun(ctx, lines);
}

}  // namespace

void readpatstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, TensorKind kind)
{
    if (ctx.outopts.diagprt > kDiagNone)
        ctx.io.write(ctx.units.screen, kind == TensorKind::Strain ? "  Begin Read of Strains" : "  Begin Read of Stresses");
    const int unit = ctx.units.dist;
    opentextresults(ctx, unit, ctx.dffile.name, " **Error: DFFILE FEA dist file NOT found:",
                    " **Error: DFFILE FEA Dist file NOT found:");
    int& ndt = ctx.casecnt.ndt;
    ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    const LensEntries byid = buildlensentries(g);
    const int nlens = std::min(ctx.cardcounts.lens, kLensCap);
    const int scr = ctx.units.scr1;
    ChannelLines lines(ctx.io, unit);
    std::string line;
    auto next = [&] { return lines.read(line); };
    auto blank = [&](std::size_t first, std::size_t width) { return isblankfield(column(line, first, width)); };

    int table = 0;  // tables met so far: each is the case of its number
    for (;;) {
        bool title = false;
        while (!title && next()) {
            const std::size_t at = line.find("Result Stress");
            title = at != std::string::npos && at < 80;
        }
        if (!title) return;
        // Counted before the checks below, so empty and unselected tables use up a number too:
        // with table 2 empty, the next one is still subcase 3.
        ++table;
        for (int k = 0; k < 5; ++k)
            if (!next()) return;
        if (column(line, 1, 4) != "-Ent") textformaterror(ctx, unit, kPatstressWord, line);
        for (std::size_t comp = 0; comp < kHeadings.size(); ++comp) {
            const std::size_t at = line.find(kHeadings[comp]);
            // Only the presence of a heading within the first 110 characters is tested, not the
            // order. The number reported counts from 1, so a missing "YZ C" gives comp=5.
            if (at == std::string::npos || at >= 110) {
                const std::string text = listdirected({"**Stress vector not complete comp=", static_cast<int>(comp + 1)});
                stoprun(ctx, {std::string_view(text)}, StopTo::ScreenAndReport);
            }
        }
        // This line only tells whether the table holds data; the data loop starts with the line
        // after it.
        if (!next()) return;
        if (blank(6, 5)) continue;  // an empty table makes no case

        const StaticBlockSel sel = selstaticblock(ctx, table);
        if (!sel.selected) {
            bool more = false;
            while (!more && next()) more = blank(6, 5);
            if (!more) return;
            continue;
        }
        if (ndt + 1 > tab.mxdis) stresslimitstop(ctx, tab.mxdis);
        const int lc = ++ndt;
        // The row has to exist before it is fetched. Cases are numbered without gaps while
        // subcases keep the table number: selecting tables 1 and 3 gives cases 1 and 2 with
        // subcases 1 and 3.
        tab.dist.resize(static_cast<std::size_t>(lc));
        CaseRow& r = tab.row(lc);
        r.subcase = table;
        r.step = 1;
        r.srctype = srctype::kFea;
        r.title = padto("FE Stress Results", kCaseTextLen);
        r.subtitle = padto("Patran stress report file", kCaseTextLen);
        r.scaleinp = sel.tfac;
        r.stepval = 0.0;

        CaseRec rec;
        rec.lc = lc;
        while (next()) {
            // The end test comes first: blank columns 5-10 close the table, whereas a line with
            // text in columns 7-10 but none in 4-6 is only skipped.
            if (blank(5, 6)) break;
            if (blank(4, 3)) continue;
            std::int32_t gid = 0;
            Vec6 v{};
            if (readidvalues(line, gid, v, 6) < 0) textformaterror(ctx, unit, kPatstressWord, line);
            const std::span<const std::int32_t> ents = byid.of(gid);
            for (std::size_t i = 0; i < ents.size();) {
                // The last entry of this lens that holds the grid.
                const int lens = -g.gridtab[static_cast<std::size_t>(ents[i] - 1)][0];
                // Relies on the entries of one lens standing next to each other. With entries 7, 9
                // and 12 of lenses 2, 2 and 3, the first pass picks 9 and the second picks 12.
                std::size_t last = i;
                while (last + 1 < ents.size() && g.gridtab[static_cast<std::size_t>(ents[last + 1] - 1)][0] == -lens) ++last;
                // Advanced before the checks below, so that a skipped lens cannot stall the loop.
                i = last + 1;
                if (lens < 1 || lens > nlens || ctx.model.elmcnt.perlens[static_cast<std::size_t>(lens)] <= 0) continue;
                const auto row = static_cast<std::size_t>(ents[last] - 1);
                const int vcid = ctx.surftab.vcid[static_cast<std::size_t>(ctx.lenstab.sid1[static_cast<std::size_t>(lens)])];
                // A fresh copy per lens keeps the turn and factor of one lens out of the next;
                // with VCID 0 the basic-system values need no turn.
                Vec6 t = v;
                if (vcid != 0) transnodvec(ctx, TensorKind::Stress, vcid, 0, Vec3{0.0, 0.0, 0.0}, 0, v, t);
                for (double& x : t) x *= sel.tfac;
                // Report values are tensor components (stresses).
                cutplanes(TensorKind::Stress, ctx.runcontrol.nseg, ctx.runcontrol.symmtype, g.gridxyz[row][kNodeTheta], t);
                rec.entry = ents[last];
                rec.v = t;
                putcaserec(ctx, scr, rec);
            }
        }
    }
}

}  // namespace marvex
