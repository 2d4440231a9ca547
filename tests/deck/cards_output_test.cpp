// Output request cards: the OUTxxx switches, OUTACT, OUTRVIZ, OUTDYN, OUTLOSS, OUTLOSC,
// OUTLOSR, OUTDATA, OUTVEC, OUTSEG, OUTPLOT, APLTDOF.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// The large form is not a wider copy of the small one: YES gives 3 as the first number on OUTDYN
// but 1 on OUTDYN*. The second number follows YES to 3 unless the next field names its own choice,
// as NONE does in the row that expects 3, 0.
V dyn(C c)
{
    const OutOpts& o = c.outopts;
    return {1.0 * codeof(o.dynmaxtf), 1.0 * codeof(o.outdyn), 1.0 * codeof(o.dyntf), 1.0 * codeof(o.dynform), 1.0 * codeof(o.dynnsig)};
}

// The second and the last number are separate components, one for OUTLOSS and one for OUTLOSR.
// Both start at 3, but a blank component stores 3 on OUTLOSS and 1 on OUTLOSR, which is why
// OUTLOSR SURF ends in 1 without naming one.
V output_los(C c)
{
    const OutOpts& o = c.outopts;
    return {1.0 * o.los, 1.0 * codeof(o.loscomp), 1.0 * o.losc, 1.0 * codeof(o.losr), 1.0 * o.losrmode, 1.0 * o.losrsurf, 1.0 * codeof(o.losrcomp)};
}

// The 200 in most rows is the default of csvcols. Only an OUTDATA card changes it here, and one
// with blank columns stores 0 instead of keeping 200.
V output_data(C c)
{
    const OutOpts& o = c.outopts;
    return {1.0 * o.datasel, 1.0 * o.csvcols, 1.0 * o.vecsel1, 1.0 * o.vecsel2, 1.0 * o.seg};
}

// count, then sid, first, last, level of each request
V plots(C c)
{
    // Braces with a double make a list of one element, the count; round brackets would take the
    // number as the length of the list.
    V out{1.0 * c.outopts.nplot};
    // Requests are stored from slot 1, so the loop runs up to and including nplot. A request with
    // sid 5 and first case 3 alone comes out as 1, 5, 3, 3, 1: the blank last case takes the
    // first, and the blank level is 1.
    for (int k = 1; k <= c.outopts.nplot; ++k) {
        auto e = static_cast<std::size_t>(k);
        const PlotReq& p = c.plotreq;
        out.insert(out.end(), {1.0 * p.sid[e], 1.0 * p.first[e], 1.0 * p.last[e], 1.0 * p.level[e]});
    }
    return out;
}

// The labels as one text, each cut at its first blank, separated by '/'.
std::string output_labels(C c)
{
    std::string out;
    // Every label is closed by a '/', blank ones too, so the text has 25 slashes and two in a row
    // mark a blank label. The cut at the first blank hides later words, so "LONGER T " shows as
    // LONGER.
    for (std::size_t k = 1; k <= 25; ++k) out += std::string(uptoblank(c.apltdof[k])) + "/";
    return out;
}

TEST(OutputCards, SimpleSwitches)
{
    struct Switch {
        const char* name;
        // A pointer to a member lets one loop check each card against its own field, and a name
        // paired with the wrong field fails under its own trace.
        int OutOpts::*field;
    };
    const Switch switches[] = {
        {"OUTNOD", &OutOpts::nod},   {"OUTNODX", &OutOpts::nodx}, {"OUTOPT", &OutOpts::opt},       {"OUTDIS", &OutOpts::dis},
        {"OUTSPCD", &OutOpts::spcd}, {"OUTCORD", &OutOpts::cord}, {"OUTRSD", &OutOpts::rsd},       {"OUTCOF1", &OutOpts::cof1},
        {"OUTCOF2", &OutOpts::cof2}, {"OUTCOF3", &OutOpts::cof3}, {"OUTCOF4", &OutOpts::cof4},     {"OUTCOF5", &OutOpts::cof5},
        {"OUTSUM1", &OutOpts::sum1}, {"OUTSUM2", &OutOpts::sum2}, {"OUTCOR1", &OutOpts::cor1},     {"OUTCOR2", &OutOpts::cor2},
        {"OUTSUB", &OutOpts::sub},   {"OUTSYS", &OutOpts::sys},   {"OUTGEOM", &OutOpts::geom},     {"OUTJONES", &OutOpts::jones},
        {"OUTSENS", &OutOpts::sens},
    };
    DeckRun run;
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        std::string large = std::string(s.name) + "*";
        run.read({card({s.name, "YES"})});
        EXPECT_EQ(run.ctx.outopts.*(s.field), 1);
        // The deck turns the switch on first, so a blank or an unknown word that stored 0 would be
        // seen.
        run.read({card({s.name, "YES"}), card({s.name, ""}), card({s.name, "MAYBE"})});  // neither changes it
        EXPECT_EQ(run.ctx.outopts.*(s.field), 1);
        run.read({card({s.name, "YES"}), card({s.name, "NO"})});
        EXPECT_EQ(run.ctx.outopts.*(s.field), 0);
        // A keyword has eight columns: OUTNODX* just fits, OUTJONES* would need nine. Only the
        // large-form checks of that one card are skipped.
        if (large.size() > 8) continue;  // OUTJONES leaves no room for the '*' of a large form
        // The first eight columns hold YES alone, so a reader that compared only those would turn
        // the switch on. OUTDYN* does compare eight columns, as the row with "NONE    xyz" in
        // StoredValues shows.
        run.read({lcard({large, "YES     NO"})});  // compared as one 16-column word
        EXPECT_EQ(run.ctx.outopts.*(s.field), 0);
        run.read({lcard({large, "YES"})});
        EXPECT_EQ(run.ctx.outopts.*(s.field), 1);
    }
}

