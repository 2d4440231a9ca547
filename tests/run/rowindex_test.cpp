// Results-array rows and the extra-output row lookup, with their capacity stops.
#include <gtest/gtest.h>

#include <random>

#include "run/rowindex.hpp"
#include "../support/invariants.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
using marvex::testing::invariantfault;
using marvex::testing::screenofstop;
using marvex::testing::splitlines;

namespace {

// Checks two ways of finding a row: numrow computes it from load case, grid and component, and
// nrowxo looks up a key within the block of rows belonging to one surface. Rows count from 1, and
// nrowxo returns 0 for a key its block does not hold. Both stop the run when the row or block
// would pass the end of the array. The last test compares nrowxo with a plain scan over a table of
// random keys.
struct NumrowCase {
    RowGroup kind;
    std::int64_t lc, grid, comp, ndt, nat, ngt;
    std::int64_t row;
};

TEST(Numrow, RowsOfEachKind)
{
    // Each grid of a load case takes 18 rows, the second group starting 6 rows after the first.
    // The Act rows follow the whole of that part, 6 per grid: lc 2, grid 4, comp 6 gives 540 + 60
    // + 18 + 6 = 624. Component 0 gives the row just before a group, so the first case yields 0
    // without a stop.
    const NumrowCase cases[] = {
        {RowGroup::DistFirst, 1, 1, 0, 3, 2, 10, 0},
        {RowGroup::DistFirst, 1, 1, 1, 3, 2, 10, 1},
        {RowGroup::DistSecond, 1, 1, 1, 3, 2, 10, 7},
        {RowGroup::DistFirst, 2, 3, 4, 3, 2, 10, 4 + 18 * 2 + 18 * 10},
        {RowGroup::DistSecond, 3, 10, 12, 3, 2, 10, 12 + 18 * 9 + 6 + 18 * 10 * 2},
        {RowGroup::Act, 1, 1, 1, 3, 2, 10, 18 * 3 * 10 + 1},
        {RowGroup::Act, 2, 4, 6, 3, 2, 10, 18 * 3 * 10 + 6 * 10 + 6 * 3 + 6},
    };
    RunContext ctx;
    for (const auto& c : cases) {
        // The capacity of a million lies far above these rows, so the stop plays no part here.
        EXPECT_EQ(numrow(ctx, c.kind, c.lc, c.grid, c.comp, c.ndt, c.nat, c.ngt, 1'000'000), c.row)
            << "kind " << codeof(c.kind) << " lc " << c.lc << " grid " << c.grid;
    }
}

TEST(Numrow, AKindWithoutRowsIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    RunContext ctx;
    // The values just outside 1 to 3 on both sides, and a negative one.
    for (int kind : {0, 4, -1}) {
        const std::string text = invariantfault([&] { (void)numrow(ctx, static_cast<RowGroup>(kind), 1, 1, 1, 3, 2, 10, 1'000'000); });
        EXPECT_NE(text.find("invariant failed: results row of kind 1, 2 or 3 (src/run/rowindex.hpp:"),
                  std::string::npos)
            << "kind " << kind << ": " << text;
    }
}

TEST(Numrow, LastRowOfTheArrayIsValid)
{
    RunContext ctx;
    const std::int64_t ndt = 3, nat = 2, ngt = 10;
    // 540 + 120 = 660 rows. The last Act row equals the capacity and must pass; one row more is
    // what the stop test below asks for.
    const std::int64_t mxx = 18 * ndt * ngt + 6 * nat * ngt;
    EXPECT_EQ(numrow(ctx, RowGroup::Act, nat, ngt, 6, ndt, nat, ngt, mxx), mxx);
    EXPECT_EQ(numrow(ctx, RowGroup::DistSecond, ndt, ngt, 12, ndt, nat, ngt, 18 * ndt * ngt), 18 * ndt * ngt);
}

TEST(Numrow, SizesBeyond32BitsDoNotWrap)
{
    RunContext ctx;
    const std::int64_t ndt = 500, ngt = 1'000'000;
    // The product is formed in 64 bits because ndt and ngt are; 9e9 is over four times the largest
    // signed 32-bit value.
    const std::int64_t mxx = 18 * ndt * ngt;  // 9e9 values
    EXPECT_EQ(numrow(ctx, RowGroup::DistSecond, ndt, ngt, 12, ndt, 0, ngt, mxx), mxx);
}

TEST(Numrow, PastCapacityStopsWithTheSevenLines)
{
    RunContext ctx;
    // 540 + 60 + 54 + 7 = 661, one past the capacity of 660.
    std::string screen = screenofstop(ctx, [&] { numrow(ctx, RowGroup::Act, 2, 10, 7, 3, 2, 10, 660); });
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{
                                      "   **Error: exceeded max array size",
                                      "     Array greater than mxx  =         660",
                                      "     Current # loadcase ndt  =           3",
                                      "     Current # grids    ngt  =          10",
                                      "     Current # act-case nat  =           2",
                                      "     size=ndt*ngt*18+nat*ngt*6",
                                      "     numrow value            =         661",
                                  }));
}

