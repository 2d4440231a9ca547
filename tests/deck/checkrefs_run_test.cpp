// Option checks on what the deck's names must name: the job name of OUTNAME%, the elements
// of each lens (checked once the whole deck is read, deck/cards_lens.cpp), the damping table
// and the variables of the Monte Carlo constraints. A name
// the run uses and nothing defines is an input error that names the card, the field and
// the id (the job name stops at once); a name the run does not use passes or is warned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;
using testing::splitlines;

class RefChecks : public CheckRun {};


const std::string kRefsOut = "OUTNAME%job";

// Without a job name there is no report: the stop goes to the screen and no ".fit" is made.
TEST_F(RefChecks, AJobNameIsNeeded)
{
    EXPECT_EQ(run({card({"SOL", "FIT"}), "OUTNAME%"}), 1);
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{" **Error: the OUTNAME% card on deck line 2 gives no job name",
                                                            "   write the job name from column 9: the report is <job>.fit"}));
    EXPECT_FALSE(ctx.reportopen());
    EXPECT_FALSE(std::filesystem::exists(dir / ".fit"));
    EXPECT_EQ(run({kRefsOut, card({"SOL", "FIT"})}), 0) << screen;
}

TEST_F(RefChecks, EveryLensOfAPathRunHasItsElements)
{
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::string error;  // the first line of the error, empty when the deck passes
    };
    const std::string s1 = card({"SURFACE", "1", "A"}), s2 = card({"SURFACE", "2", "B"});
    const std::string noranges = " **Error: LENS on deck line 5, field 4, columns 25-32: PROP selects no element";
    const std::vector<Case> cases = {
        {"PROP with its range", {card({"SOL", "DNDT"}), s1, s2, card({"LENS", "7", "L", "PROP", "1", "2"}), card({"LENDEF", "7", "5"})}, ""},
        {"PROP without LENDEF", {card({"SOL", "DNDT"}), s1, s2, card({"LENS", "7", "L", "PROP", "1", "2"})}, noranges},
        {"a LENDEF of another lens", {card({"SOL", "BIRE"}), s1, s2, card({"LENS", "7", "L", "ELEM", "1", "2"}), card({"LENDEF", "8", "5"})},
         " **Error: LENS on deck line 5, field 4, columns 25-32: ELEM selects no element"},
        {"NODE inside a box", {card({"SOL", "AERO"}), s1, s2, card({"LENS", "7", "L", "NODE", "1", "2"}), card({"LENBND", "7", "-1.", "1."})}, ""},
        {"NAME without LENDEF1", {card({"SOL", "DNDS"}), s1, s2, card({"LENS", "7", "L", "NAME", "1", "2"})},
         " **Error: LENS on deck line 5, field 4, columns 25-32: NAME selects no element"},
        {"NAME with its component", {card({"SOL", "DNDS"}), s1, s2, card({"LENS", "7", "L", "NAME", "1", "2"}), card({"LENDEF1", "7"}), "%       GLASS"}, ""},
        {"a meshed lens", {card({"SOL", "DNDT"}), s1, s2, card({"LENS", "7", "L", "MESH", "1", "2"})}, ""},
        {"a lens of heat loads", {card({"SOL", "COMP3D"}), s1, s2, card({"LENS", "7", "L", "PROP", "1", "2"}), card({"QMAP3D", "1"})}, noranges},
        {"a lens the fit does not use", {card({"SOL", "FIT"}), s1, s2, card({"LENS", "7", "L", "PROP", "1", "2"})}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = c.deck;
        deck.insert(deck.begin(), kRefsOut);
        ASSERT_EQ(run(deck), 0) << screen;
        const std::vector<std::string> w = warnings();
        const bool found = std::find(w.begin(), w.end(), c.error) != w.end();
        EXPECT_EQ(found, !c.error.empty()) << ::testing::PrintToString(w);
        if (!c.error.empty()) {
            EXPECT_EQ(ctx.cardcounts.inputerror, 1);
        }
    }
}

