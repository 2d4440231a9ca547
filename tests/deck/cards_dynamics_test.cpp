// Dynamics cards: MODFAC, FACFILE%, HARMTYP, TRANTYP, FREQ, FREQ4, TSTEP, PSDTYP, DMPTYP,
// DMPTYP1, DMPFILE%.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// id, vector source, vector id, table source, form, table id, scale, phase of row 1
V exc1(C c)
{
    const ExcTab& x = c.dyninp.exc;
    // With any HARMTYP card counted, the id is the harmonic id of row 1, otherwise the transient
    // id. A deck holding both cards would report the harmonic one, although the other seven values
    // come from excitation rows that the two cards share.
    int id = c.cardcounts.harmtyp > 0 ? c.dyninp.harmid[1] : c.dyninp.tranid[1];
    return {1.0 * id, 1.0 * codeof(x.vecsrc[1]), 1.0 * x.vecid[1], 1.0 * codeof(x.tabsrc[1]), 1.0 * codeof(x.form[1]), 1.0 * x.tabid[1], x.scale[1], x.phase[1]};
}

// Index 1 is the first row, as in the other lists probed here.
V freq1(C c)
{
    return {c.dyninp.freqseg.fstart[1], c.dyninp.freqseg.fend[1], c.dyninp.freqseg.fstep[1]};
}

// The rows expect the count as stored, not as typed: 4 becomes 5 and 10 becomes 11, 7 stays 7, a
// blank field gives 3, and a typed 0 stays 0 instead of being raised to an odd number.
V dynamics_freq4(C c)
{
    return {1.0 * c.dyninp.freq4};
}

// A blank level and a blank N both read as 1.0. In the large form N sits on the '*' line: if that
// line is absent, N keeps the 3.0 of the earlier card, but if it is present and blank, N is reset
// to 1.0.
V psd(C c)
{
    const DynInp& d = c.dyninp;
    return {1.0 * codeof(d.psdsrc), 1.0 * codeof(d.psdform), 1.0 * d.psdtab, d.psdlevel, d.nsigma};
}

// Expected values run source, form, table id, viscous and structural damping, FE damping switch,
// then the two frequencies. A source word the card does not take leaves the source alone: after
// DMPTYP has stored TABFILE (1), DMPTYP1 with DMPFILE still reads 1, not 2.
V damp(C c)
{
    const DynInp& d = c.dyninp;
    return {1.0 * codeof(d.dmpsrc), 1.0 * codeof(d.dmpform), 1.0 * d.dmptab, d.viscdamp, d.structdamp, 1.0 * d.feadamp, d.usrstructfreq, d.feastructfreq};
}

// given flag, name is damp.pch, name is other.pch
V dynamics_dmpfile(C c)
{
    // Trailing blanks are cut so that padding cannot spoil the comparison. The two name flags
    // together tell the cases apart: 1, 0 is the first name kept, 0, 1 is the name replaced, and
    // 0, 0 is a name that was cleared or never given.
    std::string_view name = rtrim(c.filenames.dmpfile);
    return {1.0 * c.cardcounts.dmpfile, 1.0 * (name == "damp.pch"), 1.0 * (name == "other.pch")};
}

