// Punch displacement reader: file scan, data records (real, magnitude/phase and
// real/imaginary forms, converted text), the entry transform and the missing-node rule.
#include "cases/readpchdisp.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchfilelines.hpp"
#include "cases/pchopen.hpp"
#include "cases/pchrecords.hpp"
#include "results/punchfield.hpp"
#include "common/parallelblocks.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/geometry.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Reads the displacement blocks of one or more result files into cases, sharing one found table,
// one record collector and one cursor across the files. For a block, the header parser settles the
// case and factors, then records come either in bulk from the feed or singly through the line
// reader, and both routes end in the same collector. The cursor's pending flag hands a line that
// was read but not used to whoever reads next, so a block's closing line can open the following
// block. The missing-node check comes last, when all files have been read.
constexpr std::size_t kPchdispPunchLen = 80;

[[noreturn]] void dataerror(RunContext& ctx, const PchCursor& cur)
{
    formaterrorstop(ctx, "displacements", cur.line, pchwhere(ctx, cur), {ShownLine::Layout::AsRead});
}

[[noreturn]] void pchdisp_conterror(RunContext& ctx, const PchCursor& cur)
{
    continuationstop(ctx, "disp", pchwhere(ctx, cur));
}

// The three values of a grid or continuation line, each from its whole field.
bool pchdisp_threevalues(std::string_view line, double* v)
{
    return punchvalues(line, v);
}

enum class Rec { Ok, End, EndOfFile };

// Reads one data record of a selected block into id and the six values.
Rec pchdisp_readrecord(RunContext& ctx, PchCursor& cur, const ResultSource& src, int form, PchKind kind, std::int32_t& id,
               Vec6& v)
{
    const std::size_t maxlen = src.format == ResultForm::Punch ? kPchdispPunchLen : kPchLineLen;
    if (!cur.pending && !pchread(ctx, cur, maxlen)) return Rec::EndOfFile;
    cur.pending = false;
    // A "$" line belongs to whatever follows the block, so it is held rather than consumed; the
    // title search then starts from it.
    if (!cur.line.empty() && cur.line[0] == '$') {
        cur.pending = true;
        return Rec::End;
    }
    // Converted text carries the grid id and all six values on one line. It returns here, so the
    // 1.0E-6 replacement and the complex forms below apply to punch text only.
    if (src.format != ResultForm::Punch) {
        std::int64_t gid = 0;
        if (!readlist(cur.line, {gid, v[0], v[1], v[2], v[3], v[4], v[5]})) dataerror(ctx, cur);
        id = static_cast<std::int32_t>(gid);
        return Rec::Ok;
    }
    if (!resultint(column(cur.line, 1, 10), id) || !pchdisp_threevalues(cur.line, &v[0])) dataerror(ctx, cur);
    // A blank line reads as grid 0 with zeros.
    if (id == 0 && pchblank(cur.line)) {
        // Grid 0 alone does not lead here: a line that really spells out a zero id and values is
        // not blank and goes on as a record.
        pchblanklines(ctx, cur, maxlen, "disp");
        return Rec::EndOfFile;
    }
    // Reads the next line as three more values. False means the text has ended, at the end of the
    // file or at a blank line; a line that is neither blank nor marked with "-" in column 1 stops
    // the run.
    auto continuation = [&](double* out) {
        if (!pchread(ctx, cur, maxlen)) return false;
        if (cur.line.empty() || cur.line[0] != '-') {
            if (pchblank(cur.line)) {
                pchblanklines(ctx, cur, maxlen, "disp");
                return false;
            }
            pchdisp_conterror(ctx, cur);
        }
        if (!pchdisp_threevalues(cur.line, out)) dataerror(ctx, cur);
        return true;
    };
    // A record cut off before its continuation line is dropped whole: the caller adds nothing on
    // EndOfFile.
    if (!continuation(&v[3])) return Rec::EndOfFile;
    // Only values exactly equal to 1.0E-6 are replaced, and for this block kind alone.
    if (kind == PchKind::EigvecSol)
        for (double& x : v)
            if (x == 1.0E-6) x = 0.0;
    // These forms take four lines a record: two with the first numbers of the six components, then
    // two with their phases or imaginary parts.
    if (form == outform::kMagPhase || form == outform::kRealImag) {
        Vec6 second{};
        if (!continuation(&second[0]) || !continuation(&second[3])) return Rec::EndOfFile;
        // Leaves the real part at zero phase angle, with phases in degrees. Magnitude 2 at 60
        // degrees gives 1; real 3 with imaginary 4 becomes magnitude 5 at about 53.13 degrees and
        // comes back as 3, to rounding. A zero magnitude takes phase 0.
        for (std::size_t c = 0; c < 6; ++c) {
            double mag = v[c], phase = second[c];
            if (form == outform::kRealImag) {
                mag = std::sqrt(v[c] * v[c] + second[c] * second[c]);
                phase = mag == 0.0 ? 0.0 : atan2z(second[c], v[c]) * 57.29577951308232;
            }
            v[c] = mag * std::cos(phase * 0.017453292519943295);
        }
    }
    return Rec::Ok;
}

