// The processor's floating-point mode for the run: flush-to-zero of denormal results and
// denormals-are-zero on inputs, as the engine's numerics are tuned for.
//
// On x86 the two flags are the FTZ and DAZ bits of MXCSR; on 64-bit ARM one bit, FZ of
// FPCR, does both. Elsewhere the build compiles with the mode left as the system sets it,
// and the caller notes that in the report's warnings.
#pragma once

namespace marvex {

struct FpMode {
    bool flushzero = false;      // denormal results become zero
    bool denormalszero = false;  // denormal operands are read as zero
};

// True when this build can set and read the processor's mode.
bool fpmodesupported();

// The mode of the calling thread (both false where the build cannot read it).
FpMode getfpmode();

// Sets the mode of the calling thread; returns false, leaving the mode alone, where the build
// cannot set it. On ARM one bit serves both flags: it is set when either is asked for.
bool setfpmode(const FpMode& mode);

}  // namespace marvex
