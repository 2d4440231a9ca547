// Option checks per surface: fit frames and flags, normalisation warnings, material
// index, subtraction flags, hit-map selectors, lenses and grazing-incidence surfaces.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasline;
using testing::hasrun;

// Builds small card decks around one or more surfaces, runs them, and compares what the option
// checks leave in the run context and in the warning list. A deck goes through run, which returns
// 0 when the run goes on; the expectations then read ctx and warnings for that latest run, so they
// must stand before the next run call. Some requests, lenses and settings come from a hook passed
// to run, which writes them into the context before the checks read them. Per-surface results are
// indexed by slot, counted from 1, and not by SID.
const std::string kCheckoptionsfitS1 = card({"SURFACE", "1", "M1", "PROP", "4"});

// The fixture adds nothing to CheckRun and gives these tests their suite name. GoogleTest builds a
// new fixture object for each test, while the run calls inside one test share it.
class FitChecks : public CheckRun {};

// A frame named on SUROFF that the slot's fit does not use (field 4 SAG or NORM, no
// offsets) is warned, naming the surface, the frame given, the frame used and the way to
// have the named frame used; a frame that is used, or none named, gives no warning.
TEST_F(FitChecks, FitFrameModes)
{
    // The cards of a case follow the common surface card, and mode and fcid are what slot 1 must
    // hold afterwards. A null warned selects the branch that demands an empty warning list.
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        FitFrame mode;
        int fcid;
        const char* warned;  // the second line of the warning, or nullptr for none
    };
    // Frame 4 comes from the surface card and frame 9 from SUROFF. Offsets 1. and 2. with SAG make
    // frame 9 the fit frame, while 0. and 0. with NORM fall back to 4 and warn. CID takes frame 9
    // even with zero offsets, and a blank direction is reported as SAG. CENTROID gives the mode
    // Created with 4 still stored as the frame.
    const std::vector<Case> cases = {
        {"no offsets: the vertex frame", {}, FitFrame::Vcid, 4, nullptr},
        {"offsets along the sag", {card({"SUROFF", "1", "1.", "2.", "SAG", "9"})}, FitFrame::Offset, 9, nullptr},
        {"offsets along the normal", {card({"SUROFF", "1", "0.", "3.", "NORM", "9"})}, FitFrame::Offset, 9, nullptr},
        {"no offset: the vertex frame", {card({"SUROFF", "1", "0.", "0.", "NORM", "9"})}, FitFrame::Vcid, 4,
         "   SUROFF gives FCID 9 with field 4 NORM and no offsets:"},
        {"no offset, field 4 blank", {card({"SUROFF", "1", "0.", "0.", "", "9", "FCID"})}, FitFrame::Vcid, 4,
         "   SUROFF gives FCID 9 with field 4 SAG and no offsets:"},
        {"no offset, the vertex frame named", {card({"SUROFF", "1", "0.", "0.", "SAG", "4"})}, FitFrame::Vcid, 4, nullptr},
        {"no offset, no frame named", {card({"SUROFF", "1", "0.", "0.", "SAG"})}, FitFrame::Vcid, 4, nullptr},
        {"a frame of its own", {card({"SUROFF", "1", "0.", "0.", "CID", "9"})}, FitFrame::Cid, 9, nullptr},
        {"the segment centroid", {card({"SUROFF", "1", "1.", "0.", "CID", "9", "", "", "CENTROID"})}, FitFrame::Created, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = {kCheckoptionsfitS1};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        // A failed run ends the test here, because the expectations below would otherwise judge a
        // context that the checks did not finish. The screen text then tells why it stopped.
        ASSERT_EQ(run(deck), 0) << screen;
        // The index is slot 1; it equals the SID here because the deck's one surface is numbered
        // 1.
        EXPECT_EQ(ctx.surftab.fcidmode[1], c.mode);
        EXPECT_EQ(ctx.surftab.fcid[1], c.fcid);
        const std::vector<std::string> w = warnings();
        if (!c.warned) {
            EXPECT_TRUE(w.empty()) << w.size();
            continue;
        }
        // The text is fixed apart from its third entry, so a new warned case must also name frame
        // 9 on SUROFF and 4 on the surface. The blank first entry is the separator line that
        // precedes a warning.
        const std::vector<std::string> want = {"  ", " **Warning: the fit frame named for surface SID 1 is not used", c.warned,
                                               "   the surface is fitted in its VCID 4 instead",
                                               "   to fit in FCID 9, give CID in field 4 of SUROFF"};
        // Comparing the whole list also rejects a second warning or a repeated one, which a search
        // for the block would let through.
        EXPECT_EQ(w, want);
    }
}

