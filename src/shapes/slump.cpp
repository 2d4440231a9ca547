// Slumping by fixed-point iteration along the slump frame's z axis.
#include "shapes/slump.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/gsurf.hpp"
#include "records/polytype.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

constexpr int kSlumpMaxPasses = 20;

// The type of a system of the table (rectangular when it is missing: transpt reports that).
CordKind systemtype(const RunContext& ctx, int id)
{
    if (id == 0) return CordKind::Rect;
    int pos = findcord(ctx.cordtab, id);
    return pos < 0 ? CordKind::Rect : ctx.cordtab.entries[static_cast<std::size_t>(pos)].type;
}

// Rectangular coordinates in a system, in that system's own form (what transpt reads).
Vec3 ownform(const RunContext& ctx, int id, const Vec3& x)
{
    CordKind type = systemtype(ctx, id);
    if (type == CordKind::Rect) return x;
    double rho = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    // Angles in a system's own form are in degrees, and a point on the axis gets theta 0 by
    // choice.
    double theta = (x[0] == 0.0 && x[1] == 0.0) ? 0.0 : std::atan2(x[1], x[0]) * kRadToDeg;
    if (type == CordKind::Cyl) return {rho, theta, x[2]};
    double R = std::sqrt(rho * rho + x[2] * x[2]);
    double polar = R > 0.0 ? std::acos(x[2] / R) * kRadToDeg : 0.0;
    return {R, polar, theta};
}

// Rectangular coordinates in system kid of rectangular coordinates x in system from.
Vec3 moverect(RunContext& ctx, int kid, int from, const Vec3& x)
{
    Vec3 out, nat;
    transpt(ctx, kid, from, ownform(ctx, from, x), out, nat);
    return out;
}

// The sag of the shape, with a warning when the point is outside its domain.
double sagof(RunContext& ctx, const SurfShape& shape, double x, double y, int gid, bool& warned)
{
    ShapeDerivs d;
    // The flag belongs to one slump call, so an iteration that keeps landing outside the domain
    // warns once, not on each pass.
    if (gsurf(shape, x, y, d) == ShapeMiss::Outside && !warned) {
        warned = true;
        writewarn(ctx, " **Warning: grid outside the domain of its surface shape");
        writewarn(ctx, fmt("(A,I10)", {"   sag taken as 0 in slumping, grid =", gid}));
    }
    return d.z;
}

void writefiles(RunContext& ctx, int gid, int outsys, int dispsys, const Vec3& x, double delta,
                FeaProg feaprog)
{
    // These limits are the integers that fit an I8 field, sign included; both the displacement
    // line and the plain grid line use that width.
    if (gid < -9999999 || gid > 99999999) {
        std::string id = fmt("(I12)", {gid});
        stoprun(ctx, {" **Error: grid id does not fit the slump files:", id});
    }
    const int bdf = ctx.units.slmpbdf, vec = ctx.units.slmpvec;
    // The large-field card takes two lines: the eight-column name with four 16-column fields, then
    // the continuation with z and the displacement system. The plain layout carries neither system
    // id.
    if (feaprog == FeaProg::Nastran) {
        ctx.io.write(bdf, "(A,2I16,1P,2E16.8)", {"GRID*   ", gid, outsys, x[0], x[1]});
        ctx.io.write(bdf, "(A,1P,E16.8,I16)", {"*       ", x[2], dispsys});
    } else {
        ctx.io.write(bdf, "(I8,1P,3E20.11)", {gid, x[0], x[1], x[2]});
    }
    ctx.io.write(vec, "(A,I8,1P,E20.11)", {" 1  ", gid, delta});
}

}  // namespace

