// State-space output cards: SSGEN, SSRESP, SSFOR, SSURPOL, SSURRB, SSXNOD, SSXFOR, SSXNOD1,
// SSXFOR1, MFMFILE%.
#include <gtest/gtest.h>

#include "cardtable.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// Puts the switches in one fixed order, which the rows' wanted lists follow by position:
// generation, the rigid-body, polynomial and node outputs, accelerations, line of sight, system
// output, residual vectors, forces. The SSRESP words row, for example, wants {0, 2, 1, 2, 1, 1, 2,
// 0, 0}: its six words fill places two to seven and the rest stay 0.
V switches(C c)
{
    const SsOpts& s = c.ssopts;
    // The factor 1.0 makes the integers doubles, since a braced list of doubles refuses a
    // narrowing conversion from int.
    return {1.0 * s.ssgen,  1.0 * codeof(s.rbout),  1.0 * codeof(s.polyout), 1.0 * codeof(s.nodeout), 1.0 * s.accel,
            1.0 * s.losout, 1.0 * codeof(s.sysout), 1.0 * s.resvec,           1.0 * codeof(s.forcein)};
}

// The lists count from 1, so entry 0 is passed over. Only the first `count` entries are returned,
// so a wrong stored count changes the length of the result and fails the comparison.
V ids(const ListTab<int>& list, int count)
{
    V out;
    for (int k = 1; k <= count; ++k) out.push_back(list[static_cast<std::size_t>(k)]);
    return out;
}

// per entry: id, the six flags, ndof, asmset
V statespace_nodes(const SsNodeList& l, int count)
{
    // An entry gives nine values, so the SSXNOD row with four nodes wants 36 numbers and then the
    // solution type.
    V out;
    for (int k = 1; k <= count; ++k) {
        auto e = static_cast<std::size_t>(k);
        out.push_back(l.id[e]);
        for (int f : l.dof[e]) out.push_back(f);
        // The count is of directions selected, not of digits typed: "3 1  2 1" holds four digits
        // but gives 3, because the repeated 1 counts once, and "789" gives 0.
        out.push_back(l.ndof[e]);
        out.push_back(l.asmset[e]);
    }
    return out;
}

