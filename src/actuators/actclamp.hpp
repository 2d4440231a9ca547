// The active-set clamp `actclamp` (bounded-search method MAXVAL): from the normal equations
// A·x = b of one load case and the unbounded solution, strokes within their bounds. Each pass
// holds at most one further violating actuator at the bound it violates (the largest
// violation, measured relative to the bound unless the bound is at or below 1e-6 in
// magnitude), moves the held actuators to the right side and re-solves the free ones. A held
// actuator is never freed again. At level 3 and above the passes are traced on `channel`.
#pragma once

namespace marvex {

class ChannelTable;

// n actuators; bounds (ld × 2: lower, upper) and a (ld × n) column-major; b, x0 and x of n
// values; sel the selection flags (exactly 1 takes part; the other entries of x are left as
// they are). status: 0, or 1 when a reduced system was singular: the free actuators then keep
// the values of the previous pass clipped into their bounds, and the passes end.
void actclamp(int n, int ld, const double* bounds, const double* a, const double* b, const double* x0, double* x,
              const int* sel, ChannelTable& io, int channel, int& status, int level);

}  // namespace marvex
