// Applied-load vectors of the force tables (see readoload.hpp).
#include "modal/readoload.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "cases/inputcases.hpp"
#include "cases/resulttext.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "model/readinst.hpp"
#include "results/punchfield.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/oloadlines.hpp"

namespace marvex {

namespace {

// Longer lines are cut to this many characters before any field is read, so text beyond column 150
// never reaches the parsers.
constexpr std::size_t kOloadLineLen = 150;

// Packs the instance into the high 32 bits and the component into the low 32: instance 2,
// component 5 gives 2 * 2^32 + 5 = 8589934597. Going through uint32 first keeps a negative
// component from sign-extending over the instance half. Building and searching the index must both
// use this function.
std::uint64_t oload_key(int inst, int comp)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(inst)) << 32) | static_cast<std::uint32_t>(comp);
}

// Drops blanks and NULs at the end only; leading blanks stay significant. The result is a view
// into the caller's storage and must not outlive it.
std::string_view oload_trimname(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Absolute values are summed so that opposite components cannot cancel: (5, -5, 0, 0, 0, 0) sums
// to 10 and is kept as a load.
bool oload_allzero(const std::array<double, 6>& v)
{
    double sum = 0.0;
    for (double x : v) sum += std::fabs(x);
    return sum == 0.0;
}

// One load per row of the component-node table of (instance, component).
int oload_component(const CompNodeIndex& comps, int inst, int comp, const std::array<double, 6>& v,
                    std::vector<GridLoad>& out)
{
    // A pair without nodes, including component 0 from a name that was not found, is not an error
    // here: it adds no load and counts as 0.
    const std::vector<int>* rows = comps.find(inst, comp);
    if (rows == nullptr) return 0;
    for (int r : *rows) {
        // Columns 0 and 1 of a row are the instance and component that form the key; column 2 is
        // the grid. Each node receives the whole vector, not a share of it, so F1 = 10 on a
        // component of three nodes adds 30 in total.
        const auto& row = comps.tab->compnode[static_cast<std::size_t>(r)];
        out.push_back({row[2], row[0], v});
    }
    return static_cast<int>(rows->size());
}

// The instance that a "%" assembly-name line names: the assembly set made of that one name.
int oload_assembly(const RunContext& ctx, std::string_view name)
{
    const int k = asmindex(ctx.asmnames, oload_trimname(name));
    // An unknown assembly name falls back to instance 0, the value used for loads without an
    // assembly.
    if (k == 0) return 0;
    const int one[] = {k};
    return findinst(ctx.asmnames, one);
}

bool oload_nextline(RunContext& ctx, int unit, std::string& line)
{
    if (!ctx.io.read(unit, line)) return false;
    if (line.size() > kOloadLineLen) line.resize(kOloadLineLen);
    return true;
}

// Two passes over the same 1-based card table give the order of the output: cards with a positive
// grid first, then those with grid 0, which name a component. A negative grid matches neither
// pass.
int oload_cards(const RunContext& ctx, int loadid, const CompNodeIndex& comps, std::vector<GridLoad>& out)
{
    const VecTab& vt = ctx.vectab;
    const int ncard = ctx.cardcounts.vector;
    int count = 0;
    for (int c = 1; c <= ncard; ++c) {
        const auto e = static_cast<std::size_t>(c);
        if (vt.id[e] != loadid || vt.grid[e] <= 0) continue;
        out.push_back({vt.grid[e], vt.asmset[e], vt.comp[e]});
        ++count;
    }
    const bool trees = ctx.asmnames.nasmset > 0;
    for (int c = 1; c <= ncard; ++c) {
        const auto e = static_cast<std::size_t>(c);
        if (vt.id[e] != loadid || vt.grid[e] != 0) continue;
        // Without assembly sets the card's own set number is ignored, so the lookup uses instance
        // 0.
        const int inst = trees ? vt.asmset[e] : 0;
        const int comp = compnameindex(*comps.tab, vt.name[e]);
        count += oload_component(comps, inst, comp, vt.comp[e], out);
    }
    return count;
}

// Reads free-form lines of id, grid and values, keeping those whose id matches. A grid of 0 means
// that two '%' lines follow with the component and assembly names. The whole file is scanned, so
// vectors of one id may be scattered through it.
int oload_vecfile(RunContext& ctx, int loadid, const CompNodeIndex& comps, std::vector<GridLoad>& out)
{
    const int unit = ctx.units.vec;
    if (!ctx.io.isopen(unit))
        stoprun(ctx, {" **Error: a force table takes its vector from VECFILE but no vector file is open",
                      fmt("(A,I10)", {"   load id =", loadid})});
    ctx.io.rewind(unit);
    int count = 0;
    std::string line;
    // Set when a line read in search of a '%' name turned out to be something else; the next turn
    // of the loop then parses that line instead of reading past it.
    bool inhand = false;
    for (;;) {
        if (!inhand && !oload_nextline(ctx, unit, line)) break;
        inhand = false;
        // The blank test comes first because it also catches an empty line, for which `line[0]`
        // would not be a character of the text.
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '$' || line[0] == '!') continue;
        // A '%' line that belongs to no component form here (that of a vector of another id,
        // or of a vector passed over) is passed over with it.
        if (line[0] == '%') continue;
        const std::vector<std::string> items = listvalues(line);
        std::int64_t id = 0;
        if (items.empty() || !textint(items[0], id)) textformaterror(ctx, unit, "loads", line);
        if (id != loadid) continue;
        std::int64_t gid = 0;
        // Id and grid take two items, so eight or more items give six components, and five to
        // seven give only the three forces, with the moments left at zero. Fewer than five is a
        // format error.
        const std::size_t nval = items.size() >= 8 ? 6 : items.size() >= 5 ? 3 : 0;
        if (nval == 0 || !textint(items[1], gid) || gid < INT32_MIN || gid > INT32_MAX)
            textformaterror(ctx, unit, "loads", line);
        std::array<double, 6> v{};
        for (std::size_t i = 0; i < nval; ++i)
            if (!textreal(items[2 + i], v[i])) textformaterror(ctx, unit, "loads", line);
        // This skip comes before the name lines are read; the '%' lines of a zero vector are then
        // passed over at the top of the loop.
        if (oload_allzero(v) || gid < 0) continue;
        if (gid > 0) {
            out.push_back({static_cast<int>(gid), 0, v});
            ++count;
            continue;
        }
        // Component form: a '%' line with the component name, a '%' line with the assembly.
        if (!oload_nextline(ctx, unit, line)) break;
        if (line.empty() || line[0] != '%') {
            // Without its name line the load is dropped, and the line just read is kept in hand as
            // a possible vector of its own.
            inhand = true;
            continue;
        }
        // The name is copied because the next read overwrites `line`.
        const std::string compname = std::string(column(line, 9, 64));
        if (!oload_nextline(ctx, unit, line)) break;
        if (line.empty() || line[0] != '%') {
            inhand = true;
            continue;
        }
        const int inst = oload_assembly(ctx, column(line, 9, 64));
        count += oload_component(comps, inst, compnameindex(*comps.tab, compname), v, out);
    }
    return count;
}

