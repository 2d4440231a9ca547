// Finite decentre and tilt angles of a rigid-body motion.
#include "optics/rbangles.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

constexpr double kRbanglesHalfPi = 1.5707963267948966;

const CordEntry& rbangles_system(RunContext& ctx, int id)
{
    const int pos = findcord(ctx.cordtab, id);
    if (pos < 0) stoprun(ctx, {listdirected({"***COORDINATE SYSTEM NOT FOUND, kid=", id})}, StopTo::Screen);
    return ctx.cordtab.entries[static_cast<std::size_t>(pos)];
}

// Element (row, col), 1-based, of a column-major 3x3.
double rbangles_el(const Mat3& m, int row, int col)
{
    return m[static_cast<std::size_t>(3 * (col - 1) + row - 1)];
}

Mat3 rbangles_transposed(const Mat3& m)
{
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

// Rx(a)·Ry(b)·Rz(c), column-major.
Mat3 rbangles_rebuilt(double a, double b, double c)
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    const Mat3 rx{1, 0, 0, 0, ca, sa, 0, -sa, ca};
    const Mat3 ry{cb, 0, -sb, 0, 1, 0, sb, 0, cb};
    const Mat3 rz{cc, sc, 0, -sc, cc, 0, 0, 0, 1};
    return matmul(matmul(rx, ry), rz);
}

// The trace lines: a label and at most six values to a line.
struct RbAnglesTrace {
    RunContext& ctx;
    int unit;

    void values(std::string_view label, std::initializer_list<double> v, std::string_view form = "1PE12.4") const
    {
        std::vector<FArg> args;
        args.emplace_back(label);
        for (double x : v) args.emplace_back(x);
        ctx.io.write(unit, "(A," + std::to_string(v.size()) + "(" + std::string(form) + "))", args);
    }
    void matrix(std::string_view label, const Mat3& m, std::string_view form = "1PE12.4") const
    {
        for (int r = 1; r <= 3; ++r)
            values(label, {rbangles_el(m, r, 1), rbangles_el(m, r, 2), rbangles_el(m, r, 3)}, form);
    }
};

}  // namespace

void rbangles(RunContext& ctx, int motioncid, int targetcid, const RbVec6& motion, RbVec6& pose, int flip,
              int diagunit, int diagprt, const RbAnglesWho& who)
{
    const double r1 = motion[3], r2 = motion[4], r3 = motion[5];
    // 1. The displaced origin and the tips of the displaced z and x axes.
    const double qz = 1.0 - r1 * r1 - r2 * r2, qx = 1.0 - r2 * r2 - r3 * r3;
    if (qz < 0.0 || qx < 0.0)
        writewarn(ctx, {" ", " **Warning: Rigid-body rotation too large for decentre and tilt angles",
                        "   square root of a negative number taken as 0",
                        "   slot=" + fmt_i(who.slot, 12) + "  case=" + fmt_i(who.lc, 12)});
    const Vec3 a{motion[0], motion[1], motion[2]};
    const Vec3 b{a[0] + r2, a[1] - r1, a[2] + std::sqrt(std::max(qz, 0.0))};
    const Vec3 c{a[0] + std::sqrt(std::max(qx, 0.0)), a[1] + r3, a[2] - r2};
    // 2. The displaced frame in motion-system axes.
    const Mat3 k = frame3pt(a, b, c);
    // 3-4. Both systems through the id map (first entry wins); the orientation in target axes.
    const CordEntry& s1 = rbangles_system(ctx, motioncid);
    const CordEntry& s2 = rbangles_system(ctx, targetcid);
    const Mat3 c1k = matmul(s1.m, k);
    Mat3 rot = matmul(rbangles_transposed(s2.m), c1k);
    Vec3 p{};
    for (int i = 0; i < 3; ++i)
        p[static_cast<std::size_t>(i)] = rbangles_el(s1.m, i + 1, 1) * a[0] + rbangles_el(s1.m, i + 1, 2) * a[1] +
                                         rbangles_el(s1.m, i + 1, 3) * a[2] + s1.origin[static_cast<std::size_t>(i)];
    // 5. The displaced origin in the target system.
    Vec3 xr{}, xnat{};
    transpt(ctx, targetcid, 0, p, xr, xnat);

    const bool trace = diagprt > 3 && ctx.io.isopen(diagunit);
    const RbAnglesTrace tr{ctx, diagunit};
    if (trace) {
        ctx.io.write(diagunit, "");
        tr.values("  tin =", {motion[0], motion[1], motion[2], motion[3], motion[4], motion[5]});
        tr.values("  a   =", {a[0], a[1], a[2]});
        tr.values("  b   =", {b[0], b[1], b[2]});
        tr.values("  c   =", {c[0], c[1], c[2]});
        tr.matrix("  xrk =", k);
        tr.values("  crbx=", {p[0], p[1], p[2]});
        tr.matrix("  ctrx=", c1k);
    }
    // 6. The CODE V sense of the x and y rotations: S·R·S with S = diag(1, 1, -1).
    if (flip == 1) {
        if (trace) ctx.io.write(diagunit, listdirected({" Negating rx and ry terms on rot"}));
        for (std::size_t i : {std::size_t{6}, std::size_t{2}, std::size_t{7}, std::size_t{5}}) rot[i] = -rot[i];
    }
    // 7. The angles; at a y rotation of +-90 degrees the x and z rotations are one.
    const double r13 = rbangles_el(rot, 1, 3);
    const double diff = std::fabs(r13) - 1.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    const bool regular = std::fabs(diff) > 1e-8;
    if (regular) {
        a2 = std::asin(r13);
        const double kc = std::cos(a2);
        a1 = atan2z(-rbangles_el(rot, 2, 3) / kc, rbangles_el(rot, 3, 3) / kc);
        a3 = atan2z(-rbangles_el(rot, 1, 2) / kc, rbangles_el(rot, 1, 1) / kc);
    } else if (std::fabs(r13 - 1.0) <= 1e-8) {
        a2 = kRbanglesHalfPi;
        a1 = atan2z(rbangles_el(rot, 2, 1), rbangles_el(rot, 2, 2));
    } else {
        a2 = -kRbanglesHalfPi;
        a1 = atan2z(rbangles_el(rot, 3, 2), rbangles_el(rot, 2, 2));
    }
    // 8. The pose.
    pose = {xr[0], xr[1], xr[2], a1, a2, a3};

    if (trace) {
        tr.values("  xr  =", {xr[0], xr[1], xr[2]});
        tr.matrix("  rot =", rot, "1PE15.7");
        tr.values("  diff=", {diff});
        tr.values(regular ? "  ang1=" : "  ang2=", {a1, a2, a3});
        tr.values("  tout=", {pose[0], pose[1], pose[2], pose[3], pose[4], pose[5]});
        tr.matrix("  chk =", rbangles_rebuilt(a1, a2, a3), "1PE15.7");
    }
}

}  // namespace marvex
