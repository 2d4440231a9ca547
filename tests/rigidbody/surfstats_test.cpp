// Surface statistics against hand values, and the surface normal frame's tangent
// directions for the three kinds of normal.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../support/onecore.hpp"
#include "rigidbody/fitdirection.hpp"
#include "fitviews/normframe.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/surfstats.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

// Checks the tangent directions from normframe and the twelve figures of surfstats against values
// worked out by hand. The statistics tests build a run, write motions into its displacements,
// adjust the area weights and read the figures back. Where rigid-body motion is to be removed,
// rbfit has to run first, since surfstats takes the same run.rb. The last test compares bit
// patterns from different numbers of cores.
TEST(NormalFrame, TangentDirectionsByKindOfNormal)
{
    struct Row {
        std::array<double, 3> n;
        double theta;
        // The third component lies along the normal: for (0.6, 0, 0.8) the normal itself gives (0,
        // 0, 1). With normal z, theta = pi/2 turns x into (0, -1, 0); with normal x the expected
        // values do not depend on theta.
        std::array<double, 3> v, want;
    } rows[] = {
        {{0, 0, 1}, 0.0, {1, 0, 0}, {1, 0, 0}},
        {{0, 0, 1}, M_PI / 2, {1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, 0.3, {0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, 0.3, {0, -1, 0}, {0, 1, 0}},
        {{0.6, 0, 0.8}, 0.0, {0.6, 0, 0.8}, {0, 0, 1}},
        {{0.6, 0, 0.8}, 0.0, {-0.8, 0, 0.6}, {1, 0, 0}},
        {{0, 0, -1}, 0.0, {1, 0, 1}, {1, 0, -1}},
    };
    for (const Row& r : rows) {
        const auto got = normframe(r.n, r.theta, r.v);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], r.want[k], 1e-15);
    }
}

struct StatsRun : RigidRun {
    std::vector<SlotRange> ranges;
    StatsRun() { ranges = slotranges(g, nslot); }
    SurfStatsRec stats(int slot, int source, int rbsel = 0)
    {
        SurfStatsCall call;
        call.slot = slot;
        call.source = source;
        call.rbsel = rbsel;
        return surfstats(ctx, call, g, ranges, ra, rb, {});
    }
};

TEST(SurfaceStatistics, KnownFieldGivesHandValues)
{
    StatsRun run;
    // Four nodes of the disc carry the area weight equally; the rest none.
    const std::int64_t nodes[] = {63, 64, 65, 66};
    const double f[] = {1.0, -1.0, 2.0, 0.0};
    // Node numbers count from 1, the table from 0. Slot 2 is the 61 nodes 62 to 122; with their
    // weights at zero, only the four set below count.
    for (std::int64_t e = 62; e <= 122; ++e) run.g.gridwt[static_cast<std::size_t>(e - 1)][0] = 0.0;
    for (int k = 0; k < 4; ++k) {
        run.g.gridwt[static_cast<std::size_t>(nodes[k] - 1)][0] = 0.25;
        double* u = run.vals(1, nodes[k]);
        u[planeplace(run.ra, 9)] = f[k];
        // Rotation about the local a direction only: a tilt of 0.001 along b.
        const double th = run.g.gridxyz[static_cast<std::size_t>(nodes[k] - 1)][4] * kDegToRad;
        u[3] = -std::sin(th) * 0.001;
        u[4] = std::cos(th) * 0.001;
    }
    run.ctx.fitopts.slpwt[2] = 0.5;
    run.g.slotwt[2][0] = 61.0 * 4.0;  // area / nodes = 4: the mean spacing is 2
    const SurfStatsRec r = run.stats(2, 1);
    // The squares 1, 1, 4 and 0 at weight 0.25 average 1.5: the rms is about zero. About the mean
    // of 0.5 it would be sqrt(1.25).
    const double rms = std::sqrt(1.5), s1 = std::tan(0.001);
    // In order: rms, peak-to-valley, largest, smallest, mean, the slope figures, and last the
    // blend (1 - w) rms + w slope spacing, with w = 0.5 here: 0.6124 + 0.001.
    const SurfStatsRec want{rms, 3.0, 2.0, -1.0, 0.5, 0.001, 0.001, s1, s1, 0.0, 0.0, 0.5 * rms + 0.5 * 0.001 * 2.0};
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(r[k], want[k], 1e-12) << "item " << k + 1;
}

TEST(SurfaceStatistics, FlatMirrorTranslatedAlongItsNormal)
{
    StatsRun run;
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    run.rigidmotion(2, 1, {0, 0, 0.02}, {0, 0, 0}, {0, 0, 0});
    SurfStatsRec r = run.stats(2, 2, 0);
    EXPECT_NEAR(r[0], 0.02, 1e-15);
    EXPECT_NEAR(r[2], 0.02, 1e-15);
    EXPECT_NEAR(r[3], 0.02, 1e-15);
    EXPECT_NEAR(r[4], 0.02, 1e-15);
    EXPECT_EQ(r[1], 0.0);
    // The fit has to follow the motion and precede the call with rbsel 3. Once the uniform 0.02 is
    // removed, the largest and smallest values vanish too.
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    r = run.stats(2, 2, 3);
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(r[k], 0.0, 1e-14) << "item " << k + 1;
}