TEST_F(FitChecks, FitFlags)
{
    // Surface 1 keeps the default fit while FITPOLY NONE switches off surface 2. One fitted
    // surface is enough to set fitany to 1 and to keep nonefitted at 0.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"SURFACE", "2", "M2"}), card({"FITPOLY", "2", "NONE"})}), 0);
    EXPECT_EQ(ctx.surftab.fitflag[1], 1);  // the default fit, ZRN
    EXPECT_EQ(ctx.surftab.fitflag[2], 0);
    EXPECT_EQ(ctx.fitopts.nonefitted, 0);
    EXPECT_EQ(ctx.outopts.fitany, 1);
    EXPECT_EQ(ctx.fitopts.real3any, 0);

    // With its single surface set to NONE the run has nothing to fit, so the two run-wide flags
    // swap values: nonefitted becomes 1 and fitany 0.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"FITPOLY", "1", "NONE"})}), 0);
    EXPECT_EQ(ctx.fitopts.nonefitted, 1);
    EXPECT_EQ(ctx.outopts.fitany, 0);

    // The value 0.25, placed after two blank fields, is what sets real3any; the first deck has no
    // such value and leaves it at 0.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"FITPOLY", "1", "XY", "4", "4", "", "", "0.25"})}), 0);
    EXPECT_EQ(ctx.fitopts.real3any, 1);
}

TEST_F(FitChecks, NormalisationWarnings)
{
    // The block holds the warning without its separator line, so that an empty block can stand for
    // no output at all.
    struct Case {
        const char* optprog;
        const char* shape;
        std::vector<std::string> block;  // empty: no warning
    };
    // The SID is printed right-aligned in a fixed width, so the blanks before the 1 are part of
    // the expected text.
    const std::string id = "   Check poly type for surface=       1";
    // The shapes whose names end in 1 are the ones reported as normalized to RMS. With CODEV or
    // NONE that form is warned about, while ZEMAX expects it and warns about plain ZRN instead.
    // The last two rows are the matching pairs, which must stay silent.
    const std::vector<Case> cases = {
        {"NONE", "ZFR1", {" **Warning: Surface poly normalized to RMS", "   Most poly should normalize to amplitude", id}},
        {"NONE", "XY1", {" **Warning: Surface poly normalized to RMS", "   Most poly should normalize to amplitude", id}},
        {"CODEV", "ZRN1", {" **Warning: Surface poly normalized to RMS", "   CodeV poly should normalize to amplitude", id}},
        {"ZEMAX", "ZRN", {" **Warning: Surface poly normalized to ampl", "   Zemax poly should normalize to RMS", id}},
        {"ZEMAX", "ZRN1", {}},
        {"CODEV", "ZRN", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.optprog) + " " + c.shape);
        ASSERT_EQ(run({card({"OPTPROG", c.optprog}), kCheckoptionsfitS1, card({"SURGEOM", "1", c.shape})}), 0);
        std::vector<std::string> want;
        // The separator is added only when a block follows; adding it unconditionally would make
        // the silent cases expect one line instead of none.
        if (!c.block.empty()) want.push_back("  ");
        want.insert(want.end(), c.block.begin(), c.block.end());
        EXPECT_EQ(warnings(), want);
    }
}

TEST_F(FitChecks, MeanMaterialIndex)
{
    // Surface 2 names material 5, which has three indices on MATN2. Surface 3 gives -1 as its
    // material and surface 4 names the undeclared 8. MAT 3 is declared but none of these surfaces
    // refers to it.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"SURFACE", "2", "M2", "", "", "", "", "5"}), card({"SURFACE", "3", "M3", "", "", "", "", "-1"}),
                   card({"SURFACE", "4", "M4", "", "", "", "", "8"}), card({"MAT", "3", "SILICA", "ISO"}),
                   card({"MAT", "5", "CRYSTAL", "PRINC"}), card({"MATN2", "5", "1.5", "1.6", "1.7"})}),
              0);
    EXPECT_EQ(ctx.surftab.indexmean[1], 1.0);  // no material
    // The mean is (1.5 + 1.6 + 1.7) / 3 = 1.6. The sum and division may round, hence the
    // comparison with a tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(ctx.surftab.indexmean[2], 1.6);
    // A material field of -1 yields the index -1 rather than the 1.0 given for an undeclared
    // material.
    EXPECT_EQ(ctx.surftab.indexmean[3], -1.0);
    EXPECT_EQ(ctx.surftab.indexmean[4], 1.0);  // a material no MAT card declares
}

