// Aperture, obstruction, weighting, rigid-body set, mesh and slump cards.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// Most cases here need this line, because a card naming a surface id that is not in the deck
// stores nothing: SURAPER for id 2 leaves naper at 0. As the only surface it takes slot 1, so the
// surftab getters read index 1; with surface 2 placed ahead of it, it gets slot 2.
const std::string kApertureS1 = card({"SURFACE", "1", "M1", "PROP", "5"});

// Four shape lines give three entries: the NONE line takes none, yet it does not end the card, so
// the AND ellipse after it becomes entry 3. apertab is indexed from 1 by stored shape, surftab by
// surface slot.
TEST(ApertureCards, ShapesOfOneCardAndTheirLogic)
{
    DeckRun run({kApertureS1, card({"SURAPER", "1", "ELLI", "10.", "", "1.", "2.", "45.", "VCID"}),
                 card({"", "OR", "RECT", "4.", "6."}), card({"", "", "NONE", "9."}), card({"", "AND", "ELLI", "2."}),
                 card({"SOL", "HARM"})});
    const RunContext& c = run.ctx;
    // An ASSERT, because the checks below read entries 1 to 3 and mean nothing if fewer were
    // stored.
    ASSERT_EQ(c.cardcounts.naper, 3);
    EXPECT_EQ(c.surftab.naper[1], 3);
    EXPECT_EQ(c.apertab.logic[1], AperLogic::First);
    EXPECT_EQ(c.apertab.logic[2], AperLogic::Or);
    EXPECT_EQ(c.apertab.logic[3], AperLogic::And);
    EXPECT_EQ(c.apertab.d2[1], 10.0);  // blank d2 of ELLI is d1
    EXPECT_EQ(c.apertab.d2[2], 6.0);
    EXPECT_EQ(c.apertab.rot[1], 45.0);
    EXPECT_EQ(c.apertab.frame[2], AperFrame::Vcid);  // VCID of the card line applies to every shape
    // The SOL line ends the shapes but must still be read as a card; if it were swallowed as a
    // continuation, soltype would not become 2.
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
}

