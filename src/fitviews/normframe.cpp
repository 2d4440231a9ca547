// Surface normal frame: the tests on nz are exact, as the frame switches only for normals
// that lie exactly along or exactly across the axis.
#include "fitviews/normframe.hpp"

#include <cmath>

namespace marvex {

std::array<double, 3> normframe(const std::array<double, 3>& n, double theta, const std::array<double, 3>& v)
{
    std::array<double, 3> a{}, b{};
    if (std::fabs(n[2]) == 1.0) {
        a = {-std::sin(theta), std::cos(theta), 0.0};
        b = {std::cos(theta), std::sin(theta), 0.0};
    } else if (n[2] == 0.0) {
        a = {n[1], -n[0], 0.0};
        b = {0.0, 0.0, 1.0};
    } else {
        a = {n[1], -n[0], 0.0};
        const double h = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        if (h != 0.0) {
            a[0] /= h;
            a[1] /= h;
        }
        b = {a[1] * n[2] - a[2] * n[1], a[2] * n[0] - a[0] * n[2], a[0] * n[1] - a[1] * n[0]};
    }
    return {b[0] * v[0] + b[1] * v[1] + b[2] * v[2], a[0] * v[0] + a[1] * v[1] + a[2] * v[2],
            n[0] * v[0] + n[1] * v[1] + n[2] * v[2]};
}

}  // namespace marvex
