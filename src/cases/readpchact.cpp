// Actuator punch reader: the binary conversion, the block search with the AFCASE
// selection, the data records of punch and converted text, the entry transform and the
// missing-node rule.
#include "cases/readpchact.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchfilelines.hpp"
#include "cases/pchrecords.hpp"
#include "results/punchfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/casekinds.hpp"
#include "run/inputfail.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "results/op2convert.hpp"
#include "results/op2records.hpp"
#include "results/op4convert.hpp"
#include "results/listingframe.hpp"
#include "results/opendffile.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kPunchLen = 80;

[[noreturn]] void pchact_formaterror(RunContext& ctx, const PchCursor& cur)
{
    formaterrorstop(ctx, "actuators", cur.line, pchwhere(ctx, cur), {ShownLine::Layout::AsRead});
}

[[noreturn]] void conterror(RunContext& ctx, const PchCursor& cur)
{
    continuationstop(ctx, "act", pchwhere(ctx, cur));
}

[[noreturn]] void pchact_notfound(RunContext& ctx, const std::string& name, const std::string& why)
{
    stopinputfail(ctx, " **Error: AFFILE Actuator file NOT found:", " **Error: AFFILE Actuator file NOT found:", name,
                  why);
}

bool threevalues(std::string_view line, double* v)
{
    return punchvalues(line, v);
}

// Makes the actuator file readable as punch text and returns its channel: punch text as
// opened by the driver, OP2 and OP4 files converted on the conversion scratch channel,
// which stays the actuator channel for the rest of the run.
int openactresults(RunContext& ctx, ResultForm format, std::span<const std::int32_t> ids)
{
    const std::string name(rtrim(ctx.affile.name));
    UnitTable& u = ctx.units;
    std::string why;
    if (format == ResultForm::Punch) {
        if (!ctx.io.isopen(u.act) && !ctx.io.open(u.act, name, FileStatus::Old, FileForm::Formatted, &why))
            pchact_notfound(ctx, name, why);
        ctx.io.rewind(u.act);
        return u.act;
    }
    Op2Stream op2;
    const int converted = u.scr6;
    if (format == ResultForm::Op2) {
        ctx.io.close(converted);
        ctx.io.open(converted, "", FileStatus::Scratch);
        ctx.io.rewind(converted);
        if (!op2open(ctx, op2, name, &why)) pchact_notfound(ctx, name, why);
        int basic = 0;  // basic-frame tables are written as blocks this reader passes over
        readop2(ctx, 2, op2, converted, basic, ids);
    } else if (format == ResultForm::Op4) {
        if (!op2open(ctx, op2, name, &why)) pchact_notfound(ctx, name, why);
        readop4(ctx, ResultForm::Op4, Op4Select::All, op2, 0, converted, ids);
    } else {
        if (!ctx.io.isopen(u.act) && !ctx.io.open(u.act, name, FileStatus::Old, FileForm::Formatted, &why))
            pchact_notfound(ctx, name, why);
        ctx.io.rewind(u.act);
        const std::string companion = op4companion(name);
        if (!op2open(ctx, op2, companion, &why)) pchact_notfound(ctx, companion, why);
        readop4(ctx, ResultForm::Op4Text, Op4Select::All, op2, u.act, converted, ids);
    }
    op2close(op2);
    u.act = converted;
    ctx.io.rewind(converted);
    return converted;
}

// A block starts at "$DISPLACEMENTS" or "$EIGENVECTOR" followed by blanks to column 20;
// None on any other line.
PchKind blockstart(std::string_view line)
{
    const std::string head = padto(line.substr(0, std::min<std::size_t>(line.size(), 20)), 20);
    if (head == padto("$DISPLACEMENTS", 20)) return PchKind::Disp;
    if (head == padto("$EIGENVECTOR", 20)) return PchKind::Eigvec;
    return PchKind::None;
}

bool pchact_selected(const RunContext& ctx, int subcase)
{
    const FeaSel sel = ctx.actctl.fea;
    if (sel == FeaSel::All) return true;
    if (sel != FeaSel::Ranges) return false;
    for (int k = 1; k <= ctx.cardcounts.afcase; ++k) {
        const auto e = static_cast<std::size_t>(k);
        if (ctx.afcase.lo[e] <= subcase && subcase <= ctx.afcase.hi[e]) return true;
    }
    return false;
}

}  // namespace

