// Which rigid-body components a fit solves under the model's symmetry: a model of two or
// four symmetric sections can only move in the ways its symmetry allows, so the other
// components are held at 0.
#pragma once

#include <array>

namespace marvex {

// Switches Tx, Ty, Tz, Rx, Ry, Rz (1 solved, 0 held) from the number of symmetric
// sections, the symmetry type (FULL/SS 0, SA 1, AA 2, AS 3, AXI 4) and the axisymmetric flag.
std::array<int, 6> rbflags(int nseg, int symmtype, int axisym);

}  // namespace marvex
