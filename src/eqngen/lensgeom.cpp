// Lens slabs for the volume heat loads: plane heights, the geometry check and the ray
// integration of one slab. The loop order (rows, columns, steps) is the order in which
// power is added, so the loads never depend on how the work is organised.
#include "eqngen/lensgeom.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "eqngen/qmapgridload.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/gsurf.hpp"
#include "solids/locsolid.hpp"

namespace marvex {

namespace {

// Writes the message to whichever of the two channels is open, with slightly different indents.
// `expanded` tells which of the two forms of the radicand in asph turned out negative.
void lensgeom_asphmsg(RunContext& ctx, int chana, int chanb, bool expanded, double val, double c, double r, double k)
{
    const std::string what = expanded ? "1-c*c*r*r-c*c*r*r*k is negative =" : "1-(1+k)*c*c*r*r is negative =";
    const std::string crk = fmt("(4X,'c=',1PE13.5,'  r=',E13.5,'  k=',E13.5)", {c, r, k});
    if (ctx.io.isopen(chana)) {
        ctx.io.write(chana, listdirected({" "}));
        ctx.io.write(chana, listdirected({" **Error: in asphere calculation in asph"}));
        ctx.io.write(chana, listdirected({"   " + what + (expanded ? "" : " "), val}));
        ctx.io.write(chana, crk);
    }
    if (ctx.io.isopen(chanb)) {
        ctx.io.write(chanb, listdirected({"  **Error: in asphere calculation in asph"}));
        ctx.io.write(chanb, listdirected({"    " + what, val}));
        ctx.io.write(chanb, crk);
    }
}

std::string lensgeom_e(double v)
{
    return fmt_e(v, 13, 5, 0, 1);
}

}  // namespace

// Adds the conic part, then the power series. After flag 1 the values are incomplete, so callers
// must test the flag before they use z or the slopes.
AsphValue asph(RunContext& ctx, double r, double R, double k, int n, std::span<const double> coef, int chana, int chanb)
{
    AsphValue out;
    if (R != 0.0) {
        const double c = 1.0 / R;
        // A negative radicand means that r lies beyond the rim of the conic. For a sphere with R =
        // 100 the limit is r = 100: r = 10 gives d = 0.99, r = 110 gives -0.21.
        const double d = 1.0 - (1.0 + k) * c * c * r * r;
        if (d < 0.0) {
            lensgeom_asphmsg(ctx, chana, chanb, false, d, c, r, k);
            out.flag = 1;
            return out;
        }
        const double s = std::sqrt(d);
        // This form has no difference of nearly equal numbers, so a shallow sag keeps its digits.
        // R = 100, k = 0, r = 10 gives 0.01 x 100 / (1 + 0.994987) = 0.50126.
        out.z = c * r * r / (1.0 + s);
        // The same quantity as d, multiplied out; near the rim rounding can give the two different
        // signs.
        const double e = 1.0 - c * c * r * r - c * c * r * r * k;
        if (e < 0.0) {
            lensgeom_asphmsg(ctx, chana, chanb, true, e, c, r, k);
            out.flag = 1;
            return out;
        }
        // At the rim of the conic (S = 0) the slopes are vertical: the sag stands and the
        // derivatives are left at 0 rather than made infinite.
        if (s > 0.0) {
            const double q = (1.0 + k) * c * c;
            const double s1 = 1.0 + s;
            out.z1 = 2.0 * c * r / s1 + q * c * r * r * r / (s * s1 * s1);
            out.z2 = 2.0 * c / s1 + 5.0 * q * c * r * r / (s * s1 * s1) +
                     q * q * c * r * r * r * r * (1.0 + 3.0 * s) / (s * s * s * s1 * s1 * s1);
        }
    }
    if (std::fabs(r) > 1e-20 && n > 0) {
        // `n` only switches the series on. The number of terms comes from the length of `coef`,
        // and terms beyond the 30th are ignored.
        const std::size_t nt = std::min<std::size_t>(coef.size(), 30);
        double rp = 1.0;  // r^(j-1)
        double rpm = 0.0; // r^(j-2)
        for (std::size_t j = 1; j <= nt; ++j) {
            const double a = coef[j - 1];
            const auto dj = static_cast<double>(j);
            out.z += a * rp * r;
            out.z1 += dj * a * rp;
            // rpm lags one power behind rp and is 1 when j reaches 2, so the second derivative
            // starts at 2 x a without dividing by r. Both powers must be advanced after the three
            // sums.
            if (j >= 2) out.z2 += (dj - 1.0) * dj * a * rpm;
            rpm = rp;
            rp *= r;
        }
    }
    return out;
}

LensPlanePoint lensplaneheight(RunContext& ctx, const LensSlab& lens, const LensPlane& p, double x, double y)
{
    LensPlanePoint out;
    const bool curv = lens.cosflag == kQmapCurv;
    if (p.role == LensPlaneRole::Middle) {
        const AsphValue a = asph(ctx, std::hypot(x, y), p.roc, 0.0, 0, {}, ctx.units.report, ctx.units.screen);
        // Outside the sphere the height falls back to the radius of curvature, which is the height
        // of the sphere's centre above its vertex, and the area factor stays 1. A radius of 0
        // gives a flat plane at zeta T.
        out.z = p.zeta * lens.thick + (a.flag == 0 ? a.z : p.roc);
        if (curv && a.flag == 0) out.area = std::sqrt(1.0 + a.z1 * a.z1);
        return out;
    }
    const bool entrance = p.role == LensPlaneRole::Entrance;
    const SurfShape& shape = entrance ? lens.shape1 : lens.shape2;
    ShapeDerivs d;
    const double sag = gsurf(shape, x, y, d) == ShapeMiss::Valid ? d.z : (entrance ? lens.roc1 : lens.roc2);
    if (entrance) {
        out.z = sag;
    } else {
        Vec3 xo{}, xn{};
        // The exit sag is measured in the second surface's vertex system. It has to be turned into
        // the first system before heights of two planes can be subtracted.
        transpt(ctx, lens.vcid1, lens.vcid2, Vec3{x, y, sag}, xo, xn);
        out.z = xo[2];
    }
    if (curv) out.area = qmapareafactor(shape, x, y);
    return out;
}

// `load` and `tot` are added to and never cleared, so several slabs can be summed by successive
// calls. Both planes must have the same nx and ny, since the loops and the index into p2.v use
// those of p1.
void lensgeom(RunContext& ctx, const SolidMesh& mesh, SolidSearch& search, const LensSlab& lens, const LensPlane& p1,
              const LensPlane& p2, std::span<double> load, LensVolTotals& tot)
{
    const int diag = ctx.outopts.diagprt;

    // The geometry check: centre-line and edge heights of both planes.
    const double r1 = std::hypot(p1.xc, p1.yc);
    // The edge is taken at the radius of the first pixel centre. An exit plane is checked at the
    // near plane's radius, a middle plane at its own.
    const double r2 = p2.role == LensPlaneRole::Middle ? std::hypot(p2.xc, p2.yc) : r1;
    const double cl1 = lensplaneheight(ctx, lens, p1, 0.0, 0.0).z, edge1 = lensplaneheight(ctx, lens, p1, r1, 0.0).z;
    const double cl2 = lensplaneheight(ctx, lens, p2, 0.0, 0.0).z, edge2 = lensplaneheight(ctx, lens, p2, r2, 0.0).z;
    reportlines(ctx, {"", "  Geometry check on Lens#=" + fmt_i(lens.lens, 5),
                      "  Zrat1=" + fmt_f(p1.zeta, 6, 3) + "  CL Z =" + lensgeom_e(cl1) + "  Edge Z=" + lensgeom_e(edge1),
                      "  Zrat2=" + fmt_f(p2.zeta, 6, 3) + "  CL Z =" + lensgeom_e(cl2) + "  Edge Z=" + lensgeom_e(edge2),
                      "  Diff 2-1      CL Z =" + lensgeom_e(cl2 - cl1) + "  Edge Z=" + lensgeom_e(edge2 - edge1)});
    // Opposite signs mean that the planes cross between centre and edge: 5 at the centre and -1 at
    // the edge give -5. This only reports; the integration still runs.
    if ((cl2 - cl1) * (edge2 - edge1) < 0.0)
        reportlines(ctx, {listdirected({"  ***ERROR: incompatible geometry in hitmaps"}),
                          listdirected({"     CL and Edge turn inside out"})});
    if (diag > kDiagMed)
        reportlines(ctx, {"", "  QMAP3D Vol calculation",
                          "     i   j     Area1c     Area2c     Length       DelX       DelY       DelZ"});

    const int n = std::max(lens.nstep, 1);
    const double dn = static_cast<double>(n);
    const double flat1 = std::fabs(p1.dx * p1.dy), flat2 = std::fabs(p2.dx * p2.dy);
    std::int32_t nodes[kSolidMaxNodes];
    double w[kSolidMaxNodes];
    for (std::int64_t j = 1; j <= p1.ny; ++j) {
        for (std::int64_t i = 1; i <= p1.nx; ++i) {
            // Equal indices form a ray even where the planes differ in origin or pixel size, so a
            // ray may be oblique.
            const double x1 = p1.xc + static_cast<double>(i - 1) * p1.dx, y1 = p1.yc + static_cast<double>(j - 1) * p1.dy;
            const double x2 = p2.xc + static_cast<double>(i - 1) * p2.dx, y2 = p2.yc + static_cast<double>(j - 1) * p2.dy;
            const LensPlanePoint h1 = lensplaneheight(ctx, lens, p1, x1, y1);
            const LensPlanePoint h2 = lensplaneheight(ctx, lens, p2, x2, y2);
            const double a1 = flat1 * h1.area, a2 = flat2 * h2.area;
            const Vec3 d{x2 - x1, y2 - y1, h2.z - h1.z};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const Vec3 step{d[0] / dn, d[1] / dn, d[2] / dn};
            if (diag > kDiagMed)
                reportlines(ctx, {"  " + fmt_i(j, 4) + fmt_i(i, 4) + fmt_e(a1, 11, 4, 0, 1) + fmt_e(a2, 11, 4, 0, 1) +
                                  fmt_e(len, 11, 4, 0, 1) + fmt_e(step[0], 11, 4, 0, 1) + fmt_e(step[1], 11, 4, 0, 1) +
                                  fmt_e(step[2], 11, 4, 0, 1)});
            const std::size_t at = static_cast<std::size_t>((j - 1) * p1.nx + (i - 1));
            const double v1 = p1.v[at], v2 = p2.v[at];
            // The fraction lost in one step, 1 - exp(-vabs len / n), is the same for all steps of
            // a ray. expm1 keeps its digits when the exponent is tiny: vabs 0.01, length 10 and 5
            // steps give 0.0198.
            const double absorbed = -std::expm1(-lens.vabs * len / dn);
            // The pixel number counts from 1 and is capped at the largest int, so a huge map
            // cannot overflow the label.
            const int label = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(at) + 1, 2147483647));
            for (int s = 1; s <= n; ++s) {
                // Steps are sampled at their midpoints: with n = 4 the fractions u are 0.125,
                // 0.375, 0.625 and 0.875.
                const double t = s - 0.5;
                const Vec3 p{x1 + t * step[0], y1 + t * step[1], h1.z + t * step[2]};
                LocResult lr;
                locsolid(ctx, search, mesh, label, p, lr);
                if (lr.status != 0) {
                    // The power of a missed point enters neither total and is not shared among the
                    // other steps; only this count shows the loss.
                    ++tot.nmiss;
                    if (diag > kDiagNone)
                        reportlines(ctx, {"  **Error: Point NOT found in solid i=" + fmt_i(j, 5) + " j=" + fmt_i(i, 5) +
                                          " step=" + fmt_i(s, 3)});
                    continue;
                }
                const double u = t / dn;
                // Area and map value are interpolated between the planes. Nothing is carried over
                // from the step before, so the weakening of the beam with depth has to be in the
                // two maps already.
                const double dq = absorbed * (a1 * (1.0 - u) + a2 * u) * ((1.0 - u) * v1 + u * v2);
                tot.qvol += dq;
                const int m = foldedweights(lr, nodes, w);
                for (int k = 0; k < m; ++k) {
                    const std::int32_t e = nodes[k];
                    // A node without a place in `load` is skipped, so its share counts in qvol but
                    // not in qfe and the two totals drift apart.
                    if (e < 1 || static_cast<std::size_t>(e) > load.size()) continue;
                    load[static_cast<std::size_t>(e - 1)] += w[k] * dq;
                    tot.qfe += w[k] * dq;
                }
            }
        }
    }
}

}  // namespace marvex
