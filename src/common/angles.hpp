// Degree and radian conversion factors shared by every routine that turns one into the other,
// so that all of them round alike.
#pragma once

namespace marvex {

inline constexpr double kDegToRad = 0.017453292519943295;  // pi / 180
inline constexpr double kRadToDeg = 57.29577951308232;     // 180 / pi

}  // namespace marvex
