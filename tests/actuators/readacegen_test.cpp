// Region constraints from ACEGEN1 cards: the region tests, the rows and ids of the pairs,
// the card forms, <job>_ace.csv and the position-file errors.
#include "actuators/readacegen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acetest.hpp"

namespace marvex {
namespace {

using testing::AceAct;
using testing::card;

// Checks how ACEGEN1 cards and their position files become pairs of rows that bound the stroke
// difference of neighbouring actuators. Some tests call acegeninside or nextacegencard directly;
// the others write position files, load a deck with the actuator list and run setup(), then
// compare the rows, relations, ids and texts. The files must exist before setup(), which reads
// them. A row holds one coefficient per actuator and the constant -1 last, so it reads as a sum
// that may not exceed 1.
class ReadAcegen : public testing::AceSetup {};

// FEA cases 101, 102, 103, 105 and a vector-file case 104: columns 1..5, constant in 6.
const std::vector<AceAct> kReadacegenActs = {{101, 1}, {102, 1}, {103, 1}, {105, 1}, {104, 2}};

// Eight blanks fill the keyword field, so the file name starts in column 9.
std::string readacegen_name(const std::string& file)
{
    return "        " + file;
}

// A small-field card: shape, a, b, d, start id, and its position-file line.
std::vector<std::string> readacegen_card(const std::string& id, const std::string& shape, const std::string& a,
                                         const std::string& b, const std::string& d, const std::string& start,
                                         const std::string& file)
{
    // The name line must follow its card directly, because the reader takes the two as one entry.
    return {card({"ACEGEN1", id, shape, a, b, d, start}), readacegen_name(file)};
}

// Puts the head cards first and then the lines of each ACEGEN1 entry in the order given; that
// order decides the rows and the ids. The default head asks for generated constraints alone.
std::vector<std::string> readacegen_deck(std::vector<std::vector<std::string>> cards,
                                         const std::vector<std::string>& head = {card({"ACEPRM", "", "GEN"})})
{
    std::vector<std::string> deck = head;
    for (const auto& c : cards) deck.insert(deck.end(), c.begin(), c.end());
    return deck;
}

TEST(AcegenInside, RegionTests)
{
    // The positions are an id with x and y, and a and b are half-extents. An ellipse point is
    // inside while (dx/a)² + (dy/b)² is at most 1: the offset (2, 0) with a = 2 gives exactly 1,
    // while (1.5, 0.8) with b = 1 gives 0.5625 + 0.64 = 1.2025. A zero half-extent admits not even
    // two coincident points.
    struct Case {
        const char* what;
        int shape;
        double a, b;
        AcegenPos p, q;
        bool inside;
    } cases[] = {
        {"RECT corner on the boundary", acegenshape::kRect, 1, 1, {1, 0, 0}, {2, 1, 1}, true},
        {"RECT beyond a", acegenshape::kRect, 1, 1, {1, 0, 0}, {2, 1.5, 0}, false},
        {"ELLI end of the axis", acegenshape::kElli, 2, 1, {1, 0, 0}, {2, 2, 0}, true},
        {"ELLI outside", acegenshape::kElli, 2, 1, {1, 0, 0}, {2, 1.5, 0.8}, false},
        {"ELLI with a half-extent 0 admits nothing", acegenshape::kElli, 0, 1, {1, 0, 0}, {2, 0, 0}, false},
        {"NONE admits nothing", acegenshape::kNone, 5, 5, {1, 0, 0}, {2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcegenCard card;
        card.shape = c.shape;
        card.a = c.a;
        card.b = c.b;
        EXPECT_EQ(acegeninside(card, c.p, c.q), c.inside);
        // The test must be symmetric, since a pair is examined once and its two rows bound the
        // difference in both directions.
        EXPECT_EQ(acegeninside(card, c.q, c.p), c.inside);
    }
}

// The fields read again from the deck: a real without its point is warned once per line,
// and a field of the '*' line of ACEGEN1* is named by its page's number and columns.
TEST_F(ReadAcegen, FieldsAreNamedAsTheirPageNumbersThem)
{
    // The actuators come from an empty deck; the card lines are then put into the run directly, so
    // that nextacegencard can be driven without the constraint phase.
    deck({}, kReadacegenActs);
    run.ctx.decklines = {
        card({"ACEGEN1", "1", "RECT", "2", "3", "1."}), readacegen_name("a.txt"),
        "ACEGEN1*" + std::string(15, ' ') + "5" + padto("NONE", 16) + std::string(14, ' ') + "1.",
        "*" + std::string(7, ' ') + std::string(15, ' ') + "5" + std::string(14, ' ') + "70", readacegen_name("d.txt"),
    };
    for (int pass = 0; pass < 2; ++pass) {  // the cards are read twice by the constraint phase
        // Both passes start again at the first line with no shape carried over, as two independent
        // readings of the same deck would.
        std::size_t i = 0;
        int shape = acegenshape::kNone;
        AcegenCard c;
        ASSERT_TRUE(nextacegencard(run.ctx, i, shape, c));
        EXPECT_EQ(c.a, 0.002);
        ASSERT_TRUE(nextacegencard(run.ctx, i, shape, c));
        // The 5 on the '*' line has no point and is read as 0.005. It is field 6, as fields 2 to 5
        // lie on the first line of the large card.
        EXPECT_EQ(c.d, 0.005);
    }
    const std::string rep = report();
    EXPECT_NE(rep.find(" **Warning: line 1, ACEGEN1 field 4, columns 25-32: no decimal point\n"
                       "   \"2\" read as 0.002 (3 implied decimals); write \"2.\" for 2.0\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find(" **Warning: line 4, ACEGEN1* field 6, columns 9-24: no decimal point\n"), std::string::npos)
        << rep;
    // Once per line (field 5 of line 1 is passed over), and once for both readings.
    std::size_t n = 0;
    for (std::size_t at = rep.find("no decimal point"); at != std::string::npos; at = rep.find("no decimal point", at + 1))
        ++n;
    EXPECT_EQ(n, 2u) << rep;

    // An unreadable number, unlike a missing point, stops the run. Reading starts at index 2, the
    // large card itself, so the entry before it plays no part.
    run.ctx.decklines[3] = "*" + std::string(7, ' ') + std::string(15, ' ') + "x" + std::string(14, ' ') + "70";
    std::size_t i = 2;
    int shape = acegenshape::kNone;
    AcegenCard c;
    screen.clear();
    // The message goes to the screen before RunStop is thrown, so the capture has to be on before
    // the call and is switched off after it.
    run.ctx.io.capturescreen(&screen);
    EXPECT_THROW(nextacegencard(run.ctx, i, shape, c), RunStop);
    run.ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find("   card ACEGEN1*, field 6, columns 9-24: \""), std::string::npos) << screen;
}

TEST_F(ReadAcegen, CardFormsAndFieldRules)
{
    deck({}, kReadacegenActs);
    run.ctx.decklines = {
        card({"ACEGEN1", "1", "RECT", "2", "", "1.", "-3"}), readacegen_name("a.txt"),
        card({"ACEGEN1", "2", "BOX", "1.", "0.5"}), readacegen_name("b.txt"),
        card({"ACEGEN1*", "3"}), card({"ACEGEN1", "4", "ELLI", "3."}), readacegen_name("c.txt"),
        "ACEGEN1*" + std::string(15, ' ') + "5" + padto("NONE", 16) + std::string(14, ' ') + "1.",
        "*" + std::string(7, ' ') + std::string(14, ' ') + ".5" + std::string(14, ' ') + "70", readacegen_name("d.txt"),
        card({"ACEGEN1", "6"}),  // the deck ends inside the card
    };
    struct Want {
        int id, shape;
        double a, b, d;
        int start;
        const char* file;
    } want[] = {
        {1, acegenshape::kRect, 0.002, 0.002, 1.0, -3, "a.txt"},   // implied decimals; blank b is a
        {2, acegenshape::kRect, 1.0, 0.5, 0.0, 0, "b.txt"},         // an unknown shape keeps the last one
        {4, acegenshape::kElli, 3.0, 3.0, 0.0, 0, "c.txt"},         // card 3 lacks its '*' line
        {5, acegenshape::kNone, 1.0, 0.0, 0.5, 70, "d.txt"},       // large field, right-justified
    };
    // The position, the shape and the card live outside the loop because each call goes on from
    // the one before. That is how card 2, with its unknown word BOX, still gets the RECT of card
    // 1.
    std::size_t i = 0;
    int shape = acegenshape::kNone;
    AcegenCard c;
    for (const Want& w : want) {
        SCOPED_TRACE(w.id);
        ASSERT_TRUE(nextacegencard(run.ctx, i, shape, c));
        EXPECT_EQ(c.id, w.id);
        EXPECT_EQ(c.shape, w.shape);
        EXPECT_EQ(c.a, w.a);
        EXPECT_EQ(c.b, w.b);
        // The expected b values show a difference: the blank b of cards 1 and 4 takes the value of
        // a, while that of card 5, whose shape is NONE, stays 0.
        EXPECT_EQ(c.d, w.d);
        EXPECT_EQ(c.start, w.start);
        EXPECT_EQ(c.file, w.file);
    }
    // Card 6 has no name line after it, so the reader reports the end instead of returning a
    // half-filled card.
    EXPECT_FALSE(nextacegencard(run.ctx, i, shape, c));
}

TEST_F(ReadAcegen, PairsGiveTwoNormalisedRowsEach)
{
    // Blanks and commas both separate the values, and the empty line is passed over without
    // counting as a position.
    file("three.txt", "101 0 0\n102,1.,0\n\n103 0 1.0\n");
    file("vec.txt", "101 0 0\n104 1 0\n");
    // A pair within the region must satisfy |s1 - s2| <= |d|, which takes two rows of opposite
    // sign, each divided by |d|. For d = 0.5 the coefficients are 1 / 0.5 = 2 and -2; for d = -4
    // they are 0.25 and -0.25. Three mutual neighbours make three pairs and so six rows. Case 104
    // is in the position file but belongs to a vector file, so its column stays 0 while the pair
    // still gives its rows.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::vector<std::vector<double>> rows;
        std::vector<int> ids;
    } cases[] = {
        {"three mutual neighbours, d = 0.5",
         readacegen_deck({readacegen_card("1", "RECT", "2.", "", "0.5", "", "three.txt")}),
         {{2, -2, 0, 0, 0, -1}, {-2, 2, 0, 0, 0, -1}, {2, 0, -2, 0, 0, -1}, {-2, 0, 2, 0, 0, -1},
          {0, 2, -2, 0, 0, -1}, {0, -2, 2, 0, 0, -1}},
         {1, 2, 3, 4, 5, 6}},
        {"a vector-file case id gets no coefficient",
         readacegen_deck({readacegen_card("1", "ELLI", "1.", "1.", "-4.", "20", "vec.txt")}),
         {{0.25, 0, 0, 0, 0, -1}, {-0.25, 0, 0, 0, 0, -1}},
         {20, 21}},
        {"a negative start id continues; on the first card it acts as 0",
         readacegen_deck({readacegen_card("1", "RECT", "1.", "", "1.", "-5", "vec.txt"),
                          readacegen_card("2", "RECT", "1.", "", "1.", "-1", "vec.txt")}),
         {{1, 0, 0, 0, 0, -1}, {-1, 0, 0, 0, 0, -1}, {1, 0, 0, 0, 0, -1}, {-1, 0, 0, 0, 0, -1}},
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deck(c.deck, kReadacegenActs);
        ASSERT_TRUE(setup()) << screen;
        // The row count has to be right before the loop, which indexes the relations by it. row()
        // counts from 1, the vectors from 0.
        ASSERT_EQ(derived.nregion, static_cast<int>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r + 1);
            EXPECT_EQ(row(static_cast<int>(r + 1)), c.rows[r]);
            EXPECT_EQ(acecon.rel[r], ConRel::Lt);
        }
        EXPECT_EQ(acecon.ids, c.ids);
    }
}

TEST_F(ReadAcegen, CountingPassReportsEachCard)
{
    // In card 7 the blank b takes a = 2, so even the farthest pair, with offsets of 1 in x and y,
    // gives 0.25 + 0.25 = 0.5 and is inside: three pairs, six rows. A single position forms no
    // pair and NONE admits none, yet both cards are still listed with 0.
    file("three.txt", "101 0 0\n102 1 0\n103 0 1\n");
    file("one.txt", "101 0 0\n");
    deck(readacegen_deck({readacegen_card("7", "ELLI", "2.", "", "1.", "", "three.txt"),
                          readacegen_card("8", "RECT", "2.", "", "1.", "", "one.txt"),
                          readacegen_card("9", "NONE", "2.", "", "1.", "", "three.txt")},
                         {card({"DIAGPRT", "STD"}), card({"ACEPRM", "", "GEN"})}),
         kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(derived.nregion, 6);
    const std::string rep = report();
    const char* lines[] = {"\n\n  Actuator constraints created from ACEGEN1\n    ACEGEN1 ID   =       7      # constraints =       6\n",
                           "    ACEGEN1 ID   =       8      # constraints =       0\n",
                           "    ACEGEN1 ID   =       9      # constraints =       0\n"};
    for (const char* l : lines) EXPECT_NE(rep.find(l), std::string::npos) << l << rep;
}

TEST_F(ReadAcegen, BoundZeroKeepsTheUnitBoundWithAWarning)
{
    file("vec.txt", "101 0 0\n102 1 0\n");
    deck(readacegen_deck({readacegen_card("12", "RECT", "1.", "", "", "", "vec.txt")}), kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    // The blank bound would mean a division by zero; with 1.0 in its place the coefficients stay 1
    // and -1.
    EXPECT_EQ(row(1), (std::vector<double>{1, -1, 0, 0, 0, -1}));
    EXPECT_EQ(row(2), (std::vector<double>{-1, 1, 0, 0, 0, -1}));
    const std::string rep = report();
    EXPECT_NE(rep.find(" **Warning: ACEGEN1 id 12: the stroke difference bound is 0\n   the bound 1.0 is used"),
              std::string::npos)
        << rep;
}

TEST_F(ReadAcegen, StartIdsAfterEquationRows)
{
    // Two EQ equations take two rows each and come before the generated rows, which makes eight
    // with the two pairs.
    file("vec.txt", "101 0 0\n102 1 0\n");
    deck(readacegen_deck({readacegen_card("1", "RECT", "1.", "", "1.", "100", "vec.txt"),
                          readacegen_card("2", "RECT", "1.", "", "1.", "0", "vec.txt")},
                         {card({"ACEPRM", "DATA", "GEN"}), card({"ACEQN", "1", "EQ", "1."}), card({"ACEQN", "2", "EQ", "1."})}),
         kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(derived.ncon, 8);
    // Ids are not row numbers: the card started at 100 gives 100 and 101, and the one started at 0
    // gives 4 and 5 although its rows are the seventh and eighth.
    EXPECT_EQ(acecon.ids, (std::vector<int>{1, 1, 2, 2, 100, 101, 4, 5}));
}

TEST_F(ReadAcegen, LargeCardWithoutItsStarLineIsPassedOver)
{
    file("vec.txt", "101 0 0\n102 1 0\n");
    const std::string large = "ACEGEN1*" + std::string(15, ' ') + "3" + padto("RECT", 16) + std::string(14, ' ') + "1.";
    const std::string star = "*" + std::string(7, ' ') + std::string(14, ' ') + "1." + std::string(14, ' ') + "50";
    // The first large card is followed by another ACEGEN1 card instead of its '*' line. The reader
    // must drop it without using up that next card, which still yields ids 7 and 8; the complete
    // large card after it yields 50 and 51.
    deck({card({"ACEPRM", "", "GEN"}), large, card({"ACEGEN1", "4", "RECT", "1.", "", "1.", "7"}), readacegen_name("vec.txt"),
          large, star, readacegen_name("vec.txt")},
         kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(acecon.ids, (std::vector<int>{7, 8, 50, 51}));
}

TEST_F(ReadAcegen, ListingFileOfTheGeneratedRows)
{
    file("vec.txt", "101 0 0\n102 1 0\n");
    deck(readacegen_deck({readacegen_card("1", "RECT", "1.", "", "0.25", "", "vec.txt")}, {card({"ACEPRM", "", "GEN", "CSV"})}),
         kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    // The listing shows the bound as given and unit coefficients, whereas the matrix rows hold 1 /
    // 0.25 = 4 and -4.
    EXPECT_EQ(slurp("job_ace.csv"), "       1,0.250000,     101,FEA,+1.0,     102,FEA,-1.0,\n"
                                    "       2,0.250000,     101,FEA,-1.0,     102,FEA,+1.0,\n");
    EXPECT_EQ(std::string("       1,0.250000,     101,FEA,+1.0,     102,FEA,-1.0,").size(), 54u);

    // No pair inside any region: no generation pass and no file.
    std::filesystem::remove("job_ace.csv");
    // The offset of 9 is far beyond the half-extent of 1, so the one pair is rejected.
    file("far.txt", "101 0 0\n102 9 0\n");
    deck(readacegen_deck({readacegen_card("1", "RECT", "1.", "", "0.", "", "far.txt")}, {card({"ACEPRM", "", "GEN", "CSV"})}),
         kReadacegenActs);
    ASSERT_TRUE(setup()) << screen;
    EXPECT_EQ(derived.ncon, 0);
    EXPECT_FALSE(std::filesystem::exists("job_ace.csv"));
}

TEST_F(ReadAcegen, PositionFileErrorsStop)
{
    file("bad.txt", "101 0 0\n102 x 0\n");
    file("short.txt", "101 0\n");
    // The texts in says are parts of the expected message and are looked for one by one, so the
    // test does not depend on what stands between them.
    struct Case {
        const char* file;
        const char* shape;
        std::vector<const char*> says;
    } cases[] = {
        {"nosuch.txt", "RECT", {" **Error: ACEGEN1 position file NOT found:", " nosuch.txt", "named by ACEGEN1 id 31"}},
        {"nosuch.txt", "NONE", {" **Error: ACEGEN1 position file NOT found:"}},  // read whatever the shape
        {"bad.txt", "RECT", {" **Error: ACEGEN1 position file bad.txt, line 2: a case id and two reals expected"}},
        {"short.txt", "RECT", {" **Error: ACEGEN1 position file short.txt, line 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        deck(readacegen_deck({readacegen_card("31", c.shape, "1.", "", "1.", "", c.file)}), kReadacegenActs);
        // setup() reports the stop as false, and the message is then looked for on the screen, not
        // in the report.
        EXPECT_FALSE(setup());
        for (const char* s : c.says) EXPECT_NE(screen.find(s), std::string::npos) << s << screen;
    }
}

}  // namespace
}  // namespace marvex
