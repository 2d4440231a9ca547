// Fit option cards: SUBT, FITPOLY, FITPHA, FIT3DP, NOFIT.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// The fit cards address a surface by its id, so the surface must be defined first. Without a match
// nothing is stored: FITPOLY for id 2 leaves slot 1 at its default type 10. The NOFIT rows need no
// surface.
const std::string kFitS1 = card({"SURFACE", "1", "M1"});
// Goes ahead of the surface and fit cards in the rows that use it. With axial symmetry the second
// order is stored as 0 whatever the card says, so a typed 8 reads back as 0.
const std::string kAxi = card({"SYMM", "AXI"});

// A type word that is not recognised leaves the type held so far, and blank orders are then filled
// in for that type: after ZFE, the card with BOGUS still gives a first order of 30. A blank type
// is different, as it sets ZRN (10) even over an earlier LEG.
TEST(FitCards, StoredValues)
{
    // Each case returns one number, so several fields are packed by powers of ten. 3007 is first
    // order 30 and second order 7, 1205 is 12 and 5, and 806 is 8 and 6. Where the solution type
    // is added, its code 2 shows that the SOL card after a missing continuation was still read:
    // 150 + 2 = 152 means the radius was kept as well. In the FIT3DP case 55 is the blank order 3
    // * 10 plus the length 25.
    runcases({
        {"ZFE blank orders", {kFitS1, card({"FITPOLY", "1", "ZFE"})}, [](Rec c) { return c.fitopts.maxn[1] * 100 + c.fitopts.maxm[1]; }, 3007},
        {"ZFR blank orders", {kFitS1, card({"FITPOLY", "1", "ZFR1"})}, [](Rec c) { return c.fitopts.maxn[1] * 100 + c.fitopts.maxm[1]; }, 1205},
        {"XY blank orders", {kFitS1, card({"FITPOLY", "1", "XY"})}, [](Rec c) { return c.fitopts.maxn[1] * 100 + c.fitopts.maxm[1]; }, 806},
        {"explicit 0 order", {kFitS1, card({"FITPOLY", "1", "ZRN", "0"})}, [](Rec c) { return c.fitopts.maxn[1]; }, 0},
        {"blank type is ZRN", {kFitS1, card({"FITPOLY", "1", "LEG"}), card({"FITPOLY", "1", ""})}, [](Rec c) { return c.fitopts.fittype[1]; }, 10},
        {"NONE", {kFitS1, card({"FITPOLY", "1", "NONE"})}, [](Rec c) { return c.fitopts.fittype[1]; }, 0},
        {"CHBY small", {kFitS1, card({"FITPOLY", "1", "CHBY"})}, [](Rec c) { return c.fitopts.fittype[1]; }, 52},
        {"CHBY not in the large form", {kFitS1, lcard({"FITPOLY*", "1", "CHBY"})}, [](Rec c) { return c.fitopts.fittype[1]; }, 10},
        {"unknown type: orders follow the type held",
         {kFitS1, card({"FITPOLY", "1", "ZFE"}), card({"FITPOLY", "1", "BOGUS"})}, [](Rec c) { return c.fitopts.maxn[1]; }, 30},
        {"reals", {kFitS1, card({"FITPOLY", "1", "ZRN", "", "", "150.", "0.3", "0.5"})},
         [](Rec c) { return c.fitopts.normrad[1] + c.fitopts.norm2[1] + c.fitopts.slpwt[1]; }, 150.8},
        {"axisymmetric second order 0", {kAxi, kFitS1, card({"FITPOLY", "1", "ZRN", "10", "8"})}, [](Rec c) { return c.fitopts.maxm[1]; }, 0},
        {"axisymmetric large with continuation", {kAxi, kFitS1, lcard({"FITPOLY*", "1", "ZRN", "10", "8"}), lcard({"*", "100."})},
         [](Rec c) { return c.fitopts.maxm[1] * 1000 + c.fitopts.normrad[1]; }, 100.0},
        {"large without continuation keeps reals",
         {kFitS1, card({"FITPOLY", "1", "ZRN", "", "", "150."}), lcard({"FITPOLY*", "1", "XY"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.fitopts.normrad[1] + codeof(c.runcontrol.soltype); }, 152.0},
        {"FITPHA ZFE orders", {kFitS1, card({"FITPHA", "1", "ZFE"})}, [](Rec c) { return c.fitopts.phamaxn[1] * 100 + c.fitopts.phamaxm[1]; }, 3007},
        {"FITPHA no QFREE", {kFitS1, card({"FITPHA", "1", "QFREE"})}, [](Rec c) { return c.fitopts.phatype[1]; }, 0},
        {"FITPHA axisymmetric", {kAxi, kFitS1, card({"FITPHA", "1", "XY", "4", "4"})}, [](Rec c) { return c.fitopts.phamaxm[1]; }, 0},
        {"FITPHA* reals", {kFitS1, lcard({"FITPHA*", "1", "ZRN"}), lcard({"*", "20.", "0.1"})},
         [](Rec c) { return c.fitopts.phanormrad[1] + c.fitopts.phanorm2[1]; }, 20.1},
        {"SUBT modes", {kFitS1, card({"SUBT", "1", "DEC", "ROC"})}, [](Rec c) { return c.fitopts.rbsub[1] * 10 + c.fitopts.powsub[1]; }, 4},
        {"SUBT blank rigid-body is ALL", {kFitS1, card({"SUBT", "1", "NONE"}), card({"SUBT", "1", ""})}, [](Rec c) { return c.fitopts.rbsub[1]; }, 1},
        {"SUBT blank frame word", {kFitS1, card({"SUBT", "1", "", "", "", "12"})}, [](Rec c) { return c.fitopts.subcid[1]; }, -1},
        {"SUBT other frame word keeps field 5", {kFitS1, card({"SUBT", "1", "", "", "GLB", "12"})}, [](Rec c) { return c.fitopts.subcid[1]; }, 12},
        {"SUBT* continuation CID", {kFitS1, lcard({"SUBT*", "1", "BFP", "SAG", "GLB"}), lcard({"*", "33"})},
         [](Rec c) { return c.fitopts.subcid[1]; }, 33},
        {"SUBT* local frame ignores the continuation", {kFitS1, lcard({"SUBT*", "1", "BFP", "SAG", "LCL"}), lcard({"*", "33"})},
         [](Rec c) { return c.fitopts.subcid[1]; }, -1},
        {"SUBT* without continuation", {kFitS1, lcard({"SUBT*", "1", "BFP", "NORM", "GLB"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.fitopts.subcid[1] * 100 + c.fitopts.powsub[1] * 10 + codeof(c.runcontrol.soltype); }, 22},
        {"FIT3DP blank axial order 3", {kFitS1, card({"FIT3DP", "1", "ZPOW", "", "25."})},
         [](Rec c) { return codeof(c.fitopts.fit3dtype[1]) * 100 + c.fitopts.fit3dzord[1] * 10 + c.fitopts.fit3dzlen[1]; },
         codeof(Fit3dForm::Zpow) * 100 + 55.0},
        {"unknown id: nothing", {kFitS1, card({"FITPOLY", "2", "XY"})}, [](Rec c) { return c.fitopts.fittype[1]; }, 10},
        {"NOFIT", {card({"NOFIT", "1", "4", "2", "1"})}, [](Rec c) { return c.nofit.n[1] * 100 + c.nofit.m[1] * 10 + c.nofit.l[1]; }, 421},
        {"NOFIT* l on continuation", {lcard({"NOFIT*", "1", "4", "2"}), lcard({"*", "3"})}, [](Rec c) { return c.nofit.l[1]; }, 3},
        {"NOFIT* without continuation", {lcard({"NOFIT *", "1", "4", "2"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.nofit.l[1] * 10 + codeof(c.runcontrol.soltype); }, 2},
    });
}

// The continuation line belongs to the surface named on its first line. With two surfaces the test
// can see whether values leak into the other slot or a line is read twice.
TEST(FitCards, LargeFormReadsItsContinuationOnceForItsSlot)
{
    DeckRun run({kFitS1, card({"SURFACE", "2", "M1B"}), lcard({"FITPOLY*", "1", "ZFR"}), lcard({"*", "100.", "", "0.25"}),
                 card({"FITPOLY", "2", "XY"})});
    // Ends the test if the deck was not accepted, and prints the screen text to show why.
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.fitopts.fittype[1], 12);
    EXPECT_EQ(run.ctx.fitopts.normrad[1], 100.0);
    // The blank second field does not shift the third: 0.25 is still taken as the slope weight.
    EXPECT_EQ(run.ctx.fitopts.slpwt[1], 0.25);
    // The line after the continuation is a card of its own, for the other slot.
    EXPECT_EQ(run.ctx.fitopts.fittype[2], 40);
    // The radius 100 from the continuation must not carry over to the second surface, whose card
    // leaves that field blank.
    EXPECT_EQ(run.ctx.fitopts.normrad[2], 0.0);
}

}  // namespace
}  // namespace marvex
