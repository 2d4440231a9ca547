// The driver's calls of the path-integration outputs of the arrays: the path-difference
// summary table and the hit maps of the HITOUT requests.
#pragma once

#include "arrays/sumtable.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// The summary table of the path difference or of the birefringence.
void pathsummarystep(RunContext& ctx, DriverState& ds, PathSum kind);

// The hit maps of data kind `kind` (6, 7 or 8) for the evaluation wavelength `iwave`, when
// the deck has HITOUT requests and PARAM XHITOUT is 0.
void hitmapstep(RunContext& ctx, DriverState& ds, int kind, int iwave);

}  // namespace marvex
