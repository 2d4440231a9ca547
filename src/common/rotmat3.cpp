// Rotation matrix from three angles, written out element by element.
#include "common/rotmat3.hpp"
#include "common/angles.hpp"

#include <cmath>

namespace marvex {

Mat3 rotmat3(const Vec3& angles)
{
    const double c1 = std::cos(angles[0] * kDegToRad), s1 = std::sin(angles[0] * kDegToRad);
    const double c2 = std::cos(angles[1] * kDegToRad), s2 = std::sin(angles[1] * kDegToRad);
    const double c3 = std::cos(angles[2] * kDegToRad), s3 = std::sin(angles[2] * kDegToRad);
    // Column by column: element (r, c) at 3c + r.
    return {c1 * c3 - s1 * s2 * s3, s1 * c3 + c1 * s2 * s3, -c2 * s3,
            -s1 * c2,               c1 * c2,                s2,
            c1 * s3 + s1 * s2 * c3, s1 * s3 - c1 * s2 * c3, c2 * c3};
}

}  // namespace marvex
