// Values that a card's page does not allow, and values with which a card would do nothing,
// refused once the whole deck is read: each is an input error naming the card, its deck
// line, the field and the value where the run reads the card, and passes where it does
// not (the card then has no effect, and the warnings say so).
#include <gtest/gtest.h>

#include "checkrun.hpp"
#include "deck/cardvalues.hpp"

namespace marvex::testing {
namespace {

using CardValues = CheckRun;

// The warnings as one text.
std::string cardvalues_text(const std::vector<std::string>& lines)
{
    // Each line gets its own line feed, the last one too, because the expected errors below run
    // over several lines and end in one. Joined this way, a message that the warnings file holds
    // as two or three lines can be found with a single search. No lines give an empty text.
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// One row of the table below: a deck and what the check must say of it. A value that is refused
// often has a second row with the same value in a run that does not read the card, so that a check
// which refuses too much fails as well as one which refuses too little.
struct CardValuesCase {
    // Shown with a failure. Some texts begin with "the same" and lean on the row before them, so
    // moving or inserting rows can make them misleading.
    const char* what;
    // One string for each deck line, continuation and '%' lines included. The position in the list
    // plus one is the deck line that the error names, so a line added before the card changes the
    // expected text.
    std::vector<std::string> deck;
    // Compared as a part of the warnings, line breaks included. It may stop after the first line
    // of a message where another row already holds the rest.
    std::string error;  // the error's lines; empty: the deck passes
};

// Goes through the table in one fixture object, so the checks of a row speak for that row alone
// only as long as run() starts afresh for each deck.
TEST_F(CardValues, RefusedWhereTheRunReadsTheCard)
{
    const std::string s1 = card({"SURFACE", "1", "M1", "PROP", "5"});
    const std::vector<CardValuesCase> cases = {
        {"a plot range that runs backwards", {s1, card({"SOL", "FIT"}), card({"OUTPLOT", "1", "5", "3"})},
         " **Error: OUTPLOT on deck line 3, field 4, columns 25-32: the last case number 3\n"
         "   lies below the first, 5\n"
         "   a request plots the cases from field 3 to field 4 (blank: field 3 alone)\n"},
        {"its large form, named by its columns", {s1, lcard({"OUTPLOT*", "1", "5", "3"})},
         " **Error: OUTPLOT* on deck line 2, field 4, columns 41-56: the last case number\n"
         "   3 lies below the first, 5\n"
         "   a request plots the cases from field 3 to field 4 (blank: field 3 alone)\n"},
        {"a plot range in a run that plots nothing", {s1, card({"SOL", "HARM"}), card({"OUTPLOT", "1", "5", "3"})}, ""},
        {"more columns per file than a file holds", {card({"SOL", "FIT"}), card({"OUTDATA", "RSD", "600"})},
         " **Error: OUTDATA on deck line 2, field 3, columns 17-24: 600 columns per file\n"
         "   a file holds at most 500 columns (0 or blank: 200)\n"},
        {"a negative column count of the strokes", {card({"SOL", "ACT"}), card({"OUTACT", "YES", "-1"})},
         " **Error: OUTACT on deck line 2, field 3, columns 17-24: -1 columns per file\n"
         "   a file holds at most 500 columns (0 or blank: 200)\n"},
        {"the column count of a switch that is off", {card({"SOL", "ACT"}), card({"OUTACT", "NO", "-1"})}, ""},
        {"an array of one point along y", {s1, card({"HITOUT", "1", "RSD"}), card({"", "65", "1"}), card({""})},
         " **Error: HITOUT on deck line 2, line 2 field 3, columns 17-24: 1 points along y\n"
         "   an array has 2 points or more along each axis (1 with CORNER, 2 for GRDINT)\n"},
        {"one point with CORNER cells", {s1, card({"HITOUT", "1", "RSD", "", "CSV", "", "", "", "CORNER"}), card({"", "1", "1"}),
                                          card({""})},
         ""},
        {"an interferogram needs two", {s1, card({"HITOUT", "1", "RSD", "", "GRDINT", "", "", "", "CORNER"}), card({"", "1", "5"}),
                                         card({""})},
         " **Error: HITOUT on deck line 2, line 2 field 2, columns 9-16: 1 points along x\n"},
        {"an x range that spans nothing", {s1, card({"HITOUT", "1", "RSD"}), card({"", "9", "9", "5.", "5."}), card({""})},
         " **Error: HITOUT on deck line 2, line 2 field 5, columns 33-40: the x range 5.0\n"
         "   to 5.0 spans no distance\n"
         "   give two bounds, or 0. for both without a rotation (the extent of the nodes)\n"},
        {"a rotated grid without bounds", {s1, card({"HITOUT", "1", "RSD"}), card({"", "9", "9", "", "", "-1.", "1.", "30."}), card({""})},
         " **Error: HITOUT on deck line 2, line 2 field 5, columns 33-40: the x range 0.0\n"},
        {"the extent of the nodes", {s1, card({"HITOUT", "1", "RSD"}), card({"", "9", "9"}), card({""})}, ""},
        {"a FEM id range that runs backwards", {s1, "GRDFILE%pts.bdf", card({"HITOUT", "1", "MOD", "", "FEM", "", "20", "10"}),
                                                card({""}), card({""})},
         " **Error: HITOUT on deck line 3, field 8, columns 57-64: the last point id 10\n   lies below the first, 20\n"
         "   a FEM request takes the grid-file points of field 7 to field 8 (blank: all)\n"},
        {"more closest nodes than the search takes", {s1, card({"HITOUT", "1", "RSD"}), card({"", "9", "9"}), card({"", "NCLOS", "4"})},
         " **Error: HITOUT on deck line 2, line 3 field 3, columns 17-24: 4 closest nodes\n"
         "   NCLOS takes 1 to 3 closest nodes (0 or blank: 1)\n"},
        {"the arrays suppressed", {s1, card({"PARAM", "XHITOUT", "YES"}), card({"HITOUT", "1", "RSD"}), card({""}), card({""})}, ""},
        {"a line-of-sight card form of 3", {card({"EQNLOS", "YES", "", "", "", "", "3"})},
         " **Error: EQNLOS on deck line 1, field 7, columns 49-56: the card form 3\n"
         "   the form is 1 (MPC) or 2 (MPC*; 0 or blank: 2)\n"},
        {"a card form that is switched off", {card({"EQNLOS", "NO", "", "", "", "", "3"})}, ""},
        {"a grid increment of 0", {card({"SOL", "EQNGEN"}), card({"EQNRES", "YES", "", "", "0"})},
         " **Error: EQNRES on deck line 2, field 5, columns 33-40: the grid increment 0\n"
         "   the dummy grid ids are the grid ids plus it: 1 or more (blank: 100000)\n"},
        {"a negative digit count on the '*' line", {card({"SOL", "EQNGEN"}), lcard({"EQNPOL*", "YES"}), lcard({"*", "-2"})},
         " **Error: EQNPOL* on deck line 2, field 6, columns 9-24: -2 digits\n"
         "   a digit count of the identities is 1 or more (0 or blank: 3)\n"},
        {"equations a FIT run does not write", {card({"SOL", "FIT"}), card({"EQNRES", "YES", "", "", "0"})}, ""},
        {"the same with PARAM DR3TEST YES", {card({"SOL", "FIT"}), card({"PARAM", "DR3TEST", "YES"}), card({"EQNRES", "YES", "", "", "0"})},
         " **Error: EQNRES on deck line 3, field 5, columns 33-40: the grid increment 0\n"},
        {"an object-space index of 0 in a traced line of sight", {card({"SYSLOS", "YES"}), card({"LOSDATA", "0."})},
         " **Error: LOSDATA on deck line 2, field 2, columns 9-16: the index 0.0\n"
         "   a refractive index is above 0 (blank: 1.0)\n"},
        {"the same without a line of sight", {card({"LOSDATA", "0."})}, ""},
        {"the same where the coefficients are read", {card({"LOSREAD", "YES"}), card({"LOSDATA", "0."})}, ""},
        {"a negative intersection tolerance", {card({"SYSLOS", "YES"}), card({"LOSDATA", "", "", "", "-1.E-8"})},
         " **Error: LOSDATA on deck line 2, field 5, columns 33-40: the tolerance -1.0E-08\n"
         "   a tolerance of the ray trace is not negative (0 or blank: its default)\n"},
        {"a jitter MTF of no table", {card({"SOL", "RAND"}), card({"SYSLOS", "YES", "YES"}), card({"LOSMTF", "DATA", "", "7"})},
         " **Error: LOSMTF on deck line 3, field 3, columns 17-24: CONST: no MTF\n"
         "   the jitter MTF of SYSLOS field 3 takes LINLIN or LOGLOG and a table\n"},
        {"the same in a run that makes no MTF", {card({"SOL", "FIT"}), card({"SYSLOS", "YES", "YES"}), card({"LOSMTF", "DATA"})}, ""},
        {"a negative order of the system polynomial", {card({"SYSWFE", "YES"}), card({"FITWFE", "ZRN", "-2"})},
         " **Error: FITWFE on deck line 2, field 3, columns 17-24: the order -2\n"
         "   an order of the system polynomial is 0 or more (blank: N 8, M 6)\n"},
        {"the Fringe set takes its own orders", {card({"SYSWFE", "YES"}), card({"FITWFE", "ZFR", "-2"})}, ""},
        {"a negative integration time", {card({"SOL", "TRAN"}), card({"SYSLOS", "YES"}), card({"SYSDATA", "-1."})},
         " **Error: SYSDATA on deck line 3, field 2, columns 9-16: the time -1.0\n"
         "   an integration time is 0 or more seconds\n"},
        {"the same in a static run", {card({"SOL", "FIT"}), card({"SYSLOS", "YES"}), card({"SYSDATA", "-1."})}, ""},
        {"a response without term lines", {s1, card({"SOL", "EQNGEN"}), card({"EQNEXT", "YES", "1", "FIT", "RBM", "1"}),
                                           card({"SOL", "EQNGEN"})},
         " **Error: EQNEXT on deck line 3, line 2 field 2, columns 9-16: no term line\n"
         "   a response takes one term line per load case after the card\n"},
    };
    for (const CardValuesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The status is 0 for the refused decks too: a bad value is reported and counted, and does
        // not stop the reading. Being an ASSERT, a deck that does stop ends the whole test, and
        // the rows after it are not tried.
        ASSERT_EQ(run(c.deck), 0) << screen;
        const std::string warned = cardvalues_text(warnings());
        // Other warnings are allowed in a row that passes, since a card without effect may be
        // warned of; only an error counts against it.
        if (c.error.empty()) {
            // The card's own error (the card that the run does not read may be warned).
            const std::string last = c.deck.back().substr(0, c.deck.back().find(' '));
            // The name is the last deck line up to its first blank, for example OUTPLOT, so in a
            // passing row the card under test has to come last. Where the deck ends in a blank
            // continuation line the name is empty, and the search then covers an error of any
            // card.
            EXPECT_EQ(warned.find(" **Error: " + last), std::string::npos) << warned;
            // Leaves before the checks of a refused row: an empty text is found in any string, so
            // the first would prove nothing, and the second asks for an input error.
            continue;
        }
        EXPECT_NE(warned.find(c.error), std::string::npos) << warned;
        // The message alone is not enough. The refusal must also be recorded as an input error,
        // which the status of 0 above does not show.
        EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    }
}

}  // namespace
}  // namespace marvex::testing
