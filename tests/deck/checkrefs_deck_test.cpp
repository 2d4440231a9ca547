// The references that only the deck's end resolves, and the ids that the deck's surface,
// segment and datum cards give: a DATSUR card naming a datum set or a surface range that no
// card defines is an input error of a run with datums and a warning of one without; an id
// given twice stops the reader at the second card, naming both.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::lcard;
using testing::splitlines;

// Adds nothing to CheckRun. Each test gets a fresh fixture, but the loops below call run() many
// times on the same one, so the exact expectations for warnings(), screen and ctx.cardcounts hold
// only if every run starts from a clean state.
class DatumRefChecks : public CheckRun {};

// Each deck is read to its end even when a reference fails, so a DATSUR card may stand before the
// cards it names, as in the first case. The outcome is then judged from the warning block and the
// input error count, not from the return value of run().
TEST_F(DatumRefChecks, DatsurNamesItsDatumAndItsSurfaces)
{
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::vector<std::string> warnings;  // after the "  " line; empty when none
        // 1 where the block is an error, 0 where it is a warning or there is no block.
        int inputerror;
    };
    // Ids 1 and 5 lie just outside the range 2 to 4, so the case that uses both shows that
    // surfaces on either side of a range do not satisfy it.
    const std::string s1 = card({"SURFACE", "1", "A"}), s5 = card({"SURFACE", "5", "B"});
    // Gives set 2 only. Set 0 comes from a DATUM card instead, which is why a DATSUR card naming
    // set 0 fails beside this one.
    const std::string datums = card({"DATUMS", "2", "D2", "NODE"});
    const std::vector<Case> cases = {
        {"set and surface defined, the DATSUR card first", {card({"DATSUR", "2", "1", "5"}), s1, datums}, {}, 0},
        {"the master datum", {s1, card({"DATUM", "PROP"}), card({"DATSUR", "0", "1"})}, {}, 0},
        {"a set no DATUMS card defines", {s1, datums, card({"DATSUR", "3", "1"})},
         {" **Error: DATSUR on deck line 4, field 2, columns 9-16:", "   datum set 3 is not defined",
          "   no DATUMS card gives that set (DATUM set 0);", "   the datum's motion is taken out of the surfaces of fields 3-4"},
         1},
        {"no master datum", {s1, datums, card({"DATSUR", "0", "1"})},
         {" **Error: DATSUR on deck line 4, field 2, columns 9-16:", "   datum set 0 is not defined",
          "   no DATUMS card gives that set (DATUM set 0);", "   the datum's motion is taken out of the surfaces of fields 3-4"},
         1},
        {"a range without a surface", {s1, s5, datums, card({"DATSUR", "2", "2", "4"})},
         {" **Error: DATSUR on deck line 5, field 3, columns 17-24:", "   a surface in 2 to 4 is not defined",
          "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;", "   the surfaces of the range are referred to the datum"},
         1},
        {"a datum's own id is no surface", {s1, datums, card({"DATSUR", "2", "90000002"})},
         {" **Error: DATSUR on deck line 4, field 3, columns 17-24:",
          "   the range 90000002 holds datum sets only, no SURFACE or SEGMENT card's id"},
         1},
        {"a run without datums warns", {card({"PARAM", "NODATUM", "YES"}), s1, card({"DATSUR", "3", "1"})},
         {" **Warning: DATSUR on deck line 4, field 2, columns 9-16:", "   datum set 3 is not defined",
          "   no DATUMS card gives that set (DATUM set 0); the run does not use it"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = {"OUTNAME%job"};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        ASSERT_EQ(run(deck), 0) << screen;
        std::vector<std::string> want;
        // The blank line comes only with a block, so a case without one demands that warnings() be
        // entirely empty.
        if (!c.warnings.empty()) want.push_back("  ");
        want.insert(want.end(), c.warnings.begin(), c.warnings.end());
        // The whole list is compared, so an extra warning fails the case as surely as a missing
        // one.
        EXPECT_EQ(warnings(), want);
        EXPECT_EQ(ctx.cardcounts.inputerror, c.inputerror);
    }
}

// Unlike an undefined reference, a repeated id makes run() return 1, and the message is read from
// the screen. Surfaces, segments and datum sets are each covered. A SEGMENT card holds its parent
// in field 2 and its own id in field 3, so the two segments clash on 31, not on the parent 3 they
// share.
TEST_F(DatumRefChecks, AnIdGivenTwiceStopsAtTheSecondCard)
{
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::string first;  // the first line of the stop
        std::string second;
    };
    const std::vector<Case> cases = {
        {"two surfaces", {card({"SURFACE", "3", "A"}), card({"SURFACE", "3", "B"})},
         " **Error: SURFACE 3 on deck line 3: its id is taken",
         "   by SURFACE 3 on deck line 2; each SURFACE, SEGMENT and DATUMS card needs"},
        {"a segment with its parent's id", {card({"SURFACE", "3", "A", "SEGMENT"}), card({"SEGMENT", "3", "3"})},
         " **Error: SEGMENT 3 on deck line 3: its id is taken",
         "   by SURFACE 3 on deck line 2; each SURFACE, SEGMENT and DATUMS card needs"},
        {"two segments", {card({"SURFACE", "3", "A", "SEGMENT"}), card({"SEGMENT", "3", "31"}), card({"SEGMENT", "3", "31"})},
         " **Error: SEGMENT 31 on deck line 4: its id is taken",
         "   by SEGMENT 31 on deck line 3; each SURFACE, SEGMENT and DATUMS card needs"},
        {"two datum sets", {card({"DATUMS", "2", "D", "NODE"}), lcard({"DATUMS*", "2", "E", "ELEM"})},
         " **Error: DATUMS* 2 on deck line 3: its id is taken",
         "   by DATUMS 2 on deck line 2; each SURFACE, SEGMENT and DATUMS card needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = {"OUTNAME%job"};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        EXPECT_EQ(run(deck), 1);
        const std::vector<std::string> lines = splitlines(screen);
        // Must stop the test on a mismatch, since the checks below index three lines.
        ASSERT_EQ(lines.size(), 3u) << screen;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[1], c.second);
        EXPECT_EQ(lines[2], "   an id of its own: the cards after them find their surface by it");
    }
    // A DATUMS card that names no selection declares nothing, and takes no id.
    EXPECT_EQ(run({"OUTNAME%job", card({"DATUMS", "2", "D", "NONE"}), card({"DATUMS", "2", "E", "NODE"})}), 0) << screen;
}

}  // namespace
}  // namespace marvex
