// Rigid-body fit and subtraction on a sphere cap and a flat disc: rigid motions about an
// off-vertex point are recovered as the motion of the vertex, the SUBT options remove what
// they name, the symmetry switches hold components at 0, and a singular slot stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/rbsubrow.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

constexpr std::array<double, 3> kRbfitT{0.01, -0.02, 0.03};
constexpr std::array<double, 3> kRbfitR{1e-4, -2e-4, 3e-4};
// A reference point away from the vertex on all three axes, so that each translation of the vertex
// picks up a share of the rotation.
constexpr std::array<double, 3> kP0{30.0, -20.0, 5.0};

// The motion of the vertex: T - R x p0, with R unchanged.
std::array<double, 6> vertexmotion(std::array<double, 3> t, std::array<double, 3> r, std::array<double, 3> p)
{
    // With the constants above, R x p0 = (0.005, 0.0085, 0.004), so the vertex moves by (0.005,
    // -0.0285, 0.026). No component is 0, and a dropped or swapped term in the fit would therefore
    // show.
    return {t[0] - (r[1] * p[2] - r[2] * p[1]), t[1] - (r[2] * p[0] - r[0] * p[2]),
            t[2] - (r[0] * p[1] - r[1] * p[0]), r[0], r[1], r[2]};
}

// The tolerance follows the largest wanted component, so small rotations are judged on the same
// absolute scale as the translations: 0.0285 gives 2.85e-11. An all-zero wanted motion would
// demand exact equality.
void expectmotion(const std::array<double, 6>& got, const std::array<double, 6>& want)
{
    double scale = 0;
    for (double v : want) scale = std::max(scale, std::fabs(v));
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-9 * scale) << "component " << k + 1;
}

// Case 2 turns about the vertex itself, so its input comes back unchanged, while case 1 must be
// transferred from the off-vertex point. Slot 3 has a single node and has to give the same answer
// as the two full surfaces.
TEST(RigidBodyFit, RigidMotionAboutOffVertexPointGivesVertexMotionAndZeroResidual)
{
    RigidRun run;
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    for (int slot = 1; slot <= 3; ++slot) {
        run.rigidmotion(slot, 1, kRbfitT, kRbfitR, kP0);
        run.rigidmotion(slot, 2, {0.5, 0.0, -0.1}, {0.0, 5e-5, 0.0}, {0.0, 0.0, 0.0});
    }
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        expectmotion(run.rb.dist.at(slot, 1), vertexmotion(kRbfitT, kRbfitR, kP0));
        expectmotion(run.rb.dist.at(slot, 2), {0.5, 0.0, -0.1, 0.0, 5e-5, 0.0});
    }
    // The subtraction reads the motions that rbfit left in run.rb, so the fit must come first. The
    // fit value is checked as well, because it is formed again from what remains in the rows.
    rbsubtract(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, {});
    for (std::int64_t lc = 1; lc <= 2; ++lc)
        for (std::int64_t e = 1; e <= run.g.ngt; ++e) {
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(run.vals(lc, e)[k], 0.0, 1e-12);
            EXPECT_NEAR(run.value9(lc, e), 0.0, 1e-12);
        }
}

TEST(RigidBodyFit, SingleNodeSlotCarriesItsMotionToTheVertex)
{
    RigidRun run;
    // The last entry is the lone node of slot 3. One node cannot determine a tilt by its
    // displacements, so its own six values are carried over to the vertex.
    double* u = run.vals(1, run.g.ngt);
    const std::array<double, 6> node{1, 2, 3, 0.1, 0.2, 0.3};
    for (int k = 0; k < 6; ++k) u[k] = node[static_cast<std::size_t>(k)];
    run.ctx.runcontrol.nseg = 2;  // the switches do not apply to one node
    run.ctx.runcontrol.symmtype = SymmType::SA;
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    // r = (10, 0, 5): T = u - R x r.
    expectmotion(run.rb.dist.at(3, 1), {1 - 5 * 0.2, 2 + 5 * 0.1 - 10 * 0.3, 3 + 10 * 0.2, 0.1, 0.2, 0.3});
}

