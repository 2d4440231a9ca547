// Assembly names: the pre-pass that collects them and the selection sets of the cards.
#include <gtest/gtest.h>

#include "deck/assynames.hpp"
#include "deck/reader.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::DeckRun;
using testing::lcard;

// Checks assembly names in two stages: a pre-pass over the whole deck fills a name table, and the
// card reader then turns a card's '%' lines into a numbered set of indices into that table. The
// helper here runs the pre-pass alone and returns the names without trailing blanks. The later
// tests read whole decks through DeckRun, or place a reader on its first line by hand with a
// chosen table. Names, sets and set members count from 1, so a set number of 0 means that a card
// has none.
std::vector<std::string> scanned(const std::vector<std::string>& lines)
{
    AsmNames names;
    scanassynames(lines, names);
    std::vector<std::string> out;
    for (int j = 1; j <= names.nasm; ++j) out.emplace_back(rtrim(names.asmname[static_cast<std::size_t>(j)]));
    return out;
}

TEST(ScanAssyNames, ComponentLineIsNotAnAssemblyName)
{
    // SURDEF1 takes its first '%' line as the component, so COMPONENT is left out, while the '%'
    // lines of a plain SURDEF are names from the first on. The second ASSY-A adds nothing, and the
    // table keeps the order of first appearance.
    auto names = scanned({card({"SURDEF1", "1"}), asmline("COMPONENT"), asmline("ASSY-A"), asmline("ASSY-B"),
                          card({"SURDEF", "2", "1", "9"}), asmline("ASSY-C"), asmline("ASSY-A"), asmline("ASSY-D")});
    EXPECT_EQ(names, (std::vector<std::string>{"ASSY-A", "ASSY-B", "ASSY-C", "ASSY-D"}));
}

// One deck for the pre-pass with the names it must yield, in table order; `what` states the rule
// under test and labels the case in the output.
struct ScanCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> names;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a case as its rule;
// without it the parameter would be shown as raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCases, CollectsTheRightNames)
{
    EXPECT_EQ(scanned(GetParam().lines), GetParam().names) << GetParam().what;
}

// A '%' line is judged by the card above it. SOL is not a scanned card, so X below it is dropped,
// while SURRB starts collecting again and Y is kept. For VECTOR1 the third field decides: with
// grid 100 the first '%' line, G1, is a name, but with 0 it is the component, so COMP is passed
// over and G2 is the name.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScanCases,
    ::testing::Values(
        ScanCase{"a card right after a card's run is examined as a card",
                 {card({"SURDEF", "1"}), asmline("A"), card({"SEGDEF", "2"}), asmline("B")},
                 {"A", "B"}},
        ScanCase{"VECTOR1 with a grid: its first '%' line is an assembly name",
                 {card({"VECTOR1", "1", "100"}), asmline("G1"), card({"VECTOR1", "2", "0"}), asmline("COMP"), asmline("G2")},
                 {"G1", "G2"}},
        ScanCase{"'%' lines after an unscanned card are not collected",
                 {card({"SOL", "FIT"}), asmline("X"), card({"SURRB", "1"}), asmline("Y")},
                 {"Y"}},
        ScanCase{"the large form passes over its '*' continuation",
                 {card({"SURDEF*", "1"}), "*       ", asmline("L1"), card({"LENDEF*", "1"}), asmline("L2")},
                 {"L1", "L2"}},
        ScanCase{"a name-line card without its name line has no names",
                 {card({"CORDN", "5"}), card({"SURDEF", "1"}), asmline("N1")},
                 {"N1"}},
        ScanCase{"VECTOR's first '%' line is its component; large VECTOR by prefix and '*'",
                 {card({"VECTOR", "1"}), asmline("COMP"), asmline("V1"), card({"VECTOR1*", "2"}), "*",
                  asmline("COMP2"), asmline("V2")},
                 {"V1", "V2"}},
        ScanCase{"state-space cards pass over their blank-led lines",
                 {card({"SSXNOD", "1"}), "        10      123", "        11      123", asmline("S1"),
                  card({"SSXNOD1", "1"}), "        20", asmline("SETNAME"), asmline("S2")},
                 {"S1", "S2"}},
        ScanCase{"a name differing only in case or a leading blank is another name",
                 {card({"SURDEF", "1"}), asmline("ab"), asmline("AB"), asmline(" AB")},
                 {"ab", "AB", " AB"}}));

