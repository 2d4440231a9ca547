// The diffractive path difference: the elastic motion of each grid across the grating
// lines, and the path difference it gives, on the flat disc of the rigid-body fixture
// carrying a grating.
#include <gtest/gtest.h>

#include "rigidbody/diffopd.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidfixture.hpp"

namespace marvex {
namespace {

// Disc (slot 2) with grating lines across x: A = (1, 0, 0), Deff = 0.01, lambda_s = 5e-4;
// the centre node has no usable spacing.
struct GratingRun : testing::RigidRun {
    static constexpr double kDeff = 0.01, kLambda = 5e-4;
    DiffTab dt;

    GratingRun() : RigidRun(2)
    {
        ctx.surftab.diforder[2] = 1;
        ctx.surftab.difwave[2] = kLambda;
        for (std::int64_t e = 0; e < g.ngt; ++e)
            if (g.gridtab[static_cast<std::size_t>(e)][0] == 2) g.gratdata[static_cast<std::size_t>(e)] = {1.0, 0.0, 0.0, kDeff};
        g.gratdata[61] = {1.0, 0.0, 0.0, 0.0};  // first node of the disc
        dt.create(g.ngt, 2);
    }
};

TEST(DiffOpd, RigidMotionGivesNoPathDifferenceAndAStretchDoes)
{
    GratingRun r;
    // both cases a rigid motion of the disc about an off-vertex point, fitted; then case 2
    // gets a uniform shift d along the grating gradient on top of its fitted motion
    r.rigidmotion(2, 1, {1e-3, -2e-3, 5e-4}, {1e-5, -2e-5, 3e-5}, {7.0, -4.0, 0.0});
    r.rigidmotion(2, 2, {1e-3, -2e-3, 5e-4}, {1e-5, -2e-5, 3e-5}, {7.0, -4.0, 0.0});
    rbfit(r.ctx, 1, r.nslot, r.g, r.ra, 0, r.rb);
    const double d = 2e-4;
    for (std::int64_t e = 62; e <= 122; ++e) r.vals(2, e)[0] += d;
    diffopd(r.ctx, r.nslot, r.g, r.ra, r.rb.dist, r.dt);
    for (std::int64_t e = 62; e <= 122; ++e) {
        const bool centre = e == 62;
        EXPECT_NEAR(r.dt.at(e, 2, 1), 0.0, 1e-13) << e;
        EXPECT_NEAR(r.dt.at(e, 3, 1), 0.0, 1e-13) << e;
        EXPECT_NEAR(r.dt.at(e, 2, 2), d, 1e-13) << e;  // the spacing change is computed for every node
        EXPECT_EQ(r.dt.at(e, 1, 2), centre ? 0.0 : 1.0 / GratingRun::kDeff) << e;
        EXPECT_NEAR(r.dt.at(e, 3, 2), centre ? 0.0 : -GratingRun::kLambda * d / GratingRun::kDeff, 1e-13) << e;
    }
    // entries of surfaces without a grating stay zero
    for (std::int64_t e = 1; e <= 61; ++e)
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(r.dt.at(e, col, 2), 0.0);
}

TEST(DiffOpd, OrderZeroLeavesTheTableEmpty)
{
    GratingRun r;
    r.ctx.surftab.diforder[2] = 0;
    for (std::int64_t e = 62; e <= 122; ++e) r.vals(1, e)[0] = 1e-3;
    diffopd(r.ctx, r.nslot, r.g, r.ra, r.rb.dist, r.dt);
    for (double v : r.dt.v) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace marvex
