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
// 9 the exit map carried to the grid. Every evaluation wavelength traces the rays with its
// own net index change (the dispersion of the material's dn/dT bends them and sets their
// path differences); the first writes the report lines, the plot and the results array.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;
struct PathFrameData;

// opdwvl receives the path differences of every evaluation wavelength in the layout of
// `opdwvlindex` (calcdndt1.hpp), FE length units; the records this method does not write
// hold, in every wavelength, what value 9 held before.
void calcdndt2(RunContext& ctx, const PathFrameData& data, std::vector<double>& opdwvl);

}  // namespace marvex
