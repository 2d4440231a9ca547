// Extra nodal result files: the fit's column data per case, one line (block) per grid.
#include "nodal/extranodout.hpp"

#include <algorithm>
#include <map>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "nodal/nodalformats.hpp"
#include "poly/nodxtrace.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns the column data that the fit left on a scratch channel into one text file per disturbance
// case. The scratch records are first indexed by case, which also yields the column count; then
// the grids that get a line are picked and one value table is sized for them. For each case that
// table is cleared, filled from the case's own records and printed below the header. All steps
// share one NodxRun, so the column count and the grid list must be final before the names and the
// table are set up.
constexpr int kNodxCosmosCols = 10;
constexpr int kNodxAnsysCols = 25;

// Column 1 is the input and column k follows k - 1 removed terms, so column 4 is named Minus-K3.
std::string nodx_name(int col) { return col == 1 ? std::string("Input") : "Minus-K" + std::to_string(col - 1); }

// The column's ANSYS parameter name: a parameter holds no hyphen, so Minus-K1 is Minus_K1.
std::string nodx_parname(int col) { return col == 1 ? std::string("Input") : "Minus_K" + std::to_string(col - 1); }

std::string_view nodx_stem(SolType sol)
{
    switch (sol) {
    case SolType::Dndt:
    case SolType::Dnds:
    case SolType::Aero: return "_opdx_c";
    case SolType::Bire: return "_birx_c";
    default: return "_surx_c";
    }
}

void nodx_truncwarn(RunContext& ctx, std::string_view prog)
{
    writewarn(ctx, {"  ", " **Warning: Maximum number of extra", "   nodal file results for " + std::string(prog) + " were",
                    "   exceeded. Extra nodal file results were", "   truncated."});
}

// Marks where a record starts, so that a case can seek to its blocks instead of scanning the whole
// channel again.
struct NodxBlockRef {
    std::int64_t offset = 0;
};

// The grids that get a line and the fit's blocks by case, set up once for all case files.
struct NodxRun {
    FeaPost post = FeaPost::Patran;
    int unit = 0, scr = 0;
    int ncol = 0;
    double wvl = 1.0;
    std::map<int, std::vector<NodxBlockRef>> blocks;  // the fit's block offsets by case
    std::vector<NodEntry> lines;                      // the grids that get a line, once
    // Grid entries count from 1 and rows from 0; -1 marks a grid without a line.
    std::vector<std::int32_t> rowof;                  // per grid entry: its row in the value table
    std::int64_t nodes = 0;
    AnsysDofSet dofs;
    bool defaultset = false;
    std::vector<std::string> colnames;
    // Row-major with ncol values per entry of lines, and reused from case to case.
    std::vector<double> table;
    std::vector<unsigned char> rec;
    NodxBlock b;
};

// A slot number outside the flag table counts as not shared, so a number read from a record can be
// passed without a range check.
bool nodx_shared(const NodeCounts& nc, int s)
{
    return s >= 1 && static_cast<std::size_t>(s) < nc.sharedflag.size() && nc.sharedflag[static_cast<std::size_t>(s)] != 0;
}

// One pass over the fit's blocks: their offsets by case; returns the highest column.
int nodx_indexblocks(RunContext& ctx, NodxRun& r)
{
    int highest = 0;
    // Without an open scratch channel nothing is indexed. The case files are still written, with
    // zeros as their values.
    if (!ctx.io.isopen(r.scr)) return highest;
    ctx.io.rewind(r.scr);
    for (;;) {
        // The offset is taken before the read, since afterwards the channel has moved past the
        // record that must be found again.
        const std::int64_t at = ctx.io.recordoffset(r.scr);
        if (!ctx.io.readrec(r.scr, r.rec)) break;
        int slot = 0, lc = 0, ncolb = 0, npts = 0;
        if (!readnodxhead(r.rec, slot, lc, ncolb, npts)) continue;
        // A record of 31 columns holds the input and 30 terms, which gives 30 here. The line
        // stands before the test for shared slots, so their records count towards the width
        // although their blocks are not indexed.
        highest = std::max(highest, ncolb - 1);
        if (nodx_shared(ctx.model.nodcnt, slot)) continue;
        r.blocks[lc].push_back({at});
    }
    return highest;
}

