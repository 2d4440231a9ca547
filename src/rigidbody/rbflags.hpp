// Which rigid-body components a fit solves under the model's symmetry: a model of two or
// four symmetric sections can only move in the ways its symmetry allows, so the other
// components are held at 0.
#pragma once

#include <array>

#include "records/symmetry.hpp"

namespace marvex {

// Switches Tx, Ty, Tz, Rx, Ry, Rz (1 solved, 0 held) from the number of symmetric
// sections, the symmetry type and the axisymmetric flag (sectordofs, AxiRow::Alone).
std::array<int, 6> rbflags(int nseg, SymmType symmtype, int axisym);

}  // namespace marvex
