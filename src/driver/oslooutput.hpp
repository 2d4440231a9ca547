// The OSLO command files of a fitting or path-difference run: the driver's tables handed
// to the OSLO writer.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Writes the run's OSLO command files (and their interferogram files) when OUTOPT is YES
// and OPTPROG is OSLO; wvl is the evaluation-wavelength index (0 outside a wavelength loop).
void oslooutput(RunContext& ctx, DriverState& ds, int wvl = 0);

}  // namespace marvex
