// Surface shape and optical-extra cards: SURGEOM, SURPOLY, SURTILT, SUROFF, SEGOFF,
// SURGRT, SURPHA, SPHAPOL.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// The surface the cards below refer to: as the deck's first surface with id 1 it is read back from
// slot 1 of surftab. Its last field, 5, is the vertex CID that the CENTROID case of SUROFF expects
// to find in fcid.
const std::string kShapeS1 = card({"SURFACE", "1", "M1", "PROP", "5"});
// Continuation line with a blank keyword, so it has to follow kShapeS1 directly. It makes surface
// 1 a GRT surface; without it a SURGRT card for that surface stores neither an order nor a grating
// entry.
const std::string kGrt = card({"", "GRT"});
// The same kind of continuation for SURPHA cases, again placed directly after the SURFACE line it
// extends.
const std::string kPha = card({"", "POLPHA"});

TEST(SurgeomCards, StoredValues)
{
    // A real written without a point takes three implied decimals: "-2000" reads as -2.0, "-2000."
    // as -2000. A blank second normalisation length depends on the shape: 0 for AZRN, the
    // preceding 50. for LEG. When SURGEOM* has no continuation, the card after it must still be
    // read as its own: normalisation 1 times 10 plus the HARM code 2 gives 12.
    runcases({
        {"shape code", {kShapeS1, card({"SURGEOM", "1", "CONIC", "-2000.", "-1."})}, [](Rec c) { return c.surftab.geomtype[1]; }, 1},
        {"radius", {kShapeS1, card({"SURGEOM", "1", "CONIC", "-2000.", "-1."})}, [](Rec c) { return c.surftab.roc[1]; }, -2000.0},
        {"implied decimals", {kShapeS1, card({"SURGEOM", "1", "CONIC", "-2000"})}, [](Rec c) { return c.surftab.roc[1]; }, -2.0},
        {"FLAT zeroes the radii", {kShapeS1, card({"SURGEOM", "1", "FLAT", "5.", "6.", "7.", "8."})},
         [](Rec c) { return c.surftab.roc[1] + c.surftab.conic[1] + c.surftab.rocy[1] + c.surftab.conicy[1]; }, 0.0},
        {"blank normalisation is 1", {kShapeS1, card({"SURGEOM", "1", "ZRN"})}, [](Rec c) { return c.surftab.normlen[1]; }, 1.0},
        {"AZRN blank field 8 is 0", {kShapeS1, card({"SURGEOM", "1", "AZRN", "", "", "", "", "50."})},
         [](Rec c) { return c.surftab.normlen2[1]; }, 0.0},
        {"LEG blank field 8 takes field 7", {kShapeS1, card({"SURGEOM", "1", "LEG", "", "", "", "", "50."})},
         [](Rec c) { return c.surftab.normlen2[1]; }, 50.0},
        {"LEG1 field 8 as given", {kShapeS1, card({"SURGEOM", "1", "LEG1", "", "", "", "", "50.", "20."})},
         [](Rec c) { return c.surftab.normlen2[1]; }, 20.0},
        {"no line 2 keeps the unit", {kShapeS1, card({"SURGEOM", "1", "CONIC"})}, [](Rec c) { return codeof(c.surftab.geomunit[1]); }, codeof(GeomUnit::NotGiven)},
        {"line 2 unit", {kShapeS1, card({"SURGEOM", "1", "CONIC"}), card({"", "OPT", "1.5"})}, [](Rec c) { return codeof(c.surftab.geomunit[1]); }, codeof(GeomUnit::Optics)},
        {"line 2 node offset", {kShapeS1, card({"SURGEOM", "1", "CONIC"}), card({"", "OPT", "1.5"})},
         [](Rec c) { return c.surftab.nodeoffset[1]; }, 1.5},
        {"unknown SID", {kShapeS1, card({"SURGEOM", "2", "CONIC", "5."})}, [](Rec c) { return c.surftab.roc[1]; }, 0.0},
        {"large form radius", {kShapeS1, lcard({"SURGEOM*", "1", "BICONIC", "100.", "-1."}), lcard({"*", "200.", "-2.", "30."}),
                               lcard({"*", "MM", "2."})},
         [](Rec c) { return c.surftab.rocy[1]; }, 200.0},
        {"large form normalisation", {kShapeS1, lcard({"SURGEOM*", "1", "BICONIC", "100.", "-1."}), lcard({"*", "200.", "-2.", "30."})},
         [](Rec c) { return c.surftab.normlen[1]; }, 30.0},
        {"large form line 3", {kShapeS1, lcard({"SURGEOM*", "1", "BICONIC", "100.", "-1."}), lcard({"*", "200.", "-2.", "30."}),
                               lcard({"*", "MM", "2."})},
         [](Rec c) { return codeof(c.surftab.geomunit[1]) * 10 + c.surftab.nodeoffset[1]; }, 12.0},
        {"large form without line 2 normalises to 1", {kShapeS1, lcard({"SURGEOM*", "1", "ZRN", "100."}), card({"SOL", "HARM"})},
         [](Rec c) { return c.surftab.normlen[1] * 10 + codeof(c.runcontrol.soltype); }, 12.0},
        {"the slot of the id only", {kShapeS1, card({"SURFACE", "2", "M1B"}), card({"SURGEOM", "1", "CONIC", "7."})},
         [](Rec c) { return c.surftab.roc[1] * 10 + c.surftab.roc[2]; }, 70.0},
    });
}

