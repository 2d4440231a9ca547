// The area-weight listing of ANSYS, ABAQUS and SolidWorks Simulation models (OLDFILE%):
// lines "node id, value" in free form, with "$INS:" instance lines that tie the values
// after them to the slots selected for that instance. It fills the column of pass `mode` in
// `filewt` (area or rigid body) for the slots whose option of that kind is OLDFILE, and in the
// area pass the directions (0, 0, sign of the value) in `loaddir`.
#pragma once

#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void readareawt(RunContext& ctx, WeightPass mode, GridArrays& g);

}  // namespace marvex
