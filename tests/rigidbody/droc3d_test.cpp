// Three-dimensional curvature change and its subtraction: a sphere cap deformed into a
// sphere of another radius, with and without an axial bias and a lateral shift of its
// vertex, gives the exact change in `roc3dres` (and in `rocres` on the nonlinear path) and
// the linearised one in `rocres`; the subtraction leaves a residual at rounding level.
#include <gtest/gtest.h>

#include <cmath>

#include "curvfixture.hpp"
#include "rigidbody/droc3d.hpp"

namespace marvex::testing {
namespace {

// Small against the cap radius of 1000, yet large enough to tell the exact result from the
// linearised one: 5 against 5 * 1000 / 1005 = 4.9751, a gap far wider than the 1e-6 tolerances
// used below.
constexpr double kDroc3dDr = 5.0;

// The name becomes the suffix of the generated test name, so it must be unique and hold no blanks
// or punctuation. The three numbers go to spherefield after the radius change, and the fit is
// expected to give them back.
struct Droc3dShape {
    const char* name;
    double bias, a, b;
};

class Droc3dSphere : public ::testing::TestWithParam<Droc3dShape> {};

// One call handles two cases of slot 1, a radius that grows and one that shrinks, so a mixed-up
// case index or sign would show.
TEST_P(Droc3dSphere, ExactAndLinearisedChangeOfRadius)
{
    const Droc3dShape p = GetParam();
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.spherefield(1, kDroc3dDr, p.bias, p.a, p.b);
    run.spherefield(2, -kDroc3dDr, 0.0);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    const double r0 = kCapRadius;
    const auto& off = cr.roc3dres(1, 1);
    EXPECT_NEAR(off[0], kDroc3dDr, 1e-6) << p.name;
    // In roc3dres place 1 holds the radius change plus the bias, 5.02 for the biased shape; in
    // rocres on this linear path the same place holds the bias by itself, 0.02.
    EXPECT_NEAR(off[1], kDroc3dDr + p.bias, 1e-6);
    EXPECT_NEAR(off[2], p.a, 1e-6);
    EXPECT_NEAR(off[3], p.b, 1e-6);
    EXPECT_NEAR(cr.rocres(1, 1)[0], kDroc3dDr * r0 / (r0 + kDroc3dDr), 1e-6);
    EXPECT_NEAR(cr.rocres(1, 1)[1], p.bias, 1e-6);
    EXPECT_NEAR(cr.roc3dres(1, 2)[0], -kDroc3dDr, 1e-6);
    // The linearised value divides by the deformed radius, so it is not symmetric in sign: growth
    // gives 4.9751 and shrinkage gives -5 * 1000 / 995 = -5.0251.
    EXPECT_NEAR(cr.rocres(1, 2)[0], -kDroc3dDr * r0 / (r0 - kDroc3dDr), 1e-6);
    // The flat disc and the one-node slot are passed over.
    for (int s = 2; s <= 3; ++s)
        for (double v : cr.roc3dres(s, 1)) EXPECT_EQ(v, 0.0);
    const std::string rep = run.reporttext();
    EXPECT_NE(rep.find("  INPUT SURFACE: Radius of Curvature Calculation (FE Units=mm)"), std::string::npos);
    EXPECT_NE(rep.find("     SID LID         dRoC          dTz          dRx          dRy"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Droc3dSphere,
                         ::testing::Values(Droc3dShape{"centred", 0.0, 0.0, 0.0}, Droc3dShape{"biased", 0.02, 0.0, 0.0},
                                           Droc3dShape{"shifted", 0.01, 1.5, -0.8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Droc3d, Roc3dWithAllSubtractsToRoundingAndMovesTheTiltsIntoRbres)
{
    CurvRun run;
    // Option 4 asks for the fitted 3D change to be subtracted. rbsub stays at the fixture's
    // setting, which permits this; the next test sets it to 0 and the subtraction is refused.
    run.ctx.fitopts.powsub[1] = 4;
    run.spherefield(1, kDroc3dDr, 0.01, 1.5, 0.0);
    run.spherefield(2, kDroc3dDr, 0.0);
    // No rbfit runs here, so the motion set is created by hand. It starts at 0, so the values
    // checked below are what droc3d itself put there.
    run.rb.dist.create(run.nslot, 2);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_LT(run.maxuz(1), 1e-9);
    EXPECT_LT(run.maxuz(2), 1e-9);
    for (std::int64_t e = 1; e <= 61; ++e) EXPECT_NEAR(run.value9(1, e), 0.0, 1e-9);
    const auto& m = run.rb.dist.at(1, 1);
    EXPECT_NEAR(m[2], 0.01, 1e-8);
    EXPECT_NEAR(m[3], 0.0, 1e-12);
    // A lateral vertex shift acts as a tilt: atan(1.5 / 1000) = 0.0014999989 about y. The plain
    // ratio 0.0015 is off by about 1.1e-9, just outside the tolerance, so the arctangent is
    // needed. A shift in the other direction gives a negative tilt about x, as the nonlinear test
    // shows.
    EXPECT_NEAR(m[4], std::atan(1.5 / kCapRadius), 1e-9);
    EXPECT_EQ(run.warnings().find("dROC can NOT be subtracted"), std::string::npos);
}

TEST(Droc3d, Roc3dWithDecWarnsAndLeavesTheSlotAlone)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 4;
    run.ctx.fitopts.rbsub[1] = 0;
    run.rb.dist.create(run.nslot, 2);
    run.spherefield(1, kDroc3dDr, 0.0);
    const double before = run.vals(1, 30)[2];
    // A marker in the fit-value place, set after the field is loaded. Finding 7 again afterwards
    // shows that the refused subtraction wrote neither the displacement nor the fit value,
    // although the radius change itself is still computed.
    run.vals(1, 30)[planeplace(run.ra, 9)] = 7.0;
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], kDroc3dDr, 1e-6);
    EXPECT_EQ(run.vals(1, 30)[2], before);
    EXPECT_EQ(run.value9(1, 30), 7.0);
    EXPECT_NE(run.warnings().find(" **Warning: dROC can NOT be subtracted unless"), std::string::npos);
}

TEST(Droc3d, ModeTwoPrintsTheCorrectedTitleAndSubtractsNothing)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    // The subtraction is requested, so the sag change that survives below is due to the mode and
    // not to the option.
    run.ctx.fitopts.powsub[1] = 4;
    run.spherefield(1, kDroc3dDr, 0.0);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Corrected, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], kDroc3dDr, 1e-6);
    EXPECT_GT(run.maxuz(1), 0.02);
    EXPECT_NE(run.reporttext().find("ACTUATOR CORRECTED SURFACE: Radius of Curvature Calculation"), std::string::npos);
}

