// Coordinate-system transforms between the systems of the run's table.
#include "run/transforms.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// The point transforms' small limit is a single-precision 1e-10.
const double kEpsPoint = static_cast<double>(1e-10f);
constexpr double kEpsTensor = 1e-6;

// The stop for a system the table lacks, followed by the model card that names it when the
// model reader noted one (the grid being placed for its CP, the first grid for a CD).
[[noreturn]] void missingsystem(RunContext& ctx, int id, std::string_view text)
{
    std::vector<std::string> lines{listdirected({text, id})};
    const CordNotes& notes = ctx.cordnotes;
    std::vector<std::string> note;
    if (notes.cp != 0 && notes.cp == id && notes.cpnote) {
        note = notes.cpnote();
    } else if (auto it = notes.cd.find(id); it != notes.cd.end()) {
        note = it->second;
    }
    lines.insert(lines.end(), note.begin(), note.end());
    stoprun(ctx, lines, StopTo::Screen);
}

const CordEntry& findsystem(RunContext& ctx, int id, std::string_view text)
{
    int pos = findcord(ctx.cordtab, id);
    if (pos < 0) missingsystem(ctx, id, text);
    return ctx.cordtab.entries[static_cast<std::size_t>(pos)];
}

constexpr std::string_view kNotFoundKid = "***COORDINATE SYSTEM NOT FOUND, kid=";
constexpr std::string_view kNotFoundCid = "***COORDINATE SYSTEM NOT FOUND, CID=";

Vec3 transforms_mul(const std::array<double, 9>& m, const Vec3& x)
{
    return {m[0] * x[0] + m[3] * x[1] + m[6] * x[2], m[1] * x[0] + m[4] * x[1] + m[7] * x[2],
            m[2] * x[0] + m[5] * x[1] + m[8] * x[2]};
}

Vec3 transforms_multrans(const std::array<double, 9>& m, const Vec3& x)
{
    return {m[0] * x[0] + m[1] * x[1] + m[2] * x[2], m[3] * x[0] + m[4] * x[1] + m[5] * x[2],
            m[6] * x[0] + m[7] * x[1] + m[8] * x[2]};
}

Mat3 transpose(const Mat3& a)
{
    return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

// The local directions of a system at a point (rectangular coordinates x in that
// system), as the columns of a matrix in basic coordinates. On the axis of a cylindrical
// or spherical system, where the curvilinear directions are undefined, fixed axes serve.
Mat3 localframe(const CordEntry& sys, const Vec3& x, double eps)
{
    Mat3 e{1, 0, 0, 0, 1, 0, 0, 0, 1};
    double rho = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    if (sys.type == CordKind::Cyl) {
        if (rho >= eps) e = {x[0] / rho, x[1] / rho, 0, -x[1] / rho, x[0] / rho, 0, 0, 0, 1};
    } else if (sys.type == CordKind::Sph) {
        if (rho > eps) {
            double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            e = {x[0] / r, x[1] / r, x[2] / r,
                 x[0] * x[2] / (rho * r), x[1] * x[2] / (rho * r), -rho / r,
                 -x[1] / rho, x[0] / rho, 0};
        } else {
            e = {0, 0, 1, 1, 0, 0, 0, 1, 0};
        }
    }
    return matmul(sys.m, e);
}

// Rectangular coordinates in `to` of a point given in `from` (in its own form), or in
// basic rectangular coordinates when `from` is null.
Vec3 locate(const CordEntry* from, const CordEntry& to, const Vec3& xin)
{
    Vec3 p = xin;
    if (from != nullptr) {
        Vec3 x = xin;
        if (from->type == CordKind::Cyl) {
            double th = xin[1] * kDegToRad;
            x = {xin[0] * std::cos(th), xin[0] * std::sin(th), xin[2]};
        } else if (from->type == CordKind::Sph) {
            double th = xin[1] * kDegToRad;
            double ph = xin[2] * kDegToRad;
            x = {xin[0] * std::sin(th) * std::cos(ph), xin[0] * std::sin(th) * std::sin(ph),
                 xin[0] * std::cos(th)};
        }
        p = transforms_mul(from->m, x);
        for (int i = 0; i < 3; ++i) p[i] += from->origin[i];
    }
    Vec3 d{p[0] - to.origin[0], p[1] - to.origin[1], p[2] - to.origin[2]};
    return transforms_multrans(to.m, d);
}

// Rectangular coordinates in system `to` of a point given in system q (0: basic).
Vec3 pointin(RunContext& ctx, const CordEntry& to, int q, const Vec3& xq)
{
    Vec3 xout;
    Vec3 xnat;
    transpt(ctx, to.id, q, xq, xout, xnat);
    return xout;
}

void rotatevec(const Mat3& a, const Vec6& v, Vec6& out)
{
    Vec3 t = transforms_mul(a, Vec3{v[0], v[1], v[2]});
    Vec3 r = transforms_mul(a, Vec3{v[3], v[4], v[5]});
    out = {t[0], t[1], t[2], r[0], r[1], r[2]};
}

void rotatevectrans(const Mat3& a, const Vec6& v, Vec6& out)
{
    Vec3 t = transforms_multrans(a, Vec3{v[0], v[1], v[2]});
    Vec3 r = transforms_multrans(a, Vec3{v[3], v[4], v[5]});
    out = {t[0], t[1], t[2], r[0], r[1], r[2]};
}

}  // namespace

