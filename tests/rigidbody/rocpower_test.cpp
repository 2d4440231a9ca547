// Radius of curvature and power change and their subtraction: a known bias-and-defocus
// field gives its amplitudes and the paraxial radius estimate; a sphere of changed radius
// gives the change in the on-axis and off-axis fits; each SUBT choice leaves a residual
// at rounding level; the warnings, the tables and the nonlinear member's differences.
#include <gtest/gtest.h>

#include <cmath>

#include "curvfixture.hpp"
#include "rigidbody/rocpower.hpp"

namespace marvex::testing {
namespace {

constexpr double kRocpowerDr = 5.0;
// The outer ring of the shared fixture's slots lies at 20·5 = 100, so ρ runs from 0 at the centre
// to 1 at the rim. If the rings move, this value has to follow, or the expected amplitudes no
// longer hold.
constexpr double kRmax = 100.0;

// Slot 1, case lc: bias + amp·(2ρ² − 1) along the direction dir(e).
template <class Dir>
void powerfield(CurvRun& run, std::int64_t lc, double bias, double amp, Dir dir)
{
    // Only the three translations are written, so any rotation found afterwards comes from the
    // subtraction. With bias 0.003 and amp 0.002 the centre gets 0.003 − 0.002 = 0.001 and the rim
    // 0.003 + 0.002 = 0.005.
    for (std::int64_t e = 1; e <= 61; ++e) {
        const double rho = run.g.gridxyz[static_cast<std::size_t>(e - 1)][3] / kRmax;
        const double f = bias + amp * (2 * rho * rho - 1);
        const std::array<double, 3> v = dir(e);
        for (int i = 0; i < 3; ++i) run.vals(lc, e)[i] = f * v[static_cast<std::size_t>(i)];
    }
}

TEST(Rocpower, SagPowerFitGivesAmplitudesEstimateAndSubtractsToZero)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.fitopts.powsub[1] = 1;  // SAG
    powerfield(run, 1, 0.003, 0.002, [](std::int64_t) { return std::array<double, 3>{0, 0, 1}; });
    // Pure bias with no power: the fit has to keep the two terms apart and the cases independent
    // of each other.
    powerfield(run, 2, -0.001, 0.0, [](std::int64_t) { return std::array<double, 3>{0, 0, 1}; });
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.rocres(1, 1)[0], 0.002, 1e-14);
    EXPECT_NEAR(cr.rocres(1, 1)[1], 0.003, 1e-14);
    EXPECT_NEAR(cr.powcoef[cr.index(1, 1)][1], 0.002, 1e-14);
    // A sag of r²/(2R) changes by −r²·dR/(2R²), and the power term grows as 2a·r²/Rmax². Equating
    // the two gives dR = −4a·R²/Rmax², here −4·0.002·1e6/1e4 = −0.8.
    EXPECT_NEAR(cr.rocres(1, 1)[2], -4 * 0.002 * kCapRadius * kCapRadius / (kRmax * kRmax), 1e-9);
    EXPECT_NEAR(cr.rocres(1, 2)[1], -0.001, 1e-14);
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);  // no best-sphere fits on a power slot
    EXPECT_LT(run.maxuz(1), 1e-14);
    for (std::int64_t e = 1; e <= 61; ++e) EXPECT_NEAR(run.value9(1, e), 0.0, 1e-14);
    // The rotations took the slope of the power term: Ry gained dz/dx = 4·a·x/Rmax².
    const auto ie = std::size_t{40};
    // Entry 41 (index 40) is on the ring of radius 80 and off both axes, so neither expected
    // rotation is zero. Rx carries the opposite sign because it follows −dz/dy.
    EXPECT_NEAR(run.vals(1, 41)[4], 4 * 0.002 * run.g.gridxyz[ie][0] / (kRmax * kRmax), 1e-14);
    EXPECT_NEAR(run.vals(1, 41)[3], -4 * 0.002 * run.g.gridxyz[ie][1] / (kRmax * kRmax), 1e-14);
    const std::string rep = run.reporttext();
    EXPECT_NE(rep.find("     SID LID         dPow       dBias"), std::string::npos);
    EXPECT_NE(rep.find("INPUT SURFACE: Radius of Curvature / Power Calculation (FE Units=mm)"), std::string::npos);
    EXPECT_NE(run.warnings().find(" **Warning: When Power is subtracted prior"), std::string::npos);
}

