// The Zemax checks of the array interpolation run (`zmxwarn`): Zemax takes no grid array on
// a biconic or anamorphic surface, on the geometry types above 39, nor on an asphere of odd
// order or of order above 16. Each check only warns (warnings file); the array is written
// all the same, so the user sees why Zemax refuses it.
#pragma once

namespace marvex {

struct RunContext;

// The checks of surface slot s, for a run whose optics program is Zemax and whose solution
// is not a path-integration one; nothing for any other run. Called for every case and
// slot that gets an array.
void zmxwarn(RunContext& ctx, int s);

}  // namespace marvex
