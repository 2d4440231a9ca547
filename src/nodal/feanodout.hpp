// The nodal result files of a run (OUTNOD): for every disturbance case the thirteen result
// columns of every selected surface grid in the format of the deck's FE post-processor
// (PATRAN, COSMOS, FEMAP and ANSYS Mechanical tables, ANSYS command macros, NX universal
// files, or the FE-interface library for ABAQUS), for the first pass and, in a fitting
// run with gratings, the diffractive pass; shared-grid and segment files besides.
#pragma once

#include "nodal/nodalfea.hpp"
#include "nodal/nodalpass.hpp"

namespace marvex {

inline constexpr int kNodSegUnit = 303;  // segment files of the nodal output

// Writes the files of every case on channel 34 (segment files on 303) and leaves both
// closed. `fea` carries the library calls of ABAQUS runs (not used otherwise).
void feanodout(RunContext& ctx, const NodalTables& t, const NodalFeaLayer& fea);

}  // namespace marvex
