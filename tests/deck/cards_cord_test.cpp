// Coordinate-system cards: CORD2x, CORDMx, CORDEx, CORDN.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// Coordinate arrays take the definition number first, counted from 1, then the component, counted
// from 0, so c[1][2] is z of point C on the first definition.
TEST(CordCards, StoredValues)
{
    runcases({
        {"CORD2C type", {card({"CORD2C", "5", "1", "0.", "0.", "0.", "0.", "0.", "1."}), card({"", "1.", "0.", "0."})},
         [](Rec c) { return codeof(c.cordcards.type[1]) * 10 + codeof(c.cordcards.form[1]); }, 20},
        {"CORD2R point C", {card({"CORD2R", "5", "1", "0.", "0.", "0.", "0.", "0.", "1."}), card({"", "1.", "2.", "3."})},
         [](Rec c) { return c.cordcards.c[1][2]; }, 3.0},
        {"the second line is taken whatever it holds",
         {card({"CORD2R", "5"}), card({"SOL", "1.", "2."})}, [](Rec c) { return c.cordcards.c[1][1] * 10 + codeof(c.runcontrol.soltype); }, 21.0},
        {"CORD2C* with one continuation: C stays 0",
         {lcard({"CORD2C*", "5", "0", "1.", "2."}), lcard({"*", "3.", "4.", "5.", "6."}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cordcards.c[1][0] + c.cordcards.b[1][2] + codeof(c.runcontrol.soltype); }, 8.0},
        {"CORDMS with T", {card({"CORDMS", "5", "0"}), card({"", "1.", "2.", "3.", "4.", "5.", "6.", "TWIST"})},
         [](Rec c) { return codeof(c.cordcards.type[1]) * 10 + codeof(c.cordcards.form[1]) + c.cordcards.d[1][2]; }, 38.0},
        {"CORDMR without T", {card({"CORDMR", "5", "0"}), card({"", "1.", "2.", "3.", "4.", "5.", "6."})},
         [](Rec c) { return codeof(c.cordcards.form[1]); }, 1},
        {"CORDMC *: form set on continuation 3",
         {lcard({"CORDMC *", "5", "0", "1.", "2."}), lcard({"*", "3.", "4.", "5.", "6."}), lcard({"*", "7.", "8.", "9.", "10."}),
          lcard({"*", "11.", "12.", "T"})},
         [](Rec c) { return codeof(c.cordcards.form[1]) * 100 + c.cordcards.d[1][2]; }, 212.0},
        {"CORDER ZYX RAD", {card({"CORDER", "5", "0", "1.", "2.", "3.", "10.", "20.", "30."}), card({"", "ZYX", "RAD"})},
         [](Rec c) { return codeof(c.cordcards.form[1]) * 10 + codeof(c.cordcards.angunit[1]); }, 161},
        {"CORDEC lower case sequence", {card({"CORDEC", "5", "0"}), card({"", "zyx", "rad"})},
         [](Rec c) { return codeof(c.cordcards.form[1]) * 10 + codeof(c.cordcards.angunit[1]) + codeof(c.cordcards.type[1]) * 1000; }, 2000},
        {"CORDES* passes over one more '*' line",
         {lcard({"CORDES*", "5", "0", "1.", "2."}), lcard({"*", "3.", "10.", "20.", "30."}), lcard({"*", "XZY", "DEG"}),
          lcard({"*", "ignored"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.cordcards.form[1]) * 10 + codeof(c.runcontrol.soltype) + c.cordcards.a[1][2] * 1000; }, 3122.0},
        {"CORDER* then a card", {lcard({"CORDER*", "5", "0"}), lcard({"*", "3."}), lcard({"*", "XYZ"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.cordcards.form[1]) * 10 + codeof(c.runcontrol.soltype); }, 112},
        {"CORDN name", {card({"CORDN", "9"}), asmline("CSYS-A"), card({"SOL", "HARM"})},
         [](Rec c) { return c.cordnames.cid[1] * 10 + c.cordnames.asmset[1] + codeof(c.runcontrol.soltype) * 100; }, 290},
        {"CORDN without a name line", {card({"CORDN", "9"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.cordn * 10 + codeof(c.runcontrol.soltype); }, 12},
    });
}

// The first line after CORDN* is the system's name and the following ones are assembly names, so
// three lines give one name and nasm 2. asmset 1 links the system to that selection; with a name
// line alone it is 0.
TEST(CordCards, NamedSystemWithAssemblySelection)
{
    DeckRun run({lcard({"CORDN*", "9"}), asmline("CSYS-A"), asmline("ASM-1"), asmline("ASM-2")});
    ASSERT_EQ(run.status, 0) << run.screen;
    // The name is stored filled with blanks to 64 characters, so the expected text has to be
    // padded before comparing.
    EXPECT_EQ(run.ctx.cordnames.name[1], padto("CSYS-A", 64));
    EXPECT_EQ(run.ctx.cordnames.asmset[1], 1);
    EXPECT_EQ(run.ctx.asmnames.nasm, 2);
}

TEST(CordCards, DefinitionsShareOneLimit)
{
    std::vector<std::string> lines;
    // Neither card type passes the limit alone: 3000 CORD2R and 2001 CORDES make 5001 together,
    // one too many for a shared limit of 5000.
    for (int i = 0; i < 3000; ++i) {
        lines.push_back(card({"CORD2R", "1"}));
        // This blank line is needed because CORD2R takes its second line whatever it holds;
        // without it every other CORD2R would be used up as data.
        lines.push_back(card({""}));
    }
    for (int i = 0; i < 2001; ++i) {
        lines.push_back(card({"CORDES", "2"}));
        lines.push_back(card({"", "XYZ"}));
    }
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.cord, 5000);
    // The message names CORD, not the card that went over, because the limit belongs to all the
    // definitions together.
    EXPECT_NE(run.screen.find("**Exceeded limit on # of CORD     per run =    5000"), std::string::npos);
}

}  // namespace
}  // namespace marvex
