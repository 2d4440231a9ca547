// Ray trace through the surface sequence, and the frames of displaced surfaces.
#include "los/raytrace.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "los/raysurf.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

// Active rotations about x, y and z, applied to v in place.
void raytrace_rotx(double a, Vec3& v)
{
    const double c = std::cos(a), s = std::sin(a);
    // The right-hand side is built whole from the old v before it is assigned, so overwriting v in
    // place is sound. A positive angle turns y towards z.
    v = {v[0], c * v[1] - s * v[2], s * v[1] + c * v[2]};
}
void raytrace_roty(double b, Vec3& v)
{
    const double c = std::cos(b), s = std::sin(b);
    // The sine signs sit opposite to those of the x rotation because a positive angle here turns z
    // towards x: (0,0,1) becomes (s,0,c).
    v = {c * v[0] + s * v[2], v[1], -s * v[0] + c * v[2]};
}
void raytrace_rotz(double c0, Vec3& v)
{
    const double c = std::cos(c0), s = std::sin(c0);
    v = {c * v[0] - s * v[1], s * v[0] + c * v[1], v[2]};
}

// Carries a ray from system fromcid into system tocid.
void raytrace_toframe(RunContext& ctx, int tocid, int fromcid, const Vec3& x, Vec3& q, Vec3& xout, Vec3& qout)
{
    Vec3 nat{};
    transpt(ctx, tocid, fromcid, x, xout, nat);
    // The direction travels as the first half of a six-vector whose second half is zero, and only
    // the first half is read back.
    Vec6 v = {q[0], q[1], q[2], 0.0, 0.0, 0.0}, out{}, outloc{};
    transvec(ctx, tocid, fromcid, x, fromcid, v, out, outloc);
    qout = {out[0], out[1], out[2]};
    unitvec(qout);
}

void raytrace_raylines(RunContext& ctx, const Vec3& x, const Vec3& q, bool after)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "(2X,A,3(1PE15.7))", {after ? "Ray position xp =" : "Ray position xo =", x[0], x[1], x[2]});
    ctx.io.write(rep, "(2X,A,3(1PE15.7))", {after ? "Ray cosines  qp =" : "Ray cosines  qo =", q[0], q[1], q[2]});
}

// One GRID line of the ray plot: id, CP and the point in 8-column fields.
void raytrace_gridline(RunContext& ctx, int id, int cp, const Vec3& x)
{
    std::array<double, 3> v = x;
    std::string fields;
    nfield(ctx, 8, v, fields);
    // Only the first 24 characters are kept, three coordinates of 8 columns each.
    ctx.io.write(ctx.units.losbdf, "GRID    " + fmt_i(id, 8) + fmt_i(cp, 8) + fields.substr(0, 24));
}

}  // namespace

void moverigid(const RbRow& rb, Vec3& p, Vec3& q)
{
    raytrace_rotz(rb[5], p);
    raytrace_roty(rb[4], p);
    raytrace_rotx(rb[3], p);
    // The translation comes after the turns and goes to the point alone. With Rx a quarter turn
    // and T = (0,0,1), the point (0,1,0) turns to (0,0,1) and ends at (0,0,2), while the direction
    // (0,1,0) just becomes (0,0,1).
    p = {p[0] + rb[0], p[1] + rb[1], p[2] + rb[2]};
    raytrace_rotz(rb[5], q);
    raytrace_roty(rb[4], q);
    raytrace_rotx(rb[3], q);
}

