// Layer conics of a lens: the two-parameter Newton fit of a layer's curvature and conic
// constant, and the crossing of a path chord with a layer. Both guard their steps: a
// singular Newton matrix takes the curvature-only step, a step with a zero derivative or a
// value that is not finite ends the fit as not converged, so no NaN reaches a layer.
#include "solids/layerconic.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Holds a reduced curvature about 1 % inside the limit where the root at the edge vanishes.
constexpr double kConicEdgeFactor = 1.0099999904632568;  // 1.01 in single precision
// Largest relative change of the radius at which the chord iteration counts as converged.
constexpr double kAsphStepTol = 9.999999747378752e-05;    // 1e-4 in single precision

void asphint_errorlines(AsphIntResult& out, double q, double c, double r, double k)
{
    const std::string ckr = fmt("(4X,\"c=\",1PE13.5,\"  r=\",E13.5,\"  k=\",E13.5)", {c, r, k});
    out.reportlines = {listdirected({" "}), listdirected({" **Error: in asphere calculation in asph"}),
                       listdirected({"   1-(1+k)*c*c*r*r is negative = ", q}), ckr};
    out.screenlines = {listdirected({"  **Error: in asphere calculation in asph"}),
                       listdirected({"    1-(1+k)*c*c*r*r is negative =", q}), ckr};
}

}  // namespace

// Newton's method on c and k drives two sag errors to zero, eh at half the edge radius and ee at
// the edge. The targets are linear in f: 0 gives the entrance values, 1 the exit values. redg and
// zedg are set even when the fit fails.
ConicFitResult conicfit(double re, double ze, double rx, double zx, double he, double hx, double f, double c0)
{
    ConicFitResult out;
    out.redg = (1.0 - f) * re + f * rx;
    const double t = (1.0 - f) * ze + f * zx;
    const double th = (1.0 - f) * he + f * hx;
    double c = c0, kw = 0.0, k = 0.0;
    bool curvonly = false;
    const double R = out.redg, H = R / 2.0;
    out.zedg = t;
    for (int it = 0; it < 1000; ++it) {
        const double u = 1.0 + kw;
        double v = u * c * c;
        const double w = 1.0 - v * R * R;
        double A;
        k = kw;
        if (w > 0.0) {
            A = std::sqrt(w);
        } else {
            // Too strong a curvature for a real sag at the edge radius.
            c = (c > 0.0 ? 1.0 : c < 0.0 ? -1.0 : 0.0) / (kConicEdgeFactor * std::sqrt(u * R * R));
            v = u * c * c;
            A = std::sqrt(1.0 - u * R * R * c * c);
        }
        const double C = 1.0 + A, D = C * C;
        // Slopes of the edge sag c R^2 / (1 + A) with respect to c and k; A itself depends on
        // both, which gives the terms divided by A D.
        const double ec = R * R / C + v * std::pow(R, 4) / (A * D);
        const double ek = c * c * c * std::pow(R, 4) / (2.0 * A * D);
        const double hc = R * R / (4.0 * C) + v * std::pow(H, 4) / (A * D);
        const double hk = c * c * c * std::pow(H, 4) / (2.0 * A * D);
        const double qh = 1.0 - v * H * H;
        const double sh = qh < 0.0 ? 0.0 : c * H * H / (1.0 + std::sqrt(qh));
        const double qe = 1.0 - u * R * R * c * c;
        const double se = qe < 0.0 ? 0.0 : c * R * R / (1.0 + std::sqrt(qe));
        const double eh = sh - th, ee = se - t;
        if (std::abs(eh) < 1e-6 && std::abs(ee) < 1e-6) {
            out.c = c;
            out.k = k;
            return out;
        }
        double dc = 0.0, dk = 0.0, cn = c, kn = 0.0;
        bool solved = false;
        if (!curvonly) {
            double a[4] = {hc, ec, hk, ek};  // rows (half radius, edge), columns (c, k)
            // The right-hand sides are the identity, so x returns the inverse, stored by columns
            // like a.
            double x[4] = {1.0, 0.0, 0.0, 1.0};
            int ierr = 0, indx[2];
            double vv[2];
            solvescaled(a, 2, 2, x, 2, 2, ierr, indx, vv);
            // With c = 0 both k slopes vanish, because k has no effect on a plane; a fit started
            // at c0 = 0 therefore begins with the curvature-only step.
            if (ierr == 0 && hc * ek - hk * ec != 0.0) {
                dc = -(x[0] * eh + x[2] * ee);
                dk = -(x[1] * eh + x[3] * ee);
                cn = c + dc;
                kn = k + dk;
                solved = true;
            }
        }
        if (!solved) {
            // The curvature-only step: halfway between the two one-parameter steps.
            if (ec == 0.0 || hc == 0.0) break;
            cn = c + (-(ee / ec) - eh / hc) / 2.0;
            dc = cn - c;
            kn = 0.0;
            dk = 0.0;
        }
        if (std::abs(kn) > 1000.0) {
            // Never cleared again: once k runs away, the remaining passes fit a sphere.
            curvonly = true;
            kn = 0.0;
        }
        // Leaving before the assignment keeps the last accepted c and kw for the result.
        if (!std::isfinite(cn) || !std::isfinite(kn)) break;
        if (std::abs(dc) > 1e-6 || std::abs(dk) > 1e-6) {
            c = cn;
            kw = kn;
            continue;
        }
        // A step this small also counts as fitted, even if a sag error is still above 1e-6. A
        // curvature-only fit usually ends this way, as one unknown cannot in general meet two
        // targets.
        out.c = c;
        out.k = k;
        return out;
    }
    out.c = c;
    out.k = kw;
    out.status = 1;
    return out;
}

