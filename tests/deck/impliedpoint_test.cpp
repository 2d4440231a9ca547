// A deck real written without a decimal point keeps its implied decimals ("1000" is 1.0)
// and is warned once per card line, naming the line, the card, the field by its page's
// number and columns, the text, the value read and what to write for the value as written.
// A blank field, a 0, a number with its point and an integer field are not warned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/mcconcards.hpp"
#include "run/nopoint.hpp"
#include "../support/stopcapture.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::DeckRun;
using testing::lcard;

constexpr const char* kNoPoint = "no decimal point";

struct PointCase {
    const char* what;
    std::vector<std::string> deck;
    std::string warning;  // the warning's lines; empty: no warning at all
};

TEST(ImpliedPoint, ARealWithoutItsPointIsWarnedWithTheValueRead)
{
    const std::vector<PointCase> cases = {
        {"a small field",
         {card({"SOL", "FIT", "100"})},
         " **Warning: line 1, SOL field 3, columns 17-24: no decimal point\n"
         "   \"100\" read as 0.1 (3 implied decimals); write \"100.\" for 100.0\n"},
        {"a large field",
         {lcard({"SOL*", "FIT", "25"})},
         " **Warning: line 1, SOL* field 3, columns 25-40: no decimal point\n"
         "   \"25\" read as 0.025 (3 implied decimals); write \"25.\" for 25.0\n"},
        {"an exponent without a point",
         {"$ title", card({"SURFACE", "1", "M1", "PROP", "0"}), card({"SURGEOM", "1", "CONIC", "-1E3", "-1."})},
         " **Warning: line 3, SURGEOM field 4, columns 25-32: no decimal point\n"
         "   \"-1E3\" read as -1.0 (3 implied decimals); write \"-1.E3\" for -1000.0\n"},
        {"an exponent without its letter",
         {card({"SOL", "FIT", "15-3"})},
         " **Warning: line 1, SOL field 3, columns 17-24: no decimal point\n"
         "   \"15-3\" read as 1.5E-5 (3 implied decimals); write \"15.-3\" for 0.015\n"},
        {"a field on a '*' line of the large form",
         {lcard({"LOSRAY*", "0", "0.", "0.", "0."}), lcard({"*", "0.", "0.", "1"})},
         " **Warning: line 2, LOSRAY* field 8, columns 41-56: no decimal point\n"
         "   \"1\" read as 0.001 (3 implied decimals); write \"1.\" for 1.0\n"},
        {"a PARAM value",
         {card({"PARAM", "LOSZERO", "5"})},
         " **Warning: line 1, PARAM field 3, columns 17-24: no decimal point\n"},
        {"a whole-line read with seven implied decimals",
         {lcard({"EVLWVL*", "25000000"})},
         " **Warning: line 1, EVLWVL* field 2, columns 9-24: no decimal point\n"
         "   \"25000000\" read as 2.5 (7 implied decimals); write \"25000000.\" for 2.5E+7\n"},
        {"the continuation line of EVLWVL",
         {card({"EVLWVL", ".5"}), card({"", ".6", "7"})},
         " **Warning: line 2, EVLWVL line 2 field 3, columns 17-24: no decimal point\n"},
        {"a long text: the second line is cut in two",
         {lcard({"SOL*", "FIT", "1234567890123456"})},
         " **Warning: line 1, SOL* field 3, columns 25-40: no decimal point\n"
         "   \"1234567890123456\" read as 1234567890123.456 (3 implied decimals);\n"
         "   write \"1234567890123456.\" for 1234567890123456.0\n"},
        {"a number with its point", {card({"SOL", "FIT", "100."}), card({"SOL", "FIT", "1.5-3"})}, ""},
        {"a zero reads 0 either way", {card({"SOL", "FIT", "0"}), card({"SOL", "FIT", "000"}), card({"SOL", "FIT", "0E5"})}, ""},
        {"a blank field", {card({"SOL", "FIT", ""})}, ""},
        {"an integer field", {card({"NCELL", "10", "20", "30"})}, ""},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeckRun run(c.deck);
        ASSERT_EQ(run.status, 0) << run.screen;
        if (c.warning.empty()) {
            EXPECT_EQ(run.screen.find(kNoPoint), std::string::npos) << run.screen;
        } else {
            EXPECT_NE(run.screen.find(c.warning), std::string::npos) << run.screen;
        }
        for (const std::string& line : testing::splitlines(run.screen)) EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(ImpliedPoint, TheReadingStaysAsTheDeckRulesGiveIt)
{
    DeckRun run({card({"SOL", "FIT", "1000"})});
    EXPECT_DOUBLE_EQ(run.ctx.solreals.wavelength, 1.0);
    DeckRun large({lcard({"SOL*", "FIT", "1E0"})});
    EXPECT_DOUBLE_EQ(large.ctx.solreals.wavelength, 0.001);
    // What the warning proposes reads as the value meant.
    DeckRun written({card({"SOL", "FIT", "1.E3"})});
    EXPECT_DOUBLE_EQ(written.ctx.solreals.wavelength, 1000.0);
    EXPECT_EQ(written.screen.find(kNoPoint), std::string::npos) << written.screen;
}

TEST(ImpliedPoint, OnceForEachCardLine)
{
    // Three fields of one line without their points: one warning, for the first; the next
    // line of the card has its own.
    DeckRun run({card({"SURFACE", "1", "M1", "PROP", "0"}), card({"SURGEOM", "1", "CONIC", "-2000", "-1"}),
                 card({"MAT", "5", "", "", "TRICL"}), card({"MATSO4", "5", "1.", "2.", "3.", "4.", "5.", "6.", "7."}),
                 card({"", "8.", "9", "10"}), card({"", "16.", "17."}), card({"", "24."}), card({"", "32."})});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find(" **Warning: line 2, SURGEOM field 4, columns 25-32: no decimal point\n"
                              "   \"-2000\" read as -2.0"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(run.screen.find("SURGEOM field 5"), std::string::npos) << run.screen;
    // A material's value named on the line it stood, after the card's lines were all read.
    EXPECT_NE(run.screen.find(" **Warning: line 5, MATSO4 line 2 field 3, columns 17-24: no decimal point\n"),
              std::string::npos)
        << run.screen;
    std::size_t count = 0;
    for (std::size_t at = run.screen.find(kNoPoint); at != std::string::npos; at = run.screen.find(kNoPoint, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << run.screen;
}

TEST(ImpliedPoint, ALineReadAgainIsNotWarnedAgain)
{
    // MCCON is read again from the deck's lines, once for each use.
    DeckRun run({card({"MCCON", "1", "GT", "5"}), card({"", "1", "2."})});
    ASSERT_EQ(run.status, 0) << run.screen;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<McconCard> cards = mccondeck(run.ctx, 1);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_DOUBLE_EQ(cards[0].bound, 0.005);
    }
    EXPECT_NE(run.screen.find(" **Warning: line 1, MCCON field 4, columns 25-32: no decimal point\n"), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.screen.find(kNoPoint), run.screen.rfind(kNoPoint)) << run.screen;
}

TEST(ImpliedPoint, TheTextWithItsPoint)
{
    EXPECT_EQ(withpoint("1000    "), "1000.");
    EXPECT_EQ(withpoint("  -1E3"), "-1.E3");
    EXPECT_EQ(withpoint("+12D2"), "+12.D2");
    EXPECT_EQ(withpoint("15-3"), "15.-3");
    EXPECT_EQ(withpoint("1 000"), "1000.");
    EXPECT_TRUE(readwithimpliedpoint("1", 0.001, 3));
    EXPECT_FALSE(readwithimpliedpoint("1", 1.0, 0));    // a free-form field: as written
    EXPECT_FALSE(readwithimpliedpoint("0", 0.0, 3));
    EXPECT_FALSE(readwithimpliedpoint("1.", 1.0, 3));
    EXPECT_FALSE(readwithimpliedpoint("        ", 0.0, 3));
}

TEST(ImpliedPoint, TheShortestValueWithItsPoint)
{
    EXPECT_EQ(fmt_short(1.0), "1.0");
    EXPECT_EQ(fmt_short(0.001), "0.001");
    EXPECT_EQ(fmt_short(-12.345), "-12.345");
    EXPECT_EQ(fmt_short(1.5e-6), "1.5E-6");
    EXPECT_EQ(fmt_short(1.0e20), "1.0E+20");
    EXPECT_EQ(fmt_short(0.0), "0.0");
}

}  // namespace
}  // namespace marvex
