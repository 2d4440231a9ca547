// The CODE V files of a fitting run, at the place of the common output stage where the
// optics program files are written: the driver's tables handed to the CODE V interface
// driver and, for a deck with gratings, to the diffractive driver.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Writes the run's CODE V sequence and interferogram files when OUTOPT is YES and OPTPROG
// is CODEV; wvl is the evaluation-wavelength index (0 outside a wavelength loop).
void codevoutput(RunContext& ctx, DriverState& ds, int wvl = 0);

}  // namespace marvex