void transpt(RunContext& ctx, int kid, int cid, const Vec3& xin, Vec3& xout, Vec3& xnat)
{
    const CordEntry& to = findsystem(ctx, kid, kNotFoundKid);
    const CordEntry* from = cid == 0 ? nullptr : &findsystem(ctx, cid, kNotFoundKid);
    xout = locate(from, to, xin);

    const double x = xout[0], y = xout[1], z = xout[2];
    double rho = std::sqrt(x * x + y * y);
    double theta = rho > kEpsPoint ? std::atan2(y, x) * kRadToDeg : 0.0;
    if (std::fabs(theta) < kEpsPoint) theta = 0.0;
    if (to.type == CordKind::Sph) {
        double r = std::sqrt(x * x + y * y + z * z);
        // Rounding can put z/R a hair beyond 1 on the axis; the angle is then 0 or 180.
        double polar = r > kEpsPoint ? std::acos(std::clamp(z / r, -1.0, 1.0)) * kRadToDeg : 0.0;
        double azim = r > kEpsPoint && rho > kEpsPoint ? std::atan2(y, x) * kRadToDeg : 0.0;
        if (std::fabs(azim) < kEpsPoint) azim = 0.0;
        xnat = {r, polar, azim};
    } else {
        xnat = {rho, theta, z};
    }
}

void transvec(RunContext& ctx, int p, int q, const Vec3& xq, int s, const Vec6& v, Vec6& out, Vec6& outloc)
{
    const CordEntry& src = findsystem(ctx, s, kNotFoundCid);
    const CordEntry& dst = findsystem(ctx, p, kNotFoundCid);

    Vec6 basic;
    rotatevec(localframe(src, pointin(ctx, src, q, xq), kEpsPoint), v, basic);
    rotatevectrans(dst.m, basic, out);
    rotatevectrans(localframe(dst, pointin(ctx, dst, q, xq), kEpsPoint), basic, outloc);
}

Vec6 rbinoffframe(RunContext& ctx, int s, const Vec6& m)
{
    const auto ss = static_cast<std::size_t>(s);
    if (ctx.surftab.offframe[ss] != OffFrame::Fcid) return m;
    Vec6 out{};
    rbtransform(ctx, ctx.surftab.fcid[ss], Vec3{0.0, 0.0, 0.0}, ctx.surftab.vcid[ss], m, out);
    return out;
}

void rbtransform(RunContext& ctx, int p, const Vec3& xq, int r, const Vec6& a, Vec6& out)
{
    const CordEntry& ref = findsystem(ctx, r, kNotFoundCid);
    findsystem(ctx, p, kNotFoundCid);

    Vec3 d = pointin(ctx, ref, p, xq);
    Vec6 moved{a[0] + a[4] * d[2] - a[5] * d[1], a[1] + a[5] * d[0] - a[3] * d[2],
               a[2] + a[3] * d[1] - a[4] * d[0], a[3], a[4], a[5]};
    Vec6 outloc;
    transvec(ctx, p, p, xq, r, moved, out, outloc);
}

void transnodvec(RunContext& ctx, TensorKind kind, int target, int q, const Vec3& xq, int s, const Vec6& t, Vec6& out)
{
    const CordEntry& src = findsystem(ctx, s, kNotFoundCid);
    const CordEntry& dst = findsystem(ctx, target, kNotFoundCid);

    // Engineering shears are twice the tensor components.
    const double shear = kind == TensorKind::Strain ? 0.5 : 1.0;
    Mat3 sigma{t[0],         shear * t[3], shear * t[5],
               shear * t[3], t[1],         shear * t[4],
               shear * t[5], shear * t[4], t[2]};
    Mat3 a = localframe(src, pointin(ctx, src, q, xq), kEpsTensor);
    Mat3 basic = matmul(matmul(a, sigma), transpose(a));
    Mat3 b = localframe(dst, pointin(ctx, dst, q, xq), kEpsTensor);
    Mat3 local = matmul(matmul(transpose(b), basic), b);
    out = {local[0], local[4], local[8], local[3] / shear, local[7] / shear, local[6] / shear};
}

void offsetalongnormal(double d, const Vec3& n, Vec6& v)
{
    if (d == 0.0) return;
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0.0) {
        v.fill(0.0);
        return;
    }
    const double a[3] = {d * n[0] / len, d * n[1] / len, d * n[2] / len};
    v[0] += v[4] * a[2] - v[5] * a[1];
    v[1] += v[5] * a[0] - v[3] * a[2];
    v[2] += v[3] * a[1] - v[4] * a[0];
}

}  // namespace marvex
