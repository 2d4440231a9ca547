// MARC displacement reader: block scan, selection, case numbering, records and the
// missing-node rule.
#include "cases/readnoddisp.hpp"

#include <string>
#include <unordered_map>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/resulttext.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Reads displacement blocks with two nested loops over one line source: the outer one looks for
// block headers, the inner one takes data lines until the id field is blank. A selected block
// either joins the latest case of its subcase or gets a new one from newmarccase. Each data line
// is then turned into one scaled scratch record for each surface entry of its grid that has no
// value in that case yet. The CaseFound table serves both that test and the missing-node rule at
// the end.
constexpr std::string_view kWord = "displacements";

// A new case for a block: subcase, step 0, FEA source, the fixed title, step value 0.
int newmarccase(RunContext& ctx, CaseTab& tab, int subcase, double tfac)
{
    int& ndt = ctx.casecnt.ndt;
    // Tested before the count goes up, so exactly mxdis cases fit and the stop comes at the next
    // one.
    if (ndt + 1 > tab.mxdis) dislimitstop(ctx, tab.mxdis);
    const int n = ++ndt;
    tab.dist.resize(static_cast<std::size_t>(n));
    CaseRow& r = tab.row(n);
    r.subcase = subcase;
    r.step = 0;
    r.srctype = srctype::kFea;
    r.title = padto("FE Displacement Results", kCaseTextLen);
    r.scaleinp = tfac;
    r.stepval = 0.0;
    return n;
}

}  // namespace

void readnoddisp(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Begin Read of Displacements");
    const int unit = ctx.units.dist;
    opentextresults(ctx, unit, ctx.dffile.name, " **Error: DFFILE FEA dist file NOT found:",
                    " **Error: DFFILE FEA Dist file NOT found:");
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    std::unordered_map<int, int> latest;  // subcase -> its case of highest index
    const int scr = ctx.units.scr1;
    CaseRec rec;
    MotionFrame frame;

    ChannelLines lines(ctx.io, unit);
    std::string line;
    while (lines.read(line)) {
        // The header word fills columns 3 to 11, and the subcase number is read from columns 37 to
        // 40.
        if (column(line, 3, 9) != "NODE DISP") continue;
        int subcase = 0;
        if (!readint(column(line, 37, 4), subcase)) textformaterror(ctx, unit, kWord, line);
        if (!lines.read(line)) break;  // the line after the header is passed over
        const StaticBlockSel sel = selstaticblock(ctx, subcase);
        // The data lines of a block that is not selected need no skipping: the outer loop reads
        // them and passes over them because they lack the header word.
        if (!sel.selected) continue;

        auto it = latest.find(subcase);
        // If subcase 2 comes twice, joining puts both blocks in case 1; without joining the second
        // becomes case 2, and the map then points to case 2.
        if (sel.join && it != latest.end()) {
            rec.lc = it->second;
        } else {
            rec.lc = newmarccase(ctx, tab, subcase, sel.tfac);
            latest[subcase] = rec.lc;
            growfound(found, rec.lc);
        }
        if (ctx.outopts.diagprt > kDiagNone)
            ctx.io.write(ctx.units.screen, fmt("(A,I8)", {"   Begin Read of Dist Subcase     =", subcase}));

        while (lines.read(line)) {
            // The blank line is used up here, so the outer loop goes on with the line after it.
            if (isblankfield(column(line, 1, 5))) break;
            std::int32_t gid = 0;
            Vec6 v{};
            // A full line yields 4 items, the grid id and three values; the other three of v stay
            // at the zeros set above.
            if (readidvalues(line, gid, v, 3) != 4) textformaterror(ctx, unit, kWord, line);
            for (const std::int32_t k : index.of(gid)) {
                const std::int64_t entry = k;
                // The first value of a grid in a case stands, also across joined blocks; a second
                // record would be added to it.
                if (found.test(entry, rec.lc)) continue;
                const auto row = static_cast<std::size_t>(k - 1);
                const Vec6 out = vcidmotion(ctx, g, row, g.gridtab[row][3], v, frame);
                setmotion(rec, out, sel.tfac, sel.rfac);
                rec.entry = entry;
                putcaserec(ctx, scr, rec);
                found.set(entry, rec.lc);
            }
        }
    }

    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
