// Monte Carlo cards: MONTE, MCVAR, MCCON.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// The expected rows of StoredValues match these twelve numbers by position, so a field added in
// the middle shifts the numbers behind it in each MONTE row. The factor 1.0 turns the integer
// fields into doubles, because a braced list does not narrow an int that is not a constant; pctile
// goes in as it is.
V mcprm(C c)
{
    const McPrm& m = c.mcprm;
    return {1.0 * m.on,       1.0 * m.ntrials, 1.0 * m.nomsid,  1.0 * codeof(m.nomkind),   m.pctile,          1.0 * codeof(m.writecsv),
            1.0 * m.optfiles, 1.0 * m.nomrb,   1.0 * m.usecon, 1.0 * m.trymult, 1.0 * m.writecump, 1.0 * m.cumpsteps};
}

// id, name is N, nominal, variable value, dist, uncertainty, case, kind, kind2 of entry 1
V monte_mcvar(C c, std::string_view name)
{
    // Entries are counted from 1, so slot 1 holds the first MCVAR card of the deck. The name
    // cannot stand in a list of numbers: it is compared with the expected text padded to 16
    // characters and enters as 1 for equal or 0.
    const McVar& v = c.mcvar;
    return {1.0 * v.id[1],  1.0 * (v.name[1] == padto(name, 16)), v.nomval[1], v.varval[1], 1.0 * codeof(v.dist[1]),
            v.uncert[1],    1.0 * v.caseid[1], 1.0 * codeof(v.kind[1]), 1.0 * codeof(v.kind2[1])};
}

