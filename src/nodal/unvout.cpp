// Universal files of the nodal results: one 2414 dataset per written column, its fifteen
// records laid out as NX reads them (I10 integers, 1PE13.5 reals, "    -1" delimiters).
#include "nodal/unvout.hpp"

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "nodal/nodalformats.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Writes one universal file per pass and case, with a dataset for each column that unvcolumns
// allows. The grids are selected once for a pass; in each case their values are gathered in one
// flat table, and the datasets are then cut from it column by column. The files go through one
// channel, so each is closed before the next is opened.
constexpr std::string_view kUnvDelimiter = "    -1";

std::string unv_ints(std::initializer_list<std::int64_t> v)
{
    std::string line;
    for (std::int64_t x : v) nodappend_i(line, x, 10);
    return line;
}

}  // namespace

// A diffractive pass carries columns 1 to 6. Otherwise the six solution types listed here carry 1
// to 6, 12 and 13, and the remaining ones carry all thirteen. nodvalues still fills the columns
// skipped here.
std::vector<int> unvcolumns(SolType sol, bool diffractive)
{
    std::vector<int> cols;
    const bool noact = sol == SolType::Fit || sol == SolType::Harm || sol == SolType::Rand || sol == SolType::Tran ||
                       sol == SolType::Dndt || sol == SolType::Aero;
    for (int k = 1; k <= kNodCols; ++k) {
        if (diffractive && k >= 7) continue;
        if (noact && k >= 7 && k <= 11) continue;
        cols.push_back(k);
    }
    return cols;
}

void unvout(RunContext& ctx, const NodalTables& t)
{
    const NodalRun run = nodalrun(ctx, t.wvl);
    const int unit = ctx.units.nodal;
    const std::int64_t ndt = t.results->ndt;
    const bool diff = noddiffpass(ctx, t);
    // 14 characters of text, 9 of date, a blank and 8 of time fill the 32 exactly.
    const std::string created = padto("Creation time " + padto(t.date, 9) + " " + t.time, 32);
    for (int passno = 1; passno <= (diff ? 2 : 1); ++passno) {
        const NodalPass p = nodalpass(ctx, t, passno == 2);
        const std::vector<int> cols = unvcolumns(run.sol, p.diffractive);
        const std::size_t n = p.all.size();
        // Row i belongs to entry i of p.all, and column k sits at i * 13 + k - 1: i = 2 and k = 5
        // give element 30. Each case overwrites the table.
        std::vector<double> vals(n * kNodCols);
        for (std::int64_t c = 1; c <= ndt; ++c) {
            ctx.io.close(unit);
            // Checked before the values are read and before the file is opened, so a case beyond
            // the capacity stops the run without starting its file.
            nodcheckcase(ctx, t, c);
            const std::string name = nodfilename(run, nodstem(p.kind), c, 0, run.wavepart, ".unv");
            std::string why;
            if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
                stoprun(ctx, {" **Error: nodal result file can NOT be opened", "   " + name, "   " + why});
            // The values of every selected grid, formed once for all datasets of the case.
            for (std::size_t i = 0; i < n; ++i) {
                std::array<double, kNodCols> v{};
                nodvalues(ctx, run, t, p.diffractive, p.all[i], c, v);
                std::copy(v.begin(), v.end(), vals.begin() + static_cast<std::ptrdiff_t>(i * kNodCols));
            }
            for (int k : cols) {
                ctx.io.write(unit, kUnvDelimiter);
                ctx.io.write(unit, "  2414");
                ctx.io.write(unit, unv_ints({c}));
                ctx.io.write(unit, padto("LOADCASE_NAME_KEY Marvex_LID=" + nodcasetag(c), 80));
                ctx.io.write(unit, unv_ints({1}));
                ctx.io.write(unit, padto("RESULT_NAME_KEY " + padto(nodunvname(p.kind, k), 10), 80));
                ctx.io.write(unit, "NONE");
                ctx.io.write(unit, "NONE");
                ctx.io.write(unit, created);
                ctx.io.write(unit, "NONE");
                ctx.io.write(unit, unv_ints({1, 1, 1, 94, 2, 1}));
                ctx.io.write(unit, unv_ints({1, 0, 1, 0, 1, 0, 0, 0}));
                ctx.io.write(unit, unv_ints({0, 0}));
                std::string zeros;
                for (int z = 0; z < 6; ++z) nodappend_e(zeros, 0.0, 13, 5);
                ctx.io.write(unit, zeros);
                ctx.io.write(unit, zeros);
                // The gid and the value share the index i, so the order of p.all fixes the order
                // of the grids in each dataset.
                nodwriteblocks(ctx.io, unit, n, [&](std::size_t i, std::string& out) {
                    nodappend_i(out, p.all[i].gid, 10);
                    out += '\n';
                    nodappend_e(out, vals[i * kNodCols + static_cast<std::size_t>(k - 1)], 13, 5);
                    out += '\n';
                });
                ctx.io.write(unit, kUnvDelimiter);
            }
        }
    }
    ctx.io.close(unit);
}

}  // namespace marvex