TEST(Numrow, OverflowGoesToTheScreenOnlyAndClosesChannels)
{
    RunContext ctx;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, "", FileStatus::Scratch));
    // Component 19 of the only grid gives row 19 against a capacity of 18.
    screenofstop(ctx, [&] { numrow(ctx, RowGroup::DistFirst, 1, 1, 19, 1, 0, 1, 18); });
    EXPECT_FALSE(ctx.io.isopen(ctx.units.report));
}

// Extra-output table: two surfaces, the first with 2 grids x 1 loop, the second with
// 3 grids x 2 loops, 2 loads. Per-surface tables are indexed by surface order.
class NrowxoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The load runs fastest, then loop, grid and surface. Surface 1 fills rows 1 to 4 (2 x 1 x
        // 2) and surface 2 rows 5 to 16 (3 x 2 x 2). Grid numbers 101 and 201 upwards never
        // coincide between surfaces.
        for (int k = 1; k <= 2; ++k)
            for (int g = 1; g <= ngrid[k]; ++g)
                for (int l = 1; l <= nloop[k]; ++l)
                    for (int c = 1; c <= nload; ++c) xoappend(table, XoKey{k, 100 * k + g, l, c});
    }
    std::int64_t find(int k, int g, int l, int c) { return nrowxo(ctx, k, g, l, c, nload, ngrid, nloop, table); }

    RunContext ctx;
    XoRowTable table;
    // Surface order starts at 1, so element 0 is a filler. Surface 3 has 5 loops but no grids,
    // which makes its block empty.
    std::vector<int> ngrid{0, 2, 3, 0};
    std::vector<int> nloop{0, 1, 2, 5};
    int nload = 2;
};

TEST_F(NrowxoTest, FindsRowsWithinTheSurfaceBlock)
{
    EXPECT_EQ(find(1, 101, 1, 1), 1);
    EXPECT_EQ(find(1, 102, 1, 2), 4);
    EXPECT_EQ(find(2, 201, 1, 1), 5);
    // 4 rows of surface 1, 8 for the first two grids, 2 for the first loop, then load 2: row 16,
    // the last of the table.
    EXPECT_EQ(find(2, 203, 2, 2), 16);
}

TEST_F(NrowxoTest, MissingKeysAndEmptyBlocksGiveZero)
{
    // The key exists in the table, but the search must not leave the block of the surface asked
    // for.
    EXPECT_EQ(find(1, 201, 1, 1), 0);  // a grid of the second block
    EXPECT_EQ(find(2, 101, 1, 1), 0);  // a grid of the first block
    EXPECT_EQ(find(2, 201, 3, 1), 0);
    EXPECT_EQ(find(3, 301, 1, 1), 0);  // no grids
}