// Rows that end in kHarm also check where a card stops reading. Solution type code 2 shows that
// the line after a missing continuation was still handled as a card of its own; a reader that
// swallowed one line too many would lose it.
TEST(DynamicsCards, StoredValues)
{
    // A row is a label, the deck lines, a probe and the values the probe must return, in the
    // probe's order. For the FREQ* row, 25 without a point takes three implied decimals and gives
    // 0.025, 1D2 gives 0.001 * 100 = 0.1, and the typed point in 1.5-3 overrides the implied
    // decimals, giving 0.0015.
    runrows({
        {"MODFAC READ, blank subcase is 1", {card({"MODFAC", "READ"})}, [](C c) { return V{1.0 * codeof(c.dyninp.modfac), 1.0 * c.dyninp.facsid}; }, {1, 1}},
        {"MODFAC CALC after READ", {card({"MODFAC", "READ", "4"}), card({"MODFAC", "CALC", "0"})},
         [](C c) { return V{1.0 * codeof(c.dyninp.modfac), 1.0 * c.dyninp.facsid}; }, {0, 1}},
        {"FACFILE%", {"FACFILE%modal factors.pch"},
         [](C c) { return V{1.0 * c.cardcounts.facfile, 1.0 * (rtrim(c.filenames.facfile) == "modal factors.pch")}; }, {1, 1}},
        {"HARMTYP with blanks: CONST, table 0, scale 1, phase 0", {card({"HARMTYP", "1", "DATA", "5"})}, exc1, {1, 0, 5, 0, 0, 0, 1.0, 0.0}},
        {"HARMTYP every field", {card({"HARMTYP", "7", "VECFILE", "5", "TABFILE", "LOGLOG", "9", "2.5", "30."})}, exc1,
         {7, 1, 5, 1, 2, 9, 2.5, 30.0}},
        {"HARMTYP 2PIFSQ and TABLED4 forms", {card({"HARMTYP", "1", "", "", "", "2PIFSQ"}), card({"HARMTYP", "2", "", "", "", "TABLED4"})},
         [](C c) { return V{1.0 * codeof(c.dyninp.exc.form[1]), 1.0 * codeof(c.dyninp.exc.form[2])}; }, {3, 4}},
        {"HARMTYP* with its '*' line", {lcard({"HARMTYP*", "3", "OLDFILE", "8", ""}), lcard({"*", "LINLIN", "4", "", "45."})}, exc1,
         {3, 2, 8, 0, 1, 4, 1.0, 45.0}},
        {"HARMTYP* without '*' line: scale stays 0", {lcard({"HARMTYP*", "3", "DATA", "8"}), kHarm},
         [](C c) { return V{c.dyninp.exc.scale[1], 1.0 * codeof(c.runcontrol.soltype)}; }, {0.0, 2}},
        {"TRANTYP COS", {card({"TRANTYP", "4", "DATA", "2", "", "COS", "6", "3."})},
         [](C c) { return V{1.0 * c.dyninp.tranid[1], 1.0 * codeof(c.dyninp.exc.form[1]), 1.0 * c.dyninp.exc.tabid[1], c.dyninp.exc.scale[1]}; },
         {4, 5, 6, 3.0}},
        {"TRANTYP: COSINE is no word, the row keeps its form",
         {card({"HARMTYP", "1", "", "", "", "LOGLOG"}), card({"TRANTYP", "5", "", "", "", "COSINE"})},
         [](C c) { return V{1.0 * codeof(c.dyninp.exc.form[1])}; }, {2}},
        {"TRANTYP has no LOGLOG: row 1 keeps its default form", {card({"TRANTYP", "5", "", "", "", "LOGLOG"})},
         [](C c) { return V{1.0 * codeof(c.dyninp.exc.form[1])}; }, {1}},
        {"TRANTYP* continuation has no phase", {lcard({"TRANTYP*", "2"}), lcard({"*", "COS", "3", "", "99."})},
         [](C c) { return V{1.0 * codeof(c.dyninp.exc.form[1]), 1.0 * c.dyninp.exc.tabid[1], c.dyninp.exc.scale[1], c.dyninp.exc.phase[1]}; },
         {5, 3, 1.0, 0.0}},
        {"FREQ", {card({"FREQ", "10.", "100.", "5."})}, freq1, {10.0, 100.0, 5.0}},
        {"FREQ* implied decimals", {lcard({"FREQ*", "25", "1.5-3", "1D2"})}, freq1, {0.025, 0.0015, 0.1}},
        {"FREQ4 even count made odd", {card({"FREQ4", "4"})}, dynamics_freq4, {5}},
        {"FREQ4 odd count kept", {card({"FREQ4", "7"})}, dynamics_freq4, {7}},
        {"FREQ4 blank", {card({"FREQ4", "9"}), card({"FREQ4"})}, dynamics_freq4, {3}},
        {"FREQ4 zero", {card({"FREQ4", "0"})}, dynamics_freq4, {0}},
        {"FREQ4* even", {lcard({"FREQ4*", "10"})}, dynamics_freq4, {11}},
        {"PSDTYP blank level and N", {card({"PSDTYP", "TABFILE", "LOGLOG", "12"})}, psd, {1, 2, 12, 1.0, 1.0}},
        {"PSDTYP levels", {card({"PSDTYP", "", "CONST", "", "0.25", "3."})}, psd, {0, 0, 0, 0.25, 3.0}},
        {"PSDTYP* without continuation keeps N", {card({"PSDTYP", "", "", "", "", "3."}), lcard({"PSDTYP*", "DATA", "LINLIN", "2", "4."}), kHarm},
         psd, {0, 1, 2, 4.0, 3.0}},
        {"PSDTYP* continuation with blank N", {card({"PSDTYP", "", "", "", "", "3."}), lcard({"PSDTYP*"}), lcard({"*"})}, psd,
         {0, 0, 0, 1.0, 1.0}},
        {"DMPTYP", {card({"DMPTYP", "DMPFILE", "LINLIN", "3", "0.02", "0.04"})}, damp, {2, 1, 3, 0.02, 0.04, 0, 0, 0}},
        {"DMPTYP1 has no DMPFILE source", {card({"DMPTYP", "TABFILE"}), card({"DMPTYP1", "DMPFILE"})}, damp, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"DMPTYP1 FE damping", {card({"DMPTYP1", "", "", "", "", "", "NASTDMI", "10.", "20."})}, damp, {0, 0, 0, 0, 0, 1, 10.0, 20.0}},
        {"DMPTYP* continuation", {lcard({"DMPTYP*", "", "", "", "0.01"}), lcard({"*", "0.03"})}, damp, {0, 0, 0, 0.01, 0.03, 0, 0, 0}},
        {"DMPTYP1* continuation", {lcard({"DMPTYP1*", "TABFILE"}), lcard({"*", "0.03", "NASTDMI", "5.", "6."})}, damp,
         {1, 0, 0, 0, 0.03, 1, 5.0, 6.0}},
        {"DMPFILE%", {"DMPFILE%damp.pch"}, dynamics_dmpfile, {1, 1, 0}},
        {"DMPTYP1 '%' line names the damping file", {card({"DMPTYP1"}), "%       other.pch"}, dynamics_dmpfile, {1, 0, 1}},
        {"DMPTYP1 '%' line with blank column 9 clears the file", {"DMPFILE%damp.pch", card({"DMPTYP1"}), "%        other.pch"},
         dynamics_dmpfile, {0, 0, 0}},
        {"DMPTYP1 followed by a card", {"DMPFILE%damp.pch", card({"DMPTYP1"}), kHarm},
         [](C c) { return V{1.0 * c.cardcounts.dmpfile, 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 2}},
        {"DMPTYP1* without continuation looks for no '%' line", {"DMPFILE%damp.pch", lcard({"DMPTYP1*"}), "%        other.pch"},
         dynamics_dmpfile, {1, 1, 0}},
        {"DMPTYP takes no '%' line", {card({"DMPTYP"}), "%       other.pch"}, dynamics_dmpfile, {0, 0, 0}},
    });
}

// HARMTYP and TRANTYP each fill the shared excitation rows from row 1, while their ids and counts
// are kept apart. TRANTYP has no phase field, so a row it overwrites still shows the phase of the
// HARMTYP card that was there before.
TEST(DynamicsCards, TransientRowsOverwriteHarmonicRowsButNotTheirPhases)
{
    DeckRun run({card({"HARMTYP", "1", "", "11", "", "", "", "", "10."}),
                 card({"HARMTYP", "2", "", "12", "", "", "", "", "20."}),
                 card({"HARMTYP", "3", "", "13", "", "", "", "", "30."}),
                 card({"TRANTYP", "8", "", "21", "", "COS"}), card({"TRANTYP", "9", "", "22"})});
    const DynInp& d = run.ctx.dyninp;
    EXPECT_EQ(run.ctx.cardcounts.harmtyp, 3);
    EXPECT_EQ(run.ctx.cardcounts.trantyp, 2);
    // Packs three one-digit ids into one number, 1 * 100 + 2 * 10 + 3 = 123, so a swapped or
    // missing id changes the result.
    EXPECT_EQ(d.harmid[1] * 100 + d.harmid[2] * 10 + d.harmid[3], 123);
    EXPECT_EQ(d.tranid[1] * 10 + d.tranid[2], 89);
    EXPECT_EQ(d.exc.vecid[1], 21);
    EXPECT_EQ(d.exc.vecid[2], 22);
    // Two TRANTYP cards reach rows 1 and 2, so row 3 still holds the vector of the third HARMTYP
    // card.
    EXPECT_EQ(d.exc.vecid[3], 13);
    EXPECT_EQ(d.exc.form[1], ExcForm::Cos);
    EXPECT_EQ(d.exc.phase[1], 10.0);
    EXPECT_EQ(d.exc.phase[2], 20.0);
}

// A small-form line carries two segments of three fields: step count, step size and output skip. A
// line with a blank keyword goes on with the next segment, so the two lines here give 2 + 1 = 3
// segments.
TEST(DynamicsCards, TstepLinesAndSegments)
{
    DeckRun run({card({"TSTEP", "100", "0.001", "0", "50", "0.01", "5"}), card({"", "10", "0.1"}), kHarm});
    const TstepSeg& t = run.ctx.dyninp.tstep;
    // An assertion, because the rows read below mean nothing if the count is wrong.
    ASSERT_EQ(run.ctx.cardcounts.tstep, 3);
    EXPECT_EQ(t.nsteps[1], 100);
    EXPECT_EQ(t.dt[1], 0.001);
    // A typed 0 is kept, unlike the blank skip field of segment 3, which becomes 1.
    EXPECT_EQ(t.outskip[1], 0);
    EXPECT_EQ(t.nsteps[2], 50);
    EXPECT_EQ(t.dt[2], 0.01);
    EXPECT_EQ(t.outskip[2], 5);
    EXPECT_EQ(t.nsteps[3], 10);
    EXPECT_EQ(t.dt[3], 0.1);
    EXPECT_EQ(t.outskip[3], 1);
    // The SOL card right behind the TSTEP lines must not be taken as one of them.
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);

    // A wholly blank line ends the TSTEP lines; the blank-keyword line after it is no card.
    run.read({card({"TSTEP", "100", "0.001"}), "", card({"", "10", "0.1"})});
    // The count is 1 and not 3 + 1, so reading a second deck through the same DeckRun starts the
    // list afresh.
    EXPECT_EQ(run.ctx.cardcounts.tstep, 1);
    EXPECT_EQ(run.ctx.dyninp.tstep.outskip[1], 1);
}

