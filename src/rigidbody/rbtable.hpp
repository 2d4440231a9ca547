// The rigid-body table (`rbtable`) of the report: the motion of every surface slot and case
// under a two-line title that names the stage, each row in the frame the surface reports
// in (its vertex frame, or its fit frame with the motion carried to the fit frame's origin).
#pragma once

#include <string_view>

#include "rigidbody/rbmode.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;

// Dist: the disturbance set (cases 1..ncase of rb.dist), Actuator: the actuator set (cases
// 1..ncase of rb.act, the cases read). Writes only when DIAGPRT is above 0.
void rbtable(RunContext& ctx, RbMode mode, int nslot, std::int64_t ncase, const RbRes& rb, std::string_view title1,
             std::string_view title2);

}  // namespace marvex