void slump(RunContext& ctx, int gid, int cid, int cid2, const Vec3& point, Vec3& slumped,
           const SurfShape& shape, const SlumpSurface& surf, int write, FeaProg feaprog, int diagprt)
{
    const bool trace = diagprt > kDiagHigh && ctx.reportopen();
    const int rep = ctx.units.report;
    bool warned = false;
    int outsys = cid, dispsys = cid2;
    double delta = 0.0;

    if (isgrazing(shape.geomtype)) {
        Vec3 xv, nat;
        // The own form in vcid is read as radius, angle in degrees and axial position. Here the
        // shape gives a radius directly, so one evaluation is enough and the SLUMP card options
        // are not consulted.
        transpt(ctx, surf.vcid, cid, point, xv, nat);
        // For a mesh selection delta is therefore the full radius; otherwise it is the change from
        // the point's present radius.
        double rho0 = surf.selkind == kSelMesh ? 0.0 : nat[0];
        double theta = nat[1], z = nat[2];
        double rho = sagof(ctx, shape, z, theta, gid, warned);
        Vec3 onsurf{rho * std::cos(theta * kDegToRad), rho * std::sin(theta * kDegToRad), z};
        slumped = moverect(ctx, cid, surf.vcid, onsurf);
        delta = rho - rho0;
    } else {
        const int H = surf.opt.frame == SlumpFrame::Vcid ? surf.vcid : surf.fcid;
        Vec3 pv, ph, nat;
        transpt(ctx, surf.vcid, cid, point, pv, nat);
        transpt(ctx, H, cid, point, ph, nat);
        const double z0 = ph[2];
        if (trace)
            ctx.io.write(rep, "(A,2I8,1P,3E14.6,I8,3E14.6)",
                         {"  slump gid,cid,xyz,H,xyzH =", gid, cid, point[0], point[1], point[2], H,
                          ph[0], ph[1], ph[2]});
        // The scaled tolerance applies from a radius of 100 upwards: 1000 gives 1e-8, while 50 or
        // a flat surface gives 1e-11.
        const double tol = std::abs(surf.roc) * 1e-11 >= 1e-9 ? std::abs(surf.roc) * 1e-11 : 1e-11;
        double e = 0.0, eprev = 0.0;
        // The sag is a function of x and y in vcid, but the point moves along z of H. When the two
        // axes are not parallel, each move shifts the point's x and y in vcid, so the sag is
        // evaluated again there until the height e in H settles. The x and y of ph stay fixed
        // throughout.
        for (int pass = 1;; ++pass) {
            if (pass > kSlumpMaxPasses) {
                std::string l1 = listdirected({"**Error: hit loop limit in slumping"});
                std::string l2 = listdirected({"**Error: can NOT convert grid =", gid});
                stoprun(ctx, {l1, l2}, StopTo::Screen);
            }
            double zv = sagof(ctx, shape, pv[0], pv[1], gid, warned);
            e = moverect(ctx, H, surf.vcid, {pv[0], pv[1], zv})[2];
            if (trace) ctx.io.write(rep, "(A,I4,1P,E20.11)", {"  slump pass, z =", pass, e});
            // The first pass has no earlier height to compare with; without the pass test, a
            // height near 0 would match the initial eprev and end the loop before the point had
            // moved.
            if (pass >= 2 && std::abs(e - eprev) < tol) break;
            pv = moverect(ctx, surf.vcid, H, {ph[0], ph[1], e});
            eprev = e;
        }
        // ph[2] still holds z0 here, because the loop worked on temporary points. With z0 = 0.5
        // and e = 2, Usez gives z = 2 and delta = 1.5, Addz gives 2.5 and 2, and Subz gives -1.5
        // and -2. None keeps the point and a delta of 0.
        switch (surf.opt.mode) {
        case SlumpMode::Usez: delta = e - z0, ph[2] = e; break;
        case SlumpMode::Addz: delta = e, ph[2] = z0 + e; break;
        case SlumpMode::Subz: delta = -e, ph[2] = z0 - e; break;
        case SlumpMode::None: break;
        }
        outsys = surf.opt.out == SlumpFrame::Fcid ? surf.fcid : surf.opt.out == SlumpFrame::Vcid ? surf.vcid : cid;
        pv = moverect(ctx, surf.vcid, H, ph);
        Vec3 out;
        // The output goes through vcid, and transpt expects its input in that system's own form,
        // hence the ownform call on the rectangular pv.
        transpt(ctx, outsys, surf.vcid, ownform(ctx, surf.vcid, pv), out, nat);
        slumped = systemtype(ctx, outsys) == CordKind::Rect ? out : nat;
        // Rounding residue from the transformations is set to exactly 0, in angles as well as
        // lengths; delta is left as computed.
        for (double& c : slumped)
            if (std::abs(c) < 1e-9) c = 0.0;
        dispsys = surf.opt.disp == SlumpFrame::Fcid   ? surf.fcid
                  : surf.opt.disp == SlumpFrame::Vcid ? surf.vcid
                  : surf.opt.disp == SlumpFrame::Incid ? cid2
                                                       : 0;
    }
    // Written last, since the files need the final coordinates together with the system ids chosen
    // above.
    if (write != 0) writefiles(ctx, gid, outsys, dispsys, slumped, delta, feaprog);
}

}  // namespace marvex
