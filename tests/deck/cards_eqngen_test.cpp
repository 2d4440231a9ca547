// Equation generation cards: EQNPOL, EQNRES, EQNLOS, EQNWFE, EQNEXT.
#include <gtest/gtest.h>

#include "cardtable.hpp"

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

// Values run switch, MPC, start, then the two digit counts. With no EQNPOL card they are 0, 1, 9,
// 3, 3, and a card with YES alone changes just the first.
V pol(C c)
{
    const EqnOpt& e = c.eqnopt;
    return {1.0 * e.pol, 1.0 * e.polmpc, 1.0 * e.polstart, 1.0 * e.polsdig, 1.0 * e.numpdig};
}

// A typed 0 is treated by field: the MPC and start values keep it, while both digit counts turn it
// into 3. A blank grid increment reads 100000.
V res(C c)
{
    const EqnOpt& e = c.eqnopt;
    return {1.0 * e.res, 1.0 * e.resmpc, 1.0 * e.resstart, 1.0 * e.gridinc, 1.0 * codeof(e.resresp), 1.0 * e.ressdig, 1.0 * e.resndig};
}

// The last value comes from the system options, not the equation options. EQNLOS YES sets it as a
// side effect and a later SYSLOS NO clears it again, leaving the EQNLOS switch itself at 1, so the
// order of those two cards matters.
V eqngen_los(C c)
{
    const EqnOpt& e = c.eqnopt;
    return {1.0 * e.los,     1.0 * e.losmpc,  1.0 * e.losstart, 1.0 * e.lossdig,
            1.0 * e.losndig, 1.0 * codeof(e.losopt), 1.0 * c.sysopt.losflag};
}

// As with the other digit fields, a typed 0 is not stored: the EQNWFE row types 0 and expects 3.
V wfe(C c)
{
    const EqnOpt& e = c.eqnopt;
    return {1.0 * e.wfe, 1.0 * e.wfempc, 1.0 * e.wfestart, 1.0 * e.wfesdig, 1.0 * e.wfendig};
}

// count, then on, dr3id, sol, qty, id, comp, space of each entry; then the term lines
// (owner, key, setid, baseid, resp)
V ext(C c)
{
    // The result has a variable length: one count, seven values for each entry, one term count,
    // then five values for each term. An entry with two term lines gives 1 + 7 + 1 + 2 * 5 = 19
    // values. Both counts are included so that a surplus or missing entry shows up directly.
    V out{1.0 * c.cardcounts.eqnext};
    for (int k = 1; k <= c.cardcounts.eqnext; ++k) {
        auto e = static_cast<std::size_t>(k);
        const EqnExt& x = c.eqnext;
        out.insert(out.end(), {1.0 * x.on[e], 1.0 * x.dr3id[e], 1.0 * codeof(x.sol[e]), 1.0 * codeof(x.qty[e]), 1.0 * x.id[e], 1.0 * codeof(x.comp[e]),
                               1.0 * codeof(x.space[e])});
    }
    out.push_back(c.cardcounts.eqnterm);
    for (int k = 1; k <= c.cardcounts.eqnterm; ++k) {
        auto t = static_cast<std::size_t>(k);
        const EqnTerm& q = c.eqnterm;
        // The owner is the number of the EQNEXT entry the term line followed, counted from 1. A
        // blank response word reads as code 1, DRESP2 as 2.
        out.insert(out.end(), {1.0 * q.owner[t], 1.0 * q.key[t], 1.0 * q.setid[t], 1.0 * q.baseid[t], 1.0 * codeof(q.resp[t])});
    }
    return out;
}

