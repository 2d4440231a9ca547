// Genes, sets and fixed actuators of the layout search built from the deck's cards: the three
// forms, members found by group id, the selection flags of a layout, the listing and the
// decks that stop.
#include "actuators/genlayout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genmodel.hpp"

namespace marvex::testing {
namespace {

// Fixture for the setup step alone: it needs the cards and a list of actuator cases, but no grid,
// load cases or search.
class GenLayoutSetup : public GenModel {
protected:
    std::string screen;

    // Reads the deck, sets `nat` FEA actuator cases of ids 11, 12, ... and builds the layout.
    bool build(const std::vector<std::string>& lines, int nat, GenLayout& lay, int actdiag = 0)
    {
        deck(lines);
        // Cases of an earlier build are removed, so case j + 1 has id 11 + j each time. Expected
        // members are these positions and not the ids: id 13 is member 3.
        cases.act.clear();
        for (int j = 0; j < nat; ++j) cases.act.push_back(ActRow{11 + j, srctype::kFea});
        // Filled with ones on purpose: the later check for zeros then shows that the setup clears
        // the flags and does not merely leave them alone.
        sel.assign(static_cast<std::size_t>(nat), 1);
        screen.clear();
        ctx.io.capturescreen(&screen);
        // `lay` is assigned inside the lambda, so a stopped build leaves the caller's layout as it
        // was.
        const bool ok = runs([&] { lay = buildgenlayout(ctx, cases, nat, actdiag, sel); });
        ctx.io.capturescreen(nullptr);
        return ok;
    }
};

TEST_F(GenLayoutSetup, TheThreeForms)
{
    // The rows fix the order of things. Groups keep the order in which they first appear, 7 before
    // 3, and a later card of group 7 adds to it: ids 13, 14 and 20 become members 3, 4 and 10.
    // Sets keep the order of the GENSET cards, so the counts are {1, 2} although GENAST names set
    // 20 first.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        LayoutForm form;
        std::vector<int> geneid;
        std::vector<std::vector<int>> members;
        std::vector<int> setsize, choose;
    } table[] = {
        {"ten cases, choose three", {card({"ACTPRM", "", "3"})}, LayoutForm::Cases, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}, {10}, {3}},
        {"groups 7 then 3",
         {card({"ACTPRM", "", "1"}), card({"GENGRP", "7", "FEA", "13", "14"}), card({"GENGRP", "3", "FEA", "11", "12"}),
          card({"GENGRP", "7", "FEA", "20"})},
         LayoutForm::Groups, {7, 3}, {{3, 4, 10}, {1, 2}}, {2}, {1}},
        {"sets and groups",
         {card({"GENGRP", "1", "FEA", "11", "12"}), card({"GENGRP", "2", "FEA", "13"}), card({"GENGRP", "3", "FEA", "14", "15"}),
          card({"GENGRP", "4", "FEA", "16"}), card({"GENSET", "10", "1", "2"}), card({"GENSET", "20", "3", "4"}),
          card({"GENAST", "20", "2"}), card({"GENAST", "10", "1"})},
         LayoutForm::Sets, {1, 2, 3, 4}, {{1, 2}, {3}, {4, 5}, {6}}, {2, 2}, {1, 2}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        GenLayout lay;
        ASSERT_TRUE(build(c.deck, 10, lay)) << screen;
        EXPECT_EQ(lay.form, c.form);
        EXPECT_EQ(lay.geneid, c.geneid);
        EXPECT_EQ(lay.members, c.members);
        EXPECT_EQ(lay.setsize, c.setsize);
        EXPECT_EQ(lay.choose, c.choose);
        EXPECT_EQ(sel, std::vector<int>(10, 0));
    }
}

TEST_F(GenLayoutSetup, GensetCardsFindTheirGroupsById)
{
    GenLayout lay;
    ASSERT_TRUE(build({card({"GENGRP", "1", "FEA", "11", "12"}), card({"GENGRP", "2", "FEA", "13"}), card({"GENSET", "10", "2"}),
                       card({"GENSET", "10", "1"}), card({"GENAST", "10", "1"})},
                      3, lay))
        << screen;
    // Genes follow the GENSET cards, 2 then 1, and not the order of the GENGRP cards; the members
    // have to move with them.
    EXPECT_EQ(lay.geneid, (std::vector<int>{2, 1}));
    EXPECT_EQ(lay.members, (std::vector<std::vector<int>>{{3}, {1, 2}}));
}

TEST_F(GenLayoutSetup, AFixedCaseIsUsedInEveryLayout)
{
    GenLayout lay;
    ASSERT_TRUE(build({card({"ACTPRM", "", "3"}), card({"GENFIX", "FEA", "14"})}, 10, lay)) << screen;
    // The fixed case is taken out of the ten candidates, so it cannot also be counted among the
    // three to choose.
    EXPECT_EQ(lay.ngenes(), 9);
    EXPECT_EQ(lay.fixedcase, std::vector<int>{4});
    for (int g = 0; g < lay.ngenes(); ++g) EXPECT_NE(lay.geneid[static_cast<std::size_t>(g)], 14);
    for (const std::vector<std::uint8_t>& genes :
         {std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}, std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 1, 1, 1}}) {
        // Both layouts write into the same flags. Without clearing, the second pass would count 7
        // used cases instead of 4: cases 1, 2 and 3 from the first, 8, 9 and 10 from the second,
        // and the fixed case 4.
        layoutflags(lay, genes, sel);
        EXPECT_EQ(sel[3], 1);
        int used = 0;
        for (int f : sel) used += f;
        EXPECT_EQ(used, 4);
    }
    layoutflags(lay, {0, 0, 0, 0, 0, 0, 1, 1, 1}, sel);
    // Genes after the fixed case are shifted by one: the last three of the nine genes are cases 8,
    // 9 and 10.
    EXPECT_EQ(sel, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1, 1, 1}));
}