TEST_F(NrowxoTest, FirstOfTwoEqualRowsWins)
{
    XoRowTable t;
    // Two grids, one loop and one load make a block of two rows, so both copies of the key lie
    // inside it.
    std::vector<int> g{0, 2}, l{0, 1};
    xoappend(t, {1, 7, 1, 1});
    xoappend(t, {1, 7, 1, 1});
    EXPECT_EQ(nrowxo(ctx, 1, 7, 1, 1, 1, g, l, t), 1);
}

TEST_F(NrowxoTest, BlockPastTheTableStopsWithItsLines)
{
    ngrid[3] = 1;  // a third block of 1 x 5 x 2 rows that the table does not hold
    // The block would be rows 17 to 26, while the table ends at 16. With no match before that end
    // the lookup stops and does not return 0.
    std::string screen = screenofstop(ctx, [&] { find(3, 301, 4, 2); });
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{
                                      "   **Error in nrowxo:  k > array size",
                                      "   Array size    =          16",
                                      "   Surface order =           3",
                                      "   Grid order    =         301   Grids/surf  =           1",
                                      "   Loop order    =           4   Loop/surf   =           5",
                                      "   Load order    =           2   Total loads =           2",
                                  }));
}

TEST_F(NrowxoTest, MatchBeforeTheEndOfAShortTableIsReturned)
{
    ngrid[3] = 1;
    xoappend(table, XoKey{3, 301, 1, 1});  // the block's first row exists, the rest do not
    // Row 17 matches before the search gets to the end of the table, so the incomplete block
    // causes no stop.
    EXPECT_EQ(find(3, 301, 1, 1), 17);
}

TEST(Nrowxo, IndexAgreesWithABlockScan)
{
    // A table with repeated keys across and within blocks, checked against the plain
    // first-match scan of each block.
    RunContext ctx;
    // A fixed seed gives the same table in each run, so a failure can be repeated.
    std::mt19937 rng(3);
    const int nsurf = 6, nload = 3;
    std::vector<int> ngrid(nsurf + 1), nloop(nsurf + 1);
    XoRowTable t;
    for (int k = 1; k <= nsurf; ++k) {
        // Can be 0, which puts empty blocks between filled ones.
        ngrid[k] = static_cast<int>(rng() % 20);
        nloop[k] = 1 + static_cast<int>(rng() % 3);
        // The block gets exactly as many rows as its counts announce, since those counts place the
        // next block. The keys are drawn freely: a loop may exceed nloop, and a block of more than
        // 135 rows must repeat one of its 15 x 3 x 3 possible keys.
        for (int r = 0; r < ngrid[k] * nloop[k] * nload; ++r)
            xoappend(t, XoKey{k, 1 + static_cast<int>(rng() % 15), 1 + static_cast<int>(rng() % 3),
                              1 + static_cast<int>(rng() % nload)});
    }
    std::int64_t start = 0;
    for (int k = 1; k <= nsurf; ++k) {
        std::int64_t end = start + static_cast<std::int64_t>(ngrid[k]) * nloop[k] * nload;
        // Grid 16 is never drawn, so each block is also asked for keys it cannot hold.
        for (int g = 1; g <= 16; ++g)
            for (int l = 1; l <= 3; ++l)
                for (int c = 1; c <= nload; ++c) {
                    std::int64_t expect = 0;
                    // The scan ends at the first match and leaves 0 if there is none. Rows count
                    // from 1, so row r is element r - 1.
                    for (std::int64_t r = start + 1; r <= end && expect == 0; ++r) {
                        const XoKey& key = t.keys[static_cast<std::size_t>(r - 1)];
                        if (key.grid == g && key.loop == l && key.load == c) expect = r;
                    }
                    ASSERT_EQ(nrowxo(ctx, k, g, l, c, nload, ngrid, nloop, t), expect)
                        << "k " << k << " g " << g << " l " << l << " c " << c;
                }
        // Blocks follow each other without gaps; the next one begins right after the last row of
        // this one.
        start = end;
    }
}

}  // namespace

}  // namespace marvex
