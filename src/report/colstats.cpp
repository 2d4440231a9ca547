// The surface data table (see colstats.hpp).
#include "report/colstats.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/csvmatrix.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "run/runbanner.hpp"

namespace marvex {

// Builds one matrix in memory, with a row per weighted node and a column per disturbance case
// behind four geometry columns, and hands it to csvmatrix in a single call. The kind is first
// mapped to a value number, and a 0 from that mapping ends colstats before it changes or writes
// anything. The row list is fixed once from the grid arrays and then drives both the geometry
// columns and the reads from the results array, so the two stay aligned.
int colstatsvalue(int kind)
{
    switch (kind) {
    case datakind::kInput: case datakind::kModified: case datakind::kOpd: return 9;
    case datakind::kFitResidual: return 12;
    case datakind::kCorrected: return 14;
    case datakind::kCorrResidual: return 17;
    default: return 0;
    }
}

void colstats(RunContext& ctx, int kind, const GridArrays& g, const ResultsArray& ra, std::string_view date,
              std::string_view time, int iwave)
{
    // v numbers the value within the node's whole record, while the read below asks group
    // DistSecond for v - 6: 9, 12, 14 and 17 become 3, 6, 8 and 11. A new kind needs a value above
    // 6 to be read this way.
    const int v = colstatsvalue(kind);
    if (v == 0) return;
    if (ctx.outopts.csvcols == 0) ctx.outopts.csvcols = 200;
    // The smaller of the declared count and the stored rows, so the scan cannot run past gridtab.
    const std::int64_t ngt = std::min<std::int64_t>(g.ngt, static_cast<std::int64_t>(g.gridtab.size()));
    const std::int64_t ndt = ra.ndt;
    std::vector<std::int64_t> rows;
    for (std::int64_t j = 1; j <= ngt; ++j) {
        // Entries are kept by their 1-based number because ra.row is called with it; the grid
        // arrays are indexed with one less.
        const auto sj = static_cast<std::size_t>(j - 1);
        if (g.gridtab[sj][0] > 0 && g.gridwt[sj][0] > 0.0) rows.push_back(j);
    }
    const auto nr = static_cast<std::int64_t>(rows.size());
    // ncols is an int, so the case count is bounded before the narrowing cast.
    if (ndt + 4 > (1 << 30)) stoprun(ctx, {" **Error: too many cases for the OUTDATA table"});
    const int ncols = static_cast<int>(ndt + 4);
    std::vector<double> mat(static_cast<std::size_t>(nr) * static_cast<std::size_t>(ncols));
    std::vector<int> ids(static_cast<std::size_t>(nr));
    // Storage runs column by column: with 100 rows, cell(5, 4) is element 405, the value of the
    // sixth node in case 1.
    auto cell = [&](std::int64_t r, std::int64_t c) -> double& {
        return mat[static_cast<std::size_t>(c) * static_cast<std::size_t>(nr) + static_cast<std::size_t>(r)];
    };
    for (std::int64_t r = 0; r < nr; ++r) {
        const auto sj = static_cast<std::size_t>(rows[static_cast<std::size_t>(r)] - 1);
        ids[static_cast<std::size_t>(r)] = g.gridtab[sj][1];
        for (std::size_t k = 0; k < 3; ++k) cell(r, static_cast<std::int64_t>(k)) = g.gridxyz[sj][k];
        cell(r, 3) = g.gridwt[sj][0];
    }
    // Case by case, so each case's records are read in entry order.
    for (std::int64_t c = 1; c <= ndt; ++c)
        for (std::int64_t r = 0; r < nr; ++r)
            cell(r, c + 3) = ra.get(ra.row(ctx, RowGroup::DistSecond, c, rows[static_cast<std::size_t>(r)], v - 6));
    // Four fixed names plus one per case must add up to ncols, in the column order of the matrix.
    std::vector<std::string> names{fmt_a("X", 13), fmt_a("Y", 13), fmt_a("Z", 13),
                                   fmt_a("WT", 13)};
    for (std::int64_t c = 1; c <= ndt; ++c) names.push_back(fmt_i(c, 13));
    const std::string date9 = headerdate(std::string(date));  // the header holds a view of it
    CsvMatrixHeader h;
    h.jobname = ctx.jobname;
    h.tag = "data";
    h.head1 = "      Node";
    h.head2 = date9;
    h.head3 = time;
    h.soltype = ctx.runcontrol.soltype;
    h.nwave = ctx.cardcounts.evlwvl;
    h.iwave = iwave;
    csvmatrix(ctx, ctx.units.geom, nr, ncols, mat, ids, names, ctx.outopts.csvcols, h);
}

}  // namespace marvex
