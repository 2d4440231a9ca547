// Stroke bounds from AFCASE/AVCASE/AFCASEN entries, the sizes and method of the constraint
// set-up, the constraint-file stops, the memory check and the constraint matrix listing.
#include "actuators/actconstr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "acetest.hpp"
#include "actuators/strokeflag.hpp"

namespace marvex {
namespace {

using testing::AceAct;
using testing::card;

// This is the exact bound that a side without a limit holds, on either sign. The tests compare it
// with EXPECT_EQ, so the set-up has to store this very value and not just some large one.
constexpr double kOpen = 1.0e20;
using Bounds = std::vector<std::pair<double, double>>;

// The fixture adds nothing of its own. Because deck() clears the actuator list and replaces the
// report, one test can run many decks in turn.
class ActConstr : public testing::AceSetup {};

// FEA cases 10, 11, 12, 20 and vector-file cases 10, 30.
const std::vector<AceAct> kActconstrActs = {{10, 1}, {11, 1}, {12, 1}, {20, 1}, {10, 2}, {30, 2}};

// Bounds belong to a position in the actuator list, not to an id: id 10 appears first as an FEA
// case and fifth as a vector-file case, and the two may get different bounds.
TEST_F(ActConstr, StrokeBoundsFromTheCaseEntries)
{
    // Entries bound strokes only under LIMIT, so each row but the NOLIMIT one starts with this
    // card.
    const std::string limit = card({"ACTPRM", "LIMIT"});
    // In the first row, cases 10 to 12 get -1 and 1, then the second entry replaces those of case
    // 11 by -2 and 2. Case 20 lies outside the range, and the vector-file case 10 stays open
    // although its id matches, as AFCASE does not reach it.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        Bounds want;  // per actuator case
    } cases[] = {
        {"the last matching entry wins; both range ends are inside",
         {limit, card({"AFCASE", "10", "12", "-1.", "1."}), card({"AFCASE", "11", "11", "-2.", "2."})},
         {{-1, 1}, {-2, 2}, {-1, 1}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"a blank highest id covers the lowest id only",
         {limit, card({"AFCASE", "11", "", "-3.", "3."})},
         {{-kOpen, kOpen}, {-3, 3}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"blank bound fields open one side",
         {limit, card({"AFCASE", "10", "10", "", "1."}), card({"AFCASE", "12", "12", "-1."})},
         {{-kOpen, 1}, {-kOpen, kOpen}, {-1, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"NOLIMIT ignores every entry",
         {card({"ACTPRM", "NOLIMIT"}), card({"AFCASE", "10", "20", "-1.", "1."}), card({"AVCASE", "10", "30", "-1.", "1."})},
         {{-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"AVCASE bounds vector-file cases only, AFCASE FEA cases only",
         {limit, card({"AVCASE", "10", "10", "-5.", "5."}), card({"AFCASE", "30", "30", "-4.", "4."})},
         {{-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-5, 5}, {-kOpen, kOpen}}},
        {"AFCASEN gives open bounds, also over an earlier entry",
         {limit, card({"AFCASE", "10", "12", "-1.", "1."}), card({"AFCASEN", "11"})},
         {{-1, 1}, {-kOpen, kOpen}, {-1, 1}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"an inverted entry that a later one overrides changes nothing",
         {limit, card({"AFCASE", "20", "20", "2.", "1."}), card({"AFCASE", "20", "20", "-1.", "1."})},
         {{-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-1, 1}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
        {"equal bounds fix the stroke",
         {limit, card({"AFCASE", "12", "12", "0.5", "0.5"})},
         {{-kOpen, kOpen}, {-kOpen, kOpen}, {0.5, 0.5}, {-kOpen, kOpen}, {-kOpen, kOpen}, {-kOpen, kOpen}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deck(c.deck, kActconstrActs);
        ASSERT_TRUE(setup()) << screen;
        // The accessors lower and upper count actuators from 1, while the expected list counts
        // from 0.
        for (std::size_t k = 1; k <= c.want.size(); ++k) {
            EXPECT_EQ(acecon.lower(static_cast<std::int64_t>(k)), c.want[k - 1].first) << "case " << k;
            EXPECT_EQ(acecon.upper(static_cast<std::int64_t>(k)), c.want[k - 1].second) << "case " << k;
        }
        // No deck here has constraint equations, yet the arrays keep one row and one column rather
        // than none.
        EXPECT_EQ(derived.rows, 1);
        EXPECT_EQ(derived.cols, 1);
    }
}

// The check applies to the bounds a case ends up with. An inverted entry that a later one
// overrides passes in the test above, while here the inverted entry is the last to match.
TEST_F(ActConstr, InvertedBoundsThatACaseReceivesStop)
{
    // The blanks in the messages count: a positive number keeps an empty sign position, which
    // gives two blanks before 2.0000E+00 but one before -5.0000E-01.
    struct Case {
        std::string entry;
        const char* says;
    } cases[] = {
        {card({"AFCASE", "11", "12", "2.", "1."}), "AFCASE entry gives lower bound  2.0000E+00 above upper bound  1.0000E+00"},
        {card({"AVCASE", "30", "30", "0.5", "-0.5"}), "AVCASE entry gives lower bound  5.0000E-01 above upper bound -5.0000E-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        deck({card({"ACTPRM", "LIMIT"}), c.entry}, kActconstrActs);
        EXPECT_FALSE(setup());
        EXPECT_NE(screen.find(" **Error: Inverted stroke bounds for actuator case id"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    }
    // Without LIMIT the entry bounds nothing and the run goes on.
    deck({card({"AFCASE", "11", "12", "2.", "1."})}, kActconstrActs);
    // This is the same entry that stopped the run in the first row above, so only the absent LIMIT
    // card makes the difference.
    EXPECT_TRUE(setup()) << screen;
}

// MAXVAL survives only while there are no constraint rows. The first row that counts raises it to
// ADSOPT, whereas DOTOPT is kept.
TEST_F(ActConstr, MethodAndSizesFollowTheRows)
{
    // One EQ equation fills two rows, the equation and its negative. With six actuators and the
    // right-hand side this gives 2 rows by 7 columns.
    const std::string eq = card({"ACEQN", "1", "EQ", "1.0"});
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        OptMeth method;
        int rows, cols;
    } cases[] = {
        {"no rows keep MAXVAL", {card({"ACTPRM", "", "", "", "MAXVAL"})}, OptMeth::Maxval, 1, 1},
        {"a row raises MAXVAL", {card({"ACTPRM", "", "", "", "MAXVAL"}), card({"ACEPRM", "DATA"}), eq}, OptMeth::Adsopt, 2, 7},
        {"DOTOPT stays", {card({"ACTPRM", "", "", "", "DOTOPT"}), card({"ACEPRM", "DATA"}), eq}, OptMeth::Dotopt, 2, 7},
        {"ACEQN cards without ACEPRM give no rows", {card({"ACTPRM", "", "", "", "MAXVAL"}), eq}, OptMeth::Maxval, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deck(c.deck, kActconstrActs);
        // Three is the ndt argument, chosen so that the size of the values array below can be told
        // from the row and column counts.
        ASSERT_TRUE(setup(3)) << screen;
        EXPECT_EQ(run.ctx.actctl.optmeth, c.method);
        EXPECT_EQ(derived.rows, c.rows);
        EXPECT_EQ(derived.cols, c.cols);
        // There is one value per row and ndt step: 2 x 3 = 6 with the equation, 1 x 3 = 3 when
        // only the placeholder row exists.
        EXPECT_EQ(acecon.values.size(), static_cast<std::size_t>(c.rows * 3));
    }
}

TEST_F(ActConstr, ConstraintFileRequestsThatCannotBeMetStop)
{
    struct Case {
        std::vector<std::string> deck;
        const char* says;
    } cases[] = {
        // FILE or BOTH without an ACEFILE% card stops at the deck (the table of references).
        {{card({"ACEPRM", "FILE"}), "ACEFILE%nosuch.txt"}, " **Error: ACEFILE constraint file NOT found:"},
        // DATA still opens a named file, which must exist.
        {{card({"ACEPRM", "DATA"}), "ACEFILE%nosuch.txt"}, " nosuch.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // The fixture asserts that reading the deck succeeds, so the stop has to come from the
        // set-up that follows.
        deck(c.deck, kActconstrActs);
        EXPECT_FALSE(setup());
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    }
}

// The limit is inclusive: a limit equal to the bytes needed passes, and one byte less stops.
TEST_F(ActConstr, ArraysThatDoNotFitStopWithTheBytesNeeded)
{
    deck({card({"ACEPRM", "DATA"}), card({"ACEQN", "1", "EQ", "1.0"})}, kActconstrActs);
    const std::uint64_t bytes = aceconbytes(2, 7, 6, 2);
    // For 2 rows, 7 columns, 6 actuators and ndt 2 this is (14 + 4 + 12) x 8 + 16 = 256 bytes. A
    // new or resized array in the set-up changes this sum.
    EXPECT_EQ(bytes, (2u * 7 + 2u * 2 + 12) * 8 + 2u * 2 * 4);
    EXPECT_FALSE(setup(2, bytes - 1));
    EXPECT_NE(screen.find(" **Error: Not enough memory for the actuator constraint arrays"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Bytes needed    =" + fmt_i(static_cast<std::int64_t>(bytes), 20)), std::string::npos) << screen;
    // The deck is read again because the earlier set-up stopped; this also opens a new report for
    // the text checked below.
    deck({card({"ACEPRM", "DATA"}), card({"ACEQN", "1", "EQ", "1.0"})}, kActconstrActs);
    EXPECT_TRUE(setup(2, bytes)) << screen;
    EXPECT_NE(report().find("  Actuator constraint arrays: rows=           2  columns=           7"), std::string::npos);
}

TEST_F(ActConstr, ListingOfTheMatrix)
{
    // Without constraints: one row of id 0, type LT, value 0.
    deck({card({"PARAM", "OUTGMAT", "YES"})}, kActconstrActs);
    ASSERT_TRUE(setup()) << screen;
    std::string rep = report();
    EXPECT_NE(rep.find("\n\n  Actuator constraint matrix:\n  Normalized by magnitude of RHS and written <0\n\n"
                       "  Row=     1  Constraint id=       0  type=LT\n  0.0000E+00\n"),
              std::string::npos)
        << rep;

    // An EQ equation: two rows of the same id, type EQ, seven values over two lines.
    deck({card({"PARAM", "OUTGMAT", "YES"}), card({"ACEPRM", "DATA"}), card({"ACEQN", "3", "EQ", "2.0"}),
          card({"", "10", "11", "1.0"})},
         kActconstrActs);
    ASSERT_TRUE(setup()) << screen;
    rep = report();
    // The equation is half of strokes 10 and 11 less 1: the coefficients 1.0 and the right-hand
    // side 2.0 are divided by 2.0, and the right-hand side moves to the last column with its sign
    // changed. The fifth column, vector-file case 10, stays zero. Six values fill a line, so the
    // seventh wraps.
    EXPECT_NE(rep.find("  Row=     1  Constraint id=       3  type=EQ\n"
                       "  5.0000E-01  5.0000E-01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\n"
                       " -1.0000E+00\n"),
              std::string::npos)
        << rep;
    // The second row is the first with all signs reversed. Both being at most zero forces the
    // expression to equal zero, which is how an equality is held by one-sided rows.
    EXPECT_NE(rep.find("  Row=     2  Constraint id=       3  type=EQ\n"
                       " -5.0000E-01 -5.0000E-01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\n"
                       "  1.0000E+00\n"),
              std::string::npos)
        << rep;

    // No listing without OUTGMAT at DIAGPRT 0.
    deck({card({"ACEPRM", "DATA"}), card({"ACEQN", "3", "EQ", "2.0"})}, kActconstrActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(report().find("Actuator constraint matrix:"), std::string::npos);
}

// No deck is needed, since strokeflag works from its arguments alone. A stroke equal to its bound
// still counts as inside.
TEST(StrokeFlag, OnlySelectedReadCasesOutsideTheirBoundsUnderLimit)
{
    const std::vector<double> lower = {-1.0, -1.0, -1.0}, upper = {1.0, 1.0, 1.0};
    // Only the first nact0 cases were read from the run. With nact0 = 2 the third stroke of 5.0 is
    // beyond its bound of 1.0 but is not tested.
    struct Case {
        const char* what;
        int limits;
        std::int64_t nact0;
        std::vector<int> sel;
        std::vector<double> c;
        StrokeFlag flag;
    } cases[] = {
        {"inside", 1, 3, {1, 1, 1}, {0.5, -0.5, 0.0}, StrokeFlag::Unbounded},
        {"equal to the bounds is inside", 1, 3, {1, 1, 1}, {1.0, -1.0, 0.0}, StrokeFlag::Unbounded},
        {"above the upper bound", 1, 3, {1, 1, 1}, {0.0, 1.5, 0.0}, StrokeFlag::Bounded},
        {"below the lower bound", 1, 3, {1, 1, 1}, {-1.01, 0.0, 0.0}, StrokeFlag::Bounded},
        {"an unselected case", 1, 3, {1, 0, 1}, {0.0, 5.0, 0.0}, StrokeFlag::Unbounded},
        {"a rigid-body augmentation case", 1, 2, {1, 1, 1}, {0.0, 0.0, 5.0}, StrokeFlag::Unbounded},
        {"NOLIMIT", 0, 3, {1, 1, 1}, {9.0, 9.0, 9.0}, StrokeFlag::Unbounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StrokeFlag flag = strokeflag(c.limits, c.nact0, c.sel, lower, upper, c.c.data());
        EXPECT_EQ(flag, c.flag);
        // With a second argument of 0 the flag alone decides; with 1 the bounded search is needed
        // even when the flag is Unbounded.
        EXPECT_EQ(needsboundedsearch(flag, 0), c.flag == StrokeFlag::Bounded);
        EXPECT_TRUE(needsboundedsearch(flag, 1));
    }
}

}  // namespace
}  // namespace marvex
