// Line-of-sight coordinate chains: the whole-body motion of every surface about its vertex.
#include "los/loschain.hpp"

#include "run/runcontext.hpp"
#include "run/transforms.hpp"

namespace marvex {

// Finds how the line of sight changes when the surfaces move together as one body. For each
// surface, loschainmatrix builds the six unit motions at its vertex in sys and turns them into the
// vertex frame, one column per motion; loschain multiplies these by the surface's coefficients and
// adds up.
LosChainMatrix loschainmatrix(RunContext& ctx, int sys, int vcid)
{
    Vec3 r{}, nat{};
    transpt(ctx, sys, vcid, Vec3{0.0, 0.0, 0.0}, r, nat);
    LosChainMatrix M{};
    for (int d = 0; d < 6; ++d) {
        Vec6 b{};
        if (d < 3) {
            b[static_cast<std::size_t>(d)] = 1.0;
        } else {
            // Rotation about axis a of sys moves the vertex by e_a x r.
            const int a = d - 3;
            // With the vertex at r = (0, 0, 10), a unit rotation about X gives the lever (0, -10,
            // 0).
            const Vec3 lever = a == 0 ? Vec3{0.0, -r[2], r[1]} : a == 1 ? Vec3{r[2], 0.0, -r[0]} : Vec3{-r[1], r[0], 0.0};
            b = {lever[0], lever[1], lever[2], 0.0, 0.0, 0.0};
            b[static_cast<std::size_t>(d)] = 1.0;
        }
        Vec6 out{}, outloc{};
        transvec(ctx, vcid, sys, r, sys, b, out, outloc);
        for (int j = 0; j < 6; ++j) M[static_cast<std::size_t>(j)][static_cast<std::size_t>(d)] = out[static_cast<std::size_t>(j)];
    }
    return M;
}

void loschain(RunContext& ctx, const LosCoefTab& coef, int nsurf, int raycs, LosDofTab& rb)
{
    // The loops below only add, so old sums must go first; with nsurf 0 the table stays zero.
    rb = LosDofTab{};
    for (int i = 1; i <= nsurf; ++i) {
        const LosChainMatrix M = loschainmatrix(ctx, raycs, ctx.surftab.vcid[static_cast<std::size_t>(i)]);
        for (int c = 1; c <= kLosPositions; ++c) {
            for (int d = 1; d <= 6; ++d) {
                double sum = 0.0;
                for (int j = 1; j <= 6; ++j)
                    sum += coef.at(i, j, c) * M[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(d - 1)];
                rb.at(d, c) += sum;
            }
        }
    }
}

}  // namespace marvex
