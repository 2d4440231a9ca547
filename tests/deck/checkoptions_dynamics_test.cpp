// The values of the dynamics cards judged once the deck is read: each value a page
// constrains or with which a card would do nothing is an input error in the runs that read
// the card, naming the card, its deck line, the field and the value; the same deck in a
// run that does not read the card passes (its card is warned as unread).
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;
using testing::lcard;

const std::string kDynSolHarm = card({"SOL", "HARM"});
// Field 4 names force vector 5, which kDynVector supplies. Changing the id in one of the two alone
// would bring an error of its own into the decks that should pass.
const std::string kDynHarm = card({"HARMTYP", "1", "DATA", "5"});
const std::string kDynVector = card({"VECTOR", "5", "1", "0.", "0.", "1."});
// A sweep from 1 to 10 in steps of 1, valid by itself, so an error in a deck that adds a second
// FREQ card comes from the added card.
const std::string kDynFreq = card({"FREQ", "1.", "10.", "1."});


struct DynCase {
    const char* what;
    std::vector<std::string> deck;
    // The lines must match the wrapped message as printed, including the three blanks that open a
    // continuation line.
    std::vector<std::string> error;  // consecutive warning lines; empty: no input error
};

// The table tests share check(), which allows a deck either no error or exactly one; a deck meant
// to bring two errors cannot be given to it.
class DynamicsValues : public CheckRun {
protected:
    // Serves the failure messages and the searches for text that must be absent; expected messages
    // are matched on the separate lines by hasrun.
    std::string joined()
    {
        std::string out;
        for (const std::string& l : warnings()) out += l + "\n";
        return out;
    }

    // Each deck: the consecutive warning lines of its error and the input error, or no
    // error at all.
    void check(const std::vector<DynCase>& cases)
    {
        for (const DynCase& c : cases) {
            // Names the deck in a failure message, since all cases fail at the same source lines.
            SCOPED_TRACE(c.what);
            // A return of 0 is expected for the decks in error too. ASSERT leaves check() at once
            // if the run fails, so the remaining cases are then not run.
            ASSERT_EQ(run(c.deck), 0);
            const std::string all = joined();
            if (c.error.empty()) {
                EXPECT_EQ(ctx.cardcounts.inputerror, 0) << all;
                // Besides the count, no error text may be printed, which catches an error that is
                // reported but not counted. Plain warnings are allowed.
                EXPECT_EQ(all.find("**Error"), std::string::npos) << all;
                continue;
            }
            EXPECT_TRUE(hasrun(warnings(), c.error)) << all;
            // The count of 1 keeps a single bad value from being reported by several checks.
            EXPECT_EQ(ctx.cardcounts.inputerror, 1) << all;
        }
    }
};

