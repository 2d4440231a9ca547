// The CODE V sequence files of a fitting run, at the place of the common output stage
// where the optics program files are written, beside the Zemax macros.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// With OUTOPT YES and OPTPROG CODEV: the run's CODE V sequence files. The interface driver
// that walks the cases and surfaces through the opener and the blocks is not in this build
// yet, so such a run stops with the "not available" message rather than end without them.
void codevoutput(RunContext& ctx, DriverState& ds, int wvl = 0);

}  // namespace marvex
