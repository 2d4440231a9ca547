// The actuator path's call of the system active control: with SYSWFE YES the strokes that
// correct the system wavefront error replace the per-surface actuator solution.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;
struct DriverState;
struct Acecon;
struct ActDerived;

// actrms: the influence RMS of every slot and actuator case (rbsubrow's table, FE units).
void sysactivestep(RunContext& ctx, DriverState& ds, const std::vector<double>& actrms, const std::vector<int>& sel,
                   Acecon& acecon, const ActDerived& derived);

}  // namespace marvex
