// The barycentric test of one tetrahedron (`tetloc`), the innermost step of the point
// location in solid elements: the point's coordinates on the tetrahedron's edges, whether
// they lie inside within a tolerance, and the inverse edge matrix whose rows are the
// gradients of the linear weights.
#pragma once

#include "common/geometry.hpp"

namespace marvex {

struct TetLoc {
    double xi = 0.0, eta = 0.0, zeta = 0.0;  // coordinates of vertices 2, 3, 4 (caller's order)
    int status = 1;                          // 0 inside, 1 not
    int singular = 0;                        // 1 when the edge matrix cannot be inverted
    // Rows of the inverse edge matrix in the caller's vertex order: row 0 is the gradient
    // of xi, row 1 of eta, row 2 of zeta.
    double grad[3][3] = {};
};

// Tests point p against the tetrahedron v[0..3] with tolerance tol: inside when each of
// xi, eta, zeta and their sum lies strictly between -tol and 1 + tol. A negatively
// oriented tetrahedron is inverted with vertices 2 and 3 exchanged; the results are given
// back in the caller's order.
void tetloc(const Vec3 v[4], const Vec3& p, double tol, TetLoc& out);

}  // namespace marvex
