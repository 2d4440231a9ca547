// The stroke test of the correction run: whether the unbounded values of one disturbance
// case leave a stroke bound, which decides (with the constraint rows) whether the case needs
// a bounded search.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

// Whether the unbounded solution of a case stands or the case is bounded (the report marks
// the bounded cases).
enum class StrokeFlag : int {
    Unbounded = 1,  // the unbounded solution stands
    Bounded = 2,    // a stroke bound was left: the bounded search gives the case's values
};

// Bounded when, under LIMIT (limits 1), a selected actuator case 1..nact0 has its value
// c[k-1] strictly below its lower or above its upper bound; Unbounded otherwise. Rigid-body
// augmentation cases (beyond nact0) never take part.
StrokeFlag strokeflag(int limits, std::int64_t nact0, const std::vector<int>& sel, const std::vector<double>& lower,
               const std::vector<double>& upper, const double* c);

// True when a case with this stroke flag needs a bounded search: a bound left, or any
// constraint row.
inline bool needsboundedsearch(StrokeFlag flag, int ncon) { return flag == StrokeFlag::Bounded || ncon > 0; }

}  // namespace marvex
