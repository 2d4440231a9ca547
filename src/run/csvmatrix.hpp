// Comma-separated matrix tables: a matrix of reals (rows = grids or cases, columns = named
// quantities) written as one or more .csv files that spreadsheet users open directly, each
// closed by five statistics rows per column. The column statistics and per-case tables of
// many subsystems go through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/codes.hpp"

namespace marvex {

struct RunContext;

// The texts and run settings that name and head the files.
struct CsvMatrixHeader {
    std::string_view jobname;  // cut at its first blank
    std::string_view tag;      // 10 characters, cut at its first blank in the file name
    std::string_view head1;    // 10 characters: heading of the row-id column
    std::string_view head2;    // 9 characters
    std::string_view head3;    // 8 characters
    SolType soltype = SolType::Fit;  // the run's solution type; DNDT runs name each wavelength
    int nwave = 1;             // number of evaluation wavelengths
    int iwave = 1;             // current wavelength number
};

// Most columns one line of a file holds.
inline constexpr int kCsvMaxColumns = 500;

// Writes the nrows × ncols matrix mat (column-major, leading dimension nrows) with the row
// ids in the first column and the 13-character column names as headings, at most mxcol
// columns per file (clamped to 1..500), on channel `unit`. Files are named
// <job>_<tag>_NN[_wNN].csv and replaced; each is closed after writing. A file that cannot
// be opened stops the run naming it.
void csvmatrix(RunContext& ctx, int unit, std::int64_t nrows, int ncols, std::span<const double> mat,
               std::span<const int> rowids, std::span<const std::string> colnames, int mxcol,
               const CsvMatrixHeader& header);

}  // namespace marvex