TEST(RigidBodyFit, SymmetryTwoSaSolvesOnlyTheSymmetricComponents)
{
    RigidRun run;
    run.ctx.runcontrol.nseg = 2;
    run.ctx.runcontrol.symmtype = SymmType::SA;
    // Slot 1 receives a motion made up of the three free components T1, T3 and R2, so it must be
    // recovered in full. Slot 2 receives all six, and there the held ones must be exactly 0
    // instead of absorbing part of the motion.
    run.rigidmotion(1, 1, {0.01, 0.0, 0.03}, {0.0, -2e-4, 0.0}, {0, 0, 0});
    run.rigidmotion(2, 1, kRbfitT, kRbfitR, kP0);
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    expectmotion(run.rb.dist.at(1, 1), {0.01, 0.0, 0.03, 0.0, -2e-4, 0.0});
    const auto& m = run.rb.dist.at(2, 1);
    EXPECT_EQ(m[1], 0.0);
    EXPECT_EQ(m[3], 0.0);
    EXPECT_EQ(m[5], 0.0);
}

TEST(RigidBodyFit, SymmetryRuleTable)
{
    // The flags stand in the order T1, T2, T3, R1, R2, R3, with 1 for a component that is solved.
    // Segment counts of 0, 3 and -1 free all six whatever the symmetry type, and the axisymmetric
    // switch makes no difference at 0. With two segments, SS and that switch, despace alone
    // remains.
    struct Row {
        int nseg;
        SymmType symm;
        int axi;
        std::array<int, 6> flags;
    } rows[] = {
        {0, SymmType::AA, 1, {1, 1, 1, 1, 1, 1}}, {2, SymmType::SS, 1, {0, 0, 1, 0, 0, 0}},
        {2, SymmType::SA, 0, {1, 0, 1, 0, 1, 0}}, {2, SymmType::AA, 0, {0, 1, 0, 1, 0, 1}},
        {4, SymmType::SS, 0, {0, 0, 1, 0, 0, 0}}, {4, SymmType::SA, 0, {1, 0, 0, 0, 1, 0}},
        {4, SymmType::AA, 0, {0, 0, 0, 0, 0, 1}}, {4, SymmType::AS, 0, {0, 1, 0, 1, 0, 0}},
        {4, SymmType::Axi, 0, {1, 1, 1, 1, 1, 1}}, {6, SymmType::SS, 0, {0, 0, 1, 0, 0, 0}},
        {3, SymmType::SA, 0, {1, 1, 1, 1, 1, 1}}, {-1, SymmType::SA, 0, {1, 1, 1, 1, 1, 1}},
    };
    for (const Row& r : rows) EXPECT_EQ(rbflags(r.nseg, r.symm, r.axi), r.flags) << r.nseg << " " << codeof(r.symm);
}

TEST(RigidBodyFit, ActuatorModeFitsTheReadCasesOnly)
{
    // Both actuator cases are loaded with the same despace of 0.25. The argument 1 given to rbfit
    // counts the augmentation case at the end, so case 2 is skipped despite its data.
    RigidRun run(1, 2);
    for (std::int64_t e = 1; e <= run.g.ngt; ++e)
        for (std::int64_t lc = 1; lc <= 2; ++lc) sixvalues(run.ra, true, lc, e)[2] = 0.25;
    rbfit(run.ctx, RbMode::Actuator, run.nslot, run.g, run.ra, 1, run.rb);
    EXPECT_NEAR(run.rb.act.at(2, 1)[2], 0.25, 1e-12);
    EXPECT_EQ(run.rb.act.at(2, 2)[2], 0.0);  // an augmentation case keeps 0
    // The actuator fit fills its own set and must not create the one for disturbances.
    EXPECT_EQ(run.rb.dist.v.size(), 0u);
}

