// Small geometric helpers: safe angle, normalisation, three-point frame.
#include "common/geometry.hpp"

#include <cmath>

namespace marvex {

double atan2z(double y, double x)
{
    // Signed zeros compare equal to 0.0, so this also catches x = -0.0, for which atan2 would give
    // plus or minus pi.
    if (x == 0.0 && y == 0.0) return 0.0;
    return std::atan2(y, x);
}

void unitvec(std::span<double, 3> v)
{
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len == 0.0) return;
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}

namespace {

Vec3 geometry_cross(const Vec3& u, const Vec3& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

}  // namespace

Mat3 frame3pt(const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The order fixes the signs: y is normal to the plane of the points, and x = y × z then points
    // to c's side of the z axis. For a = (0,0,0), b = (0,0,2), c = (3,0,1), z is (0,0,1), y is
    // (0,1,0) and x is (1,0,0).
    Vec3 z{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    unitvec(z);
    Vec3 y = geometry_cross(z, Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    unitvec(y);
    Vec3 x = geometry_cross(y, z);
    unitvec(x);
    return {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
}

Mat3 matmul(const Mat3& a, const Mat3& b)
{
    Mat3 c{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += a[static_cast<std::size_t>(3 * k + row)] * b[static_cast<std::size_t>(3 * col + k)];
            c[static_cast<std::size_t>(3 * col + row)] = s;
        }
    return c;
}

}  // namespace marvex
