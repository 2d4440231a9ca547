// Line-of-sight coefficients by ray-trace sensitivity on systems with known answers: the
// focal lengths of a singlet, a decentred lens carrying its focus, curvature
// sensitivities, a tilted mirror, and the rigid-body checks (moving the whole instrument
// with its source leaves the image where it was) for several start directions.
#include "los/loscoef.hpp"

#include <cmath>

#include "losoptics.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

TEST(LosCoef, SingletFocalLengthsAndDecentredLensCarriesItsFocus)
{
    LosRun run;
    lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
    LosCoefTab tab(5);
    tab.at(4, 1, 1) = 42.0;  // a slot past the surfaces stays as it was
    LosCoefRun r = loscoef(run.ctx, tab);
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(r.focal[static_cast<std::size_t>(j)] / lostest::kSingletFocal, 1.0, 1e-6) << j;
        EXPECT_EQ(run.ctx.sysopt.losfocal[static_cast<std::size_t>(j)], r.focal[static_cast<std::size_t>(j)]);
    }
    EXPECT_NEAR(tab.at(1, 2, 2) + tab.at(2, 2, 2), 1.0, 1e-6);  // LI-TY per Ty
    EXPECT_NEAR(tab.at(1, 1, 1) + tab.at(2, 1, 1), 1.0, 1e-6);  // LI-TX per Tx
    // The image surface moved sideways sees the image move the other way.
    EXPECT_NEAR(tab.at(3, 2, 2), -1.0, 1e-9);
    EXPECT_EQ(tab.at(4, 1, 1), 42.0);
    EXPECT_EQ(run.warnings(), "");  // the chief ray meets every vertex
    EXPECT_EQ(run.ctx.sysopt.raycs, 1);  // blank LOSRAY system: the first vertex frame

    // Whole-body motions with the source fixed: no image shift for translations, and the
    // line of sight turns with the instrument.
    for (int d = 1; d <= 3; ++d)
        for (int c : {1, 2}) EXPECT_NEAR(r.rbfirst.at(d, c), 0.0, 1e-6) << d << " " << c;
    EXPECT_NEAR(std::abs(r.rbfirst.at(4, 7)), 1.0, 1e-6);
    EXPECT_NEAR(std::abs(r.rbfirst.at(5, 8)), 1.0, 1e-6);
}

// Paraxial height at the back-focus plane of a ray entering parallel at height h, with
// front radius R1 (the singlet otherwise).
double loscoeftest_paraxialheight(double h, double R1)
{
    const double u1 = -h * 0.5 / (1.5 * R1);
    const double y2 = h + 10.0 * u1;
    const double u2 = 1.5 * u1 + 0.5 * y2 / -100.0;
    return y2 + lostest::kSingletBackFocus * u2;
}

TEST(LosCoef, CurvatureSensitivitiesByCentralDifferences)
{
    const double h = 0.01;
    for (int roc3d : {0, 1}) {
        LosRun run;
        lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
        run.ctx.sysopt.roc3d = roc3d;
        run.ctx.sysopt.raypos = {0.0, h, -1.0};
        LosCoefTab tab(3);
        loscoef(run.ctx, tab);
        const std::string rep = run.report();
        if (roc3d == 0) {
            for (int s = 1; s <= 3; ++s)
                for (int c = 1; c <= kLosPositions; ++c) EXPECT_EQ(tab.at(s, 7, c), 0.0);
            EXPECT_EQ(rep.find(" ROCmm"), std::string::npos);
            continue;
        }
        const double dR = 1e-3;
        const double expected = (loscoeftest_paraxialheight(h, 100.0 + dR) - loscoeftest_paraxialheight(h, 100.0 - dR)) / (2 * dR);
        EXPECT_NEAR(tab.at(1, 7, 2) / expected, 1.0, 1e-3);
        EXPECT_NE(tab.at(2, 7, 2), 0.0);
        for (int c = 1; c <= kLosPositions; ++c) EXPECT_EQ(tab.at(3, 7, c), 0.0) << "flat image surface";
        EXPECT_NE(rep.find("     101 ROCmm"), std::string::npos);
        EXPECT_NE(rep.find("     103 ROCmm     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"),
                  std::string::npos);
        // The working radius is restored after its traces.
        EXPECT_EQ(run.ctx.surftab.geomprm[1][1], 100.0);
    }
}

