// Finite decentre and tilt angles of a rigid-body motion (`rbangles`), shared by the Zemax,
// CODE V and OSLO rigid-body writers.
//
// The optics programs move an optic by a decentre and then tilts about x, y and z in turn,
// not by a rotation vector. rbangles builds the displaced frame of the motion system
// (translation T, small rotations R read as a rotation vector), expresses it in a target
// system, and returns the displaced origin there with the angles A1, A2, A3 for which the
// displaced axes, in target axes, are Rx(A1)·Ry(A2)·Rz(A3).
#pragma once

#include <array>

namespace marvex {

struct RunContext;

using RbVec6 = std::array<double, 6>;

// Whose motion is converted: named in the warning about rotations too large for the
// construction.
struct RbAnglesWho {
    int slot = 0;
    int lc = 0;
};

// motion: T1, T2, T3 (length unit of the coordinate-system table) and R1, R2, R3 (radians)
// in system `motioncid`; pose: X, Y, Z in system `targetcid` and A1, A2, A3 in radians.
// flip 1 reverses the sense of the x and y rotations (CODE V's convention). At print level
// above 3 the construction is traced on channel `diagunit` when it is open. A system that
// is not in the table stops the run ("***COORDINATE SYSTEM NOT FOUND, kid=", exit 1).
// Rotations with R1² + R2² > 1 or R2² + R3² > 1 take 0 for the negative square root and
// write a warning naming the slot and case.
void rbangles(RunContext& ctx, int motioncid, int targetcid, const RbVec6& motion, RbVec6& pose, int flip,
              int diagunit, int diagprt, const RbAnglesWho& who);

}  // namespace marvex