// The segments are judged by start, end and step together, then against the tolerance and the size
// of the frequency list.
TEST_F(DynamicsValues, FrequencySegments)
{
    // A card without a step is judged by its start alone: "7." with end "3." passes, while 300.
    // down to 1. with step 1. fails. A step equal to the printed tolerance, 1.000E-03, is already
    // an error. With DFREQ 0.05 the sweep from 0. to 100. has a tolerance of 5, so its step of 2
    // fails. The sweep from 0. to 1.E9 by 1. asks for over a thousand million frequencies against
    // a limit of 20000000.
    const std::vector<DynCase> cases = {
        {"a sweep", {kDynSolHarm, kDynHarm, kDynVector, kDynFreq}, {}},
        {"a start alone, two points", {kDynSolHarm, kDynHarm, kDynVector, card({"FREQ", "5."}), card({"FREQ", "7.", "3."})}, {}},
        {"a negative step down to its end", {kDynSolHarm, kDynHarm, kDynVector, card({"FREQ", "10.", "2.", "-1."})}, {}},
        {"the start above the end",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"FREQ", "300.", "1.", "1."})},
         {" **Error: FREQ on deck line 5, field 2, columns 9-16: the start 3.000E+02 lies",
          "   above the end 1.000E+00"}},
        {"a negative step away from the end",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"FREQ", "1.", "30.", "-1."})},
         {" **Error: FREQ on deck line 5, field 4, columns 25-32: the step -1.000E+00 runs",
          "   away from the end 3.000E+01"}},
        {"a step without an end",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"FREQ", "1.", "", "1."})},
         {" **Error: FREQ on deck line 5, field 4, columns 25-32: the step 1.000E+00",
          "   without an end gives no frequency"}},
        // 299,001 frequencies 0.001 Hz apart: each within the list's tolerance of the last.
        {"a step within the tolerance",
         {kDynSolHarm, kDynHarm, kDynVector, card({"FREQ", "1.", "300.", "0.001"})},
         {" **Error: FREQ on deck line 4, field 4, columns 25-32: the step 1.000E-03 is not",
          "   above the tolerance 1.000E-03 of the frequency list"}},
        {"PARAM DFREQ sets the tolerance",
         {kDynSolHarm, kDynHarm, kDynVector, card({"FREQ", "0.", "100.", "2."}), card({"PARAM", "DFREQ", "0.05"})},
         {" **Error: FREQ on deck line 4, field 4, columns 25-32: the step 2.000E+00 is not",
          "   above the tolerance 5.000E+00 of the frequency list"}},
        {"more frequencies than a list holds",
         {kDynSolHarm, kDynHarm, kDynVector, card({"FREQ", "0.", "1.E9", "1."})},
         {" **Error: FREQ on deck line 4, field 4, columns 25-32: the step 1.000E+00 asks",
          "   for more than 20000000 frequencies", "   a frequency list holds at most 20000000 frequencies"}},
        {"the large form names its columns",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, lcard({"FREQ*", "300.", "1.", "1."})},
         {" **Error: FREQ* on deck line 5, field 2, columns 9-24: the start 3.000E+02 lies",
          "   above the end 1.000E+00"}},
        {"FREQ4 below 0",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"FREQ4", "-2"})},
         {" **Error: FREQ4 on deck line 5, field 2, columns 9-16: -2 frequencies per mode",
          "   is not a count"}},
    };
    check(cases);
    // A run that does not read FREQ leaves its values alone and warns of the card.
    ASSERT_EQ(run({card({"SOL", "FIT"}), card({"FREQ", "300.", "1.", "1."})}), 0);
    // The values 300., 1. and 1. are the ones that fail under SOL HARM above, so the run type
    // alone makes the difference.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << joined();
    EXPECT_TRUE(hasrun(warnings(), {" **Warning: FREQ card on deck line 2 has no effect: SOL FIT does not read it",
                                    "   FREQ is read by SOL HARM and SOL RAND"}))
        << joined();
    // Nor do the modal factors of a file.
    ASSERT_EQ(run({kDynSolHarm, card({"MODFAC", "READ"}), card({"FREQ", "300.", "1.", "1."})}), 0);
    // With MODFAC READ even SOL HARM does not judge the FREQ card.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << joined();
}

