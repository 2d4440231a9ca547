// The MCCON constraint cards read again from the deck: small and large forms, GT bounds,
// pairs that name several variables or none, blank pairs, fields beyond column 8 of a
// large field, and a bad number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcworld.hpp"
#include "montecarlo/readmccon.hpp"

namespace marvex::testing {
namespace {

// A card line from 8-column fields (the keyword first).
std::string mccon_small(const std::vector<std::string>& f)
{
    std::string s;
    for (const std::string& x : f) s += padto(x, 8);
    return s;
}

// The keyword keeps 8 columns and each later field takes 16, so the bound, the third of them,
// fills columns 41 to 56.
std::string mccon_large(const std::string& kw, const std::vector<std::string>& f)
{
    std::string s = padto(kw, 8);
    for (const std::string& x : f) s += padto(x, 16);
    return s;
}

TEST(ReadMccon, CardsOfBothForms)
{
    // Id 7 stands at positions 0 and 2, so a pair naming 7 must fill both columns of the
    // constraint row.
    const std::vector<int> ids = {7, 8, 7};
    // In the first deck, 7 with 1.5 and 8 with -2 give the row 1.5, -2, 1.5, while 99 names no
    // variable and its 4.0 is dropped. GT turns "3.0 at least 1.0" into "-3.0 at most -1.0", so
    // the stored rows are all upper bounds. In the large form the 9.0 has a blank id before it and
    // is skipped.
    struct Row {
        const char* what;
        std::vector<std::string> deck;
        std::vector<int> conid;
        std::vector<double> bound;
        std::vector<std::vector<double>> a;
    } rows[] = {
        {"small form, upper bound, pairs on a blank and a + line, a comment between",
         {mccon_small({"MCCON", "1", "", "2.5"}), mccon_small({"", "7", "1.5", "8", "-2."}), "$ comment",
          mccon_small({"+", "99", "4.0"})},
         {1},
         {2.5},
         {{1.5, -2.0, 1.5}}},
        {"GT negates bound and row",
         {mccon_small({"MCCON", "4", "GT", "1.0"}), mccon_small({"", "8", "3.0"})},
         {4},
         {-1.0},
         {{0.0, -3.0, 0.0}}},
        {"large form: bound in columns 49-56 read whole",
         {mccon_large("MCCON*", {"2", "LT", "            12.5"}), mccon_large("*", {"8", "2.0", "", "9.0"})},
         {2},
         {12.5},
         {{0.0, 2.0, 0.0}}},
        {"two cards, the first without continuation; other cards between",
         {mccon_small({"MCCON", "5", "", "-1."}), mccon_small({"MCVAR", "7"}), mccon_small({"MCCON", "6", "", "3."}),
          mccon_small({"", "7", "1."})},
         {5, 6},
         {-1.0, 3.0},
         {{0.0, 0.0, 0.0}, {1.0, 0.0, 1.0}}},
        {"a keyword that only begins with MCCON is no card",
         {mccon_small({"MCCONX", "9", "", "1."}), mccon_small({"MCCON", "3", "", "1."})},
         {3},
         {1.0},
         {{0.0, 0.0, 0.0}}},
    };
    for (const Row& r : rows) {
        DriverRun run;
        run.ctx.decklines = r.deck;
        // The reader is told how many cards to expect; the count it returns is checked before any
        // row is indexed.
        const McConTab t = readmccon(run.ctx, static_cast<int>(r.conid.size()), ids);
        ASSERT_EQ(t.k, static_cast<int>(r.conid.size())) << r.what;
        for (int k = 0; k < t.k; ++k) {
            EXPECT_EQ(t.id[static_cast<std::size_t>(k)], r.conid[static_cast<std::size_t>(k)]) << r.what;
            EXPECT_DOUBLE_EQ(t.bound[static_cast<std::size_t>(k)], r.bound[static_cast<std::size_t>(k)]) << r.what;
            // Rows follow the order of the cards in the deck, columns the order of ids.
            for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(t.at(k, j), r.a[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]) << r.what << " " << k << "," << j;
        }
    }
}

TEST(ReadMccon, BadNumberStopsNamingTheLine)
{
    DriverRun run;
    // The bad number stands on the continuation line, which carries no keyword itself; the message
    // still has to name the card, and it counts lines from 1.
    run.ctx.decklines = {mccon_small({"MCCON", "1", "", "1."}), mccon_small({"", "7", "abc"})};
    const std::vector<int> ids = {7};
    run.expectstop([&] { readmccon(run.ctx, 1, ids); });
    EXPECT_NE(run.screen.find("line 2"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("MCCON"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex::testing
