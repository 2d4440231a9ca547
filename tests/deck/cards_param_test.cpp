// PARAM, DIAGPRT and NCELL cards.
#include <gtest/gtest.h>

#include "deckrun.hpp"
#include "run/deckrefs.hpp"

namespace marvex::testing {
namespace {

// Each row runs its own deck and compares one number. Rows on blank or unknown words first store
// another value with an earlier card: ZEROSLP is set to NO before the blank card, so the expected
// 1 can only come from the blank itself, and OUTNAS keeps the 3 of DEBUG when MAYBE follows.
TEST(ParamCards, StoredValues)
{
    // Names are matched as written, in upper case and from the first column of their field: "
    // 92" is ignored, although the right-justified 20 on NCELL* is read as a number. In the large
    // form some names carry their own '*' and some do not, so DR3TEST* and ZEMAX1 work there while
    // DR3TEST and ZEMAX1* are ignored. A real without a point has three implied decimals, so 5
    // becomes 0.005. The NCELL row packs two counts into one number: 30 * 100 + 0, the blank count
    // being 0.
    runcases({
        {"ZEROSLP blank stores 1", {card({"PARAM", "ZEROSLP", "NO"}), card({"PARAM", "ZEROSLP"})},
         [](Rec c) { return c.iparam[14]; }, 1},
        {"SKIPFAC blank stores 1", {card({"PARAM", "SKIPFAC", "NO"}), card({"PARAM", "SKIPFAC"})},
         [](Rec c) { return c.iparam[45]; }, 1},
        {"other words blank store 0", {card({"PARAM", "NODATA", "YES"}), card({"PARAM", "NODATA"})},
         [](Rec c) { return c.iparam[6]; }, 0},
        {"OUTNAS YES is 2", {card({"PARAM", "OUTNAS", "YES"})}, [](Rec c) { return c.iparam[13]; }, 2},
        {"OUTNAS copy", {card({"PARAM", "OUTNAS", "YES"})}, [](Rec c) { return codeof(c.outopts.outnas); }, 2},
        {"unknown word keeps the value and refreshes the copy",
         {card({"PARAM", "OUTNAS", "DEBUG"}), card({"PARAM", "OUTNAS", "MAYBE"})}, [](Rec c) { return codeof(c.outopts.outnas); }, 3},
        {"OUTANS copy", {card({"PARAM", "OUTANS", "YES"})}, [](Rec c) { return c.outopts.outans; }, 2},
        {"OUTCGNS copy", {card({"PARAM", "OUTCGNS", "YES"})}, [](Rec c) { return c.outopts.outcgns; }, 1},
        {"COUPDMP UNCOUP", {card({"PARAM", "COUPDMP", "UNCOUP"})}, [](Rec c) { return c.iparam[17]; }, -1},
        {"DR3TEST* in the large form", {lcard({"PARAM*", "DR3TEST*", "YES"})}, [](Rec c) { return c.iparam[32]; }, 1},
        {"DR3TEST without '*' in the large form is ignored", {lcard({"PARAM*", "DR3TEST", "YES"})},
         [](Rec c) { return c.iparam[32]; }, 0},
        {"ZEMAX1* is not a large name", {lcard({"PARAM*", "ZEMAX1*", "YES"})}, [](Rec c) { return c.iparam[1]; }, 0},
        {"ZEMAX1 large", {lcard({"PARAM*", "ZEMAX1", "YES"})}, [](Rec c) { return c.iparam[1]; }, 1},
        {"XHITOUT is small only", {lcard({"PARAM*", "XHITOUT", "YES"})}, [](Rec c) { return c.iparam[41]; }, 0},
        {"XHITOUT small", {card({"PARAM", "XHITOUT", "YES"})}, [](Rec c) { return c.iparam[41]; }, 1},
        {"92 right-justified is ignored", {card({"PARAM", "      92", "5"})}, [](Rec c) { return c.iparam[92]; }, 0},
        {"92 left-justified", {card({"PARAM", "92", "5"})}, [](Rec c) { return c.iparam[92]; }, 5},
        {"MAXPOL integer", {card({"PARAM", "MAXPOL", "120"})}, [](Rec c) { return c.iparam[11]; }, 120},
        {"ACTLOOP* integer", {lcard({"PARAM*", "ACTLOOP*", "7"})}, [](Rec c) { return c.iparam[35]; }, 7},
        {"lower-case name ignored", {card({"PARAM", "maxpol", "120"})}, [](Rec c) { return c.iparam[11]; }, 0},
        {"unknown name ignored", {card({"PARAM", "NOSUCH", "1"})}, [](Rec c) { return c.iparam[11]; }, 0},
        {"real with implied decimals", {card({"PARAM", "LOSZERO", "5"})}, [](Rec c) { return c.rparam[3]; }, 0.005},
        {"large real", {lcard({"PARAM*", "UTINY", "1.0E-12"})}, [](Rec c) { return c.rparam[6]; }, 1.0e-12},
        {"PRETOL value", {card({"PARAM", "PRETOL", "0.01"})}, [](Rec c) { return c.rparam[2]; }, 0.01},
        {"PRETOL to every slot", {card({"PARAM", "PRETOL", "0.01"})}, [](Rec c) { return c.surftab.pretol[999]; }, 0.01},
        {"PRETOL value leaves the switch", {card({"PARAM", "PRETOL", "0.01"})}, [](Rec c) { return c.pretolsw; }, 0},
        {"PRETOL blank", {card({"PARAM", "PRETOL"})}, [](Rec c) { return c.surftab.pretol[5]; }, 0.0},
        {"PRETOL blank switch", {card({"PARAM", "PRETOL"})}, [](Rec c) { return c.pretolsw; }, -1},
        {"CONVLOS first", {card({"PARAM", "CONVLOS", "3", "4"})}, [](Rec c) { return c.losconv[1]; }, 3},
        {"CONVLOS second", {card({"PARAM", "CONVLOS", "3", "4"})}, [](Rec c) { return c.losconv[2]; }, 4},
        {"DIAGPRT MED", {card({"DIAGPRT", "MED"})}, [](Rec c) { return c.outopts.diagprt; }, 2},
        {"DIAGPRT blank keeps", {card({"DIAGPRT", "HIGH"}), card({"DIAGPRT", ""})}, [](Rec c) { return c.outopts.diagprt; }, 3},
        {"DIAGPRT* NONE", {lcard({"DIAGPRT*", "NONE"})}, [](Rec c) { return c.outopts.diagprt; }, 0},
        {"NCELL", {card({"NCELL", "10", "", "30"})}, [](Rec c) { return c.cellgrid.nz * 100 + c.cellgrid.ny; }, 3000},
        {"NCELL* right-justified", {lcard({"NCELL*", "              20"})}, [](Rec c) { return c.cellgrid.nx; }, 20},
    });
}

TEST(ParamCards, VersionLabels)
{
    // A label holds exactly eight characters: the shorter one is filled with blanks, and the
    // longer one loses everything after the eighth, even though the large field could hold it.
    DeckRun run({card({"PARAM", "ZOSVER", "21.3"}), lcard({"PARAM*", "ABQVER", "2019-HF5-EXTRA"})});
    EXPECT_EQ(run.ctx.verlabel[3], "21.3    ");
    EXPECT_EQ(run.ctx.verlabel[1], "2019-HF5");
}

TEST(ParamCards, NonNumericIntegerStops)
{
    // The text is a valid real but not an integer, and it is not rounded or cut to 1. Unlike an
    // unknown word or a number out of range, it ends the run with status 1.
    DeckRun run({card({"PARAM", "MAXPOL", "1.5"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("card PARAM, field 3, columns 17-24"), std::string::npos) << run.screen;
}

// A word a parameter does not take is warned naming the parameter, the field and the
// words it takes; the value stays.
TEST(ParamCards, AWordAParameterDoesNotTakeListsItsWords)
{
    // COUPLED begins with COUP, so the test also shows that the whole word is compared and not
    // just its start. The first card stores 1, which differs from the starting value, so a reset
    // by the second card would be noticed.
    DeckRun run({card({"PARAM", "COUPDMP", "COUP"}), card({"PARAM", "COUPDMP", "COUPLED"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.iparam[17], 1);
    // The whole screen text is compared, which also proves that the valid first card prints
    // nothing.
    EXPECT_EQ(run.screen, " **Warning: line 2, PARAM COUPDMP field 3, columns 17-24:\n"
                          "   unknown word \"COUPLED\" ignored\n"
                          "   PARAM COUPDMP field 3, columns 17-24 takes AUTO, UNCOUP or COUP\n");
}

// A count, size or tolerance below 0, or a code outside its list, is an input error that
// names the parameter, the value and what it takes.
TEST(ParamCards, ANumberOutsideWhatTheParameterTakesIsAnInputError)
{
    struct Case {
        const char* what;
        std::string line;
        std::string error;  // the first line, after the blank one; empty: none
        std::string takes;
    };
    // The last three cases sit exactly on the lowest value allowed, -1 or 0, and must pass without
    // a word. The columns in the messages depend on the form: field 3 is columns 17-24 on PARAM
    // but 25-40 on PARAM*, whose fields after the keyword are 16 wide. The value is printed as a
    // number and not as typed, so -.001 appears as -0.001.
    const std::vector<Case> cases = {
        {"negative tolerance", card({"PARAM", "FSTTOL", "-.001"}),
         " **Error: PARAM on deck line 1, field 3, columns 17-24: -0.001 is below 0", "   PARAM FSTTOL takes 0 or more"},
        {"a code outside its list", lcard({"PARAM*", "NCTYPE", "3"}),
         " **Error: PARAM* on deck line 1, field 3, columns 25-40: 3 is above 2", "   PARAM NCTYPE takes 0 to 2"},
        {"a system id below the frame of the surface", card({"PARAM", "OUTSMCS", "-2"}),
         " **Error: PARAM on deck line 1, field 3, columns 17-24: -2 is below -1", "   PARAM OUTSMCS takes -1 or more"},
        {"a conversion system below none", card({"PARAM", "CONVLOS", "-3", "1"}),
         " **Error: PARAM on deck line 1, field 3, columns 17-24: -3 is below -1", "   PARAM CONVLOS takes -1 or more"},
        {"negative cells", card({"NCELL", "10", "-1"}), " **Error: NCELL on deck line 1, field 3, columns 17-24: -1 cells",
         "   a cell count is 0 (the default: 10 along x and y, 1 along z) or more"},
        {"the frame of the surface", card({"PARAM", "OUTSMCS", "-1"}), "", ""},
        {"no conversion", card({"PARAM", "CONVLOS", "-1"}), "", ""},
        {"a zero tolerance", card({"PARAM", "APERTOL", "0."}), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case keeps the error count and the screen text of one case out of the
        // next.
        DeckRun run({c.line});
        // An input error is counted but leaves the status at 0, unlike a field that cannot be read
        // as a number. A caller that looks only at the status would miss it.
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(run.ctx.cardcounts.inputerror, c.error.empty() ? 0 : 1);
        // The message starts with a blank line, and an accepted value must leave the screen empty.
        EXPECT_EQ(run.screen, c.error.empty() ? "" : "\n" + c.error + "\n" + c.takes + "\n");
    }
}

// PARAM OUTSMCS and PARAM CONVLOS name a coordinate system: their value is noted for the
// judgement of the references once the model gives its systems (-1 names none, 0 is the
// basic system).
TEST(ParamCards, TheSystemsOfOutsmcsAndConvlosAreNoted)
{
    // Three notes are expected from four cards: SOL names no system, and the second number of
    // CONVLOS, the 1 in field 4, is not noted. The blank first number of CONVLOS is noted as 0.
    DeckRun run({card({"SOL", "FIT"}), card({"PARAM", "OUTSMCS", "77"}), lcard({"PARAM*", "OUTSMCS", "-1"}),
                 card({"PARAM", "CONVLOS", "", "1"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::vector<RefNote>& notes = run.ctx.deckrefs.notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].row->kind, RefKind::Cord);
    // The note keeps the deck line, the keyword as typed and the columns, so that a message
    // written after the deck has been read can still point to the field.
    EXPECT_EQ(notes[0].line, 2);
    EXPECT_EQ(notes[0].card, "PARAM");
    EXPECT_EQ(notes[0].place.field, 3);
    EXPECT_EQ(notes[0].place.firstcol, 17);
    EXPECT_EQ(notes[0].first, 77);
    EXPECT_FALSE(refisnone(notes[0]));
    EXPECT_EQ(notes[1].card, "PARAM*");
    EXPECT_EQ(notes[1].place.firstcol, 25);
    // A value that names no system is noted all the same; refisnone tells it apart. It holds for
    // -1 and for 0, but not for 77.
    EXPECT_TRUE(refisnone(notes[1]));
    EXPECT_EQ(notes[2].first, 0);  // the basic system
    EXPECT_TRUE(refisnone(notes[2]));
}

}  // namespace
}  // namespace marvex
