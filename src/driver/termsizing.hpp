// Sizing of the polynomial term table before any fit: the table must hold the terms of
// the largest polynomial any slot asks for, and afterwards `mxz` sizes the fit matrices.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct DriverState;

// Upper bound of the number of terms of fit type t with the fit orders a ("Max N") and b
// ("Max M"); 0 for a type outside every polynomial family.
std::int64_t termestimate(int t, int a, int b);

// Sets nslot and npoly, sizes `mxz` and creates the term table.
void sizeterms(RunContext& ctx, DriverState& ds);

}  // namespace marvex