// Polynomial terms from SURPOLY, SURPOLY* and SURTILT go into one list in deck order, numbered
// from 1. No SURFACE card is needed for the terms to be stored.
TEST(SurpolyCards, Entries)
{
    // Three cards give four entries, since SURTILT adds two. The second coefficient of SURPOLY*
    // sits on its continuation line, so the two lines must stay together.
    DeckRun run({card({"SURPOLY", "1", "4", "2", "0.5", "0.25"}), lcard({"SURPOLY*", "2", "3", "1", "1.5"}),
                 lcard({"*", "2.5"}), card({"SURTILT", "3", "0.1", "0.2"})});
    const RunContext& c = run.ctx;
    // Checked with ASSERT because the lines below index entries up to 4, which mean nothing if
    // fewer were stored.
    ASSERT_EQ(c.cardcounts.surpoly, 4);
    EXPECT_EQ(c.surfpoly.n[1], 4);
    EXPECT_EQ(c.surfpoly.coef2[1], 0.25);
    EXPECT_EQ(c.surfpoly.coef[2], 1.5);
    EXPECT_EQ(c.surfpoly.coef2[2], 2.5);
    // The tilt card becomes two ordinary terms: (n, m) = (1, 0) with 0.1 as entry 3, then (0, 1)
    // with 0.2 as entry 4.
    EXPECT_EQ(c.surfpoly.n[3], 1);
    EXPECT_EQ(c.surfpoly.m[3], 0);
    EXPECT_EQ(c.surfpoly.coef[3], 0.1);
    EXPECT_EQ(c.surfpoly.n[4], 0);
    EXPECT_EQ(c.surfpoly.m[4], 1);
    EXPECT_EQ(c.surfpoly.coef[4], 0.2);
    // A tilt has no second coefficient, so that of its term must be 0 and not a value carried over
    // from an earlier card.
    EXPECT_EQ(c.surfpoly.coef2[4], 0.0);
}

TEST(SurpolyCards, SurtiltAndSurpolyShareOneLimit)
{
    // One entry short of the limit of 4800, so that a single SURTILT card, which needs two,
    // crosses it halfway: 4799 + 2 = 4801.
    std::vector<std::string> lines(4799, card({"SURPOLY", "1", "4", "2", "1."}));
    lines.push_back(card({"SURTILT", "1", "1.", "2."}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    // The count stops at the limit and does not reach 4801, so it never points past the last
    // permitted entry.
    EXPECT_EQ(run.ctx.cardcounts.surpoly, 4800);
    // The message names SURPOLY although a SURTILT card went over, because the limit belongs to
    // the shared list.
    EXPECT_NE(run.screen.find("**Exceeded limit on # of SURPOLY  per run =    4800"), std::string::npos) << run.screen;
}

// SUROFF and SEGOFF write the same surface fields, so a blank on the later card can leave standing
// what the earlier one set, as the "blank frame keeps" row shows.
TEST(SuroffCards, StoredValues)
{
    // The card's CID of 12 lands in different places: with frame FCID it is stored in fcid, while
    // with CENTROID it goes to refcid and fcid takes the surface's vertex CID, 5. The last row
    // checks two values at once: axis code -1 times 100 plus reference CID 8 gives -92. Its
    // keyword also has a blank before the '*', which must still select the large form.
    runcases({
        {"decenter", {kShapeS1, card({"SUROFF", "1", "1.5", "-2."})}, [](Rec c) { return c.surftab.offy[1]; }, -2.0},
        {"segment axis NORM", {kShapeS1, card({"SUROFF", "1", "", "", "NORM"})}, [](Rec c) { return codeof(c.surftab.segaxis[1]); }, codeof(SegAxis::Norm)},
        {"FCID", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "FCID"})}, [](Rec c) { return c.surftab.fcid[1]; }, 12},
        {"frame FCID", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "FCID"})}, [](Rec c) { return codeof(c.surftab.offframe[1]); }, 1},
        {"blank frame keeps", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "FCID"}), card({"SEGOFF", "1", "", "", "", "12"})},
         [](Rec c) { return codeof(c.surftab.offframe[1]); }, 1},
        {"CENTROID: FCID is the vertex CID", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "", "30.", "CENTROID"})},
         [](Rec c) { return c.surftab.fcid[1]; }, 5},
        {"CENTROID: the card's CID is the reference", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "", "30.", "CENTROID"})},
         [](Rec c) { return c.surftab.refcid[1]; }, 12},
        {"clocking", {kShapeS1, card({"SUROFF", "1", "", "", "", "12", "", "30.", "CENTER"})}, [](Rec c) { return c.surftab.clockang[1]; }, 30.0},
        {"large form by prefix and '*'", {kShapeS1, lcard({"SUROFF *", "1", "3.", "4.", "CID"}), lcard({"*", "8", "VCID", "", "CENTER"})},
         [](Rec c) { return codeof(c.surftab.segaxis[1]) * 100 + c.surftab.refcid[1]; }, -92},
    });
}

