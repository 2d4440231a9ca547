// Triangle and quadrilateral plate cubics (see cubicinterp.hpp).
#include "surface/cubicinterp.hpp"

#include <array>
#include <cmath>

#include "common/linsolve.hpp"

namespace marvex {

namespace {

// Solves the n x n (n <= 12, column-major, leading dimension n) system A a = b. Returns
// false when the solver reports it singular; eps the residual measure
// |sum_j ((A a)_j - b_j) a_j| / D with D = sum_j b_j a_j (1 when |D| < 1e-6).
bool solvesmall(const std::array<double, 144>& A, const std::array<double, 12>& b, int n,
                std::array<double, 12>& a, double& eps)
{
    std::array<double, 144> lu = A;
    a = b;
    std::array<int, 12> indx{};
    std::array<double, 12> vv{};
    int ierr = 0;
    solvescaled(lu.data(), n, n, a.data(), 1, n, ierr, indx.data(), vv.data());
    eps = 0.0;
    if (ierr != 0) return false;
    double num = 0.0, d = 0.0;
    for (int j = 0; j < n; ++j) {
        double r = 0.0;
        for (int l = 0; l < n; ++l) r += A[static_cast<std::size_t>(j + n * l)] * a[static_cast<std::size_t>(l)];
        num += (r - b[static_cast<std::size_t>(j)]) * a[static_cast<std::size_t>(j)];
        d += b[static_cast<std::size_t>(j)] * a[static_cast<std::size_t>(j)];
    }
    if (std::fabs(d) < 1e-6) d = 1.0;
    eps = std::fabs(num) / d;
    return true;
}

// One attempt at the triangle cubic; false when singular or inaccurate.
bool tryTri(const double* x, const double* y, double px, double py, const double* z, const double* sy,
            const double* sx, CubicValue& out)
{
    std::array<double, 144> A{};
    std::array<double, 12> b{}, a{};
    const int n = 9;
    for (int k = 0; k < 3; ++k) {
        double u = x[k], v = y[k];
        double t[9] = {1, u, v, u * u, u * v, v * v, u * u * u, u * u * v + u * v * v, v * v * v};
        double tx[9] = {0, 1, 0, 2 * u, v, 0, 3 * u * u, 2 * u * v + v * v, 0};
        double ty[9] = {0, 0, 1, 0, u, 2 * v, 0, u * u + 2 * u * v, 3 * v * v};
        int r = 3 * k;
        for (int i = 0; i < n; ++i) {
            A[static_cast<std::size_t>(r + n * i)] = t[i];
            A[static_cast<std::size_t>(r + 1 + n * i)] = tx[i];
            A[static_cast<std::size_t>(r + 2 + n * i)] = ty[i];
        }
        b[static_cast<std::size_t>(r)] = z[k];
        b[static_cast<std::size_t>(r + 1)] = sx[k];
        b[static_cast<std::size_t>(r + 2)] = sy[k];
    }
    double eps = 0.0;
    if (!solvesmall(A, b, n, a, eps)) return false;
    if (!(eps <= 0.1)) return false;
    double u = px, v = py;
    out.w = a[0] + a[1] * u + a[2] * v + a[3] * u * u + a[4] * u * v + a[5] * v * v + a[6] * u * u * u +
            a[7] * (u * u * v + u * v * v) + a[8] * v * v * v;
    out.wx = a[1] + 2 * a[3] * u + a[4] * v + 3 * a[6] * u * u + a[7] * (2 * u * v + v * v);
    out.wy = a[2] + a[4] * u + 2 * a[5] * v + 3 * a[8] * v * v + a[7] * (u * u + 2 * u * v);
    out.wxy = a[4] + 2 * a[7] * (u + v);
    return true;
}

}  // namespace

int tricubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
             CubicValue& out)
{
    CubicValue v;
    if (tryTri(xy, xy + 8, px, py, z, sy, sx, v)) {
        out = v;
        return 0;
    }
    // Second attempt in the frame turned by 90 degrees: (x, y) -> (y, -x).
    double tx[3], ty[3], tsx[3], tsy[3];
    for (int k = 0; k < 3; ++k) {
        tx[k] = xy[8 + k];
        ty[k] = -xy[k];
        tsx[k] = sy[k];
        tsy[k] = -sx[k];
    }
    if (!tryTri(tx, ty, py, -px, z, tsy, tsx, v)) return 1;
    out.w = v.w;
    out.wx = -v.wy;
    out.wy = v.wx;
    out.wxy = -v.wxy;
    return 0;
}

int quadcubic(const double* xy, double px, double py, const double* z, const double* sy, const double* sx,
              CubicValue& out)
{
    std::array<double, 144> A{};
    std::array<double, 12> b{}, a{};
    const int n = 12;
    for (int k = 0; k < 4; ++k) {
        double u = xy[k], v = xy[8 + k];
        double t[12] = {1, u, v, u * u, v * v, u * v, u * u * v, u * v * v, u * u * u, v * v * v, u * u * u * v,
                        u * v * v * v};
        double tx[12] = {0, 1, 0, 2 * u, 0, v, 2 * u * v, v * v, 3 * u * u, 0, 3 * u * u * v, v * v * v};
        double ty[12] = {0, 0, 1, 0, 2 * v, u, u * u, 2 * u * v, 0, 3 * v * v, u * u * u, 3 * u * v * v};
        int r = 3 * k;
        for (int i = 0; i < n; ++i) {
            A[static_cast<std::size_t>(r + n * i)] = t[i];
            A[static_cast<std::size_t>(r + 1 + n * i)] = tx[i];
            A[static_cast<std::size_t>(r + 2 + n * i)] = ty[i];
        }
        b[static_cast<std::size_t>(r)] = z[k];
        b[static_cast<std::size_t>(r + 1)] = sx[k];
        b[static_cast<std::size_t>(r + 2)] = sy[k];
    }
    double eps = 0.0;
    if (!solvesmall(A, b, n, a, eps)) return 1;
    if (!(eps <= 0.01)) return 1;
    double u = px, v = py;
    out.w = a[0] + a[1] * u + a[2] * v + a[3] * u * u + a[4] * v * v + a[5] * u * v + a[6] * u * u * v +
            a[7] * u * v * v + a[8] * u * u * u + a[9] * v * v * v + a[10] * u * u * u * v + a[11] * u * v * v * v;
    out.wx = a[1] + 2 * a[3] * u + a[5] * v + 2 * a[6] * u * v + a[7] * v * v + 3 * a[8] * u * u +
             3 * a[10] * u * u * v + a[11] * v * v * v;
    out.wy = a[2] + 2 * a[4] * v + a[5] * u + a[6] * u * u + 2 * a[7] * u * v + 3 * a[9] * v * v +
             a[10] * u * u * u + 3 * a[11] * u * v * v;
    out.wxy = a[5] + 2 * a[6] * u + 2 * a[7] * v + 3 * a[10] * u * u + 3 * a[11] * v * v;
    return 0;
}

}  // namespace marvex
