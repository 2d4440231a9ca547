// Cards a user could lose without a word: per-surface cards that name no surface of the
// deck (a card before its surface's card acts on it), list cards that name no surface of the
// deck, comments between a card and its continuation, lines that no card reads (misspelt,
// lower-case or glued keywords, continuation and name lines out of place), file names glued
// to their keyword, file cards of another form than DFOPT asks for, and integers too large
// for their field (a deck without a single card is tested through the engine binary). Each
// deck must give its warning or message.
#include <gtest/gtest.h>

#include <functional>

#include "deckrun.hpp"
#include "deck/checkoptions.hpp"

namespace marvex::testing {
namespace {

const std::string kDroppedcardsS1 = card({"SURFACE", "1", "M1", "PROP", "5"});

std::string ignored(const std::string& card, int line, const std::string& why)
{
    return " **Warning: " + card + " card on deck line " + std::to_string(line) + " ignored:\n   " + why + "\n";
}

// The reason of the "card ignored" warning for a SID no card of the deck gives: the warning
// of the deck's reference table, once the deck is read and checked.
std::string nowhere(int sid)
{
    return "no surface " + std::to_string(sid) + " is defined in the deck";
}

struct WarningCase {
    const char* what;
    std::vector<std::string> deck;
    std::string warning;  // a run of screen lines the reader must write
};

// The deck read and checked, as a run does before its driver starts: the warnings go to the
// screen (no warnings file is open).
void readandcheck(DeckRun& run, const std::vector<std::string>& deck)
{
    run.read(deck);
    if (run.status != 0) return;
    run.ctx.jobname = padto("job", run.ctx.jobname.size());
    try {
        checkoptions(run.ctx);
    } catch (const RunStop& stop) {
        run.status = stop.code;
    }
}

void expectwarnings(const std::vector<WarningCase>& cases)
{
    DeckRun run;
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        readandcheck(run, c.deck);
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_NE(run.screen.find(c.warning), std::string::npos) << run.screen;
    }
}

TEST(DroppedCards, PerSurfaceCardWithAMistypedIdIsIgnored)
{
    const std::string s1 = kDroppedcardsS1;
    expectwarnings({
        {"SURGEOM", {card({"SURGEOM", "2", "CONIC", "100."}), s1}, ignored("SURGEOM", 1, nowhere(2))},
        {"FITPOLY", {s1, card({"FITPOLY", "2", "ZFR"})}, ignored("FITPOLY", 2, nowhere(2))},
        {"SUBT", {card({"SUBT", "3", "NONE"}), s1}, ignored("SUBT", 1, nowhere(3))},
        {"SURAPER", {s1, card({"SURAPER", "3", "ELLI", "10."})}, ignored("SURAPER", 2, nowhere(3))},
        {"SUROBST", {s1, card({"SUROBST", "3", "ELLI", "1."})}, ignored("SUROBST", 2, nowhere(3))},
        {"SEGAPER", {s1, card({"SEGAPER", "4", "RECT", "1."})}, ignored("SEGAPER", 2, nowhere(4))},
        {"SUROFF", {s1, card({"SUROFF", "5", "1.", "2."})}, ignored("SUROFF", 2, nowhere(5))},
        {"SURWT", {s1, card({"SURWT", "5", "EQUAL"})}, ignored("SURWT", 2, nowhere(5))},
        {"SURMESH", {s1, card({"SURMESH", "5", "RECTQ", "1", "10"})}, ignored("SURMESH", 2, nowhere(5))},
        {"SLUMP", {s1, card({"SLUMP", "5"})}, ignored("SLUMP", 2, nowhere(5))},
        {"SURGRT", {s1, card({"SURGRT", "5", "1", "0.01", "", "1."})}, ignored("SURGRT", 2, nowhere(5))},
        {"SURPHA", {s1, card({"SURPHA", "5", "1", "ZRN"})}, ignored("SURPHA", 2, nowhere(5))},
        {"FITPHA", {s1, card({"FITPHA", "5", "ZRN"})}, ignored("FITPHA", 2, nowhere(5))},
        {"FIT3DP", {s1, card({"FIT3DP", "5", "ZPOW"}), card({"SOL", "DNDT"})}, ignored("FIT3DP", 2, nowhere(5))},
        {"large form with its continuation: the card's own line is named",
         {s1, lcard({"SURGEOM*", "6", "CONIC", "100."}), lcard({"*", "1.", "2."})}, ignored("SURGEOM*", 2, nowhere(6))},
    });
}

// A card that names a surface acts on it wherever the surface's own card stands: the deck
// with the SURFACE card last reads as the deck with it first.
TEST(DroppedCards, PerSurfaceCardBeforeItsSurfaceActsOnIt)
{
    const std::vector<std::string> cards = {
        card({"SURGEOM", "1", "CONIC", "100."}), card({"FITPOLY", "1", "ZFR"}), card({"SUBT", "1", "NONE", "ROC"}),
        card({"SURAPER", "1", "ELLI", "10."}),   card({"SUROBST", "1", "ELLI", "1."}), card({"SURWT", "1", "EQUAL"}),
        card({"SUROFF", "1", "1.", "2.", "NORM"}), card({"SLUMP", "1", "ADDZ"}),   card({"NOFIT", "1", "2", "0"}),
    };
    DeckRun first, last;
    std::vector<std::string> deck = {kDroppedcardsS1};
    deck.insert(deck.end(), cards.begin(), cards.end());
    first.read(deck);
    deck.erase(deck.begin());
    deck.push_back(kDroppedcardsS1);
    last.read(deck);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(last.status, 0);
    EXPECT_EQ(last.screen, "");
    for (const DeckRun* run : {&first, &last}) {
        const RunContext& c = run->ctx;
        EXPECT_EQ(c.surftab.geomtype[1], 1);  // CONIC
        EXPECT_EQ(c.surftab.roc[1], 100.0);
        EXPECT_EQ(c.fitopts.fittype[1], 12);  // ZFR
        EXPECT_EQ(c.fitopts.maxn[1], 12);
        EXPECT_EQ(c.fitopts.rbsub[1], -1);
        EXPECT_EQ(c.cardcounts.naper, 1);
        EXPECT_EQ(c.apertab.slot[1], 1);
        EXPECT_EQ(c.cardcounts.nobst, 1);
        EXPECT_EQ(c.surftab.fitwt[1], WeightOpt::Equal);
        EXPECT_EQ(c.surftab.offx[1], 1.0);
        EXPECT_EQ(c.surftab.segaxis[1], SegAxis::Norm);
        EXPECT_EQ(c.surftab.slumpmode[1], SlumpMode::Addz);
    }
}

// A grating card and a fit frame at the nodes take what the SURFACE card gives (its line 2
// grating word, its vertex frame), wherever that card stands.
TEST(DroppedCards, CardsThatTakeTheSurfaceCardsValuesActBeforeIt)
{
    const std::vector<std::string> surface = {card({"SURFACE", "1", "G1", "PROP", "7", "3"}), card({"", "GRT"})};
    const std::vector<std::string> cards = {card({"SURGRT", "1", "2", "0.01", "MM", "1."}),
                                            card({"SUROFF", "1", "", "", "", "12", "", "", "CENTER"})};
    for (bool surfacefirst : {true, false}) {
        SCOPED_TRACE(surfacefirst ? "SURFACE first" : "SURFACE last");
        std::vector<std::string> deck = surfacefirst ? surface : cards;
        const std::vector<std::string>& rest = surfacefirst ? cards : surface;
        deck.insert(deck.end(), rest.begin(), rest.end());
        DeckRun run(deck);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.screen, "");
        EXPECT_EQ(run.ctx.cardcounts.grating, 1);
        EXPECT_EQ(run.ctx.surftab.diforder[1], 2);
        EXPECT_EQ(run.ctx.surftab.difoptic[1], 3);  // the optic number of SURFACE field 6
        EXPECT_EQ(run.ctx.surftab.fcid[1], 7);      // the VCID, for the frame at the nodes
        EXPECT_EQ(run.ctx.surftab.refcid[1], 12);
    }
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
    const std::string nowhere7 = nowhere(7);
    expectwarnings({
        {"SURPOLY", {kDroppedcardsS1, card({"SURPOLY", "7", "2", "0", "1."})}, ignored("SURPOLY", 2, nowhere7)},
        {"SURTILT", {kDroppedcardsS1, card({"SURTILT", "7", "1.", "1."})}, ignored("SURTILT", 2, nowhere7)},
        {"NOFIT", {kDroppedcardsS1, card({"NOFIT", "7", "2", "0"})}, ignored("NOFIT", 2, nowhere7)},
        {"SURDEF", {kDroppedcardsS1, card({"SURDEF", "7", "1", "10"})}, ignored("SURDEF", 2, nowhere7)},
        {"SEGDEF1 with its name line", {kDroppedcardsS1, card({"SEGDEF1", "7"}), asmline("PART")}, ignored("SEGDEF1", 2, nowhere7)},
        {"SURRB", {kDroppedcardsS1, card({"SURRB", "7", "1", "10"})}, ignored("SURRB", 2, nowhere7)},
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
    EXPECT_EQ(aper.ctx.apertab.logic[2], AperLogic::And);

    DeckRun geom({kDroppedcardsS1, card({"SURGEOM", "1", "CONIC", "100."}), "$ a comment", "! and a note",
                  card({"", "MM", "5."}), card({"SOL", "HARM"})});
    EXPECT_EQ(geom.ctx.surftab.geomunit[1], GeomUnit::Mm);
    EXPECT_EQ(geom.ctx.surftab.nodeoffset[1], 5.0);
    EXPECT_EQ(codeof(geom.ctx.runcontrol.soltype), 2);
    EXPECT_EQ(geom.ctx.cardcounts.lines, 5);  // the comments count, the continuation is the card's

    // A comment between a card and the assembly-name line of its selection.
    DeckRun sel({kDroppedcardsS1, card({"SURDEF", "1", "1", "10"}), "$ parts", asmline("PART")});
    EXPECT_EQ(sel.status, 0);
    EXPECT_NE(sel.ctx.surfrange.asmset[1], 0);
}

// The two lines of the warning for a deck line that no card reads.
std::string notread(int line, const std::string& why)
{
    return " **Warning: deck test.dat, line " + std::to_string(line) + ", not read:\n   " + why + "\n";
}

// Every line that no card reads is named with the deck, the line and its keyword as
// written, and the deck reads as it would without the line.
TEST(DroppedCards, LinesNoCardReadsAreWarned)
{
    struct Case {
        const char* what;
        std::string line;  // placed between a SOL card and a FITPOLY card
        std::string why;
    };
    const std::vector<Case> cases = {
        {"misspelt keyword", card({"FITPLOY", "1", "ZFR"}), "\"FITPLOY\" is no card keyword"},
        {"lower-case keyword", card({"fitpoly", "1", "ZFR"}), "\"fitpoly\" is no card keyword (keywords are upper case: FITPOLY)"},
        {"keyword cut short", card({"FITPOL", "1", "ZFR"}), "\"FITPOL\" is no card keyword"},
        {"keyword off column 1", "  SUBT  1       NONE", "\"  SUBT\" is no card keyword (keywords start in column 1)"},
        {"surface id glued to its keyword", "SURGEOM1      CONIC", "\"SURGEOM1\" is no card keyword (it begins with SURGEOM)"},
        {"lower case and glued", "surgeom1      CONIC",
         "\"surgeom1\" is no card keyword (keywords are upper case: SURGEOM)"},
        {"continuation line in the wrong place", card({"", "1", "ZFR"}),
         "a continuation line (blank keyword field) where no card takes one"},
        {"large continuation line in the wrong place", lcard({"*", "1", "ZFR"}),
         "a continuation line (\"*\") where no card takes one"},
        {"'+' continuation line in the wrong place", card({"+", "1"}), "a continuation line (\"+\") where no card takes one"},
        {"name line after a card that takes none", asmline("PART"), "a name line ('%' in column 1) where no card takes one"},
    };
    DeckRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.read({kDroppedcardsS1, card({"SOL", "FIT"}), c.line, card({"FITPOLY", "1", "ZFE"})});
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(run.screen, notread(3, c.why) + " **Warning: 1 line of deck test.dat was not read\n");
        EXPECT_EQ(run.ctx.fitopts.fittype[1], 16);  // the FITPOLY card after the line, and only it
        EXPECT_EQ(run.ctx.fitopts.maxn[1], 30);
        EXPECT_EQ(run.ctx.surftab.geomtype[1], 0);
        EXPECT_EQ(run.ctx.fitopts.rbsub[1], 1);
    }
}

TEST(DroppedCards, TheCountOfLinesNotReadFollowsTheirWarnings)
{
    DeckRun run({card({"sol", "HARM"}), card({"SOL", "FIT"}), card({"XYZZY", "1"}), "$ a comment", "", card({"", "1"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 0);
    EXPECT_EQ(run.screen, notread(1, "\"sol\" is no card keyword (keywords are upper case: SOL)") +
                              notread(3, "\"XYZZY\" is no card keyword") +
                              notread(6, "a continuation line (blank keyword field) where no card takes one") +
                              " **Warning: 3 lines of deck test.dat were not read\n");
    // Comments, blank lines and the lines a card reads as its own are no such lines.
    DeckRun clean({kDroppedcardsS1, "$ note", "", "! note", card({"SURAPER", "1", "ELLI", "40."}), card({"", "OR", "RECT", "5."}),
                   card({"LOSCOF", "1", "LITX"}), card({"", "1."}), lcard({"LOSCOF*", "1", "LITX"}), lcard({"*", "1."}),
                   lcard({"*", "2."}), card({"EQNEXT", "NO"}), card({"", "1", "2", "3"}), lcard({"LOSREAD*", "YES"}),
                   lcard({"*", "1."})});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.screen, "");
}

TEST(DroppedCards, FileNameGluedToASevenLetterKeywordIsTheCardsName)
{
    struct Case {
        const char* what;
        std::string line;
        std::function<std::string(const RunContext&)> name;
    };
    const std::vector<Case> cases = {
        {"DFFILE%", "DFFILE%disc.pch", [](Rec c) { return c.dffile.name; }},
        {"DFFILE% with the blank", "DFFILE% disc.pch", [](Rec c) { return c.dffile.name; }},
        {"DFFILE % with the blank inside", "DFFILE % disc.pch", [](Rec c) { return c.dffile.name; }},
        {"DFFILE% with more blanks", "DFFILE%     disc.pch", [](Rec c) { return c.dffile.name; }},
        {"AFFILE%", "AFFILE%disc.pch", [](Rec c) { return c.affile.name; }},
        {"DPFILE%", "DPFILE%disc.pch", [](Rec c) { return c.distinp.polyfile.name; }},
        {"APFILE%", "APFILE%disc.pch", [](Rec c) { return c.actinp.polyfile.name; }},
        {"MODFILE% with leading blanks", "MODFILE%   disc.pch", [](Rec c) { return c.filenames.modfile; }},
        {"VECFILE%", "VECFILE%disc.pch", [](Rec c) { return c.filenames.vecfile; }},
        {"GRDFILE% with a blank", "GRDFILE% disc.pch", [](Rec c) { return c.grdfile.name; }},
    };
    DeckRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.read({card({"SOL", "ACT"}), c.line});
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_EQ(run.screen, "");
        EXPECT_EQ(c.name(run.ctx), padto("disc.pch", 492));
    }
    run.read({"AFFILE%act.pch"});
    EXPECT_EQ(run.ctx.affile.given, 1);
    // A name that starts late still names the file; a blank name or NONE names none.
    run.read({"MODFILE%" + std::string(30, ' ') + "model.bdf"});
    EXPECT_EQ(run.ctx.cardcounts.modfile, 1);
    EXPECT_EQ(run.ctx.filenames.modfile, padto("model.bdf", 492));
    run.read({"MODFILE%"});
    EXPECT_EQ(run.ctx.cardcounts.modfile, 0);
    run.read({"OPTFILE% NONE"});
    EXPECT_EQ(run.ctx.cardcounts.optfile, 0);
}

// A DFFILE card of another form than the DFOPT card before it asks for is passed over
// with a warning, and so are the list lines after it.
TEST(DroppedCards, FileListCardOfAnotherFormIsWarned)
{
    DeckRun run({"DFFILE1%list.pch", "%       more.pch"});
    EXPECT_EQ(run.ctx.dffile.form, DfForm::None);
    EXPECT_EQ(run.screen, ignored("DFFILE1%", 1, "no DFOPT card with DFFILE1 stands before it") +
                              notread(2, "a name line ('%' in column 1) where no card takes one") +
                              " **Warning: 1 line of deck test.dat was not read\n");
    run.read({card({"DFOPT", "DFFILE1"}), "DFFILE%one.pch", "DFFILE1%list.pch", "%       more.pch"});
    EXPECT_EQ(run.ctx.dffile.form, DfForm::List);
    EXPECT_EQ(run.ctx.dffile.count, 1);
    EXPECT_EQ(run.screen, ignored("DFFILE%", 2, "the DFOPT card before it asks for DFFILE1%"));
}

// A field by its position on the card line, "field 3" or "large field 2", as the messages
// name it: by the card page's number, with its columns. A text that names its columns is
// already named so (a field after the card line).
std::string droppedcards_field(const std::string& field)
{
    if (field.find("columns") != std::string::npos) return field;
    const bool large = field.rfind("large ", 0) == 0;
    const int n = std::stoi(field.substr(field.rfind(' ') + 1));
    const int width = large ? 16 : 8;
    const int first = 9 + width * (n - 1);
    return "field " + std::to_string(n + 1) + ", columns " + std::to_string(first) + "-" + std::to_string(first + width - 1);
}

// The warning for a word that its field does not take: one line, or two when it would not
// fit 80 columns; the lines of the words the field takes follow it.
std::string badword(const std::string& card, int line, const std::string& field, const std::string& word,
                    const std::string& outcome = " ignored")
{
    std::string where = " **Warning: line " + std::to_string(line) + ", " + card + " " + droppedcards_field(field) + ":";
    std::string what = "unknown word \"" + word + "\"" + outcome;
    return where + (where.size() + 1 + what.size() <= 80 ? " " : "\n   ") + what + "\n";
}

// A word that a field does not list changes nothing (the card's rule for it applies), and
// one warning line names the card, the line, the field and the word.
TEST(DroppedCards, WordsAFieldDoesNotTakeAreWarned)
{
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::string warning;
        std::function<double(const RunContext&)> got;
        double want;  // the value the field keeps
    };
    const std::string s1 = kDroppedcardsS1;
    const std::vector<Case> cases = {
        {"DIAGPRT 0", {card({"DIAGPRT", "0"})}, badword("DIAGPRT", 1, "field 1", "0"), [](Rec c) { return c.outopts.diagprt; }, 1},
        {"DIAGPRT in lower case", {card({"DIAGPRT", "med"})}, badword("DIAGPRT", 1, "field 1", "med", " ignored (words are upper case)"),
         [](Rec c) { return c.outopts.diagprt; }, 1},
        {"PARAM CHECK 1 (the warning names the parameter)", {card({"PARAM", "CHECK", "1"})},
         badword("PARAM CHECK", 1, "field 2", "1"), [](Rec c) { return c.iparam[100]; }, 0},
        {"PARAM CHECK in lower case", {card({"PARAM", "CHECK", "yes"})},
         badword("PARAM CHECK", 1, "field 2", "yes", " ignored (words are upper case)"), [](Rec c) { return c.iparam[100]; }, 0},
        {"PARAM* DR3TEST* with a word it does not take", {lcard({"PARAM*", "DR3TEST*", "MAYBE"})},
         badword("PARAM* DR3TEST*", 1, "large field 2", "MAYBE"), [](Rec c) { return c.iparam[32]; }, 0},
        {"PARAM with a name in lower case", {card({"PARAM", "check", "YES"})},
         badword("PARAM", 1, "field 1", "check", ": card ignored (names are upper case)"), [](Rec c) { return c.iparam[100]; }, 0},
        {"PARAM with a misspelt name", {card({"PARAM", "CHEK", "YES"})},
         badword("PARAM", 1, "field 1", "CHEK", ": card ignored"), [](Rec c) { return c.iparam[100]; }, 0},
        {"PARAM* with a name of the small form only", {lcard({"PARAM*", "XHITOUT", "YES"})},
         badword("PARAM*", 1, "large field 1", "XHITOUT", ": card ignored (PARAM only)"), [](Rec c) { return c.iparam[41]; }, 0},
        {"PARAM* with a name that takes its '*'", {lcard({"PARAM*", "DR3TEST", "YES"})},
         badword("PARAM*", 1, "large field 1", "DR3TEST", ": card ignored (PARAM* takes DR3TEST*)"),
         [](Rec c) { return c.iparam[32]; }, 0},
        {"FEAPROG program", {card({"FEAPROG", "NASTRN", "MM"})}, badword("FEAPROG", 1, "field 1", "NASTRN"),
         [](Rec c) { return codeof(c.runcontrol.feaprog); }, 0},
        {"FEAPROG unit", {card({"FEAPROG", "NASTRAN", "MMM"})}, badword("FEAPROG", 1, "field 2", "MMM"),
         [](Rec c) { return codeof(c.runcontrol.lenunit); }, 0},
        {"OPTPROG", {card({"OPTPROG", "ZEMX"})}, badword("OPTPROG", 1, "field 1", "ZEMX"), [](Rec c) { return codeof(c.runcontrol.optprog); }, 0},
        {"SYMM", {card({"SYMM", "AXIS", "6"})}, badword("SYMM", 1, "field 1", "AXIS"), [](Rec c) { return c.runcontrol.axisym; }, 0},
        {"SURFACE selection", {card({"SURFACE", "1", "M1", "PORP", "5"})}, badword("SURFACE", 1, "field 3", "PORP"),
         [](Rec c) { return c.surftab.seltype[1]; }, 0},
        {"SURGEOM shape", {s1, card({"SURGEOM", "1", "CONICAL", "100."})}, badword("SURGEOM", 2, "field 2", "CONICAL"),
         [](Rec c) { return c.surftab.geomtype[1]; }, 0},
        {"SURGEOM unit on its second line", {s1, card({"SURGEOM", "1", "CONIC", "100."}), card({"", "MILS"})},
         badword("SURGEOM", 3, "line 2 field 2, columns 9-16", "MILS"), [](Rec c) { return codeof(c.surftab.geomunit[1]); }, codeof(GeomUnit::NotGiven)},
        {"SUROFF frame", {s1, card({"SUROFF", "1", "1.", "2.", "SAG", "0", "XCID"})}, badword("SUROFF", 2, "field 6", "XCID"),
         [](Rec c) { return codeof(c.surftab.offframe[1]); }, 0},
        {"SURAPER shape", {s1, card({"SURAPER", "1", "ELIPSE", "10."})}, badword("SURAPER", 2, "field 2", "ELIPSE"),
         [](Rec c) { return c.cardcounts.naper; }, 0},
        {"SURAPER frame", {s1, card({"SURAPER", "1", "ELLI", "10.", "", "", "", "", "VCS"})},
         badword("SURAPER", 2, "field 8", "VCS", " read as FCID"), [](Rec c) { return codeof(c.apertab.frame[1]); }, codeof(AperFrame::Fcid)},
        {"SURWT", {s1, card({"SURWT", "1", "EQUALS"})}, badword("SURWT", 2, "field 2", "EQUALS"), [](Rec c) { return codeof(c.surftab.fitwt[1]); }, 0},
        {"SLUMP", {s1, card({"SLUMP", "1", "USE"})}, badword("SLUMP", 2, "field 2", "USE"), [](Rec c) { return codeof(c.surftab.slumpmode[1]); }, codeof(SlumpMode::None)},
        {"FITPOLY type", {s1, card({"FITPOLY", "1", "ZRNN"})}, badword("FITPOLY", 2, "field 2", "ZRNN"),
         [](Rec c) { return c.fitopts.fittype[1]; }, 10},
        {"SUBT", {s1, card({"SUBT", "1", "ALLL"})}, badword("SUBT", 2, "field 2", "ALLL"), [](Rec c) { return c.fitopts.rbsub[1]; }, 1},
        {"MAT", {card({"MAT", "1", "GLASS", "ISOTROP"})}, badword("MAT", 1, "field 3", "ISOTROP"),
         [](Rec c) { return codeof(c.matprop.indxtyp[1]); }, 0},
        {"MATN1 companion, applied to two entries",
         {card({"MAT", "1", "A", "ISO"}), card({"MAT", "1", "B", "ISO"}), card({"MATN1", "1", "1.5", "RELATIVE"})},
         badword("MATN1", 3, "field 3", "RELATIVE"), [](Rec c) { return codeof(c.matprop.matntyp[2]); }, codeof(IndexRef::Abs)},
        {"DISTYP", {card({"DISTYP", "", "RANGE"})}, badword("DISTYP", 1, "field 2", "RANGE"), [](Rec c) { return codeof(c.distsel.fea); }, codeof(FeaSel::All)},
        {"DFOPT", {card({"DFOPT", "DFFILE3"})}, badword("DFOPT", 1, "field 1", "DFFILE3"), [](Rec c) { return codeof(c.dffile.form); }, codeof(DfForm::None)},
        {"ACTPRM", {card({"ACTPRM", "LIMITS"})}, badword("ACTPRM", 1, "field 1", "LIMITS"), [](Rec c) { return c.actctl.limits; }, 0},
        {"ARBAUG in lower case", {s1, card({"ARBAUG", "1", "yes"})}, badword("ARBAUG", 2, "field 2", "yes", " ignored (words are upper case)"),
         [](Rec c) { return c.cardcounts.arbaug; }, 0},
        {"OUTNOD", {card({"OUTNOD", "Y"})}, badword("OUTNOD", 1, "field 1", "Y"), [](Rec c) { return c.outopts.nod; }, 0},
        {"HITOUT data kind", {s1, card({"HITOUT", "1", "RESID"}), card({""}), card({""})}, badword("HITOUT", 2, "field 2", "RESID"),
         [](Rec c) { return c.hitreq.kind[1]; }, 0},
        {"HITOUT node word", {s1, card({"HITOUT", "1", "RSD", "", "", "NODES"}), card({""}), card({""})},
         badword("HITOUT", 2, "field 5", "NODES"), [](Rec c) { return c.hitreq.node[1]; }, 0},
        {"QMAP2D plot flag", {card({"QMAP2D", "1", "1"}), card({"", "ZEMAX", "YES"}), asmline("map.txt")},
         badword("QMAP2D", 2, "line 2 field 3, columns 17-24", "YES", " read as no plot"), [](Rec c) { return c.qmap2d.png[1]; }, 0},
        {"CORDER sequence in lower case", {card({"CORDER", "5"}), card({"", "zyx", "RAD"})}, badword("CORDER", 2, "line 2 field 2, columns 9-16", "zyx", ": the card is read as three points (words are upper case)"),
         [](Rec c) { return codeof(c.cordcards.form[1]); }, 0},
        {"ADSPRM setting name", {card({"ADSPRM", "ITMAXX", "200"})}, badword("ADSPRM", 1, "field 1", "ITMAXX"),
         [](Rec c) { return c.optprm.ivalue[5]; }, 100},
        {"EQNPOL switch", {card({"EQNPOL", "JA"})}, badword("EQNPOL", 1, "field 1", "JA"), [](Rec c) { return c.eqnopt.pol; }, 0},
        {"EQNEXT switch", {card({"EQNEXT", "MAYBE"}), card({"", "1", "2", "3"})},
         badword("EQNEXT", 1, "field 1", "MAYBE", ": card ignored"), [](Rec c) { return c.cardcounts.eqnterm; }, 0},
        {"LOSDATA", {card({"LOSDATA", "", "", "", "", "FIRTS"})}, badword("LOSDATA", 1, "field 5", "FIRTS"),
         [](Rec c) { return c.sysopt.losfirst; }, 0},
        {"MONTE", {card({"MONTE", "ON"})}, badword("MONTE", 1, "field 1", "ON"), [](Rec c) { return c.mcprm.on; }, 0},
        {"SSRESP", {card({"SSRESP", "", "", "", "", "", "PEAK"})}, badword("SSRESP", 1, "field 6", "PEAK"),
         [](Rec c) { return codeof(c.ssopts.sysout); }, codeof(SsSysOut::None)},
        {"SYSWFE", {card({"SYSWFE", "YES", "OPTMODEL"})}, badword("SYSWFE", 1, "field 2", "OPTMODEL"),
         [](Rec c) { return codeof(c.sysopt.lomsrc); }, codeof(LomSource::None)},
        {"DHINP flag line", {s1, card({"DHINP", "1", "1"}), card({""}), asmline("map.txt"), card({"", "MAYBE"})},
         badword("DHINP", 5, "line 4 field 2, columns 9-16", "MAYBE"), [](Rec c) { return c.distinp.hitinp.flag[1]; }, 0},
    };
    DeckRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.read(c.deck);
        ASSERT_EQ(run.status, 0) << run.screen;
        // The warning, then the words the field takes where the field has a table of them.
        ASSERT_EQ(run.screen.substr(0, c.warning.size()), c.warning);
        const std::string rest = run.screen.substr(c.warning.size());
        const std::size_t from = c.warning.find(", ") + 2;
        const std::string field = c.warning.substr(from, c.warning.find(':', from) - from);
        if (!rest.empty()) {
            EXPECT_EQ(rest.find("   " + field + " takes "), 0u) << rest;
        }
        EXPECT_EQ(c.got(run.ctx), c.want);
    }
}

