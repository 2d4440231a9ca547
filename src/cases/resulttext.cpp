// Shared pieces of the text result readers: file opening, format errors, data lines, the
// entry motion and the block selections.
#include "cases/resulttext.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "casedata/motionframe.hpp"
#include "results/punchfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/inputfail.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The part of a block selection both text forms share: every block under ALL, none unless
// RANGES, else the first DFCASE entry holding the number. Empty when the DFCASE1 entries
// decide.
std::optional<StaticBlockSel> selbydfcase(const RunContext& ctx, int number)
{
    const FeaSel fea = ctx.distsel.fea;
    if (fea == FeaSel::All) {
        StaticBlockSel sel;
        sel.selected = true;
        return sel;
    }
    // This engaged but unselected result is a final no that the callers return at once; only the
    // empty optional sends them on to the DFCASE1 entries.
    if (fea != FeaSel::Ranges) return StaticBlockSel{};
    const DfCase& d = ctx.dfcase;
    // Card entries count from 1. Where ranges overlap, the earlier entry supplies the factors:
    // with 1-10 ahead of 5-20, number 7 takes those of 1-10.
    for (int i = 1; i <= ctx.cardcounts.dfcase; ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (d.lo[e] <= number && number <= d.hi[e]) return StaticBlockSel{true, false, d.factor[e], d.factor2[e]};
    }
    return std::nullopt;
}

}  // namespace

void opentextresults(RunContext& ctx, int unit, std::string_view name, std::string_view repmsg,
                     std::string_view scrmsg)
{
    // The trimmed name serves both the comparison and the open, so trailing blanks in `name` do
    // not make a file that is already open look like another one.
    const std::string file(rtrim(name));
    if (!(ctx.io.isopen(unit) && ctx.io.name(unit) == file)) {
        std::string why;
        if (!ctx.io.open(unit, file, FileStatus::Old, FileForm::Formatted, &why))
            stopinputfail(ctx, repmsg, scrmsg, file, why);
    }
    // Both paths come here: a channel left partway through the file by an earlier pass must start
    // again at the first line.
    ctx.io.rewind(unit);
}

void textformaterror(RunContext& ctx, int unit, std::string_view word15, std::string_view line)
{
    textformaterror(ctx, ctx.io.name(unit), ctx.io.lineno(unit), word15, line);
}

void textformaterror(RunContext& ctx, const std::string& file, std::int64_t lineno, std::string_view word15,
                     std::string_view line)
{
    formaterrorstop(ctx, word15, line, inthefile(file, lineno));
}

int readidvalues(std::string_view line, std::int32_t& gid, Vec6& v, int nvalues)
{
    gid = 0;
    v = Vec6{};
    // The id is added after the clamp: nvalues 3 asks for 4 items, 9 for 7, and a negative count
    // for the id alone.
    const auto want = static_cast<std::size_t>(std::clamp(nvalues, 0, 6)) + 1;
    std::size_t pos = 0, found = 0;
    while (found < want) {
        // Blanks and tabs around at most one comma separate two items; a second comma
        // would make a null item, which no result file writes.
        bool comma = found == 0;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',')) {
            if (line[pos] == ',') {
                // The flag starts out true ahead of the id, so a leading comma is refused as well.
                // "12, 3.5" passes with its one comma, "12,,3.5" gives -1.
                if (comma) return -1;
                comma = true;
            }
            ++pos;
        }
        // Separators at the end of the line are no error: "12," counts one item and a blank line
        // none.
        if (pos >= line.size()) break;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != ',') ++pos;
        const std::string_view item = line.substr(start, pos - start);
        // Item 0 goes to gid and item k to v[k-1]. When an item fails, those before it are already
        // stored, so the caller must check for -1 before using either output.
        const bool ok = found == 0 ? readint(item, gid) : punchreal(item, 0, v[found - 1]);
        if (!ok) return -1;
        ++found;
    }
    return static_cast<int>(found);
}

Vec6 vcidmotion(RunContext& ctx, const GridArrays& g, std::size_t row, int cd, const Vec6& v)
{
    MotionFrame frame;
    return vcidmotion(ctx, g, row, cd, v, frame);
}

Vec6 vcidmotion(RunContext& ctx, const GridArrays& g, std::size_t row, int cd, const Vec6& v, MotionFrame& frame)
{
    const auto& e = g.gridtab[row];
    const auto& xyz = g.gridxyz[row];
    const int vcid = e[4];
    Vec6 out{};
    // The offset step works on the rotations held in `out`, so the turn into the VCID must come
    // first.
    motioninvcid(ctx, frame, vcid, Vec3{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]}, cd, v, out);
    offsetalongnormal(ctx.surftab.nodeoffset[static_cast<std::size_t>(e[0])], g.gridnorm[row], out);
    return out;
}

StaticBlockSel selstaticblock(const RunContext& ctx, int subcase)
{
    if (const std::optional<StaticBlockSel> sel = selbydfcase(ctx, subcase)) return *sel;
    const DfCase1& d1 = ctx.dfcase1;
    const DfRange& rg = ctx.dfrange;
    const double tol = ctx.rparam[kParamFsttol];
    for (int i = 1; i <= ctx.cardcounts.dfcase1; ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (!(d1.lo[e] <= subcase && subcase <= d1.hi[e])) continue;
        const StaticBlockSel take{true, d1.step[e] == StepRule::Last, d1.factor[e], d1.factor2[e]};
        if (d1.step[e] == StepRule::All || d1.step[e] == StepRule::Last) return take;
        // Blocks without a step value compare 0 with the entry's step ranges.
        for (int j = 1; j <= ctx.cardcounts.dfrange; ++j) {
            const auto r = static_cast<std::size_t>(j);
            // With a tolerance of 0.01 a range 0 to 5 matches (0 <= 0 <= 5.05), while 1 to 2 fails
            // because 0.99 is above 0. If no range of this entry matches, the search goes on to
            // the next DFCASE1 entry.
            if (rg.owner[r] == i && rg.lo[r] * (1.0 - tol) <= 0.0 && 0.0 <= rg.hi[r] * (1.0 + tol)) return take;
        }
    }
    return StaticBlockSel{};
}

StaticBlockSel selloadcase(const RunContext& ctx, int loadcase)
{
    if (const std::optional<StaticBlockSel> sel = selbydfcase(ctx, loadcase)) return *sel;
    const DfCase1& d1 = ctx.dfcase1;
    for (int i = 1; i <= ctx.cardcounts.dfcase1; ++i) {
        const auto e = static_cast<std::size_t>(i);
        // The step rule is not looked at and join stays false, so a LAST entry acts here as a
        // plain selection.
        if (d1.lo[e] <= loadcase && loadcase <= d1.hi[e]) return {true, false, d1.factor[e], d1.factor2[e]};
    }
    return StaticBlockSel{};
}

}  // namespace marvex
