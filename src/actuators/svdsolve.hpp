// The actuator solver `svdsolve`: the square system A·X = B through the singular value
// decomposition of the system divided by its mean non-zero magnitude, X = V·diag(1/w)·Uᵀ·B.
// Singular values at or below n·ε·w_max (ε the double-precision machine epsilon) are zero to
// working precision and are left out like exact zeros: an exactly dependent set of
// actuators then gets the minimum-norm strokes instead of strokes that multiply rounding
// noise.
#pragma once

namespace marvex {

struct SvdSolveResult {
    int ierr = 0;        // 0 solved; 1 the matrix has no non-zero entry
    bool converged = true;  // false: the decomposition did not converge (nothing solved)
    int leftout = 0;     // singular values left out (exact zeros and those at rounding level)
};

// a: n×n (column-major, leading extent np), on return U of the scaled matrix; b: n×nrhs
// with leading extent np, on return the solution. w receives the n singular values of the
// scaled matrix in descending order (all 0 when ierr is 1).
SvdSolveResult svdsolve(double* a, int n, int np, double* b, int nrhs, double* w);

}  // namespace marvex