// Large-form rows without their '*' line show which fields live on that line, since those keep
// what an earlier card stored: the EQNRES* row keeps 2, 4, 5 from the card before, while the blank
// fields on its own line are set to 9 and 100000.
TEST(EquationCards, StoredValues)
{
    // Blank words of EQNEXT depend on the form. A blank quantity is code 0 in the small form but 1
    // in the large one, and a blank component and space read 1 and 1 in the small form but stay 0
    // when an EQNEXT* card has no continuation.
    runrows({
        {"defaults", {kHarm}, [](C c) {
             V out = pol(c);
             // Joins the four probes into one list of 5 + 7 + 7 + 5 = 24 values, in the order the
             // expected row is written.
             for (V part : {res(c), eqngen_los(c), wfe(c)}) out.insert(out.end(), part.begin(), part.end());
             return out;
         },
         {0, 1, 9, 3, 3, 0, 1, 9, 100000, 0, 3, 3, 0, 1, 9, 3, 3, 2, 0, 0, 1, 9, 3, 3}},
        {"EQNPOL YES alone", {card({"EQNPOL", "YES"})}, pol, {1, 1, 9, 3, 3}},
        {"EQNPOL values", {card({"EQNPOL", "YES", "5", "7", "2", "4"})}, pol, {1, 5, 7, 2, 4}},
        {"EQNPOL unknown switch word keeps the switch", {card({"EQNPOL", "YES"}), card({"EQNPOL", "ON", "5"})}, pol, {1, 5, 9, 3, 3}},
        {"EQNRES typed zeros", {card({"EQNRES", "YES", "0", "0", "", "RMS", "0", "0"})}, res, {1, 0, 0, 100000, 1, 3, 3}},
        {"EQNRES values", {card({"EQNRES", "YES", "2", "8", "5000", "PV", "4", "5"})}, res, {1, 2, 8, 5000, 2, 4, 5}},
        {"EQNRES* with its '*' line", {lcard({"EQNRES*", "YES", "", "8", ""}), lcard({"*", "BOTH", "0", "6"})}, res,
         {1, 1, 8, 100000, 0, 3, 6}},
        {"EQNRES* without its '*' line", {card({"EQNRES", "", "", "", "", "PV", "4", "5"}), lcard({"EQNRES*", "YES", "2"}), kHarm}, res,
         {1, 2, 9, 100000, 2, 4, 5}},
        {"EQNLOS YES switches the line of sight on", {card({"EQNLOS", "YES"})}, eqngen_los, {1, 1, 9, 3, 3, 2, 1}},
        {"EQNLOS zero option", {card({"EQNLOS", "NO", "3", "4", "0", "1", "0"})}, eqngen_los, {0, 3, 4, 3, 1, 2, 0}},
        {"SYSLOS NO after EQNLOS YES", {card({"EQNLOS", "YES"}), card({"SYSLOS", "NO"})}, eqngen_los, {1, 1, 9, 3, 3, 2, 0}},
        {"EQNLOS* continuation", {lcard({"EQNLOS *", "YES", "2", "3", "4"}), lcard({"*", "5", "6"})}, eqngen_los, {1, 2, 3, 4, 5, 6, 1}},
        {"EQNWFE", {card({"EQNWFE", "YES", "", "", "0", "2"})}, wfe, {1, 1, 9, 3, 2}},
        {"EQNWFE* continuation", {lcard({"EQNWFE*", "YES", "4", "5", "6"}), lcard({"*", "7"})}, wfe, {1, 4, 5, 6, 7}},
        {"EQNEXT with term lines", {card({"EQNEXT", "YES", "", "RAND", "", "12", "RY", "OBJ"}), card({"", "1", "2", "3", "DRESP2"}),
                                    card({"", "4", "5", "6"}), kHarm},
         ext, {1, 1, 1, 3, 0, 12, 5, 2, 2, 1, 1, 2, 3, 2, 1, 4, 5, 6, 1}},
        {"EQNEXT blank words", {card({"EQNEXT", "YES", "8", "", "CORPV"})}, ext, {1, 1, 8, 0, 6, 0, 1, 1, 0}},
        {"EQNEXT* blank quantity is INPRMS", {lcard({"EQNEXT*", "YES", "", "TRAN"}), lcard({"*", "3", "TV", "IMG"}), card({"", "9"})}, ext,
         {1, 1, 1, 4, 1, 3, 7, 1, 1, 1, 9, 0, 0, 1}},
        {"EQNEXT* without continuation reads no term lines", {lcard({"EQNEXT*", "YES", "", "TRAN", "LOS"}), card({"", "9"})}, ext,
         {1, 1, 1, 4, 7, 0, 0, 0, 0}},
        {"EQNEXT NO: nothing is stored", {card({"EQNEXT", "NO", "5"}), card({"", "1", "2", "3"}), kHarm},
         [](C c) { return V{1.0 * c.cardcounts.eqnext, 1.0 * c.cardcounts.eqnterm, 1.0 * codeof(c.runcontrol.soltype)}; }, {0, 0, 2}},
        {"a blank line ends the term lines", {card({"EQNEXT", "YES"}), card({"", "1"}), "", card({"", "2"})},
         [](C c) { return V{1.0 * c.cardcounts.eqnterm, 1.0 * c.eqnterm.key[1]}; }, {1, 1}},
        {"term lines belong to their card", {card({"EQNEXT", "YES"}), card({"", "1"}), card({"EQNEXT", "YES"}), card({"", "2"})},
         [](C c) { return V{1.0 * c.cardcounts.eqnterm, 1.0 * c.eqnterm.owner[1], 1.0 * c.eqnterm.owner[2]}; }, {2, 1, 2}},
    });
}

