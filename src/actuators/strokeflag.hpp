// The stroke test of the correction run: whether the unbounded values of one disturbance
// case leave a stroke bound, which decides (with the constraint rows) whether the case needs
// a bounded search.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

// 2 when, under LIMIT (limits 1), a selected actuator case 1..nact0 has its value c[k-1]
// strictly below its lower or above its upper bound; 1 otherwise. Rigid-body augmentation
// cases (beyond nact0) never take part.
int strokeflag(int limits, std::int64_t nact0, const std::vector<int>& sel, const std::vector<double>& lower,
               const std::vector<double>& upper, const double* c);

// True when a case with this stroke flag needs a bounded search: a bound left, or any
// constraint row.
inline bool needsboundedsearch(int flag, int ncon) { return flag == 2 || ncon > 0; }

}  // namespace marvex
