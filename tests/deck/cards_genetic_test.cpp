// Actuator layout search cards: GENFIX, GENGRP, GENSET, GENAST, GENSED, GENPRM.
#include <gtest/gtest.h>

#include "cardtable.hpp"
#include "deck/setdefaults.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::contains;
using testing::DeckRun;
using testing::lcard;
using testing::runrows;

using C = const RunContext&;
using V = testing::Values;

using testing::kHarm;

// (id, kind) of each fixed actuator
V fixed(C c)
{
    V out;
    // Entry 1 is the first in these tables, so the loop runs from 1 up to and including the count.
    // A range card fills one entry for each id it covers.
    for (int k = 1; k <= c.cardcounts.genfix; ++k) {
        auto e = static_cast<std::size_t>(k);
        out.push_back(c.gentab.fix.id[e]);
        out.push_back(c.gentab.fix.kind[e]);
    }
    return out;
}

// the group ids, then (id, kind, group position) of each variable actuator
V groups(C c)
{
    V out;
    // The ids come once each, in the order the deck first names them. An actuator entry refers to
    // its group by the position in this list, not by the id: with ids 30 and 20, group position 2
    // means group 20.
    for (int k = 1; k <= c.cardcounts.gengroups; ++k) out.push_back(c.gentab.groupid[static_cast<std::size_t>(k)]);
    for (int k = 1; k <= c.cardcounts.gengrp; ++k) {
        auto e = static_cast<std::size_t>(k);
        // The 1.0 factors turn the integers into doubles, since a braced list allows no narrowing
        // from an integer variable.
        out.insert(out.end(), {1.0 * c.gentab.grp.id[e], 1.0 * c.gentab.grp.kind[e], 1.0 * c.gentab.grp.group[e]});
    }
    return out;
}

// Gives the eight parameters in the order of the card's fields, so that an expected row reads like
// the card that made it.
V genetic_genprm(C c)
{
    const GenPrm& g = c.genprm;
    return {1.0 * g.maxgen, g.reltol, 1.0 * g.relwin, g.abstol, 1.0 * g.abswin, 1.0 * g.popsize, g.pswap, g.pmutate};
}

