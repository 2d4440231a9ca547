// Ray and surface intersection: `raysurf`.
//
// Takes a ray already in the vertex frame of one surface, finds where it meets the surface
// (vertex-plane start, then Newton passes on the sag), tests the point against the
// surface's apertures and obstructions, and gives the ray its new direction. Refraction,
// reflection, linear gratings and phase surfaces share one vector formula:
//   q' = mu q + Q p + G n,
// mu the index ratio, p the unit grating vector in the surface, Q the grating term and G
// the root of the quadratic that keeps q' a unit vector.
#pragma once

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;
struct RayTrace;

// Bending of the ray at a surface (R).
inline constexpr int kReflect = -1;
inline constexpr int kIntersectOnly = 0;
inline constexpr int kRefract = 1;

// Intersects the ray (x, q) in the vertex frame of slot k with the slot's surface and bends
// it from index nbefore into index nafter. q is normalised in place. xout receives the
// intersection point and qout the new unit direction. Returns `imiss`: kHit, the aperture
// codes, or kNotConverged (the vertex-plane point and the unchanged direction are
// returned, and rt.nonconverged[k] is set). A point outside the surface's domain, a ray
// parallel to the vertex plane and an internal reflection (or a grating order that cannot
// exist) stop the run with exit status 1. kl names the load case of the deformed-surface
// modes (idef 2 and 3) and is printed with an internal reflection.
int raysurf(RunContext& ctx, RayTrace& rt, int k, int kl, double nbefore, const Vec3& x, Vec3& q, double nafter,
            int idef, int R, Vec3& xout, Vec3& qout);

}  // namespace marvex