TEST_F(FitChecks, SubtractionFlag)
{
    ASSERT_EQ(run({kCheckoptionsfitS1}), 0);
    EXPECT_EQ(ctx.outopts.subtany, 1);  // rigid-body motion is subtracted by default
    // NONE together with NORM leaves nothing to subtract, so the run-wide flag falls to 0.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"SUBT", "1", "NONE", "NORM"})}), 0);
    EXPECT_EQ(ctx.outopts.subtany, 0);
    // The first option is still NONE, yet ROC1D as the second one brings the flag back to 1. The
    // flag therefore cannot be derived from the first option alone.
    ASSERT_EQ(run({kCheckoptionsfitS1, card({"SUBT", "1", "NONE", "ROC1D"})}), 0);
    EXPECT_EQ(ctx.outopts.subtany, 1);
}

// A HITOUT request as the array output card stores it.
void checkoptionsfit_hitout(RunContext& r, int sid, int kind, DispComp norm, int format)
{
    // The count is raised before use because the request tables count from 1; the first request
    // goes into entry 1 and the count equals the last filled entry.
    int e = ++r.cardcounts.hitout;
    auto se = static_cast<std::size_t>(e);
    r.hitreq.sid[se] = sid;
    r.hitreq.kind[se] = kind;
    r.hitreq.norm[se] = norm;
    r.hitreq.format[se] = format;
    r.hitreq.nx[se] = r.hitreq.ny[se] = 2;  // a grid of points, as a card gives one
}

TEST_F(FitChecks, HitMapSelectors)
{
    // The fields kind, norm and format go into the request, and hitsel and hitdiff are the values
    // expected on slot 1. An empty warning means the whole warning list must be empty.
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        int kind;
        DispComp norm;
        int format;
        int hitsel, hitdiff;
        std::vector<std::string> warning;
    };
    const std::vector<std::string> codevnormal = {" **Warning: HITOUT - CodeV expects", "   displacement component = normal",
                                                  "   Switch to NORMAL to import"};
    const std::vector<std::string> zemaxsag = {" **Warning: HITOUT - Zemax expects", "   displacement component = sag",
                                               "   Switch to SAG to import"};
    const std::vector<std::string> garr = {" **Warning: HITOUT GARR format cannot", "   be imported via ZPL files.",
                                           "   Switch to DAT format to import"};
    // The solution decides which kinds of map make sense, so the cases pair a SOL card with an
    // optics program.
    const std::string fit = card({"SOL", "FIT"}), act = card({"SOL", "ACT"}), dndt = card({"SOL", "DNDT"});
    const std::string codev = card({"OPTPROG", "CODEV"}), zemax = card({"OPTPROG", "ZEMAX"});
    // A path run needs its lens, with its elements.
    const std::string lens = card({"LENS", "1", "L1", "PROP", "1", "1"}), lendef = card({"LENDEF", "1", "5"});
    // The format has to suit the optics program: 1 is accepted with CODEV and 3 with ZEMAX, and 4
    // draws the GARR warning. Under CODEV, kind 2 along the normal gives hitsel 1, but along the
    // sag it gives 0 and a warning. Kinds 9 and 6 pass with the sag component and no warning. The
    // last row shows that format 1 under ZEMAX is passed over silently.
    const std::vector<Case> cases = {
        {"CodeV modified data", {fit, codev}, 2, DispComp::Norm, 1, 1, 0, {}},
        {"CodeV residual", {fit, codev}, 3, DispComp::Norm, 1, 2, 0, {}},
        {"CodeV corrected data", {act, codev}, 4, DispComp::Norm, 1, 1, 0, {}},
        {"CodeV sag", {fit, codev}, 2, DispComp::Sag, 1, 0, 0, codevnormal},
        {"CodeV diffractive path", {fit, codev}, 9, DispComp::Sag, 1, 0, 1, {}},
        {"CodeV path difference", {dndt, codev, lens, lendef}, 6, DispComp::Sag, 1, 1, 0, {}},
        {"Zemax sag", {fit, zemax}, 2, DispComp::Sag, 3, 1, 0, {}},
        {"Zemax normal", {fit, zemax}, 2, DispComp::Norm, 3, 0, 0, zemaxsag},
        {"Zemax grid array", {fit, zemax}, 2, DispComp::Sag, 4, 0, 0, garr},
        {"CodeV format of another program", {fit, zemax}, 2, DispComp::Norm, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = c.cards;
        deck.push_back(kCheckoptionsfitS1);
        // The request is written straight into the tables for SID 1, so a case can combine kind,
        // component and format freely without HITOUT cards.
        ASSERT_EQ(run(deck, [&c](RunContext& r) { checkoptionsfit_hitout(r, 1, c.kind, c.norm, c.format); }), 0);
        EXPECT_EQ(ctx.surftab.hitsel[1], c.hitsel);
        EXPECT_EQ(ctx.surftab.hitdiff[1], c.hitdiff);
        // This run-wide flag answers to hitsel 1 alone: the residual case has hitsel 2 on its
        // surface and still expects 0 here.
        EXPECT_EQ(ctx.outopts.hitselany, c.hitsel == 1 ? 1 : 0);
        EXPECT_EQ(ctx.outopts.hitdiffany, c.hitdiff);
        std::vector<std::string> want;
        if (!c.warning.empty()) want.push_back("  ");
        want.insert(want.end(), c.warning.begin(), c.warning.end());
        EXPECT_EQ(warnings(), want);
    }
    // Nonlinear runs have no diffractive path maps.
    ASSERT_EQ(run({fit, codev, card({"SOL", "FIT", "", "", "NL"}), kCheckoptionsfitS1},
                  [](RunContext& r) { checkoptionsfit_hitout(r, 1, 9, DispComp::Sag, 1); }),
              0);
    // The request itself is switched off, its kind going from 9 to 0, and not just the flag of the
    // surface it names.
    EXPECT_EQ(ctx.hitreq.kind[1], 0);
    EXPECT_EQ(ctx.surftab.hitdiff[1], 0);
}

