// The case store: capacities, the case lookup by identity, the case limit and the deck's
// FE-subcase selection.
#include <gtest/gtest.h>

#include "../driver/driverfixture.hpp"
#include "../support/invariants.hpp"
#include "casedata/casetab.hpp"

namespace marvex {
namespace {

using testing::DriverRun;
using testing::invariantfault;

// The disturbance capacity has a floor of 5000: a request for 1200 is raised to it and one for
// 7000 is taken as it is. The actuator capacity has the floor 1 for solution type 0 and 5000 for
// type 1.
TEST(CaseTab, CapacitiesFollowMaxdisAndMaxact)
{
    struct Row {
        int sol, maxdis, maxact, mxdis, mxact;
    } rows[] = {{0, 0, 0, 5000, 1}, {0, 1200, 0, 5000, 1}, {0, 7000, 3, 7000, 3}, {1, 0, 0, 5000, 5000},
                {1, 0, 9000, 5000, 9000}};
    for (const Row& r : rows) {
        DriverRun run;
        run.ctx.runcontrol.soltype = static_cast<SolType>(r.sol);
        run.ctx.iparam[9] = r.maxdis;
        run.ctx.iparam[10] = r.maxact;
        CaseTab tab;
        createcasetab(run.ctx, tab);
        EXPECT_EQ(tab.mxdis, r.mxdis);
        EXPECT_EQ(tab.mxact, r.mxact);
    }
}

// A lookup returns the row number, counted from 1, and adds a row if no case matches. Which fields
// take part in the match depends on the kind, so the steps below build on the rows left by earlier
// ones.
TEST(CaseTab, FindcaseMatchesByKindAndLastMatchWins)
{
    DriverRun run;
    CaseTab tab;
    createcasetab(run.ctx, tab);
    auto& ctx = run.ctx;
    const CaseTexts t{"T", "S", "L"};
    EXPECT_EQ(findcase(ctx, tab, {7, 1, 0.0, CaseKind::Static}, t, 2.0, srctype::kFea), 1);
    EXPECT_EQ(findcase(ctx, tab, {7, 1, 0.0, CaseKind::Static}, t, 3.0, srctype::kFea), 1);  // same static case
    // The second lookup brought the factor 3.0, but a row that already exists keeps the factor it
    // was created with.
    EXPECT_EQ(tab.row(1).scaleinp, 2.0);
    // The static case was given the step value 0.0 and is stored with 1.0.
    EXPECT_EQ(tab.row(1).stepval, 1.0);
    EXPECT_EQ(tab.row(1).title, std::string("T") + std::string(59, ' '));

    // Load factors that differ in any digit are two cases; equal ones share.
    EXPECT_EQ(findcase(ctx, tab, {8, 1, 0.5, CaseKind::LoadFactor}, t, 1.0, srctype::kFea), 2);
    EXPECT_EQ(findcase(ctx, tab, {8, 1, 0.5000001, CaseKind::LoadFactor}, t, 1.0, srctype::kFea), 3);
    EXPECT_EQ(findcase(ctx, tab, {8, 1, 0.5, CaseKind::LoadFactor}, t, 1.0, srctype::kFea), 2);

    // An eigenvalue case matches on its mode and takes the new frequency.
    EXPECT_EQ(findcase(ctx, tab, {9, 2, 10.0, CaseKind::Eigen}, t, 1.0, srctype::kFea), 4);
    EXPECT_EQ(tab.row(4).step, 2);
    EXPECT_EQ(findcase(ctx, tab, {9, 2, 11.0, CaseKind::Eigen}, t, 1.0, srctype::kFea), 4);
    EXPECT_EQ(tab.row(4).stepval, 11.0);
    // A frequency case of the same subcase now finds it by its new value.
    EXPECT_EQ(findcase(ctx, tab, {9, 1, 11.0, CaseKind::Frequency}, t, 1.0, srctype::kFea), 4);
    // The value 10.0 was replaced by 11.0 in row 4, so nothing matches it now and a new row is
    // added.
    EXPECT_EQ(findcase(ctx, tab, {9, 1, 10.0, CaseKind::Frequency}, t, 1.0, srctype::kFea), 5);
    EXPECT_EQ(ctx.casecnt.ndt, 5);

    // After a restart the rows are taken again from 1.
    ctx.casecnt.ndt = 0;
    resetdistcases(tab);
    // The same case was in row 4 before the restart; getting row 1 shows that old rows are no
    // longer matched.
    EXPECT_EQ(findcase(ctx, tab, {9, 2, 11.0, CaseKind::Eigen}, t, 1.0, srctype::kFea), 1);
}

TEST(CaseTab, CaseLimitStopsOneBeyondMxdis)
{
    DriverRun run;
    CaseTab tab;
    createcasetab(run.ctx, tab);
    // Lowered directly, because createcasetab would not go below 5000. Cases 1 to 3 fill the table
    // exactly and the fourth must stop the run.
    tab.mxdis = 3;
    for (int s = 1; s <= 3; ++s) findcase(run.ctx, tab, {s, 1, 0, CaseKind::Static}, {}, 1.0, srctype::kFea);
    EXPECT_EQ(run.ctx.casecnt.ndt, 3);
    run.expectstop([&] { findcase(run.ctx, tab, {4, 1, 0, CaseKind::Static}, {}, 1.0, srctype::kFea); });
    auto rep = run.report();
    // The message is looked up from the end of the report. With fewer than three lines the
    // unsigned subtractions below would wrap round.
    ASSERT_GE(rep.size(), 3u);
    EXPECT_EQ(rep[rep.size() - 3], " ");
    EXPECT_EQ(rep[rep.size() - 2], "  **Array size error:  # dis case >           3");  // list-directed
    EXPECT_EQ(rep[rep.size() - 1], "   Set PARAM MAXDIS to # dis cases");
}

// Cards are stored from index 1. DFCASE covers 10..20, and the two DFCASE1 cards cover subcases 30
// and 40 with different step rules.
TEST(CaseTab, SelcaseAppliesDfcaseThenDfcase1)
{
    DriverRun run;
    auto& ctx = run.ctx;
    ctx.distsel.fea = FeaSel::Ranges;
    ctx.cardcounts.dfcase = 1;
    ctx.dfcase.lo[1] = 10, ctx.dfcase.hi[1] = 20, ctx.dfcase.factor[1] = 2.0, ctx.dfcase.factor2[1] = 3.0;
    ctx.cardcounts.dfcase1 = 2;
    ctx.dfcase1.lo[1] = 30, ctx.dfcase1.hi[1] = 30, ctx.dfcase1.factor[1] = 4.0, ctx.dfcase1.factor2[1] = 5.0;
    ctx.dfcase1.step[1] = StepRule::Default;  // DEFAULT: static cases, others through its step ranges
    ctx.dfcase1.lo[2] = 40, ctx.dfcase1.hi[2] = 40, ctx.dfcase1.factor[2] = 6.0, ctx.dfcase1.factor2[2] = 6.0;
    ctx.dfcase1.step[2] = StepRule::Last;  // LAST selects every step
    ctx.cardcounts.dfrange = 1;
    // The owner ties the range 100..200 to the first DFCASE1 card, so it limits the steps of
    // subcase 30.
    ctx.dfrange.owner[1] = 1, ctx.dfrange.lo[1] = 100.0, ctx.dfrange.hi[1] = 200.0;
    // The tolerance is relative to the limits: 100 * 0.999 = 99.9 lets 99.95 in and keeps 99.8
    // out, and 200 * 1.001 = 200.2 lets 200.1 in.
    ctx.rparam[5] = 0.001;

    struct Row {
        int subcase, step;
        double stepval;
        CaseKind kind;
        bool selected;
        double tfac, rfac;
    } rows[] = {
        {15, 1, 1.0, CaseKind::Static, true, 2.0, 3.0},
        {5, 15, 9.0, CaseKind::Eigen, true, 2.0, 3.0},  // the key of an eigenvalue case is its mode
        {30, 1, 1.0, CaseKind::Static, true, 4.0, 5.0},
        {30, 1, 99.95, CaseKind::Frequency, true, 4.0, 5.0},  // inside the tolerance
        {30, 1, 99.8, CaseKind::Frequency, false, 4.0, 5.0},
        {30, 1, 200.1, CaseKind::Time, true, 4.0, 5.0},
        {40, 1, 7.0, CaseKind::Time, true, 6.0, 6.0},
        {50, 1, 1.0, CaseKind::Static, false, 1.0, 1.0},
    };
    for (const Row& r : rows) {
        Selection s = selcase(ctx, r.subcase, r.step, r.stepval, r.kind);
        EXPECT_EQ(s.selected, r.selected) << r.subcase << " " << r.stepval;
        // Factors are compared for selected cases alone; those in the other rows of the table are
        // not checked.
        if (s.selected) {
            EXPECT_EQ(s.tfac, r.tfac) << r.subcase;
            EXPECT_EQ(s.rfac, r.rfac) << r.subcase;
        }
    }
    ctx.distsel.fea = FeaSel::All;
    // Subcase 50 is on no card, so its selection shows that All does not consult them. None,
    // below, likewise turns down subcase 15 although DFCASE covers it.
    EXPECT_TRUE(selcase(ctx, 50, 1, 1.0, CaseKind::Static).selected);
    ctx.distsel.fea = FeaSel::None;
    EXPECT_FALSE(selcase(ctx, 15, 1, 1.0, CaseKind::Static).selected);
}

TEST(CaseTab, ARowOutsideTheCasesIsCaught)
{
    // Where the invariant checks are not built in there is no fault to catch, and the accesses
    // below would run outside the vectors.
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    CaseTab tab;
    tab.dist.resize(2);
    tab.act.resize(1);
    const CaseTab& view = tab;
    // The last row of either table is still valid, and an empty text means that no fault was
    // raised. The loops then try the nearest numbers outside, 0 and size + 1.
    EXPECT_EQ(invariantfault([&] { (void)tab.row(2); }), "");
    EXPECT_EQ(invariantfault([&] { (void)tab.actrow(1); }), "");
    for (int n : {0, 3}) {
        EXPECT_NE(invariantfault([&] { (void)tab.row(n); }).find("disturbance case row inside 1..rows"),
                  std::string::npos)
            << "row " << n;
        // The const view reaches the read-only overload, which needs the same check.
        EXPECT_NE(invariantfault([&] { (void)view.row(n); }), "") << "row " << n;
    }
    for (int n : {0, 2})
        EXPECT_NE(invariantfault([&] { (void)tab.actrow(n); }).find("actuator case row inside 1..rows"),
                  std::string::npos)
            << "row " << n;
}

}  // namespace
}  // namespace marvex
