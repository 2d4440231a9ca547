// Force vector and load table cards: VECTOR, VECTOR1, TABLE, TABLED4, COSINE, VECFILE%,
// OLDFILE%, TABFILE%.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;
// Used both to build the '%' lines and to compare the stored name. At namespace scope the lambdas
// in the table can use it without a capture.
const std::string kName = "TOP_PLATE";

// id, grid, components 1-6, asmset of vector 1; name is the component name kName
V vec1(C c)
{
    // Ten values in all: id and grid, six components, the assembly selection and the name flag.
    const VecTab& v = c.vectab;
    V out{1.0 * v.id[1], 1.0 * v.grid[1]};
    for (double x : v.comp[1]) out.push_back(x);
    out.push_back(v.asmset[1]);
    // The name cannot go into a list of numbers, so it is returned as 1 for a match after trimming
    // and 0 otherwise.
    out.push_back(rtrim(v.name[1]) == kName);
    return out;
}

// Each TABLE card is one point, so the count is of points, not tables. Two cards with id 5 give a
// count of 2 and the id repeated in front of each x, y pair.
V table(C c)
{
    V out{1.0 * c.cardcounts.table};
    for (int k = 1; k <= c.cardcounts.table; ++k) {
        auto e = static_cast<std::size_t>(k);
        out.insert(out.end(), {1.0 * c.tabdata.id[e], c.tabdata.x[e], c.tabdata.y[e]});
    }
    return out;
}

// id, X1-X4, A0-A7 of entry 1
V forcevec_tabled4(C c)
{
    // Thirteen values: the id, four X values and eight coefficients. A blank X2 reads 1 and a
    // blank X4 reads 1e20; in the large form a typed 0 for X2 also gives 1.
    const TableD4& t = c.tabled4;
    V out{1.0 * t.id[1], t.x1[1], t.x2[1], t.x3[1], t.x4[1]};
    out.insert(out.end(), t.a[1].begin(), t.a[1].end());
    return out;
}

// The end time is the field that moves to the '*' line in the large form, so without that line it
// reads 0.
V forcevec_cosine(C c)
{
    const CosFun& f = c.cosfun;
    return {1.0 * f.id[1], f.freq[1], f.phase[1], f.tstart[1], f.tend[1]};
}

