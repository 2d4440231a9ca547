// Array output cards: HITOUT, GRDFILE%.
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
// Field 1 stays blank on a continuation line; the others fill nx to vis in order, with BOTH stored
// as 3. Expected rows repeat these numbers, so a change here must be carried into them.
const std::string kLine2 = card({"", "11", "21", "-1.", "1.", "-2.", "2.", "45.", "BOTH"});
const std::string kLine3 = card({"", "CUBIC", "6"});

// count, then line 1 (sid, kind, norm, format, grd, node, idfirst, idlast, place), line 2
// (nx, ny, x0, x1, y0, y1, angle, vis) and line 3 (interp, nclos) of request 1
V request(C c)
{
    const HitReq& h = c.hitreq;
    // The factor 1.0 makes each integer a floating-point value, which a braced list of doubles
    // needs because it rejects narrowing. Expected rows list the values in this order, so a field
    // inserted here shifts every row that uses the function, including the two that append soltype
    // as value 21.
    return {1.0 * c.cardcounts.hitout,
            1.0 * h.sid[1], 1.0 * h.kind[1], 1.0 * codeof(h.norm[1]), 1.0 * h.format[1], 1.0 * h.grd[1], 1.0 * h.node[1],
            1.0 * h.idfirst[1], 1.0 * h.idlast[1], 1.0 * h.place[1],
            1.0 * h.nx[1], 1.0 * h.ny[1], h.x0[1], h.x1[1], h.y0[1], h.y1[1], h.angle[1], 1.0 * h.vis[1],
            1.0 * codeof(h.interp[1]), 1.0 * h.nclos[1]};
}

// Serves the rows where a keyword's stored value depends on context: RSD becomes kind 3 in a FIT
// or SLUMP run and 5 when the deck has no SOL card. ZGRD shows why format and grd are both
// returned: it sets format 3 and grd 1, while ZGARR sets format 4 and leaves grd 0.
V kindformat(C c)
{
    return {1.0 * c.hitreq.kind[1], 1.0 * codeof(c.hitreq.norm[1]), 1.0 * c.hitreq.format[1], 1.0 * c.hitreq.grd[1]};
}