// A lens as the LENS card stores it, with the range of one LENDEF card.
void lens(RunContext& r, int id, int sel, int sid1, int sid2)
{
    int j = ++r.cardcounts.lens;
    auto sj = static_cast<std::size_t>(j);
    r.lenstab.id[sj] = id;
    r.lenstab.sel[sj] = sel;
    r.lenstab.sid1[sj] = sid1;
    r.lenstab.sid2[sj] = sid2;
    // Ranges have their own counter and are tied to a lens by its ID, so the range entry need not
    // have the same index as the lens entry.
    auto e = static_cast<std::size_t>(++r.cardcounts.lendef);
    r.lensrange.lensid[e] = id;
    // The range from 1 to 1 gives the lens something to refer to; its numbers do not matter to the
    // tests that use this helper.
    r.lensrange.first[e] = r.lensrange.last[e] = 1;
}

TEST_F(FitChecks, LensSurfacesBecomeSlots)
{
    // SIDs 10, 20 and 30 differ from their slots 1, 2 and 3, so a lens entry left unconverted
    // shows up at once.
    const std::vector<std::string> deck = {card({"SOL", "DNDT"}), card({"SURFACE", "10", "A"}), card({"SURFACE", "20", "B"}),
                                           card({"SURFACE", "30", "C"}), card({"FIT3DP", "20", "ZPOW"})};
    std::vector<std::string> lenses = deck;
    // Surface 20 is the exit of the first lens and the entrance of the second, which puts slot 2
    // in both roles.
    lenses.push_back(card({"LENS", "1", "L1", "NODE", "10", "20"}));
    lenses.push_back(card({"LENS", "2", "L2", "NODE", "20", "30"}));
    lenses.push_back(card({"LENDEF", "1", "100", "200"}));
    lenses.push_back(card({"LENDEF", "2", "300", "400"}));
    ASSERT_EQ(run(lenses), 0);
    const LensTable& l = ctx.lenstab;
    // The lens table held SIDs when the cards were read and holds slots now: 10 and 20 have become
    // 1 and 2, and 20 and 30 have become 2 and 3. Code that runs after the checks must not look
    // these values up as SIDs.
    EXPECT_EQ(l.sid1[1], 1);
    EXPECT_EQ(l.sid2[1], 2);
    EXPECT_EQ(l.sid1[2], 2);
    EXPECT_EQ(l.sid2[2], 3);
    // Path differences are fitted at entrances: surface 30 is only ever an exit.
    EXPECT_EQ(ctx.surftab.fitflag[1], 1);
    EXPECT_EQ(ctx.surftab.fitflag[2], 1);
    EXPECT_EQ(ctx.surftab.fitflag[3], 0);
    // Both lenses are given by NODE, which keeps allsel3 at 1.
    EXPECT_EQ(l.allsel3, 1);
    EXPECT_EQ(ctx.opdopt.need3dp, 1);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);

    // The second integration method fits both; a lens by properties clears allsel3.
    ASSERT_EQ(run(deck, [](RunContext& r) {
                  r.opdopt.dndtmeth = DndtMethod::Surf2;
                  lens(r, 1, 1, 10, 30);
              }),
              0);
    EXPECT_EQ(ctx.surftab.fitflag[3], 1);
    EXPECT_EQ(ctx.lenstab.allsel3, 0);
    // The FIT3DP card is still in the deck, so that card alone does not decide need3dp.
    EXPECT_EQ(ctx.opdopt.need3dp, 0);
}

