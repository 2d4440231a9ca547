// The fit direction of a node: the unit vector (in the slot's VCID) along which the
// polynomial fit measures the displacement. NORM takes the node's surface normal; SAG the
// z axis of the slot's fit frame (or (0, 0, 1)), or the inward radial direction on the
// shapes whose sag is radial (geometry types 99 to 198).
#pragma once

#include <array>
#include "common/angles.hpp"
#include "records/rec_cases.hpp"

namespace marvex {

// Direction for the rigid-body subtraction: false (no fit value) for geometry types 199
// and above. dispcomp: along the sag axis or the surface normal; thetadeg: the node's angle about the VCID z axis.
bool fitdirection(DispComp dispcomp, int geomtype, const std::array<double, 3>& normal, double thetadeg,
                  const std::array<double, 3>& fitaxis, std::array<double, 3>& dir);

// The variant of the statistics and of the influence RMS: NORM takes the normal for every
// geometry type, SAG the radial direction for every type of 99 and above.
std::array<double, 3> statsdirection(DispComp dispcomp, int geomtype, const std::array<double, 3>& normal,
                                     double thetadeg, const std::array<double, 3>& fitaxis);

}  // namespace marvex