TEST(RigidBodyFit, SingularSlotStopsNamingSurfaceAndCase)
{
    RigidRun run;
    // Clearing weight column 1 on slot 2 leaves its system without any contribution. Unlike the 3D
    // curvature fit, which warns and goes on with 0, the rigid-body fit ends the run.
    for (std::int64_t e = 1; e <= run.g.ngt; ++e)
        if (run.g.gridtab[static_cast<std::size_t>(e - 1)][0] == 2) run.g.gridwt[static_cast<std::size_t>(e - 1)][1] = 0.0;
    const std::string screen = screenofstop(run.ctx, [&] { rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb); });
    EXPECT_NE(screen.find("**Error: Tilt calculation singular=> NO soln"), std::string::npos);
    EXPECT_NE(screen.find("Surface ID=20"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Case=1"), std::string::npos) << screen;
}

// SUBT options on a rigid motion with all six components non-zero, NORM fit direction.
TEST(RigidBodySubtract, OptionsRemoveWhatTheyName)
{
    struct Row {
        int opt;
        std::array<double, 6> left;  // motion left in the rows, as a vertex motion
        bool fitvalue;
    };
    const std::array<double, 6> m = vertexmotion(kRbfitT, kRbfitR, kP0);
    // Option -1 leaves both the rows and the fit value alone. Option 0 removes T1, T2 and R3,
    // leaving (0, 0, 0.026, 1e-4, -2e-4, 0). Option 1 removes the whole motion. Option 2 removes
    // nothing but still writes the fit value.
    const Row rows[] = {
        {-1, m, false},
        {0, {0, 0, m[2], m[3], m[4], 0}, true},
        {1, {0, 0, 0, 0, 0, 0}, true},
        {2, m, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opt);
        RigidRun run;
        run.ctx.runcontrol.dispcomp = DispComp::Norm;
        run.ctx.fitopts.rbsub[1] = row.opt;
        run.rigidmotion(1, 1, kRbfitT, kRbfitR, kP0);
        // A marker in the fit-value place tells a value that was written from one that was left
        // alone; with option -1 it has to survive.
        for (std::int64_t e = 1; e <= run.g.ngt; ++e) run.vals(1, e)[planeplace(run.ra, 9)] = 77.0;
        rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
        rbsubtract(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, {});
        // The expected rows come from a second run loaded with just the motion that should be
        // left. It is given about the origin because the fitted motion belongs to the vertex.
        RigidRun want;
        want.rigidmotion(1, 1, {row.left[0], row.left[1], row.left[2]}, {row.left[3], row.left[4], row.left[5]},
                         {0, 0, 0});
        // Entries 1 to 61 belong to slot 1, the one slot whose option is set here.
        for (std::int64_t e = 1; e <= 61; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            const double* u = run.vals(1, e);
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[k], want.vals(1, e)[k], 1e-12);
            const auto& n = run.g.gridnorm[ie];
            // The expected fit value projects the rows after the subtraction onto the node normal,
            // so the subtraction has to update the displacements before it forms this value.
            const double fv = row.fitvalue ? n[0] * u[0] + n[1] * u[1] + n[2] * u[2] : 77.0;
            EXPECT_NEAR(run.value9(1, e), fv, 1e-12);
        }
    }
}

TEST(RigidBodySubtract, SagUsesTheFitAxisAndRadialShapesTheInwardRadius)
{
    RigidRun run;
    // Option 2 keeps the displacements, so the fit value shows the projection of the full motion.
    run.ctx.fitopts.rbsub[2] = 2;
    run.ctx.fitopts.rbsub[3] = 2;
    run.ctx.surftab.geomtype[3] = 120;
    run.rigidmotion(2, 1, {0.1, 0.2, 0.3}, {0, 0, 0}, {0, 0, 0});
    run.rigidmotion(3, 1, {0.1, 0.2, 0.3}, {0, 0, 0}, {0, 0, 0});
    const double c = std::sqrt(0.5);
    // Axes are indexed by slot with place 0 unused. Slot 3 has no entry, as its radial shape takes
    // the direction from the node position instead.
    std::vector<std::array<double, 3>> axes(3);
    axes[2] = {c, 0.0, c};
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    rbsubtract(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, axes);
    // Entry 70 lies in slot 2. Its value is 0.7071 * 0.1 + 0.7071 * 0.3 = 0.2828, whereas the
    // plain z displacement would be 0.3.
    EXPECT_NEAR(run.value9(1, 70), c * 0.1 + c * 0.3, 1e-12);
    EXPECT_NEAR(run.value9(1, run.g.ngt), -0.1, 1e-12);  // node at theta 0: direction (-1, 0, 0)
}

}  // namespace
}  // namespace marvex::testing