void dar3d(RunContext& ctx, const RayTrace& rt, int k, int fromcid, const Vec3& x, Vec3& q, Vec3& xout, Vec3& qout,
           int idef, int jret)
{
    unitvec(q);
    // A factor of 0 turns the row into an identity motion, so in the other modes both branches
    // below still run but change only the frame.
    const double sdef = (idef == kTracePerturbed || idef == kTraceDeformedPerturbed) ? 1.0 : 0.0;
    RbRow rb = rt.drb.row(k);
    for (double& v : rb) v *= sdef;
    if (jret > 0) {
        Vec3 p{}, d{};
        raytrace_toframe(ctx, ctx.surftab.vcid[static_cast<std::size_t>(k)], fromcid, x, q, p, d);
        // Undo the displacement: Z(-Rz) Y(-Ry) X(-Rx) (point - T).
        p = {p[0] - rb[0], p[1] - rb[1], p[2] - rb[2]};
        // The turns run x, y, z, the reverse of moverigid, because rotations about different axes
        // do not commute. For a quarter turn Rx and T = (0,0,1), the point (0,0,2) has already
        // become (0,0,1) and now returns to (0,1,0).
        raytrace_rotx(-rb[3], p);
        raytrace_roty(-rb[4], p);
        raytrace_rotz(-rb[5], p);
        raytrace_rotx(-rb[3], d);
        raytrace_roty(-rb[4], d);
        raytrace_rotz(-rb[5], d);
        xout = p;
        qout = d;
    } else {
        xout = x;
        qout = q;
        moverigid(rb, xout, qout);
    }
    unitvec(qout);
}