TEST(OutputCards, StoredValues)
{
    // Where a row gives two cards, the first sets a value that the second must keep or replace;
    // without it a kept value would look like a default. What blank means depends on the card:
    // OUTLOSS and OUTLOSC go back to 0, while OUTDYN YES alone keeps the 2 that the earlier card
    // stored in dyntf. OUTVEC judges its two fields apart, so OPD, NONE after MOD, ACT gives 2, 0.
    runrows({
        {"OUTACT", {card({"OUTACT", "YES", "50"})}, [](C c) { return V{1.0 * c.outopts.act, 1.0 * c.outopts.actcols}; }, {1, 50}},
        {"OUTACT* blank columns", {card({"OUTACT", "YES", "50"}), lcard({"OUTACT*", "", ""})},
         [](C c) { return V{1.0 * c.outopts.act, 1.0 * c.outopts.actcols}; }, {1, 0}},
        {"OUTRVIZ", {lcard({"OUTRVIZ*", "YES", "900000"})}, [](C c) { return V{1.0 * c.outopts.rviz, 1.0 * c.outopts.rvizgrid}; },
         {1, 900000}},
        {"OUTDYN YES alone", {card({"OUTDYN", "NO", "", "SYS"}), card({"OUTDYN", "YES"})}, dyn, {3, 3, 2, 1, 0}},
        {"OUTDYN field 2 after YES", {card({"OUTDYN", "YES", "NONE"})}, dyn, {3, 0, 0, 1, 0}},
        {"OUTDYN every field", {card({"OUTDYN", "SURF", "SYS", "ALL", "IMAG", "SURF"})}, dyn, {1, 2, 3, 2, 1}},
        {"OUTDYN NO", {card({"OUTDYN", "YES"}), card({"OUTDYN", "NO"})}, dyn, {0, 0, 0, 1, 0}},
        {"OUTDYN* YES", {lcard({"OUTDYN*", "YES"})}, dyn, {1, 3, 0, 1, 0}},
        {"OUTDYN* NONE on eight columns", {card({"OUTDYN", "ALL"}), lcard({"OUTDYN*", "NONE    xyz", "", "", "IMAG"})}, dyn,
         {0, 0, 0, 2, 0}},
        {"OUTDYN* SYS", {lcard({"OUTDYN*", "SYS", "ALL"})}, dyn, {2, 3, 0, 1, 0}},
        {"defaults", {kHarm}, output_los, {0, 3, 0, 0, 0, 0, 3}},
        {"OUTLOSS", {card({"OUTLOSS", "YES", "LORALL"})}, output_los, {1, 12, 0, 0, 0, 0, 3}},
        {"OUTLOSS blank component is LITV", {card({"OUTLOSS", "YES", "LIRX"}), card({"OUTLOSS"})}, output_los, {0, 3, 0, 0, 0, 0, 3}},
        {"OUTLOSC blank is NO", {card({"OUTLOSC", "YES"}), card({"OUTLOSC"})}, output_los, {0, 3, 0, 0, 0, 0, 3}},
        {"OUTLOSR MODE then NONE keeps the mode flag", {card({"OUTLOSR", "MODE", "LORV"}), card({"OUTLOSR", "NONE"})}, output_los,
         {0, 3, 0, 0, 1, 0, 1}},
        {"OUTLOSR* ALL", {lcard({"OUTLOSR*", "ALL", "LITY"})}, output_los, {0, 3, 0, 3, 1, 1, 2}},
        {"OUTLOSR SURF", {card({"OUTLOSR", "SURF"})}, output_los, {0, 3, 0, 2, 0, 1, 1}},
        {"defaults of the data selections", {kHarm}, output_data, {0, 200, 0, 0, 0}},
        {"OUTDATA", {card({"OUTDATA", "OPD", "50"})}, output_data, {6, 50, 0, 0, 0}},
        {"OUTDATA ADAPT and blank columns", {card({"OUTDATA", "ADAPT"})}, output_data, {4, 0, 0, 0, 0}},
        {"OUTVEC", {card({"OUTVEC", "INPUT", "RSD"})}, output_data, {0, 200, 1, 5, 0}},
        {"OUTVEC ignores OPD", {card({"OUTVEC", "MOD", "ACT"}), card({"OUTVEC", "OPD", "OPD"})}, output_data, {0, 200, 2, 4, 0}},
        {"OUTVEC* ignores OPD", {card({"OUTVEC", "MOD", "ACT"}), lcard({"OUTVEC*", "OPD", "NONE"})}, output_data, {0, 200, 2, 0, 0}},
        {"OUTSEG", {lcard({"OUTSEG*", "YES"})}, output_data, {0, 200, 0, 0, 1}},
        {"OUTSEG NONE", {card({"OUTSEG", "YES"}), card({"OUTSEG", "NONE"})}, output_data, {0, 200, 0, 0, 0}},
        {"OUTPLOT one case at MIN", {card({"OUTPLOT", "5", "3"})}, plots, {1, 5, 3, 3, 1}},
        {"OUTPLOT range and level", {card({"OUTPLOT", "5", "3", "9", "MAX"}), lcard({"OUTPLOT*", "6", "1", "2", "MID"})}, plots,
         {2, 5, 3, 9, 3, 6, 1, 2, 2}},
        {"OUTPLOT unknown level is MIN", {card({"OUTPLOT", "5", "3", "9", "HIGH"})}, plots, {1, 5, 3, 9, 1}},
    });
}

