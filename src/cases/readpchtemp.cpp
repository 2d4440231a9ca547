// Punch temperature reader: file scan, temperature blocks, TEMP cards and converted data
// lines, and the missing-node rule over the lens entries.
#include "cases/readpchtemp.hpp"

#include <string>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/lensentries.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchopen.hpp"
#include "cases/tempcard.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kPunchLen = 80;

void beginsubcase(ChannelTable& io, int unit, const CaseRow& r, int kind)
{
    std::string line = fmt("(A,I8)", {"   Begin Read of Temp Subcase     =", r.subcase});
    switch (kind) {
    case casekind::kStatic: break;
    case casekind::kLoadFactor: line += fmt("(A,1PE10.3)", {"  Step =", r.stepval}); break;
    case casekind::kEigen: line += fmt("(A,I8)", {"  Mode =", r.step}); break;
    case casekind::kFrequency: line += fmt("(A,1PE10.3)", {"  Freq =", r.stepval}); break;
    case casekind::kTime: line += fmt("(A,1PE10.3)", {"  Time =", r.stepval}); break;
    default: return;
    }
    io.write(unit, line);
}

// The data line of converted text: a grid id and a temperature, further items ignored.
void convertedpair(RunContext& ctx, const PchCursor& cur, TempCard& card)
{
    card = TempCard{};
    std::int64_t gid = 0;
    double t = 0.0;
    if (!readlist(cur.line, {gid, t})) {
        const std::string lines[] = {" **Error: converted temperature line cannot be read",
                                     listdirected({"   Line", static_cast<long long>(ctx.io.lineno(cur.unit)), " of",
                                                   "converted text of " + cur.file}),
                                     listdirected({padto(cur.line, 150)})};
        stoprun(ctx, lines);
    }
    card.g[0] = static_cast<std::int32_t>(gid);
    card.t[0] = t;
}

}  // namespace

bool readpchtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > 0) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Temperatures"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = casekind::kNone;
    resetdistcases(tab);
    bool foundany = false;

    const LensEntries lens = buildlensentries(g);
    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));

    PchCursor cur;
    const int nfiles = distfilecount(ctx);
    for (int file = 1; file <= nfiles; ++file) {
        const ResultSource src = opendistresults(ctx, file, wantkind::kTemp, ids, cur);
        for (const std::string& line : src.caselines)
            if (!line.empty()) tab.caselines.push_back({line, 0});
        const std::size_t maxlen = src.format == 0 ? kPunchLen : kPchLineLen;
        while (pchnexttitle(ctx, cur, maxlen)) {
            const PchHeader h = parsepchhdr(ctx, tab, src.offset, cur, wantkind::kTemp);
            if (h.restart) clearfound(found);
            if (!h.selected || h.pchkind != pchkind::kTemp) continue;

            foundany = true;
            const int lc = h.caseindex;
            growfound(found, ctx.casecnt.ndt);
            if (ctx.outopts.diagprt > 0) beginsubcase(ctx.io, ctx.units.screen, tab.row(lc), h.casekind);
            // The block's data lines, up to the next "$" line.
            TempCard card;
            while (true) {
                if (!cur.pending && !pchread(ctx, cur, maxlen)) {
                    cur.eof = true;
                    break;
                }
                cur.pending = false;
                if (!cur.line.empty() && cur.line[0] == '$') {
                    cur.pending = true;
                    break;
                }
                if (src.format != 0) {
                    if (rtrim(cur.line).empty()) continue;
                    convertedpair(ctx, cur, card);
                } else {
                    if (!istempcard(cur.line)) continue;
                    readtempline(ctx, cur, card);
                }
                storetemppairs(ctx, lens, found, lc, h.tfac, card);
            }
        }
        if (file < nfiles) ctx.io.close(cur.unit);
    }

    if (foundany)
        missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot < 0; },
                     {" **Warning: Temperature data missing for nodes", " **FATAL ERROR: Missing nodal data"});
    return foundany;
}

}  // namespace marvex
