// The deck's references and words of the case cards (disturbance selection, polynomial
// inputs, load combinations, actuators, constraints, Monte Carlo), judged with the deck: the
// file card a source word needs (whatever card order chose its form), the surfaces of the
// polynomial inputs, the cards that would add nothing, and the words read by their first
// letters or applied by a later reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkrun.hpp"

namespace marvex::testing {
namespace {

// Each TEST_F gets a fresh fixture, but one test may call run several times. The checks after a
// run read warnings() and ctx, so they must stand before the next run call.
class CaseCardRefs : public CheckRun {
protected:
    // The run's warnings joined into one text.
    std::string warned()
    {
        std::string out;
        // The newline after each warning line lets one expected string span several lines, as in
        // "columns 17-24:\n   file card"; a search line by line could not match it.
        for (const std::string& l : warnings()) out += l + "\n";
        return out;
    }
};

const std::string kCaseCardsNastran = card({"FEAPROG", "NASTRAN", "MM"});

// A file card is looked up after the whole deck is read, so a case may put it before or after the
// card whose word needs it.
TEST_F(CaseCardRefs, ASourceWordNeedsItsFileCard)
{
    // One deck and its outcome. The deck leaves out the SOL FIT card that the loop puts in front,
    // so the deck line numbers in error are one higher than the position in this list.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        // The text is searched as a substring, so it may stop in the middle of a message, as the
        // DFFILE1% case does.
        std::string error;  // empty: the deck has what the word needs
    };
    const std::vector<Case> cases = {
        {"FE ranges without DFFILE%", {kCaseCardsNastran, card({"DISTYP", "NO", "RANGES"})},
         " **Error: DISTYP on deck line 3, field 3, columns 17-24:\n   file card \"DFFILE%\" is not defined\n"
         "   the deck has no such card; the disturbance cases are read from its file\n"},
        {"the list DFOPT chooses after the DISTYP card",
         {kCaseCardsNastran, card({"DISTYP", "NO", "ALL"}), card({"DFOPT", "DFFILE1"}), "DFFILE% a.pch"},
         " **Error: DISTYP on deck line 3, field 3, columns 17-24:\n   file card \"DFFILE1%\""},
        {"the list of DFOPT", {kCaseCardsNastran, card({"DFOPT", "DFFILE2"}), "DFFILE2%a.pch", "        0", card({"DISTYP", "NO", "ALL"})}, ""},
        {"DFFILE % with its blank", {kCaseCardsNastran, card({"DISTYP", "NO", "RANGES"}), "DFFILE % a.pch"}, ""},
        {"a blank field 3 is no word (every case by default)", {kCaseCardsNastran, card({"DISTYP", "NO"})}, ""},
        {"the vector cases without VECFILE%", {card({"DISTYP", "NO", "NONE", "ALL"})},
         " **Error: DISTYP on deck line 2, field 4, columns 25-32:\n   file card \"VECFILE%\" is not defined"},
        {"the polynomial file", {card({"DISTYP", "NO", "NONE", "NONE", "BOTH"})},
         " **Error: DISTYP on deck line 2, field 5, columns 33-40:\n   file card \"DPFILE%\" is not defined"},
        {"the polynomial cards alone need no file", {card({"DISTYP", "NO", "NONE", "NONE", "DATA"})}, ""},
        {"the actuator results", {kCaseCardsNastran, card({"SOL", "ACT"}), card({"ACTTYP", "NO", "RANGES"})},
         " **Error: ACTTYP on deck line 4, field 3, columns 17-24:\n   file card \"AFFILE%\" is not defined"},
        {"the actuator polynomial file", {card({"SOL", "ACT"}), card({"ACTTYP", "NO", "NONE", "NONE", "FILE"}), "APFILE% a.txt"}, ""},
        {"the constraint file", {card({"SOL", "ACT"}), card({"ACEPRM", "BOTH"})},
         " **Error: ACEPRM on deck line 3, field 2, columns 9-16:\n   file card \"ACEFILE%\" is not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = c.deck;
        deck.insert(deck.begin(), card({"SOL", "FIT"}));
        // The run returns 0 even when the deck has an input error; the error shows in the warnings
        // and in inputerror, which are checked below.
        ASSERT_EQ(run(deck), 0) << screen;
        const std::string w = warned();
        if (c.error.empty()) {
            // Other warnings may appear here; what must be absent is a complaint about a file
            // card, together with a count of 0.
            EXPECT_EQ(w.find("file card"), std::string::npos) << w;
            EXPECT_EQ(ctx.cardcounts.inputerror, 0) << w;
        } else {
            EXPECT_NE(w.find(c.error), std::string::npos) << w;
            // Exactly one, so the missing file may not be counted twice or bring a second error
            // with it.
            EXPECT_EQ(ctx.cardcounts.inputerror, 1);
        }
    }
    // A run that does not read the source is warned.
    ASSERT_EQ(run({card({"SOL", "FIT"}), card({"ACTTYP", "NO", "NONE", "RANGES"})}), 0);
    // The same kind of missing file card is an error under SOL ACT, which reads the actuator
    // cases. Here SOL FIT does not, so the last line of the message changes and inputerror stays
    // 0.
    EXPECT_NE(warned().find("   the deck has no such card; SOL FIT does not use it\n"), std::string::npos) << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

TEST_F(CaseCardRefs, TheSurfacesOfThePolynomialInputsAreDefined)
{
    // This card goes last in the decks below, after the cards that name a surface, so a lookup
    // made while the cards are being read would wrongly miss surface 1.
    const std::string s1 = card({"SURFACE", "1", "M1", "PROP", "0"});
    // An entry on no surface stops the run that reads it, wherever the SURFACE card stands.
    ASSERT_EQ(run({card({"DISTYP", "NO", "NONE", "NONE", "DATA"}), card({"DPINP", "1", "7", "2", "0", "0.1"}), s1}), 0);
    EXPECT_NE(warned().find(" **Error: DPINP on deck line 2, field 3, columns 17-24: surface 7 is not defined\n"
                            "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;\n   the case would lack the term\n"),
              std::string::npos)
        << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    // The deck differs from the one before in field 3 alone, 1 in place of 7, which shows that the
    // surface id caused the error.
    ASSERT_EQ(run({card({"DISTYP", "NO", "NONE", "NONE", "DATA"}), card({"DPINP", "1", "1", "2", "0", "0.1"}), s1}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << warned();
    // With the source off, a warning.
    ASSERT_EQ(run({card({"DHINP", "1", "7"}), card({"", "0", "0"}), asmline("map.int"), s1}), 0);
    // No DISTYP card selects the polynomial source here, so the undefined surface 7 gives a
    // warning with a different last line and no input error.
    EXPECT_NE(warned().find(" **Warning: DHINP on deck line 1, field 3, columns 17-24:\n   surface 7 is not defined\n"
                            "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;\n   the run does not use it\n"),
              std::string::npos)
        << warned();
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    // A parameter card on no surface is ignored.
    ASSERT_EQ(run({card({"SOL", "ACT"}), card({"ACTTYP", "NO", "NONE", "NONE", "DATA"}), card({"APPRM", "13", "ZRN"}), s1}), 0);
    EXPECT_NE(warned().find(" **Warning: APPRM card on deck line 3 ignored:\n   no surface 13 is defined in the deck\n"),
              std::string::npos)
        << warned();
}

TEST_F(CaseCardRefs, CardsThatWouldAddNothingAreWarned)
{
    const std::string s1 = card({"SURFACE", "1", "M1", "PROP", "0"});
    // The 0 in field 3 of SENSOR names no node, and NO in field 3 of ARBAUG asks for no actuator.
    // Both cards are well formed, so the run goes on and the warnings are the one sign that they
    // had no effect.
    ASSERT_EQ(run({card({"SOL", "ACT"}), s1, card({"SENSOR", "1", "0"}), card({"ARBAUG", "1", "NO"})}), 0);
    EXPECT_NE(warned().find(" **Warning: SENSOR card on deck line 3 adds no sensor:\n"
                            "   fields 3-9 name no node (0 or blank names none)\n"),
              std::string::npos)
        << warned();
    EXPECT_NE(warned().find(" **Warning: ARBAUG card on deck line 4 adds no actuator:\n   none of fields 3-8 holds YES\n"),
              std::string::npos)
        << warned();
    // The two counts confirm the warnings: nothing was stored for either card.
    EXPECT_EQ(ctx.sensortab.npairs, 0);
    EXPECT_EQ(ctx.cardcounts.arbaug, 0);

    // Step ranges asked for and not given.
    const std::string noranges = "   its steps are RANGES and no range line gives one; the entry adds no case\n";
    ASSERT_EQ(run({card({"DFCASE1", "1", "", "", "", "RANGES"}), card({"DFCASE1", "2", "", "", "", "RANGES"}),
                   card({"", "0.", "1."})}),
              0);
    EXPECT_NE(warned().find(" **Warning: DFCASE1 on deck line 1 selects no step:\n" + noranges), std::string::npos) << warned();
    EXPECT_EQ(warned().find("deck line 2 selects no step"), std::string::npos) << warned();
    // This DFCASE1 has no step word of its own and takes RANGES from the DFSTPD1 card after it, so
    // the check cannot be made when DFCASE1 is read.
    ASSERT_EQ(run({card({"DFCASE1", "1"}), card({"DFSTPD1", "RANGES"})}), 0);
    EXPECT_NE(warned().find(" **Warning: DFCASE1 on deck line 1 selects no step:\n"
                            "   its steps are DFSTPD1's RANGES and no range line gives one;\n   the entry adds no case\n"),
              std::string::npos)
        << warned();
    // One range line under DFSTPD1 is enough to clear the warning of the DFCASE1 entry that
    // depends on it.
    ASSERT_EQ(run({card({"DFCASE1", "1"}), card({"DFSTPD1", "RANGES"}), card({"", "0.", "1."})}), 0);
    EXPECT_EQ(warned().find("selects no step"), std::string::npos) << warned();
}

TEST_F(CaseCardRefs, WordsReadByTheirFirstLettersOrLaterAreWarnedWithTheDeck)
{
    ASSERT_EQ(run({card({"SOL", "ACT"}), card({"ACEQN", "1", "EQUAL", "0."}), card({"", "1", "", "1.", "FEA"}),
                   card({"ACEQN", "2", "LESS", "0."}), card({"", "1", "", "1.", "FEAX"}), card({"ACEGEN1", "3", "CIRC"}),
                   asmline("pos.txt"), card({"ADSPRM", "ITMAX", "50", "ITMAXX", "60"}), card({"MCCON", "4", "GE", "1."})}),
              0);
    const std::string w = warned();
    // EQUAL begins with the accepted word EQ and passes without a warning; LESS does not begin
    // with LT and is warned, though the meaning it falls back to is the same.
    EXPECT_EQ(w.find("\"EQUAL\""), std::string::npos) << w;
    EXPECT_NE(w.find(" **Warning: line 4, ACEQN field 3, columns 17-24:\n"
                     "   unknown word \"LESS\" taken as LT (at most)\n   ACEQN field 3, columns 17-24 takes LT, GT or EQ\n"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("ACEQN line 2 field 5, columns 33-40:\n   unknown word \"FEAX\" keeps the source of the term before it\n"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("ACEGEN1 field 3, columns 17-24:\n   unknown word \"CIRC\" keeps the region of the ACEGEN1 card before it\n"
                     "   ACEGEN1 field 3, columns 17-24 takes NONE, ELLI or RECT\n"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("ADSPRM field 4, columns 25-32: unknown word \"ITMAXX\" ignored\n"
                     "   ADSPRM field 4, columns 25-32 takes ISTRAT, IOPT, IONED, IPRINT, ITMAX,\n"),
              std::string::npos)
        << w;
    // ITMAX keeps its 50. Had ITMAXX been matched by its first letters, the 60 after it would have
    // replaced the value.
    EXPECT_EQ(ctx.optprm.ivalue[5], 50);
    // GE falls back to LT, which turns "at least" into "at most", so without this warning the
    // constraint would be reversed unnoticed.
    EXPECT_NE(w.find("MCCON field 3, columns 17-24:\n   unknown word \"GE\" taken as LT (at most)\n"), std::string::npos) << w;
}

// The large form of DFCASEN reads its step word by position: the warning names it as the
// page does.
TEST_F(CaseCardRefs, TheLargeDfcasenNamesItsStepField)
{
    ASSERT_EQ(run({lcard({"DFCASEN*", "44"}), lcard({"*"}), asmline("NAMED"), lcard({"", "2.", "", "FIRST"})}), 0);
    EXPECT_NE(warned().find(" **Warning: line 4, DFCASEN* line 3 field 4, columns 41-56:\n   unknown word \"FIRST\" ignored\n"),
              std::string::npos)
        << warned();
}

}  // namespace
}  // namespace marvex::testing
