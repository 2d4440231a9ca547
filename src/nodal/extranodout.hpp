// Extra nodal result files (OUTNODX): per disturbance case, at every fitted surface grid,
// the fit's input data and the data left after each further polynomial term, in the
// format of the deck's FE post-processor (PATRAN, COSMOS, FEMAP, ANSYS). The fit leaves
// the column data on its scratch channel (poly/nodxtrace.hpp); one pass indexes the
// (slot, case) blocks there and each case file reads only its own blocks.
#pragma once

#include "nodal/nodalpass.hpp"

namespace marvex {

inline constexpr int kNodxMinCols = 25;

// Writes the files on channel 34 and leaves it closed; raises the run's column count
// (outopts.nodxcols) to one more than the highest term the fit wrote.
void extranodout(RunContext& ctx, const NodalTables& t);

}  // namespace marvex
