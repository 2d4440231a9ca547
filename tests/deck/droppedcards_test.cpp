// Cards a user could lose without a word: per-surface cards that name no surface defined
// before them, list cards that name no surface of the deck, comments between a card and
// its continuation, keywords with a field glued on and integers too large for their
// field (a deck without a single card is tested through the engine binary). Each deck must give its warning or message.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

const std::string kDroppedcardsS1 = card({"SURFACE", "1", "M1", "PROP", "5"});

std::string ignored(const std::string& card, int line, const std::string& why)
{
    return " **Warning: " + card + " card on deck line " + std::to_string(line) + " ignored:\n   " + why + "\n";
}

std::string beforeit(int sid)
{
    return "no surface " + std::to_string(sid) + " is defined before it.";
}

struct WarningCase {
    const char* what;
    std::vector<std::string> deck;
    std::string warning;  // a run of screen lines the reader must write
};

void expectwarnings(const std::vector<WarningCase>& cases)
{
    DeckRun run;
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        run.read(c.deck);
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_NE(run.screen.find(c.warning), std::string::npos) << run.screen;
    }
}

TEST(DroppedCards, PerSurfaceCardBeforeItsSurfaceOrWithAMistypedId)
{
    expectwarnings({
        {"SURGEOM before SURFACE", {card({"SURGEOM", "1", "CONIC", "100."}), kDroppedcardsS1}, ignored("SURGEOM", 1, beforeit(1))},
        {"FITPOLY with a mistyped id", {kDroppedcardsS1, card({"FITPOLY", "2", "ZFR"})}, ignored("FITPOLY", 2, beforeit(2))},
        {"SUBT", {card({"SUBT", "1", "NONE"}), kDroppedcardsS1}, ignored("SUBT", 1, beforeit(1))},
        {"SURAPER", {kDroppedcardsS1, card({"SURAPER", "3", "ELLI", "10."})}, ignored("SURAPER", 2, beforeit(3))},
        {"SUROBST", {kDroppedcardsS1, card({"SUROBST", "3", "ELLI", "1."})}, ignored("SUROBST", 2, beforeit(3))},
        {"SEGAPER", {kDroppedcardsS1, card({"SEGAPER", "4", "RECT", "1."})}, ignored("SEGAPER", 2, beforeit(4))},
        {"SUROFF", {kDroppedcardsS1, card({"SUROFF", "5", "1.", "2."})}, ignored("SUROFF", 2, beforeit(5))},
        {"SURWT", {kDroppedcardsS1, card({"SURWT", "5", "AREA"})}, ignored("SURWT", 2, beforeit(5))},
        {"SURMESH", {kDroppedcardsS1, card({"SURMESH", "5", "RECT", "1", "10"})}, ignored("SURMESH", 2, beforeit(5))},
        {"SLUMP", {kDroppedcardsS1, card({"SLUMP", "5"})}, ignored("SLUMP", 2, beforeit(5))},
        {"SURGRT", {kDroppedcardsS1, card({"SURGRT", "5", "1", "0.01"})}, ignored("SURGRT", 2, beforeit(5))},
        {"SURPHA", {kDroppedcardsS1, card({"SURPHA", "5", "1", "ZRN"})}, ignored("SURPHA", 2, beforeit(5))},
        {"FITPHA", {kDroppedcardsS1, card({"FITPHA", "5", "ZRN"})}, ignored("FITPHA", 2, beforeit(5))},
        {"FIT3DP", {kDroppedcardsS1, card({"FIT3DP", "5", "ZPOW"})}, ignored("FIT3DP", 2, beforeit(5))},
        {"large form with its continuation: the card's own line is named",
         {kDroppedcardsS1, lcard({"SURGEOM*", "6", "CONIC", "100."}), lcard({"*", "1.", "2."})}, ignored("SURGEOM*", 2, beforeit(6))},
    });
}