TEST(Rocpower, NormPowerIsFittedAndRemovedAlongTheNormals)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 2;  // NORM
    auto normal = [&](std::int64_t e) { return run.g.gridnorm[static_cast<std::size_t>(e - 1)]; };
    // At the rim f = 0.001 − 0.004 = −0.003 and the cap normals lean by 100/1000, so the field has
    // lateral parts of about 3e-4. A fit of the z values alone would miss these amplitudes at
    // 1e-14, and removing only z would leave the lateral parts behind.
    powerfield(run, 1, 0.001, -0.004, normal);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.rocres(1, 1)[0], -0.004, 1e-14);
    EXPECT_NEAR(cr.rocres(1, 1)[1], 0.001, 1e-14);
    for (std::int64_t e = 1; e <= 61; ++e)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(run.vals(1, e)[i], 0.0, 1e-15);
}

TEST(Rocpower, SphereOfChangedRadiusGivesTheChangeOnAndOffAxis)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.spherefield(1, kRocpowerDr, 0.0);
    run.spherefield(2, kRocpowerDr, 0.004, 2.0, 0.0);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.rocres(1, 1)[0], kRocpowerDr, 1e-6);
    // On a power slot this second value is the bias; here, with no bias in the field, it equals
    // the radius change.
    EXPECT_NEAR(cr.rocres(1, 1)[1], kRocpowerDr, 1e-6);
    EXPECT_NEAR(cr.roc3dres(1, 1)[0], kRocpowerDr, 1e-6);
    EXPECT_NEAR(cr.roc3dres(1, 1)[2], 0.0, 1e-6);
    // Shifted: only the off-axis fit explains it.
    EXPECT_NEAR(cr.roc3dres(1, 2)[0], kRocpowerDr, 1e-6);
    // Index 1 holds the axial move of the centre of curvature: the radius change plus the bias, 5
    // + 0.004 = 5.004. The lateral shift comes after it, at index 2.
    EXPECT_NEAR(cr.roc3dres(1, 2)[1], kRocpowerDr + 0.004, 1e-6);
    EXPECT_NEAR(cr.roc3dres(1, 2)[2], 2.0, 1e-6);
    const std::string rep = run.reporttext();
    EXPECT_NE(rep.find("     dRoC(1D) = CoC ON-Axis"), std::string::npos);
    EXPECT_NE(rep.find("     dRoC(3D) = CoC OFF-Axis"), std::string::npos);
    EXPECT_NE(rep.find("     SID LID         dRoC       dCoCx       dCoCy      dCoCz        RMS   k"), std::string::npos);
}

struct SubtCase {
    const char* name;
    int powsub;
    double a;  // lateral shift of the deformed sphere
};

class RocpowerSubtraction : public ::testing::TestWithParam<SubtCase> {};

// The field mixes a radius change, a z bias of 0.002 and, in one case, a lateral shift. The chosen
// fit must explain the whole field, since anything it misses shows up in the residual.
TEST_P(RocpowerSubtraction, LeavesARoundingLevelResidualAndMovesTheBiasToTheRigidBody)
{
    const SubtCase p = GetParam();
    CurvRun run;
    run.ctx.fitopts.powsub[1] = p.powsub;
    run.spherefield(1, kRocpowerDr, 0.002, p.a, 0.0);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_LT(run.maxuz(1), 1e-9) << p.name;
    for (std::int64_t e = 1; e <= 61; ++e) EXPECT_NEAR(run.value9(1, e), 0.0, 1e-9);
    // The bias is not lost when the sphere is subtracted: it is found again as Tz of the slot's
    // rigid motion, so a change to the subtraction has to keep both results in step.
    EXPECT_NEAR(run.rb.dist.at(1, 1)[2], 0.002, 1e-8);
    EXPECT_EQ(run.warnings().find("When ROC is subtracted"), std::string::npos);
}