void readpchact(RunContext& ctx, CaseTab& tab, const GridArrays& g, std::int64_t bigcase, TextBlocks sizes)
{
    const int diag = ctx.outopts.diagprt;
    if (diag > kDiagNone) ctx.io.write(ctx.units.screen, "  Begin Read of Actuators");

    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    const ResultForm format = ctx.affile.binform;
    PchCursor cur;
    cur.unit = openactresults(ctx, format, ids);
    cur.file = std::string(rtrim(ctx.affile.name));
    const std::size_t maxlen = format == ResultForm::Punch ? kPunchLen : kPchLineLen;
    // Punch text is read through the feed; converted text (a scratch channel) a line at a time.
    PchFeed feed;
    cur.feed = sizes.window > 0 && format == ResultForm::Punch && feedopen(ctx, feed, ctx.io.name(cur.unit), sizes, kPunchLen)
                   ? &feed
                   : nullptr;

    CaseCnt& cnt = ctx.casecnt;
    cnt.nactrun = 0;
    cnt.nat = 0;
    tab.act.clear();
    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    CaseFound found;
    createfound(found, g.ngt, ctx.iparam[kParamMaxact] > 0 ? ctx.iparam[kParamMaxact] : 600);
    std::unordered_map<int, int> bysubcase;  // FEA actuator case of each subcase
    MotionFrame frame;
    PchRecords recs{ctx, g, index, found, frame};
    recs.scr = ctx.units.scr2;

    bool pending = false;
    bool eof = false;
    bool bignoted = false;
    while (!eof) {
        if (!pending && !pchread(ctx, cur, maxlen)) break;
        pending = false;
        const PchKind kind = blockstart(cur.line);
        if (kind == PchKind::None) continue;
        if (!pchread(ctx, cur, kPunchLen)) break;
        if (cur.line.compare(0, 5, "$REAL") != 0) continue;
        if (!pchread(ctx, cur, kPunchLen)) break;
        if (cur.line.compare(0, 5, "$SUBC") != 0) continue;
        int subcase = 0;
        if (!resultint(column(cur.line, 15, 11), subcase)) pchact_formaterror(ctx, cur);
        if (kind == PchKind::Eigvec && !pchread(ctx, cur, kPunchLen)) break;  // the eigenvalue line
        if (!pchact_selected(ctx, subcase)) continue;

        // The subcase's case: a subcase met before continues its case, and entries it has
        // already filled keep their first values.
        int lc = 0;
        if (auto it = bysubcase.find(subcase); it != bysubcase.end()) {
            lc = it->second;
        } else {
            lc = cnt.nactrun + 1;
            if (lc > tab.mxact) actlimitstop(ctx, tab.mxact);
            cnt.nactrun = lc;
            setactcase(ctx, tab, lc, subcase, srctype::kFea);
            bysubcase[subcase] = lc;
            growfound(found, lc);
        }
        if (diag > kDiagNone) ctx.io.write(ctx.units.screen, fmt("(A,I8)", {"  Begin Read of Act  Subcase     =", subcase}));

        recs.lc = lc;
        recs.count = 0;
        // The note on a large case once the block has passed `bigcase` records, before the
        // records after them are written or a line after them stops the run.
        auto bignote = [&] {
            if (bignoted || recs.count <= bigcase) return;
            pchbigcase(ctx);
            bignoted = true;
        };
        while (true) {
            if (cur.feed != nullptr) takerecords(recs, feed, false);
            bignote();
            // One record read line by line: one across the window's end, converted text, a
            // step line and a line to refuse. The records before it are written first, as
            // they would stand on the channel then.
            writerecords(recs);
            if (!pchread(ctx, cur, maxlen)) {
                eof = true;
                break;
            }
            if (cur.line.compare(0, 10, "$LOAD FACT") == 0 || cur.line.compare(0, 10, "$EIGENVALU") == 0) continue;
            if (!cur.line.empty() && cur.line[0] == '$') {
                // The line that ends a block may start the next one: the search sees it.
                pending = true;
                break;
            }
            std::int32_t id = 0;
            Vec6 v{};
            if (format != ResultForm::Punch) {
                std::int64_t gid = 0;
                if (!readlist(cur.line, {gid, v[0], v[1], v[2], v[3], v[4], v[5]})) pchact_formaterror(ctx, cur);
                if (gid < std::numeric_limits<std::int32_t>::min() || gid > std::numeric_limits<std::int32_t>::max()) pchact_formaterror(ctx, cur);
                id = static_cast<std::int32_t>(gid);
            } else {
                if (!resultint(column(cur.line, 1, 10), id) || !threevalues(cur.line, &v[0])) pchact_formaterror(ctx, cur);
                // A blank line reads as grid 0 with zeros.
                const bool blank = id == 0 && pchblank(cur.line);
                if (!blank && !pchread(ctx, cur, maxlen)) {
                    eof = true;
                    break;
                }
                if (blank || ((cur.line.empty() || cur.line[0] != '-') && pchblank(cur.line))) {
                    pchblanklines(ctx, cur, maxlen, "act");
                    eof = true;
                    break;
                }
                if (cur.line.empty() || cur.line[0] != '-') conterror(ctx, cur);
                if (!threevalues(cur.line, &v[3])) pchact_formaterror(ctx, cur);
            }
            addrecord(recs, id, v);
            bignote();
        }
        writerecords(recs);
    }
    cur.feed = nullptr;

    missingnodes(ctx, found, g, cnt.nactrun, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Actuator data missing for nodes", " **FATAL ERROR: Missing nodal data"});
    cnt.nat = cnt.nactrun;
}

}  // namespace marvex
