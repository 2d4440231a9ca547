// Conversion factor between two numbers of the length-unit table `lenunit` (0 inch, 1 mm,
// 2 cm, 3 m; any other number is taken as metres), for the fields that hold a unit among
// codes of their own (the unit of SURGEOM line 2, a grating's unit). Fields that hold
// only a unit are `LenUnit`s and convert with the routines beside it (common/codes.hpp).
#pragma once

namespace marvex {

// Factor f such that a length in unit `from` times f is the same length in unit `to`.
double unitscale(int from, int to);

}  // namespace marvex
