// Sizing of the polynomial term table.
#include <gtest/gtest.h>

#include "driver/termsizing.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

// One polynomial slot with the given fit type and orders.
void oneslot(RunContext& ctx, int type, int maxn, int maxm, int fitflag = 1)
{
    ctx.cardcounts.nslot = 1;
    ctx.cardcounts.fitslots = 1;
    ctx.fitopts.fittype[1] = type;
    ctx.fitopts.maxn[1] = maxn;
    ctx.fitopts.maxm[1] = maxm;
    ctx.surftab.fitflag[1] = fitflag;
}

TEST(Termsizing, ZernikeSlotSizesTheFitMatricesFromItsTermCount)
{
    DriverRun run;
    oneslot(run.ctx, 10, 8, 6);
    sizeterms(run.ctx, run.ds);
    EXPECT_EQ(run.ds.sizes.nslot, 1);
    EXPECT_EQ(run.ds.sizes.npoly, 1);
    EXPECT_EQ(run.ds.termtab.rows.size(), 500u);  // the estimate 63 stays below the start 500
    ASSERT_GT(run.ds.termtab.nzc, 0);
    EXPECT_EQ(run.ds.sizes.mxz, std::max(46, 2 * run.ds.termtab.nzc));
}

TEST(Termsizing, LargeOrdersRaiseTheTable)
{
    DriverRun run;
    oneslot(run.ctx, 10, 30, 30);
    sizeterms(run.ctx, run.ds);
    EXPECT_EQ(run.ds.termtab.rows.size(), 961u);
    EXPECT_EQ(run.ds.sizes.mxz, std::max(46, 2 * run.ds.termtab.nzc));
}

TEST(Termsizing, MaxpolFixesTheSize)
{
    DriverRun run;
    oneslot(run.ctx, 10, 8, 6);
    run.ctx.iparam[11] = 300;
    sizeterms(run.ctx, run.ds);
    EXPECT_EQ(run.ds.termtab.rows.size(), 300u);
    EXPECT_EQ(run.ds.sizes.mxz, 300);
}

TEST(Termsizing, SlotsWithoutAGeneratorCountNoTerms)
{
    struct Case {
        int type, fitflag;
    } cases[] = {{5, 1}, {0, 1}, {10, 0}};  // no family; no fit type; not fitted
    for (const Case& c : cases) {
        DriverRun run;
        oneslot(run.ctx, c.type, 8, 6, c.fitflag);
        sizeterms(run.ctx, run.ds);
        EXPECT_EQ(run.ds.termtab.nzc, 0) << c.type;
        EXPECT_EQ(run.ds.sizes.mxz, 46) << c.type;
    }
}

TEST(Termsizing, EachFamilyEstimatesItsTermCount)
{
    struct Case {
        int type, maxn, maxm;
        std::int64_t terms;
    } cases[] = {
        {10, 8, 6, 63},      // Zernike: (a+1)(b+1)
        {29, 3, 4, 20},
        {30, 12, 40, 13},    // aspheres: a+1
        {40, 3, 15, 512},    // XY: 2(m+1)^2, m the larger order
        {50, 15, 2, 512},    // Legendre
        {51, 1, 1, 8},
        {52, 15, 15, 512},   // Chebyshev: 2(a+1)(b+1)
        {55, 4, 5, 30},      // other types of 10..59: (a+1)(b+1)
        {100, 4, 5, 30},     // FLG
        {150, 2, 7, 128},    // grazing Legendre: 2(m+1)^2
        {5, 8, 6, 0},        // outside every range
        {60, 8, 6, 0},
        {110, 8, 6, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(termestimate(c.type, c.maxn, c.maxm), c.terms) << c.type;

    // The estimate raises the table above its start of 500 before any generator runs.
    DriverRun run;
    oneslot(run.ctx, 55, 22, 22, 0);
    sizeterms(run.ctx, run.ds);
    EXPECT_EQ(run.ds.termtab.rows.size(), 529u);
    EXPECT_EQ(run.ds.sizes.mxz, 46);  // no slot was fitted
}

TEST(Termsizing, OrdersTooLargeForAnyTableStopTheRun)
{
    DriverRun run;
    oneslot(run.ctx, 10, 99999999, 99999999);
    run.expectstop([&] { sizeterms(run.ctx, run.ds); });
    EXPECT_NE(run.screen.find("**ERROR: Too many terms for array size"), std::string::npos);
}

}  // namespace
}  // namespace marvex