TEST(ReadAssySet, SameNamesInTheSameOrderShareOneSet)
{
    // A and B take table indices 1 and 2. The first two cards both list {1, 2} and share set 1;
    // the third lists {2, 1}, and because order counts it opens set 2.
    DeckRun run({card({"SURDEF", "1", "1", "5"}), asmline("A"), asmline("B"), card({"SURDEF", "2", "6", "9"}),
                 asmline("A"), asmline("B"), card({"SURDEF", "3", "6", "9"}), asmline("B"), asmline("A"),
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    EXPECT_EQ(c.cardcounts.surdef, 3);
    EXPECT_EQ(c.surfrange.asmset[1], 1);
    EXPECT_EQ(c.surfrange.asmset[2], 1);
    EXPECT_EQ(c.surfrange.asmset[3], 2);
    EXPECT_EQ(c.asmnames.nasmset, 2);
    EXPECT_EQ(c.asmnames.asmsetlen[2], 2);
    EXPECT_EQ(c.asmnames.asmset[2][1], 2);
    EXPECT_EQ(c.asmnames.asmset[2][2], 1);
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);  // the line after the run is dispatched
}

TEST(ReadAssySet, BlankNameLineCreatesNoSet)
{
    // The second card gets number 1, which shows that the blank name line used up no set number.
    DeckRun run({card({"SURDEF", "1", "1"}), asmline(""), card({"SURDEF", "2", "1"}), asmline("A")});
    EXPECT_EQ(run.ctx.surfrange.asmset[1], 0);
    EXPECT_EQ(run.ctx.surfrange.asmset[2], 1);
}

// A reader positioned on the first line of `lines`, with `known` in the name table.
struct SetReader {
    // Builds what readassyset needs without running the pre-pass, so a test can choose names the
    // deck does not agree with. The defaults are set before the table is filled.
    SetReader(std::vector<std::string> deck, std::initializer_list<std::string_view> known) : lines(std::move(deck)), r(ctx)
    {
        ctx.io.capturescreen(&screen);
        setdefaults(ctx);
        for (std::string_view n : known) {
            // The count is raised first, so the first name lands in entry 1 and nasm stays the
            // index of the last one.
            ctx.asmnames.asmname.set(static_cast<std::size_t>(++ctx.asmnames.nasm), n);
            // The key is read back from the table instead of taken from n, so it has the exact
            // form in which the table holds the name.
            r.asmindex.emplace(std::string(ctx.asmnames.asmname[static_cast<std::size_t>(ctx.asmnames.nasm)]),
                               ctx.asmnames.nasm);
        }
        // The reader keeps a pointer to this object's own `lines`, so it must not outlive the
        // object or be moved to another one.
        r.lines = &lines;
        nextline(r);
    }
    // Must stay declared before `r`, which is constructed from it: members are initialised in the
    // order of their declaration.
    RunContext ctx;
    std::string screen;
    std::vector<std::string> lines;
    DeckReader r;
};

TEST(ReadAssySet, UnknownNameStopsTheRun)
{
    // The first line matches and the second differs only in case, so the stop comes part-way
    // through the names.
    SetReader s({asmline("KNOWN"), asmline("known")}, {"KNOWN"});
    bool gotline = true;
    EXPECT_THROW(readassyset(s.r, gotline), RunStop);
    // The name's 64-character field ends at its last character on the screen.
    std::string expect = "\n\n  ****Error in reading assy tree\n      Following assy name not found\n      known\n";
    EXPECT_EQ(s.screen, expect);
}

TEST(ReadAssySet, EmptyNameTableReadsNothing)
{
    SetReader s({asmline("NAME"), card({"SOL", "HARM"})}, {});
    // Starts false so that the true expected below can only come from the call: the name line is
    // still in hand for the caller.
    bool gotline = false;
    EXPECT_EQ(readassyset(s.r, gotline), 0);
    EXPECT_TRUE(gotline);
    EXPECT_EQ(s.r.pos, 1u);
    EXPECT_EQ(s.ctx.asmnames.nasmset, 0);
}

TEST(ReadAssySet, DatumCardsAreScannedToo)
{
    // DCOMP is the component of DATDFS1 and stays out of the table, which leaves two names. The
    // two cards store their sets in different tables but draw the numbers from one sequence, hence
    // 1 and 2.
    DeckRun run({card({"DATDEF", "1", "5"}), asmline("DATUM-ASSY"), card({"DATDFS1", "2"}), asmline("DCOMP"),
                 asmline("OTHER"), card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.asmnames.nasm, 2);
    EXPECT_EQ(run.ctx.surfrange.asmset[1], 1);
    EXPECT_EQ(run.ctx.surfcomp.asmset[1], 2);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(ReadAssySet, NameTableLimit)
{
    std::vector<std::string> lines;
    // 400 cards with three names each give 1200 different names, A0 to A1199. The table takes A0
    // to A999, so the first name a card cannot find is A1000, the second name of card 334 (3 * 333
    // + 1).
    for (int i = 0; i < 400; ++i) {
        lines.push_back(card({"SURDEF", "1", "1"}));
        for (int k = 0; k < 3; ++k) lines.push_back(asmline("A" + std::to_string(3 * i + k)));
    }
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.asmnames.nasm, 1000);
    EXPECT_NE(run.screen.find("**Exceeded limit on # of ASSYNAME per run =    1000"), std::string::npos);
    EXPECT_NE(run.screen.find("Following assy name not found\n      A1000"), std::string::npos);
}

TEST(ReadAssySet, RunEndingTheDeckKeepsItsNames)
{
    // No card follows the names, so the set has to be completed when the lines run out.
    DeckRun run({card({"SURDEF", "1", "1"}), asmline("A"), asmline("B")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.asmnames.asmsetlen[1], 2);
    EXPECT_EQ(run.ctx.surfrange.asmset[1], 1);
}

}  // namespace
}  // namespace marvex
