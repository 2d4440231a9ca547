// The complex linear solver of the coupled modal frequency response: one call per frequency
// step solves A x = b for the modal factors of all modes.
//
// It makes the same choices as the engine's real solver (common/linsolve): the system is
// divided by the mean magnitude of its non-zero entries, Crout's factorisation uses
// implicit row scales and partial pivoting with ties going to the later row, and a tiny
// pivot is a singularity only when its row is of ordinary size. A mode whose whole row and
// column vanish (a mode at its natural frequency with no damping of any kind) is inactive:
// it is left out of the factorisation and its factor comes back as 0.
//
// Entries are single-precision complex. Products, sums and differences are done in single
// precision; magnitudes and the divisions (scaling, the reciprocal of a pivot, the
// division by the diagonal) are evaluated in double precision from the single-precision
// parts and rounded back, so the factors keep about seven significant digits.
#pragma once

#include <complex>
#include <vector>

namespace marvex {

enum class CsolveStatus {
    Solved,    // b holds the solution
    AllZero,   // A has no non-zero entry: A and b are returned untouched
    Singular,  // a pivot of an ordinary row vanished: b holds the scaled right-hand side
};

// Solves in place. a is n x n, column by column (a[i + j*n]); on return it holds the scaled
// factors (partial factors when singular). b (n entries) receives the solution. When given,
// `inactive` receives the modes (from 0, ascending) left out of the system as inactive:
// every mode when the matrix is all zero.
CsolveStatus csolvescaled(int n, std::complex<float>* a, std::complex<float>* b, std::vector<int>* inactive = nullptr);

}  // namespace marvex