TEST(SurfaceStatistics, PistonAndTiltRemovalLeavesInPlaneMotion)
{
    StatsRun run;
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    run.rigidmotion(2, 1, {0.1, 0, 0.02}, {1e-4, -2e-4, 0}, {0, 0, 0});
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    // The 0.1 along x does not show in the result: on a flat mirror it has no component along the
    // normal.
    const SurfStatsRec r = run.stats(2, 2, 2);
    EXPECT_NEAR(r[0], 0.0, 1e-14);
    EXPECT_NEAR(r[5], 0.0, 1e-14);
}

TEST(SurfaceStatistics, EmptyAndSingleNodeSlots)
{
    StatsRun run;
    for (std::int64_t e = 62; e <= 122; ++e) run.g.gridwt[static_cast<std::size_t>(e - 1)][0] = 0.0;
    SurfStatsRec r = run.stats(2, 1);
    EXPECT_EQ(r[0], 0.0);
    // With no weighted node the extremes stay at -1e20 and 1e20, so their difference is -2e20;
    // callers get these values rather than an error.
    EXPECT_EQ(r[2], -1e20);
    EXPECT_EQ(r[3], 1e20);
    EXPECT_EQ(r[1], -2e20);
    EXPECT_EQ(r[6], 1e20);
    EXPECT_EQ(r[5], 0.0);

    run.g.gridwt[static_cast<std::size_t>(run.g.ngt - 1)][0] = 1.0;
    run.vals(1, run.g.ngt)[planeplace(run.ra, 9)] = -2.0;
    r = run.stats(3, 1);
    // For a single node the rms item carries the signed value, -2 and not 2.
    EXPECT_EQ(r[0], -2.0);
    EXPECT_EQ(r[4], -2.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[11], -2.0);
}

// Every kind of call on slots that stand across many blocks (whole blocks without area
// weight, an entry of weight 1 inside slot 1, an empty slot, a one-entry slot), built on
// 1, 2, 3, 5 and all cores: the figures agree to the last bit.
std::vector<std::uint64_t> allstats(BlocksRun& run, int cores, DispComp dispcomp)
{
    run.ctx.runcontrol.dispcomp = dispcomp;
    const std::vector<SlotRange> ranges = slotranges(run.g, run.nslot);
    std::vector<std::array<double, 3>> axes(6, {0.0, 0.0, 1.0});
    axes[5] = {0.0, 0.6, 0.8};
    // Left empty for cores = 0, so no limit is set; otherwise the guard lives until the function
    // returns.
    std::optional<FirstCores> guard;
    if (cores > 0) guard.emplace(cores);
    // The slot and lc given here are placeholders; the loops below overwrite both.
    const SurfStatsCall kinds[] = {{1, 1, 1, 1, 1}, {1, 1, 2, 1, 1}, {1, 1, 1, 0, 2},
                                   {1, 1, 1, 2, 2}, {1, 1, 1, 3, 2}, {1, 1, 1, 4, 2}};
    std::vector<SurfStatsRec> recs;
    for (int s = 1; s <= run.nslot; ++s)
        for (std::int64_t lc : {std::int64_t{1}, run.ra.ndt})
            for (SurfStatsCall call : kinds) {
                call.slot = s;
                call.lc = lc;
                recs.push_back(surfstats(run.ctx, call, run.g, ranges, run.ra, run.rb, axes));
            }
    return bitsof(recs);
}

TEST(SurfaceStatistics, TheSameAtEveryThreadCount)
{
    BlocksRun run;
    run.ctx.fitopts.slpwt[2] = 0.3;
    // Fitted once, so a difference between core counts cannot come from the fit.
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    for (DispComp dispcomp : {DispComp::Sag, DispComp::Norm}) {
        SCOPED_TRACE(codeof(dispcomp));
        const std::vector<std::uint64_t> one = allstats(run, 1, dispcomp);
        for (int cores : kThreadCounts) {
            if (cores == 1) continue;
            SCOPED_TRACE(cores);
            EXPECT_TRUE(allstats(run, cores, dispcomp) == one);
        }
    }
    // Slot 1 is its planted entry alone: no spread.
    const std::vector<SlotRange> ranges = slotranges(run.g, run.nslot);
    const SurfStatsRec r = surfstats(run.ctx, SurfStatsCall{1, 3, 1, 1, 1}, run.g, ranges, run.ra, run.rb, {});
    EXPECT_EQ(r[0], run.value9(3, 20601 + BlocksRun::kSlot1Planted));
    EXPECT_EQ(r[1], 0.0);
}

}  // namespace
}  // namespace marvex::testing