TEST(LayoutSearchCards, StoredValues)
{
    // Each row holds a title, the deck lines, the function that reads the result and the values it
    // must give. An AUG id is stored negative, with the multiplier in the hundreds: id 2 with
    // multiplier 3 gives -(3 * 100 + 2) = -302. Defaults written as sp(0.001f) are
    // single-precision numbers, which differ from the double 0.001 that a filled field gives.
    runrows({
        {"GENFIX range with step", {card({"GENFIX", "FEA", "1", "10", "3"})}, fixed, {1, 1, 4, 1, 7, 1, 10, 1}},
        {"GENFIX first alone", {card({"GENFIX", "FEA", "5"})}, fixed, {5, 1}},
        {"GENFIX last below first", {card({"GENFIX", "FEA", "10", "1"})}, fixed, {}},
        {"GENFIX last equal to first", {card({"GENFIX", "VEC", "4", "4", "9"})}, fixed, {4, 2}},
        {"GENFIX AUG id", {card({"GENFIX", "AUG", "2", "2", "0", "3"})}, fixed, {-302, 7}},
        {"GENFIX blank kind is FEA", {card({"GENFIX", "", "1", "2"})}, fixed, {1, 1, 2, 1}},
        {"GENFIX* stores with its multiplier line", {lcard({"GENFIX*", "AUG", "1", "2", "1"}), lcard({"*", "1"})}, fixed,
         {-101, 7, -102, 7}},
        {"GENFIX* without its '*' line stores nothing", {lcard({"GENFIX*", "FEA", "1", "2"}), kHarm},
         [](C c) { return V{1.0 * c.cardcounts.genfix, 1.0 * codeof(c.runcontrol.soltype)}; }, {0, 2}},
        {"two GENGRP cards of one group", {card({"GENGRP", "7", "VEC", "1", "4"}), card({"GENGRP", "7", "VEC", "9"})}, groups,
         {7, 1, 2, 1, 2, 2, 1, 3, 2, 1, 4, 2, 1, 9, 2, 1}},
        {"GENGRP groups in order of first appearance",
         {card({"GENGRP", "30", "FEA", "1"}), card({"GENGRP", "20", "POL", "2"}), card({"GENGRP", "30", "HIT", "3"})}, groups,
         {30, 20, 1, 1, 1, 2, 3, 2, 3, 4, 1}},
        {"GENGRP AUG multiplier in field 6", {card({"GENGRP", "1", "AUG", "5", "", "", "2"})}, groups, {1, -205, 7, 1}},
        {"GENGRP* range completed by its '*' line", {lcard({"GENGRP*", "8", "ZINT", "2", "6"}), lcard({"*", "2"})}, groups,
         {8, 2, 5, 1, 4, 5, 1, 6, 5, 1}},
        {"GENGRP* without '*' line keeps the group id only", {lcard({"GENGRP*", "8", "ZINT", "2", "6"}), kHarm}, groups, {8}},
        {"GENSET and GENSED", {card({"GENSET", "3", "1", "3"}), card({"GENSET", "4", "5"}), card({"GENSET", "3", "7"}),
                               lcard({"GENSED*", "9", "2", "4", "2"})},
         [](C c) {
             // Three GENSET cards name two sets, 3 and 4, so the second card of set 3 adds to
             // position 1 instead of making a third set.
             const GenTab& t = c.gentab;
             V out{1.0 * c.cardcounts.gensets, 1.0 * t.setid[1], 1.0 * t.setid[2]};
             // Each member gives its group and the position of its set: group 5 belongs to set 4
             // and gives 5, 2, while group 7 goes back to set 3 and gives 7, 1.
             for (int k = 1; k <= c.cardcounts.genset; ++k)
                 out.insert(out.end(), {1.0 * t.set.group[static_cast<std::size_t>(k)], 1.0 * t.set.set[static_cast<std::size_t>(k)]});
             // The range 2 to 4 by 2 of seed 9 leaves two members, groups 2 and 4, both pointing
             // at seed position 1.
             out.insert(out.end(), {1.0 * c.cardcounts.genseeds, 1.0 * t.seedid[1], 1.0 * c.cardcounts.gensed, 1.0 * t.sed.group[1],
                                    1.0 * t.sed.group[2], 1.0 * t.sed.seed[2]});
             return out;
         },
         {2, 3, 4, 1, 1, 2, 1, 3, 1, 5, 2, 7, 1, 1, 9, 2, 2, 4, 1}},
        {"GENAST", {card({"GENAST", "3", "2"}), lcard({"GENAST*", "4", "1"})},
         [](C c) {
             // Here the set is kept as the number on the card, 3 and 4, and not as a position in
             // the set list. No GENSET card is needed for it to be stored.
             const GenTab& t = c.gentab;
             return V{1.0 * c.cardcounts.genast, 1.0 * t.ast.set[1], 1.0 * t.ast.nactive[1], 1.0 * t.ast.set[2], 1.0 * t.ast.nactive[2]};
         },
         {2, 3, 2, 4, 1}},
        {"GENPRM blank fields give the defaults", {card({"GENPRM", "9", "0.1", "9", "0.1", "9", "9", "0.1", "0.1"}), card({"GENPRM"})},
         genetic_genprm, {25, sp(0.001f), 4, sp(0.001f), 4, 50, sp(0.6f), 0.0}},
        {"GENPRM values are taken as written", {card({"GENPRM", "40", "0.001", "5", "0.002", "6", "80", "0.6", "0.05"})}, genetic_genprm,
         {40, 0.001, 5, 0.002, 6, 80, 0.6, 0.05}},
        {"GENPRM* without '*' line", {card({"GENPRM", "", "", "", "", "9", "9", "0.1", "0.1"}), lcard({"GENPRM*", "30"}), kHarm}, genetic_genprm,
         {30, sp(0.001f), 4, sp(0.001f), 9, 9, 0.1, 0.1}},
        {"GENPRM* with '*' line", {lcard({"GENPRM *", "30", "0.01"}), lcard({"*", "", "60", "", "0.2"})}, genetic_genprm,
         {30, 0.01, 4, sp(0.001f), 4, 60, sp(0.6f), 0.2}},
    });
}

TEST(LayoutSearchCards, RangesStopAtTheListCapacity)
{
    // A huge range costs no more than the list holds.
    DeckRun run({card({"GENFIX", "FEA", "1", "2000000000"}), card({"GENGRP", "1", "FEA", "1", "5000"})});
    // Going over a limit makes the status 1, but the entries that fitted stay in the tables.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.genfix, 1000);
    // The last usable entry has the index 1000 itself, because the count starts at 1. It holds id
    // 1000, so the range was cut at its end.
    EXPECT_EQ(run.ctx.gentab.fix.id[1000], 1000);
    EXPECT_EQ(run.ctx.cardcounts.gengrp, 4800);
    // The card name is padded to eight characters and the number is set right in eight columns, so
    // the blanks are part of what is compared.
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of GENFIX   per run =    1000")) << run.screen;
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of GENGRP   per run =    4800")) << run.screen;
}

TEST(LayoutSearchCards, GroupIdListHasTheLimitCheck)
{
    std::vector<std::string> lines;
    // Every card brings a new seed id, but its range runs from 5 down to 1 and so holds no group.
    // The id list therefore fills alone, and card 4801 is the first that finds no room.
    for (int i = 1; i <= 4801; ++i) lines.push_back(card({"GENSED", std::to_string(i), "5", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.genseeds, 4800);
    // No member was stored, which shows that the message below comes from the id list and not from
    // the member list.
    EXPECT_EQ(run.ctx.cardcounts.gensed, 0);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of GENSED   per run =    4800")) << run.screen;
}

}  // namespace
}  // namespace marvex
