// The Zemax macros of a fitting run, at the place of the common output stage where the
// optics program files are written: the driver's tables handed to the Zemax writer.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Writes the run's Zemax macros when OUTOPT is YES and OPTPROG is ZEMAX; wvl is the
// evaluation-wavelength index (0 outside a wavelength loop).
void zemaxoutput(RunContext& ctx, DriverState& ds, int wvl = 0);

}  // namespace marvex