[[noreturn]] void oload_outoforder(RunContext& ctx, int unit)
{
    const std::string lines[] = {listdirected({"  **ERROR: OLOAD vector out of order"}),
                                 "   in file " + ctx.io.name(unit) + ", line " + std::to_string(ctx.io.lineno(unit))};
    if (ctx.outopts.diagprt > kDiagNone) stoprun(ctx, lines);
    stoprun(ctx, lines, StopTo::Screen);
}

// A blank line where a line of an OLOAD block is due: blank lines that run to the end of
// the file end it (the count of loads is returned); any other line after them stops the run
// naming the first blank line.
int oload_blanklines(RunContext& ctx, int unit, std::string& line, int count)
{
    // The line number is taken before reading on, since the loop below moves the channel past the
    // first blank line.
    const std::int64_t first = ctx.io.lineno(unit);
    while (oload_nextline(ctx, unit, line)) {
        if (onlyblanks(line)) continue;
        blanklinestop(ctx, "OLOAD", inthefile(ctx.io.name(unit), first));
    }
    return count;
}

// Looks for $OLOAD headers, takes the subcase from the second line after each, and reads the
// block's data as pairs of lines: grid with forces, then a '-' line with moments. The scan goes on
// after a matching block, so later blocks of the same subcase add to `out` as well.
int oload_punch(RunContext& ctx, int loadid, std::vector<GridLoad>& out)
{
    const int unit = ctx.units.old;
    if (!ctx.io.isopen(unit))
        stoprun(ctx, {" **Error: a force table takes its vector from OLDFILE but no OLOAD punch file is open",
                      fmt("(A,I10)", {"   load id =", loadid})});
    ctx.io.rewind(unit);
    int count = 0;
    std::string line;
    while (oload_nextline(ctx, unit, line)) {
        if (line.compare(0, 6, "$OLOAD") != 0) continue;
        if (!oload_nextline(ctx, unit, line) || !oload_nextline(ctx, unit, line)) return count;
        int subcase = 0;
        if (!resultint(column(line, 16, 10), subcase)) textformaterror(ctx, unit, "loads", line);
        // The data lines of another subcase need no special skipping: they fail the $OLOAD test of
        // the outer loop.
        if (subcase != loadid) continue;
        while (oload_nextline(ctx, unit, line)) {
            if (!line.empty() && line[0] == '$') break;
            if (onlyblanks(line)) return oload_blanklines(ctx, unit, line, count);
            GridLoad g;
            std::array<double, 3> f{}, m{};
            // The column readers take a tab for a blank: a line of a results file holding
            // one is refused first.
            if (hastab(line) || !oloadgrid(line, g.grid) || !oloadcomponents(line, f))
                textformaterror(ctx, unit, "loads", line);
            // A file that ends between the two lines of a pair returns what was complete; the
            // forces already read are not added.
            if (!oload_nextline(ctx, unit, line)) return count;
            if (onlyblanks(line)) return oload_blanklines(ctx, unit, line, count);
            if (line.empty() || line[0] != '-') oload_outoforder(ctx, unit);
            if (hastab(line) || !oloadcomponents(line, m)) textformaterror(ctx, unit, "loads", line);
            // `g.inst` keeps its default 0, as the punch lines are read for a grid number only.
            g.v = {f[0], f[1], f[2], m[0], m[1], m[2]};
            if (oload_allzero(g.v)) continue;
            out.push_back(g);
            ++count;
        }
    }
    return count;
}

}  // namespace

