// Ray trace through the surface sequence: `raytrace` and `dar3d`.
//
// `raytrace` follows one ray, in practice the chief ray of the line of sight, through
// every surface slot in deck order and returns where it leaves the last surface, its
// direction there and its optical path. Each surface may carry a small rigid-body
// perturbation (the ray-trace record's drbtab); the line-of-sight coefficients come from
// traces with one surface moved at a time. `dar3d` brings the ray into the frame of a
// displaced surface and back out; `raysurf` meets and bends it. The trace also writes its
// table of intersections, the chief-ray offset warning and the ray plot lines.
#pragma once

#include "common/geometry.hpp"
#include "los/rayrec.hpp"

namespace marvex {

struct RunContext;

struct TraceResult {
    Vec3 xp{};         // where the ray leaves the last surface, in that surface's displaced frame
    Vec3 qp{};         // its direction cosines there
    double opl = 0.0;  // optical path from surface 2 on
    int imiss = 0;     // status of the last intersection
};

// Entering (jret +1): carries the ray (x, q) from system fromcid into the vertex frame of
// slot k and undoes the slot's displacement, so the ray meets the surface in its own
// frame. Leaving (jret -1): applies the displacement again; the frame stays the slot's
// vertex frame (fromcid is not used). The perturbation counts only in modes 1 and 3. q is
// normalised in place on entry; qout is normalised unless it has zero length.
void dar3d(RunContext& ctx, const RayTrace& rt, int k, int fromcid, const Vec3& x, Vec3& q, Vec3& xout, Vec3& qout,
           int idef, int jret);

// Moves a ray given in a body's frame with the body's rigid motion about the frame's
// origin: point' = X(Rx) Y(Ry) Z(Rz) point + T, direction' = X(Rx) Y(Ry) Z(Rz) direction.
// The angles are used as they are, with no small-angle form.
void moverigid(const RbRow& rb, Vec3& p, Vec3& q);

// Traces the ray that starts at xo with unit direction qo (in the LOSRAY system, whose id
// the caller has resolved in ctx.sysopt.raycs) in the medium of index startindex (not
// used when surface 1 is the source). iplot above 0 writes the ray plot lines when the
// ray plot is switched on and its file is open.
TraceResult raytrace(RunContext& ctx, RayTrace& rt, int kl, double startindex, const Vec3& xo, const Vec3& qo, int idef,
                     int iplot);

}  // namespace marvex
