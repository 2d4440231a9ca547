// Test support for the equation builders: slots of a few shapes as the coefficient
// builders see them (a sphere cap, a flat disc in z = 0, a grazing conic of revolution),
// with weights growing with the radius, and the rigid motions applied to them.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "eqngen/rbcoef.hpp"
#include "records/polytype.hpp"

namespace marvex::testing {

enum class EqnShape { Sphere, Flat, Revolution };

inline RbCoefSlot eqnslot(EqnShape shape, int rings = 4, int perring = 8)
{
    RbCoefSlot in;
    in.slot = 1, in.sid = 10;
    const double rr = 500.0;
    if (shape == EqnShape::Sphere) in.shape.geomtype = polytype::CONIC, in.shape.geomprm[1] = rr;
    if (shape == EqnShape::Revolution) {
        in.shape.geomtype = polytype::GRCONIC;
        in.shape.geomprm[1] = 40.0;
        in.shape.geomprm[2] = -1.0;
    }
    auto add = [&in](double x, double y, double z, double th, double w) {
        in.x.push_back(x), in.y.push_back(y), in.z.push_back(z), in.thetadeg.push_back(th), in.w.push_back(w);
    };
    for (int ring = shape == EqnShape::Revolution ? 1 : 0; ring <= rings; ++ring) {
        const int count = ring == 0 ? 1 : perring;
        for (int k = 0; k < count; ++k) {
            const double t = 2.0 * M_PI * k / count + 0.3 * ring;
            const double thdeg = t * 57.29577951308232;
            if (shape == EqnShape::Revolution) {
                const double z = 10.0 * ring;                 // axial position
                const double r = std::sqrt(2.0 * 40.0 * z);   // paraboloid of revolution
                add(r * std::cos(t), r * std::sin(t), z, thdeg, 1.0 + 0.1 * ring);
            } else {
                const double r = 25.0 * ring, x = r * std::cos(t), y = r * std::sin(t);
                const double z = shape == EqnShape::Sphere ? rr - std::sqrt(rr * rr - r * r) : 0.0;
                add(x, y, z, thdeg, 1.0 + r / 100.0);
            }
        }
    }
    return in;
}

// The displacement of every grid (x, y, z per grid) under the rigid motion (T, R).
inline std::vector<double> rigidmotion(const RbCoefSlot& in, const std::array<double, 6>& v)
{
    std::vector<double> u(3 * in.ngrids());
    for (std::size_t k = 0; k < in.ngrids(); ++k) {
        const double x = in.x[k], y = in.y[k], z = in.z[k];
        u[3 * k] = v[0] + v[4] * z - v[5] * y;
        u[3 * k + 1] = v[1] + v[5] * x - v[3] * z;
        u[3 * k + 2] = v[2] + v[3] * y - v[4] * x;
    }
    return u;
}

}  // namespace marvex::testing
