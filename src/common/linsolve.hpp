// The engine's dense linear solver and the accuracy check printed after it.
//
// solvescaled is behind the polynomial fits, rigid-body fits, curvature and power fits,
// actuator corrections and most other least-squares steps. Its choices are deliberate and
// differ from a textbook LU: the system is divided by the mean magnitude of its non-zero
// entries first, unknowns whose row is negligible are removed and come back as 0, and a
// tiny pivot is only a singularity when its row is of ordinary size. Results of the fits
// depend on these choices, so no library LU stands in for it.
//
// Matrices are column-major with leading dimension lda: a(i, j) is a[i + j*lda], 0-based.
#pragma once

namespace marvex {

// Solves A·X = B in place for m right-hand sides. A is n×n, B is n×m, both with leading
// dimension lda (ldb is accepted for the callers' sake and not used: B is addressed with
// lda). On return A holds the LU factors of the scaled, row-interchanged matrix and B the
// solution; indx[j] the 0-based pivot row chosen for column j; vv[i] the implicit scale of
// row i. ierr is 0 when solved, 1 when the matrix is all zero (A and B untouched) or
// singular (A holds partial factors, B the right-hand sides divided by the mean scale).
// Nothing is printed: the caller reports.
void solvescaled(double* a, int n, int lda, double* b, int m, int ldb, int& ierr, int* indx, double* vv);

// What the factoring of solvescaled's matrix gave: the factors, nothing (the matrix is all
// zero or not finite, and is left untouched) or partial factors (the matrix is singular).
enum FactorStatus : int { kFactored = 0, kFactorAllZero = 1, kFactorSingular = 2 };

// The factors of solvescaled's matrix, kept to solve right-hand sides one at a time later:
// each solve gives the values solvescaled gives for that right-hand side, to the bit.
struct ScaledLU {
    int n = 0;         // order
    int nk = 0;        // unknowns kept (the others come back as 0)
    FactorStatus status = kFactorAllZero;
    double s = 1.0;    // the mean scale the system is divided by
};

// Factors a (n x n, leading dimension lda) in place as solvescaled does; indx and vv as
// there, keep and kp (n ints each) receive the kept unknowns. f.status says whether the
// factors can be used (kFactored).
void factorscaled(double* a, int n, int lda, int* indx, double* vv, int* keep, int* kp, ScaledLU& f);

// Solves one right-hand side b (n values, overwritten by the solution) with the factors of
// factorscaled (f.status kFactored).
void solvefactored(const double* a, int lda, const int* indx, const int* keep, const int* kp, const ScaledLU& f,
                   double* b);

// The row order that the interchanges indx of factorscaled give a right-hand side, as a
// gather: after the interchanges, entry i holds the entry perm[i] of before.
inline void pivotorder(const int* indx, int n, int* perm)
{
    for (int i = 0; i < n; ++i) perm[i] = i;
    for (int i = 0; i < n; ++i) {
        const int t = perm[i];
        perm[i] = perm[indx[i]];
        perm[indx[i]] = t;
    }
}

// solvefactored for a small matrix of order N whose factors kept every unknown (f.nk == N),
// with the order known to the compiler so that the right-hand side stays in registers: the
// same operations in the same order, so the same solution to the bit. perm from pivotorder.
template <int N>
inline void solvefactoreddense(const double* a, const int* perm, double s, double* b)
{
    double x[N];
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) x[i] = b[perm[i]] / s;
#pragma GCC unroll 16
    for (int k = 0; k < N; ++k) {
        const double bk = x[k];
        if (bk == 0.0) continue;
#pragma GCC unroll 16
        for (int i = k + 1; i < N; ++i) x[i] -= a[k * N + i] * bk;
    }
#pragma GCC unroll 16
    for (int k = N - 1; k >= 0; --k) {
        x[k] /= a[k * N + k];
        const double bk = x[k];
        if (bk == 0.0) continue;
#pragma GCC unroll 16
        for (int i = 0; i < k; ++i) x[i] -= a[k * N + i] * bk;
    }
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) b[i] = x[i];
}

// The order from which the decomposition works in panels of columns, the updates of each
// panel on the cores; below it the columns are factored one at a time on the calling
// thread. Both forms give the same factors, pivots and row scales to the bit, at any
// number of threads.
inline constexpr int kCroutPanelFrom = 128;

// The Crout core behind solvescaled, for solvers that choose their own scaling and
// deletions (the actuator solver): decomposes the rows and columns kp[0..nk) (increasing,
// 0-based) of the scaled matrix a in place with the implicit row scales vv of those rows,
// pivot tolerance tol (a pivot below tol is a singularity when its row scale is below
// 1/tol, else it becomes tol) and a tie going to the later row. Returns -1 when factored,
// else the 0-based column whose pivot is singular (a then holds partial factors, the
// pivots and row scales are those of the columns before it and of that column).
// panelfrom: the order from which the panels are used (tests compare the two forms).
int croutdecompose(double* a, int lda, const int* kp, int nk, int* indx, double* vv, double tol,
                   int panelfrom = kCroutPanelFrom);
// Forward and back substitution of one right-hand side b over the same rows; the entries
// of the other rows are left as they are.
void croutsubstitute(const double* a, int lda, const int* kp, int nk, const int* indx, double* b);

// Relative error of a solved system: for each column i of X and Y (leading dimension lda),
// |x·(A·x − y)| / |x·y| with the divisor taken as 1 when |x·y| < 1e-6; the largest over the
// m columns (0 when m <= 0). A must be the unfactored matrix (solvescaled overwrites its
// own copy).
double solcheck(const double* a, int n, int lda, const double* x, const double* y, int m);

}  // namespace marvex