TEST_F(GenLayoutSetup, ListingAtActdiagTwo)
{
    GenLayout lay;
    ASSERT_TRUE(build({card({"GENGRP", "1", "FEA", "11", "12"}), card({"GENGRP", "2", "FEA", "13"}), card({"GENSET", "10", "1", "2"}),
                       card({"GENAST", "10", "1"})},
                      3, lay, 2))
        << screen;
    const std::string rep = report();
    // The fragments include the blanks and line ends, so a changed field width fails here as well
    // as a wrong number.
    for (const char* want : {" SETS AND GROUPS USED\n", "  1              11              1\n", " 1                1             10\n",
                             "    10           10\n", "ACTUATOR SUMMARY\nNUMBER OF ACTUATORS DEFINED =     3\n      11  1\n",
                             " GRPSIZ OF GROUP  1=  2\n  VARAID OF GROUP INDEX  1 AND MEMBER INDEX  1=      11\n",
                             "SET SUMMARY\n SETSIZ OF SET  1 =   2\n  VARGID OF SET  1 AND MEMBER INDEX  1=       1\n"})
        EXPECT_NE(rep.find(want), std::string::npos) << want << "\n" << rep;
}

TEST_F(GenLayoutSetup, DecksThatStop)
{
    // With three cases the valid ids are 11 to 13. Id 12 with source VEC is refused although the
    // number exists, because source and id must both match. Two rows differ in the GENAST cards:
    // one card for two sets leaves a group unplaced, while two cards of which one names set 30
    // leave set 20 without an entry.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        const char* says;
    } table[] = {
        {"fixed entry of the wrong source", {card({"ACTPRM", "", "1"}), card({"GENFIX", "VEC", "12"})},
         "**ERROR: FIXED ACTUATOR ID =      12 DOES NOT EXIST IN THE CANDIDATE ACTUATOR SET."},
        {"group member that is no case", {card({"ACTPRM", "", "1"}), card({"GENGRP", "1", "FEA", "99"})},
         "**ERROR: VARIABLE ACTUATOR ID =      99 DOES NOT EXIST IN CANDIDATE ACTUATOR SET."},
        {"GENSET group without GENGRP",
         {card({"GENGRP", "1", "FEA", "11"}), card({"GENSET", "10", "1"}), card({"GENSET", "10", "5"}), card({"GENAST", "10", "1"})},
         "**ERROR: ACTUATOR GROUP ID =       5 ON A GENSET ENTRY IS NOT DEFINED ON ANY GENGRP ENTRY."},
        {"a set not placed",
         {card({"GENGRP", "1", "FEA", "11"}), card({"GENGRP", "2", "FEA", "12"}), card({"GENSET", "10", "1"}),
          card({"GENSET", "20", "2"}), card({"GENAST", "10", "1"})},
         "**ERROR: NUMBER OF ACTUATOR GROUPS FOUND IN GENETIC =       1"},
        {"a set without GENAST entry",
         {card({"GENGRP", "1", "FEA", "11"}), card({"GENGRP", "2", "FEA", "12"}), card({"GENSET", "10", "1"}),
          card({"GENSET", "20", "2"}), card({"GENAST", "10", "1"}), card({"GENAST", "30", "1"})},
         "**ERROR: ACTUATOR SET ID =      20 HAS NO GENAST ENTRY."},
        {"more to choose than the set holds", {card({"GENGRP", "1", "FEA", "11"}), card({"GENSET", "10", "1"}), card({"GENAST", "10", "2"})},
         "**ERROR: NUMBER OF ACTIVE GROUPS =       2 OF ACTUATOR SET ID =      10"},
        {"a count below 0", {card({"GENGRP", "1", "FEA", "11"}), card({"GENSET", "10", "1"}), card({"GENAST", "10", "-1"})},
         "**ERROR: NUMBER OF ACTIVE GROUPS =      -1 OF ACTUATOR SET ID =      10"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        GenLayout lay;
        // `lay` is not looked at after a stop; what counts here is the false return and the text
        // on the screen.
        EXPECT_FALSE(build(c.deck, 3, lay));
        EXPECT_NE(screen.find("     ** EXECUTION CANCELLED **"), std::string::npos) << screen;
        EXPECT_NE(screen.find("     " + std::string(c.says)), std::string::npos) << screen;
    }
}

TEST(GenLayoutRuler, NumbersTheColumns)
{
    const std::vector<std::string> r = genrulerlines();
    ASSERT_EQ(r.size(), 3u);
    for (const std::string& l : r) EXPECT_EQ(l.size(), 150u);
    EXPECT_EQ(r[0].find('1'), 89u);
    // Index 9 is column 10, so this line carries the tens digits: ten times 1 for columns 10 to
    // 19, then the 2 of column 20.
    EXPECT_EQ(r[1].substr(9, 11), "11111111112");
    // From column 100 the tens start again at 0, and column 110 brings the next 1.
    EXPECT_EQ(r[1].substr(99, 11), "00000000001");
    EXPECT_EQ(r[1].back(), '5');
    EXPECT_EQ(r[2].substr(0, 12), "123456789012");
    // A line holds 150 flags, so 151 of them need a second line.
    EXPECT_EQ(genbitlines(std::vector<int>(151, 1)).size(), 2u);
}

}  // namespace
}  // namespace marvex::testing