// The grids that get a line, once, with their rows in the value table, and the node count
// of the fitted slots that the headers give.
void nodx_gridlines(const RunContext& ctx, const GridArrays& g, int nslot, NodxRun& r)
{
    const NodeCounts& nc = ctx.model.nodcnt;
    r.rowof.assign(static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0)) + 1, -1);
    const auto ngt = static_cast<std::size_t>(std::min(g.ngt, g.ngrid));
    for (std::size_t i = 0; i < ngt; ++i) {
        const int s = g.gridtab[i][0];
        // Written as a negated comparison, the weight test turns away NaN as well as zero and
        // negative weights. The slot range is checked here because the next line uses s as an
        // index.
        if (segrole(g.segxref[i]) == SegRole::Segment || s < 1 || s > nslot || !(g.gridwt[i][0] > 0.0)) continue;
        if (ctx.surftab.fitflag[static_cast<std::size_t>(s)] <= 0 || nodx_shared(nc, s)) continue;
        // The row is the size of lines before the push, so the first accepted grid gets row 0.
        // With the two statements swapped, each row would be one too high.
        r.rowof[i + 1] = static_cast<std::int32_t>(r.lines.size());
        r.lines.push_back({static_cast<std::int64_t>(i) + 1, s, g.gridtab[i][1], segrole(g.segxref[i])});
    }
    for (int s = 1; s <= nslot; ++s)
        if (!nodx_shared(nc, s) && static_cast<std::size_t>(s) < nc.perslot.size()) r.nodes += nc.perslot[static_cast<std::size_t>(s)];
}

// The header lines of one case file in the post-processor's format.
void nodx_writeheader(RunContext& ctx, const NodxRun& r, const std::string& name, std::int64_t c, const CaseRow& row)
{
    const int unit = r.unit;
    switch (r.post) {
    case FeaPost::Patran:
        ctx.io.write(unit, nodpatrantitle(name));
        ctx.io.write(unit, nodpatrancount(r.nodes, r.ncol, 3));
        ctx.io.write(unit, "! 0=id,1=input, 2+=after each poly removed");
        ctx.io.write(unit, nodpatrancase(c, row.srctype, row.subcase, row.scaleinp));
        break;
    case FeaPost::Cosmos: {
        ctx.io.write(unit, nodcosmoscount(r.nodes));
        std::string title(10, ' ');
        for (int k = 1; k <= kNodxCosmosCols; ++k) title += padto(nodx_name(k), 11);
        ctx.io.write(unit, title);
        break;
    }
    case FeaPost::Femap: {
        std::string title = "\"Node  \"";
        for (int k = 1; k <= r.ncol; ++k) title += ",\"" + padto(nodx_name(k), 10) + "\"";
        ctx.io.write(unit, title);
        break;
    }
    default:
        for (const std::string& line :
             ansysheader(r.dofs, kNodxAnsysCols, r.defaultset, [&](int k) -> std::string_view {
                 // The views point into r.colnames, which must stay unchanged while the header is
                 // built. Columns beyond ncol get an empty name, because ncol can be below the
                 // fixed ANSYS width.
                 return k <= r.ncol ? std::string_view(r.colnames[static_cast<std::size_t>(k)]) : std::string_view();
             }))
            ctx.io.write(unit, line);
        break;
    }
}

// The case's blocks into the value table.
void nodx_filltable(RunContext& ctx, NodxRun& r, std::int64_t c)
{
    // Clearing keeps the previous case's values out: a grid that no block of this case covers
    // prints zeros, and so does a case without blocks.
    std::fill(r.table.begin(), r.table.end(), 0.0);
    const auto it = r.blocks.find(static_cast<int>(c));
    if (it == r.blocks.end()) return;
    const int ncol = r.ncol;
    for (const NodxBlockRef& ref : it->second) {
        ctx.io.seekrecord(r.scr, ref.offset);
        if (!ctx.io.readrec(r.scr, r.rec) || !readnodxblock(r.rec, r.b)) continue;
        // A record may hold fewer columns than the table, as the width comes from the widest one.
        // The remaining columns of the row stay zero.
        const int kmax = std::min(r.b.ncol, ncol);
        for (int j = 0; j < r.b.npts; ++j) {
            const std::int64_t e = r.b.entry[static_cast<std::size_t>(j)];
            // Entries outside the map or without a line are passed over before the row number is
            // used as an offset.
            if (e < 1 || static_cast<std::size_t>(e) >= r.rowof.size() || r.rowof[static_cast<std::size_t>(e)] < 0)
                continue;
            // With 25 columns, row 3 starts at value 75 of the table.
            double* dst = r.table.data() + static_cast<std::size_t>(r.rowof[static_cast<std::size_t>(e)]) * static_cast<std::size_t>(ncol);
            for (int k = 0; k < kmax; ++k) dst[k] = r.b.at(k, j);
        }
    }
}

