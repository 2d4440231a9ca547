// Lens cards and optical path option cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

const std::string kLens = card({"LENS", "3", "L1", "", "10", "20"});

TEST(LensCards, LensBothForms)
{
    DeckRun run({kLens, card({"LENS", "4", "L2", "NODE", "1", "2", "25", "20.", "0.5"}), card({"", "0.3"}),
                 lcard({"LENS*", "5", "LENS LABEL SIXTN", "MESH", "11"}), lcard({"*", "12", "", "", "0.2"}), lcard({"*", "0.4"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const LensTable& l = run.ctx.lenstab;
    ASSERT_EQ(run.ctx.cardcounts.lens, 3);
    EXPECT_EQ(l.name[1], "L1              ");
    EXPECT_EQ(l.sel[1], 1);  // blank selection: PROP
    EXPECT_EQ(l.sid1[1], 10);
    EXPECT_EQ(l.sid2[1], 20);
    EXPECT_EQ(l.nstep[1], 10);
    EXPECT_EQ(l.tref[1], 0.0);
    EXPECT_EQ(l.stol[1], 0.009999999776482582);
    EXPECT_EQ(l.grinparm[1], 0.10000000149011612);  // no continuation line: the default
    EXPECT_EQ(l.sel[2], 3);
    EXPECT_EQ(l.nstep[2], 25);
    EXPECT_EQ(l.tref[2], 20.0);
    EXPECT_EQ(l.stol[2], 0.5);
    EXPECT_EQ(l.grinparm[2], 0.3);
    EXPECT_EQ(l.name[3], "LENS LABEL SIXTN");
    EXPECT_EQ(l.sel[3], 5);
    EXPECT_EQ(l.sid1[3], 11);
    EXPECT_EQ(l.sid2[3], 12);
    EXPECT_EQ(l.nstep[3], 10);
    EXPECT_EQ(l.stol[3], 0.2);
    EXPECT_EQ(l.grinparm[3], 0.4);
}

TEST(LensCards, SelectionLists)
{
    DeckRun run({kLens, card({"LENDEF", "3", "100"}), card({"LENDEF", "3", "200", "299"}), asmline("ASM A"), asmline("ASM B"),
                 lcard({"LENDEF *", "3", "300", "399"}), card({"LENDEF1", "3"}), asmline("COMPONENT ONE"),
                 lcard({"LENDEF1*", "3"}), asmline("COMPONENT TWO"), asmline("ASM B"), card({"LENDEF1", "3"}),
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.cardcounts.lendef, 3);
    EXPECT_EQ(c.lensrange.lensid[1], 3);  // the identity, not the lens's position
    EXPECT_EQ(c.lensrange.last[1], 100);  // blank last: the first
    EXPECT_EQ(c.lensrange.asmset[1], 0);
    EXPECT_EQ(c.lensrange.asmset[2], 1);
    EXPECT_EQ(c.lensrange.last[3], 399);
    ASSERT_EQ(c.cardcounts.lendef1, 3);
    EXPECT_EQ(c.lenscomp.name[1], padto("COMPONENT ONE", kNameLen));
    EXPECT_EQ(c.lenscomp.asmset[1], 0);
    EXPECT_EQ(c.lenscomp.asmset[2], 2);
    EXPECT_EQ(c.lenscomp.name[3], padto("", kNameLen));  // no name line: the identity only
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
}

TEST(LensCards, StoredValues)
{
    runcases({
        {"LENDEF before its LENS is ignored", {card({"LENDEF", "3", "100"}), kLens}, [](Rec c) { return c.cardcounts.lendef; }, 0},
        {"LENBND", {kLens, card({"LENBND", "3", "-1.", "1.", "-2.", "2.", "-3.", "3.", "7"})},
         [](Rec c) {
             const LensTable& l = c.lenstab;
             return l.box[1] * 1000 + l.boxmin[1][2] + l.boxmax[1][1] * 10 + l.boxcid[1] * 100;
         },
         1000 - 3 + 20 + 700},
        {"LENBND* without continuation sets the first three bounds",
         {kLens, lcard({"LENBND*", "3", "-1.", "1.", "-2."}), card({"SOL", "HARM"})},
         [](Rec c) {
             const LensTable& l = c.lenstab;
             return l.boxmin[1][1] + (l.boxmax[1][1] == 1e20 ? 1 : 0) + codeof(c.runcontrol.soltype) * 10;
         },
         -2.0 + 1.0 + 20},
        {"LENBND*", {kLens, lcard({"LENBND*", "3", "-1.", "1.", "-2."}), lcard({"*", "2.", "-3.", "3.", "9"})},
         [](Rec c) { return c.lenstab.boxmax[1][2] * 10 + c.lenstab.boxcid[1]; }, 39},
        {"LENMESH HEX blank b stays 0", {kLens, card({"LENMESH", "3", "HEX", "500", "4", "5", "6", "2."})},
         [](Rec c) { return c.lenstab.meshsize1[1][1] + c.lenstab.meshsize2[1][0] * 10; }, 20.0},
        {"LENMESH ELLI copies a", {kLens, card({"LENMESH", "3", "ELLI", "500", "4", "5", "6", "2."})},
         [](Rec c) { return c.lenstab.meshsize1[1][1] + c.lenstab.meshsize2[1][1] * 10; }, 22.0},
        {"LENMESH exit sizes", {kLens, card({"LENMESH", "3", "RECTQ", "500", "4", "5", "6", "2.", "3."}), card({"", "7.", "8."})},
         [](Rec c) {
             const LensTable& l = c.lenstab;
             return l.meshshape[1] * 1000 + l.meshid0[1] * 0 + l.meshl[1] * 100 + l.meshsize2[1][0] * 10 + l.meshsize2[1][1];
         },
         3000 + 600 + 70 + 8},
        // a blank line after the card spaces the deck out: the exit sizes are the entrance's,
        // and the card after it is still read
        {"LENMESH then a blank line",
         {kLens, card({"LENMESH", "3", "RECTQ", "500", "4", "5", "6", "2.", "3."}), "", card({"", "7.", "8."})},
         [](Rec c) { return c.lenstab.meshsize2[1][0] * 10 + c.lenstab.meshsize2[1][1]; }, 23.0},
        {"LENMESH then a blank line and a card",
         {kLens, card({"LENMESH", "3", "RECTQ", "500", "4", "5", "6", "2.", "3."}), "", card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.runcontrol.soltype) * 100 + c.lenstab.meshsize2[1][0] * 10 + c.lenstab.meshsize2[1][1]; },
         223.0},
        {"LENMESH* POLARQR",
         {kLens, lcard({"LENMESH*", "3", "POLARQR", "500", "4"}), lcard({"*", "5", "6", "2.", ""}), lcard({"*", "7.", "8."})},
         [](Rec c) {
             const LensTable& l = c.lenstab;
             return l.meshshape[1] * 1000 + l.meshm[1] * 100 + l.meshsize1[1][1] * 10 + l.meshsize2[1][0];
         },
         11000 + 500 + 20 + 7},
        {"LENXO on a shared identity", {kLens, kLens, card({"LENXO", "3", "2"})},
         [](Rec c) { return c.cardcounts.lenxo * 100 + c.lenstab.xo[1] * 10 + c.lenstab.xo[2]; }, 222},
        {"LENXO* large", {kLens, lcard({"LENXO *", "3", "4"})}, [](Rec c) { return c.lenstab.xo[1]; }, 4},
        {"an unknown selection word leaves the default 0", {card({"LENS", "3", "", "BOGUS"})},
         [](Rec c) { return c.lenstab.sel[1]; }, 0},
    });
}

TEST(LensCards, CardsForAnUndefinedLensAreWarnedAbout)
{
    // Lens 8 is declared after the cards; lens 9 by no card of the deck.
    DeckRun run({card({"LENDEF", "8", "100"}), card({"LENBND", "8"}), card({"LENMESH", "8"}), card({"LENXO", "8", "1"}),
                 card({"EVECL", "8", "1.", "0."}), card({"LENDEF", "9", "100"}), card({"LENDEF1", "9"}),
                 card({"LENS", "8", "L8"})});
    ASSERT_EQ(run.status, 0);
    for (const char* c : {"LENDEF card on deck line 1", "LENBND card on deck line 2", "LENMESH card on deck line 3",
                          "LENXO card on deck line 4", "EVECL card on deck line 5"}) {
        EXPECT_NE(run.screen.find(std::string(" **Warning: ") + c + " ignored:\n   no lens 8 is defined before it.\n"),
                  std::string::npos)
            << c << "\n"
            << run.screen;
    }
    for (const char* c : {"LENDEF card on deck line 6", "LENDEF1 card on deck line 7"})
        EXPECT_NE(run.screen.find(std::string(" **Warning: ") + c + " ignored:\n   no lens 9 is defined in the deck.\n"),
                  std::string::npos)
            << c << "\n"
            << run.screen;
}

TEST(LensCards, Limits)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back(card({"LENS", std::to_string(i)}));
    lines.push_back(card({"LENDEF", "7", "1"}));
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    for (int i = 1; i < 1000; ++i) lines.push_back(card({"LENDEF", "7", "1"}));
    run.read(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.lendef, 1000);
    lines.push_back(card({"LENDEF", "7", "2"}));
    lines.push_back(asmline("ASM"));
    lines.push_back(card({"LENS", "201"}));
    lines.push_back(card({""}));
    lines.push_back(card({"SOL", "HARM"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.lendef, 1000);
    EXPECT_EQ(run.ctx.cardcounts.lens, 200);
    EXPECT_NE(run.screen.find("  **Exceeded limit on # of LENDEF   per run =    1000\n"), std::string::npos);
    EXPECT_NE(run.screen.find("  **Exceeded limit on # of LENS     per run =     200\n"), std::string::npos);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(OpdCards, StoredValues)
{
    runcases({
        {"OPDOPT blank", {card({"OPDOPT", "BOTH"}), card({"OPDOPT"})}, [](Rec c) { return codeof(c.opdopt.mode); }, 0},
        {"OPDOPT DLLDB", {card({"OPDOPT", "DLLDB"})}, [](Rec c) { return codeof(c.opdopt.mode); }, 1},
        {"OPDPRM1 blank steps", {card({"OPDPRM1", "ELEM", "SURF2"})},
         [](Rec c) { return codeof(c.opdopt.tempfit) * 100 + codeof(c.opdopt.dndtmeth) * 10 + c.opdopt.nstep; }, 200 + 20 + 10},
        {"OPDPRM1 zero steps", {card({"OPDPRM1", "", "", "0"})}, [](Rec c) { return c.opdopt.nstep * 10 + codeof(c.opdopt.dndtmeth); }, 101},
        {"OPDPRM1 25 steps", {card({"OPDPRM1", "", "", "25"})}, [](Rec c) { return c.opdopt.nstep; }, 25},
        {"3DP then ELEM keeps need3dp", {card({"OPDPRM1", "3DP"}), card({"OPDPRM1", "ELEM"})},
         [](Rec c) { return codeof(c.opdopt.tempfit) * 10 + c.opdopt.need3dp; }, 21},
        {"blank OPDPRM1 field 1 leaves tempfit", {card({"OPDPRM1", "3DP"}), card({"OPDPRM1"})},
         [](Rec c) { return codeof(c.opdopt.tempfit); }, 1},
        {"OPDPRM2 3DP", {card({"OPDPRM2", "3DP"})}, [](Rec c) { return codeof(c.opdopt.dbtype) * 10 + c.opdopt.need3dp; }, 11},
        {"OPDPRM2 ELEM", {card({"OPDPRM2", "ELEM"})}, [](Rec c) { return codeof(c.opdopt.dbtype) * 10 + c.opdopt.need3dp; }, 20},
        {"EVECL before LENS has no effect", {card({"EVECL", "3", "1.", "2."}), kLens},
         [](Rec c) { return c.lenstab.evec[1][0]; }, 0.0},
        {"EVECL", {kLens, kLens, card({"EVECL", "3", "1.", "2."})},
         [](Rec c) { return c.lenstab.evec[1][1] * 10 + c.lenstab.evec[2][0]; }, 21.0},
        {"EVECL* large", {kLens, lcard({"EVECL*", "3", "0.5", "0.25"})}, [](Rec c) { return c.lenstab.evec[1][1]; }, 0.25},
        {"EVECD", {card({"EVECD", "1.", "2."})}, [](Rec c) { return c.opdopt.evecdef[0] * 10 + c.opdopt.evecdef[1]; }, 12.0},
        {"EVECD* large", {lcard({"EVECD *", "3.", "4."})}, [](Rec c) { return c.opdopt.evecdef[1]; }, 4.0},
        {"OPDOPT* is no card", {lcard({"OPDOPT*", "DLLDB"})}, [](Rec c) { return codeof(c.opdopt.mode); }, 0},
    });
}

TEST(LensCards, BadNumbers)
{
    testing::expectbadnumbers({
        {"LENS steps", {card({"LENS", "3", "", "", "1", "2", "2.5"})}, "line 1", "card LENS, field 7, columns 49-56"},
        {"LENS continuation", {kLens, card({"", "x"})}, "line 2", "card LENS, line 2 field 2, columns 9-16"},
        {"LENMESH* continuation", {kLens, lcard({"LENMESH*", "3"}), lcard({"*", "1.5"})}, "line 3", "card LENMESH*, field 6, columns 9-24"},
        {"OPDPRM1 steps", {card({"OPDPRM1", "", "", "ten"})}, "line 1", "card OPDPRM1, field 4, columns 25-32"},
        {"EVECD", {card({"EVECD", "1.", "y"})}, "line 1", "card EVECD, field 3, columns 17-24"},
    });
}

}  // namespace
}  // namespace marvex
