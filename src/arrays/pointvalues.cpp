// Point values of the array interpolation run (see pointvalues.hpp).
#include "arrays/pointvalues.hpp"
#include "common/angles.hpp"

#include <algorithm>
#include <cmath>

#include "arrays/arrfiles.hpp"
#include "arrays/arrkind.hpp"
#include "model/slotshape.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

namespace {

// Converts the interpolated vector of a point into the values the files take. pointdirection
// supplies the unit direction on which pointvalues projects the displacement before scaling it by
// data kind and format; for Zemax grids of diffractive data it also adds gratingphase.
// hitpointvalues does the scaling for the hit-map run, and the slope functions work on an already
// converted vector. Settings come from the run context, and no state is kept here.
constexpr double kPointValuesTwoPi = 6.283185307179586;

// 1/v, and 0 for a zero divisor, so no value is ever formed from a division by zero.
double pointvalues_inverse(double v) { return v != 0.0 ? 1.0 / v : 0.0; }

// A zero vector comes back unchanged, so later products give 0 rather than NaN.
std::array<double, 3> pointvalues_unit(const std::array<double, 3>& a)
{
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return l != 0.0 ? std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l} : a;
}

}  // namespace

PointDirection pointdirection(const RunContext& ctx, int s, DispComp sagnorm, double xv, double yv)
{
    const int geom = ctx.surftab.geomtype[static_cast<std::size_t>(s)];
    PointDirection d;
    const bool grazing = isgrazing(geom);
    // Here yv is an angle in degrees and the direction points inward against the radius: yv = 90
    // gives (0, -1, 0).
    if (grazing) d.e = {-std::cos(yv * kDegToRad), -std::sin(yv * kDegToRad), 0.0};
    if (sagnorm != DispComp::Norm) return d;
    ShapeDerivs sd;
    const ShapeMiss flag = gsurf(slotshape(ctx, s), xv, yv, sd);
    // Must come before the slopes are used; the radial direction set above stands.
    if (grazing && flag == ShapeMiss::Vertical) return d;
    if (flag == ShapeMiss::Outside) {
        d.miss = 1;
        // Replaces the radial direction too, so a missed point is projected on z whatever the
        // surface type.
        d.e = {0.0, 0.0, 1.0};
        return d;
    }
    // The normal is (-zx, -zy, 1) over its length, which is at least 1. With zx = 0.75 and zy = 0,
    // n = 1.25 and e = (-0.6, 0, 0.8).
    const double n = std::sqrt(sd.zx * sd.zx + 1.0 + sd.zy * sd.zy);
    d.e = {-sd.zx / n, -sd.zy / n, 1.0 / n};
    return d;
}

double gratingphase(const RunContext& ctx, int s, double xv, double yv)
{
    const SurfTab& st = ctx.surftab;
    const auto ss = static_cast<std::size_t>(s);
    const int ptype = st.phasetype[ss];
    const double m = st.diforder[ss], sf = st.gratfactor[ss];
    if (ptype > polytype::NONE) {
        const double scale = m * pointvalues_inverse(sf * st.difwave[ss]);
        const int nterms = std::clamp(ctx.cardcounts.sphapol, 0, static_cast<int>(kMaxBigList));
        double phi = 0.0;
        for (int j = 1; j <= nterms; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            // The term list is shared by all surfaces, so terms are picked by surface id and
            // summed.
            if (ctx.phasepoly.sid[sj] != st.id[ss]) continue;
            double r = 0.0, len = st.phasenorm[ss] * sf;
            ShapeDerivs d;
            polybasis(ptype, ctx.phasepoly.n[sj], ctx.phasepoly.m[sj], ctx.phasepoly.coef[sj], ctx.phasepoly.coef2[sj],
                      sf * xv, sf * yv, r, len, st.phasenorm2[ss] * sf, 0.0, d);
            phi += scale * d.z;
        }
        return phi;
    }
    if (ptype < polytype::NONE) return 0.0;
    const auto& gv = st.grnormal[ss];
    const std::array<double, 3> u = pointvalues_unit({gv[0], gv[1], gv[2]});
    const std::array<double, 3> a = pointvalues_unit({-u[1], u[0], 0.0});
    // g is the in-plane direction of the normal u, and c the cosine between them. For u = (0.6, 0,
    // 0.8), g = (1, 0, 0) and c = 0.6; spacing 3 with sf = 1 gives a period of 5 along the surface
    // plane, so xv = 10 adds 2m waves. A normal along z makes g and c zero, and the phase is then
    // 0.
    const std::array<double, 3> g = pointvalues_unit({a[1], -a[0], 0.0});
    const double c = u[0] * g[0] + u[1] * g[1] + u[2] * g[2];
    const double dprime = std::abs(sf * c) > 0.0 ? st.grspacing[ss] / c / sf : 0.0;
    // The phase across the lines is in waves: one grating period adds m waves.
    return std::abs(dprime) > 1e-20 ? m * (g[0] * xv + g[1] * yv) / dprime : 0.0;
}

