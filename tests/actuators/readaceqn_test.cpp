// Constraint equations: the small- and large-field ACEQN cards of the deck, the lines of the
// constraint file, their format errors, the row order of BOTH and the row counts.
#include "actuators/readaceqn.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acetest.hpp"

namespace marvex {
namespace {

using testing::AceAct;
using testing::card;

// Checks how constraint equations from ACEQN cards and from the constraint file become normalised
// rows of the actuator constraint matrix. Most tests load a deck with the same six actuators, run
// setup() and compare ids, relation codes and coefficients; the last one calls the two row
// counters directly. A row is divided by |RHS| and holds the negated RHS in its last column, a GT
// row changes sign throughout and an EQ equation gives two opposite rows. Equations are walked
// once to count rows and once to fill them, so both walks must agree.
class ReadAceqn : public testing::AceSetup {};

// FEA cases 9..13 and a vector-file case 10: columns 1..6, constant in column 7.
const std::vector<AceAct> kReadaceqnActs = {{9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {10, 2}};

// A line of 16-column fields, right-justified, after an 8-column keyword.
std::string readaceqn_large(const std::string& kw, const std::vector<std::string>& fields)
{
    std::string line = padto(kw, 8);
    // A field may have at most 16 characters, because the padding length is an unsigned difference
    // that would wrap for a longer one.
    for (const std::string& f : fields) line += std::string(16 - f.size(), ' ') + f;
    return line;
}

// rel is the number codeof gives for the relation: 0 for LT, 1 for GT and 2 for EQ. An EQ equation
// needs two of these entries with the same id.
struct ReadaceqnRow {
    int id, rel;
    std::vector<double> values;  // columns 1..7
};

TEST_F(ReadAceqn, DeckEquations)
{
    const std::string data = card({"ACEPRM", "DATA"});
    // A term line holds a first id, a last id, a coefficient and a source word. With GT and RHS
    // 2.0 the range 10 to 12 at 1.0 gives 1 / 2 = 0.5 in columns 2 to 4, negated to -0.5, and the
    // constant becomes 1. Case 10 exists twice, so the source word decides between column 2 (FEA)
    // and column 6 (VEC). Where terms overlap the later one counts: with RHS 4, case 11 gets 2 / 4
    // = 0.5 and not 0.75.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::vector<ReadaceqnRow> rows;
    } cases[] = {
        {"GT: divided by |RHS| and negated",
         {data, card({"ACEQN", "3", "GT", "2.0"}), card({"", "10", "12", "1.0", "FEA"})},
         {{3, 1, {0, -0.5, -0.5, -0.5, 0, 0, 1.0}}}},
        {"EQ: the second row is the negated first",
         {data, card({"ACEQN", "3", "EQ", "2.0"}), card({"+", "10", "12", "1.0"})},
         {{3, 2, {0, 0.5, 0.5, 0.5, 0, 0, -1.0}}, {3, 2, {0, -0.5, -0.5, -0.5, 0, 0, 1.0}}}},
        {"RHS 0 leaves the coefficients unscaled; a field of 5 reads 0.005",
         {data, card({"ACEQN", "4", "LT"}), card({"", "9", "", "2.0"}), card({"", "13", "0", "5"})},
         {{4, 0, {2.0, 0, 0, 0, 0.005, 0, 0}}}},
        {"a later coefficient on the same case replaces the earlier one",
         {data, card({"ACEQN", "5", "", "4."}), card({"", "10", "12", "1."}), card({"", "11", "11", "2."})},
         {{5, 0, {0, 0.25, 0.5, 0.25, 0, 0, -1.0}}}},
        {"VEC terms name vector-file cases only",
         {data, card({"ACEQN", "6", "LT", "1."}), card({"", "10", "10", "3.", "VEC"})},
         {{6, 0, {0, 0, 0, 0, 0, 3.0, -1.0}}}},
        {"a large-field equation right after a small-field one",
         {data, card({"ACEQN", "1", "LT", "1."}), card({"", "9", "", "1."}),
          padto("ACEQN*", 8) + std::string(15, ' ') + "7" + padto("GT", 16) + std::string(13, ' ') + "4.0", readaceqn_large("*", {"12", "", "2.0"}) + "FEA"},
         {{1, 0, {1.0, 0, 0, 0, 0, 0, -1.0}}, {7, 1, {0, 0, 0, -0.5, 0, 0, 1.0}}}},
        {"an EQ equation ended by the end of the deck is closed",
         {data, card({"ACEQN", "8", "EQ", "1."}), card({"", "13", "", "1."})},
         {{8, 2, {0, 0, 0, 0, 1.0, 0, -1.0}}, {8, 2, {0, 0, 0, 0, -1.0, 0, 1.0}}}},
        {"a comment line ends the equation; the terms after it are passed over",
         {data, card({"ACEQN", "9", "LT", "1."}), card({"", "9", "", "1."}), "$ a comment", card({"", "11", "", "1."})},
         {{9, 0, {1.0, 0, 0, 0, 0, 0, -1.0}}}},
        {"a blank line after a small-field header is a term on case 0",
         {data, card({"ACEQN", "2", "LT", "1."}), "", card({"", "9", "", "1."})},
         {{2, 0, {1.0, 0, 0, 0, 0, 0, -1.0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deck(c.deck, kReadaceqnActs);
        ASSERT_TRUE(setup()) << screen;
        // An EQ equation counts as two rows even when the deck ends right after its terms, so its
        // mirrored row must be written there too.
        ASSERT_EQ(derived.ncon, static_cast<int>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(acecon.ids[r], c.rows[r].id);
            EXPECT_EQ(codeof(acecon.rel[r]), c.rows[r].rel);
            // The comparison is exact; the expected values include the zeros of actuators that the
            // equation does not name.
            EXPECT_EQ(row(static_cast<int>(r + 1)), c.rows[r].values);
        }
    }
}

TEST_F(ReadAceqn, ARealWithoutItsPointIsWarnedOncePerLine)
{
    deck({card({"ACEPRM", "DATA"}), card({"ACEQN", "4", "LT", "2"}), card({"", "9", "", "2.0"}),
          card({"", "13", "0", "5"})},
         kReadaceqnActs);
    ASSERT_TRUE(setup()) << screen;
    const std::string rep = report();
    EXPECT_NE(rep.find(" **Warning: line 2, ACEQN field 4, columns 25-32: no decimal point\n"
                       "   \"2\" read as 0.002 (3 implied decimals); write \"2.\" for 2.0\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find(" **Warning: line 4, ACEQN line 2 field 4, columns 25-32: no decimal point\n"), std::string::npos)
        << rep;
    // The equations are walked twice (counted, then filled): each line is warned once.
    std::size_t n = 0;
    for (std::size_t at = rep.find("no decimal point"); at != std::string::npos; at = rep.find("no decimal point", at + 1))
        ++n;
    EXPECT_EQ(n, 2u) << rep;
}

TEST_F(ReadAceqn, DeckSourceWordsCarryOverAndWarn)
{
    // QQQ comes before any valid word, XYZ after a VEC in the equation before it, so the two show
    // the starting code and the carried one.
    deck({card({"ACEPRM", "DATA"}), card({"ACEQN", "21", "LT", "1."}), card({"", "9", "", "1.", "QQQ"}),
          card({"", "10", "", "1.", "VEC"}), card({"ACEQN", "22", "LT", "1."}), card({"", "10", "", "2.", "XYZ"})},
         kReadaceqnActs);
    ASSERT_TRUE(setup()) << screen;
    // Before any valid word the code is FEA; afterwards the previous term's code carries on.
    EXPECT_EQ(row(1), (std::vector<double>{1.0, 0, 0, 0, 0, 1.0, -1.0}));
    // The carried code survives the start of a new equation: case 10 gets its 2.0 in the
    // vector-file column 6, not in column 2.
    EXPECT_EQ(row(2), (std::vector<double>{0, 0, 0, 0, 0, 2.0, -1.0}));
    // The deck reader names the words, with the field and the words it takes; the
    // constraint rows do not name them again.
    EXPECT_NE(run.screen.find(" **Warning: line 3, ACEQN line 2 field 5, columns 33-40:\n"
                              "   unknown word \"QQQ\" keeps the source of the term before it\n"
                              "   ACEQN line 2 field 5, columns 33-40 takes FEA, VEC, POL, HIT or ZINT\n"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find(" **Warning: line 6, ACEQN line 2 field 5, columns 33-40:\n"
                              "   unknown word \"XYZ\" keeps the source of the term before it\n"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(report().find("is not recognised"), std::string::npos) << report();
}

TEST_F(ReadAceqn, DeckNumberThatCannotBeReadStopsWithTheLine)
{
    // The deck reader reads the term lines: the deck stops as it is read.
    testing::DeckRun bad({card({"ACEPRM", "DATA"}), card({"ACEQN", "3", "GT", "2.0"}), card({"", "10", "1x", "1.0"})});
    // A bare DeckRun is enough, as the failure belongs to reading the deck and no constraint setup
    // is reached.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.screen.find(" **Error: Input conversion error in deck "), std::string::npos) << bad.screen;
    EXPECT_NE(bad.screen.find(", line 3\n"), std::string::npos) << bad.screen;
    EXPECT_NE(bad.screen.find("   card ACEQN, line 2 field 3, columns 17-24: \"1x      \" is not an integer"), std::string::npos)
        << bad.screen;
}

TEST_F(ReadAceqn, ConstraintFileLines)
{
    // A file line is id, relation, RHS and then groups of first id, last id, coefficient and
    // source word. In "8 LT 1.5e3 10 10 3.0 FEA" the coefficient becomes 3 / 1500 = 0.002. A group
    // without its source field is dropped, but the line keeps its row with the constant alone. In
    // "9 5 2 11 11 1. FEA" the 5 stands in the relation's place and the RHS is still the third
    // field, so the coefficient is 1 / 2 = 0.5.
    struct Case {
        const char* what;
        std::string line;
        std::vector<ReadaceqnRow> rows;
    } cases[] = {
        {"id, EQ and RHS only", "7,EQ,2", {{7, 2, {0, 0, 0, 0, 0, 0, -1.0}}, {7, 2, {0, 0, 0, 0, 0, 0, 1.0}}}},
        {"a lower-case exponent", "8 LT 1.5e3 10 10 3.0 FEA", {{8, 0, {0, 0.002, 0, 0, 0, 0, -1.0}}}},
        {"an empty last id acts on the first id", "9,GT,2,10,,4,FEA", {{9, 1, {0, -2.0, 0, 0, 0, 0, 1.0}}}},
        {"two commas before the source word give FEA", "9,LT,2,10,11,4,,", {{9, 0, {0, 2.0, 2.0, 0, 0, 0, -1.0}}}},
        {"one comma after the coefficient drops the term", "9,LT,2,10,11,4,", {{9, 0, {0, 0, 0, 0, 0, 0, -1.0}}}},
        {"a line ending at the coefficient drops the term", "9 LT 2 10 11 4", {{9, 0, {0, 0, 0, 0, 0, 0, -1.0}}}},
        {"a last id of 1-2 means the first id", "9,LT,2,10,1-2,4,FEA", {{9, 0, {0, 2.0, 0, 0, 0, 0, -1.0}}}},
        {"source words compared by their first three letters", "9 LT 1 10 10 1. VECTOR 9 9 2. FEAX",
         {{9, 0, {2.0, 0, 0, 0, 0, 1.0, -1.0}}}},
        {"an unknown word names no actuator", "9 LT 1 10 10 1. ABC", {{9, 0, {0, 0, 0, 0, 0, 0, -1.0}}}},
        {"a numeric second field is LT, not the RHS", "9 5 2 11 11 1. FEA", {{9, 0, {0, 0, 0.5, 0, 0, 0, -1.0}}}},
        {"an empty id becomes the row number", ",GT,1", {{1, 1, {0, 0, 0, 0, 0, 0, 1.0}}}},
        {"a blank line gives no row", "   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written anew for each line tested, before the deck that names it is set up.
        file("cons.txt", c.line + "\n");
        // The count taken from the text alone must equal the rows that setup() fills; a difference
        // would leave rows missing or in excess.
        EXPECT_EQ(aceqnlinerows(c.line), static_cast<int>(c.rows.size()));
        deck({card({"ACEPRM", "FILE"}), "ACEFILE%cons.txt"}, kReadaceqnActs);
        ASSERT_TRUE(setup()) << screen;
        ASSERT_EQ(derived.ncon, static_cast<int>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(acecon.ids[r], c.rows[r].id);
            EXPECT_EQ(codeof(acecon.rel[r]), c.rows[r].rel);
            EXPECT_EQ(row(static_cast<int>(r + 1)), c.rows[r].values);
        }
    }
}

TEST_F(ReadAceqn, FormatErrorsAreAllReportedThenTheRunStops)
{
    // The entry number in a message is the field's place on the line, so the first case id is
    // entry 4 and the coefficient entry 6. The text 1-2 is refused as a coefficient here, although
    // it is accepted as a last id.
    const std::vector<std::string> bad = {
        "x1,LT,2",                 // id that is no integer
        "5,LT,1.5E3",              // upper-case exponent: text
        "6,LT,2,1.5,10,1,FEA",     // first case id that is no integer
        "7,LT,2,10,10,1-2,FEA",    // coefficient that passes the character test but is no number
        "8,LT,+",                  // RHS that is no number
        "9,LT,2,10,10,4,FEA",      // a good line among them
    };
    std::string text;
    for (const std::string& l : bad) text += l + "\n";
    file("cons.txt", text);
    deck({card({"ACEPRM", "FILE"}), "ACEFILE%cons.txt"}, kReadaceqnActs);
    EXPECT_FALSE(setup());
    // Five of the six lines are wrong. The run stops after the whole file has been checked, so
    // that one run shows the errors together.
    EXPECT_NE(screen.find("***Errors in constraint file=       5  stopped"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Format error"), std::string::npos) << "format errors go to the report only";
    const std::string rep = report();
    const std::string want[] = {
        "\n***Format error on next line: entry=001 must be integer\nx1,LT,2\n",
        "\n***Format error on next line: RHS must be real\n5,LT,1.5E3\n",
        "\n***Format error on next line: entry=004 must be integer\n6,LT,2,1.5,10,1,FEA\n",
        "\n***Format error on next line: entry=006 must be real\n7,LT,2,10,10,1-2,FEA\n",
        "\n***Format error on next line: RHS must be real\n8,LT,+\n",
        "\n\n\n***Errors in constraint file=       5  stopped\n",
    };
    // Each search starts where the last text was found, which checks the order as well: the
    // messages follow the lines of the file and the total comes last. After a miss the position
    // stays put, so the remaining texts are still checked.
    std::size_t at = 0;
    for (const std::string& w : want) {
        const std::size_t p = rep.find(w, at);
        EXPECT_NE(p, std::string::npos) << w << rep;
        if (p != std::string::npos) at = p;
    }
}

TEST_F(ReadAceqn, BothPutsDeckRowsBeforeFileRowsAndReportsTheCounts)
{
    // Four rows come from this file: one for 11, none for the empty line, two for the EQ of 12 and
    // one for 13.
    file("cons.txt", "11,LT,1\n\n12,EQ,1\n13,GT,1\n");
    deck({card({"DIAGPRT", "STD"}), card({"ACEPRM", "BOTH"}), "ACEFILE%cons.txt", card({"ACEQN", "1", "LT", "1."}),
          card({"ACEQN", "2", "GT", "1."})},
         kReadaceqnActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(derived.ncon, 6);
    // The two deck rows come first, then the file rows in line order, with id 12 twice for its
    // pair of opposite rows.
    EXPECT_EQ(acecon.ids, (std::vector<int>{1, 2, 11, 12, 12, 13}));
    EXPECT_EQ(acecon.rel, (std::vector<ConRel>{ConRel::Lt, ConRel::Gt, ConRel::Lt, ConRel::Eq, ConRel::Eq, ConRel::Gt}));
    const std::string rep = report();
    EXPECT_NE(rep.find("\n\n  Actuator ACEQN constraints input\n    # in mvx file=       2\n    # in con file=       4\n"),
              std::string::npos)
        << rep;
    // DATA with a constraint file opens it but counts none of its lines.
    deck({card({"DIAGPRT", "STD"}), card({"ACEPRM", "DATA"}), "ACEFILE%cons.txt", card({"ACEQN", "1", "LT", "1."})},
         kReadaceqnActs);
    ASSERT_TRUE(setup()) << screen;
    // The one row is the deck's LT equation; under DATA the four rows the file could give must not
    // be counted.
    EXPECT_EQ(derived.ncon, 1);
    EXPECT_NE(report().find("    # in mvx file=       1\n    # in con file=       0\n"), std::string::npos);
}

TEST(AceqnRows, HeaderAndLineCounts)
{
    // header is the row count when the line is taken as an ACEQN header of the deck, file the
    // count when it is taken as a line of the constraint file. A header gives 2 for EQ and 1
    // otherwise, and 0 when the keyword is neither ACEQN nor ACEQN*, as with ACEQNX. In the file
    // form the relation must be the second field: "7 EQUAL" counts 2, but "7 2 EQ" counts 1.
    struct Case {
        std::string line;
        int header, file;
    } cases[] = {
        {card({"ACEQN", "1", "EQ"}), 2, 1},  // in the file form "1" is the second field: LT
        {card({"ACEQN", "1", "GT"}), 1, 1},
        {card({"ACEQN*", "1"}), 1, 1},
        {card({"ACEQNX", "1"}), 0, 1},
        {"7 EQ 2", 0, 2},
        {"7 EQUAL", 0, 2},
        {"7", 0, 1},
        {"7 2 EQ", 0, 1},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both functions get the same text, so a line that is valid in one form shows that the
        // other does not take over its rules.
        EXPECT_EQ(aceqnheaderrows(c.line), c.header);
        EXPECT_EQ(aceqnlinerows(c.line), c.file);
    }
}

}  // namespace
}  // namespace marvex
