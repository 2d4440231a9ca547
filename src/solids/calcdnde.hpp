// The strain-optic integrator `calcdnde`: the optical path difference that the strain of
// a lens's solid causes along the paths of the lens path frame. The index change at a
// point is -n_avg C dv / (1 + dv), dv = det(I + E) - 1 the relative volume change of the
// strain tensor E (engineering shears in the field, halved here), n_avg the mean of the
// material's three principal indices and C its strain-optic coefficient (MATEO1); the
// first path value is AvgE, the path mean of the mean normal strain.
#pragma once

#include <cstdint>
#include <span>

namespace marvex {

struct RunContext;
struct PathFrameData;
struct PathIntegrand;

// The integrand at one point: dn and the mean normal strain t; false when 1 + dv is not
// above 0 (a strain that collapses or inverts the volume has no finite index change).
bool dndeintegrand(const double strain[6], double navg, double coef, double& dn, double& t);

// The frame's inputs of the strain-optic integrator.
PathIntegrand dndeintegrator();

void calcdnde(RunContext& ctx, const PathFrameData& data);

}  // namespace marvex
