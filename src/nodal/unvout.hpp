// Universal nodal result files (NX): per pass and case one file of result datasets of type
// 2414 (analysis data at nodes), one dataset per result column written.
#pragma once

#include "nodal/nodalpass.hpp"

namespace marvex {

// Columns a universal file carries for a pass of this kind in a run of this solution type.
std::vector<int> unvcolumns(SolType sol, bool diffractive);

// Writes the files on channel 34 and leaves it closed. t.date is the run date in the
// form dd-MON-yy.
void unvout(RunContext& ctx, const NodalTables& t);

}  // namespace marvex
