// One deck with every keyword of the heat-load, material, lens, optical path, case
// selection, polynomial input, combination, actuator and optimiser cards in each of its
// forms, every card followed by a sentinel card. A handler that takes a line that is not
// its own swallows a sentinel; one that leaves a line of its own behind hands it to the
// dispatch, which counts it. Either shows in the counts below.
#include <gtest/gtest.h>

#include <sstream>

#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::DeckRun;
using testing::lcard;

using SweepcasesopticsGroup = std::vector<std::string>;  // the lines of one card

// A large-field continuation line: '*' then 16-column fields.
std::string sweepcasesoptics_star(std::initializer_list<std::string_view> fields)
{
    // The name field takes the first 8 columns, so the first value starts in column 9 and the
    // second in column 25. With no fields the result is a bare '*' line, which the card list below
    // uses where a large form has a line with nothing on it.
    std::string line = padto("*", 8);
    // An empty string still takes its 16 columns: {"", "15"} leaves columns 9 to 24 blank and puts
    // 15 in the second field. Leave the blank out and the value moves one field to the left, into
    // another meaning.
    for (std::string_view f : fields) line += padto(f, 16);
    return line;
}

// The text without the warnings of cards the run's solution type does not read (each a
// block after a blank line: " **Warning: <card> card on deck line <n> has no effect: ...").
std::string sweepcasesoptics_withoutunread(const std::string& text)
{
    // The text is judged a block at a time, because a message may run over several lines and has
    // to stay or go whole. block gathers the message being read, out the ones kept so far.
    std::string out, block;
    std::stringstream in(text);
    // block is emptied whether it was kept or dropped. If a dropped block stayed, its phrase would
    // still be found at the next flush and the following message would be lost with it.
    auto flush = [&] {
        if (block.find(" has no effect: SOL ") == std::string::npos) out += block;
        block.clear();
    };
    for (std::string l; std::getline(in, l);) {
        // True for an empty line as well as for one of blanks. The flush comes before the line is
        // appended, so the blank line opens the new block and is kept or dropped together with the
        // message under it.
        if (l.find_first_not_of(' ') == std::string::npos) flush();
        block += l + "\n";
    }
    // The last message has no blank line after it, so the loop ends with it still in block.
    flush();
    return out;
}