// The grid lines of one case file, in waves, in the post-processor's format.
void nodx_writelines(RunContext& ctx, const NodxRun& r)
{
    const int ncol = r.ncol;
    const double wvl = r.wvl;
    nodwriteblocks(ctx.io, r.unit, r.lines.size(), [&](std::size_t i, std::string& out) {
        const double* src = r.table.data() + i * static_cast<std::size_t>(ncol);
        // Each thread that runs this callback keeps its own buffer, so lines formatted at the same
        // time do not overwrite each other and the storage is reused between grids.
        thread_local std::vector<double> v;
        v.resize(static_cast<std::size_t>(ncol));
        for (int k = 0; k < ncol; ++k) v[static_cast<std::size_t>(k)] = src[k] / wvl;
        const int gid = r.lines[i].gid;
        switch (r.post) {
        case FeaPost::Patran:
            nodappend_i(out, gid, 8);
            for (int k = 0; k < ncol; ++k) {
                // The break comes before a value, not after it, so a full last row leaves no blank
                // line: 25 columns give five rows of five, with the id on the first.
                if (k >= 5 && k % 5 == 0) out += '\n';
                nodappend_e(out, v[static_cast<std::size_t>(k)], 13, 5);
            }
            out += '\n';
            break;
        case FeaPost::Cosmos:
            nodappend_i(out, gid, 8);
            for (int k = 0; k < std::min(ncol, kNodxCosmosCols); ++k) nodappend_e(out, v[static_cast<std::size_t>(k)], 11, 3);
            out += '\n';
            break;
        case FeaPost::Femap:
            nodappend_i(out, gid, 8);
            for (int k = 0; k < ncol; ++k) {
                out += ',';
                nodappend_csv(out, v[static_cast<std::size_t>(k)], 12, 5);
            }
            out += '\n';
            break;
        default: ansysdnsol(out, gid, r.dofs, std::min(ncol, kNodxAnsysCols), v.data()); break;
        }
    });
}

// The ANSYS DOF set and the column parameter names.
void nodx_columns(RunContext& ctx, NodxRun& r)
{
    if (r.post == FeaPost::Ansys) {
        r.dofs = ansysdofset(ctx);
        r.defaultset = ansysdefaultset(r.dofs, kNodxAnsysCols);
    }
    r.colnames.assign(static_cast<std::size_t>(r.ncol) + 1, std::string());
    for (int k = 1; k <= r.ncol; ++k) r.colnames[static_cast<std::size_t>(k)] = nodx_parname(k);
}

// One case file: opened, its header, its grid lines, closed.
void nodx_writecase(RunContext& ctx, NodxRun& r, const CaseTab& tab, const std::string& job, std::int64_t c)
{
    const std::string_view ext = r.post == FeaPost::Femap ? ".csv" : ".nod";
    const std::string name = job + std::string(nodx_stem(ctx.runcontrol.soltype)) + nodcasetag(c) + std::string(ext);
    std::string why;
    if (!ctx.io.open(r.unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: extra nodal result file can NOT be opened", "   " + name, "   " + why});
    // Cases count from 1. One beyond the case table gets a default row, so its header can still be
    // written.
    const bool hasrow = static_cast<std::size_t>(c) <= tab.dist.size();
    const CaseRow row = hasrow ? tab.row(static_cast<int>(c)) : CaseRow{};
    nodx_writeheader(ctx, r, name, c, row);
    nodx_filltable(ctx, r, c);
    nodx_writelines(ctx, r);
    if (r.post == FeaPost::Ansys) ctx.io.write(r.unit, kAnsysClose);
    ctx.io.close(r.unit);
}

}  // namespace

void extranodout(RunContext& ctx, const NodalTables& t)
{
    NodxRun r;
    r.post = ctx.runcontrol.feapost;
    r.unit = ctx.units.nodal;
    r.scr = ctx.units.scr4;
    // Done ahead of the early return, so the channel ends up closed even for a post-processor that
    // gets no files.
    ctx.io.close(r.unit);
    const FeaPost post = r.post;
    const bool filed = post == FeaPost::Patran || post == FeaPost::Ansys || post == FeaPost::Cosmos ||
                       post == FeaPost::Femap;
    if (!filed) return;

    // Slots count from 1 and index fitflag directly, so the highest usable slot is its capacity
    // less one.
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.fitflag.capacity) - 1);
    const int highest = nodx_indexblocks(ctx, r);
    // The width only grows: a highest term of 30 needs 31 columns, while 10 terms still give at
    // least 25. It is written back to the run's options before ncol is taken from it.
    ctx.outopts.nodxcols = std::max({ctx.outopts.nodxcols, kNodxMinCols, highest + 1});
    r.ncol = ctx.outopts.nodxcols;
    // The values are divided by this, so a zero or negative wavelength is replaced by 1 and leaves
    // them unscaled.
    r.wvl = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    nodx_gridlines(ctx, *t.grids, nslot, r);
    nodx_columns(ctx, r);

    const std::string job(uptoblank(ctx.jobname));
    // Sized once for all cases, which is possible because neither the grid list nor the column
    // count changes from here on.
    r.table.assign(r.lines.size() * static_cast<std::size_t>(r.ncol), 0.0);
    for (std::int64_t c = 1; c <= t.results->ndt; ++c) nodx_writecase(ctx, r, *t.cases, job, c);

    const int ncol = r.ncol;
    // Warned once after the last case, not per file. With at least 25 columns the COSMOS limit is
    // always passed, while ANSYS warns from 26 on.
    if (post == FeaPost::Cosmos && ncol > kNodxCosmosCols) nodx_truncwarn(ctx, "COSMOS (10)");
    if (post == FeaPost::Ansys) {
        if (ncol > kNodxAnsysCols) nodx_truncwarn(ctx, "ANSYS (25)");
        ansyswarning(ctx, r.defaultset, true);
    }
    ctx.io.close(r.unit);
}

}  // namespace marvex
