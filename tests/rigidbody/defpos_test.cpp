// Deformed positions and the nonlinear sag correction on the R = 1000 sphere cap: exact sag
// changes of nodes that slide along the sphere, rigid motion that moves no node off its
// place, the total positions of NLTP and NLTG, and the stop of a node that leaves the
// sphere.
#include <gtest/gtest.h>

#include <cmath>

#include "rigidbody/defpos.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbtilt.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

double defpos_sag(double r) { return kCapRadius - std::sqrt(kCapRadius * kCapRadius - r * r); }

struct NlRun : RigidRun {
    DefXyz dxyz;
    explicit NlRun(int option = 1) : RigidRun(2)
    {
        ctx.runcontrol.radcor = option;
        ctx.surftab.geomtype[1] = 1;  // CONIC
        ctx.surftab.geomprm[1][1] = kCapRadius;
        rb.dist.create(nslot, 2);
        dxyz.create(g.ngt, 2);
    }
    const double* xyz(std::int64_t e, std::int64_t c) const { return dxyz.at(e, c); }
    int p8() const { return planeplace(ra, 8); }
};

TEST(DeformedPositions, VertexSlidingInPlaneLosesTheExactSagChange)
{
    NlRun run;
    const double a = 30.0;
    run.vals(1, 1)[0] = a;  // the vertex node moves in plane by (a, 0)
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    const double* u = run.vals(1, 1);
    EXPECT_NEAR(u[0], 0.0, 1e-12);
    EXPECT_NEAR(u[2], -(kCapRadius - std::sqrt(kCapRadius * kCapRadius - a * a)), 1e-12);
    EXPECT_NEAR(run.value9(1, 1), u[2], 0.0);
    EXPECT_NEAR(u[run.p8()], u[2], 0.0);
    // Ry takes the mean curvature along the slide: 0.5 (zxx0 + zxx1) a.
    const double zxx1 = kCapRadius * kCapRadius / std::pow(kCapRadius * kCapRadius - a * a, 1.5);
    EXPECT_NEAR(u[4], 0.5 * (1.0 / kCapRadius + zxx1) * a, 1e-12);
    EXPECT_NEAR(run.xyz(1, 1)[0], a, 0.0);
    EXPECT_NEAR(run.xyz(1, 1)[2], 0.0, 0.0);
}

TEST(DeformedPositions, RadialMoveLosesTheSagDifferenceOfItsTwoRadii)
{
    NlRun run;
    const auto& p = run.g.gridxyz[1];  // entry 2, radius 20
    const double dr = 5.0, t = p[4] * 0.017453292519943295;
    double* u = run.vals(2, 2);
    u[0] = dr * std::cos(t), u[1] = dr * std::sin(t), u[2] = 0.25;
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    EXPECT_NEAR(u[2], 0.25 - (defpos_sag(25.0) - defpos_sag(20.0)), 1e-12);
    EXPECT_NEAR(std::hypot(run.xyz(2, 2)[0], run.xyz(2, 2)[1]), 25.0, 1e-12);
    // The other case of the same node did not move.
    EXPECT_NEAR(run.vals(1, 2)[2], 0.0, 0.0);
    EXPECT_NEAR(std::hypot(run.xyz(2, 1)[0], run.xyz(2, 1)[1]), 20.0, 1e-12);
}

