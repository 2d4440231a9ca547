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

constexpr int kNodxCosmosCols = 10;
constexpr int kNodxAnsysCols = 25;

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

struct NodxBlockRef {
    std::int64_t offset = 0;
};

}  // namespace

void extranodout(RunContext& ctx, const NodalTables& t)
{
    const FeaPost post = ctx.runcontrol.feapost;
    const int unit = ctx.units.nodal, scr = ctx.units.scr4;
    ctx.io.close(unit);
    const bool filed = post == FeaPost::Patran || post == FeaPost::Ansys || post == FeaPost::Cosmos ||
                       post == FeaPost::Femap;
    if (!filed) return;

    const GridArrays& g = *t.grids;
    const NodeCounts& nc = ctx.model.nodcnt;
    const SolType sol = ctx.runcontrol.soltype;
    const int nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(ctx.surftab.fitflag.capacity) - 1);
    auto sharedof = [&](int s) {
        return s >= 1 && static_cast<std::size_t>(s) < nc.sharedflag.size() && nc.sharedflag[static_cast<std::size_t>(s)] != 0;
    };

    // One pass over the fit's blocks: their offsets by case, and the highest column.
    std::map<int, std::vector<NodxBlockRef>> blocks;
    int highest = 0;
    std::vector<unsigned char> rec;
    if (ctx.io.isopen(scr)) {
        ctx.io.rewind(scr);
        for (;;) {
            const std::int64_t at = ctx.io.recordoffset(scr);
            if (!ctx.io.readrec(scr, rec)) break;
            int slot = 0, lc = 0, ncolb = 0, npts = 0;
            if (!readnodxhead(rec, slot, lc, ncolb, npts)) continue;
            highest = std::max(highest, ncolb - 1);
            if (sharedof(slot)) continue;
            blocks[lc].push_back({at});
        }
    }
    ctx.outopts.nodxcols = std::max({ctx.outopts.nodxcols, kNodxMinCols, highest + 1});
    const int ncol = ctx.outopts.nodxcols;
    const double wvl = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;

    // The grids that get a line, once; their rows in the value table.
    std::vector<NodEntry> lines;
    std::vector<std::int32_t> rowof(static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0)) + 1, -1);
    const auto ngt = static_cast<std::size_t>(std::min(g.ngt, g.ngrid));
    for (std::size_t i = 0; i < ngt; ++i) {
        const int s = g.gridtab[i][0];
        if (g.segxref[i][0] >= 2 || s < 1 || s > nslot || !(g.gridwt[i][0] > 0.0)) continue;
        if (ctx.surftab.fitflag[static_cast<std::size_t>(s)] <= 0 || sharedof(s)) continue;
        rowof[i + 1] = static_cast<std::int32_t>(lines.size());
        lines.push_back({static_cast<std::int64_t>(i) + 1, s, g.gridtab[i][1], g.segxref[i][0]});
    }
    std::int64_t nodes = 0;
    for (int s = 1; s <= nslot; ++s)
        if (!sharedof(s) && static_cast<std::size_t>(s) < nc.perslot.size()) nodes += nc.perslot[static_cast<std::size_t>(s)];

    AnsysDofSet dofs;
    bool defaultset = false;
    if (post == FeaPost::Ansys) {
        dofs = ansysdofset(ctx);
        defaultset = ansysdefaultset(dofs, kNodxAnsysCols);
    }
    const int ansyscols = std::min(ncol, kNodxAnsysCols);
    std::vector<std::string> colnames(static_cast<std::size_t>(ncol) + 1);
    for (int k = 1; k <= ncol; ++k) colnames[static_cast<std::size_t>(k)] = nodx_parname(k);

    const std::string job(uptoblank(ctx.jobname));
    const std::string_view ext = post == FeaPost::Femap ? ".csv" : ".nod";
    const CaseTab& tab = *t.cases;
    std::vector<double> table(lines.size() * static_cast<std::size_t>(ncol));
    NodxBlock b;
    for (std::int64_t c = 1; c <= t.results->ndt; ++c) {
        const std::string name = job + std::string(nodx_stem(sol)) + nodcasetag(c) + std::string(ext);
        std::string why;
        if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
            stoprun(ctx, {" **Error: extra nodal result file can NOT be opened", "   " + name, "   " + why});
        const bool hasrow = static_cast<std::size_t>(c) <= tab.dist.size();
        const CaseRow row = hasrow ? tab.row(static_cast<int>(c)) : CaseRow{};
        switch (post) {
        case FeaPost::Patran:
            ctx.io.write(unit, nodpatrantitle(name));
            ctx.io.write(unit, nodpatrancount(nodes, ncol, 3));
            ctx.io.write(unit, "! 0=id,1=input, 2+=after each poly removed");
            ctx.io.write(unit, nodpatrancase(c, row.srctype, row.subcase, row.scaleinp));
            break;
        case FeaPost::Cosmos: {
            ctx.io.write(unit, nodcosmoscount(nodes));
            std::string title(10, ' ');
            for (int k = 1; k <= kNodxCosmosCols; ++k) title += padto(nodx_name(k), 11);
            ctx.io.write(unit, title);
            break;
        }
        case FeaPost::Femap: {
            std::string title = "\"Node  \"";
            for (int k = 1; k <= ncol; ++k) title += ",\"" + padto(nodx_name(k), 10) + "\"";
            ctx.io.write(unit, title);
            break;
        }
        default:
            for (const std::string& line :
                 ansysheader(dofs, kNodxAnsysCols, defaultset, [&](int k) -> std::string_view {
                     return k <= ncol ? std::string_view(colnames[static_cast<std::size_t>(k)]) : std::string_view();
                 }))
                ctx.io.write(unit, line);
            break;
        }

        // The case's blocks into the value table.
        std::fill(table.begin(), table.end(), 0.0);
        if (auto it = blocks.find(static_cast<int>(c)); it != blocks.end()) {
            for (const NodxBlockRef& r : it->second) {
                ctx.io.seekrecord(scr, r.offset);
                if (!ctx.io.readrec(scr, rec) || !readnodxblock(rec, b)) continue;
                const int kmax = std::min(b.ncol, ncol);
                for (int j = 0; j < b.npts; ++j) {
                    const std::int64_t e = b.entry[static_cast<std::size_t>(j)];
                    if (e < 1 || static_cast<std::size_t>(e) >= rowof.size() || rowof[static_cast<std::size_t>(e)] < 0)
                        continue;
                    double* dst = table.data() + static_cast<std::size_t>(rowof[static_cast<std::size_t>(e)]) * static_cast<std::size_t>(ncol);
                    for (int k = 0; k < kmax; ++k) dst[k] = b.at(k, j);
                }
            }
        }

        nodwriteblocks(ctx.io, unit, lines.size(), [&](std::size_t i, std::string& out) {
            const double* src = table.data() + i * static_cast<std::size_t>(ncol);
            thread_local std::vector<double> v;
            v.resize(static_cast<std::size_t>(ncol));
            for (int k = 0; k < ncol; ++k) v[static_cast<std::size_t>(k)] = src[k] / wvl;
            const int gid = lines[i].gid;
            switch (post) {
            case FeaPost::Patran:
                nodappend_i(out, gid, 8);
                for (int k = 0; k < ncol; ++k) {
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
            default: ansysdnsol(out, gid, dofs, ansyscols, v.data()); break;
            }
        });
        if (post == FeaPost::Ansys) ctx.io.write(unit, kAnsysClose);
        ctx.io.close(unit);
    }

    if (post == FeaPost::Cosmos && ncol > kNodxCosmosCols) nodx_truncwarn(ctx, "COSMOS (10)");
    if (post == FeaPost::Ansys) {
        if (ncol > kNodxAnsysCols) nodx_truncwarn(ctx, "ANSYS (25)");
        ansyswarning(ctx, defaultset, true);
    }
    ctx.io.close(unit);
}

}  // namespace marvex
