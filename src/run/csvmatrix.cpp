// Comma-separated matrix tables with column statistics.
#include "run/csvmatrix.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A file-name number: two digits with a leading zero, widened rather than cut beyond 99
// so that two files never share a name.
std::string namenumber(int n)
{
    int w = 2;
    for (long long p = 100; n >= p; p *= 10) ++w;
    return fmt_i(n, w, 2);
}

struct ColumnStats {
    std::vector<double> max, min, avg, ptv, rms;
};

ColumnStats columnstats(std::int64_t nrows, int ncols, std::span<const double> mat)
{
    auto nc = static_cast<std::size_t>(ncols);
    ColumnStats st{std::vector<double>(nc, -1e20), std::vector<double>(nc, 1e20), std::vector<double>(nc, 0.0),
                   std::vector<double>(nc, 0.0), std::vector<double>(nc, 0.0)};
    auto nr = static_cast<std::size_t>(nrows);
    for (std::size_t c = 0; c < nc; ++c) {
        if (nr == 0) {
            // An empty table has no extremes: every statistic is 0 instead of the
            // sentinels and a division by zero.
            st.max[c] = st.min[c] = 0.0;
            continue;
        }
        const double* col = mat.data() + c * nr;
        double sum = 0.0;
        for (std::size_t r = 0; r < nr; ++r) {
            st.max[c] = std::max(st.max[c], col[r]);
            st.min[c] = std::min(st.min[c], col[r]);
            sum += col[r];
        }
        double avg = sum / static_cast<double>(nr);
        double sq = 0.0;
        for (std::size_t r = 0; r < nr; ++r) sq += (col[r] - avg) * (col[r] - avg);
        st.avg[c] = avg;
        st.ptv[c] = st.max[c] - st.min[c];
        st.rms[c] = std::sqrt(sq / static_cast<double>(nr));
    }
    return st;
}

}  // namespace

void csvmatrix(RunContext& ctx, int unit, std::int64_t nrows, int ncols, std::span<const double> mat,
               std::span<const int> rowids, std::span<const std::string> colnames, int mxcol,
               const CsvMatrixHeader& header)
{
    if (nrows < 0) nrows = 0;
    if (ncols < 0) ncols = 0;
    auto nr = static_cast<std::size_t>(nrows);
    auto nc = static_cast<std::size_t>(ncols);
    if (mat.size() < nr * nc || rowids.size() < nr || colnames.size() < nc)
        throw std::invalid_argument("csvmatrix: matrix, row ids or column names shorter than the sizes given");
    mxcol = std::clamp(mxcol, 1, kCsvMaxColumns);

    ColumnStats st = columnstats(nrows, ncols, mat);
    int nfiles = ncols <= mxcol ? 1 : (ncols + mxcol - 1) / mxcol;

    std::string stem = std::string(uptoblank(header.jobname)) + "_" + std::string(uptoblank(header.tag)) + "_";
    std::string wave;
    if (header.soltype == SolType::Dndt && header.nwave > 1) wave = "_w" + namenumber(header.iwave);

    for (int f = 1; f <= nfiles; ++f) {
        std::string name = stem + namenumber(f) + wave + ".csv";
        std::string why;
        if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
            stoprun(ctx, {" **Error: unable to open file: " + name, "   " + why});

        std::size_t c0 = static_cast<std::size_t>(f - 1) * static_cast<std::size_t>(mxcol);
        std::size_t c1 = std::min(nc, c0 + static_cast<std::size_t>(mxcol));

        ctx.io.write(unit, "$ " + name.substr(0, 80));
        ctx.io.write(unit, "$ " + padto(header.head2, 9) + "  " + padto(header.head3, 8));
        ctx.io.write(unit, "$ " + padto(header.tag, 10));

        std::string line = padto(header.head1, 10);
        for (std::size_t c = c0; c < c1; ++c) line += "," + padto(colnames[c], 13) + "    ";
        ctx.io.write(unit, line);

        for (std::size_t r = 0; r < nr; ++r) {
            line = fmt_i(rowids[r], 10);
            for (std::size_t c = c0; c < c1; ++c) {
                line += ',';
                line += fmt_es(mat[c * nr + r], 17, 9);
            }
            ctx.io.write(unit, line);
        }

        const std::pair<const char*, const std::vector<double>*> stats[] = {
            {"Col_Max", &st.max}, {"Col_Min", &st.min}, {"Col_Avg", &st.avg}, {"Col_PtV", &st.ptv}, {"Col_RMS", &st.rms}};
        for (const auto& [label, values] : stats) {
            line = padto(label, 10);
            for (std::size_t c = c0; c < c1; ++c) {
                line += ',';
                line += fmt_es((*values)[c], 17, 9);
            }
            ctx.io.write(unit, line);
        }
        ctx.io.close(unit);
    }
}

}  // namespace marvex