// Each getter returns one number, so a case that checks several fields packs them into decimal
// places. For the missing line B, naper 1 * 10 plus soltype 2 gives 12: the shape is kept without
// its second line and the SOL card after it is still read.
TEST(ApertureCards, StoredValues)
{
    // The first shape stored gets AperLogic::First whatever its own line says, so the OR after a
    // NONE card line is not kept. A blank frame becomes Fcid on SUROBST but Vcid on WFEAPER, which
    // names no surface and uses slot 999. SECT is stored as 4, or as 104 when a SURGEOM GRCONIC
    // card applies to the surface.
    runcases({
        {"NONE on the card line: first real shape has logic 0",
         {kApertureS1, card({"SUROBST", "1", "NONE"}), card({"", "OR", "ELLI", "3."})}, [](Rec c) { return codeof(c.obsttab.logic[1]); }, codeof(AperLogic::First)},
        {"frame FCID", {kApertureS1, card({"SUROBST", "1", "ELLI", "3."})}, [](Rec c) { return codeof(c.obsttab.frame[1]); }, codeof(AperFrame::Fcid)},
        {"SECT on a grazing-incidence surface",
         {kApertureS1, card({"SURGEOM", "1", "GRCONIC"}), card({"SEGAPER", "1", "SECT", "3."})}, [](Rec c) { return c.apertab.shape[1]; }, 104},
        {"SECT otherwise", {kApertureS1, card({"SURAPER", "1", "SECT", "3."})}, [](Rec c) { return c.apertab.shape[1]; }, 4},
        {"blank d2 of HEX stays 0", {kApertureS1, card({"SURAPER", "1", "HEX", "3."})}, [](Rec c) { return c.apertab.d2[1]; }, 0.0},
        {"unknown SID stores nothing", {kApertureS1, card({"SURAPER", "2", "ELLI", "3."}), card({"", "OR", "ELLI", "1."})},
         [](Rec c) { return c.cardcounts.naper; }, 0},
        {"wholly blank line ends the card", {kApertureS1, card({"SURAPER", "1", "ELLI", "3."}), "", card({"", "OR", "ELLI", "1."})},
         [](Rec c) { return c.cardcounts.naper; }, 1},
        {"WFE aperture on slot 999 in the VCID", {card({"WFEAPER", "", "ELLI", "3."})},
         [](Rec c) { return c.apertab.slot[1] * 10 + codeof(c.apertab.frame[1]); }, 9990 + codeof(AperFrame::Vcid)},
        {"the slot of the id", {card({"SURFACE", "2", "M1B"}), kApertureS1, card({"SURAPER", "1", "ELLI", "3."})},
         [](Rec c) { return c.apertab.slot[1]; }, 2},
        {"aperture scale", {kApertureS1, card({"SURAPER", "1", "RECT", "3.", "4."})}, [](Rec c) { return c.apertab.d2[1]; }, 4.0},
        {"large form: two lines a shape",
         {kApertureS1, lcard({"SURAPER*", "1", "ELLI", "10.", ""}), lcard({"*", "1.", "2.", "30.", "VCID"}),
          lcard({"*", "OR", "RECT", "2.", "3."}), lcard({"*", "0.", "0.", "0.", "FCID"})},
         [](Rec c) { return c.cardcounts.naper * 1000 + codeof(c.apertab.logic[2]) * 100 + codeof(c.apertab.frame[1]) * 10 + codeof(c.apertab.frame[2]); },
         2000 + codeof(AperLogic::Or) * 100 + codeof(AperFrame::Vcid) * 10 + codeof(AperFrame::Fcid)},
        {"large form: line B missing", {kApertureS1, lcard({"SURAPER*", "1", "ELLI", "10."}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.naper * 10 + codeof(c.runcontrol.soltype); }, 12},
    });
}

TEST(ApertureCards, TableLimit)
{
    std::vector<std::string> lines{kApertureS1, card({"SURAPER", "1", "ELLI", "1."})};
    // The card line already holds one shape, so these 1000 continuations make 1001, just one over
    // the limit.
    for (int i = 0; i < 1000; ++i) lines.push_back(card({"", "OR", "ELLI", "1."}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    // The count stops at the limit instead of running on to 1001, so it still equals the index of
    // the last stored shape.
    EXPECT_EQ(run.ctx.cardcounts.naper, 1000);
    EXPECT_NE(run.screen.find("**Exceeded limit on # of SURAPER  per run =    1000"), std::string::npos);
}

TEST(WeightMeshSlumpCards, StoredValues)
{
    // Read packed results by place: 466 is fit id 4 * 100, rigid-body code 6 * 10 and id 6, while
    // 110812 is shape 11 * 10000, n 8 * 100 and m 12. A blank second size copies the first for
    // ELLI but stays 0 for HEX, as d2 does for apertures. With an unknown surface id, meshid0
    // keeps its preset 100000 although the card gives 7.
    runcases({
        {"blank rigid-body weight is SAME", {kApertureS1, card({"SURWT", "1", "EQUAL"})}, [](Rec c) { return codeof(c.surftab.rbwt[1]); }, -1},
        {"fit weight", {kApertureS1, card({"SURWT", "1", "VECFILE", "4", "NODE", "6"})}, [](Rec c) { return codeof(c.surftab.fitwt[1]); }, 3},
        {"weight ids", {kApertureS1, card({"SEGWT", "1", "VECFILE", "4", "NODE", "6"})},
         [](Rec c) { return c.surftab.fitwtid[1] * 100 + codeof(c.surftab.rbwt[1]) * 10 + c.surftab.rbwtid[1]; }, 466},
        {"large weight", {kApertureS1, lcard({"SURWT*", "1", "OLDFILE", "2", "PROP"}), lcard({"*", "9"})},
         [](Rec c) { return codeof(c.surftab.rbwt[1]) * 10 + c.surftab.rbwtid[1]; }, 49},
        {"rigid-body range", {card({"SURRB", "1", "100"})}, [](Rec c) { return c.surfrb.last[1]; }, 100},
        {"rigid-body component", {card({"SEGRB1", "1"}), asmline("RB-NODES")}, [](Rec c) { return c.surfrbcomp.sid[1]; }, 1},
        {"WFEMESH blank sizes are 1", {card({"WFEMESH", "", "RECTQ", "500", "10", "10"})},
         [](Rec c) { return c.surftab.meshgsize[999] + c.surftab.meshesize[999]; }, 2.0},
        {"SURMESH ELLI size 2 from size 1", {kApertureS1, card({"SURMESH", "1", "ELLI", "", "", "", "5."})},
         [](Rec c) { return c.surftab.meshesize[1]; }, 5.0},
        {"SURMESH HEX blank size 2 stays 0", {kApertureS1, card({"SURMESH", "1", "HEX", "", "", "", "5."})},
         [](Rec c) { return c.surftab.meshesize[1]; }, 0.0},
        {"SURMESH counts", {kApertureS1, card({"SURMESH", "1", "POLARQR", "1000", "8", "12"})},
         [](Rec c) { return c.surftab.meshshape[1] * 10000 + c.surftab.meshn[1] * 100 + c.surftab.meshm[1]; }, 110812},
        {"SURMESH unknown SID", {kApertureS1, card({"SURMESH", "2", "ELLI", "7"})}, [](Rec c) { return c.surftab.meshid0[1]; }, 100000},
        // a blank first id keeps the generated ids clear of the model's; a given one is taken
        {"SURMESH blank first id", {kApertureS1, card({"SURMESH", "1", "ELLI", "", "8"})},
         [](Rec c) { return c.surftab.meshid0[1]; }, 100000},
        {"SURMESH* blank first id", {kApertureS1, lcard({"SURMESH*", "1", "ELLI", "", "8"})},
         [](Rec c) { return c.surftab.meshid0[1]; }, 100000},
        {"SURMESH first id", {kApertureS1, card({"SURMESH", "1", "ELLI", "5000", "8"})},
         [](Rec c) { return c.surftab.meshid0[1]; }, 5000},
        {"SLUMP", {kApertureS1, card({"SLUMP", "1", "ADDZ", "VCID", "INCID", "VCID", "YES", "77"})},
         [](Rec c) {
             const SurfTab& s = c.surftab;
             // Adding 5 turns negative frame codes into positive digits: VCID is -1 and gives 4,
             // INCID is -2 and gives 3. Mode 2 then makes 2434, dragcs 1 adds 0.5 and dragcid 77
             // adds 0.077. Without the shift a negative code would borrow from the place above it.
             return codeof(s.slumpmode[1]) * 1000 + (codeof(s.slumpframe[1]) + 5) * 100 + (codeof(s.slumpout[1]) + 5) * 10 +
                    (codeof(s.slumpdisp[1]) + 5) +
                    s.dragcs[1] * 0.5 + s.dragcid[1] * 0.001;
         },
         2000 + 400 + 30 + 4 + 0.5 + 0.077},
        {"large SLUMP without its '*' line", {kApertureS1, lcard({"SLUMP1*", "1", "USEZ"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.surftab.slumpmode[1]) * 10 + codeof(c.runcontrol.soltype); }, 12},
    });
}

}  // namespace
}  // namespace marvex