TraceResult raytrace(RunContext& ctx, RayTrace& rt, int kl, double startindex, const Vec3& xo, const Vec3& qo, int idef,
                     int iplot)
{
    const SurfTab& st = ctx.surftab;
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int report = ctx.units.report;
    const bool first = ctx.sysopt.losfirst != 0;
    const int nsurf = rt.nsurf;
    int raycs = ctx.sysopt.raycs;
    // A value of -1 means the start ray is given in the vertex frame of surface 1.
    if (raycs == -1 && nsurf >= 1) raycs = st.vcid[1];
    const bool plot = ctx.outopts.rviz != 0 && iplot > 0 && ctx.io.isopen(ctx.units.losbdf);
    const bool table = diag > 0 && idef == kTraceNominal && rep;
    const bool debug = diag >= 3 && rep;

    TraceResult res;
    Vec3 x = xo, q = qo;
    if (plot) raytrace_gridline(ctx, ctx.sysopt.rvizid, raycs, xo);

    double nbefore = first && nsurf >= 1 ? st.indexmean[1] : startindex;
    // Starting nafter equal to nbefore matters when surface 1 is the source: that branch sets no
    // index, and surface 2 takes its incoming index from here.
    double nafter = nbefore;

    if (table) {
        ctx.io.write(report, "");
        for (const char* l : {"Ray intersection with each Surface", "X,Y,Z = intersection in VCID coord sys",
                              "CX,CY,CZ = exiting ray cosines", "n = index of refraction after surface",
                              "R = -1 => reflection,  R = +1 => refraction"})
            ctx.io.write(report, "  " + std::string(l));
        ctx.io.write(report, "     SID           X           Y           Z       CX       CY       CZ     n  R");
    }

    int offcount = 0;
    for (int k = 1; k <= nsurf; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        Vec3 xi{}, qi{};
        if (first && k == 1) {
            // Surface 1 is the source: the start ray moves with it as a rigid body about
            // the origin of its vertex frame.
            raytrace_toframe(ctx, st.vcid[1], raycs, x, q, xi, qi);
            moverigid(rt.drb.row(1), xi, qi);
            unitvec(qi);
            // The source ray is handed on without raysurf, so this slot adds no path, no offset
            // count and no miss status.
            x = xi;
            q = qi;
            if (debug) {
                ctx.io.write(report, "(2X,A,I8)", {"Source: SID=", st.id[1]});
                raytrace_raylines(ctx, x, q, true);
            }
        } else {
            // The ray is expected in the vertex frame of the slot before, which is where the
            // previous pass of the loop left it.
            const int fromcid = k == 1 ? raycs : st.vcid[sk - 1];
            Vec3 xe{}, qe{};
            dar3d(ctx, rt, k, fromcid, x, q, xe, qe, idef, +1);
            if (k > 1) nbefore = nafter;
            const int code = st.matid[sk];
            int R = kRefract;
            // A negative code other than the mirror's changes neither R nor nafter, so the ray
            // refracts between equal indices. After a mirror the medium also stays: with 1.5
            // before it, the next surface starts from 1.5.
            if (code >= 0) {
                nafter = st.indexmean[sk];
            } else if (code == kMatMirror) {
                R = kReflect;
                nafter = nbefore;
            }
            if (debug && (idef == kTraceNominal || idef == kTracePerturbed)) {
                ctx.io.write(report, "(2X,A,I8,A)", {"Start   SID=", st.id[sk], "  with first DAR"});
                raytrace_raylines(ctx, xe, qe, false);
            }
            // A miss does not end the loop, and each surface overwrites imiss, so the caller sees
            // only the last status.
            res.imiss = raysurf(ctx, rt, k, kl, nbefore, xe, qe, nafter, idef, R, xi, qi);
            if (debug && (idef == kTraceNominal || idef == kTracePerturbed)) {
                ctx.io.write(report, "(2X,A,I8,A,I3)", {"At      SID=", st.id[sk], "  after Refraction, imiss=", res.imiss});
                raytrace_raylines(ctx, xi, qi, false);
            }
            if (table) {
                ctx.io.write(report, "(I8,3(1PE12.4),0P,3F9.5,F6.3,I3)",
                             {st.id[sk], xi[0], xi[1], xi[2], qi[0], qi[1], qi[2], nafter, R});
            }
            if (k > 1) {
                // Here xe is the previous intersection point carried into this surface's frame, so
                // its distance to xi is the leg just travelled, weighted by the index of the
                // medium before the surface. Legs of 10 at index 1.0 and 4 at index 1.5 add 10 + 6
                // = 16. The leg up to surface 1 is left out.
                const double dx = xi[0] - xe[0], dy = xi[1] - xe[1], dz = xi[2] - xe[2];
                res.opl += nbefore * std::sqrt(dx * dx + dy * dy + dz * dz);
            }
            // The offset is measured before the displacement is put back, from the origin of the
            // surface's own frame, and it includes the z part.
            if (std::sqrt(xi[0] * xi[0] + xi[1] * xi[1] + xi[2] * xi[2]) > 0.001) ++offcount;
            if (k < nsurf) {
                // Putting the displacement back leaves the ray in the plain vertex frame that the
                // next pass names as fromcid. Without it, the next surface would see the ray as if
                // this one had not moved.
                dar3d(ctx, rt, k, st.vcid[sk], xi, qi, x, q, idef, -1);
            } else {
                x = xi;
                q = qi;
            }
            if (debug && idef <= kTracePerturbed) {
                ctx.io.write(report, "(2X,A,I8,A)", {"After   SID=", st.id[sk], "  after DAR"});
                raytrace_raylines(ctx, x, q, true);
            }
        }
        if (plot) {
            // Each point takes the next id and is joined to the one before: a start point 100
            // gives GRID 101 and a PLOTEL from 100 to 101. The counter lives in ctx and stays on
            // the last id written.
            const int id = ++ctx.sysopt.rvizid;
            raytrace_gridline(ctx, id, st.vcid[sk], xi);
            ctx.io.write(ctx.units.losbdf, "PLOTEL  " + fmt_i(id, 8) + fmt_i(id - 1, 8) + fmt_i(id, 8));
        }
    }

    if (diag > 0 && idef == kTraceNominal && offcount > 0 && ctx.sysopt.losflag == 1) {
        writewarn(ctx, {"", " **Warning: Chief ray offset from origin",
                        fmt("(A,I5)", {"   by >.001 FE units for # surfaces =", offcount}),
                        "   Check surface and chief ray geometry"});
    }
    // With no surfaces, the start ray comes back unchanged.
    res.xp = x;
    res.qp = q;
    return res;
}

}  // namespace marvex
