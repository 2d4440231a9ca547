// The surface normal frame of a node (`normframe`): two tangent directions b and a and the
// normal n, in which slopes are judged (radial and circumferential on a normal-incidence
// mirror, axial and circumferential on a grazing-incidence shell).
#pragma once

#include <array>

namespace marvex {

// Components (b · v, a · v, n · v) of v (VCID) in the frame at a node with unit normal n
// and angle theta (radians) about the VCID z axis.
std::array<double, 3> normframe(const std::array<double, 3>& n, double theta, const std::array<double, 3>& v);

}  // namespace marvex
