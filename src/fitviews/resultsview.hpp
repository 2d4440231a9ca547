// Direct access to one node entry's values in the results array for the rigid-body
// routines' inner loops: the position arithmetic of `numrow` without its per-value
// capacity check, which the callers make once per case for the last entry they touch.
#pragma once

#include <cstdint>

#include "cases/resultsarray.hpp"

namespace marvex {

// Pointer to the six values of entry e (1-based) of case lc: block 1 of a disturbance
// record (planes 1-6 are always held and stored first, in order) or an actuator record.
inline double* sixvalues(ResultsArray& ra, bool actuator, std::int64_t lc, std::int64_t e)
{
    if (actuator) return ra.act.data() + ((lc - 1) * ra.ngt + (e - 1)) * kActValues;
    return ra.dist.data() + ((lc - 1) * ra.ngt + (e - 1)) * ra.stride;
}
inline const double* sixvalues(const ResultsArray& ra, bool actuator, std::int64_t lc, std::int64_t e)
{
    if (actuator) return ra.act.data() + ((lc - 1) * ra.ngt + (e - 1)) * kActValues;
    return ra.dist.data() + ((lc - 1) * ra.ngt + (e - 1)) * ra.stride;
}

// Place of value p (1..18) inside a disturbance record, or -1 when the run does not hold it.
inline int planeplace(const ResultsArray& ra, int p) { return ra.slot[static_cast<std::size_t>(p - 1)]; }

}  // namespace marvex
