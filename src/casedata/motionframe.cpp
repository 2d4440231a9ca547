// Nodal motions into a slot's VCID with the frames of a rectangular source kept.
#include "casedata/motionframe.hpp"

#include "records/cordtab.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// M·x and Mᵀ·x, each sum in the transforms' order.
Vec3 motionframe_mul(const Mat3& m, double x0, double x1, double x2)
{
    return {m[0] * x0 + m[3] * x1 + m[6] * x2, m[1] * x0 + m[4] * x1 + m[7] * x2, m[2] * x0 + m[5] * x1 + m[8] * x2};
}

Vec3 multrans(const Mat3& m, const Vec3& x)
{
    return {m[0] * x[0] + m[1] * x[1] + m[2] * x[2], m[3] * x[0] + m[4] * x[1] + m[5] * x[2],
            m[6] * x[0] + m[7] * x[1] + m[8] * x[2]};
}

void hold(const RunContext& ctx, MotionFrame& f, int vcid, int cd)
{
    f.src = cd;
    f.dst = vcid;
    f.fixed = false;
    const int s = findcord(ctx.cordtab, cd), p = findcord(ctx.cordtab, vcid);
    if (s < 0 || p < 0) return;  // transvec stops with its message
    const CordEntry& src = ctx.cordtab.entries[static_cast<std::size_t>(s)];
    const CordEntry& dst = ctx.cordtab.entries[static_cast<std::size_t>(p)];
    // Only cylindrical and spherical systems have directions that vary from point to point.
    if (iscurvilinear(src.type)) return;
    f.a = matmul(src.m, Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1});
    f.b = dst.m;
    f.fixed = true;
}

}  // namespace

bool motionfixed(const RunContext& ctx, MotionFrame& f, int vcid, int cd)
{
    if (f.src != cd || f.dst != vcid) hold(ctx, f, vcid, cd);
    return f.fixed;
}

void motioninvcid(RunContext& ctx, MotionFrame& f, int vcid, const Vec3& xyz, int cd, const Vec6& v, Vec6& out)
{
    if (f.src != cd || f.dst != vcid) hold(ctx, f, vcid, cd);
    if (!f.fixed) {
        Vec6 outloc{};
        transvec(ctx, vcid, vcid, xyz, cd, v, out, outloc);
        return;
    }
    const Vec3 t = multrans(f.b, motionframe_mul(f.a, v[0], v[1], v[2]));
    const Vec3 r = multrans(f.b, motionframe_mul(f.a, v[3], v[4], v[5]));
    out = {t[0], t[1], t[2], r[0], r[1], r[2]};
}

}  // namespace marvex