// The on-axis choice is paired only with a shift of 0, because a fit whose centre stays on the
// axis cannot absorb a lateral move. The names become parts of test names, so they must be unique
// and hold no blanks.
INSTANTIATE_TEST_SUITE_P(Choices, RocpowerSubtraction,
                         ::testing::Values(SubtCase{"roc1d", 3, 0.0}, SubtCase{"roc3d", 4, 0.0},
                                           SubtCase{"roc3dshifted", 4, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rocpower, BothWarningsOnceEachWithoutRigidBodySubtraction)
{
    CurvRun run;
    run.ctx.fitopts.powsub[1] = 3;
    run.ctx.fitopts.rbsub[1] = -1;
    run.ctx.surftab.geomtype[2] = 1;
    run.ctx.fitopts.powsub[2] = 1;
    run.ctx.fitopts.rbsub[2] = -1;
    // Slots 1 and 3 both ask for an ROC choice, so a warning written per slot would appear twice
    // and fail the second search below.
    run.ctx.fitopts.powsub[3] = 3;  // one node: not visited, but counted for the warning
    run.ctx.fitopts.rbsub[3] = -1;
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    const std::string w = run.warnings();
    const auto p1 = w.find(" **Warning: When Power is subtracted prior");
    const auto p2 = w.find(" **Warning: When ROC is subtracted prior to");
    ASSERT_NE(p1, std::string::npos);
    ASSERT_NE(p2, std::string::npos);
    EXPECT_EQ(w.find(" **Warning: When Power", p1 + 1), std::string::npos);
    EXPECT_EQ(w.find(" **Warning: When ROC", p2 + 1), std::string::npos);
}

TEST(Rocpower, ModeTwoWritesTablesButSubtractsNothing)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.fitopts.powsub[1] = 3;
    run.spherefield(1, kRocpowerDr, 0.0);
    const double before = run.maxuz(1);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Corrected, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_NEAR(cr.rocres(1, 1)[0], kRocpowerDr, 1e-6);
    // Exact equality is meant: the values must be untouched, not merely restored to within
    // rounding.
    EXPECT_EQ(run.maxuz(1), before);
    EXPECT_NE(run.reporttext().find("ACTUATOR CORRECTED SURFACE: Radius of Curvature / Power Calculation"),
              std::string::npos);
    EXPECT_EQ(run.warnings(), "");
}

TEST(Rocpower, ConicOfZeroRadiusWithoutPowerFitsOnlyTheBias)
{
    CurvRun run;
    run.ctx.surftab.geomtype[2] = 1;  // radius 0
    for (std::int64_t e = 62; e <= 122; ++e) run.vals(1, e)[2] = 0.01;
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_EQ(cr.rocres(2, 1)[0], 0.0);
    EXPECT_EQ(cr.roc3dres(2, 1)[0], 0.0);
    // With a base radius of 0, a curvature taken as 1/R would be infinite, so the off-axis results
    // are also checked to be finite numbers.
    for (double v : cr.roc3dres(2, 1)) EXPECT_TRUE(std::isfinite(v));
}

// Entries 26 to 37 are the ring at r = 60, where 2·0.6² − 1 = −0.28 at each node. Any bias and
// amplitude with the same bias − 0.28·amp fit equally well, so the equations are singular. The
// twelve weights of 1/12 still add up to 1, which leaves the ring as the only cause.
TEST(Rocpower, SingularPowerFitAbandonsTheSlot)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.fitopts.powsub[1] = 3;
    // Only one ring carries weight: bias and power cannot be told apart.
    for (std::int64_t e = 1; e <= 61; ++e)
        run.g.gridwt[static_cast<std::size_t>(e - 1)][1] = (e >= 26 && e <= 37) ? 1.0 / 12.0 : 0.0;
    run.spherefield(1, kRocpowerDr, 0.0);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    // Nothing half-computed may stay behind: both result records remain at 0 and the table legend
    // is missing from the report.
    for (double v : cr.rocres(1, 1)) EXPECT_EQ(v, 0.0);
    for (double v : cr.roc3dres(1, 1)) EXPECT_EQ(v, 0.0);
    const std::string rep = run.reporttext();
    EXPECT_NE(rep.find(" Power Fit is Singular for Surf#="), std::string::npos);
    EXPECT_EQ(rep.find("dRoC(1D)"), std::string::npos);
}

