// The polynomial fit of the nonlinear fitting path: hands nlpolyfit every surface slot's
// entries, family, orders and report data, and keeps the slots' results for the later
// phases.
#pragma once

#include "poly/nlpolyfit.hpp"

namespace marvex {

struct RunContext;
struct DriverState;

// The slot inputs of the nonlinear fit from the run records and the driver's tables.
std::vector<NlFitSlot> nlfitslots(const RunContext& ctx, const DriverState& ds);

// Fits every slot with a fit type at the deformed positions ds.defxyz and leaves the slot
// results in ds.fits (index slot-1).
void nonlinearfit(RunContext& ctx, DriverState& ds);

}  // namespace marvex
