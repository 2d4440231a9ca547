// Sizing of the polynomial term table before any fit: the table must hold the terms of
// the largest polynomial any slot asks for, and afterwards `mxz` sizes the fit matrices.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct DriverState;

// The term count by which a slot of fit type t with orders a ("Max N") and b ("Max M")
// raises the term table: the family's bound, and (a+1)(b+1) for the other types from 10
// to 59; 0 for every other type.
std::int64_t termestimate(int t, int a, int b);

// Sets nslot and npoly, sizes `mxz` by the largest term count of the fitted slots and
// creates the term table.
void sizeterms(RunContext& ctx, DriverState& ds);

}  // namespace marvex
