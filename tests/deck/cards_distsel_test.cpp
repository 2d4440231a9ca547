// Disturbance case selection cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

TEST(DistselCards, SourceSwitches)
{
    // A row here compares one number, so rows that check several fields pack them into separate
    // decimal places. In the last row DISTYP* has no '*' line: the 22 is the FILE code kept from
    // the earlier DISTYP, then the code of SOL HARM, which is still read as a card.
    runcases({
        {"no DISTYP keeps ALL", {card({"SOL", "FIT"})}, [](Rec c) { return codeof(c.distsel.fea); }, codeof(FeaSel::All)},
        {"blank field 2 is ALL", {card({"DISTYP", "YES", "", "RANGES", "BOTH", "FILE", "FILE"})},
         [](Rec c) {
             // One decimal digit per field, from comb down to zint. The expected sum is 112322, so
             // a wrong digit points to the field that differs.
             const DistSel& d = c.distsel;
             return d.comb * 100000 + codeof(d.fea) * 10000 + codeof(d.vec) * 1000 + codeof(d.pol) * 100 + codeof(d.hit) * 10 + codeof(d.zint);
         },
         100000 + 10000 + 2000 + 300 + 20 + 2},
        {"NONE in field 2", {card({"DISTYP", "", "NONE"})}, [](Rec c) { return codeof(c.distsel.fea); }, codeof(FeaSel::None)},
        {"NAMES", {card({"DISTYP", "", "NAMES"})}, [](Rec c) { return codeof(c.distsel.fea); }, codeof(FeaSel::Names)},
        {"DISTYP* with its continuation", {lcard({"DISTYP*", "NO", "RANGES", "ALL", "DATA"}), lcard({"*", "FILE", "FILE"})},
         [](Rec c) { return codeof(c.distsel.vec) * 100 + codeof(c.distsel.hit) * 10 + codeof(c.distsel.zint); }, 122},
        {"DISTYP* without it keeps fields 5 and 6",
         {card({"DISTYP", "", "", "", "", "FILE"}), lcard({"DISTYP*", "NO"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.distsel.hit) * 10 + codeof(c.runcontrol.soltype); }, 22},
    });
}

TEST(DistselCards, CaseLists)
{
    // Blank fields take defaults: DFCASE 101 gives 101 as its upper id and 1 for both factors,
    // hence 101000 + 101 + 0.5 + 0.25. The DFCASE1* row puts SOL in its second line on purpose.
    // The line is taken as the continuation, so its RANGES sets the step (3000) and the solution
    // code stays 1. The '*' line then gives the ranges 1-2 and 3-3, which add 200 and 3.
    runcases({
        {"DFCASE 101 with blank fields", {card({"DFCASE", "101"})},
         [](Rec c) { return c.dfcase.lo[1] * 1000 + c.dfcase.hi[1] + c.dfcase.factor[1] * 0.5 + c.dfcase.factor2[1] * 0.25; },
         101101.75},
        {"DFCASE range and factor", {card({"DFCASE", "1", "9", "2.5"})},
         [](Rec c) { return c.dfcase.hi[1] * 10 + c.dfcase.factor[1]; }, 92.5},
        {"DFCASE* is no card", {lcard({"DFCASE*", "1"})}, [](Rec c) { return c.cardcounts.dfcase; }, 0},
        {"DFCASE1 step word", {card({"DFCASE1", "5", "", "", "", "LAST"})},
         [](Rec c) { return c.dfcase1.hi[1] * 100 + c.dfcase1.factor[1] * 10 + codeof(c.dfcase1.step[1]); }, 500 + 10 + 2},
        {"DFCASE1* takes its second line whatever it holds",
         {lcard({"DFCASE1*", "5", "6", "0.5"}), lcard({"SOL", "RANGES"}), lcard({"*", "1.", "2.", "3."})},
         [](Rec c) { return codeof(c.dfcase1.step[1]) * 1000 + c.cardcounts.dfrange * 100 + c.dfrange.hi[2] + codeof(c.runcontrol.soltype) * 10; },
         3000 + 200 + 10 + 3},
        {"DFCASEN", {card({"DFCASEN", "44"}), "%       CASE NAME", card({"", "2.", "", "ALL"})},
         [](Rec c) {
             // The blank upper id repeats 44, and the factor 2 comes from the third line. The name
             // starts after the first eight columns of the '%' line and is stored padded with
             // blanks to 64 characters, so the expected text is padded before it is compared.
             const DfCase1& d = c.dfcase1;
             return d.lo[1] * 1000 + d.hi[1] * 10 + d.factor[1] + codeof(d.step[1]) * 0.25 + (d.name[1] == padto("CASE NAME", 64) ? 0.5 : 0);
         },
         44000 + 440 + 2 + 0.25 + 0.5},
        {"DFCASEN without its name line", {card({"DFCASEN", "44"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.dfcase1 * 100 + c.dfcase1.factor[1] * 10 + codeof(c.runcontrol.soltype); }, 102},
        {"DFCASEN: a card in place of the factor line", {card({"DFCASEN", "44"}), "%       N", card({"SOL", "HARM"})},
         [](Rec c) { return c.dfcase1.factor[1] * 10 + codeof(c.runcontrol.soltype) + (c.dfcase1.name[1] == padto("N", 64) ? 100 : 0); },
         102},
        {"DFCASEN* id from columns 9-16 only", {lcard({"DFCASEN*", "              44"}), lcard({"*"}), "%       N", lcard({"", "2."})},
         [](Rec c) { return c.dfcase1.lo[1]; }, 0},
        {"DFCASEN* reads and ignores two lines",
         {lcard({"DFCASEN*", "44"}), card({"SOL", "HARM"}), "%       N", lcard({"", "3.", "", "RANGES"}), card({"SOL", "RAND"}),
          lcard({"*", "7.", "8."})},
         [](Rec c) {
             // The SOL cards stand where DFCASEN* reads and ignores a line, second and fifth. The
             // solution code therefore stays 1, while factor 3, step code 3 and the range starting
             // at 7 come from the lines around them: 3000 + 300 + 70 + 1.
             return c.dfcase1.factor[1] * 1000 + codeof(c.dfcase1.step[1]) * 100 + c.dfrange.lo[1] * 10 + codeof(c.runcontrol.soltype);
         },
         3000 + 300 + 70 + 1},
        {"DVCASE", {card({"DVCASE", "7", "", "", "", "3", "CID", "12"})},
         [](Rec c) {
             // The blank upper id becomes 7 and the blank second factor 1. The value 3 is the
             // extra field, and the last two terms check the frame word CID with its number 12.
             const DvCase& d = c.dvcase;
             return d.hi[1] * 1e4 + d.factor2[1] * 1000 + d.extra[1] * 100 + codeof(d.cidkind[1]) * 10 + d.cid[1];
         },
         70000 + 1000 + 300 + codeof(VecFrame::Cid) * 10 + 12},
        {"DVCASE FCID", {card({"DVCASE", "7", "", "", "", "", "FCID"})}, [](Rec c) { return codeof(c.dvcase.cidkind[1]); }, codeof(VecFrame::Fcid)},
        {"DVCASE* with its continuation", {lcard({"DVCASE*", "7", "8", "2."}), lcard({"*", "4", "MCID", "5"})},
         [](Rec c) { return c.dvcase.factor[1] * 1000 + c.dvcase.extra[1] * 100 + codeof(c.dvcase.cidkind[1]) * 10 + c.dvcase.cid[1]; },
         2000 + 400 + codeof(VecFrame::Mcid) * 10 + 5},
        {"DVCASE* without it", {lcard({"DVCASE*", "7"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.dvcase.cidkind[1]) * 10 + codeof(c.runcontrol.soltype); }, codeof(VecFrame::Fea) * 10 + 2},
    });
}

TEST(DistselCards, RangeLinesAndDefaultSteps)
{
    // Values are read in pairs, and a blank first value ends the line. So 1, 2, 5 gives 1-2 and
    // 5-5, while 10.5 gives one range and the 7 and 20 after the blank are not used. Entry 4
    // likewise gets 100-200 but not 300, and the 900 after the empty line adds no range.
    DeckRun run({card({"DFSTPD1", "RANGES"}), card({"", "1", "2", "5"}), card({"", "10.5", "", "", "7", "20"}),
                 card({"DFCASE1", "1"}), card({"DFCASE1", "2", "", "", "", "LAST"}), card({"DFCASE1", "3"}),
                 card({"DFCASE1", "4", "", "", "", "RANGES"}), card({"", "100", "200", "", "", "300"}), "",
                 card({"", "900"})});
    // The checks below index into the lists, so the test stops here with the screen text if the
    // deck was not read cleanly.
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.dfstep.count, 3);
    EXPECT_EQ(c.dfstep.lo[1], 1.0);  // list-directed: no implied decimals
    EXPECT_EQ(c.dfstep.hi[1], 2.0);
    EXPECT_EQ(c.dfstep.hi[2], 5.0);  // blank second value: the first
    EXPECT_EQ(c.dfstep.lo[3], 10.5);  // the blank pair after it ended the line
    // Entries 1 and 3 left the step blank and take the DFSTPD1 default. Entries 2 and 4 named a
    // step and keep it.
    EXPECT_EQ(c.dfcase1.step[1], StepRule::Ranges);
    EXPECT_EQ(c.dfcase1.step[2], StepRule::Last);
    EXPECT_EQ(c.dfcase1.step[3], StepRule::Ranges);
    EXPECT_EQ(c.dfcase1.step[4], StepRule::Ranges);
    // Entry 4's own range first (read with the deck), then the copies for entries 1 and 3.
    ASSERT_EQ(c.cardcounts.dfrange, 1 + 3 + 3);
    // The owner is the index of the DFCASE1 entry a range belongs to. Ranges are therefore not
    // stored in entry order, and code that looks for an entry's ranges has to go by the owner.
    EXPECT_EQ(c.dfrange.owner[1], 4);
    EXPECT_EQ(c.dfrange.lo[1], 100.0);
    EXPECT_EQ(c.dfrange.hi[1], 200.0);
    EXPECT_EQ(c.dfrange.owner[2], 1);
    // Each defaulted entry gets a full copy of the three default ranges: positions 2 to 4 belong
    // to entry 1 and 5 to 7 to entry 3.
    EXPECT_EQ(c.dfrange.owner[5], 3);
    EXPECT_EQ(c.dfrange.lo[7], 10.5);
}

TEST(DistselCards, DefaultStepsWithoutRanges)
{
    // DFSTPD1 LAST works even after the DFCASE1 it applies to, because defaults are filled in at
    // the end of the deck. In the DFSTPD1* row, SOL HARM falls on the ignored line: 221 means two
    // default ranges, two copies for entry 9, and solution code 1. An entry that names RANGES
    // itself but lists none gets no default copies.
    runcases({
        {"no DFSTPD1: ALL", {card({"DFCASE1", "1"})}, [](Rec c) { return codeof(c.dfcase1.step[1]); }, codeof(StepRule::All)},
        {"DFSTPD1 blank: ALL", {card({"DFSTPD1"}), card({"DFCASE1", "1"})}, [](Rec c) { return codeof(c.dfcase1.step[1]); }, codeof(StepRule::All)},
        {"DFSTPD1 LAST", {card({"DFCASE1", "1"}), card({"DFSTPD1", "LAST"})}, [](Rec c) { return codeof(c.dfcase1.step[1]); }, codeof(StepRule::Last)},
        {"DFSTPD1* with its ignored line",
         {lcard({"DFSTPD1*", "RANGES"}), card({"SOL", "HARM"}), lcard({"*", "1.", "2.", "3."}), card({"DFCASE1", "9"})},
         [](Rec c) { return c.dfstep.count * 100 + c.cardcounts.dfrange * 10 + codeof(c.runcontrol.soltype); }, 221},
        {"explicit RANGES without range lines has none", {card({"DFSTPD1", "RANGES"}), card({"", "1."}), card({"DFCASE1", "1", "", "", "", "RANGES"})},
         [](Rec c) { return c.cardcounts.dfrange; }, 0},
        {"first pair blank: nothing from that line", {card({"DFCASE1", "1", "", "", "", "RANGES"}), card({"", "", "", "3.", "4."})},
         [](Rec c) { return c.cardcounts.dfrange; }, 0},
    });
}

TEST(DistselCards, FileCards)
{
    // The form code is 0 when no file card was accepted, and 1, 2 or 3 for DFFILE, DFFILE1 and
    // DFFILE2. DFFILE works without DFOPT, while DFFILE1 needs DFOPT to have chosen it. An unknown
    // DFOPT word leaves the earlier choice in force. In the replacement row the sum 111 is form 1,
    // the new name, and a count of 1 still held from the earlier DFFILE1 list.
    runcases({
        {"DFFILE% without DFOPT", {"DFFILE% model run.pch"},
         [](Rec c) { return codeof(c.dffile.form) * 10 + (c.dffile.name == testing::filename("model run.pch") ? 1 : 0); }, 11},
        {"DFFILE % accepted", {"DFFILE % a.pch"}, [](Rec c) { return codeof(c.dffile.form); }, 1},
        {"DFFILE1% without DFOPT is ignored", {"DFFILE1%a.pch", "%       b.pch"},
         [](Rec c) { return codeof(c.dffile.form) * 10 + c.dffile.count; }, 0},
        {"DFFILE1% list", {card({"DFOPT", "DFFILE1"}), "DFFILE1%a.pch", "%       b.pch", "%       c.pch", "%       d.pch", card({"SOL", "HARM"})},
         [](Rec c) {
             // Four files give a count of 3, because the file on the keyword line goes to the name
             // and the list starts with the first '%' line. So d.pch is list entry 3.
             return codeof(c.dffile.form) * 1000 + c.dffile.count * 100 + (c.dffile.list[3] == testing::filename("d.pch") ? 10 : 0) + codeof(c.runcontrol.soltype);
         },
         2000 + 300 + 10 + 2},
        {"DFFILE% after DFOPT DFFILE1 is ignored", {card({"DFOPT", "DFFILE1"}), "DFFILE% a.pch"},
         [](Rec c) { return codeof(c.dffile.form); }, 0},
        {"DFFILE2% offsets",
         {card({"DFOPT", "DFFILE2"}), "DFFILE2%a.op2", card({"SOL", "100"}), "%       b.op2", card({"", "200"}), "%       c.op2",
          card({"OPTPROG", "300"}), card({"SOL", "HARM"})},
         [](Rec c) {
             // The line after each file name is its offset line whatever its keyword says. OPTPROG
             // 300 therefore gives offset 300 and leaves the optimiser code at 0, and the last
             // term of 1 is the final SOL HARM at half weight. Offset 0 belongs to the file on the
             // keyword line, offsets 1 and 2 to the listed files.
             const DfFile& f = c.dffile;
             return codeof(f.form) * 1e6 + f.count * 1e5 + f.offset[0] + f.offset[1] * 1000 + f.offset[2] + codeof(c.runcontrol.soltype) * 0.5 +
                    codeof(c.runcontrol.optprog) * 0.25;
         },
         3e6 + 2e5 + 100 + 200000 + 300 + 1},
        {"a later accepted card replaces the name",
         {card({"DFOPT", "DFFILE1"}), "DFFILE1%a.pch", "%       b.pch", card({"DFOPT", "DFFILE"}), "DFFILE% z.pch"},
         [](Rec c) { return codeof(c.dffile.form) * 10 + c.dffile.count + (c.dffile.name == testing::filename("z.pch") ? 100 : 0); }, 111},
        {"DFOPT word not known", {card({"DFOPT", "DFFILE1"}), card({"DFOPT", "OTHER"}), "DFFILE1%a.pch"},
         [](Rec c) { return codeof(c.dffile.form); }, 2},
    });
}

// The disturbance selection lists at their capacities: the entry beyond is dropped with
// the list's limit name, the rest of the deck is read, and the run stops after the deck.
TEST(DistselCards, Limits)
{
    // One list to test: lines that fill it exactly, the entry that no longer fits, the end of the
    // expected message, and how to count what was stored.
    struct Limit {
        const char* what;
        std::vector<std::string> before;  // fills the list
        std::vector<std::string> beyond;  // one entry more
        std::string message;
        std::function<int(Rec)> count;
        int capacity;
    };
    std::vector<std::string> dfcases(1000, card({"DFCASE", "1"}));
    std::vector<std::string> dfcase1s(1000, card({"DFCASE1", "1"}));
    // DFCASE1 and DFCASEN share one list, so each pass adds two entries and 500 passes make 1000.
    // The two mixed rows then overflow it with either card, and the message names the card that
    // did not fit.
    std::vector<std::string> dfcase1mixed;
    for (int i = 0; i < 500; ++i) {
        dfcase1mixed.push_back(card({"DFCASE1", "1"}));
        dfcase1mixed.insert(dfcase1mixed.end(), {card({"DFCASEN", "2"}), "%       N", card({"", "1."})});
    }
    std::vector<std::string> ranges{card({"DFCASE1", "1"})};
    // Eight values make four ranges, so 250 lines fill the list with 1000.
    for (int i = 0; i < 250; ++i) ranges.push_back(card({"", "1", "2", "3", "4", "5", "6", "7", "8"}));
    std::vector<std::string> stepranges{card({"DFSTPD1", "RANGES"})};
    for (int i = 0; i < 250; ++i) stepranges.push_back(card({"", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // The file on the keyword line does not count towards the list, so 1000 further '%' lines are
    // needed to fill it.
    std::vector<std::string> list1{card({"DFOPT", "DFFILE1"}), "DFFILE1%a"};
    for (int i = 0; i < 1000; ++i) list1.push_back("%       f");
    // Each DFFILE2 file takes two lines, the name and its offset, so the extra entry in the table
    // below has two lines as well.
    std::vector<std::string> list2{card({"DFOPT", "DFFILE2"}), "DFFILE2%a", card({"", "0"})};
    for (int i = 0; i < 1000; ++i) list2.insert(list2.end(), {"%       f", card({"", "1"})});
    std::vector<std::string> dvcases(1000, card({"DVCASE", "1"}));

    // The message text includes its padding, which differs between rows, and the DFFILE2 list is
    // reported as DFFILEX.
    std::vector<Limit> limits = {
        {"DFCASE", dfcases, {card({"DFCASE", "2"})}, "DFCASE   per run =    1000", [](Rec c) { return c.cardcounts.dfcase; }, 1000},
        {"DFCASE1", dfcase1s, {card({"DFCASE1", "2"})}, "DFCASE1  per run =    1000", [](Rec c) { return c.cardcounts.dfcase1; }, 1000},
        {"DFCASEN after DFCASE1 and DFCASEN", dfcase1mixed, {card({"DFCASEN", "3"}), "%       M", card({"", "1."})},
         "DFCASEN  per run =    1000", [](Rec c) { return c.cardcounts.dfcase1; }, 1000},
        {"DFCASE1 after DFCASE1 and DFCASEN", dfcase1mixed, {card({"DFCASE1", "3"})}, "DFCASE1  per run =    1000",
         [](Rec c) { return c.cardcounts.dfcase1; }, 1000},
        {"ranges of DFCASE1", ranges, {card({"", "9"})}, "DFCASE1 per run =    1000", [](Rec c) { return c.cardcounts.dfrange; }, 1000},
        {"ranges of DFSTPD1", stepranges, {card({"", "9"})}, "DFSTPD1 per run =    1000", [](Rec c) { return c.dfstep.count; }, 1000},
        {"DFFILE1% list", list1, {"%       g"}, "DFFILE1 per run =    1000", [](Rec c) { return c.dffile.count; }, 1000},
        {"DFFILE2% list", list2, {"%       g", card({"", "2"})}, "DFFILEX per run =    1000", [](Rec c) { return c.dffile.count; }, 1000},
        {"DVCASE", dvcases, {card({"DVCASE", "2"})}, "DVCASE   per run =    1000", [](Rec c) { return c.cardcounts.dvcase; }, 1000},
    };
    // One run object serves all rows. Each read must begin with empty lists and a clear status, or
    // the next row would fail on what the last overflow left.
    DeckRun run;
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.what);
        run.read(l.before);
        // A list that is exactly full is not an error. Failure output is cut to 300 characters
        // because these decks are long.
        EXPECT_EQ(run.status, 0) << run.screen.substr(0, 300);
        EXPECT_EQ(l.count(run.ctx), l.capacity);
        std::vector<std::string> lines = l.before;
        lines.insert(lines.end(), l.beyond.begin(), l.beyond.end());
        // This card follows the entry that does not fit, so its code 2 at the end of the loop
        // shows that reading continued after the overflow.
        lines.push_back(card({"SOL", "HARM"}));
        run.read(lines);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(l.count(run.ctx), l.capacity);
        // The leading line break requires the message to start on a line of its own.
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of " + l.message + "\n"), std::string::npos) << run.screen.substr(0, 300);
        EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
    }
}

// The ranges that the end of the deck copies to defaulted entries stay within the list.
TEST(DistselCards, DefaultRangeCopiesAtTheLimit)
{
    // The default line holds four single-value ranges. With 251 defaulted entries the copies would
    // need 1004 places; 250 entries fill the 1000 exactly, so the last entry's copies do not fit.
    // The 251 entries are far below the limit of their own list, which leaves the ranges as the
    // one list to overflow.
    std::vector<std::string> lines{card({"DFSTPD1", "RANGES"}), card({"", "1", "", "2", "", "3", "", "4"})};
    for (int i = 0; i < 251; ++i) lines.push_back(card({"DFCASE1", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.dfrange, 1000);
    // The message names DFSTPD1, where the copied ranges come from, although the list that is full
    // belongs to DFCASE1.
    EXPECT_NE(run.screen.find("**Exceeded limit on # of DFSTPD1 per run =    1000"), std::string::npos);
}

TEST(DistselCards, BadNumbers)
{
    testing::expectbadnumbers({
        {"DFCASE id", {card({"DFCASE", "1.5"})}, "line 1", "card DFCASE, field 2, columns 9-16"},
        {"DFCASE1 factor", {card({"DFCASE1", "1", "", "x"})}, "line 1", "card DFCASE1, field 4, columns 25-32"},
        {"range value", {card({"DFCASE1", "1"}), card({"", "1", "2", "abc"})}, "line 2", "card DFCASE1, line 2 field 4, columns 25-32"},
        {"DFCASEN* id", {lcard({"DFCASEN*", "4.4"})}, "line 1", "card DFCASEN*, field 2, columns 9-16"},
        {"DFFILE2% offset", {card({"DFOPT", "DFFILE2"}), "DFFILE2%a", card({"", "1.5"})}, "line 3", "card DFFILE2%, line 2 field 2, columns 9-16"},
        {"DVCASE* continuation", {lcard({"DVCASE*", "1"}), lcard({"*", "x"})}, "line 2", "card DVCASE*, field 6, columns 9-24"},
    });
}

}  // namespace
}  // namespace marvex