// The two forms differ in their defaults. MONTE* without a '*' line ends in 0, 0, 0, 20, where
// small MONTE alone ends in 1, 100, 1, 20; one '*' line is enough to bring MONTE* to the same
// four. In the MCCON* row the line count is 2 because the '+' line counts beside the card itself;
// after small MCCON the '+' line is skipped and kHarm is the second line.
TEST(MonteCarloCards, StoredValues)
{
    // A continuation line whose fields are blank but which carries text past column 72.
    const std::string beyondfields = padto("", 72) + "text beyond the fields";
    // The last four numbers of a MONTE row show what became of its continuation line. One with
    // blank fields gives 1, 0, 1, 20: only the number turns to 0. It needs the text past column
    // 72, because a wholly blank line is not taken as a continuation, and the NO, 7, NO, 12 line
    // behind it then changes nothing.
    runrows({
        {"defaults", {kHarm}, mcprm, {0, 0, 0, 0, 95.0, 2, 0, 0, 0, 0, 0, 20}},
        {"MONTE without a continuation line", {card({"MONTE", "YES", "500", "1", "FEA"}), kHarm}, mcprm,
         {1, 500, 1, 1, 95.0, 2, 0, 0, 1, 100, 1, 20}},
        {"MONTE blank switch does not turn the stage on", {card({"MONTE", "", "500"})}, mcprm, {0, 500, 0, 1, 95.0, 2, 0, 0, 1, 100, 1, 20}},
        {"MONTE optics files keep the case files", {card({"MONTE", "YES", "10", "2", "ALL", "90.", "NO", "YES", "YES"})}, mcprm,
         {1, 10, 2, 9, 90.0, 2, 1, 1, 1, 100, 1, 20}},
        {"MONTE no case files", {card({"MONTE", "YES", "10", "2", "COMB", "", "NO"})}, mcprm, {1, 10, 2, 6, 95.0, 1, 0, 0, 1, 100, 1, 20}},
        {"MONTE continuation line with blank fields", {card({"MONTE", "YES", "10"}), beyondfields},
         mcprm, {1, 10, 0, 1, 95.0, 2, 0, 0, 1, 0, 1, 20}},
        {"MONTE continuation line", {card({"MONTE", "YES", "10"}), card({"", "NO", "7", "NO", "12"})}, mcprm,
         {1, 10, 0, 1, 95.0, 2, 0, 0, 0, 7, 0, 12}},
        {"MONTE followed by a wholly blank line", {card({"MONTE", "YES", "10"}), "", card({"", "NO", "7", "NO", "12"})}, mcprm,
         {1, 10, 0, 1, 95.0, 2, 0, 0, 1, 100, 1, 20}},
        {"MONTE* with both '*' lines", {lcard({"MONTE*", "YES", "20", "3", "VEC"}), lcard({"*", "99.", "NO", "", "YES"}),
                                        lcard({"*", "NO", "5", "YES", "30"})},
         mcprm, {1, 20, 3, 2, 99.0, 1, 0, 1, 0, 5, 1, 30}},
        {"MONTE* without '*' line sets no constraint defaults", {lcard({"MONTE*", "YES", "20", "3", "VEC"}), kHarm}, mcprm,
         {1, 20, 3, 2, 95.0, 2, 0, 0, 0, 0, 0, 20}},
        {"MONTE* with one '*' line", {lcard({"MONTE*", "YES", "20"}), lcard({"*", "", "", "YES"}), kHarm}, mcprm,
         {1, 20, 0, 1, 95.0, 2, 1, 0, 1, 100, 1, 20}},
        {"MCVAR followed by a card: DIFF", {card({"MCVAR", "3", "THICK", "1.", "1.1", "NORM", "0.05", "101", "POLACT"}), kHarm},
         [](C c) { return monte_mcvar(c, "THICK"); }, {3, 1, 1.0, 1.1, 2, 0.05, 101, 13, 0}},
        {"MCVAR ABS on its continuation line", {card({"MCVAR", "3", "THICK", "1.", "1.1", "", "0.05", "101"}), card({"", "ABS"})},
         [](C c) { return monte_mcvar(c, "THICK"); }, {3, 1, 1.0, 1.1, 1, 0.05, 101, 1, 1}},
        {"MCVAR* all lines", {lcard({"MCVAR*", "4", "LONG NAME 16 CH", "2.", "3."}), lcard({"*", "NORM", "0.5", "7", "ZINTACT"}),
                              lcard({"*", "ABS"})},
         [](C c) { return monte_mcvar(c, "LONG NAME 16 CH"); }, {4, 1, 2.0, 3.0, 2, 0.5, 7, 15, 1}},
        {"MCVAR * second line only", {lcard({"MCVAR *", "4", "N", "2.", "3."}), lcard({"*", "", "0.5", "7", "HIT"}), kHarm},
         [](C c) { return monte_mcvar(c, "N"); }, {4, 1, 2.0, 3.0, 1, 0.5, 7, 4, 0}},
        {"MCVAR* alone", {lcard({"MCVAR*", "4", "N", "2.", "3."}), kHarm},
         [](C c) { return monte_mcvar(c, "N"); }, {4, 1, 2.0, 3.0, 0, 0.0, 0, 0, 0}},
        {"MCCON skips blank-keyword and '+' lines", {card({"MCCON", "1"}), card({"", "2"}), card({"", "3"}), card({"+", "4"}), kHarm},
         [](C c) { return V{1.0 * c.cardcounts.mccon, 1.0 * c.cardcounts.lines, 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 2, 2}},
        {"MCCON* skips blank-keyword and '*' lines", {lcard({"MCCON*", "1"}), card({"*", "2"}), card({"", "3"}), card({"+", "4"})},
         [](C c) { return V{1.0 * c.cardcounts.mccon, 1.0 * c.cardcounts.lines}; }, {1, 2}},
    });
}

TEST(MonteCarloCards, Limits)
{
    std::vector<std::string> lines;
    // One card more than the list holds, each with its ABS line, so the dropped card has a
    // continuation line too.
    for (int i = 0; i < 1001; ++i) {
        lines.push_back(card({"MCVAR", "1", "V", "1.", "2."}));
        lines.push_back(card({"", "ABS"}));
    }
    for (int i = 0; i < 4801; ++i) lines.push_back(card({"MCCON", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.mcvar, 1000);
    EXPECT_EQ(run.ctx.cardcounts.mccon, 4800);
    // Dropped cards still count, continuation lines do not: of the 2002 + 4801 = 6803 lines in the
    // deck, 5802 are counted.
    EXPECT_EQ(run.ctx.cardcounts.lines, 1001 + 4801);
    // Both messages come from one run, so reading has to go on after the MCVAR list overflows.
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of MCVAR    per run =    1000"));
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of MCCON    per run =    4800"));
}

}  // namespace
}  // namespace marvex
