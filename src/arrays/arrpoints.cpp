// Placing array points on their surface (see arrpoints.hpp).
#include "arrays/arrpoints.hpp"
#include "common/angles.hpp"

#include <cmath>

#include "common/geometry.hpp"
#include "records/cordtab.hpp"
#include "model/slotshape.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "shapes/slump.hpp"

namespace marvex {

namespace {

// The change from the fit frame to the vertex frame of a slot, formed once per array: an
// affine map when the fit frame is rectangular, otherwise transpt point by point.
struct ArrFrameChange {
    // With same set, apply returns the point unchanged and the other members are not used. With
    // affine set, b is the image of the fit frame's origin and col[k] the image of its k-th unit
    // vector minus b. With neither, each point goes through transpt.
    bool same = false, affine = false;
    int vcid = 0, fcid = 0;
    Vec3 b{};
    std::array<Vec3, 3> col{};

    Vec3 apply(RunContext& ctx, const Vec3& p) const
    {
        if (same) return p;
        if (affine)
            return {b[0] + col[0][0] * p[0] + col[1][0] * p[1] + col[2][0] * p[2],
                    b[1] + col[0][1] * p[0] + col[1][1] * p[1] + col[2][1] * p[2],
                    b[2] + col[0][2] * p[0] + col[1][2] * p[1] + col[2][2] * p[2]};
        Vec3 out, nat;
        transpt(ctx, vcid, fcid, p, out, nat);
        return out;
    }
};

ArrFrameChange arrframechange(RunContext& ctx, int vcid, int fcid)
{
    ArrFrameChange f;
    f.vcid = vcid, f.fcid = fcid;
    f.same = vcid == fcid;
    if (f.same) return f;
    Vec3 nat;
    // A missing frame stops the run here, before any point is placed.
    transpt(ctx, vcid, fcid, {0.0, 0.0, 0.0}, f.b, nat);
    // Frame 0 has no table lookup to pass and counts as rectangular. A curvilinear frame does not
    // map linearly, so b and col could not stand for it.
    const int at = findcord(ctx.cordtab, fcid);
    f.affine = fcid == 0 || (at >= 0 && ctx.cordtab.entries[static_cast<std::size_t>(at)].type == CordKind::Rect);
    if (!f.affine) return f;
    // Four transformed points, the origin and three unit vectors, fix the whole affine map, which
    // saves a transpt call for each array point.
    for (std::size_t k = 0; k < 3; ++k) {
        Vec3 e{0.0, 0.0, 0.0}, out;
        e[k] = 1.0;
        transpt(ctx, vcid, fcid, e, out, nat);
        for (std::size_t i = 0; i < 3; ++i) f.col[k][i] = out[i] - f.b[i];
    }
    return f;
}

}  // namespace

// With four sectors, -30 degrees becomes 330 and falls in sector 4 (270 to 360); even sectors are
// mirrored, so the folded angle is 360 - 330 = 30.
SectorFold foldsector(double pang, int nseg)
{
    SectorFold f;
    if (nseg <= 1) return f;
    // Only one turn is added, so an angle below -360 or above 360 matches no sector and returns
    // sectno 0.
    if (pang < 0.0) pang += 360.0;
    const double span = 360.0 / nseg;
    for (int k = 1; k <= nseg; ++k) {
        const double lo = (k - 1) * span, hi = k * span;
        // Both ends belong to a sector and the first match wins: 90 degrees among four sectors
        // goes to sector 1, unmirrored. Sector 2 would give the same folded angle, 180 - 90 = 90,
        // but the opposite mirror sign.
        if (pang < lo || pang > hi) continue;
        f.sectno = k;
        f.mirsgn = k % 2 == 1 ? 1 : -1;
        f.redang = f.mirsgn == 1 ? pang - lo : hi - pang;
        return f;
    }
    return f;
}

ArrPlaced placepoints(RunContext& ctx, const ArrDef& def, DispComp sagnorm, const ApertureTables& tabs, bool plane)
{
    const int s = def.slot;
    const auto ss = static_cast<std::size_t>(s);
    const SurfTab& st = ctx.surftab;
    ArrPlaced out;
    out.def = def;
    out.grazing = !plane && isgrazing(st.geomtype[ss]);
    const int vcid = st.vcid[ss], fcid = st.fcid[ss];
    const int nseg = ctx.runcontrol.nseg;
    const double c = std::cos(def.rotang * kDegToRad), sn = std::sin(def.rotang * kDegToRad);
    const ArrFrameChange fc = arrframechange(ctx, vcid, fcid);

    SlumpSurface surf;
    surf.vcid = vcid, surf.fcid = fcid, surf.selkind = st.seltype[ss], surf.roc = st.roc[ss];
    surf.opt = SlumpOptions{SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Fcid, SlumpFrame::Fcid};
    const SurfShape shape = slotshape(ctx, s);

    out.pts.resize(static_cast<std::size_t>(def.nx) * static_cast<std::size_t>(def.ny));
    std::size_t i = 0;
    for (int row = 1; row <= def.ny; ++row) {
        for (int col = 1; col <= def.nx; ++col, ++i) {
            ArrPt& p = out.pts[i];
            const double xa = def.x0 + (col - 1) * def.dx, ya = def.y0 + (row - 1) * def.dy;
            Vec3 v{};
            if (!out.grazing) {
                // A turn by rotang about the array origin: with 90 degrees, the point (1, 0) lands
                // on (0, 1).
                p.xs = xa * c - ya * sn, p.ys = xa * sn + ya * c;
                v = fc.apply(ctx, {p.xs, p.ys, 0.0});
            } else {
                // On a grazing surface x is the axial position and y the azimuth in degrees, so
                // the rotation is a plain shift: an azimuth of 30 with rotang 10 becomes 20.
                p.xs = xa, p.ys = ya - def.rotang;
                v = {p.xs, p.ys, 0.0};
                if (!fc.same) {
                    // Onto the surface along the azimuth, then its axial position and azimuth
                    // in the vertex frame.
                    const double t = p.ys * kDegToRad;
                    Vec3 slumped{}, rect, nat;
                    // The remainder keeps the point number within the range of int, which ends at
                    // 2147483647.
                    const auto id = static_cast<int>(arrpointid(ctx, def, 0, col, row) % 2000000000);
                    // The starting point has radius 1 at the wanted azimuth and axial position;
                    // slump moves it onto the surface.
                    slump(ctx, id, fcid, fcid, {std::cos(t), std::sin(t), p.xs}, slumped, shape, surf, 0,
                          ctx.runcontrol.feaprog, 0);
                    transpt(ctx, vcid, fcid, slumped, rect, nat);
                    v = {nat[2], nat[1], 0.0};
                }
            }
            p.xv = v[0], p.yv = v[1];
            // The aperture test takes grazing positions as radius, azimuth, axial, the reverse of
            // the order held in v; the radius is passed as 0.
            const Vec3 fpos = out.grazing ? Vec3{0.0, p.ys, p.xs} : Vec3{p.xs, p.ys, 0.0};
            const Vec3 vpos = out.grazing ? Vec3{v[2], v[1], v[0]} : v;
            if (!insideaperture(ctx, tabs, s, vpos, fpos)) {
                // A point outside keeps its defaults for the folded position, sector and
                // direction, so its outside flag must be checked before those are used.
                p.outside = 1;
                continue;
            }
            ++out.inside;
            const double r2 = p.xv * p.xv + p.yv * p.yv;
            const double prad = r2 > 0.0 ? std::sqrt(r2) : 0.0;
            // The angle at the vertex itself is set to 0, where it has no direction of its own.
            p.pang = out.grazing ? p.yv : (prad > 0.0 ? atan2z(p.yv, p.xv) * kRadToDeg : 0.0);
            const SectorFold f = foldsector(p.pang, nseg);
            p.sectno = f.sectno, p.mirsgn = static_cast<std::int8_t>(f.mirsgn), p.redang = f.redang;
            if (f.sectno > 0) {
                // The radius is kept and only the angle is folded: with four sectors, a point at
                // radius 10 and 330 degrees is interpolated at 30 degrees, about (8.66, 5).
                // Grazing points keep their axial position and fold the azimuth.
                p.xr = out.grazing ? p.xv : prad * std::cos(f.redang * kDegToRad);
                p.yr = out.grazing ? f.redang : prad * std::sin(f.redang * kDegToRad);
            } else {
                p.xr = p.xv, p.yr = p.yv;
            }
            // The direction is taken at the true vertex-frame position, not at the folded one.
            p.dir = pointdirection(ctx, s, sagnorm, p.xv, p.yv);
        }
    }
    return out;
}

}  // namespace marvex
