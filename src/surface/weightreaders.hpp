// Readers of the weight input files: the vector file (VECFILE%, any FE program), the
// applied-load ($OLOAD) blocks of a NASTRAN punch file and the node list of a COSMOS model
// (both on the old-results channel, OLDFILE%). Each fills the column of pass `mode` in
// `filewt` (area or rigid-body weights) for the slots whose option of that kind names its
// file, and in the area pass the unit directions in `loaddir`; the surface weights then take them.
#pragma once

#include "surface/gridarrays.hpp"

namespace marvex {

struct RunContext;

void readvecwt(RunContext& ctx, WeightPass mode, GridArrays& g);
void readoloadwt(RunContext& ctx, WeightPass mode, GridArrays& g);
void readcoswt(RunContext& ctx, WeightPass mode, GridArrays& g);

}  // namespace marvex