ArrVec pointvalues(const RunContext& ctx, int kind, int fmt, int s, double xv, double yv, const PointDirection& dir,
                   const ArrVec& vraw)
{
    const auto ss = static_cast<std::size_t>(s);
    ArrVec v = vraw;
    // Only the third component becomes the projection; it is formed from vraw, and the other five
    // are carried over.
    v[2] = dir.e[0] * vraw[0] + dir.e[1] * vraw[1] + dir.e[2] * vraw[2];
    const bool zemax = fmt == arrfmt::kZdat || fmt == arrfmt::kZgarr;
    if (kind == datakind::kDiffractive) {
        const double lams = ctx.surftab.difwave[ss];
        if (fmt == arrfmt::kGrdint) {
            const double m = -static_cast<double>(ctx.surftab.diforder[ss]);
            for (double& c : v) c *= m;
        }
        if (zemax) {
            const double f = kPointValuesTwoPi * pointvalues_inverse(lams);
            for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= f;
            // The sixth value is divided by the factor that multiplied the first three; the fourth
            // and fifth stay as they are.
            v[5] *= pointvalues_inverse(f);
            // Added after the scaling, because the phase is in waves and needs only 2 pi to become
            // radians.
            v[2] += kPointValuesTwoPi * gratingphase(ctx, s, xv, yv);
        } else {
            for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= pointvalues_inverse(lams);
        }
        return v;
    }
    if (zemax) {
        // Every solution type writes Zemax grids in optics units, like their headers.
        const double fo = ctx.optunitfactor;
        for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= fo;
        v[5] *= pointvalues_inverse(fo);
        return v;
    }
    // The sign applies to all six components, the wavelength below only to the first three. A zero
    // wavelength turns those three into 0.
    if (fmt == arrfmt::kGrdint) {
        const double sign = ctx.surftab.sign[ss];
        for (double& c : v) c *= sign;
    }
    const double inv = pointvalues_inverse(ctx.solreals.wavelength);
    for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= inv;
    return v;
}

double birefactor(const RunContext& ctx)
{
    // The wavelength is passed in nanometres: 0.5 micrometres becomes 500.
    return percm(wvlum(ctx, ctx.solreals.wavelength) * 1000.0, ctx.runcontrol.lenunit);
}

ArrVec hitpointvalues(const RunContext& ctx, int kind, int fmt, ArrVec& vraw)
{
    const bool bire = ctx.runcontrol.soltype == SolType::Bire;
    // Leaves before any scaling, so vraw also keeps its angle.
    if (kind == datakind::kCao && bire) return vraw;
    ArrVec v = vraw;
    const double inv = pointvalues_inverse(ctx.solreals.wavelength);
    if (fmt == arrfmt::kZdat || fmt == arrfmt::kZgarr) {
        const double f = kPointValuesTwoPi * inv;
        for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= f;
        v[5] *= pointvalues_inverse(f);
    } else {
        for (int c = 0; c < 3; ++c) v[static_cast<std::size_t>(c)] *= inv;
    }
    if (kind == datakind::kBire && bire) {
        const double b = birefactor(ctx);
        for (double& c : v) c *= b;
    }
    // Comes after v was copied from vraw; scaling first would divide the written values by the
    // wavelength twice.
    for (double& c : vraw) c *= inv;
    return v;
}

std::array<double, 3> zmxslopes(const RunContext& ctx, const ArrVec& vout)
{
    std::array<double, 3> s{-std::tan(vout[4]), std::tan(vout[3]), std::tan(vout[5])};
    if (ctx.iparam[kParamZeroslp] == 1) s = {0.0, 0.0, 0.0};
    const double tiny = ctx.rparam[kParamRotzero];
    for (double& v : s)
        if (std::abs(v) < tiny) v = 0.0;
    return s;
}

std::array<double, 3> zmxarrayslopes(const RunContext& ctx, const ArrVec& vout, double rotang)
{
    // Supplies the twist, already cut at the limit, and the whole result when there is no turn;
    // otherwise the first two entries are overwritten below.
    std::array<double, 3> s = zmxslopes(ctx, vout);
    if (rotang == 0.0 || ctx.iparam[kParamZeroslp] == 1) return s;
    // Slopes in the raw form (before ROTZERO), so a slope below the limit in one frame still
    // counts in the other.
    const double sxv = -std::tan(vout[4]), syv = std::tan(vout[3]);
    // A turn of 90 degrees takes the slopes (0.1, 0.2) to (0.2, -0.1).
    const double c = std::cos(rotang * kDegToRad), sn = std::sin(rotang * kDegToRad);
    s[0] = sxv * c + syv * sn;
    s[1] = -sxv * sn + syv * c;
    const double tiny = ctx.rparam[kParamRotzero];
    for (std::size_t k = 0; k < 2; ++k)
        if (std::abs(s[k]) < tiny) s[k] = 0.0;
    return s;
}

}  // namespace marvex