void beginsubcase(ChannelTable& io, int unit, const CaseRow& r, CaseKind kind)
{
    std::string line = fmt("(A,I8)", {"   Begin Read of Dist Subcase     =", r.subcase});
    line += stepsuffix(kind, r.step, r.stepval);
    io.write(unit, line);
}


}  // namespace

void readpchdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g, TextBlocks sizes, std::int64_t bigcase)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.write(ctx.units.screen, "  Begin Read of Displacements");
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);

    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));

    PchCursor cur;
    MotionFrame frame;
    PchRecords recs{ctx, g, index, found, frame};
    recs.scr = ctx.units.scr1;
    PchFeed feed;
    // Declared outside the file loop, so the note appears once per call even though the record
    // count starts again with each selected block.
    bool bignoted = false;
    auto bignote = [&] {
        if (bignoted || recs.count <= bigcase) return;
        pchbigcase(ctx);
        bignoted = true;
    };
    const int nfiles = distfilecount(ctx);
    for (int file = 1; file <= nfiles; ++file) {
        const ResultSource src = opendistresults(ctx, file, wantkind::kDisp, ids, cur);
        for (const std::string& line : src.caselines)
            if (!line.empty()) tab.caselines.push_back({line, 0});
        const std::size_t maxlen = src.format == ResultForm::Punch ? kPchdispPunchLen : kPchLineLen;
        // Punch text is read through the feed; converted text (a scratch channel) a line at a time.
        cur.feed = sizes.window > 0 && src.format == ResultForm::Punch && feedopen(ctx, feed, ctx.io.name(cur.unit), sizes, maxlen) ? &feed : nullptr;
        recs.basic = src.basic;
        while (pchnexttitle(ctx, cur, maxlen)) {
            const PchHeader h = parsepchhdr(ctx, tab, src.offset, cur, wantkind::kDisp);
            // Done before the selection test, because a header can call for a restart even when
            // its own block is not read. Marks left from before would make new records look like
            // repeats.
            if (h.restart) clearfound(found);
            if (!h.selected || !pchaccepts(wantkind::kDisp, h.pchkind)) continue;

            // A selected block: its data records.
            recs.lc = h.caseindex;
            recs.tfac = h.tfac;
            recs.rfac = h.rfac;
            recs.count = 0;
            // The header may just have added a case, so the found table is widened before any
            // record of that case is marked in it.
            growfound(found, ctx.casecnt.ndt);
            if (ctx.outopts.diagprt > kDiagNone) beginsubcase(ctx.io, ctx.units.screen, tab.row(recs.lc), h.casekind);
            while (true) {
                // The feed is bypassed while the cursor holds a line, since that line has to be
                // used first, and for the complex forms, whose records are longer.
                if (cur.feed != nullptr && !cur.pending && h.outform == outform::kReal) takerecords(recs, feed, h.pchkind == PchKind::EigvecSol);
                bignote();
                // One record read line by line: the first of a block, one across the window's
                // end, the complex forms, converted text, and a line to refuse. The records
                // before it are written first, as they would stand on the channel then.
                writerecords(recs);
                std::int32_t id = 0;
                Vec6 v{};
                const Rec r = pchdisp_readrecord(ctx, cur, src, h.outform, h.pchkind, id, v);
                if (r == Rec::End) break;
                // A blank line ends the reading of this file just as its real end does, so both
                // set the cursor's end flag.
                if (r == Rec::EndOfFile) {
                    cur.eof = true;
                    break;
                }
                addrecord(recs, id, v);
            }
            bignote();
            writerecords(recs);
        }
        // Dropped before the next file is opened, so the cursor does not carry this file's feed
        // into it.
        cur.feed = nullptr;
        ctx.io.close(cur.unit);
    }

    // Runs after the last file, so an entry counts as present whichever file supplied it. The test
    // on positive slots leaves lens entries, which are negative, out of the check.
    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