TEST(Droc3d, NorocClearsAndPrintsNothing)
{
    CurvRun run;
    // Printing is on, so a missing heading can be put down to noroc alone. The results can still
    // be read at slot 1, case 1, and hold 0.
    run.ctx.outopts.diagprt = 1;
    run.ctx.paramcopy.noroc = 1;
    run.spherefield(1, kDroc3dDr, 0.0);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(run.reporttext().find("Radius of Curvature"), std::string::npos);
}

// With four segments and antisymmetry in both planes, neither curvature nor lateral shift is a
// free unknown. A real radius change of 5 is loaded, yet the results stay at 0.
TEST(Droc3d, AntisymmetricQuarterModelSolvesNothing)
{
    CurvRun run;
    run.ctx.runcontrol.nseg = 4;
    run.ctx.runcontrol.symmtype = SymmType::AA;
    run.spherefield(1, kDroc3dDr, 0.0);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], 0.0, 1e-9);
    EXPECT_EQ(cr.rocres(1, 1)[0], 0.0);
    EXPECT_EQ(cr.roc3dres(1, 1)[2], 0.0);
}

TEST(Droc3d, AxisymmetricModelHoldsTheLateralShift)
{
    CurvRun run;
    run.ctx.runcontrol.nseg = 1;
    run.ctx.runcontrol.axisym = 1;
    run.spherefield(1, kDroc3dDr, 0.01);
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], kDroc3dDr, 1e-6);
    // Exact comparison: a held unknown must be left at 0, while a fitted one would be expected to
    // carry rounding noise.
    EXPECT_EQ(cr.roc3dres(1, 1)[2], 0.0);
    EXPECT_EQ(cr.roc3dres(1, 1)[3], 0.0);
}

TEST(Droc3d, FlatConicSlotStaysFiniteWithZeroChangeAndNoRow)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.surftab.geomtype[2] = 1;  // a conic of radius 0
    run.ctx.fitopts.powsub[2] = 4;
    run.rb.dist.create(run.nslot, 2);
    // Entries 62 to 122 are the nodes of slot 2. They get a uniform despace with a slight slope in
    // x, so the fit has something to work on while the radius of 0 threatens divisions by zero.
    // Entry numbers start at 1 and the arrays at 0, hence e - 1.
    for (std::int64_t e = 62; e <= 122; ++e) run.vals(1, e)[2] = 0.03 + 1e-6 * run.g.gridxyz[static_cast<std::size_t>(e - 1)][0];
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    for (double v : cr.roc3dres(2, 1)) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(cr.roc3dres(2, 1)[0], 0.0);
    EXPECT_EQ(cr.rocres(2, 1)[0], 0.0);
    for (double v : run.rb.dist.at(2, 1)) EXPECT_TRUE(std::isfinite(v));
    // The heading may still be printed; what must be absent is the row of surface 20, case 1,
    // matched by its fixed-width columns.
    EXPECT_EQ(run.reporttext().find("      20   1"), std::string::npos);
}

