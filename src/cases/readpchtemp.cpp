// Punch temperature reader: file scan, temperature blocks, TEMP cards and converted data
// lines, and the missing-node rule over the lens entries.
#include "cases/readpchtemp.hpp"

#include <string>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchfilelines.hpp"
#include "cases/pchopen.hpp"
#include "cases/tempcard.hpp"
#include "results/listingframe.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kPchtempPunchLen = 80;

// A block of another kind than static or a stepped one gets no line.
void pchtemp_beginsubcase(ChannelTable& io, int unit, const CaseRow& r, CaseKind kind)
{
    const std::string suffix = stepsuffix(kind, r.step, r.stepval);
    if (kind != CaseKind::Static && suffix.empty()) return;
    io.write(unit, fmt("(A,I8)", {"   Begin Read of Temp Subcase     =", r.subcase}) + suffix);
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

// The pairs of TEMP cards taken from the feed and not yet written, and what writing them
// needs. The writing stays in pair order, where a grid met twice in a case keeps its first
// temperature; a grid's lens entries are found in an array by grid id (listgridindex),
// a few nanoseconds a pair.
struct TempPairs {
    RunContext& ctx;
    const ListGridIndex& lens;
    CaseFound& found;
    int lc = 0;
    double tfac = 1.0;
    std::vector<std::int32_t> grid{};
    std::vector<double> temp{};
    std::vector<CaseRec> put{};
};

void addpair(TempPairs& p, std::int32_t g, double t)
{
    p.grid.push_back(g);
    p.temp.push_back(t);
}

// The pairs of one card, as storetemppairs takes them: (G1, T1) always, the others when
// their grid is above 0.
void addcard(TempPairs& p, std::int32_t g1, double t1, std::int32_t g2, double t2, std::int32_t g3, double t3)
{
    addpair(p, g1, t1);
    if (g2 > 0) addpair(p, g2, t2);
    if (g3 > 0) addpair(p, g3, t3);
}

// Writes the pairs: the records of their lens entries made in order, put on the channel in
// one call.
void writepairs(TempPairs& p)
{
    const std::size_t n = p.grid.size();
    if (n == 0) return;
    p.put.clear();
    p.put.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::int32_t k : p.lens.of(p.grid[i])) {
            if (p.found.test(k, p.lc)) continue;
            CaseRec& rec = p.put.emplace_back();
            rec.lc = p.lc;
            rec.entry = k;
            rec.v = {0.0, 0.0, p.temp[i] * p.tfac, 0.0, 0.0, 0.0};
            p.found.set(k, p.lc);
        }
    }
    putcaserecs(p.ctx, p.ctx.units.scr1, p.put);
    p.grid.clear();
    p.temp.clear();
}

// The pairs of the TEMP cards that stand whole in the feed's window, taken from the fields
// the feed read ahead. Returns at the first line it cannot take that way (the end of the
// block or of the window, a card that does not read, a large-field card whose next line
// may lie in the next window, any line that is not a card), leaving that line to the
// reading of one line at a time, which gives the same pairs and the same stops.
void takepairs(TempPairs& p, PchFeed& feed)
{
    p.grid.reserve(p.grid.size() + 3 * feedleft(feed));
    p.temp.reserve(p.temp.size() + 3 * feedleft(feed));
    while (feedleft(feed) > 0) {
        const PchLine& a = feed.lines[feed.at];
        if (!a.valok || (a.tag != pchtag::kTempCard && a.tag != pchtag::kTempLarge)) return;
        if (a.tag == pchtag::kTempCard) {
            addcard(p, a.id, a.v[0], a.g2, a.v[1], a.g3, a.v[2]);
            ++feed.at;
            ++feed.lineno;
            continue;
        }
        // A large-field card takes its continuation line when one follows.
        if (feedleft(feed) < 2) return;
        const PchLine& c = feed.lines[feed.at + 1];
        if (c.tag != pchtag::kTempCont) {
            addcard(p, a.id, a.v[0], a.g2, a.v[1], a.g3, a.v[2]);
            ++feed.at;
            ++feed.lineno;
            continue;
        }
        if (!c.valok) return;
        addcard(p, a.id, a.v[0], a.g2, c.v[1], c.g3, c.v[2]);
        feed.at += 2;
        feed.lineno += 2;
    }
}

}  // namespace

bool readpchtemp(RunContext& ctx, CaseTab& tab, const GridArrays& g, TextBlocks sizes)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Begin Read of Temperatures"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::None;
    resetdistcases(tab);
    bool foundany = false;

    const ListGridIndex lens = listgridindex(g, true);  // the lens entries of each grid id
    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));

    PchCursor cur;
    PchFeed feed;
    TempPairs pairs{ctx, lens, found};
    const int nfiles = distfilecount(ctx);
    for (int file = 1; file <= nfiles; ++file) {
        const ResultSource src = opendistresults(ctx, file, wantkind::kTemp, ids, cur);
        for (const std::string& line : src.caselines)
            if (!line.empty()) tab.caselines.push_back({line, 0});
        const std::size_t maxlen = src.format == ResultForm::Punch ? kPchtempPunchLen : kPchLineLen;
        // Punch text is read through the feed; converted text (a scratch channel) a line at a time.
        cur.feed = sizes.window > 0 && src.format == ResultForm::Punch &&
                           feedopen(ctx, feed, ctx.io.name(cur.unit), sizes, maxlen, PchFields::Temp)
                       ? &feed
                       : nullptr;
        while (pchnexttitle(ctx, cur, maxlen)) {
            const PchHeader h = parsepchhdr(ctx, tab, src.offset, cur, wantkind::kTemp);
            if (h.restart) clearfound(found);
            if (!h.selected || h.pchkind != PchKind::Temp) continue;

            foundany = true;
            const int lc = h.caseindex;
            growfound(found, ctx.casecnt.ndt);
            if (ctx.outopts.diagprt > kDiagNone) pchtemp_beginsubcase(ctx.io, ctx.units.screen, tab.row(lc), h.casekind);
            // The block's data lines, up to the next "$" line.
            TempCard card;
            pairs.lc = lc;
            pairs.tfac = h.tfac;
            while (true) {
                if (cur.feed != nullptr && !cur.pending) takepairs(pairs, feed);
                // One line read on its own: the first of a block, one across the window's
                // end, converted text, any line that is not a card and a line to refuse. The
                // pairs before it are written first, as they would stand on the channel then.
                writepairs(pairs);
                if (!cur.pending && !pchread(ctx, cur, maxlen)) {
                    cur.eof = true;
                    break;
                }
                cur.pending = false;
                if (!cur.line.empty() && cur.line[0] == '$') {
                    cur.pending = true;
                    break;
                }
                if (src.format != ResultForm::Punch) {
                    if (rtrim(cur.line).empty()) continue;
                    convertedpair(ctx, cur, card);
                } else {
                    if (!istempcard(cur.line)) continue;
                    readtempline(ctx, cur, card);
                }
                storetemppairs(ctx, lens, found, lc, h.tfac, card);
            }
            writepairs(pairs);
        }
        cur.feed = nullptr;
        if (file < nfiles) ctx.io.close(cur.unit);
    }

    if (foundany)
        missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot < 0; },
                     {" **Warning: Temperature data missing for nodes", " **FATAL ERROR: Missing nodal data"});
    return foundany;
}

}  // namespace marvex
