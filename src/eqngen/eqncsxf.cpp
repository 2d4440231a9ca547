// Axes of two coordinate systems, or of a system and a node's nodal angles, and the turn
// of a six-vector between them.
#include "eqngen/eqncsxf.hpp"

#include "common/fortran_format.hpp"
#include "common/rotmat3.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

Mat3 eqncsxf_axes(RunContext& ctx, int id)
{
    const int at = findcord(ctx.cordtab, id);
    if (at < 0) stoprun(ctx, {"***COORDINATE SYSTEM NOT FOUND, CID=" + fmt_i(id, 0)}, StopTo::Screen);
    return ctx.cordtab.entries[static_cast<std::size_t>(at)].m;
}

}  // namespace

void eqncsxf(RunContext& ctx, int target, int source, const std::array<double, 6>& v, std::array<double, 6>& out,
             const Vec3& angles, CsxfAngles use)
{
    const Mat3 rs = use == CsxfAngles::Source ? rotmat3(angles) : eqncsxf_axes(ctx, source);
    const Mat3 rt = use == CsxfAngles::Target ? rotmat3(angles) : eqncsxf_axes(ctx, target);
    for (int half = 0; half < 2; ++half) {
        Vec3 b{};  // the triple in basic axes: Rs·t
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) b[static_cast<std::size_t>(i)] += rs[static_cast<std::size_t>(j * 3 + i)] * v[static_cast<std::size_t>(half * 3 + j)];
        for (int i = 0; i < 3; ++i) {  // Rtᵀ·b: the dot product with target axis i
            double s = 0.0;
            for (int j = 0; j < 3; ++j) s += rt[static_cast<std::size_t>(i * 3 + j)] * b[static_cast<std::size_t>(j)];
            out[static_cast<std::size_t>(half * 3 + i)] = s;
        }
    }
}

}  // namespace marvex