// Each inner vector must hold one whole card with its continuation lines, since the test puts a
// sentinel after each group. A card split over two groups would get a sentinel in its middle, and
// two cards in one group would raise the dispatched line count by one.
std::vector<SweepcasesopticsGroup> sweepcasesoptics_everycard()
{
    // '%' and seven blanks fill the name field, so the path starts in column 9. QMAP3DH appears
    // once with two of these lines and once with one, so its number of file lines is not fixed.
    const std::string name = "%       some/file.txt";
    // A small line holds eight values and a large one four, so one small line answers to two large
    // ones: RANGES, field 5 of the small DFCASE1, is the first field of the second large line. The
    // material cards follow the symmetry given on MAT: MATSO1 goes to the ISO material 5, MATSO2
    // to the CUBIC2 material 7, MATSO3 to the ORTHO material 6 and MATSO4 to the TRICL material 8.
    // Keep these pairs when adding forms.
    return {
        // definitions the companion cards refer to
        {card({"SURFACE", "12", "M1"})},
        {card({"MAT", "5", "GLASS", "ISO", "ISO", "ISO", "ISO", "ISO"})},
        {lcard({"MAT*", "6", "CRYSTAL", "PRINC", "ORTHO"}), sweepcasesoptics_star({"NONE", "NONE", "NONE"})},
        {card({"MAT", "7", "C2", "", "CUBIC2"})},
        {card({"MAT", "8", "T4", "", "TRICL"})},
        {card({"LENS", "3", "L1", "PROP", "12", "12"}), card({"", "0.2"})},
        {lcard({"LENS*", "4", "L2", "MESH", "12"}), sweepcasesoptics_star({"12", "10", "20.", "0.1"}), sweepcasesoptics_star({"0.3"})},
        {card({"LENS", "5", "L3", "NAME", "12", "12"})},
        {card({"LENS", "6", "L4", "NODE", "12", "12"})},
        // heat-load maps
        {card({"QMAP2D", "1", "12", "", "", "0.5"}), card({"", "ZEMAX", "PNG", "1", "2", "CURV"}), name},
        {lcard({"QMAP2D*", "1", "12"}), lcard({"", "0.5"}), lcard({"", "CODEV"}), lcard({"", "FLAT"}), name},
        {card({"QMAP3D", "1", "3"}), card({"", "ZEMAX"}), name, name},
        {lcard({"QMAP3D*", "1", "3"}), lcard({"", "0.1"}), lcard({"", "ZEMAX"}), lcard({""}), name, name},
        {card({"QMAP3M", "1", "3"}), name},
        {card({"QMAP3DH", "1", "3"}), name, name},
        {lcard({"QMAP3DH*", "1", "3"}), lcard({"", "1."}), name},
        {card({"VOX3D", "1", "3", "", "", "FRED", "CELL"}), card({"", "10", "0.", "1."}), card({"", "10", "0.", "1."}),
         card({"", "10", "0.", "1."}), name},
        {card({"COMPDAT", "1."})},
        {lcard({"COMPDAT*", "1."}), lcard({"", "5."})},
        {card({"APERSCL", "1."})},
        {lcard({"APERSCL*", "1."})},
        // materials
        {card({"MATN1", "5", "1.5"})},
        {lcard({"MATN1*", "5", "1.5"}), sweepcasesoptics_star({"DATA", "CONST", "1"})},
        {card({"MATN2", "6", "1.4", "1.5", "1.6"})},
        {lcard({"MATN2*", "6", "1.4", "1.5", "1.6"}), sweepcasesoptics_star({"ABS", "20."})},
        {card({"MATSO1", "5", "1.", "2."})},
        {lcard({"MATSO1*", "5", "1.", "2."})},
        {card({"MATSO2", "7", "1.", "2.", "3."})},
        {lcard({"MATSO2*", "7", "1.", "2.", "3."})},
        {card({"MATSO3", "6", "1.", "2.", "3.", "4.", "5.", "6.", "7."}), card({"", "8.", "9.", "10.", "11.", "12."})},
        {lcard({"MATSO3*", "6", "1.", "2.", "3."}), sweepcasesoptics_star({"4.", "5.", "6.", "7."}), sweepcasesoptics_star({"8.", "9.", "10.", "11."}),
         sweepcasesoptics_star({"12."})},
        {card({"MATSO4", "8", "1."}), card({"", "1."}), card({"", "1."}), card({"", "1."}), card({"", "1."})},
        {lcard({"MATSO4*", "8", "1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}),
         sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."}), sweepcasesoptics_star({"1."})},
        {card({"MATTO1", "5", "1.0-5"})},
        {lcard({"MATTO1*", "5", "1.0-5"}), sweepcasesoptics_star({"3", "VRREL"})},
        {card({"MATEO1", "5", "0.1"})},
        {lcard({"MATEO1*", "5", "0.1"})},
        {card({"MATAO1", "5", "0.2"})},
        {lcard({"MATAO1*", "5", "0.2"}), sweepcasesoptics_star({"4"})},
        {card({"MATMED", "1.0003"})},
        {lcard({"MATMED*", "1.0003"}), sweepcasesoptics_star({"LINLIN", "2"})},
        {lcard({"MATMED *", "1.0003"}), sweepcasesoptics_star({"LINLIN", "2"})},
        {card({"MATMED1", "1.0003"}), card({"", "20."})},
        {lcard({"MATMED1*", "1.0003"}), sweepcasesoptics_star({"1.0-6"}), sweepcasesoptics_star({"20."})},
        // lenses and optical path options
        {card({"LENDEF", "3", "100", "200"}), asmline("ASM A"), asmline("ASM B")},
        {lcard({"LENDEF*", "3", "300"})},
        {lcard({"LENDEF *", "3", "400"})},
        {card({"LENDEF1", "5"}), asmline("COMPONENT"), asmline("ASM A")},
        {lcard({"LENDEF1*", "5"}), asmline("COMPONENT")},
        {card({"LENBND", "6", "-1.", "1.", "-1.", "1.", "-1.", "1.", "0"})},
        {lcard({"LENBND*", "6", "-1.", "1.", "-1."}), sweepcasesoptics_star({"1.", "-1.", "1.", "0"})},
        {card({"LENMESH", "4", "ELLI", "1000", "4", "6", "3", "2."}), card({"", "3."})},
        {lcard({"LENMESH*", "4", "POLARQR", "1000", "4"}), sweepcasesoptics_star({"6", "3", "2.", ""}), sweepcasesoptics_star({"3.", "3."})},
        {card({"LENXO", "3", "1"})},
        {lcard({"LENXO*", "3", "1"})},
        {card({"OPDOPT", "BOTH"})},
        {card({"OPDPRM1", "3DP", "SURF2", "20"})},
        {card({"OPDPRM2", "ELEM"})},
        {card({"EVECL", "3", "1.", "0."})},
        {lcard({"EVECL*", "3", "1.", "0."})},
        {card({"EVECD", "0.", "1."})},
        {lcard({"EVECD*", "0.", "1."})},
        // disturbance case selection
        {card({"DISTYP", "NO", "RANGES"})},
        {lcard({"DISTYP*", "NO", "RANGES"}), sweepcasesoptics_star({"FILE", "FILE"})},
        {card({"DFCASE1", "1", "2", "", "", "RANGES"}), card({"", "1.", "2.", "3."})},
        {lcard({"DFCASE1*", "1", "2"}), lcard({"", "RANGES"}), sweepcasesoptics_star({"1.", "2."})},
        {card({"DFCASEN", "3"}), "%       CASE", card({"", "1.", "", "RANGES"}), card({"", "5."})},
        {lcard({"DFCASEN*", "3"}), sweepcasesoptics_star({}), "%       CASE", lcard({"", "1.", "", "RANGES"}), sweepcasesoptics_star({}), sweepcasesoptics_star({"5."})},
        {card({"DFSTPD1", "RANGES"}), card({"", "1.", "2."})},
        {lcard({"DFSTPD1*", "RANGES"}), sweepcasesoptics_star({}), sweepcasesoptics_star({"1.", "2."})},
        {card({"DFOPT", "DFFILE"})},
        {"DFFILE% run.pch"},
        {"DFFILE % run.pch"},
        {card({"DFOPT", "DFFILE1"})},
        {"DFFILE1%a.pch", "%       b.pch", "%       c.pch"},
        {card({"DFOPT", "DFFILE2"})},
        {"DFFILE2%a.op2", card({"", "0"}), "%       b.op2", card({"", "100"})},
        {card({"DVCASE", "1", "2", "", "", "0", "CID", "3"})},
        {lcard({"DVCASE*", "1", "2"}), sweepcasesoptics_star({"0", "VCID"})},
        // polynomial, hit-map and Zernike-file inputs
        {card({"DPPRM", "12", "ZFR"})},
        {lcard({"DPPRM*", "12", "XAY"}), sweepcasesoptics_star({"1.", "", "", "5"})},
        {card({"APPRM", "12", "XAY"})},
        {lcard({"APPRM*", "12", "LEG"}), sweepcasesoptics_star({"1."})},
        {"DPFILE% d.txt"},
        {"DPFILE % d.txt"},
        {"APFILE% a.txt"},
        {"APFILE % a.txt"},
        {card({"DPINP", "1", "12", "2", "0", "1."})},
        {lcard({"DPINP*", "1", "12", "2", "0"}), sweepcasesoptics_star({"1."})},
        {card({"APINP", "1", "12", "2", "0", "1."})},
        {lcard({"APINP*", "1", "12", "2", "0"}), sweepcasesoptics_star({"1."})},
        {card({"DPROC", "1", "12", "1."})},
        {lcard({"DPROC*", "1", "12", "1."})},
        {card({"APROC", "1", "12", "1."})},
        {lcard({"APROC*", "1", "12", "1."})},
        {card({"DPCC", "1", "12", "1."})},
        {lcard({"DPCC*", "1", "12", "1."})},
        {card({"APCC", "1", "12", "1."})},
        {lcard({"APCC*", "1", "12", "1."})},
        {card({"DPRB", "1", "12", "1."})},
        {lcard({"DPRB*", "1", "12", "1."}), sweepcasesoptics_star({"1."})},
        {card({"APRB", "1", "12", "1."})},
        {lcard({"APRB*", "1", "12", "1."}), sweepcasesoptics_star({"1."})},
        {card({"DHINP", "1", "12", "SAG", "CSV"}), card({"", "10", "10"}), name, card({"", "YES"})},
        {lcard({"DHINP*", "1", "12"}), sweepcasesoptics_star({}), sweepcasesoptics_star({"10", "10"}), sweepcasesoptics_star({}), name, sweepcasesoptics_star({"NO"})},
        {card({"AHINP", "1", "12"}), card({}), name},
        {lcard({"AHINP*", "1", "12"}), sweepcasesoptics_star({}), sweepcasesoptics_star({}), sweepcasesoptics_star({}), name},
        {card({"DZINP", "1", "12", "", "ZRN", "", "15"}), name, card({"", "YES"})},
        {lcard({"DZINP*", "1", "12"}), sweepcasesoptics_star({"", "15"}), name},
        {card({"AZINP", "1", "12"}), name},
        {lcard({"AZINP*", "1", "12"}), sweepcasesoptics_star({}), name, sweepcasesoptics_star({"NO"})},
        // combinations
        {card({"DLCOMB", "100", "1"})},
        {lcard({"DLCOMB*", "100", "1"})},
        {card({"DLCOMB1", "100", "1", "2."})},
        {lcard({"DLCOMB1*", "100", "1", "2."}), sweepcasesoptics_star({"VEC", "TEMP"})},
        {card({"ALCOMB", "100", "1"})},
        {lcard({"ALCOMB*", "100", "1"})},
        {card({"ARBAUG", "12", "YES"})},
        {lcard({"ARBAUG*", "12", "YES"}), sweepcasesoptics_star({"YES"})},
        // actuators
        {card({"ACTTYP", "", "RANGES"})},
        {lcard({"ACTTYP*", "", "RANGES"}), sweepcasesoptics_star({"FILE"})},
        {card({"ACTPRM", "LIMIT"})},
        {lcard({"ACTPRM*", "LIMIT"})},
        {card({"AFCASE", "1", "2", "-1.", "1."})},
        {lcard({"AFCASE*", "1", "2", "-1.", "1."})},
        {card({"AFCASEN", "5"}), "%       ACT"},
        {lcard({"AFCASEN*", "5"}), "%       ACT"},
        {"AFFILE% act.pch"},
        {"AFFILE % act.pch"},
        {card({"AVCASE", "1", "2"})},
        {lcard({"AVCASE*", "1", "2"}), sweepcasesoptics_star({"0", "MCID"})},
        {card({"SENSOR", "12", "101", "102"})},
        {lcard({"SENSOR*", "12", "101"}), sweepcasesoptics_star({"102"})},
        // constraints and optimiser
        {card({"ACEPRM", "BOTH", "GEN", "CSV"})},
        {lcard({"ACEPRM*", "BOTH", "GEN", "CSV"})},
        {"ACEFILE%eqns.txt"},
        {card({"ACEQN", "1", "EQ"}), card({"", "1", "", "1."}), card({"+", "2", "", "1."})},
        {lcard({"ACEQN*", "1", "LT"}), sweepcasesoptics_star({"1", "", "1."})},
        {card({"ACEGEN1", "1"}), card({"", "1", "2"})},
        {lcard({"ACEGEN1*", "1"}), sweepcasesoptics_star({"1"}), sweepcasesoptics_star({"1", "2"})},
        {card({"ADSPRM", "ITMAX", "50"}), card({"", "ZRO", "1.0-7"})},
        {lcard({"ADSPRM*", "ITMAX", "50"}), sweepcasesoptics_star({"ZRO", "1.0-7"})},
    };
}

// Sentinel numbers rise by one per group, so a deck read as expected leaves 1, 2, 3 and so on in
// dfcase.lo. For that reason a plain DFCASE card must not be added to the groups: its entry would
// break the sequence.
TEST(EveryCard, NoLineTakenByTheWrongCardNoneLeftOver)
{
    std::vector<SweepcasesopticsGroup> groups = sweepcasesoptics_everycard();
    std::vector<std::string> deck;
    int sentinel = 0;
    for (const SweepcasesopticsGroup& g : groups) {
        deck.insert(deck.end(), g.begin(), g.end());
        // Counting before use makes the first sentinel 1, which matches the one-based slots read
        // below. After the loop, sentinel equals the number of groups.
        deck.push_back(card({"DFCASE", std::to_string(++sentinel)}));
    }
    DeckRun run(deck);
    // The checks below read tables that a stopped run may have left half filled, so a nonzero
    // status ends the test here and shows the run's messages.
    ASSERT_EQ(run.status, 0) << run.screen;
    // The deck holds the cards of every solution type: those its type does not read are
    // warned of, and nothing else is.
    const std::string warned = sweepcasesoptics_withoutunread(run.screen);
    EXPECT_EQ(warned.find("**Warning"), std::string::npos) << warned;
    const RunContext& c = run.ctx;
    // This has to end the test on a mismatch, because the loop below uses sentinel as its index
    // bound.
    ASSERT_EQ(c.cardcounts.dfcase, sentinel);
    // The k that fails points to the k-th group of the list, the one placed just before that
    // sentinel.
    for (int k = 1; k <= sentinel; ++k) EXPECT_EQ(c.dfcase.lo[static_cast<std::size_t>(k)], k) << "sentinel " << k;
    // A group counts once however many lines it has: the three lines of LENS* and their sentinel
    // add 2. One continuation line left to the dispatch would add a third.
    EXPECT_EQ(c.cardcounts.lines, 2 * sentinel);  // every card line and sentinel, nothing else

    // A few values from the last line of multi-line cards: the lines went to their card.
    EXPECT_EQ(c.lenstab.grinparm[2], 0.3);
    EXPECT_EQ(c.matprop.socoef[2][5][5], 12.0);
    EXPECT_EQ(c.matprop.mednto, 20.0);
    EXPECT_EQ(c.dffile.offset[3], 100);  // after the two files of DFFILE1%
    // The first DHINP has YES on the line after its file name, which is stored as 1. The large
    // form ends in NO and belongs to the next entry.
    EXPECT_EQ(c.distinp.hitinp.flag[1], 1);
    // The deck writes 1.0-7, an exponent without its letter, and it must be read as 1.0e-7 and not
    // as a difference or as 1.0.
    EXPECT_EQ(c.optprm.rvalue[9], 1.0e-7);
    // Equation lines are counted here, not cards: two under ACEQN and one under ACEQN*.
    EXPECT_EQ(c.cardcounts.aceqn, 3);
    // One from each form, though the large one takes three lines.
    EXPECT_EQ(c.cardcounts.acegen1, 2);
    // Both forms name 101 and 102 for surface 12, and the repeats are kept: 2 + 2 = 4.
    EXPECT_EQ(c.sensortab.count[1], 4);
    // The two cards carry three YES fields between them, one on the small form and two on the
    // large one.
    EXPECT_EQ(c.cardcounts.arbaug, 3);
}

}  // namespace
}  // namespace marvex
