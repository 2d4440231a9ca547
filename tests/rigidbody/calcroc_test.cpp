// Curvature change with rigid-body terms: a sphere cap whose radius changed, with or
// without a rigid motion, gives the change of curvature and the motion; the subtraction
// takes both out; nodes beyond the conic's rim give a warning and no change.
#include <gtest/gtest.h>

#include <cmath>

#include "curvfixture.hpp"
#include "rigidbody/calcroc.hpp"

namespace marvex::testing {
namespace {

// Added to the cap's radius of 1000, so the changed sphere has radius 1002.
constexpr double kCalcrocDr = 2.0;

TEST(Calcroc, SagChangeGivesTheLinearisedRadiusChange)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.spherefield(1, kCalcrocDr, 0.0);
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    // The curvature change is dc = 1/1002 - 1/1000, about -1.996e-6, and -dc·1000² gives about
    // 1.996 instead of the full 2.0.
    const double want = kCalcrocDr * kCapRadius / (kCapRadius + kCalcrocDr);  // -dc·R0²
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], want, 1e-4 * want);
    EXPECT_EQ(cr.rocres(1, 1)[0], cr.roc3dres(1, 1)[0]);
    EXPECT_NEAR(cr.roc3dres(1, 1)[1], 0.0, 1e-6);
    EXPECT_EQ(cr.roc3dres(1, 2)[0], 0.0);  // nothing moved in case 2
    EXPECT_NE(run.reporttext().find("  INPUT SURFACE: Radius of Curvature change  (FE Units=mm)"), std::string::npos);
}

// A rigid motion also moves the cap nodes in z, so the fit must assign all of it to bias and tilts
// and none to curvature.
TEST(Calcroc, RigidMotionWithAllIsFittedAlongsideAndSubtracted)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 4;
    run.rigidmotion(1, 1, {0.0, 0.0, 0.02}, {1e-5, -2e-5, 0.0}, {0.0, 0.0, 0.0});
    run.rb.dist.create(run.nslot, 2);
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    const auto& r = cr.roc3dres(1, 1);
    EXPECT_NEAR(r[0], 0.0, 1e-6);
    EXPECT_NEAR(r[1], 0.02, 1e-9);
    EXPECT_NEAR(r[2], 1e-5, 1e-12);
    EXPECT_NEAR(r[3], -2e-5, 1e-12);
    EXPECT_LT(run.maxuz(1), 1e-9);
    // The motion table holds three translations, then three rotations, so its entries 2 and 4
    // match fit values 1 and 3.
    EXPECT_NEAR(run.rb.dist.at(1, 1)[2], 0.02, 1e-9);
    EXPECT_NEAR(run.rb.dist.at(1, 1)[4], -2e-5, 1e-12);
}

TEST(Calcroc, SubtractionTakesOutTheFittedConic)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 4;
    run.rb.dist.create(run.nslot, 2);
    run.spherefield(1, kCalcrocDr, 0.0);
    // Taken before the call because calcroc changes the displacements in place; the peak is about
    // 0.01, at the rim, so the residual must stay below about 1e-8.
    const double before = run.maxuz(1);
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_LT(run.maxuz(1), 1e-6 * before);
}

TEST(Calcroc, NodesBeyondTheRimWarnAndGiveNoChange)
{
    CurvRun run;
    run.ctx.surftab.roc[1] = 90.0;  // the cap's outer ring (r = 100) lies beyond the rim
    // The field is built from kCapRadius, not from the table's 90, so its sags stay finite; with
    // 90 the root's argument at r = 100 would be 1 - (100/90)², about -0.23.
    run.spherefield(1, kCalcrocDr, 0.0);
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);
    EXPECT_NE(run.warnings().find("beyond the rim"), std::string::npos);
}

TEST(Calcroc, OffAxisSlotWarnsOnceAndFlatSlotIsPassedOver)
{
    CurvRun run;
    run.ctx.surftab.geomtype[2] = 1;  // radius 0: passed over
    run.spherefield(1, kCalcrocDr, 0.0);
    std::vector<std::array<double, 3>> axes(4, {0.0, 0.0, 1.0});
    // A unit vector (0.01 + 0.99 = 1) tilted about 5.7 degrees from z.
    axes[1] = {0.0, 0.1, std::sqrt(0.99)};
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, axes);
    const std::string w = run.warnings();
    const auto at = w.find(" **Warning: Linear fit to dRoC for offaxis is");
    ASSERT_NE(at, std::string::npos);
    // Searching from one character past the first hit finds any repeat, such as one for the second
    // load case.
    EXPECT_EQ(w.find(" **Warning: Linear fit to dRoC", at + 1), std::string::npos);
    for (double v : cr.roc3dres(2, 1)) EXPECT_EQ(v, 0.0);
}

TEST(Calcroc, NorocLeavesEverythingAtZero)
{
    CurvRun run;
    run.ctx.paramcopy.noroc = 1;
    run.spherefield(1, kCalcrocDr, 0.0);
    CurvRes cr;
    calcroc(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    // The same field gives about 1.996 in the first test, so the zero comes from the noroc
    // setting.
    EXPECT_EQ(cr.roc3dres(1, 1)[0], 0.0);
    EXPECT_EQ(run.warnings(), "");
}

}  // namespace
}  // namespace marvex::testing
