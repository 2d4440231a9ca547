// Sizing of the polynomial term table before any fit: the table must hold the terms of
// the largest polynomial any slot asks for, and afterwards `mxz` sizes the fit matrices.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

// Sets nslot and npoly, sizes `mxz` by the largest term count of the fitted slots and
// creates the term table.
void sizeterms(RunContext& ctx, DriverState& ds);

}  // namespace marvex