// A TSTEP card holds segments of three fields each: step count, increment and output interval.
// Each field is judged alone, and the step counts are then judged as a sum.
TEST_F(DynamicsValues, TimeSteps)
{
    const std::string sol = card({"SOL", "TRAN"}), tran = card({"TRANTYP", "1", "DATA", "5"});
    const std::vector<DynCase> cases = {
        {"two segments", {sol, tran, kDynVector, card({"TSTEP", "100", "0.001", "0", "50", "0.01", "5"})}, {}},
        {"0 steps beside a good segment",
         {sol, tran, kDynVector, card({"TSTEP", "100", "0.001", "1", "", "0.01"}), card({"", "0", "0.01"})},
         {" **Error: TSTEP on deck line 5, field 2, columns 9-16: 0 steps take no time step"}},
        {"the second segment's increment",
         {sol, tran, kDynVector, card({"TSTEP", "100", "0.001", "1", "50", "-0.01"})},
         {" **Error: TSTEP on deck line 4, field 6, columns 41-48: the increment -1.000E-02",
          "   takes no time step"}},
        {"a negative output interval",
         {sol, tran, kDynVector, card({"TSTEP", "100", "0.001", "-2"})},
         {" **Error: TSTEP on deck line 4, field 4, columns 25-32: the output interval -2",
          "   is negative"}},
        {"a segment that large field 4 opens, without its '*' line",
         {sol, tran, kDynVector, lcard({"TSTEP*", "100", "0.001", "1", "50"}), card({"FREQ4", "3"})},
         {" **Error: TSTEP* on deck line 4, field 5, columns 57-72: no '*' line gives the",
          "   increment of its 50 steps"}},
        {"too many steps together",
         {sol, tran, kDynVector, card({"TSTEP", "15000000", "0.001", "1", "15000000", "0.001"})},
         {" **Error: TSTEP on deck line 4: the segments ask for 30000000 time steps",
          "   a transient run takes at most 20000000 time steps"}},
    };
    check(cases);
}

// An excitation depends on other cards: its force vector, its function and any later card that
// takes its row. The checks therefore need the whole deck.
TEST_F(DynamicsValues, Excitations)
{
    // Field 2 holds 8, yet the card takes the row of excitation 1 that HARMTYP filled; the number
    // does not keep the two apart. The later card wins, so the same two cards pass in the other
    // order.
    const std::string trantyp = card({"TRANTYP", "8", "DATA", "5"});
    // The vector of no load is spread over two cards, grid 1 with zeros and grid 2 with blanks,
    // and is judged as a whole; the error goes to the HARMTYP card that names it. The large
    // HARMTYP* holds fields 2 to 5 on its first line, so fields 6 to 9 need the '*' line. A
    // function may follow the card that names it, as TABLED4 22 does in the case that passes.
    const std::vector<DynCase> cases = {
        // The TRANTYP card after the HARMTYP card of row 1 replaces the row SOL HARM reads.
        {"a later TRANTYP replaces the row", {kDynSolHarm, kDynHarm, trantyp, kDynVector, kDynFreq},
         {" **Error: TRANTYP on deck line 3: it replaces excitation 1, of HARMTYP on deck", "   line 2"}},
        {"an earlier TRANTYP is replaced", {kDynSolHarm, trantyp, kDynHarm, kDynVector, kDynFreq}, {}},
        {"HARMTYP* without its '*' line", {kDynSolHarm, lcard({"HARMTYP*", "1", "DATA", "5"}), kDynVector, kDynFreq},
         {" **Error: HARMTYP* on deck line 2: no '*' line gives fields 6-9"}},
        {"HARMTYP* with its '*' line",
         {kDynSolHarm, lcard({"HARMTYP*", "1", "DATA", "5"}), lcard({"*", "CONST", "", "1.0"}), kDynVector, kDynFreq}, {}},
        {"a force vector of no load",
         {kDynSolHarm, kDynHarm, card({"VECTOR", "5", "1", "0.", "0.", "0."}), card({"VECTOR", "5", "2"}), kDynFreq},
         {" **Error: HARMTYP on deck line 2, field 4, columns 25-32: force vector 5 has no",
          "   load"}},
        {"a TABLED4 no card gives", {kDynSolHarm, card({"HARMTYP", "1", "DATA", "5", "", "TABLED4", "22"}), kDynVector, kDynFreq},
         {" **Error: HARMTYP on deck line 2, field 7, columns 49-56:", "   function 22 is not defined",
          "   no TABLED4 or COSINE card gives it;", "   the force against frequency is its TABLED4 polynomial"}},
        {"a TABLED4 the deck gives after the card",
         {kDynSolHarm, card({"HARMTYP", "1", "DATA", "5", "", "TABLED4", "22"}), kDynVector, kDynFreq,
          card({"TABLED4", "22"}), card({"", "1."})},
         {}},
        {"a COSINE no card gives",
         {card({"SOL", "TRAN"}), card({"TRANTYP", "1", "DATA", "5", "", "COS", "30"}), kDynVector,
          card({"TSTEP", "10", "0.01"})},
         {" **Error: TRANTYP on deck line 2, field 7, columns 49-56:", "   function 30 is not defined"}},
    };
    check(cases);
    // A CONST excitation of force 0 is warned, and the run goes on.
    ASSERT_EQ(run({kDynSolHarm, card({"HARMTYP", "1", "DATA", "5", "", "CONST", "", "0."}), kDynVector, kDynFreq}), 0);
    // A scale of 0 gives a warning, whereas a force vector without load is an error, though
    // neither produces a force.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << joined();
    EXPECT_TRUE(hasrun(warnings(), {" **Warning: HARMTYP on deck line 2, field 8, columns 57-64: the scale 0. gives",
                                    "   no force"}))
        << joined();
}