// In the large form the fourth field of a line already belongs to the next segment. Here 50 opens
// segment 2, and the first '*' line completes it with 0.01 and 5; the second '*' line holds all of
// segment 3 and opens segment 4 with 7. The lines therefore alternate between completing a segment
// and starting a new one.
TEST(DynamicsCards, TstepLargeFormOpensTheNextSegmentFromL4)
{
    DeckRun run({lcard({"TSTEP*", "100", "0.001", "", "50"}), lcard({"*", "0.01", "5"}),
                 lcard({"*", "20", "0.5", "2", "7"}), kHarm});
    const TstepSeg& t = run.ctx.dyninp.tstep;
    ASSERT_EQ(run.ctx.cardcounts.tstep, 4);
    EXPECT_EQ(t.nsteps[1], 100);
    EXPECT_EQ(t.outskip[1], 1);
    EXPECT_EQ(t.nsteps[2], 50);
    EXPECT_EQ(t.dt[2], 0.01);
    EXPECT_EQ(t.outskip[2], 5);
    EXPECT_EQ(t.nsteps[3], 20);
    EXPECT_EQ(t.dt[3], 0.5);
    EXPECT_EQ(t.outskip[3], 2);
    // The segment opened by the last L4 has no second line: it keeps what its row held.
    EXPECT_EQ(t.nsteps[4], 7);
    // The skip of segment 4 is 0 and not the blank-field value 1 seen in segment 1, because that
    // value is set when the field is read, and no line with the field followed.
    EXPECT_EQ(t.dt[4], 0.0);
    EXPECT_EQ(t.outskip[4], 0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

// The deck exceeds two limits at once. Both messages must appear, so reading goes on after the
// first full list and the run stops with status 1 later.
TEST(DynamicsCards, ListsStopAtTheirCapacity)
{
    std::vector<std::string> lines(1001, card({"HARMTYP", "1"}));
    // Each card adds two segments, so 2401 cards offer 4802 against a capacity of 4800.
    for (int i = 0; i < 2401; ++i) lines.push_back(card({"TSTEP", "1", "1.", "1", "2", "2.", "2"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.harmtyp, 1000);
    EXPECT_EQ(run.ctx.cardcounts.tstep, 4800);
    // The exact spacing matters: the card name is padded to eight characters and the limit is
    // right-aligned, so a change of layout fails here.
    EXPECT_NE(run.screen.find("  **Exceeded limit on # of HARMTYP  per run =    1000"), std::string::npos);
    EXPECT_NE(run.screen.find("  **Exceeded limit on # of TSTEP    per run =    4800"), std::string::npos);
    EXPECT_NE(run.screen.find("**Program stopped because Array limit violations"), std::string::npos);
}

// A word in a numeric field must end the run with a message that locates it by file line, card,
// field and columns.
TEST(DynamicsCards, NonNumericFieldStops)
{
    DeckRun run({card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "five"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("test.dat, line 2"), std::string::npos) << run.screen;
    // The keyword counts as field 1 and small fields are eight columns wide, so field 4 starts at
    // 3 * 8 + 1 = 25 and ends at 32.
    EXPECT_NE(run.screen.find("card HARMTYP, field 4, columns 25-32"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
