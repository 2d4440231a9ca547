// The modal-force matrix of the ResVec load cases (`MFMFILE%`): the matrix MVXPF of a
// NASTRAN OUTPUT4 text file in sparse form, one column per ResVec load case and one row
// per mode of the FE model's eigenvalue solution. `readmfm` checks the file's form, reads
// the stored strings into the full matrix and keeps the rows of the run's modes, which the
// state-space model uses as the modal forces of its first forced degrees of freedom.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;

struct MfmMatrix {
    int ncol = 0;      // NCOL of the header
    int nrow = 0;      // |NROW|
    int firstcol = 0;  // first stored column (c1)
    int ncolres = 0;   // ResVec columns: NCOL - c1 + 1
    std::string name;  // matrix name (8 characters)
    // full (nrow x ncolres) and reduced (ndt x ncolres) matrices, column-major
    std::vector<double> full, reduced;

    double fullat(int row, int col) const
    {
        return full[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(nrow) * static_cast<std::size_t>(col - 1)];
    }
    double reducedat(int mode, int col, int ndt) const
    {
        return reduced[static_cast<std::size_t>(mode - 1) + static_cast<std::size_t>(ndt) * static_cast<std::size_t>(col - 1)];
    }
};

// Reads `filename` (trailing blanks ignored) on the modal-force channel. modeno holds the
// FE mode number of each of the run's modes in case order. Writes the report lines at
// every print level and the matrix dump above print level 2. A missing file, a file of
// another form and a file whose records would read or write outside the matrix stop the run.
MfmMatrix readmfm(RunContext& ctx, const std::string& filename, std::span<const int> modeno, int diagprt);

}  // namespace marvex