TEST(ArrayCards, StoredValues)
{
    // HITOUT takes the next two lines that are not comments, so a row with a further card must
    // supply both, blank if need be. HITOUT* takes only lines marked '*' and may end early. RSD
    // still gives kind 3 when SOL FIT comes after it, so the kind cannot be settled from the lines
    // read up to that point.
    runrows({
        {"HITOUT, three lines", {card({"HITOUT", "7", "INPUT", "NORM", "CSV", "NODE", "100", "200", "CORNER"}), kLine2, kLine3, kHarm},
         [](C c) {
             V out = request(c);
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {1, 7, 1, 1, 6, 0, 2, 100, 200, 2, 11, 21, -1, 1, -2, 2, 45, 3, 3, 6, 2}},
        {"blank fields", {card({"HITOUT", "7"}), card({""}), card({""})}, request,
         {1, 7, 0, 0, 1, 0, 0, 1, 99999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
        {"RSD in a FIT run is the fit residual", {card({"SOL", "FIT"}), card({"HITOUT", "7", "RSD"}), "", ""}, kindformat, {3, 0, 1, 0}},
        {"RSD in a SLUMP run is the fit residual", {card({"SOL", "SLUMP"}), card({"HITOUT", "7", "RSD"}), "", ""}, kindformat, {3, 0, 1, 0}},
        {"RSD in an ACT run is the corrected residual", {card({"HITOUT", "7", "RSD"}), "", ""}, kindformat, {5, 0, 1, 0}},
        {"RSD before the SOL card follows the deck's solution type", {card({"HITOUT", "7", "RSD"}), "", "", card({"SOL", "FIT"})},
         kindformat, {3, 0, 1, 0}},
        {"ZGRD", {card({"HITOUT", "7", "POLY", "", "ZGRD"}), "", ""}, kindformat, {20, 0, 3, 1}},
        {"ZGARR", {card({"HITOUT", "7", "DIFOPD", "", "ZGARR"}), "", ""}, kindformat, {9, 0, 4, 0}},
        {"NORM in an optical path run is SAG", {card({"SOL", "DNDT"}), card({"HITOUT", "7", "OPD", "NORM"}), "", ""}, kindformat,
         {6, 0, 1, 0}},
        {"a comment line before line 2 is passed over", {card({"HITOUT", "7", "MOD"}), "$ note", card({""}), kLine3}, request,
         {1, 7, 2, 0, 1, 0, 0, 1, 99999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 6}},
        {"lines 2 and 3 are taken whatever they hold", {card({"HITOUT", "7"}), card({"OUTNOD", "1", "2"}), card({"OUTOPT", "LINEAR"})},
         [](C c) {
             return V{1.0 * c.hitreq.nx[1], 1.0 * c.hitreq.ny[1], 1.0 * codeof(c.hitreq.interp[1]), 1.0 * c.outopts.nod, 1.0 * c.outopts.opt};
         },
         {1, 2, 1, 0, 0}},
        {"HITOUT* with every line",
         {lcard({"HITOUT*", "7", "ACT", "NORM", "OASIS"}), lcard({"*", "NODE", "5", "", "CENTER"}), lcard({"*", "11", "21", "-1.", "1."}),
          lcard({"*", "-2.", "2.", "45.", "PNG"}), lcard({"*", "NCLOS", "4"})},
         request, {1, 7, 4, 1, 2, 0, 2, 5, 99999999, 1, 11, 21, -1, 1, -2, 2, 45, 4, 4, 4}},
        {"HITOUT* without continuation lines", {lcard({"HITOUT*", "7", "BIRCAO", "", "FEM"}), kHarm},
         [](C c) {
             V out = request(c);
             // SOL directly follows the HITOUT* line here, so a 2 in last place shows that it was
             // not taken for a continuation.
             out.push_back(codeof(c.runcontrol.soltype));
             return out;
         },
         {1, 7, 7, 0, 5, 0, 0, 1, 99999999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}},
        {"HITOUT* ending after line 2", {lcard({"HITOUT*", "7"}), lcard({"*"}), lcard({"*", "3", "4"}), kHarm},
         [](C c) { return V{1.0 * c.hitreq.nx[1], 1.0 * c.hitreq.ny[1], 1.0 * codeof(c.hitreq.interp[1]), 1.0 * codeof(c.runcontrol.soltype)}; },
         {3, 4, 2, 2}},
        {"GRDFILE%", {"GRDFILE%points.grd"},
         [](C c) { return V{1.0 * c.grdfile.given, 1.0 * (rtrim(c.grdfile.name) == "points.grd")}; }, {1, 1}},
    });
}

TEST(ArrayCards, RequestsBeyond999AreDroppedButTheirLinesConsumed)
{
    std::vector<std::string> lines;
    // Ids run from 1 to 1000 in deck order, one request more than is kept, so an id also tells
    // which request an entry came from.
    for (int i = 0; i < 1000; ++i) {
        lines.push_back(card({"HITOUT", std::to_string(i + 1)}));
        lines.push_back(kLine2);
        lines.push_back(kLine3);
    }
    lines.push_back(kHarm);
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.hitout, 999);
    // Still 999, so request 1000 did not overwrite the last entry.
    EXPECT_EQ(run.ctx.hitreq.sid[999], 999);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
    EXPECT_EQ(run.ctx.cardcounts.lines, 1001);
    EXPECT_TRUE(contains(run.screen, "  **Exceeded limit on # of HITOUT   per run =     999"));
}

TEST(ArrayCards, NonNumericGridSize)
{
    DeckRun run({card({"HITOUT", "7"}), card({"", "many"}), kLine3});
    EXPECT_EQ(run.status, 1);
    // The line number in the deck and the line number within the card are reported separately;
    // both are 2 here because HITOUT opens the deck. Field 2 covers columns 9-16, as small fields
    // are 8 columns wide.
    EXPECT_TRUE(contains(run.screen, "test.dat, line 2")) << run.screen;
    EXPECT_TRUE(contains(run.screen, "card HITOUT, line 2 field 2, columns 9-16")) << run.screen;
}

}  // namespace
}  // namespace marvex
