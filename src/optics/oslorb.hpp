// OSLO rigid-body commands (`oslorb`): the motion of one surface slot for one case as CCL
// commands in the command file open on the macro channel. Decentres (DCX, DCY, DCZ) go in
// the optics length unit and tilts (TLA, TLB, TLC) in degrees, addressed to the slot's
// optic number; RCO returns the coordinates when the motion is given in the surface's own
// vertex system, and CV puts back a change of radius of curvature that the fit took out.
//
// OSLO turns the x and y tilts the other way round from the engine's right-hand rotations,
// so those two change sign. Optic numbers that do not fit their two-column fields are
// written with all their digits (CCL reads numbers free-form).
#pragma once

#include <array>
#include <string>

namespace marvex {

struct RunContext;

struct OsloRbCall {
    int lc = 1;    // case
    int slot = 1;  // surface slot
    std::array<double, 6> motion{};  // T1, T2, T3 (FE length unit), R1, R2, R3 (radians)
    double droc = 0.0;               // change of radius of curvature (FE length unit)
};

// n in `w` columns, or all its digits when it needs more ("DCX(123,...").
std::string oslonumber(long long n, int w);

// A CCL value field: 1PE22.15, a negative zero written as 0.
std::string oslovalue(double v);

void oslorb(RunContext& ctx, const OsloRbCall& call);

}  // namespace marvex
