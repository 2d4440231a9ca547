// Combination by optic: two surfaces of one lens in different frames end with one motion,
// each expressed in its own frame; shares are printed; zero total weight is an error.
#include <gtest/gtest.h>

#include "records/cordtab.hpp"
#include "rigidbody/combinerb.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex::testing {
namespace {

constexpr double kRx = 1e-4;

struct LensRun : DriverRun {
    RbRes rb;
    std::vector<double> weights{0.0, 3.0, 1.0, 2.0};
    LensRun()
    {
        resetcord(ctx.cordtab);
        // The second face: 10 units along z, its axes turned 90 degrees about z.
        CordEntry face;
        face.id = 7;
        face.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        face.origin = {0, 0, 10};
        appendcord(ctx.cordtab, face);
        for (int s = 1; s <= 3; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = 10 * s;
        ctx.surftab.vcid[2] = 7;
        ctx.surftab.opticid[1] = 5;
        ctx.surftab.opticid[2] = 5;
        ctx.iparam[21] = 1;
        ctx.outopts.diagprt = 1;
        rb.dist.create(3, 1);
    }
};

TEST(CombineByOptic, RotationAboutFirstVertexIsOneMotionInEachFrame)
{
    LensRun run;
    run.rb.dist.at(1, 1) = {0, 0, 0, kRx, 0, 0};
    // The same rigid rotation seen from the second face: its vertex moves by R x (0, 0, 10).
    run.rb.dist.at(2, 1) = {-10 * kRx, 0, 0, 0, -kRx, 0};
    run.rb.dist.at(3, 1) = {1, 2, 3, 4, 5, 6};
    const RbGroups grp = combinerb(run.ctx, 3, run.weights, run.rb);
    EXPECT_EQ(grp, (RbGroups{1, 1, -1, 0}));
    const std::array<double, 6> first{0, 0, 0, kRx, 0, 0}, second{-10 * kRx, 0, 0, 0, -kRx, 0};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(run.rb.dist.at(1, 1)[k], first[k], 1e-15);
        EXPECT_NEAR(run.rb.dist.at(2, 1)[k], second[k], 1e-15);
    }
    EXPECT_EQ(run.rb.dist.at(3, 1), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    const auto rep = run.report();
    ASSERT_GE(rep.size(), 2u);
    EXPECT_EQ(rep[rep.size() - 2], "      10      10       0    0.7500");
    EXPECT_EQ(rep[rep.size() - 1], "      20      10       0    0.2500");
}

TEST(CombineByOptic, WeightedMeanAboutTheMasterVertex)
{
    LensRun run;
    run.rb.dist.at(1, 1) = {0, 0, 0, kRx, 0, 0};
    run.rb.dist.at(2, 1) = {0.4, 0, 0, 0, 0, 0};  // along the face's x, the master's y
    combinerb(run.ctx, 3, run.weights, run.rb);
    const std::array<double, 6> want{0, 0.1, 0, 0.75 * kRx, 0, 0};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(run.rb.dist.at(1, 1)[k], want[k], 1e-15);
}

TEST(CombineByOptic, OffWithoutCombrbAndZeroWeightIsAnError)
{
    LensRun run;
    run.ctx.iparam[21] = 0;
    run.rb.dist.at(2, 1) = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(combinerb(run.ctx, 3, run.weights, run.rb)[0], 0);
    EXPECT_EQ(run.rb.dist.at(2, 1)[0], 1.0);

    run.ctx.iparam[21] = 1;
    run.weights = {0, 0, 0, 0};
    const std::string screen = screenofstop(run.ctx, [&] { combinerb(run.ctx, 3, run.weights, run.rb); });
    EXPECT_NE(screen.find("zero total weight"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex::testing
