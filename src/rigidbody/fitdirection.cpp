// Fit direction of a node for the subtraction and for the statistics.
#include "rigidbody/fitdirection.hpp"

#include <cmath>

#include "records/polytype.hpp"

namespace marvex {

// Chooses the unit vector for measuring displacement, and leaves dir untouched when the geometry
// type has no fit value. The type check comes first because the statistics variant, which does the
// actual choice, accepts all types.
bool fitdirection(DispComp dispcomp, int geomtype, const std::array<double, 3>& normal, double thetadeg,
                  const std::array<double, 3>& fitaxis, std::array<double, 3>& dir)
{
    if (geomtype >= polytype::MAXCODE) return false;
    dir = statsdirection(dispcomp, geomtype, normal, thetadeg, fitaxis);
    return true;
}

std::array<double, 3> statsdirection(DispComp dispcomp, int geomtype, const std::array<double, 3>& normal,
                                     double thetadeg, const std::array<double, 3>& fitaxis)
{
    if (dispcomp == DispComp::Norm) return normal;
    if (isgrazing(geomtype)) {
        // Points inward: at 90 degrees the result is (0, -1, 0).
        const double t = thetadeg * kDegToRad;
        return {-std::cos(t), -std::sin(t), 0.0};
    }
    return fitaxis;
}

}  // namespace marvex
