// Load combination, rigid-body augmentation, actuator selection, bound, sensor,
// constraint and optimiser cards.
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

// Reads small decks of load combination, actuator and optimiser cards and compares what they leave
// in the run context. Most single-card cases go through runcases, where a lambda packs several
// stored fields into one number by giving each its own weight, so one comparison covers them all.
// Tests of limits fill a list exactly, add one card more and look at the count, the status and the
// message. These two surface cards, SID 12 and 13, serve the cards that refer to a surface;
// declared in this order they take slots 1 and 2.
const std::string kActuatorS1 = card({"SURFACE", "12", "M1"});
const std::string kActuatorS2 = card({"SURFACE", "13", "M1B"});

TEST(LoadCombCards, StoredValues)
{
    // A packed value reads from its largest weight down: in the ALCOMB case 7815 is load 7, case
    // 8, factor 1 from the blank field and source 5 for ZINT. Where a continuation line is left
    // out, a SOL card follows and its code 2 is added, which shows that the reader did not swallow
    // the next card while looking for a '*' line.
    runcases({
        {"DLCOMB with fields 1 and 2 only", {card({"DLCOMB", "100", "5"})},
         [](Rec c) {
             // Load 100 gives 100000, case 5 gives 50, the default factor 1 and the default source
             // 0.5; step and kind add nothing, as DLCOMB leaves them 0.
             const DlComb& d = c.dlcomb;
             return d.lid[1] * 1000 + d.caseid[1] * 10 + d.factor[1] + d.source[1] * 0.5 + d.step[1] + d.kind[1];
         },
         100050 + 1 + 0.5},
        {"DLCOMB source", {card({"DLCOMB", "100", "5", "-2.", "HIT"})},
         [](Rec c) { return c.dlcomb.factor[1] * 10 + c.dlcomb.source[1]; }, -16},
        {"DLCOMB* large", {lcard({"DLCOMB*", "100", "5", "0.5", "VEC"})}, [](Rec c) { return c.dlcomb.factor[1] * 10 + c.dlcomb.source[1]; }, 7},
        {"DLCOMB1", {card({"DLCOMB1", "100", "5", "2.5", "", "ZINT", "STRESS"})},
         [](Rec c) {
             // DLCOMB1 has its step in field 4, where DLCOMB has the factor. Step 2.5 gives 2500,
             // the blank factor 100, ZINT as source 5 gives 50 and STRESS is kind 6.
             const DlComb& d = c.dlcomb;
             return d.step[1] * 1000 + d.factor[1] * 100 + d.source[1] * 10 + d.kind[1];
         },
         2500 + 100 + 50 + 6},
        {"DLCOMB1 blank kind is DISP", {card({"DLCOMB1", "100", "5"})}, [](Rec c) { return c.dlcomb.kind[1] * 10 + c.dlcomb.source[1]; }, 11},
        {"DLCOMB1* with its '*' line", {lcard({"DLCOMB1*", "100", "5", "1.", "3."}), lcard({"*", "POL", "TEMP"})},
         [](Rec c) { return c.dlcomb.factor[1] * 100 + c.dlcomb.source[1] * 10 + c.dlcomb.kind[1]; }, 335},
        {"DLCOMB1* without it keeps source and kind 0", {lcard({"DLCOMB1*", "100", "5"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.dlcomb.source[1] * 100 + c.dlcomb.kind[1] * 10 + codeof(c.runcontrol.soltype); }, 2},
        {"DLCOMB and DLCOMB1 share the list", {card({"DLCOMB", "1", "1"}), card({"DLCOMB1", "2", "2"}), card({"DLCOMB", "3", "3"})},
         [](Rec c) { return c.cardcounts.dlcomb * 10 + c.dlcomb.lid[2]; }, 32},
        {"ALCOMB ZINT", {card({"ALCOMB", "7", "8", "", "ZINT"})},
         [](Rec c) { return c.alcomb.lid[1] * 1000 + c.alcomb.caseid[1] * 100 + c.alcomb.factor[1] * 10 + c.alcomb.source[1]; }, 7815},
        {"ALCOMB* large", {lcard({"ALCOMB*", "7", "8", "2."})}, [](Rec c) { return c.alcomb.factor[1] * 10 + c.alcomb.source[1]; }, 21},
        {"ALCOMB1 is no card", {card({"ALCOMB1", "7", "8"})}, [](Rec c) { return c.cardcounts.alcomb; }, 0},
    });
}

TEST(LoadCombCards, RigidBodyAugmentation)
{
    // The six fields after the SID stand for degrees of freedom 1 to 6, and each YES adds one row.
    // The first and third cards add 1 and 6 each; the lower-case "yes" adds nothing, which leaves
    // four rows.
    DeckRun run({kActuatorS1, kActuatorS2, card({"ARBAUG", "12", "YES", "", "", "", "", "YES"}), card({"ARBAUG", "12", "yes"}),
                 card({"ARBAUG", "13", "YES", "", "", "", "", "YES"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.cardcounts.arbaug, 4);  // slot, then field
    EXPECT_EQ(c.arbaug.slot[1], 1);
    EXPECT_EQ(c.arbaug.dof[1], 1);
    EXPECT_EQ(c.arbaug.dof[2], 6);
    EXPECT_EQ(c.arbaug.slot[3], 2);
    EXPECT_EQ(c.arbaug.dof[4], 6);

    // The large form holds the first three degrees of freedom on its first line and the other
    // three on the '*' line. The YES fields here are 2, 3, 4 and 6, so row 3 holds 4.
    run.read({kActuatorS1, lcard({"ARBAUG*", "12", "NO", "YES", "YES"}), lcard({"*", "YES", "", "YES"})});
    ASSERT_EQ(run.ctx.cardcounts.arbaug, 4);
    EXPECT_EQ(run.ctx.arbaug.dof[1], 2);
    EXPECT_EQ(run.ctx.arbaug.dof[3], 4);
    EXPECT_EQ(run.ctx.arbaug.dof[4], 6);

    // Without a '*' line the last three count as blank, and the SOL card behind is still read as a
    // card.
    run.read({kActuatorS1, lcard({"ARBAUG*", "12", "YES", "", "YES"}), card({"SOL", "HARM"})});
    EXPECT_EQ(run.ctx.cardcounts.arbaug, 2);
    EXPECT_EQ(run.ctx.arbaug.dof[2], 3);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(LoadCombCards, SharedAndOwnCapacities)
{
    std::vector<std::string> lines;
    // The two keywords fill one list of 10000, so 5000 pairs reach the limit exactly and are still
    // accepted.
    for (int i = 0; i < 5000; ++i) lines.insert(lines.end(), {card({"DLCOMB", "1", "1"}), card({"DLCOMB1", "1", "1"})});
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.dlcomb, 10000);
    // Either keyword can be the one that no longer fits, and the message names the card that was
    // refused, not the list.
    for (const char* kw : {"DLCOMB", "DLCOMB1"}) {
        SCOPED_TRACE(kw);
        std::vector<std::string> deck = lines;
        deck.push_back(card({kw, "2", "2"}));
        run.read(deck);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.ctx.cardcounts.dlcomb, 10000);
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of " + padto(kw, 8) + " per run =   10000\n"), std::string::npos);
    }
    // ALCOMB has a list and a limit of its own: 1000 cards fit and the next one is refused without
    // raising the count.
    lines.assign(1000, card({"ALCOMB", "1", "1"}));
    lines.push_back(card({"ALCOMB", "1", "1"}));
    run.read(lines);
    EXPECT_EQ(run.ctx.cardcounts.alcomb, 1000);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of ALCOMB   per run =    1000\n"), std::string::npos);

    // Rows are tested before they are written: a card that would pass the capacity keeps
    // the rows that fit.
    lines.assign({kActuatorS1});
    // 166 cards of six rows make 996. The next card has room for four of its six, so row 1000
    // holds its degree of freedom 4. The SOL card at the end is still read: passing a limit sets
    // the status but does not end the reading.
    for (int i = 0; i < 166; ++i) lines.push_back(card({"ARBAUG", "12", "YES", "YES", "YES", "YES", "YES", "YES"}));
    lines.push_back(card({"ARBAUG", "12", "YES", "YES", "YES", "YES", "YES", "YES"}));
    lines.push_back(card({"SOL", "HARM"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.arbaug, 1000);
    EXPECT_EQ(run.ctx.arbaug.dof[1000], 4);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of ARBAUG   per run =    1000\n"), std::string::npos);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(ActuatorCards, StoredValues)
{
    // Blank fields matter as much as filled ones here. AFCASE with only a low id gives 1011: the
    // high id repeats 10, and the bounds open to -1e20 and 1e20. AFCASEN* reads its id from
    // columns 9-16 alone, so 33 written in columns 17-18 leaves 0 and the result 1 comes from the
    // name. Words a card does not accept, such as NAMES on ACTTYP or FCID on AVCASE, give the
    // default code instead of an error.
    runcases({
        {"ACTTYP", {card({"ACTTYP", "YES", "RANGES", "ALL", "FILE", "FILE", "FILE"})},
         [](Rec c) {
             // The sum is 121222: YES is 1, RANGES is 2, ALL is 1 and each of the three FILE words
             // is 2.
             const ActCtl& a = c.actctl;
             return a.comb * 1e5 + codeof(a.fea) * 1e4 + codeof(a.vec) * 1000 + codeof(a.pol) * 100 + codeof(a.hit) * 10 + codeof(a.zint);
         },
         1e5 + 2e4 + 1000 + 200 + 20 + 2},
        {"ACTTYP has no NAMES", {card({"ACTTYP", "", "NAMES"})}, [](Rec c) { return codeof(c.actctl.fea); }, codeof(FeaSel::All)},
        {"ACTTYP* continuation", {lcard({"ACTTYP*", "", "NONE"}), lcard({"*", "FILE"})},
         [](Rec c) { return codeof(c.actctl.fea) * 10 + codeof(c.actctl.hit); }, 2},
        {"ACTPRM blank method is ADSOPT", {card({"ACTPRM", "LIMIT", "3", "0.25"})},
         [](Rec c) { return c.actctl.limits * 1000 + c.actctl.genetic * 100 + c.actctl.slopefrac * 4 + codeof(c.actctl.optmeth) * 10; },
         1000 + 300 + 1 + 20},
        {"ACTPRM* DOTOPT", {lcard({"ACTPRM*", "NOLIMIT", "", "", "DOTOPT"})}, [](Rec c) { return codeof(c.actctl.optmeth); }, 3},
        {"AFCASE blank bounds", {card({"AFCASE", "10"})},
         [](Rec c) { return (c.afcase.lower[1] == -1.0e20) + (c.afcase.upper[1] == 1.0e20) * 10 + c.afcase.hi[1] * 100; }, 1011},
        {"AFCASE* bounds", {lcard({"AFCASE*", "10", "20", "-0.5", "0.5"})},
         [](Rec c) { return c.afcase.hi[1] * 10 + c.afcase.lower[1] + c.afcase.upper[1] * 4; }, 201.5},
        {"AFCASEN", {card({"AFCASEN", "33"}), "%       ACTUATOR A"},
         [](Rec c) {
             // the entry carries the open bounds: its stroke is never held at 0
             const bool open = c.afcase.lower[1] == -1.0e20 && c.afcase.upper[1] == 1.0e20;
             // 3300 from the low id, 33 from the high id, which repeats it, 1 for the open bounds
             // and 0.5 for the name, held blank-padded to 64 characters.
             return c.afcase.lo[1] * 100 + c.afcase.hi[1] + (open ? 1 : 0) + (c.afcase.name[1] == padto("ACTUATOR A", 64) ? 0.5 : 0);
         },
         3334.5},
        {"AFCASEN without a name line", {card({"AFCASEN", "33"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.afcase.lo[1] * 10 + codeof(c.runcontrol.soltype); }, 332},
        {"AFCASEN* id from columns 9-16 only", {lcard({"AFCASEN*", "        33"}), "%       A"},
         [](Rec c) { return c.afcase.lo[1] * 10 + (c.afcase.name[1] == padto("A", 64)); }, 1},
        {"AFFILE %", {"AFFILE %act.pch"},
         [](Rec c) { return c.affile.given * 10 + (c.affile.name == testing::filename("act.pch")); }, 11},
        {"AVCASE", {card({"AVCASE", "5", "6", "-1.", "", "2", "MCID", "9"})},
         [](Rec c) {
             // High id 6 gives 60000, the lower bound -1 takes off 1000, the blank upper bound
             // adds 100 for its 1e20, the extra value 2 gives 20 and cid 9 gives 4.5; the code of
             // the frame word is added on top.
             const AvCase& a = c.avcase;
             return a.hi[1] * 1e4 + a.lower[1] * 1000 + (a.upper[1] == 1e20) * 100 + a.extra[1] * 10 + codeof(a.cidkind[1]) + a.cid[1] * 0.5;
         },
         60000 - 1000 + 100 + 20 + codeof(VecFrame::Mcid) + 4.5},
        {"AVCASE FCID is not accepted", {card({"AVCASE", "5", "", "", "", "", "FCID"})}, [](Rec c) { return codeof(c.avcase.cidkind[1]); }, codeof(VecFrame::Fea)},
        {"AVCASE* continuation", {lcard({"AVCASE*", "5"}), lcard({"*", "3", "CID", "4"})},
         [](Rec c) { return c.avcase.extra[1] * 100 + codeof(c.avcase.cidkind[1]) * 10 + c.avcase.cid[1]; },
         300 + codeof(VecFrame::Cid) * 10 + 4},
        {"AVCASE* without it", {lcard({"AVCASE*", "5"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.avcase.cidkind[1]) * 10 + codeof(c.runcontrol.soltype); }, codeof(VecFrame::Fea) * 10 + 2},
    });
}

TEST(ActuatorCards, Sensors)
{
    // Zero nodes are skipped and the pairs follow the deck, not the slots: 101, 103, 201, 204 for
    // slot 1, then 401 for slot 2, then 301 for slot 1 again. The count per slot is therefore no
    // guide to where its pairs lie in the list.
    DeckRun run({kActuatorS1, kActuatorS2, card({"SENSOR", "12", "101", "0", "103"}), lcard({"SENSOR*", "12", "0", "201"}),
                 lcard({"*", "0", "0", "0", "204"}), card({"SENSOR", "13", "401"}), lcard({"SENSOR*", "12", "301"}),
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const SensorTab& s = run.ctx.sensortab;
    EXPECT_EQ(s.count[1], 5);
    EXPECT_EQ(s.count[2], 1);
    ASSERT_EQ(s.npairs, 6);
    EXPECT_EQ(s.slot[1], 1);
    EXPECT_EQ(s.node[2], 103);
    EXPECT_EQ(s.node[4], 204);
    EXPECT_EQ(s.slot[5], 2);
    EXPECT_EQ(s.node[5], 401);
    EXPECT_EQ(s.slot[6], 1);
    EXPECT_EQ(s.node[6], 301);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

// ARBAUG and SENSOR act on the slots of their SID once the deck is read: before the card
// that declares the surface, as after it (a SID no card declares is judged with the deck's
// references).
TEST(ActuatorCards, CardsBeforeTheirSurfaceActOnIt)
{
    // SID 13 has no surface card. Its two cards add no rows and raise no message at this stage, so
    // the totals stay at the single row that each card for SID 12 gives.
    DeckRun run({card({"ARBAUG", "12", "YES"}), card({"SENSOR", "12", "5"}), kActuatorS1, card({"ARBAUG", "13", "YES"}),
                 card({"SENSOR", "13", "5"})});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, "");
    ASSERT_EQ(run.ctx.cardcounts.arbaug, 1);
    EXPECT_EQ(run.ctx.arbaug.slot[1], 1);
    EXPECT_EQ(run.ctx.arbaug.dof[1], 1);
    ASSERT_EQ(run.ctx.sensortab.npairs, 1);
    EXPECT_EQ(run.ctx.sensortab.node[1], 5);
    EXPECT_EQ(run.ctx.sensortab.count[1], 1);
}

TEST(ActuatorCards, Capacities)
{
    std::vector<std::string> lines;
    // AFCASE and AFCASEN share one list, so 500 of each fill its 1000 entries.
    for (int i = 0; i < 500; ++i) lines.insert(lines.end(), {card({"AFCASE", "1"}), card({"AFCASEN", "2"}), "%       N"});
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.afcase, 1000);
    for (const char* kw : {"AFCASE", "AFCASEN"}) {
        SCOPED_TRACE(kw);
        std::vector<std::string> deck = lines;
        // The name line belongs to AFCASEN and must do no harm after a refused card; the SOL card
        // shows that the reader is still in step with the deck.
        deck.insert(deck.end(), {card({kw, "3"}), "%       M", card({"SOL", "HARM"})});
        run.read(deck);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.ctx.cardcounts.afcase, 1000);
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of " + padto(kw, 8) + " per run =    1000\n"), std::string::npos);
        EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
    }
    lines.assign(1001, card({"AVCASE", "1"}));
    run.read(lines);
    EXPECT_EQ(run.ctx.cardcounts.avcase, 1000);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of AVCASE   per run =    1000\n"), std::string::npos);

    lines.assign({kActuatorS1});
    // 142 cards of seven nodes make 994 and the card of five brings the list to 999, one below the
    // limit.
    for (int i = 0; i < 142; ++i) lines.push_back(card({"SENSOR", "12", "1", "2", "3", "4", "5", "6", "7"}));
    lines.push_back(card({"SENSOR", "12", "1", "2", "3", "4", "5"}));
    run.read(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.sensortab.npairs, 999);
    // Node 8 takes the last free pair and node 9 is refused, so a card can be stored in part. The
    // slot's own count must stop at 1000 along with the list.
    lines.push_back(card({"SENSOR", "12", "8", "9"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.sensortab.npairs, 1000);
    EXPECT_EQ(run.ctx.sensortab.count[1], 1000);
    EXPECT_EQ(run.ctx.sensortab.node[1000], 8);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of SENSOR   per run =    1000\n"), std::string::npos);
}

TEST(OptimiserCards, StoredValues)
{
    // Cases that follow a card with SOL test how many lines it takes up. ACEGEN1 passes over the
    // SOL line unread, so soltype keeps its default 1 and the OPTPROG card behind it is read: 100
    // + 10 + 2. An ACEQN equality counts as two rows, so EQ, LE and EQUAL give 2 + 1 + 2 = 5. In
    // the ADSPRM case with a blank line, JTMAX 9 comes after the end of the card, so the default
    // 20 remains and gives 20000.
    runcases({
        {"ACEPRM", {card({"ACEPRM", "BOTH", "GEN", "CSV"})},
         [](Rec c) { return codeof(c.aceopt.eqsource) * 100 + c.aceopt.gen * 10 + c.aceopt.csv; }, 311},
        {"ACEPRM* blank words", {card({"ACEPRM", "DATA", "GEN"}), lcard({"ACEPRM*", "", "", ""})},
         [](Rec c) { return codeof(c.aceopt.eqsource) * 10 + c.aceopt.gen; }, 0},
        {"ACEFILE%", {"ACEFILE%eqns.txt"},
         [](Rec c) { return c.aceopt.filegiven * 10 + (c.aceopt.file == testing::filename("eqns.txt")); }, 11},
        {"ACEQN equality counts two", {card({"ACEQN", "1", "EQ"}), card({"ACEQN", "2", "LE"}), card({"ACEQN", "3", "EQUAL"})},
         [](Rec c) { return c.cardcounts.aceqn; }, 5},
        {"ACEQN steps over its continuation lines",
         {card({"ACEQN", "1", "LE"}), card({"", "1", "2"}), card({"", "3"}), card({"+", "4"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.aceqn * 10 + codeof(c.runcontrol.soltype); }, 12},
        {"ACEQN* steps over '*' lines, not '+' lines",
         {lcard({"ACEQN*", "1", "EQ"}), lcard({"*", "1"}), card({"+", "4"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.aceqn * 10 + codeof(c.runcontrol.soltype); }, 22},
        {"ACEGEN1 steps over one line whatever it holds", {card({"ACEGEN1", "1"}), card({"SOL", "HARM"}), card({"OPTPROG", "ZEMAX"})},
         [](Rec c) { return c.cardcounts.acegen1 * 100 + codeof(c.runcontrol.soltype) * 10 + codeof(c.runcontrol.optprog); }, 112},
        {"ACEGEN1* with its continuation steps over one more",
         {lcard({"ACEGEN1*", "1"}), lcard({"*", "1"}), card({"SOL", "HARM"}), card({"OPTPROG", "ZEMAX"})},
         [](Rec c) { return c.cardcounts.acegen1 * 100 + codeof(c.runcontrol.soltype) * 10 + codeof(c.runcontrol.optprog); }, 112},
        {"ACEGEN1* without it", {lcard({"ACEGEN1*", "1"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.cardcounts.acegen1 * 10 + codeof(c.runcontrol.soltype); }, 12},
        {"ADSPRM pairs in any order", {card({"ADSPRM", "DELOBJ", "0.001", "ITMAX", "200"})},
         [](Rec c) { return c.optprm.ivalue[5] * 1e6 + c.optprm.rvalue[8] * 1e3; }, 200e6 + 1},
        {"ADSPRM lower-case name changes nothing", {card({"ADSPRM", "itmax", "200"})}, [](Rec c) { return c.optprm.ivalue[5]; }, 100},
        {"ADSPRM blank value stores 0", {card({"ADSPRM", "IOPT", ""})}, [](Rec c) { return c.optprm.ivalue[2]; }, 0},
        {"ADSPRM continuation lines, then a blank line ends it",
         {card({"ADSPRM", "ISTRAT", "1"}), card({"", "IONED", "5", "", "", "ZRO", "1.0E-3"}), "", card({"", "JTMAX", "9"})},
         [](Rec c) { return c.optprm.ivalue[1] * 100 + c.optprm.ivalue[3] * 10 + c.optprm.rvalue[9] * 1e3 + c.optprm.ivalue[6] * 1e3; },
         100 + 50 + 1 + 20000},
        {"ADSPRM* names in columns 9-16 and 41-48",
         {lcard({"ADSPRM*", "JTMAX", "7", "CTLMIN", "0.5"}), lcard({"*", "IPRINT", "2"})},
         [](Rec c) { return c.optprm.ivalue[6] * 100 + c.optprm.rvalue[10] * 10 + c.optprm.ivalue[4]; }, 700 + 5 + 2},
        {"ADSPRM unknown name with a bad value is passed over", {card({"ADSPRM", "OTHER", "x"})},
         [](Rec c) { return c.optprm.ivalue[5]; }, 100},
    });
}

TEST(OptimiserCards, ConstraintRowsAtTheirLimit)
{
    // 2399 equalities count 4798 rows and two LE cards fill the limit of 4800 exactly, which still
    // passes. One more row is too many.
    std::vector<std::string> lines(2399, card({"ACEQN", "1", "EQ"}));
    lines.push_back(card({"ACEQN", "1", "LE"}));
    lines.push_back(card({"ACEQN", "1", "LE"}));
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.aceqn, 4800);
    lines.push_back(card({"ACEQN", "1", "LE"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of ACEQN    per run =    4800\n"), std::string::npos);
}

TEST(ActuatorCards, BadNumbers)
{
    // Fields are counted with the keyword as field 1 and are 8 columns wide, so field 3 is columns
    // 17-24. In the large form the first line ends with field 5, so the '*' line begins with field
    // 6 in columns 9-24. ADSPRM counts anew on each line, and its message gives the line within
    // the card as well.
    testing::expectbadnumbers({
        {"DLCOMB case", {card({"DLCOMB", "1", "x"})}, "line 1", "card DLCOMB, field 3, columns 17-24"},
        {"DLCOMB1 step", {card({"DLCOMB1", "1", "1", "1..5"})}, "line 1", "card DLCOMB1, field 4, columns 25-32"},
        {"ACTPRM genetic", {card({"ACTPRM", "", "1.5"})}, "line 1", "card ACTPRM, field 3, columns 17-24"},
        {"AFCASE bound", {card({"AFCASE", "1", "", "low"})}, "line 1", "card AFCASE, field 4, columns 25-32"},
        {"SENSOR* continuation", {card({"SURFACE", "12"}), lcard({"SENSOR*", "12"}), lcard({"*", "n1"})}, "line 3",
         "card SENSOR*, field 6, columns 9-24"},
        {"ADSPRM integer setting", {card({"ADSPRM", "ITMAX", "2.5"})}, "line 1", "card ADSPRM, field 3, columns 17-24"},
        {"ADSPRM real setting on a continuation", {card({"ADSPRM"}), card({"", "", "", "ZRO", "small"})}, "line 2",
         "card ADSPRM, line 2 field 5, columns 33-40"},
    });
}

}  // namespace
}  // namespace marvex
