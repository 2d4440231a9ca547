// Ray and surface intersection and the bending of the ray.
#include "los/raysurf.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "los/psurf.hpp"
#include "los/rayrec.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/aperture.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

namespace {

constexpr int kRaysurfMaxPasses = 20;
// Used when the run's own tolerance is zero. It is a length, compared with the change in sag.
constexpr double kRaysurfDefaultTol = 1e-8;

double raysurf_dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3 raysurf_cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The sag and slopes of the working shape at (x, y), with the fitted deformation added in
// the deformed-surface modes. Returns the miss flag of the shape.
ShapeMiss raysurf_sag(RunContext& ctx, const RayTrace& rt, int k, int kl, int idef, double x, double y, ShapeDerivs& d)
{
    const ShapeMiss miss = gsurf(rt.shapes[static_cast<std::size_t>(k)], x, y, d);
    // The deformation is added only where the nominal shape is valid; otherwise the caller gets
    // the miss flag and stops the run.
    if (miss == ShapeMiss::Valid && (idef == kTraceDeformed || idef == kTraceDeformedPerturbed)) {
        ShapeDerivs p;
        // An empty table makes psurf return zeros, so a deformed mode without fits traces the
        // nominal shape.
        static const FittedPolyTables kNoFits;
        psurf(ctx, rt.fitted != nullptr ? *rt.fitted : kNoFits, kl, k, x, y, p);
        // Only sag and slopes are updated, which is what the intersection and the normal need; the
        // second derivatives in d remain those of the nominal shape.
        d.z += p.z, d.zx += p.zx, d.zy += p.zy;
    }
    return miss;
}

[[noreturn]] void raysurf_geometrystop(RunContext& ctx, const RayTrace& rt, int k, std::string_view head, double x,
                                       double y)
{
    const auto sk = static_cast<std::size_t>(k);
    const double rmax = sk < rt.rmax.size() ? rt.rmax[sk] : 0.0;
    const std::string where = fmt("(2X,A,I5,A,I8,A,1PE13.5)", {"For surface # =", k, "  SID=", ctx.surftab.id[sk], "  Rmax=", rmax});
    const std::string hit = fmt("(2X,A,1PE13.5,A,1PE13.5)", {"Ray hits at x =", x, " y =", y});
    stoprun(ctx, {"", "", "  " + std::string(head), where, hit, "  This point is probably outside the surface",
                  "  Check surface geometry and coord sys", "  Check last surface ray position and cosines"});
}

// The clear-area test of the intersection point: kHit, kOutsideAllApertures or
// kInsideObstruction. The point goes to the test in both frames of the surface.
int raysurf_aperture(RunContext& ctx, const RayTrace& rt, int k, const Vec3& p)
{
    const auto sk = static_cast<std::size_t>(k);
    // A surface with neither apertures nor obstructions accepts every point, and the change of
    // frame is spared.
    if (ctx.surftab.naper[sk] <= 0 && ctx.surftab.nobst[sk] <= 0) return kHit;
    AperPoint ap;
    ap.vcid = p;
    Vec3 nat{};
    transpt(ctx, ctx.surftab.fcid[sk], ctx.surftab.vcid[sk], p, ap.fcid, nat);
    const double tol = ctx.rparam[kParamApertol];
    const int in = inaper(k, ap, tol, rt.apertures.aper, ctx.surftab.naper[sk] > 0, rt.apertures.obst,
                          ctx.surftab.nobst[sk] > 0);
    if (in == kOutsideAperture) return kOutsideAllApertures;
    if (in == kInObstruction) return kInsideObstruction;
    return kHit;
}

// The grating vector p (unit, in the surface) and the grating term Q at the intersection
// point, for a slot with a grating order; p = 0 and Q = 0 when the surface diffracts
// nothing there.
void raysurf_grating(const RunContext& ctx, int k, const Vec3& pt, const Vec3& n, double nafter, Vec3& p, double& Q)
{
    const SurfTab& st = ctx.surftab;
    const auto sk = static_cast<std::size_t>(k);
    const int order = st.diforder[sk];
    const double f = st.gratfactor[sk];
    const double lambda = runwavelength(ctx);
    p = {0.0, 0.0, 0.0};
    Q = 0.0;
    double d = 0.0;
    const int type = st.phasetype[sk];
    if (type == polytype::NONE) {  // a grating (SURGRT)
        Vec3 g = {st.grnormal[sk][0], st.grnormal[sk][1], st.grnormal[sk][2]};
        unitvec(g);
        // The double product leaves the part of g that lies in the surface. For n = (0,0,1) and g
        // = (0.6,0,0.8) it is (0.6,0,0), so p = (1,0,0) and c = 0.6; a spacing of 1.2 with f = 1
        // becomes d = 2 along the surface.
        p = raysurf_cross(raysurf_cross(n, g), n);
        unitvec(p);
        const double c = raysurf_dot(g, p);
        if (std::abs(f * c) > 0.0) d = st.grspacing[sk] / c / f;
    } else if (type > polytype::NONE) {  // a phase polynomial (SURPHA)
        const int nterms = std::clamp(ctx.cardcounts.sphapol, 0, static_cast<int>(kMaxBigList));
        double gx = 0.0, gy = 0.0;
        for (int j = 1; j <= nterms; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            // The list holds the phase terms of different surfaces, so those of other identifiers
            // are passed over.
            if (ctx.phasepoly.sid[sj] != st.id[sk]) continue;
            double r = 0.0, L = st.phasenorm[sk];
            const double c1 = f != 0.0 ? ctx.phasepoly.coef[sj] / f : 0.0;
            const double c2 = f != 0.0 ? ctx.phasepoly.coef2[sj] / f : 0.0;
            ShapeDerivs t;
            polybasis(type, ctx.phasepoly.n[sj], ctx.phasepoly.m[sj], c1, c2, pt[0], pt[1], r, L, st.phasenorm2[sk], 0.0, t);
            gx += t.zx;
            gy += t.zy;
        }
        const double gn = std::sqrt(gx * gx + gy * gy);
        // The local spacing shrinks as the phase gets steeper: difwave 0.5 and a gradient of 0.1
        // give d = 5. Where the phase is flat d stays 0, and so does Q.
        if (gn > 1e-20) d = st.difwave[sk] / gn;
        p = {gx, gy, 0.0};
        unitvec(p);
    } else {
        return;
    }
    if (d > 1e-20) Q = order * lambda / d / nafter;
}

}  // namespace

