// The 7-character family name of a fitted slot (`polyname7`), as the fit listings, the fit
// report, the coefficient files and the run database print it.
#pragma once

#include <string>

namespace marvex {

// Sets name to the blank-padded 7-character name of FITPOLY code t (0, no polynomial, is
// "NONE"); a code without a name leaves name as it was. Returns whether the code was known.
bool polyname7(int t, std::string& name);

}  // namespace marvex
