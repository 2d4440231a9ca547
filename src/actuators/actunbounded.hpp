// The unbounded solve of an actuator system H·C = F for all right-hand sides at once, shared
// by the per-surface correction and the system-level solution: LU decomposition with row
// deletion, or (numbered PARAM 95 = 95) the singular value decomposition with its listing of
// the singular values. A singular system stops the run.
#pragma once

#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// h: n × n (column-major), overwritten by the factors; f: n × nrhs right sides, replaced by
// C. actids (n) are listed beside the singular values; `where` names the surface
// ("SID=12") or the system ("SYSTEM") in the warning on singular values left out.
void actunboundedsolve(RunContext& ctx, std::vector<double>& h, int n, std::vector<double>& f, int nrhs,
                       const std::vector<int>& actids, std::string_view where);

}  // namespace marvex