// The excitation is still given by HARMTYP in a SOL RAND run, so kDynHarm and kDynVector serve
// here as well; the PSD and damping cards come after them.
TEST_F(DynamicsValues, RandomInputAndDamping)
{
    const std::string sol = card({"SOL", "RAND"});
    // In the case of a dropped table, a bare PSDTYP card follows the one that names table 20. The
    // last card counts, so the undefined table is no longer needed and no error may remain from
    // the first. DMPFILE and NASTDMI need each other: the file alone gives no damping, and NASTDMI
    // without a file has nothing to read. The line starting with % directly below DMPTYP1 supplies
    // that file.
    const std::vector<DynCase> cases = {
        {"a PSD level of 0", {sol, kDynHarm, kDynVector, kDynFreq, card({"PSDTYP", "DATA", "CONST", "", "0."})},
         {" **Error: PSDTYP on deck line 5, field 5, columns 33-40: the PSD level 0.000E+00",
          "   is not above 0"}},
        {"an N of 0", {sol, kDynHarm, kDynVector, kDynFreq, card({"PSDTYP", "", "", "", "", "0."})},
         {" **Error: PSDTYP on deck line 5, field 6, columns 41-48: N 0.000E+00 is not", "   above 0"}},
        {"a PSD table no TABLE card gives", {sol, kDynHarm, kDynVector, kDynFreq, card({"PSDTYP", "DATA", "LOGLOG", "20"})},
         {" **Error: PSDTYP on deck line 5, field 4, columns 25-32: table 20 is not defined"}},
        {"a PSD table a later PSDTYP card drops",
         {sol, kDynHarm, kDynVector, kDynFreq, card({"PSDTYP", "DATA", "LOGLOG", "20"}), card({"PSDTYP"})}, {}},
        {"DMPFILE alone", {sol, kDynHarm, kDynVector, kDynFreq, card({"DMPTYP", "DMPFILE"}), "DMPFILE%damp.pch"},
         {" **Error: DMPTYP on deck line 5, field 2, columns 9-16: DMPFILE gives no damping",
          "   without DMPTYP1 NASTDMI"}},
        {"NASTDMI without a damping file",
         {sol, kDynHarm, kDynVector, kDynFreq, card({"DMPTYP1", "", "", "", "0.02", "", "NASTDMI"})},
         {" **Error: DMPTYP1 on deck line 5, field 7, columns 49-56: NASTDMI names no",
          "   damping punch file"}},
        {"NASTDMI with its file",
         {sol, kDynHarm, kDynVector, kDynFreq, card({"DMPTYP1", "", "", "", "0.02", "", "NASTDMI"}), "%       damp.pch"}, {}},
    };
    check(cases);
}