TEST(DroppedCards, TheCardAfterItsSurfaceGivesNoWarning)
{
    DeckRun run({kDroppedcardsS1, card({"SURGEOM", "1", "CONIC", "100."}), card({"FITPOLY", "1", "ZFR"}),
                 card({"SURAPER", "1", "ELLI", "10."}), card({"SURPOLY", "1", "2", "0", "1."})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, "");
    EXPECT_EQ(run.ctx.surftab.geomtype[1], 1);  // CONIC
}

TEST(DroppedCards, ListCardNamingNoSurfaceOfTheDeck)
{
    std::string nowhere = "no surface 7 is defined in the deck.";
    expectwarnings({
        {"SURPOLY", {kDroppedcardsS1, card({"SURPOLY", "7", "2", "0", "1."})}, ignored("SURPOLY", 2, nowhere)},
        {"SURTILT", {kDroppedcardsS1, card({"SURTILT", "7", "1.", "1."})}, ignored("SURTILT", 2, nowhere)},
        {"NOFIT", {kDroppedcardsS1, card({"NOFIT", "7", "2", "0"})}, ignored("NOFIT", 2, nowhere)},
        {"SURDEF", {kDroppedcardsS1, card({"SURDEF", "7", "1", "10"})}, ignored("SURDEF", 2, nowhere)},
        {"SEGDEF1 with its name line", {kDroppedcardsS1, card({"SEGDEF1", "7"}), asmline("PART")}, ignored("SEGDEF1", 2, nowhere)},
        {"SURRB", {kDroppedcardsS1, card({"SURRB", "7", "1", "10"})}, ignored("SURRB", 2, nowhere)},
        {"DPINP", {kDroppedcardsS1, card({"DPINP", "1", "7", "2", "0", "1."})}, ignored("DPINP", 2, nowhere)},
        {"SSURPOL", {kDroppedcardsS1, card({"SSURPOL", "1", "7"})}, ignored("SSURPOL", 2, nowhere)},
        {"OUTPLOT", {kDroppedcardsS1, card({"OUTPLOT", "7", "1", "5"})}, ignored("OUTPLOT", 2, nowhere)},
    });
    // The later phases look these up among all surfaces: ahead of the SURFACE card is fine.
    DeckRun ahead({card({"SURPOLY", "1", "2", "0", "1."}), card({"SURDEF", "1", "1", "10"}), kDroppedcardsS1});
    EXPECT_EQ(ahead.status, 0);
    EXPECT_EQ(ahead.screen, "");
}

TEST(DroppedCards, CommentBetweenACardAndItsContinuationIsPassedOver)
{
    DeckRun aper({kDroppedcardsS1, card({"SURAPER", "1", "ELLI", "40."}), "$ note", card({"", "AND", "ELLI", "30."})});
    EXPECT_EQ(aper.status, 0);
    ASSERT_EQ(aper.ctx.cardcounts.naper, 2);
    EXPECT_EQ(aper.ctx.apertab.d1[2], 30.0);
    EXPECT_EQ(aper.ctx.apertab.logic[2], 1);

    DeckRun geom({kDroppedcardsS1, card({"SURGEOM", "1", "CONIC", "100."}), "$ a comment", "! and a note",
                  card({"", "MM", "5."}), card({"SOL", "HARM"})});
    EXPECT_EQ(geom.ctx.surftab.geomunit[1], 1);
    EXPECT_EQ(geom.ctx.surftab.nodeoffset[1], 5.0);
    EXPECT_EQ(codeof(geom.ctx.runcontrol.soltype), 2);
    EXPECT_EQ(geom.ctx.cardcounts.lines, 5);  // the comments count, the continuation is the card's

    // A comment between a card and the assembly-name line of its selection.
    DeckRun sel({kDroppedcardsS1, card({"SURDEF", "1", "1", "10"}), "$ parts", asmline("PART")});
    EXPECT_EQ(sel.status, 0);
    EXPECT_NE(sel.ctx.surfrange.asmset[1], 0);
}

TEST(DroppedCards, KeywordWithAFieldGluedOn)
{
    expectwarnings({
        {"file name glued to its keyword",
         {card({"SOL", "FIT"}), "AFFILE%act.pch"},
         " **Warning: unknown card on deck line 2 ignored:\n   \"AFFILE%a\" is no card keyword (it begins with AFFILE%)\n"},
        {"surface id glued to SURGEOM",
         {kDroppedcardsS1, "SURGEOM1      CONIC"},
         " **Warning: unknown card on deck line 2 ignored:\n   \"SURGEOM1\" is no card keyword (it begins with SURGEOM)\n"},
    });
    DeckRun run({card({"SOL", "FIT"}), "AFFILE%act.pch"});
    EXPECT_EQ(run.ctx.affile.given, 0);
    // A lower-case keyword and one that begins with no card keyword are no card at all.
    DeckRun quiet({card({"SOL", "FIT"}), card({"sol", "HARM"}), card({"XYZZY", "1"}), "%       NAME", card({"", "1"})});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.screen, "");
}

TEST(DroppedCards, IntegerTooLargeForItsFieldIsOutOfRange)
{
    struct Case {
        const char* what;
        std::string line;
        std::string message;
    };
    // Eight columns hold no integer beyond the 32-bit range: only a large field can.
    const std::vector<Case> cases = {
        {"past the 32-bit range", lcard({"NCELL*", "10", "3000000000"}),
         "card NCELL*, large field 2: \"3000000000      \" is out of range"},
        {"negative", lcard({"NCELL*", "-3000000000"}), "card NCELL*, large field 1: \"-3000000000     \" is out of range"},
        {"sixteen digits", lcard({"NCELL*", "1", "9999999999999999"}),
         "card NCELL*, large field 2: \"9999999999999999\" is out of range"},
        {"not a number at all", card({"NCELL", "10", "1x2"}), "card NCELL, field 2: \"1x2     \" is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeckRun run({c.line});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.screen.find(c.message), std::string::npos) << run.screen;
    }
}

}  // namespace
}  // namespace marvex