TEST(LosCoef, TiltedMirrorTurnsTheRayByTwiceTheTilt)
{
    const double D = 50.0;
    LosRun run;
    run.addcs(1, lostest::kLosIdentity, {0, 0, 0});
    run.addcs(2, lostest::kLosIdentity, {0, 0, -D});
    run.addsurf(31, 1, polytype::FLAT, 0.0, 0.0, -1, 1.0);
    run.addsurf(32, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    LosCoefTab tab(2);
    loscoef(run.ctx, tab);
    EXPECT_NEAR(std::abs(tab.at(1, 4, 4)), 2.0, 1e-6);      // LI-RX per Rx
    EXPECT_NEAR(std::abs(tab.at(1, 4, 2)), 2.0 * D, 1e-4);  // LI-TY per Rx
    EXPECT_NEAR(std::abs(tab.at(1, 5, 5)), 2.0, 1e-6);      // LI-RY per Ry
    EXPECT_NEAR(std::abs(tab.at(1, 5, 1)), 2.0 * D, 1e-4);  // LI-TX per Ry
    EXPECT_NEAR(tab.at(1, 6, 1), 0.0, 1e-6);                // a turn about the axis does nothing
}

struct LosStartCase {
    const char* what;
    int cs;
    Mat3 axes;
    Vec3 origin;
};

// The physical chief ray put on the LOSRAY card in three systems: the start direction
// along +z, along -z and off the z axis of the card's system.
std::vector<LosStartCase> losstartcases()
{
    return {{"along +z", 0, lostest::kLosIdentity, {0, 0, 0}},
            {"along -z", 50, lostest::turnedaxes(M_PI, 0.0, 0.0), {1.0, -2.0, 3.0}},
            {"off the z axis", 51, lostest::turnedaxes(0.3, -0.5, 0.2), {2.0, 1.0, -1.0}}};
}

TEST(LosCoef, WholeInstrumentMovedWithItsSourceLeavesTheImage)
{
    for (bool folded : {false, true}) {
        for (const LosStartCase& c : losstartcases()) {
            LosRun run;
            if (folded) {
                lostest::addfolded(run);
            } else {
                lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
            }
            lostest::losray(run, c.cs, c.axes, c.origin, {0.0, 0.0, -5.0}, {0.0, 0.0, 1.0});
            const int n = run.ctx.cardcounts.nsurf;
            LosCoefTab tab(n);
            LosCoefRun r = loscoef(run.ctx, tab);
            const double big = lostest::largestcoef(tab, n);
            ASSERT_GT(big, 0.5) << c.what;
            EXPECT_LT(lostest::largestentry(r.rbsecond), 1e-4 * big) << (folded ? "folded, " : "singlet, ") << c.what;
            // With the source fixed the instrument's turn shows.
            EXPECT_GT(lostest::largestentry(r.rbfirst), 0.5) << c.what;
            const std::string rep = run.report();
            const auto fixed = rep.find("  Rigid Body Error check with source FIXED");
            const auto moving = rep.find("  Rigid Body Error check with source MOVING");
            ASSERT_NE(fixed, std::string::npos);
            ASSERT_NE(moving, std::string::npos);
            EXPECT_LT(fixed, moving);
        }
    }
}

// A source slot (its vertex frame 20 at `origin` with `axes`) before the singlet.
void loscoeftest_sourcesinglet(LosRun& run, const Mat3& axes, const Vec3& origin)
{
    run.addcs(20, axes, origin);
    run.addsurf(7, 20, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
    run.ctx.sysopt.losfirst = 1;
}

TEST(LosCoef, SourceSurfaceMovedWithTheInstrumentLeavesTheImage)
{
    LosRun run;
    loscoeftest_sourcesinglet(run, lostest::turnedaxes(0.01, -0.02, 0.3), {0.5, -0.3, -20.0});
    run.ctx.sysopt.raypos = {0.4, 0.2, 1.0};  // in the source's frame, off its vertex
    run.ctx.sysopt.raydir = {0.002, -0.001, 1.0};
    LosCoefTab tab(4);
    LosCoefRun r = loscoef(run.ctx, tab);
    const double big = lostest::largestcoef(tab, 4);
    ASSERT_GT(big, 0.5);
    EXPECT_LT(lostest::largestentry(r.rbfirst), 1e-4 * big);
    const std::string rep = run.report();
    EXPECT_LT(rep.find("  Rigid Body Error check with source MOVING"), rep.find("  Rigid Body Error check with source FIXED"));
    EXPECT_NE(rep.find("  Unit Rigid Body motions given in CID=      20"), std::string::npos);
}

TEST(LosCoef, SourceAtTheVertexMovesLikeItsStartRay)
{
    // A start ray at the source's vertex along z: the source's rigid motion moves the
    // point by T and turns the direction to (Ry, -Rx, 1), the start-ray sensitivities.
    LosRun run;
    loscoeftest_sourcesinglet(run, lostest::kLosIdentity, {0.0, 0.0, -5.0});
    run.ctx.sysopt.raypos = {0.0, 0.0, 0.0};
    LosCoefTab tab(4);
    LosCoefRun r = loscoef(run.ctx, tab);
    const double tol = 1e-4 * lostest::largestcoef(tab, 4);
    ASSERT_NEAR(r.focal[0], r.focal[1], 1e-9 * r.focal[0]);
    struct Pair {
        int dof, sourcedof;
        double sign;
    };
    for (const Pair& p : {Pair{1, 1, 1.0}, Pair{2, 2, 1.0}, Pair{3, 3, 1.0}, Pair{4, 5, -1.0}, Pair{5, 4, 1.0}})
        for (int c : {1, 2, 4, 5, 6, 7, 8})
            EXPECT_NEAR(tab.at(1, p.dof, c), p.sign * r.source.at(p.sourcedof, c), tol) << p.dof << " " << c;
    for (int c : {1, 2, 4, 5, 7, 8}) EXPECT_NEAR(tab.at(1, 6, c), 0.0, tol) << c;
    EXPECT_GT(std::abs(tab.at(1, 4, 7)), 0.5);
}

TEST(LosCoef, TiltedSourceRayEntersAWindowBySnellsLaw)
{
    LosRun run;
    run.addcs(2, lostest::kLosIdentity, {0.0, 0.0, 5.0});
    run.addsurf(1, 0, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.addsurf(2, 2, polytype::FLAT, 0.0, 0.0, 3, 1.5);
    run.ctx.sysopt.losfirst = 1;
    run.ctx.sysopt.raypos = {0.0, 0.0, 0.0};
    run.ctx.sysopt.raydir = {0.6, 0.0, 0.8};
    LosCoefTab tab(2);
    LosCoefRun r = loscoef(run.ctx, tab);
    EXPECT_NEAR(r.chief.qp[0], 0.4, 1e-15);
    EXPECT_NEAR(r.chief.qp[1], 0.0, 1e-15);
    EXPECT_NEAR(r.chief.qp[2], std::sqrt(0.84), 1e-15);
}

}  // namespace
}  // namespace marvex
