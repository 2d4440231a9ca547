// Radial-growth correction on the R = 1000 sphere cap: uniform in-plane growth, whose FE
// sag change is only the slide of the nodes along the curve, leaves no residual; a node
// outside the sphere stops the run naming it.
#include <gtest/gtest.h>

#include <cmath>

#include "rigidbody/radialcorr.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

struct RadialcorrCapRun : RigidRun {
    static constexpr double kEps = 1e-4;
    RadialcorrCapRun()
    {
        ctx.surftab.geomtype[1] = 1;  // CONIC
        ctx.surftab.geomprm[1][1] = kCapRadius;
        // Uniform radial growth of the cap: in-plane motion eps·(x, y) and the sag change
        // of a node sliding along the sphere.
        for (std::int64_t e = 1; e <= 61; ++e) {
            const auto& p = g.gridxyz[static_cast<std::size_t>(e - 1)];
            const double q = std::sqrt(kCapRadius * kCapRadius - p[3] * p[3]);
            double* u = vals(1, e);
            u[0] = kEps * p[0];
            u[1] = kEps * p[1];
            u[2] = p[0] / q * u[0] + p[1] / q * u[1];
            u[planeplace(ra, 8)] = 5.0;
        }
    }
};

TEST(RadialCorrection, UniformGrowthLeavesNoResidual)
{
    RadialcorrCapRun run;
    std::vector<double> sagchange;
    for (std::int64_t e = 1; e <= 61; ++e) sagchange.push_back(run.vals(1, e)[2]);
    radialcorr(run.ctx, RadcorStage::DistAfter, run.nslot, run.g, run.ra, 0, run.rb, {});
    for (std::int64_t e = 1; e <= 61; ++e) {
        const double* u = run.vals(1, e);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(u[k], 0.0, 1e-12) << e;
        EXPECT_NEAR(u[planeplace(run.ra, 8)], 5.0 - sagchange[static_cast<std::size_t>(e - 1)], 1e-12);
        EXPECT_NEAR(run.value9(1, e), 0.0, 1e-12);
    }
}

TEST(RadialCorrection, GrowthResidualOfTheFitIsRemovedByTheLinearSequence)
{
    RadialcorrCapRun run;
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    // Without the correction the growth leaves a residual after the rigid-body subtraction.
    {
        RadialcorrCapRun plain;
        plain.ctx.runcontrol.dispcomp = DispComp::Norm;
        rbfit(plain.ctx, RbMode::Dist, plain.nslot, plain.g, plain.ra, 0, plain.rb);
        rbsubtract(plain.ctx, RbMode::Dist, plain.nslot, plain.g, plain.ra, plain.rb, {});
        double worst = 0;
        for (std::int64_t e = 1; e <= 61; ++e) worst = std::max(worst, std::fabs(plain.value9(1, e)));
        EXPECT_GT(worst, 1e-6);
    }
    radialcorr(run.ctx, RadcorStage::DistBefore, run.nslot, run.g, run.ra, 0, run.rb, {});
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    rbsubtract(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, {});
    radialcorr(run.ctx, RadcorStage::DistAfter, run.nslot, run.g, run.ra, 0, run.rb, {});
    for (std::int64_t e = 1; e <= 61; ++e) EXPECT_NEAR(run.value9(1, e), 0.0, 1e-10) << e;
}

TEST(RadialCorrection, NodeOutsideTheSurfaceStopsNamingIt)
{
    RadialcorrCapRun run;
    run.ctx.surftab.geomprm[1][1] = 50.0;  // nodes at radius 60 and beyond miss the sphere
    const std::string screen =
        screenofstop(run.ctx, [&] { radialcorr(run.ctx, RadcorStage::DistBefore, run.nslot, run.g, run.ra, 0, run.rb, {}); });
    EXPECT_NE(screen.find("FATAL ERROR: node does NOT fit on surface"), std::string::npos);
    EXPECT_NE(screen.find("Sid=10 Gid="), std::string::npos) << screen;
    const auto rep = run.report();
    bool found = false;
    for (const auto& l : rep) found = found || l.find("check surface geometry specification") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace marvex::testing