TEST(DeformedPositions, RigidMotionLeavesPositionsAndLeavesNoResidual)
{
    NlRun run;
    run.rigidmotion(1, 1, {0.3, -0.2, 0.1}, {1e-4, -2e-4, 3e-4}, {0, 0, 0});
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    std::vector<double> uz;
    for (std::int64_t e = 1; e <= 61; ++e) uz.push_back(run.vals(1, e)[2]);
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    for (std::int64_t e = 1; e <= 61; ++e) {
        const auto& p = run.g.gridxyz[static_cast<std::size_t>(e - 1)];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(run.xyz(e, 1)[k], p[static_cast<std::size_t>(k)], 1e-10) << e;
        EXPECT_NEAR(run.vals(1, e)[2], uz[static_cast<std::size_t>(e - 1)], 1e-10);
        EXPECT_NEAR(run.value9(1, e), run.vals(1, e)[2], 0.0);
    }
    rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    const auto& m = run.rb.dist.at(1, 1);
    const std::array<double, 6> want{0.3, -0.2, 0.1, 1e-4, -2e-4, 3e-4};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(m[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-10);
    nlsubrb(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    for (std::int64_t e = 1; e <= 61; ++e) {
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(run.vals(1, e)[k], 0.0, 1e-10) << e;
        EXPECT_NEAR(run.value9(1, e), 0.0, 1e-10);
    }
}

TEST(DeformedPositions, PositionsAreThePositionPlusTheNonRigidDisplacement)
{
    NlRun run;
    // A rigid translation plus a radial slide of entry 5.
    run.rigidmotion(1, 1, {0.5, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0});
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    const double tx = run.rb.dist.at(1, 1)[0];
    run.vals(1, 5)[0] += 2.0;
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    const auto& p = run.g.gridxyz[4];
    EXPECT_NEAR(run.xyz(5, 1)[0], p[0] + 0.5 + 2.0 - tx, 1e-12);
    // After DistBefore the in-plane translation holds only the rigid part.
    EXPECT_NEAR(run.vals(1, 5)[0], tx, 1e-12);
}

TEST(DeformedPositions, SecondPassStartsFromTheFirstPassPositions)
{
    NlRun run;
    run.vals(1, 1)[0] = 10.0;
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    // Pass 2 with the same (zero) motion: the in-plane values are now 0, so the node stays
    // at its deformed position and nothing more is removed.
    const double uz = run.vals(1, 1)[2];
    defpos(run.ctx, RadcorStage::DistBefore, 2, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    EXPECT_NEAR(run.xyz(1, 1)[0], 10.0, 0.0);
    EXPECT_NEAR(run.vals(1, 1)[2], uz, 1e-15);
    // DistAfter works on the motion as it stands and reduces values 8 and 9 by the sag change.
    run.vals(1, 1)[0] = 5.0;
    const double v9 = run.value9(1, 1);
    defpos(run.ctx, RadcorStage::DistAfter, 2, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    EXPECT_NEAR(run.xyz(1, 1)[0], 15.0, 0.0);
    EXPECT_NEAR(run.value9(1, 1), v9 - (defpos_sag(15.0) - defpos_sag(10.0)), 1e-12);
}

TEST(DeformedPositions, FlatSlotRemovesOnlyTheInPlaneMotion)
{
    NlRun run;
    double* u = run.vals(1, 70);  // slot 2, flat
    u[0] = 1.0, u[1] = -2.0, u[2] = 0.5;
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[1], 0.0);
    EXPECT_EQ(u[2], 0.5);
    EXPECT_EQ(u[3], 0.0);
    EXPECT_EQ(u[4], 0.0);
}

TEST(DeformedPositions, UnweightedEntryIsLeftAlone)
{
    NlRun run;
    run.g.gridwt[3] = {0.0, 0.0, 0.0};
    run.vals(1, 4)[0] = 3.0;
    run.dxyz.at(4, 1)[0] = 123.0;
    defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
    EXPECT_EQ(run.vals(1, 4)[0], 3.0);
    EXPECT_EQ(run.dxyz.at(4, 1)[0], 123.0);
}

TEST(DeformedPositions, TotalPositionsOfNltpAndNltg)
{
    struct Case {
        int option;
        bool sagofsurface;
    };
    for (Case k : {Case{2, true}, Case{3, false}}) {
        NlRun run(k.option);
        run.g.gridxyz[10][2] += 0.75;  // entry 11 off the sphere: NLTG uses its own z
        for (std::int64_t e = 1; e <= 61; ++e) {
            double* u = run.vals(1, e);
            u[0] = 0.1, u[1] = 0.2, u[2] = 0.3;
        }
        defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz);
        for (std::int64_t e : {1, 11, 30}) {
            const auto& p = run.g.gridxyz[static_cast<std::size_t>(e - 1)];
            EXPECT_NEAR(run.xyz(e, 1)[0], p[0] + 0.1, 1e-12);
            EXPECT_NEAR(run.xyz(e, 1)[2], p[2] + 0.3, 1e-12);
            const double base = k.sagofsurface ? defpos_sag(p[3]) : p[2];
            EXPECT_NEAR(run.value9(1, e), base + 0.3, 1e-12) << k.option << " " << e;
            EXPECT_NEAR(run.vals(1, e)[run.p8()], base + 0.3, 1e-12);
            EXPECT_NEAR(run.vals(1, e)[0], 0.1, 0.0);
        }
        // Later passes and the mode-2 call change nothing.
        const double v = run.value9(1, 30);
        defpos(run.ctx, RadcorStage::DistBefore, 2, run.nslot, run.g, run.ra, run.rb, run.dxyz);
        defpos(run.ctx, RadcorStage::DistAfter, 2, run.nslot, run.g, run.ra, run.rb, run.dxyz);
        EXPECT_EQ(run.value9(1, 30), v);
    }
}

TEST(DeformedPositions, DeformedPointOffTheSphereStopsNamingTheNode)
{
    NlRun run;
    run.ctx.surftab.geomprm[1][1] = 101.0;  // the rim (radius 100) still lies on the sphere
    run.vals(2, 50)[0] = 50.0;              // entry 50 (on the rim) slides beyond radius 101
    const std::string screen = screenofstop(
        run.ctx, [&] { defpos(run.ctx, RadcorStage::DistBefore, 1, run.nslot, run.g, run.ra, run.rb, run.dxyz); });
    EXPECT_NE(screen.find(" ***Error: Node Id=    1049 NOT found on SID=      10"), std::string::npos) << screen;
    EXPECT_NE(screen.find("    Deformed location in loadcase=       2"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" cannot continue"), std::string::npos);
    const auto rep = run.report();
    EXPECT_TRUE(contains(rep, "    Deformed location in loadcase=       2"));
}

}  // namespace
}  // namespace marvex::testing