TEST(Rocpower, NorocWritesNothing)
{
    CurvRun run;
    run.ctx.outopts.diagprt = 1;
    // The switch wins over the other settings: diagnostics and a SAG subtraction are both
    // requested, yet no fit is stored and no heading is written.
    run.ctx.paramcopy.noroc = 1;
    run.ctx.fitopts.powsub[1] = 1;
    run.spherefield(1, kRocpowerDr, 0.0);
    CurvRes cr;
    rocpower(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, cr, {});
    EXPECT_EQ(cr.rocres(1, 1)[0], 0.0);
    EXPECT_EQ(run.reporttext().find("Begin RoC"), std::string::npos);
    EXPECT_EQ(run.reporttext().find("Radius of Curvature"), std::string::npos);
}

TEST(NlRocpower, DeformedPointsGiveTheSameSphereAndSubtractEachChoice)
{
    for (int powsub : {1, 3, 4}) {
        SCOPED_TRACE(powsub);
        CurvRun run;
        run.ctx.outopts.diagprt = 1;
        run.ctx.fitopts.powsub[1] = powsub;
        // The sphere field would not do for SAG. Its r⁴ term changes by about 3·r⁴·dR/(8R⁴) =
        // 1.9e-4 at the rim, which bias and power cannot absorb, so the residual limit of 1e-9
        // below would fail.
        if (powsub == 1)
            powerfield(run, 1, 0.002, 0.001, [](std::int64_t) { return std::array<double, 3>{0, 0, 1}; });
        else
            run.spherefield(1, kRocpowerDr, 0.002);
        const std::vector<double> def = run.undeformed();
        CurvRes cr;
        nlrocpower(run.ctx, run.nslot, run.g, run.ra, run.rb, cr, {}, def);
        if (powsub == 1) {
            EXPECT_NEAR(cr.rocres(1, 1)[0], 0.001, 1e-14);
        } else {
            EXPECT_NEAR(cr.rocres(1, 1)[0], kRocpowerDr, 1e-6);
            EXPECT_NEAR(run.rb.dist.at(1, 1)[2], 0.002, 1e-8);
        }
        EXPECT_LT(run.maxuz(1), 1e-9);
        EXPECT_NE(run.reporttext().find("dRoC = delta in RoC if initially curved, = New RoC if initially flat"),
                  std::string::npos);
    }
}

TEST(NlRocpower, FlatSlotFindsTheNewRadius)
{
    CurvRun run;
    run.ctx.fitopts.powsub[2] = 3;
    for (std::int64_t e = 62; e <= 122; ++e) {
        const auto& p = run.g.gridxyz[static_cast<std::size_t>(e - 1)];
        // The disc lies at z = 0, so writing the sag as uz places the deformed nodes on a sphere
        // of radius 4000, about 1.25 high at the rim.
        run.vals(1, e)[2] = conicsag(p[0], p[1], 4000.0, 0.0);
    }
    const std::vector<double> def = run.undeformed();
    CurvRes cr;
    nlrocpower(run.ctx, run.nslot, run.g, run.ra, run.rb, cr, {}, def);
    // A flat slot has no starting radius to subtract, so the result is the new radius itself and
    // not a difference.
    EXPECT_NEAR(cr.rocres(2, 1)[0], 4000.0, 1e-3);
    EXPECT_LT(run.maxuz(1, 2), 1e-9);
}

}  // namespace
}  // namespace marvex::testing