// A lens surface that no slot carries takes slot 0; the LENS card's reference rows judge the
// SID the card gives (the lens cards' tests: LensChecks.ThePathsOfALensNeedItsTwoSurfaces).
TEST_F(FitChecks, LensNamingAMissingSurfaceTakesNoSlot)
{
    // Surface 10 is found in slot 1, while 99 matches no surface. The run still returns 0, and the
    // missing side is stored as slot 0, which no surface uses because slots count from 1.
    ASSERT_EQ(run({card({"SURFACE", "10", "A"})}, [](RunContext& r) { lens(r, 4, 1, 10, 99); }), 0);
    EXPECT_EQ(ctx.lenstab.sid1[1], 1);
    EXPECT_EQ(ctx.lenstab.sid2[1], 0);
}

TEST_F(FitChecks, GrazingIncidenceSurfaces)
{
    // Added to the common surface card, this makes surface 1 a GRCONIC surface in the decks below.
    const std::string gr = card({"SURGEOM", "1", "GRCONIC", "100."});
    const std::vector<std::string> fitzrn = {"  ", " **Warning: GRCONIC surfaces can only", "   be fit with FLG or GRLEG poly"};

    // Fitted with ZRN (the default fit): an input error.
    ASSERT_EQ(run({kCheckoptionsfitS1, gr}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_EQ(warnings(), fitzrn);

    ASSERT_EQ(run({kCheckoptionsfitS1, gr, card({"FITPOLY", "1", "FLG", "4", "4"})}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    EXPECT_TRUE(warnings().empty());

    // GRLEG is an accepted fit, so the exact list below shows that the complaint comes from the
    // DNDT solution and not from the polynomial.
    ASSERT_EQ(run({card({"SOL", "DNDT"}), kCheckoptionsfitS1, gr, card({"FITPOLY", "1", "GRLEG"}),
                   card({"LENS", "1", "L1", "PROP", "1", "1"}), card({"LENDEF", "1", "5"})}),
              0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"  ", " **Warning: GRCONIC surfaces are NOT",
                                                    "   supported in stress or therm-optic"}));

    // The fit is an accepted one; the hook gives slot 1 a disturbance polynomial of type 10, which
    // counts as neither FLG nor GRLEG. The search with hasrun allows other warnings around the
    // block.
    ASSERT_EQ(run({kCheckoptionsfitS1, gr, card({"FITPOLY", "1", "FLG"})}, [](RunContext& r) { r.distinp.polyprm.type[1] = 10; }), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Warning: GRCONIC surfaces can only", "   have FLG or GRLEG poly disturbance"}));

    // Hit maps and the line of sight are warned about and not an input error.
    ASSERT_EQ(run({kCheckoptionsfitS1, gr, card({"FITPOLY", "1", "FLG"}), card({"HITOUT", "1", "MOD"}), card({"", "64", "64"}), card({""}),
                   card({"EQNLOS", "YES"})}),
              0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    // EQNLOS asked for the line of sight, and the checks switch it off in both option sets instead
    // of stopping the run.
    EXPECT_EQ(ctx.sysopt.losflag, 0);
    EXPECT_EQ(ctx.eqnopt.los, 0);
    const auto w = warnings();
    EXPECT_TRUE(hasrun(w, {"  ", " **Warning: GRCONIC surfaces do NOT", "   support HitMaps"}));
    EXPECT_TRUE(hasrun(w, {"  ", " **Warning: GRCONIC surfaces are NOT", "   supported for LoS calculations."}));
    // FLG is an accepted fit, so the fit warning must not join the two expected ones.
    EXPECT_FALSE(hasline(w, "   be fit with FLG or GRLEG poly"));
}

}  // namespace
}  // namespace marvex
