// CORD2R, CORD2C and CORD2S cards of a NASTRAN model file and its include files, in small,
// large and free field. `readcord` gathers them in the order read and builds the run's
// coordinate-system table from them (buildcord).
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;
struct CordCards;
struct ModelWalk;

// Reads the CORD card whose first line is `line` into definition k of `defs` (its
// continuation lines come from the same file). Stops the run on a field it cannot read.
void readcordcard(RunContext& ctx, ModelWalk& walk, std::string_view line, CordCards& defs, int k);

void readcord(RunContext& ctx);

}  // namespace marvex