// The damping table of a run that forms the modal damping (MODFAC CALC) is judged with the
// deck's references: one no TABLE card gives is an input error; with the modal factors of
// a file the damping is not formed, and the reference is warned.
TEST_F(RefChecks, TheDampingTableOfADynamicsRunIsDefined)
{
    const std::vector<std::string> base = {kRefsOut, card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}),
                                           card({"VECTOR", "5", "1", "0.", "0.", "1."}), card({"FREQ", "1.", "10.", "1."})};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> deck = base;
        deck.insert(deck.end(), more.begin(), more.end());
        return deck;
    };
    const std::vector<std::string> error = {"  ", " **Error: DMPTYP on deck line 6, field 4, columns 25-32: table 7 is not defined",
                                            "   no TABLE card gives it; every mode would be undamped"};
    ASSERT_EQ(run(with({card({"DMPTYP", "DATA", "LINLIN", "7"})})), 0);
    EXPECT_EQ(warnings(), error);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    ASSERT_EQ(run(with({card({"DMPTYP", "DATA", "LOGLOG", "7"}), card({"TABLE", "7", "0.", "0.02"})})), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << ::testing::PrintToString(warnings());
    // The table may stand anywhere in the deck.
    ASSERT_EQ(run(with({card({"TABLE", "7", "0.", "0.02"}), card({"DMPTYP1", "DATA", "LINLIN", "7"})})), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << ::testing::PrintToString(warnings());
    // A constant ratio names no table; a table from the table file is looked for in it,
    // once the file card is there.
    ASSERT_EQ(run(with({card({"DMPTYP", "DATA", "CONST", "7", "0.02"})})), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    ASSERT_EQ(run(with({card({"DMPTYP", "TABFILE", "LINLIN", "7"}), "TABFILE%tables.dat"})), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << ::testing::PrintToString(warnings());
    ASSERT_EQ(run(with({card({"DMPTYP", "TABFILE", "LINLIN", "7"})})), 0);
    EXPECT_TRUE(hasrun(warnings(), {" **Error: DMPTYP on deck line 6, field 2, columns 9-16:",
                                    "   file card \"TABFILE%\" is not defined"}))
        << ::testing::PrintToString(warnings());
    // A later damping card replaces the earlier one, and its table with it.
    ASSERT_EQ(run(with({card({"DMPTYP", "DATA", "LINLIN", "7"}), card({"DMPTYP1", "DATA", "CONST", "", "0.02"})})), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << ::testing::PrintToString(warnings());
    // MODFAC READ: the damping is not formed.
    ASSERT_EQ(run(with({card({"MODFAC", "READ"}), card({"DMPTYP", "DATA", "LINLIN", "7"})})), 0);
    EXPECT_TRUE(hasrun(warnings(), {" **Warning: DMPTYP on deck line 7, field 4, columns 25-32:",
                                    "   table 7 is not defined", "   no TABLE card gives it; the run does not use it"}))
        << ::testing::PrintToString(warnings());
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

TEST_F(RefChecks, MonteCarloConstraintsNameTheirVariables)
{
    const std::vector<std::string> deck = {kRefsOut, card({"SOL", "FIT"}), card({"MONTE", "YES", "10", "", "NONE"}),
                                           card({"MCVAR", "1", "A", "0.", "1.", "UNIF", "1.", "2", "FEA"}),
                                           card({"MCCON", "4", "", "1."}), card({"", "1", "1.", "6", "2."})};
    ASSERT_EQ(run(deck), 0);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"  ", " **Error: MCCON on deck line 6, line 2 field 4, columns 25-32:",
                                                    "   variable 6 is not defined", "   no MCVAR card gives that MCVID; the term would constrain nothing"}));
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    // With the constraints switched off by the continuation line of MONTE, a warning.
    std::vector<std::string> off = deck;
    off.insert(off.begin() + 3, card({"", "NO"}));
    ASSERT_EQ(run(off), 0);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"  ", " **Warning: MCCON on deck line 7, line 2 field 4, columns 25-32:",
                                                    "   variable 6 is not defined", "   no MCVAR card gives that MCVID; the run does not use it"}))
        << ::testing::PrintToString(warnings());
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

}  // namespace
}  // namespace marvex