TEST(StateSpaceCards, StoredValues)
{
    // A row that ends in kHarm and wants a closing 2 proves that the lines before it were consumed
    // exactly: a card that took one line too many would swallow SOL HARM and leave the solution
    // type unset.
    runrows({
        {"SSGEN YES", {card({"SSGEN", "YES"})}, switches, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"SSRESP words", {card({"SSRESP", "SID", "ALL", "NAME", "YES", "YES", "MAG"})}, switches, {0, 2, 1, 2, 1, 1, 2, 0, 0}},
        {"a second SSRESP's blank fields set NONE and NO",
         {card({"SSRESP", "SID", "ALL", "NAME", "YES", "YES", "MAG"}), card({"SSRESP", "", "SID"})}, switches, {0, 0, 2, 0, 0, 0, 0, 0, 0}},
        {"an unknown word keeps the value", {card({"SSRESP", "ALL"}), card({"SSRESP", "SOME"})}, switches, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"SSFOR", {card({"SSFOR", "YES", "NODE"})}, switches, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"SSURPOL skips zero and negative ids", {card({"SSURPOL", "1", "0", "3", "-2", "5"})},
         [](C c) { return ids(c.ssopts.polysurf, c.ssopts.npolysurf); }, {1, 3, 5}},
        {"SSURRB with '*' lines", {card({"SSURRB", "1", "2"}), card({"*", "7", "", "8"}), card({"*", "9"}), kHarm},
         [](C c) {
             // The blank field between 7 and 8 on the first '*' line adds no entry, so the ids are
             // 1, 2, 7, 8, 9 without a gap.
             V out = ids(c.ssopts.rbsurf, c.ssopts.nrbsurf);
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {1, 2, 7, 8, 9, 2}},
        {"SSXNOD with a blank-led line and an assembly selection",
         {card({"SSXNOD", "0", "135", "10", "20"}), card({"", "30", "40"}), asmline("ASSY_A"), kHarm},
         [](C c) {
             // The one assembly line after the node lines applies to the whole list: the wanted
             // asmset is 1 for node 10 on the card line as well as for node 40 on the continuation
             // line.
             V out = statespace_nodes(c.ssopts.xnode, c.ssopts.nxnode);
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {10, 1, 0, 1, 0, 1, 0, 3, 1, 20, 1, 0, 1, 0, 1, 0, 3, 1, 30, 1, 0, 1, 0, 1, 0, 3, 1, 40, 1, 0, 1, 0, 1, 0, 3, 1, 2}},
        {"SSXFOR digits in separate columns", {card({"SSXFOR", "", "3 1  2 1", "7"})},
         [](C c) { return statespace_nodes(c.ssopts.xforce, c.ssopts.nxforce); }, {7, 1, 1, 1, 0, 0, 0, 3, 0}},
        {"SSXNOD digits 7, 8 and 9 select nothing", {card({"SSXNOD", "", "789", "7"})},
         [](C c) { return statespace_nodes(c.ssopts.xnode, c.ssopts.nxnode); }, {7, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"SSXNOD: a wholly blank line adds nothing and the list goes on", {card({"SSXNOD", "", "1", "7"}), "", card({"", "8"})},
         [](C c) { return V{1.0 * c.ssopts.nxnode, 1.0 * c.ssopts.xnode.id[2]}; }, {2, 8}},
        {"SSXNOD1 name line then a blank '%' line", {card({"SSXNOD1", "5", "12"}), asmline("COMP_A"), asmline("")},
         [](C c) {
             V out = statespace_nodes(c.ssopts.xnodeset, c.ssopts.nxnodeset);
             // The name is compared without its trailing blanks, and the result is stored as 1 or
             // 0. The blank second '%' line is taken as no selection, hence the 0 in the asmset
             // place before it.
             out.push_back(rtrim(c.ssopts.xnodeset.name[1]) == "COMP_A");
             return out;
         },
         {5, 1, 1, 0, 0, 0, 0, 2, 0, 1}},
        {"SSXFOR1 name and assembly selection", {card({"SSXFOR1", "6", "456"}), asmline("COMP_B"), asmline("ASSY_B"), kHarm},
         [](C c) {
             // Digits 456 set the last three flags, and the two lines after the card are told
             // apart by order: the first is the name, the second the assembly selection that makes
             // asmset 1.
             V out = statespace_nodes(c.ssopts.xforceset, c.ssopts.nxforceset);
             out.push_back(rtrim(c.ssopts.xforceset.name[1]) == "COMP_B");
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {6, 0, 0, 0, 1, 1, 1, 3, 1, 1, 2}},
        {"SSXNOD1 without a name line", {card({"SSXNOD1", "5", "1"}), kHarm},
         [](C c) { return V{1.0 * allblank(c.ssopts.xnodeset.name[1]), 1.0 * codeof(c.runcontrol.soltype)}; }, {1, 2}},
        {"MFMFILE%", {"MFMFILE%modal force.op4"}, [](C c) { return V{1.0 * (rtrim(c.filenames.mfmfile) == "modal force.op4")}; }, {1}},
    });
}

// Overflows three lists in one deck. The reader must keep the first 1000 entries of each and go on
// reading, because the later messages appear only if the earlier overflow did not end the run.
TEST(StateSpaceCards, ListsHaveTheLimitCheck)
{
    // 126 cards of 8 ids make 1008 values, 8 more than the list holds.
    std::vector<std::string> lines(126, card({"SSURPOL", "1", "2", "3", "4", "5", "6", "7", "8"}));
    lines.push_back(card({"SSXFOR", "", "1", "1", "2", "3", "4", "5", "6"}));
    for (int i = 0; i < 167; ++i) lines.push_back(card({"", "1", "2", "3", "4", "5", "6"}));
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"SSXNOD1", "1", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.ssopts.npolysurf, 1000);
    EXPECT_EQ(run.ctx.ssopts.nxforce, 1000);
    EXPECT_EQ(run.ctx.ssopts.nxnodeset, 1000);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of SSURPOL  per run =    1000"));
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of SSXFOR   per run =    1000"));
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of SSXNOD1  per run =    1000"));
}

TEST(StateSpaceCards, DegreeOfFreedomDigitsMustBeDigits)
{
    // A letter among the digits stops the run, unlike the digits 7 to 9, which are read without an
    // error and select nothing. Fields are 8 columns wide, so field 3 is columns 17-24.
    DeckRun run({card({"SSXNOD", "", "12X", "7"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.screen, "card SSXNOD, field 3, columns 17-24")) << run.screen;
}

}  // namespace
}  // namespace marvex
