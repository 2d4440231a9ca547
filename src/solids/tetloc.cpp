// The barycentric test of one tetrahedron. The edge matrix is inverted by the engine's
// dense solver, so that a degenerate tetrahedron is recognised by the same rule as every
// other singular system and the point location goes on with the next tetrahedron.
#include "solids/tetloc.hpp"

#include "common/linsolve.hpp"

namespace marvex {

void tetloc(const Vec3 v[4], const Vec3& p, double tol, TetLoc& out)
{
    out.status = 1;
    out.singular = 0;
    Vec3 e[3];
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) e[k][static_cast<std::size_t>(a)] = v[k + 1][static_cast<std::size_t>(a)] - v[0][static_cast<std::size_t>(a)];
    const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                       e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    const bool swapped = det < 0.0;
    if (swapped) std::swap(e[0], e[1]);
    // Column-major edge matrix (columns e1, e2, e3) and the identity as right-hand sides.
    double a[9], x[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) a[r + 3 * c] = e[c][static_cast<std::size_t>(r)];
    int ierr = 0, indx[3];
    double vv[3];
    solvescaled(a, 3, 3, x, 3, 3, ierr, indx, vv);
    if (ierr != 0) {
        out.singular = 1;
        return;
    }
    const double d[3] = {p[0] - v[0][0], p[1] - v[0][1], p[2] - v[0][2]};
    double b[3];
    for (int r = 0; r < 3; ++r) {
        b[r] = x[r] * d[0] + x[r + 3] * d[1] + x[r + 6] * d[2];
        for (int c = 0; c < 3; ++c) out.grad[r][c] = x[r + 3 * c];
    }
    if (swapped) {
        std::swap(b[0], b[1]);
        for (int c = 0; c < 3; ++c) std::swap(out.grad[0][c], out.grad[1][c]);
    }
    out.xi = b[0];
    out.eta = b[1];
    out.zeta = b[2];
    const double s = b[0] + b[1] + b[2];
    const double lo = -tol, hi = 1.0 + tol;
    if (b[0] > lo && b[0] < hi && b[1] > lo && b[1] < hi && b[2] > lo && b[2] < hi && s > lo && s < hi) out.status = 0;
}

}  // namespace marvex
