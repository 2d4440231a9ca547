// Cut-plane condition of a sector on a symmetric tensor: R^T T R, clear, R T' R^T.
#include "casedata/rotstressz.hpp"

#include <cmath>

namespace marvex {

namespace {

using M3 = std::array<std::array<double, 3>, 3>;

M3 rotstressz_mul(const M3& a, const M3& b)
{
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

M3 trans(const M3& a)
{
    M3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}

}  // namespace

void rotstressz(TensorKind kind, SymmType symmtype, double angledeg, const std::array<double, 6>& tin,
                std::array<double, 6>& tout)
{
    const bool shears = secondsymmetric(symmtype);
    const bool normals = secondantisymmetric(symmtype);
    if (!shears && !normals) {
        tout = tin;
        return;
    }
    const double h = shearhalf(kind);
    const double a = angledeg * 3.141592653589793 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The plane's frame has its x axis along (c, s, 0) in the plane and its y axis along the
    // plane's normal (-s, c, 0); R's columns are those axes, so R^T T R is the tensor in it.
    const M3 r{{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
    const M3 t{{{tin[0], h * tin[3], h * tin[5]}, {h * tin[3], tin[1], h * tin[4]}, {h * tin[5], h * tin[4], tin[2]}}};
    M3 p = rotstressz_mul(rotstressz_mul(trans(r), t), r);
    if (shears) {
        p[0][1] = p[1][0] = 0.0;
        p[1][2] = p[2][1] = 0.0;
    } else {
        p[0][0] = p[1][1] = p[2][2] = 0.0;
        p[2][0] = p[0][2] = 0.0;
    }
    const M3 b = rotstressz_mul(rotstressz_mul(r, p), trans(r));
    tout = {b[0][0], b[1][1], b[2][2], b[0][1] / h, b[1][2] / h, b[2][0] / h};
}

void cutplanes(TensorKind kind, int nseg, SymmType symmtype, double theta, std::array<double, 6>& t)
{
    if (nseg == 0) return;
    constexpr double tol = 0.01;
    const double second = 360.0 / nseg;
    if (-tol < theta && theta < tol) {
        if (firstsymmetric(symmtype)) {
            t[3] = t[4] = 0.0;
        } else {
            t[0] = t[1] = t[2] = t[5] = 0.0;
        }
    }
    if (second - tol < theta && theta < second + tol) {
        const std::array<double, 6> in = t;
        rotstressz(kind, symmtype, second, in, t);
    }
}

}  // namespace marvex