TEST(OutputCards, ApltdofSmallFormTakesTheNextThreeLinesWhateverTheyHold)
{
    // The first line gives 8 labels, the next two give 8 each, with the blank ninth field as
    // labels 16 and 24, and the fourth gives only label 25: 8 + 8 + 8 + 1. The three lines start
    // with real keywords to prove that the keyword column is not looked at.
    DeckRun run({card({"APLTDOF", "UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ", "TEMP", "PRES"}),
                 card({"SOL", "L10", "L11", "L12", "L13", "L14", "L15", "L16"}),
                 card({"OUTNOD", "L17", "L18", "L19", "L20", "L21", "L22", "L23"}), card({"OUTOPT", "YES"}), card({"OUTDIS", "YES"})});
    EXPECT_EQ(output_labels(run.ctx), "UX/UY/UZ/ROTX/ROTY/ROTZ/TEMP/PRES/L10/L11/L12/L13/L14/L15/L16//L17/L18/L19/L20/L21/L22/L23//YES/");
    // A stored label has nine characters: the eight columns of its field and one blank behind
    // them. In the large form the rest of the 16 columns is cut off in the same way.
    EXPECT_EQ(run.ctx.apltdof[1], "UX       ");
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 1);  // the label lines are not cards
    EXPECT_EQ(run.ctx.outopts.nod, 0);
    EXPECT_EQ(run.ctx.outopts.opt, 0);
    EXPECT_EQ(run.ctx.outopts.dis, 1);
    EXPECT_EQ(run.ctx.cardcounts.lines, 2);
}

TEST(OutputCards, ApltdofLargeForm)
{
    // Four labels a line make 24 after six lines, so the seventh supplies only A25 and its X is
    // dropped. The '*' line with A26 is no longer part of the card.
    DeckRun run({lcard({"APLTDOF*", "A1", "A2", "A3", "LONGER THAN 8 C"}), lcard({"*", "A5", "A6", "A7", "A8"}),
                 lcard({"*", "A9", "A10", "A11", "A12"}), lcard({"*", "A13", "A14", "A15", "A16"}),
                 lcard({"*", "A17", "A18", "A19", "A20"}), lcard({"*", "A21", "A22", "A23", "A24"}), lcard({"*", "A25", "X"}),
                 lcard({"*", "A26"}), card({"OUTDIS", "YES"})});
    EXPECT_EQ(output_labels(run.ctx),
              "A1/A2/A3/LONGER/A5/A6/A7/A8/A9/A10/A11/A12/A13/A14/A15/A16/A17/A18/A19/A20/A21/A22/A23/A24/A25/");
    EXPECT_EQ(run.ctx.apltdof[4], "LONGER T ");
    EXPECT_EQ(run.ctx.outopts.dis, 1);
    EXPECT_EQ(run.ctx.cardcounts.lines, 3);  // the card, the '*' line after label 25, OUTDIS

    // A line that is not a '*' line ends the card early. A1, A2, two blanks and A5 make five
    // labels, the other 20 stay blank, and the OUTDIS line that ended the list must still be read
    // as a card.
    run.read({lcard({"APLTDOF*", "A1", "A2"}), lcard({"*", "A5"}), card({"OUTDIS", "YES"})});
    EXPECT_EQ(output_labels(run.ctx), "A1/A2///A5/" + std::string(20, '/'));
    EXPECT_EQ(run.ctx.outopts.dis, 1);
}

TEST(OutputCards, PlotRequestLimit)
{
    // The blank last case is no error, so the status of 1 comes from the 1001st card alone.
    std::vector<std::string> lines(1001, card({"OUTPLOT", "1", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.outopts.nplot, 1000);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of OUTPLOT  per run =    1000"));
}

TEST(OutputCards, NonNumericPlotField)
{
    // Field n of the small form ends in column 8n, so the third field, counting the keyword as the
    // first, is columns 17-24.
    DeckRun run({card({"OUTPLOT", "1", "first"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.screen, "card OUTPLOT, field 3, columns 17-24")) << run.screen;
}

}  // namespace
}  // namespace marvex
