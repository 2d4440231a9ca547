// Rigid-body solution and subtraction at the deformed positions: the lever arms are the
// deformed positions of each case, the symmetry switches hold components at 0 (all six
// solved on an axisymmetric model), one node stands for its slot as it is, and SUBT
// chooses what is removed.
#include <gtest/gtest.h>

#include <cmath>

#include "rigidbody/rbtilt.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

struct TiltRun : RigidRun {
    DefXyz dxyz;
    TiltRun() : RigidRun(2)
    {
        dxyz.create(g.ngt, 2);
        // Deformed positions: the node positions shifted by (1, -2, 0.5) in case 1 only.
        for (std::int64_t e = 1; e <= g.ngt; ++e)
            for (std::int64_t c = 1; c <= 2; ++c)
                for (int k = 0; k < 3; ++k)
                    dxyz.at(e, c)[k] = g.gridxyz[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k)] +
                                       (c == 1 ? std::array<double, 3>{1.0, -2.0, 0.5}[static_cast<std::size_t>(k)] : 0.0);
    }
    // Rigid motion T + R x r about the vertex with r the deformed position of case lc.
    void motionatdeformed(int slot, std::int64_t lc, std::array<double, 3> t, std::array<double, 3> r)
    {
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            if (g.gridtab[static_cast<std::size_t>(e - 1)][0] != slot) continue;
            const double* p = dxyz.at(e, lc);
            double* u = vals(lc, e);
            u[0] = t[0] + r[1] * p[2] - r[2] * p[1];
            u[1] = t[1] + r[2] * p[0] - r[0] * p[2];
            u[2] = t[2] + r[0] * p[1] - r[1] * p[0];
            u[3] = r[0], u[4] = r[1], u[5] = r[2];
        }
    }
};

const std::array<double, 3> kRbtiltT{0.2, -0.1, 0.05};
const std::array<double, 3> kRbtiltR{2e-4, -1e-4, 3e-4};

TEST(RigidBodyTilt, MotionAtDeformedPositionsIsRecoveredAndRemoved)
{
    TiltRun run;
    run.motionatdeformed(1, 1, kRbtiltT, kRbtiltR);
    run.motionatdeformed(2, 1, kRbtiltT, kRbtiltR);
    rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    for (int s : {1, 2}) {
        const auto& m = run.rb.dist.at(s, 1);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[static_cast<std::size_t>(k)], kRbtiltT[static_cast<std::size_t>(k)], 1e-12) << s;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[static_cast<std::size_t>(k + 3)], kRbtiltR[static_cast<std::size_t>(k)], 1e-12);
    }
    nlsubrb(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    for (std::int64_t e = 1; e <= 122; ++e) {
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(run.vals(1, e)[k], 0.0, 1e-12) << e;
        EXPECT_NEAR(run.value9(1, e), 0.0, 1e-12);
    }
}

TEST(RigidBodyTilt, OneNodeSlotTakesItsValuesAsTheyStand)
{
    TiltRun run;
    double* u = run.vals(2, 123);
    for (int k = 0; k < 6; ++k) u[k] = 0.1 * (k + 1);
    rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(run.rb.dist.at(3, 2)[static_cast<std::size_t>(k)], 0.1 * (k + 1));
}

TEST(RigidBodyTilt, SymmetryHoldsComponentsButAxisymmetrySolvesAll)
{
    struct Case {
        int nseg;
        SymmType symm;
        int axisym;
        std::array<int, 6> solved;
    };
    for (const Case& k : {Case{2, SymmType::SA, 0, {1, 0, 1, 0, 1, 0}}, Case{1, SymmType::Axi, 1, {1, 1, 1, 1, 1, 1}},
                          Case{4, SymmType::AA, 0, {0, 0, 0, 0, 0, 1}}}) {
        TiltRun run;
        run.ctx.runcontrol.nseg = k.nseg;
        run.ctx.runcontrol.symmtype = k.symm;
        run.ctx.runcontrol.axisym = k.axisym;
        run.motionatdeformed(1, 1, kRbtiltT, kRbtiltR);
        rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
        const auto& m = run.rb.dist.at(1, 1);
        for (int c = 0; c < 6; ++c) {
            if (k.solved[static_cast<std::size_t>(c)] == 0) {
                EXPECT_EQ(m[static_cast<std::size_t>(c)], 0.0) << k.nseg << " " << c;
            } else {
                EXPECT_NE(m[static_cast<std::size_t>(c)], 0.0) << k.nseg << " " << c;
            }
        }
    }
}

