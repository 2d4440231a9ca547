// Lens cards and optical path option cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "checkrun.hpp"
#include "deckrun.hpp"
#include "reportlines.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

// Lens 3 with its selection left blank, running from surface 10 to surface 20. Many rows below act
// on it through the id 3, which is not its position in the table.
const std::string kLens = card({"LENS", "3", "L1", "", "10", "20"});

// Puts the warning lines into one text, so that a search can span several lines and a failed check
// can print them all.
std::string lenstest_joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(LensCards, LensBothForms)
{
    // The first lens has no continuation line, the second has a small one with a single value, and
    // the third is a large-field card of three lines. The third name fills its 16 columns exactly,
    // which shows that nothing is cut off it.
    DeckRun run({kLens, card({"LENS", "4", "L2", "NODE", "1", "2", "25", "20.", "0.5"}), card({"", "0.3"}),
                 lcard({"LENS*", "5", "LENS LABEL SIXTN", "MESH", "11"}), lcard({"*", "12", "", "", "0.2"}), lcard({"*", "0.4"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const LensTable& l = run.ctx.lenstab;
    ASSERT_EQ(run.ctx.cardcounts.lens, 3);
    // Names are kept padded with blanks to a fixed width, so a comparison with plain "L1" would
    // fail.
    EXPECT_EQ(l.name[1], "L1              ");
    EXPECT_EQ(l.sel[1], 1);  // blank selection: PROP
    EXPECT_EQ(l.sid1[1], 10);
    EXPECT_EQ(l.sid2[1], 20);
    EXPECT_EQ(l.nstep[1], 10);
    EXPECT_EQ(l.tref[1], 0.0);
    // The default is 0.01 in single precision widened to double, which is not equal to the double
    // 0.01. The exact comparison needs these digits, and so does the 0.1 on the next line.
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
    // The blank step count on the '*' line gives 10, as it does in the small form, and the value
    // after two blanks still lands in the tolerance.
    EXPECT_EQ(l.nstep[3], 10);
    EXPECT_EQ(l.stol[3], 0.2);
    EXPECT_EQ(l.grinparm[3], 0.4);
}

TEST(LensCards, SelectionLists)
{
    // The name lines after a LENDEF card all name assemblies. After a LENDEF1 card the first one
    // names the component and only those after it are assemblies. The last LENDEF1 has no name
    // line, and the SOL card behind it must still be read as a card.
    DeckRun run({kLens, card({"LENDEF", "3", "100"}), card({"LENDEF", "3", "200", "299"}), asmline("ASM A"), asmline("ASM B"),
                 lcard({"LENDEF *", "3", "300", "399"}), card({"LENDEF1", "3"}), asmline("COMPONENT ONE"),
                 lcard({"LENDEF1*", "3"}), asmline("COMPONENT TWO"), asmline("ASM B"), card({"LENDEF1", "3"}),
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.cardcounts.lendef, 3);
    EXPECT_EQ(c.lensrange.lensid[1], 3);  // the identity, not the lens's position
    EXPECT_EQ(c.lensrange.last[1], 100);  // blank last: the first
    // Set 0 means that the card names no assembly.
    EXPECT_EQ(c.lensrange.asmset[1], 0);
    // The two names after the second LENDEF make one set, number 1, shared by that entry.
    EXPECT_EQ(c.lensrange.asmset[2], 1);
    EXPECT_EQ(c.lensrange.last[3], 399);
    ASSERT_EQ(c.cardcounts.lendef1, 3);
    EXPECT_EQ(c.lenscomp.name[1], padto("COMPONENT ONE", kNameLen));
    EXPECT_EQ(c.lenscomp.asmset[1], 0);
    // The set numbers run on across both kinds of card: LENDEF used set 1, so the first LENDEF1
    // with an assembly gets set 2, even though ASM B was named before.
    EXPECT_EQ(c.lenscomp.asmset[2], 2);
    EXPECT_EQ(c.lenscomp.name[3], padto("", kNameLen));  // no name line: the identity only
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
}

TEST(LensCards, StoredValues)
{
    // Each row reduces the lens table to one number. With two LENS cards of id 3, one LENXO card
    // acts on both: the counter goes to 2, as it counts the lenses changed and not the cards, and
    // 2 * 100 + 2 * 10 + 2 = 222. A blank second mesh size stays 0 for HEX but copies the first
    // for ELLI.
    runcases({
        {"LENDEF before its LENS acts on it", {card({"LENDEF", "3", "100"}), kLens},
         [](Rec c) { return c.cardcounts.lendef * 1000 + c.lensrange.lensid[1]; }, 1003},
        {"LENBND", {kLens, card({"LENBND", "3", "-1.", "1.", "-2.", "2.", "-3.", "3.", "7"})},
         [](Rec c) {
             // The bounds come in pairs, lower then upper, axis by axis. The third lower bound is
             // -3, the second upper bound 2 gives 20, the coordinate id 7 gives 700 and the box
             // flag 1 gives 1000, together 1717.
             const LensTable& l = c.lenstab;
             return l.box[1] * 1000 + l.boxmin[1][2] + l.boxmax[1][1] * 10 + l.boxcid[1] * 100;
         },
         1000 - 3 + 20 + 700},
        {"LENBND* without continuation sets the first three bounds",
         {kLens, lcard({"LENBND*", "3", "-1.", "1.", "-2."}), card({"SOL", "HARM"})},
         [](Rec c) {
             // The third value on the card is the lower bound of the second axis, -2. Its upper
             // bound was never given and stands at 1e20, that is, open. With the SOL card read as
             // 2, the sum is -2 + 1 + 20 = 19.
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
             // The shape RECTQ is 3 and meshl is 6. The continuation line replaces the exit sizes
             // by 7 and 8, where they would otherwise be the 2 and 3 of the entrance, so the sum
             // is 3678.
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
             // POLARQR is shape 11 and meshm is 5. The second entrance size is blank and takes the
             // value of the first, 2, which gives 20. The exit size 7 comes from the third line,
             // and the sum is 11527.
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

// The cards that name a lens act on it wherever its LENS card stands: the same deck with
// the LENS card first and last gives the same lens.
TEST(LensCards, CardsActOnTheirLensWhereverItsLensCardStands)
{
    const std::string lens = card({"LENS", "8", "L8", "NODE", "1", "2"});
    // The GLASS line has to stay directly behind LENDEF1, as a name line belongs to the card
    // before it.
    const std::vector<std::string> cards = {card({"LENDEF", "8", "100", "120"}), card({"LENBND", "8", "-1.", "1.", "", "", "", "", "5"}),
                                            card({"LENMESH", "8", "HEX", "500", "4", "5", "6", "2."}), card({"LENXO", "8", "3"}),
                                            card({"EVECL", "8", "1.", "0.5"}), card({"LENDEF1", "8"}), asmline("GLASS")};
    // The two decks differ only in where the LENS card stands. In the second one, each card names
    // a lens that has not been read yet, so its effect must wait until the lens is known.
    std::vector<std::string> first{lens}, last = cards;
    first.insert(first.end(), cards.begin(), cards.end());
    last.push_back(lens);
    DeckRun a(first), b(last);
    ASSERT_EQ(a.status, 0) << a.screen;
    ASSERT_EQ(b.status, 0) << b.screen;
    // Both results are held to the same values, so any effect of the order shows up as a failure
    // in one of them.
    for (const DeckRun* run : {&a, &b}) {
        const RunContext& c = run->ctx;
        EXPECT_EQ(c.cardcounts.lendef, 1);
        EXPECT_EQ(c.lensrange.last[1], 120);
        EXPECT_EQ(c.lenstab.box[1], kLensBoxGiven);
        EXPECT_EQ(c.lenstab.boxcid[1], 5);
        EXPECT_EQ(c.lenstab.meshn[1], 4);
        EXPECT_EQ(c.lenstab.xo[1], 3);
        EXPECT_EQ(c.cardcounts.lenxo, 1);
        EXPECT_EQ(c.lenstab.evec[1][1], 0.5);
        EXPECT_EQ(c.cardcounts.lendef1, 1);
        EXPECT_EQ(c.lenscomp.name[1], padto("GLASS", kNameLen));
    }
    // What does nothing for a NODE lens with a box is said so in both decks, naming the card.
    for (const DeckRun* run : {&a, &b}) {
        // The cards are stored although this lens does not use them all, so the user is told of
        // it. The newline directly after the bracket in the third search keeps it from matching
        // the second message, which goes on with ", not MESH".
        EXPECT_NE(run->screen.find("   lens 8 takes the nodes in its LENBND box\n"), std::string::npos) << run->screen;
        EXPECT_NE(run->screen.find("   lens 8 selects its elements by NODE (LENS field 4), not MESH\n"), std::string::npos)
            << run->screen;
        EXPECT_NE(run->screen.find("   lens 8 selects its elements by NODE (LENS field 4)\n"), std::string::npos) << run->screen;
    }
    EXPECT_NE(b.screen.find(" **Warning: LENMESH card on deck line 3 ignored:"), std::string::npos) << b.screen;
}

class LensChecks : public testing::CheckRun {};

// A card for a lens no LENS card declares is ignored, with its line and the identity.
TEST_F(LensChecks, CardsForAnUndefinedLensAreIgnored)
{
    const std::vector<std::string> deck = {card({"SOL", "DNDT"}),         card({"LENDEF", "9", "100"}), card({"LENBND", "9"}),
                                           card({"LENMESH", "9"}),        card({"LENXO", "9", "1"}),    card({"EVECL", "9", "1.", "0."}),
                                           card({"LENDEF1", "9"}),        asmline("GLASS")};
    ASSERT_EQ(run(deck), 0) << screen;
    const std::string w = lenstest_joined(warnings());
    for (int line : {2, 3, 4, 5, 7}) {
        const std::string ignored = "card on deck line " + std::to_string(line) + " ignored:\n   no lens 9 is defined in the deck\n";
        EXPECT_NE(w.find(ignored), std::string::npos) << line << "\n" << w;
    }
    // EVECL serves the stress-optic runs: in this one the lens it names is warned of.
    EXPECT_NE(w.find(" **Warning: EVECL on deck line 6, field 2, columns 9-16: lens 9 is not defined\n"
                     "   no LENS card has that id; SOL DNDT does not use it\n"),
              std::string::npos)
        << w;
    // An ignored card leaves nothing in either selection list, so the sum of the two counts must
    // be 0.
    EXPECT_EQ(ctx.cardcounts.lendef + ctx.cardcounts.lendef1, 0);
}

// A range that ends below its start holds no id: an input error of the runs through lenses.
TEST_F(LensChecks, ARangeThatEndsBelowItsStartIsAnInputError)
{
    const std::vector<std::string> lenses = {card({"SURFACE", "1", "A"}), card({"SURFACE", "2", "B"}),
                                             card({"LENS", "3", "L", "PROP", "1", "2"}), card({"LENDEF", "3", "120", "100"})};
    std::vector<std::string> deck = lenses;
    deck.insert(deck.begin(), card({"SOL", "DNDT"}));
    ASSERT_EQ(run(deck), 0) << screen;
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: LENDEF on deck line 5, field 4, columns 25-32:",
                                             "   the last id 100 is below the first 120",
                                             "   the range selects no element of lens 3"}))
        << lenstest_joined(warnings());
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    // Only the solution changes. FIT does not use the lens, so the same range is still reported
    // but no longer counts as an input error. The counter must start from 0 in each run.
    deck[0] = card({"SOL", "FIT"});
    ASSERT_EQ(run(deck), 0) << screen;
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << lenstest_joined(warnings());
    EXPECT_NE(lenstest_joined(warnings()).find("   (SOL FIT does not use it)"), std::string::npos);
}

// A path runs from the entrance to the exit surface of its lens: neither may be left 0 in
// the path integrations, and each must be a surface of the deck where the run uses lenses.
TEST_F(LensChecks, ThePathsOfALensNeedItsTwoSurfaces)
{
    const std::string s1 = card({"SURFACE", "1", "A"});
    // The card ends after the entrance surface, so field 6, the exit surface, is blank and reads
    // as 0. The message then says that there is no surface, not that surface 0 is undefined.
    ASSERT_EQ(run({card({"SOL", "DNDS"}), s1, card({"LENS", "3", "L", "PROP", "1"}), card({"LENDEF", "3", "5"})}), 0) << screen;
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: LENS on deck line 3, field 6, columns 41-48: no surface",
                                    "   a path through lens 3 runs from its entrance to its exit surface"}))
        << lenstest_joined(warnings());
    // Surface 7 is given but no card declares it, which is a different message for the same field.
    // Surface 1 exists, so only the exit side is at fault.
    ASSERT_EQ(run({card({"SOL", "DNDS"}), s1, card({"LENS", "3", "L", "PROP", "1", "7"}), card({"LENDEF", "3", "5"})}), 0) << screen;
    EXPECT_TRUE(testing::hasrun(warnings(), {" **Error: LENS on deck line 3, field 6, columns 41-48: surface 7 is not defined",
                                    "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;",
                                    "   the light leaves the lens through it"}))
        << lenstest_joined(warnings());
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    // A FIT run does not use the lens: the surface is warned, the run goes on.
    ASSERT_EQ(run({card({"SOL", "FIT"}), s1, card({"LENS", "3", "L", "PROP", "1", "7"})}), 0) << screen;
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << lenstest_joined(warnings());
}

TEST(LensCards, Limits)
{
    std::vector<std::string> lines;
    // Exactly 200 lenses fill the lens table. Their continuation lines are left out, which each
    // LENS card allows.
    for (int i = 1; i <= 200; ++i) lines.push_back(card({"LENS", std::to_string(i)}));
    lines.push_back(card({"LENDEF", "7", "1"}));
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    // One LENDEF is already in the deck, so 999 more make 1000. They repeat the same range for the
    // same lens: repeated cards are not merged but take an entry each.
    for (int i = 1; i < 1000; ++i) lines.push_back(card({"LENDEF", "7", "1"}));
    run.read(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.lendef, 1000);
    // Both tables now get one card too many, each followed by a line that belongs to it: a name
    // line for LENDEF and a blank continuation for LENS. These must go with the dropped cards so
    // that SOL is read correctly.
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
    // The reading went on to the last card in spite of both overflows, so one run reports both
    // limits.
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(OpdCards, StoredValues)
{
    // A blank field does not act alike on all cards. A blank OPDOPT sets the mode back to 0, while
    // a blank first field of OPDPRM1 keeps the earlier choice. A step count of 0 or blank gives
    // 10, so zero steps with a blank method give 10 * 10 + 1 = 101. Once 3DP has set need3dp, a
    // later ELEM changes the fit to 2 but leaves the flag on: 2 * 10 + 1 = 21.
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
        {"EVECL before LENS acts on it", {card({"EVECL", "3", "1.", "2."}), kLens},
         [](Rec c) { return c.lenstab.evec[1][0]; }, 1.0},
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