TEST_F(DynamicsValues, ForceVectorsAndFunctions)
{
    // Names table 20 in field 7, which makes the run use that table; the cases with kDynHarm in
    // its place name no table.
    const std::string linlin = card({"HARMTYP", "1", "DATA", "5", "", "LINLIN", "20"});
    // A table is built from several TABLE cards in deck order, and x must not fall from one to the
    // next: 100. then 0. is reported at the second card, with the line of the first. TABLE 30
    // falls in the same way but passes, since no card names it. TABLED4 22 is judged even though
    // no excitation names it. A VECTOR part of grid 0 needs the % line below it to name its
    // component.
    const std::vector<DynCase> cases = {
        {"a table in ascending x", {kDynSolHarm, linlin, kDynVector, kDynFreq, card({"TABLE", "20", "0.", "1."}),
                                    card({"TABLE", "20", "100.", "1."})},
         {}},
        {"a table whose x falls",
         {kDynSolHarm, linlin, kDynVector, kDynFreq, card({"TABLE", "20", "100.", "1."}), card({"TABLE", "20", "0.", "1."})},
         {" **Error: TABLE on deck line 6, field 3, columns 17-24: x 0.000E+00 of table 20",
          "   lies below the x 1.000E+02 before it (deck line 5)"}},
        // A table no card of the run names is not judged.
        {"a table no card names", {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"TABLE", "30", "100.", "1."}),
                                   card({"TABLE", "30", "0.", "1."})},
         {}},
        {"TABLED4 with X3 above X4",
         {kDynSolHarm, kDynHarm, kDynVector, kDynFreq, card({"TABLED4", "22", "0.", "1.", "50.", "10."}), card({"", "1."})},
         {" **Error: TABLED4 on deck line 5, field 5, columns 33-40: the lower limit X3",
          "   5.000E+01 lies above the upper limit X4 1.000E+01"}},
        {"COSINE of no window",
         {card({"SOL", "TRAN"}), card({"TRANTYP", "1", "DATA", "5", "", "COS", "30"}), kDynVector,
          card({"TSTEP", "10", "0.01"}), card({"COSINE", "30", "25.", "0.", "0.2", "0.1"})},
         {" **Error: COSINE on deck line 5, field 6, columns 41-48: the end time 1.000E-01",
          "   is not after the start time 2.000E-01"}},
        {"a part of grid 0 without its name line",
         {kDynSolHarm, kDynHarm, card({"VECTOR", "5", "0", "0.", "0.", "1."}), kDynFreq},
         {" **Error: VECTOR on deck line 3, field 3, columns 17-24: grid 0 without the name",
          "   line of a component"}},
        {"a part of grid 0 with its name line",
         {kDynSolHarm, kDynHarm, card({"VECTOR", "5", "0", "0.", "0.", "1."}), "%       MOUNT", kDynFreq}, {}},
    };
    check(cases);
}