namespace marvex::testing {
namespace {

TEST(ActuatorInfluenceRms, RmsAboutZeroSingleNodeSignedAndEmptyZero)
{
    RigidRun run(1, 1);
    // A uniform displacement separates an RMS about zero, which is 0.5, from an RMS about the
    // mean, which would be 0.
    for (std::int64_t e = 1; e <= run.g.ngt; ++e) sixvalues(run.ra, true, 1, e)[2] = -0.5;
    // Area weight is column 0, not the column 1 that the rigid-body fit uses. Without it slot 2
    // must give 0 and not a division by zero.
    for (std::int64_t e = 62; e <= 122; ++e) run.g.gridwt[static_cast<std::size_t>(e - 1)][0] = 0.0;
    const std::vector<double> tab = rbsubrow(run.ctx, 0, 3, run.g, run.ra, {});
    ASSERT_EQ(tab.size(), 3u);
    EXPECT_NEAR(tab[0], 0.5, 1e-12);  // (0, 0, 1) direction: RMS of -0.5
    EXPECT_EQ(tab[1], 0.0);           // no node with area weight
    EXPECT_EQ(tab[2], -0.5);          // one node: signed
}

}  // namespace
}  // namespace marvex::testing

namespace marvex::testing {
namespace {

TEST(SlotRanges, RangesOfSlotsAcrossBlocksWithGapsAndOthersEntries)
{
    BlocksRun run;
    // Two stretches of slot 3 inside slot 9's entries: the range starts at the first and
    // counts both.
    for (std::size_t e : {20150u, 20151u, 20152u, 20400u}) run.g.gridtab[e][0] = 3;
    struct Want {
        std::int64_t first, count;
    };
    // Places are slots and place 0 is unused; first counts from 1, while the gridtab indices above
    // count from 0. For slot 3, {20151, 4} does not mean four neighbours: three follow each other
    // and the fourth sits at 20401. A loop over a range must therefore not take first + count as
    // its end.
    const Want want[] = {{0, 0}, {20601, 9000}, {101, 20000}, {20151, 4}, {29601, 1}, {29602, 17000}};
    for (int cores : kThreadCounts) {
        SCOPED_TRACE(cores);
        // The guard limits the run to the given number of cores until the end of the iteration. A
        // count of 0 sets no guard and uses all cores.
        std::optional<FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        const std::vector<SlotRange> r = slotranges(run.g, run.nslot);
        ASSERT_EQ(r.size(), 6u);
        for (std::size_t s = 1; s < 6; ++s) {
            EXPECT_EQ(r[s].first, want[s].first) << "slot " << s;
            EXPECT_EQ(r[s].count, want[s].count) << "slot " << s;
        }
    }
}

// The fit of every slot and case and the subtraction, of disturbances and of actuators,
// built on 1, 2, 3, 5 and all cores.
void rigidpasses(BlocksRun& run, const ResultsArray& start, int cores, DispComp dispcomp)
{
    // The subtraction changes the displacements in place, so each pass starts again from the same
    // data and an empty motion set. Otherwise a later pass would fit what the previous one had
    // left.
    run.ra = start;
    run.rb = RbRes{};
    run.ctx.runcontrol.dispcomp = dispcomp;
    std::optional<FirstCores> guard;
    if (cores > 0) guard.emplace(cores);
    std::vector<std::array<double, 3>> axes(6, {0.0, 0.0, 1.0});
    // A tilted axis of unit length, 0.36 + 0.64 = 1, so that slot 2 does not share the plain z
    // direction of the others.
    axes[2] = {0.6, 0.0, 0.8};
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    rbfit(run.ctx, RbMode::Actuator, run.nslot, run.g, run.ra, 1, run.rb);
    rbsubtract(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, run.rb, axes);
    rbsubtract(run.ctx, RbMode::Actuator, run.nslot, run.g, run.ra, run.rb, axes);
}

TEST(RigidBodyFit, FitAndSubtractionTheSameAtEveryThreadCount)
{
    BlocksRun run;
    const ResultsArray start = run.ra;
    for (DispComp dispcomp : {DispComp::Sag, DispComp::Norm}) {
        SCOPED_TRACE(codeof(dispcomp));
        rigidpasses(run, start, 1, dispcomp);
        // Copies of the one-core results serve as the reference, because the passes that follow
        // overwrite run.rb and run.ra.
        const RbRes rb = run.rb;
        const ResultsArray ra = run.ra;
        for (int cores : kThreadCounts) {
            if (cores == 1) continue;
            SCOPED_TRACE(cores);
            rigidpasses(run, start, cores, dispcomp);
            // Compared bit for bit, not within a tolerance: sums over blocks must be combined in
            // an order that does not depend on how many threads ran, since floating-point addition
            // is not associative.
            EXPECT_TRUE(samebits(run.rb.dist.v, rb.dist.v));
            EXPECT_TRUE(samebits(run.rb.act.v, rb.act.v));
            EXPECT_TRUE(samebits(run.ra.dist, ra.dist));
            EXPECT_TRUE(samebits(run.ra.act, ra.act));
        }
    }
    // The planted entry of weight 1 stands for slot 1; the empty slot keeps 0.
    run.ra = start;
    rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb);
    const std::int64_t e = 20601 + BlocksRun::kSlot1Planted;
    const double* u = run.vals(2, e);
    const auto& p = run.g.gridxyz[static_cast<std::size_t>(e - 1)];
    // This is the x part of u - R x p. Exact equality holds if the motion comes straight from this
    // one node; solving a weighted system would be likely to leave rounding in it.
    EXPECT_EQ(run.rb.dist.at(1, 2)[0], u[0] - p[2] * u[4] + p[1] * u[5]);
    EXPECT_EQ(run.rb.dist.at(3, 2), (std::array<double, 6>{}));
}

TEST(RigidBodyFit, SingularSlotStopsAtTheSameSlotAndCaseAtEveryThreadCount)
{
    BlocksRun run;
    // These are the 17000 entries of slot 5, whose range starts at 29602 when counted from 1 and
    // so at index 29601. As the last slot it fails after the others could be solved, and it spans
    // enough entries to be shared among threads.
    for (std::size_t e = 29601; e < 29601 + 17000; ++e) run.g.gridwt[e][1] = 0.0;
    for (int cores : kThreadCounts) {
        SCOPED_TRACE(cores);
        // A fresh set per pass, so that the nonzero motion checked at the end comes from this
        // pass.
        run.rb = RbRes{};
        std::optional<FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        const std::string screen = screenofstop(run.ctx, [&] { rbfit(run.ctx, RbMode::Dist, run.nslot, run.g, run.ra, 0, run.rb); });
        // The line break after the case number is part of the match, so Case=10 or the like would
        // not pass. Both this case and later ones are singular, and the first in order has to be
        // named whichever thread meets it first.
        EXPECT_NE(screen.find("Surface ID=105  Slot=5  Case=1\n"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Case=2"), std::string::npos) << screen;
        // The slots before it were solved.
        EXPECT_NE(run.rb.dist.at(2, 4)[2], 0.0);
    }
}

}  // namespace
}  // namespace marvex::testing
