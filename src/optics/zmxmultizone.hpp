// Zemax multi-zone asphere surface: the aspheric zones of one segmented or multi-zone
// mirror (a master slot with group number g and the later slots of group g or -g) become
// one user surface of "marvex_mz_asphere.dll". Each zone hands the library 13 values: its
// radius, conic constant and normalising radius (FE units, as the library takes them), its
// piston relative to the master, the coefficients of r^2 to r^16 (fit plus prescription),
// and its aperture size.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;
struct ZmxSurfJob;

// The zone slots of the group whose master is `master`: the master and every later slot
// with group number g or -g, in slot order.
std::vector<int> zmxzoneslots(const RunContext& ctx, int master);

// Writes the master's multi-zone surface for the case of job.call. A zone not fitted with
// the even asphere family stops the run.
void zmxmultizone(RunContext& ctx, const ZmxSurfJob& job);

}  // namespace marvex