TEST(Droc3d, SingularSystemGivesZeroChangeAndAWarning)
{
    CurvRun run;
    run.ctx.runcontrol.nseg = 4;  // curvature and bias only
    run.ctx.runcontrol.symmtype = SymmType::SS;
    // Only one small ring carries weight: there the curvature and the bias move the sag
    // alike, by terms of ordinary size.
    const double rr = std::sqrt(2.0);
    for (std::int64_t e = 1; e <= 61; ++e) {
        const auto ie = static_cast<std::size_t>(e - 1);
        auto& p = run.g.gridxyz[ie];
        const bool ring = e >= 26 && e <= 37;
        // Weight column 1 is the one the fits use. The twelve ring nodes get 1/12 each, a sum of
        // 1, so the system is singular through its geometry and not through missing weight. With
        // one common radius the curvature term is the same number c at each node, and the
        // determinant is c * c * 1 - c * c = 0.
        run.g.gridwt[ie][1] = ring ? 1.0 / 12.0 : 0.0;
        // x and y are scaled before the stored radius is overwritten, since both factors need the
        // old p[3]. The node keeps its angle and moves to radius rr.
        if (ring) p[0] *= rr / p[3], p[1] *= rr / p[3], p[3] = rr;
    }
    CurvRes cr;
    droc3d(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(cr.rocres(1, 1)[0], 0.0);
    const std::string w = run.warnings();
    EXPECT_NE(w.find("*3D RoC fit singular, no dRoC: S#,LID="), std::string::npos);
    EXPECT_NE(w.find("Surface ID="), std::string::npos);
}

TEST(NlDroc3d, ExactChangeOnRoc3dSlotsAndSubtractionWhateverTheRigidOption)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.fitopts.powsub[1] = 4;
    run.ctx.fitopts.rbsub[1] = 0;  // DEC: warned about, subtracted all the same
    run.rb.dist.create(run.nslot, 2);
    run.spherefield(1, kDroc3dDr, 0.01, 0.0, 1.2);
    run.spherefield(2, -kDroc3dDr, 0.0);
    const std::vector<double> def = run.undeformed();
    CurvRes cr;
    nldroc3d(run.ctx, run.nslot, run.g, run.ra, run.rb, cr, {}, def);
    EXPECT_NEAR(cr.rocres(1, 1)[0], kDroc3dDr, 1e-6);
    // On the nonlinear path rocres takes the exact form, so place 1 is 5.01, change plus bias,
    // where the linear path would give 0.01.
    EXPECT_NEAR(cr.rocres(1, 1)[1], kDroc3dDr + 0.01, 1e-6);
    EXPECT_NEAR(cr.roc3dres(1, 1)[3], 1.2, 1e-6);
    EXPECT_NEAR(cr.rocres(1, 2)[0], -kDroc3dDr, 1e-6);
    EXPECT_LT(run.maxuz(1), 1e-9);
    EXPECT_LT(run.maxuz(2), 1e-9);
    EXPECT_NEAR(run.rb.dist.at(1, 1)[3], -std::atan(1.2 / kCapRadius), 1e-9);
    EXPECT_NE(run.warnings().find("dROC can NOT be subtracted"), std::string::npos);
    EXPECT_NE(run.reporttext().find("INPUT SURFACE: Radius of Curvature / Power Calculation (FE Units=mm)"),
              std::string::npos);
}

TEST(NlDroc3d, SlotsWithoutRoc3dAreNotFittedButGetTheirFitValues)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 1;  // SAG
    run.spherefield(1, kDroc3dDr, 0.0);
    const std::vector<double> def = run.undeformed();
    CurvRes cr;
    nldroc3d(run.ctx, run.nslot, run.g, run.ra, run.rb, cr, {}, def);
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);
    // For a SAG slot the fit value is the plain z displacement. The check against 0 after it makes
    // sure that the equality is not met by two empty values.
    EXPECT_EQ(run.value9(1, 40), run.vals(1, 40)[2]);
    EXPECT_NE(run.value9(1, 40), 0.0);
}

}  // namespace
}  // namespace marvex::testing