TEST(RigidBodyTilt, SingularSlotStops)
{
    TiltRun run;
    for (std::int64_t e = 1; e <= 61; ++e) run.g.gridwt[static_cast<std::size_t>(e - 1)][1] = 0.0;
    const std::string screen =
        screenofstop(run.ctx, [&] { rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb); });
    EXPECT_NE(screen.find("   **Error: Tilt calculation singular=> NO soln"), std::string::npos) << screen;
}

TEST(RigidBodyTilt, SubtractionOptions)
{
    // DEC removes Tx, Ty and the spin only; BFP removes nothing but still sets the fit
    // value; NONE leaves the slot and its fit value alone.
    TiltRun run;
    run.motionatdeformed(1, 1, kRbtiltT, kRbtiltR);
    run.motionatdeformed(2, 1, kRbtiltT, kRbtiltR);
    rbtilt(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    run.ctx.fitopts.rbsub[1] = 0;   // DEC
    run.ctx.fitopts.rbsub[2] = 2;   // BFP
    run.ctx.fitopts.rbsub[3] = -1;  // NONE
    run.vals(1, 123)[planeplace(run.ra, 9)] = 7.0;
    std::array<double, 6> before1{}, before2{};
    for (int k = 0; k < 6; ++k) before1[static_cast<std::size_t>(k)] = run.vals(1, 10)[k];
    for (int k = 0; k < 6; ++k) before2[static_cast<std::size_t>(k)] = run.vals(1, 70)[k];
    nlsubrb(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    const double* p = run.dxyz.at(10, 1);
    const double* u = run.vals(1, 10);
    EXPECT_NEAR(u[0], before1[0] - kRbtiltT[0] + kRbtiltR[2] * p[1], 1e-12);
    EXPECT_NEAR(u[1], before1[1] - kRbtiltT[1] - kRbtiltR[2] * p[0], 1e-12);
    EXPECT_EQ(u[2], before1[2]);
    EXPECT_EQ(u[3], before1[3]);
    EXPECT_EQ(u[4], before1[4]);
    EXPECT_NEAR(u[5], 0.0, 1e-15);
    EXPECT_EQ(run.value9(1, 10), u[2]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(run.vals(1, 70)[k], before2[static_cast<std::size_t>(k)]);
    EXPECT_EQ(run.value9(1, 70), before2[2]);
    EXPECT_EQ(run.value9(1, 123), 7.0);
}

TEST(RigidBodyTilt, GrazingSlotFitValueIsTheInwardRadialComponent)
{
    TiltRun run;
    run.ctx.surftab.geomtype[2] = 100;
    run.ctx.fitopts.rbsub[2] = 2;  // BFP: values as they stand
    double* u = run.vals(2, 62);   // the centre node of slot 2, deformed position (0, 0, 0) in case 2
    u[0] = 0.4, u[1] = 0.3;
    double* v = run.vals(2, 64);
    v[0] = 0.4, v[1] = 0.3;
    nlsubrb(run.ctx, run.nslot, run.g, run.ra, run.dxyz, run.rb);
    EXPECT_EQ(run.value9(2, 62), -0.4);  // on the axis the azimuth is 0
    const double* p = run.dxyz.at(64, 2);
    const double t = std::atan2(p[1], p[0]);
    EXPECT_NEAR(run.value9(2, 64), -(0.4 * std::cos(t) + 0.3 * std::sin(t)), 1e-15);
}

}  // namespace
}  // namespace marvex::testing