// The node lists are judged when SSRESP or SSFOR selects them, so each bad list is paired with the
// card that takes it.
TEST_F(DynamicsValues, StateSpaceLists)
{
    const std::string sol = card({"SOL", "STATE"}), gen = card({"SSGEN", "YES"});
    // None of the digits in 789 selects a degree of freedom, and a blank field selects none
    // either. The list of nodes 10, 20 and 30 runs over two deck lines but gives one error, at the
    // field on its first line. The same 789 passes in the last case, where no SSRESP card asks for
    // nodes.
    const std::vector<DynCase> cases = {
        {"nodes with their degrees of freedom", {sol, gen, card({"SSRESP", "", "", "NODE"}), card({"SSXNOD", "", "123", "10"})}, {}},
        {"nodes of no degree of freedom",
         {sol, gen, card({"SSRESP", "", "", "NODE"}), card({"SSXNOD", "", "789", "10", "20"}), card({"", "30"})},
         {" **Error: SSXNOD on deck line 4, field 3, columns 17-24: no degree of freedom is",
          "   selected"}},
        {"forced nodes of no degree of freedom", {sol, gen, card({"SSFOR", "NO", "NODE"}), card({"SSXFOR", "", "", "10"})},
         {" **Error: SSXFOR on deck line 4, field 3, columns 17-24: no degree of freedom is",
          "   selected"}},
        {"a set without its name line", {sol, gen, card({"SSRESP", "", "", "NAME"}), card({"SSXNOD1", "3", "123"})},
         {" **Error: SSXNOD1 on deck line 4: no '%' line names the component of set 3"}},
        // A list that its selection does not take is not judged.
        {"nodes SSRESP does not take", {sol, gen, card({"SSXNOD", "", "789", "10"})}, {}},
    };
    check(cases);
    // A surface of SSURPOL that the deck does not give is warned; its outputs are left out.
    ASSERT_EQ(run({sol, gen, card({"SURFACE", "1", "M", "PROP"}), card({"SSRESP", "", "SID"}), card({"SSURPOL", "1", "7"})}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << joined();
    // Only the missing id in field 3 is reported; field 2 names surface 1, which the deck defines.
    EXPECT_TRUE(hasrun(warnings(), {" **Warning: SSURPOL on deck line 5, field 3, columns 17-24:",
                                    "   surface 7 is not defined"}))
        << joined();
    // Guards against a warning that covers the whole SSURPOL list when one of its ids is missing.
    EXPECT_EQ(joined().find("surface 1 is not"), std::string::npos) << joined();
}

// The cards that set up the search are judged by their ranges, by the size of the sets they refer
// to and by the limits of the search values.
TEST_F(DynamicsValues, LayoutSearch)
{
    // The 2 in field 3 of ACTPRM turns the search on. Without it the GEN cards are not judged, and
    // the cases that expect an error would find none.
    const std::string sol = card({"SOL", "ACT"}), search = card({"ACTPRM", "NOLIMIT", "2"});
    // A range must run upward: 1 to 3 holds ids, 10 to 1 holds none. GENSET 1 takes groups 1 to 2,
    // so it has two groups and the 3 active ones asked for by GENAST are too many. The chance is
    // limited to 0 to 1, so 1.5 fails. The last deck repeats the range 10 to 1 without an ACTPRM
    // card and passes.
    const std::vector<DynCase> cases = {
        {"ranges that hold ids",
         {sol, search, card({"GENFIX", "FEA", "1", "3"}), card({"GENGRP", "1", "FEA", "4", "8", "2"}),
          card({"GENSET", "1", "1"}), card({"GENAST", "1", "1"})},
         {}},
        {"a last id below the first", {sol, search, card({"GENFIX", "FEA", "10", "1"})},
         {" **Error: GENFIX on deck line 3, field 4, columns 25-32: the range 10 to 1 holds", "   no id"}},
        {"a group range that holds no group", {sol, search, card({"GENSET", "1", "30", "10"})},
         {" **Error: GENSET on deck line 3, field 4, columns 25-32: the range 30 to 10", "   holds no id"}},
        {"GENFIX* without its '*' line", {sol, search, lcard({"GENFIX*", "FEA", "1", "3"}), card({"GENPRM"})},
         {" **Error: GENFIX* on deck line 3: no '*' line follows"}},
        {"more active groups than the set holds",
         {sol, search, card({"GENGRP", "1", "FEA", "4"}), card({"GENGRP", "2", "FEA", "5"}), card({"GENSET", "1", "1", "2"}),
          card({"GENAST", "1", "3"})},
         {" **Error: GENAST on deck line 6, field 3, columns 17-24: 3 active groups of set",
          "   1 lie outside 0 to 2"}},
        {"a population of 0", {sol, search, card({"GENPRM", "", "", "", "", "", "0"})},
         {" **Error: GENPRM on deck line 3, field 7, columns 49-56: the population of 0 is",
          "   below 1"}},
        {"a chance above 1", {sol, search, card({"GENPRM", "", "", "", "", "", "", "1.5"})},
         {" **Error: GENPRM on deck line 3, field 8, columns 57-64: the chance 1.500E+00",
          "   lies outside 0 to 1"}},
        // Without a search (ACTPRM field 3 0) the cards are not judged.
        {"no search", {sol, card({"GENFIX", "FEA", "10", "1"}), card({"GENPRM", "0"})}, {}},
    };
    check(cases);
}

}  // namespace
}  // namespace marvex
