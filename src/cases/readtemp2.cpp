// TEMP-card temperature reader: cards of every results file, cases by SID, the SID 0
// warning and the missing-node rule over the lens entries.
#include "cases/readtemp2.hpp"

#include <string>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casetab.hpp"
#include "casedata/lensentries.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchopen.hpp"
#include "cases/tempcard.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {
constexpr std::size_t kTemp2PunchLen = 80;
}

// Case state is reset first, then each file is read card by card; only a change of SID costs a
// selection and a case lookup. The missing-node rule runs once, after the last file, over the
// cases of all files together.
void readtemp2(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Temperatures-2"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::None;
    resetdistcases(tab);

    const LensEntries lens = buildlensentries(g);
    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));

    std::int64_t prevsid = 0;  // SID of the previous selected card (with the file's offset)
    int lc = 0;
    double tfac = 1.0;
    PchCursor cur;
    TempCard card;
    const int nfiles = distfilecount(ctx);
    for (int file = 1; file <= nfiles; ++file) {
        const ResultSource src = opendistresults(ctx, file, wantkind::kTemp, ids, cur);
        std::int64_t sidzero = 0;
        while (true) {
            // A line still pending in the cursor is processed before another is read, so a line
            // already taken from the file is not lost.
            if (!cur.pending && !pchread(ctx, cur, kTemp2PunchLen)) break;
            cur.pending = false;
            if (!istempcard(cur.line)) continue;
            ctx.casecnt.casekind = CaseKind::TempCards;
            const std::int64_t lineno = ctx.io.lineno(cur.unit);
            readtempline(ctx, cur, card);
            // SID 0 names no set: such a card has no case to belong to.
            if (card.sid == 0) {
                if (sidzero++ == 0)
                    writewarn(ctx, {" **Warning: TEMP card with SID 0 passed over",
                                    listdirected({"   Line", static_cast<long long>(lineno), " of file"}),
                                    "   " + cur.file});
                continue;
            }
            const std::int64_t sid = static_cast<std::int64_t>(card.sid) + src.offset;
            // prevsid moves only on a selected SID, so lc and tfac keep belonging to it. With
            // cards of SID 5, 7 and 5, where 7 is not selected, the third card equals prevsid and
            // goes straight to the case of 5. The value also carries over from one file to the
            // next.
            if (sid != prevsid) {
                const int subcase = static_cast<int>(sid);
                const Selection sel = selcase(ctx, subcase, 1, 0.0, CaseKind::Static);
                if (!sel.selected) continue;
                const int before = ctx.casecnt.ndt;
                lc = findcase(ctx, tab, {subcase, 1, 0.0, CaseKind::Static}, {"", "", ""}, sel.tfac, srctype::kFea);
                tfac = sel.tfac;
                // findcase can return a case that already exists; only a higher ndt shows a new
                // one, and only then does the found map need room for it.
                if (ctx.casecnt.ndt > before) {
                    growfound(found, ctx.casecnt.ndt);
                    if (ctx.outopts.diagprt > kDiagNone)
                        ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Temp SID         =", subcase}));
                }
                prevsid = sid;
            }
            storetemppairs(ctx, lens, found, lc, tfac, card);
        }
        // The first such card was already reported with its line, so the total is added only from
        // two cards up; the count restarts with each file.
        if (sidzero > 1)
            writewarn(ctx, listdirected({"   TEMP cards with SID 0 in this file:", static_cast<long long>(sidzero)}));
        ctx.io.close(cur.unit);
    }

    // Only entries with a negative slot, the lens entries, are required to have a temperature;
    // without a case there is nothing to check.
    if (ctx.casecnt.ndt > 0)
        missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot < 0; },
                     {" **Warning: Temperature data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