// The meaning of a '%' line depends on the card before it. After VECTOR the first one is the
// component name and the second the assembly selection. After VECTOR1 it is the selection if the
// card has a grid, and the name if the grid is 0.
TEST(ForceVectorCards, StoredValues)
{
    // TABLED4 takes the line after it as coefficients without looking at the keyword. In the row
    // where a TABLE card follows, its fields 5, 1., 2. become A0 to A2, and 5 without a point is
    // read with three implied decimals as 0.005. TABLE* implies seven decimals, so there 25 gives
    // 0.0000025.
    runrows({
        {"VECTOR at a grid", {card({"VECTOR", "10", "100", "1.", "2.", "3.", "4.", "5.", "6."}), kHarm}, vec1,
         {10, 100, 1, 2, 3, 4, 5, 6, 0, 0}},
        {"VECTOR takes the first '%' line as its component name", {card({"VECTOR", "10", "100", "1."}), asmline(kName)}, vec1,
         {10, 100, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"VECTOR name and assembly selection", {card({"VECTOR", "10", "0", "1."}), asmline(kName), asmline("ASSY_A"), kHarm},
         [](C c) { return V{1.0 * c.vectab.asmset[1], 1.0 * (rtrim(c.vectab.name[1]) == kName), 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 1, 2}},
        {"VECTOR* with its '*' line and a name", {lcard({"VECTOR*", "11", "0", "1.", "2."}), lcard({"*", "3.", "4.", "5.", "6."}), asmline(kName)},
         vec1, {11, 0, 1, 2, 3, 4, 5, 6, 0, 1}},
        {"VECTOR * without '*' line", {lcard({"VECTOR *", "11", "0", "1.", "2."}), asmline(kName)}, vec1, {11, 0, 1, 2, 0, 0, 0, 0, 0, 1}},
        {"VECTOR1 at a grid reads the '%' line as its assembly selection",
         {card({"VECTOR1", "10", "100", "1."}), asmline(kName), kHarm},
         [](C c) { return V{1.0 * c.vectab.asmset[1], 1.0 * allblank(c.vectab.name[1]), 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 1, 2}},
        {"VECTOR1 without a grid and no '%' line keeps a blank name", {card({"VECTOR1", "10", "0", "1."}), kHarm},
         [](C c) { return V{1.0 * allblank(c.vectab.name[1]), 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 2}},
        {"VECTOR1* without a grid takes its name", {lcard({"VECTOR1*", "12", "0", "1.", "2."}), lcard({"*", "3."}), asmline(kName)},
         vec1, {12, 0, 1, 2, 3, 0, 0, 0, 0, 1}},
        {"two TABLE cards with one id make one table", {card({"TABLE", "5", "0.", "1."}), card({"TABLE", "5", "100.", "2."})},
         table, {2, 5, 0, 1, 5, 100, 2}},
        {"TABLE reads three fields", {card({"TABLE", "5", "1.", "2.", "junk"})}, table, {1, 5, 1, 2}},
        {"TABLE* reads seven implied decimals", {lcard({"TABLE*", "6", "25", "3.5"})}, table, {1, 6, 0.0000025, 3.5}},
        {"TABLED4 blank X2 and X4", {card({"TABLED4", "3", "1.", "", "-2."}), card({"", "1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."})},
         forcevec_tabled4, {3, 1, 1, 0 - 2.0, 1e20, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"TABLED4 takes the next card as its coefficient line",
         {card({"TABLED4", "3", "0.", "2.", "0.", "9."}), card({"TABLE", "5", "1.", "2."})}, forcevec_tabled4,
         {3, 0, 2, 0, 9, 0.005, 1, 2, 0, 0, 0, 0, 0}},
        {"TABLED4 swallowed TABLE is not stored", {card({"TABLED4", "3"}), card({"TABLE", "5", "1.", "2."})},
         [](C c) { return V{1.0 * c.cardcounts.table}; }, {0}},
        {"TABLED4* with both '*' lines", {lcard({"TABLED4*", "4", "1.", "0.", "2."}), lcard({"", "7."}), lcard({"*", "1.", "2.", "3.", "4."}),
                                          lcard({"*", "5.", "6.", "7.", "8."})},
         forcevec_tabled4, {4, 1, 1, 2, 7, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"TABLED4* second line is taken whatever it holds; no '*' line", {lcard({"TABLED4*", "4"}), card({"SOL", "0."}), kHarm},
         [](C c) { return V{c.tabled4.x4[1], c.tabled4.x2[1], c.tabled4.a[1][0], 1.0 * codeof(c.runcontrol.soltype)}; }, {1e20, 1, 0, 2}},
        {"TABLED4* one '*' line", {lcard({"TABLED4*", "4"}), lcard({"", "7."}), lcard({"*", "1.", "2.", "3.", "4."}), kHarm},
         [](C c) { return V{c.tabled4.a[1][3], c.tabled4.a[1][4], 1.0 * codeof(c.runcontrol.soltype)}; }, {4, 0, 2}},
        {"COSINE", {card({"COSINE", "2", "50.", "90.", "0.1", "0.5"})}, forcevec_cosine, {2, 50, 90, 0.1, 0.5}},
        {"COSINE* with its end time", {lcard({"COSINE*", "2", "50.", "90.", "0.1"}), lcard({"*", "0.5"})}, forcevec_cosine, {2, 50, 90, 0.1, 0.5}},
        {"COSINE* without '*' line keeps end time 0", {lcard({"COSINE*", "2", "50.", "90.", "0.1"}), kHarm},
         [](C c) { return V{c.cosfun.tend[1], 1.0 * codeof(c.runcontrol.soltype)}; }, {0, 2}},
        {"file-name cards", {"VECFILE%vec.dat", "OLDFILE%oload.pch", "TABFILE%tables.dat"},
         [](C c) {
             // The first three values show that each card was counted, the last three that its
             // text after the '%' was stored under the right file name.
             return V{1.0 * c.cardcounts.vecfile, 1.0 * c.cardcounts.oldfile, 1.0 * c.cardcounts.tabfile,
                      1.0 * (rtrim(c.filenames.vecfile) == "vec.dat"), 1.0 * (rtrim(c.filenames.oldfile) == "oload.pch"),
                      1.0 * (rtrim(c.filenames.tabfile) == "tables.dat")};
         },
         {1, 1, 1, 1, 1, 1}},
    });
}

// 2400 cards of each kind fill the 4800 places together, so the next VECTOR1 is one too many,
// though that keyword alone is well below the limit.
TEST(ForceVectorCards, VectorAndVector1ShareOneList)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2400; ++i) lines.push_back(card({"VECTOR", "1", "1"}));
    for (int i = 0; i < 2400; ++i) lines.push_back(card({"VECTOR1", "2", "1"}));
    lines.push_back(card({"VECTOR1", "3", "0"}));
    lines.push_back(asmline(kName));  // the name line of the dropped vector is still its own
    // A card with a line of its own follows the dropped vector, to show that reading is still in
    // step after the overflow.
    lines.push_back(card({"TABLED4", "1"}));
    lines.push_back(card({"", "1."}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.vector, 4800);
    // The last place holds id 2, not the 3 of the dropped card.
    EXPECT_EQ(run.ctx.vectab.id[4800], 2);
    EXPECT_EQ(run.ctx.cardcounts.tabled4, 1);
    EXPECT_EQ(run.ctx.tabled4.a[1][0], 1.0);
    // The message names the card that found the list full, here VECTOR1, although VECTOR cards
    // used half the places.
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of VECTOR1  per run =    4800")) << run.screen;
}

// All 4801 points share id 1, so the limit applies to the points of the run and repeated ids do
// not save places. Both messages are expected, which shows that the COSINE cards were still read
// after the TABLE list was full.
TEST(ForceVectorCards, TableLimits)
{
    std::vector<std::string> lines(4801, card({"TABLE", "1", "1.", "1."}));
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"COSINE", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.table, 4800);
    EXPECT_EQ(run.ctx.cardcounts.cosine, 1000);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of TABLE    per run =    4800"));
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of COSINE   per run =    1000"));
}

// Since the line after TABLED4 is taken as coefficients, a SOL card there is read as numbers, and
// HARM stops the run.
TEST(ForceVectorCards, CoefficientLineMustHoldNumbers)
{
    DeckRun run({card({"TABLED4", "3"}), card({"SOL", "HARM"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.screen, "test.dat, line 2")) << run.screen;
    EXPECT_TRUE(contains(run.screen, "card TABLED4, line 2 field 2, columns 9-16")) << run.screen;
}

}  // namespace
}  // namespace marvex