// Large fields and a large form's continuation line: the line and the field of the word
// itself; a line too long for one warning line of 80 characters goes on a second.
TEST(DroppedCards, WordWarningsNameTheLineAndFieldOfTheWord)
{
    DeckRun run({kDroppedcardsS1, lcard({"SUROFF*", "1", "1.", "2.", "NORMAL"}), lcard({"*", "0", "FCID", "0.", "MIDDLE"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, badword("SUROFF*", 2, "large field 4", "NORMAL") +
                              "   SUROFF* field 5, columns 57-72 takes SAG, NORM or CID\n" +
                              badword("SUROFF*", 3, "field 9, columns 57-72", "MIDDLE") +
                              "   SUROFF* field 9, columns 57-72 takes SPECIFY, CENTER or CENTROID\n");
    EXPECT_EQ(run.ctx.surftab.offframe[1], OffFrame::Fcid);
    run.read({lcard({"PARAM*", "DR3TEST", "YES"})});
    EXPECT_EQ(run.screen, " **Warning: line 1, PARAM* field 2, columns 9-24:\n"
                          "   unknown word \"DR3TEST\": card ignored (PARAM* takes DR3TEST*)\n");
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
         "card NCELL*, field 3, columns 25-40: \"3000000000      \" is out of range"},
        {"negative", lcard({"NCELL*", "-3000000000"}), "card NCELL*, field 2, columns 9-24: \"-3000000000     \" is out of range"},
        {"sixteen digits", lcard({"NCELL*", "1", "9999999999999999"}),
         "card NCELL*, field 3, columns 25-40: \"9999999999999999\" is out of range"},
        {"not a number at all", card({"NCELL", "10", "1x2"}), "card NCELL, field 3, columns 17-24: \"1x2     \" is not an integer"},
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
