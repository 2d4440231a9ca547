// Rotation matrix from three angles, written out element by element.
#include "common/rotmat3.hpp"

#include <cmath>

namespace marvex {

Mat3 rotmat3(const Vec3& angles)
{
    constexpr double kRotDegToRad = 0.017453292519943295;
    const double c1 = std::cos(angles[0] * kRotDegToRad), s1 = std::sin(angles[0] * kRotDegToRad);
    const double c2 = std::cos(angles[1] * kRotDegToRad), s2 = std::sin(angles[1] * kRotDegToRad);
    const double c3 = std::cos(angles[2] * kRotDegToRad), s3 = std::sin(angles[2] * kRotDegToRad);
    // Column by column: element (r, c) at 3c + r.
    return {c1 * c3 - s1 * s2 * s3, s1 * c3 + c1 * s2 * s3, -c2 * s3,
            -s1 * c2,               c1 * c2,                s2,
            c1 * s3 + s1 * s2 * c3, s1 * s3 - c1 * s2 * c3, c2 * c3};
}

}  // namespace marvex
