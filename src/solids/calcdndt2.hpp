// The thermo-optic integrator of the two-surface method (`calcdndt2`, SOL DNDT with
// OPDPRM1 SURF2). For every disturbance case and lens a ray is traced from every weighted
// grid of the entrance surface towards the matching point of the exit surface, bent at
// every step by the index gradient that the lens temperature makes (from the lens's 3D
// temperature polynomial, OPDPRM1 3DP, or the element temperatures, ELEM); the last step
// is fitted to the exit surface. The bent ray's lateral offset from the straight path
// (`alpha`, seen from the entrance) and its exit direction against the chord (`beta`, in
// the exit surface's vertex frame) are integrated radially over the entrance mesh and
// over that mesh carried to the exit points into two phase maps; half of the lens's
// on-axis path difference is added to each. Stored per case: on the entrance grids value
// 7 the start temperature, 8 the mean temperature change (degrees), 9 the entrance map
// and 18 the path length (both times the wavelength); on the exit grids 7 and 8 zero and
// 9 the exit map carried to the grid.
#pragma once

namespace marvex {

struct RunContext;
struct PathFrameData;

void calcdndt2(RunContext& ctx, const PathFrameData& data);

}  // namespace marvex