AsphIntResult asphint(RunContext& ctx, double r1, double z1, double r2, double z2, double zoff, double c, double k,
                      double rstart)
{
    AsphIntResult out = asphintlines(r1, z1, r2, z2, zoff, c, k, rstart);
    if (ctx.reportopen())
        for (const std::string& l : out.reportlines) ctx.io.write(ctx.units.report, l);
    // Both line lists are empty unless a root argument was negative, so the other failures show
    // only in status.
    for (const std::string& l : out.screenlines) ctx.io.write(ctx.units.screen, l);
    return out;
}

AsphIntResult asphintlines(double r1, double z1, double r2, double z2, double zoff, double c, double k, double rstart)
{
    AsphIntResult out;
    out.r = rstart;
    const bool flat = std::abs(c) <= 1e-6;
    // Sag and slope at h; false (with the error lines) for a negative root argument.
    auto sagat = [&](double h, double& s, double& ds) {
        s = ds = 0.0;
        if (flat) return true;
        const double q = 1.0 - (1.0 + k) * c * c * h * h;
        if (q < 0.0) {
            asphint_errorlines(out, q, c, h, k);
            return false;
        }
        const double sq = std::sqrt(q), m = 1.0 + sq;
        s = c * h * h / m;
        // At the conic's rim sq is 0 and the second term would divide by zero, so it is dropped.
        ds = 2.0 * h * c / m + (sq > 0.0 ? (1.0 + k) * c * c * c * h * h * h / (m * m * sq) : 0.0);
        return true;
    };
    double r = r1;
    // A chord of constant radius has no finite slope g; it crosses the layer at r1 without
    // iteration.
    if (!(std::abs(r1 - r2) < 1e-6)) {
        const double g = (z2 - z1) / (r2 - r1);
        // Only the start is held between the chord's ends; later iterates may leave that range.
        double h = std::clamp(rstart, std::min(r1, r2), std::max(r1, r2));
        bool done = false;
        for (int it = 0; it < 50 && !done; ++it) {
            double s = 0.0, ds = 0.0;
            if (!sagat(h, s, ds)) {
                out.status = 1;
                return out;
            }
            // g - ds divides the Newton step and h the relative change below, so neither may be
            // zero.
            if (std::abs(g - ds) < 1e-20 || std::abs(h) < 1e-20) {
                out.status = 2;
                return out;
            }
            // Newton step on chord height minus layer height. For the chord (0, 0)-(2, 10) and a
            // plane at zoff = 5, h = 2 gives 2 - (10 - 5) / 5 = 1; the next pass changes nothing
            // and accepts r = 1.
            const double hn = h - ((h - r1) * g + z1 - (s + zoff)) / (g - ds);
            if (!std::isfinite(hn)) break;
            if (std::abs((hn - h) / h) > kAsphStepTol) {
                h = hn;
            } else {
                r = hn;
                done = true;
            }
        }
        if (!done) {
            out.status = 1;
            return out;
        }
    }
    double s = 0.0, ds = 0.0;
    // The sag is taken anew because r is the last Newton value, or r1, and not a radius already
    // evaluated. A failure here leaves out.r at rstart.
    if (!sagat(r, s, ds)) {
        out.status = 1;
        return out;
    }
    out.r = r;
    out.z = zoff + s;
    return out;
}

}  // namespace marvex
