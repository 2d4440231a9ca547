// Line-of-sight coordinate chains: whole-body motions through the vertex frames.
#include "los/loschain.hpp"

#include <cmath>

#include "lostest.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

// Coefficients with every (dof, position) distinct, slot-specific.
void loschaintest_fill(LosCoefTab& tab, int slot, double scale)
{
    for (int k = 1; k <= kLosDofs; ++k)
        for (int c = 1; c <= kLosPositions; ++c) tab.at(slot, k, c) = scale * (10 * k + c);
}

TEST(LosChain, FrameEqualToTheLosraySystemGivesTheCoefficients)
{
    LosRun run;
    run.addcs(4, lostest::turnedaxes(0.3, 0.2, -0.4), {5.0, -6.0, 7.0});
    run.addsurf(1, 4, 0, 0.0, 0.0, 0, 1.0);
    LosCoefTab tab(1);
    loschaintest_fill(tab, 1, 1.0);
    LosDofTab rb;
    rb.at(3, 3) = 99.0;  // cleared by the call
    loschain(run.ctx, tab, 1, 4, rb);
    for (int d = 1; d <= 6; ++d)
        for (int c = 1; c <= kLosPositions; ++c) EXPECT_NEAR(rb.at(d, c), tab.at(1, d, c), 1e-12) << d << " " << c;
}

TEST(LosChain, RotatedFrameAtTheOriginTurnsTheCoefficients)
{
    // The vertex frame is turned 90 degrees about z: its x axis is the LOSRAY y axis, its
    // y axis the LOSRAY -x axis. No lever arm.
    LosRun run;
    run.addcs(4, lostest::turnedaxes(0.0, 0.0, M_PI / 2), {0.0, 0.0, 0.0});
    run.addsurf(1, 4, 0, 0.0, 0.0, 0, 1.0);
    LosCoefTab tab(1);
    loschaintest_fill(tab, 1, 1.0);
    LosDofTab rb;
    loschain(run.ctx, tab, 1, 0, rb);
    for (int c = 1; c <= kLosPositions; ++c) {
        EXPECT_NEAR(rb.at(1, c), -tab.at(1, 2, c), 1e-12);
        EXPECT_NEAR(rb.at(2, c), tab.at(1, 1, c), 1e-12);
        EXPECT_NEAR(rb.at(3, c), tab.at(1, 3, c), 1e-12);
        EXPECT_NEAR(rb.at(4, c), -tab.at(1, 5, c), 1e-12);
        EXPECT_NEAR(rb.at(5, c), tab.at(1, 4, c), 1e-12);
        EXPECT_NEAR(rb.at(6, c), tab.at(1, 6, c), 1e-12);
    }
}

TEST(LosChain, LeverArmAndSurfacesAddUp)
{
    // Slot 1 at the LOSRAY origin, slot 2 with the LOSRAY axes 100 along z: a unit Rx
    // moves slot 2 by -100 in y besides turning it.
    LosRun run;
    run.addcs(4, lostest::turnedaxes(0, 0, 0), {0.0, 0.0, 100.0});
    run.addsurf(1, 0, 0, 0.0, 0.0, 0, 1.0);
    run.addsurf(2, 4, 0, 0.0, 0.0, 0, 1.0);
    LosCoefTab tab(3);  // slot 3 is not walked
    loschaintest_fill(tab, 1, 1.0);
    loschaintest_fill(tab, 2, 0.5);
    loschaintest_fill(tab, 3, 1000.0);
    LosDofTab rb;
    loschain(run.ctx, tab, 2, 0, rb);
    for (int c = 1; c <= kLosPositions; ++c) {
        EXPECT_NEAR(rb.at(4, c), tab.at(1, 4, c) + tab.at(2, 4, c) - 100.0 * tab.at(2, 2, c), 1e-10) << c;
        EXPECT_NEAR(rb.at(5, c), tab.at(1, 5, c) + tab.at(2, 5, c) + 100.0 * tab.at(2, 1, c), 1e-10) << c;
        EXPECT_NEAR(rb.at(6, c), tab.at(1, 6, c) + tab.at(2, 6, c), 1e-10) << c;
        EXPECT_NEAR(rb.at(1, c), tab.at(1, 1, c) + tab.at(2, 1, c), 1e-10) << c;
    }
    // The curvature dof never counts.
    LosDofTab again;
    for (int s : {1, 2})
        for (int c = 1; c <= kLosPositions; ++c) tab.at(s, 7, c) = 1e6;
    loschain(run.ctx, tab, 2, 0, again);
    EXPECT_EQ(again.v, rb.v);
}

}  // namespace
}  // namespace marvex
