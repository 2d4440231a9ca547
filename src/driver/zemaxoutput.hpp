// The Zemax macros of a fitting run, at the place of the common output stage where the
// optics program files are written: the driver's tables handed to the Zemax writer.
#pragma once

#include "optics/zmxwrite.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// The driver's tables as the optics-program writers (Zemax and CODE V) read them: the
// header stamp, the case titles, the rigid-body motion, curvature, fits and prescriptions.
ZmxRun opticsruntables(DriverState& ds);

// Writes the run's Zemax macros when OUTOPT is YES and OPTPROG is ZEMAX; wvl is the
// evaluation-wavelength index (0 outside a wavelength loop).
void zemaxoutput(RunContext& ctx, DriverState& ds, int wvl = 0);

}  // namespace marvex
