// Readers of the weight input files: the vector file (VECFILE%, any FE program), the
// applied-load ($OLOAD) blocks of a NASTRAN punch file and the node list of a COSMOS model
// (both on the old-results channel, OLDFILE%). Each fills the column of its weight kind in
// `filewt` (area or rigid-body weights) for the slots whose option of that kind names its
// file, and for the area weights the unit directions in `loaddir`; the surface weights then take them.
#pragma once

#include "surface/weightapply.hpp"

namespace marvex {

struct RunContext;

void readvecwt(RunContext& ctx, WeightKind kind, GridArrays& g);
void readoloadwt(RunContext& ctx, WeightKind kind, GridArrays& g);
void readcoswt(RunContext& ctx, WeightKind kind, GridArrays& g);

}  // namespace marvex