// SURGRT and SURPHA share the difunit, difwave and difoptic fields of a surface. Length units keep
// their usual codes there (CM 2, M 3), and phase units have further ones (WVS 6, RAD 7).
TEST(GratingCards, StoredValues)
{
    // A blank SURPHA wavelength can't be settled when its card is read: with SOL giving 0.6 before
    // it and 0.9 after it, the result is 0.9, so it has to wait for the last SOL card. A negative
    // order counts as a grating, while order 0 does not. In grnormal the components count from 0,
    // unlike the surfaces, so [1][1] picks the middle value of 0., 1., 0. The large SURPHA row
    // packs optic number 9 and unit code 7 into 97.
    runcases({
        {"GRT surface", {card({"SOL", "FIT", "0.5"}), kShapeS1, kGrt, card({"SURGRT", "1", "1", "0.01", "FE", "0.", "1.", "0."})},
         [](Rec c) { return c.surftab.diforder[1]; }, 1},
        {"grating list", {card({"SOL", "FIT", "0.5"}), kShapeS1, kGrt, card({"SURGRT", "1", "-1", "0.01"})},
         [](Rec c) { return c.cardcounts.grating * 10 + c.gratlist[1]; }, 11},
        {"grating unit OPT", {kShapeS1, kGrt, card({"OPTPROG", "CODEV", "CM"}), card({"SURGRT", "1", "1", "0.01"})},
         [](Rec c) { return c.surftab.difunit[1]; }, 2},
        {"grating unit FE", {card({"FEAPROG", "NASTRAN", "M"}), kShapeS1, kGrt, card({"SURGRT", "1", "1", "0.01", "FE"})},
         [](Rec c) { return c.surftab.difunit[1]; }, 3},
        {"grating wavelength of the SOL card", {card({"SOL", "FIT", "0.5"}), kShapeS1, kGrt, card({"SURGRT", "1", "1"})},
         [](Rec c) { return c.surftab.difwave[1]; }, 0.5},
        {"blank optic number takes the surface's", {kShapeS1, kGrt, card({"SURGRT", "1", "1"})}, [](Rec c) { return c.surftab.difoptic[1]; }, 1},
        {"normal", {kShapeS1, kGrt, card({"SURGRT", "1", "1", "", "", "0.", "1.", "0."})}, [](Rec c) { return c.surftab.grnormal[1][1]; }, 1.0},
        {"not a GRT surface", {kShapeS1, card({"SURGRT", "1", "1", "0.01"})}, [](Rec c) { return c.cardcounts.grating + c.surftab.diforder[1]; }, 0},
        {"order 0 ignored", {kShapeS1, kGrt, card({"SURGRT", "1", "0", "0.01"})}, [](Rec c) { return c.cardcounts.grating; }, 0},
        {"phase type", {kShapeS1, kPha, card({"SURPHA", "1", "1", "XY", "", "", "WVS"})}, [](Rec c) { return c.surftab.phasetype[1]; }, 40},
        {"phase unit WVS", {kShapeS1, kPha, card({"SURPHA", "1", "1", "XY", "", "", "WVS"})}, [](Rec c) { return c.surftab.difunit[1]; }, 6},
        {"blank phase normalisation 1", {kShapeS1, kPha, card({"SURPHA", "1", "1", "XY"})}, [](Rec c) { return c.surftab.phasenorm[1]; }, 1.0},
        {"blank phase wavelength takes the deck's SOL wavelength, the last SOL card's",
         {card({"SOL", "FIT", "0.6"}), kShapeS1, kPha, card({"SURPHA", "1", "1", "XY"}), card({"SOL", "FIT", "0.9"})},
         [](Rec c) { return c.surftab.difwave[1]; }, 0.9},
        {"phase wavelength given", {kShapeS1, kPha, card({"SURPHA", "1", "1", "XY", "", "", "", "0.8"})}, [](Rec c) { return c.surftab.difwave[1]; }, 0.8},
        {"large SURPHA", {kShapeS1, kPha, lcard({"SURPHA*", "1", "2", "ZRN", "25."}), lcard({"*", "0.5", "RAD", "0.7", "9"})},
         [](Rec c) { return c.surftab.difoptic[1] * 10 + c.surftab.difunit[1]; }, 97},
        {"SPHAPOL entry", {card({"SPHAPOL", "1", "2", "2", "0.5"})}, [](Rec c) { return c.cardcounts.sphapol * 10 + c.phasepoly.n[1]; }, 12},
    });
}

}  // namespace
}  // namespace marvex