// An unreadable switch drops the whole card, including its continuation and term lines, and leaves
// earlier entries untouched. It is a warning, so the status stays 0.
TEST(EquationCards, EqnextWithAnUnknownSwitchIsPassedOverWithAWarning)
{
    DeckRun run({card({"EQNEXT", "YES", "4"}), card({"EQNEXT", "MAYBE", "9"}), card({"", "1", "2"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.eqnext, 1);
    EXPECT_EQ(run.ctx.eqnext.dr3id[1], 4);
    // Had the term line been left over, it could have been stored under entry 1, which belongs to
    // another card.
    EXPECT_EQ(run.ctx.cardcounts.eqnterm, 0);
    // The card's term line is its own, passed over with it.
    EXPECT_EQ(run.screen, " **Warning: line 2, EQNEXT field 2, columns 9-16:\n   unknown word \"MAYBE\": card ignored\n"
                          "   EQNEXT field 2, columns 9-16 takes NO or YES\n");

    // The large form has no blank word: a blank switch there leaves the earlier entry alone.
    run.read({card({"EQNEXT", "YES", "4"}), lcard({"EQNEXT*", "", "9"}), lcard({"*", "5"}), card({"", "1", "2"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.eqnext, 1);
    EXPECT_EQ(run.ctx.eqnext.on[1], 1);
    EXPECT_EQ(run.ctx.eqnext.dr3id[1], 4);
    // The 5 on the dropped card's '*' line must not reach entry 1 either.
    EXPECT_EQ(run.ctx.eqnext.id[1], 0);
    EXPECT_EQ(run.ctx.cardcounts.eqnterm, 0);
    // The whole screen text is compared, so any additional message fails too. The columns are 9-24
    // here and not 9-16, because large fields are sixteen wide.
    EXPECT_EQ(run.screen, " **Warning: line 2, EQNEXT* field 2, columns 9-24: no word: card ignored\n"
                          "   EQNEXT* field 2, columns 9-24 takes NO or YES\n");

    // A blank switch of the small form is NO and says nothing.
    run.read({card({"EQNEXT", "", "9"}), card({"", "1", "2"})});
    EXPECT_EQ(run.ctx.cardcounts.eqnext, 0);
    EXPECT_FALSE(contains(run.screen, "**Warning")) << run.screen;
}

// The deck offers 11 entries against a limit of 10, and over 1010 term lines against a limit of
// 1000.
TEST(EquationCards, ExtraResponsesAndTermLinesHaveTheirLimits)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        lines.push_back(card({"EQNEXT", "YES"}));
        for (int t = 0; t < 101; ++t) lines.push_back(card({"", std::to_string(t)}));
    }
    // The eleventh card carries an id of its own, 77, so that it can be recognised if it lands in
    // the table.
    lines.push_back(card({"EQNEXT", "YES", "77"}));
    lines.push_back(card({"", "1"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.eqnext, 10);
    EXPECT_EQ(run.ctx.cardcounts.eqnterm, 1000);
    // The last term stored belongs to the tenth card, so neither the eleventh card nor its term
    // line has taken the place.
    EXPECT_EQ(run.ctx.eqnterm.owner[1000], 10);
    // A full list drops the new card; it does not overwrite the last row.
    EXPECT_NE(run.ctx.eqnext.dr3id[10], 77);
    // Term lines are reported under EQNTERM, the name of their list, although the deck has no card
    // with that keyword.
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of EQNTERM  per run =    1000")) << run.screen;
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of EQNEXT   per run =      10")) << run.screen;
}

}  // namespace
}  // namespace marvex
