// Carries the six result components obtained at the equivalent point of the modelled sector
// of a rotationally repeating model to the point's own sector.
#pragma once

#include "records/symmetry.hpp"

namespace marvex {

// sign: +1 or -1 as the caller gives it (odd / even sector); phi2 the angle of the point
// where the values are wanted, phi1 the angle at which they were obtained (degrees);
// v the six components Tx, Ty, Tz, Rx, Ry, Rz (in and out); k the sector of the point
// (1 = the modelled sector, v left untouched); symm the symmetry type (AXI only rotates).
void sectorexpand(int sign, double phi2, double phi1, double* v, int k, SymmType symm);

}  // namespace marvex