// The pointer refers to the vector inside the map, so it is valid only while the index lives and
// that entry is not removed.
const std::vector<int>* CompNodeIndex::find(int inst, int comp) const
{
    auto it = rows.find(oload_key(inst, comp));
    return it == rows.end() ? nullptr : &it->second;
}

// The index keeps a pointer to `tab`, which must outlive it and keep its row order. Row 0 is
// unused, hence the size less one; an empty table gives n = -1 at most and no rows.
CompNodeIndex compnodeindex(const CompTab& tab)
{
    CompNodeIndex ix;
    ix.tab = &tab;
    const int n = std::min(tab.nnode, static_cast<int>(tab.compnode.size()) - 1);
    for (int r = 1; r <= n; ++r) {
        const auto& row = tab.compnode[static_cast<std::size_t>(r)];
        ix.rows[oload_key(row[0], row[1])].push_back(r);
    }
    return ix;
}

int compnameindex(const CompTab& tab, std::string_view name)
{
    const std::string_view want = oload_trimname(name);
    const int n = std::min(tab.ncomp, static_cast<int>(tab.compnam.size()) - 1);
    // Searching from the end makes the last duplicate win: for names A, B, A in positions 1 to 3,
    // "A" gives 3.
    for (int j = n; j >= 1; --j)
        if (oload_trimname(tab.compnam[static_cast<std::size_t>(j)]) == want) return j;
    return 0;
}

int readoload(RunContext& ctx, VecSource source, int loadid, const CompNodeIndex& comps, std::vector<GridLoad>& out)
{
    switch (source) {
    case VecSource::Data: return oload_cards(ctx, loadid, comps, out);
    case VecSource::Vecfile: return oload_vecfile(ctx, loadid, comps, out);
    case VecSource::Oldfile: return oload_punch(ctx, loadid, out);
    }
    return 0;
}

}  // namespace marvex