// Finds the intersection in the vertex frame, then bends the ray there. A flat surface keeps the
// vertex-plane point and the axial normal; the others go through the iteration and the aperture
// test first.
int raysurf(RunContext& ctx, RayTrace& rt, int k, int kl, double nbefore, const Vec3& x, Vec3& q, double nafter,
            int idef, int R, Vec3& xout, Vec3& qout)
{
    const SurfTab& st = ctx.surftab;
    const auto sk = static_cast<std::size_t>(k);
    int imiss = kHit;
    // q is the caller's own variable and comes back normalised.
    unitvec(q);
    const double mu = nbefore / nafter;

    // Back to the vertex plane. A ray parallel to it has no point there.
    if (std::abs(q[2]) < 1e-12) raysurf_geometrystop(ctx, rt, k, "***Geometry error in Ray Trace operation", x[0], x[1]);
    const double t0 = x[2] / q[2];
    // Works for a start point on either side of the plane. From z = 5 with q = (0,0.6,0.8), t0 is
    // 6.25 and y moves by -3.75.
    const double x0 = x[0] - t0 * q[0], y0 = x[1] - t0 * q[1];
    Vec3 pt = {x0, y0, 0.0};
    Vec3 n = {0.0, 0.0, 1.0};

    if (rt.shapes[sk].geomtype != polytype::FLAT) {
        double tol = ctx.sysopt.raysurftol;
        if (tol == 0.0) tol = kRaysurfDefaultTol;
        ShapeDerivs d;
        if (raysurf_sag(ctx, rt, k, kl, idef, x0, y0, d) != ShapeMiss::Valid)
            raysurf_geometrystop(ctx, rt, k, "***Geometry error in Ray Trace operation", x0, y0);
        double zs = d.z, zx = d.zx, zy = d.zy;
        // The ray point starts on the vertex plane, at height 0, while zs is the sag above or
        // below it.
        double zr = 0.0, xv = x0, yv = y0;
        bool found = false;
        for (int pass = 1; pass <= kRaysurfMaxPasses; ++pass) {
            const double dz = zs - zr;
            if (dz == 0.0) {
                found = true;
                break;
            }
            const double rho = std::sqrt(q[0] * q[0] + q[1] * q[1]);
            double t = 0.0;
            if (rho > 1e-20) {
                // Newton step along the ray: the slope of the surface along the ray's
                // azimuth against the ray's own rise.
                const double s = (q[0] * zx + q[1] * zy) / rho;
                if (std::abs(std::acos(std::clamp(q[2], -1.0, 1.0))) > 1e-12) {
                    // Numbers: q = (0.6,0,0.8), slope zx = 0.5 and gap 0.1 give s = 0.5, den = 0.8
                    // - 0.3 = 0.5 and t = 0.2. The ray then rises 0.16 and the surface 0.06, which
                    // closes the gap.
                    const double den = q[2] - s * rho;
                    if (den == 0.0) break;  // the ray grazes the surface: no step
                    t = dz / den;
                } else {
                    t = dz;
                }
            } else {
                // A ray along the axis has no azimuth, and s would divide by almost zero. The sag
                // under it does not change, so the gap alone sets the step.
                t = dz / q[2];
            }
            xv += q[0] * t;
            yv += q[1] * t;
            zr += q[2] * t;
            if (raysurf_sag(ctx, rt, k, kl, idef, xv, yv, d) != ShapeMiss::Valid)
                raysurf_geometrystop(ctx, rt, k, "***Math error in Ray Trace convergence", xv, yv);
            zx = d.zx, zy = d.zy;
            // Compares the sags of two successive points, so zs must be replaced only after this
            // test.
            if (std::abs(d.z - zs) <= tol) {
                found = true;
                break;
            }
            zs = d.z;
        }
        if (!found) {
            if (sk < rt.nonconverged.size()) rt.nonconverged[sk] = 1;
            // The caller gets the vertex-plane point and the incoming direction, not the last
            // iterate.
            xout = pt;
            qout = q;
            return kNotConverged;
        }
        pt = {xv, yv, zr};
        // Returns before the aperture test, so the status is kHit even for a point outside the
        // clear area.
        if (R == kIntersectOnly) {
            xout = pt;
            qout = q;
            return imiss;
        }
        // A miss is only recorded: the ray is still bent, and the status is returned with a usable
        // direction.
        imiss = raysurf_aperture(ctx, rt, k, pt);
        n = {-zx, -zy, 1.0};
        const double len = std::sqrt(1.0 + zx * zx + zy * zy);
        n = {n[0] / len, n[1] / len, n[2] / len};
        unitvec(n);
    }

    // The normal along the ray.
    double H = raysurf_dot(q, n);
    // Turning the normal to the ray's side makes H non-negative, so the choice of root below does
    // not depend on the direction of travel.
    if (H < 0.0) {
        n = {-n[0], -n[1], -n[2]};
        H = -H;
    }
    // The new direction mu q + Q p + G n must have unit length. With p at right angles to n this
    // gives G * G + a2 * G + b = 0.
    const double a2 = 2.0 * mu * H;
    double b = mu * mu - 1.0;
    Vec3 p = {0.0, 0.0, 0.0};
    double Q = 0.0;
    const bool grating = st.diforder[sk] != 0;
    if (grating) {
        raysurf_grating(ctx, k, pt, n, nafter, p, Q);
        b += (2.0 * mu * raysurf_dot(q, p) + Q) * Q;
    }
    const double D = a2 * a2 - 4.0 * b;
    // No real root means no outgoing ray: mu = 1.5 and H = 0.5 give a2 = 1.5, b = 1.25 and D =
    // -2.75. With equal indices and no grating b is 0, so this cannot happen.
    if (D < 0.0) {
        stoprun(ctx, {"", "", "  ***Marvex raytrace detects internal reflection", fmt("(2X,A,I8)", {"   for SID=", st.id[sk]}),
                      fmt("(2X,A,I8)", {"   for LID=", kl}), "     Can NOT continue"});
    }
    const double sign = a2 < 0.0 ? -1.0 : 1.0;
    // Adding terms of equal sign avoids cancellation; the other root follows from the product b.
    // For mu = 2/3 and H = 1, G1 is -5/3 and G2 is 1/3, so mu + G2 = 1 and the refracted ray goes
    // straight on.
    const double G1 = -(a2 + sign * std::sqrt(D)) / 2.0;
    const double G2 = G1 != 0.0 ? b / G1 : 0.0;
    double G = 0.0;
    if (!grating) {
        // This is the mirror law q - 2 (q.n) n scaled by mu; the final normalisation removes the
        // scale.
        if (R == kReflect) G = -a2;
        else if (R == kRefract) G = G2;
    } else {
        // With a grating term -a2 is in general no longer a root, so the root of larger magnitude
        // is taken as the reflected ray and the smaller one as the transmitted ray.
        const bool firstbig = std::abs(G1) >= std::abs(G2);
        const double big = firstbig ? G1 : G2, small = firstbig ? G2 : G1;
        if (R == kReflect) G = big;
        else if (R == kRefract) G = small;
    }
    qout = {mu * q[0] + Q * p[0] + G * n[0], mu * q[1] + Q * p[1] + G * n[1], mu * q[2] + Q * p[2] + G * n[2]};
    unitvec(qout);
    xout = pt;
    return imiss;
}

}  // namespace marvex
