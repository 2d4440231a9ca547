// The reader frame: card grammar, counting and title passes, dispatch with look-ahead,
// the limit mechanism, conversion errors and the end-of-deck processing.
#include <gtest/gtest.h>

#include <functional>

#include "deck/cardbuf.hpp"
#include "deck/enddeck.hpp"
#include "deck/keywords.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::DeckRun;
using testing::lcard;

// Columns 1 to 8 hold the keyword, and the columns after it can be read both ways from one buffer:
// f(n) is 8 columns wide and lf(n) 16, so lf(2) covers f(3) and f(4). The star in the keyword sets
// the large flag. Fields past the end of the text are blank.
TEST(CardBuf, SplitsEveryLineBothWays)
{
    CardBuf b;
    loadcard(b, "SOL*    AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDD");
    EXPECT_EQ(b.kw(), "SOL*    ");
    EXPECT_TRUE(b.large);
    EXPECT_EQ(b.f(1), "AAAAAAAA");
    EXPECT_EQ(b.f(4), "DDDDDDDD");
    EXPECT_EQ(b.f(8), "        ");
    EXPECT_EQ(b.lf(1), "AAAAAAAABBBBBBBB");
    EXPECT_EQ(b.lf(2), "CCCCCCCCDDDDDDDD");
    EXPECT_EQ(b.line.size(), 500u);
    // The same buffer is loaded again, so the flag left by the starred card must be cleared. The
    // line is 500 columns either way: short text is padded, long text cut.
    loadcard(b, std::string(600, 'x'));
    EXPECT_EQ(b.line.size(), 500u);
    EXPECT_FALSE(b.large);
}

TEST(Keywords, TableFindsSmallLargeAndPrefixForms)
{
    // Has to be checked on its own, since the two comparisons after it would also hold if both
    // sides were null.
    EXPECT_NE(findcard("SOL     "), nullptr);
    EXPECT_EQ(findcard("SOL     "), findcard("SOL*    "));
    // With a star, an extra letter after SOL is let through; without one, the longer word SOLUTION
    // is refused. SURFACE is found with a 9 in the eighth column, while SUROFF with an X behind it
    // is no card.
    EXPECT_EQ(findcard("SOL     "), findcard("SOLX*   "));
    EXPECT_EQ(findcard("SURFACE "), findcard("SURFACE9"));
    EXPECT_EQ(findcard("sol     "), nullptr);
    EXPECT_EQ(findcard("SOLUTION"), nullptr);
    // A blank keyword marks a continuation line, so it must not be found as a card.
    EXPECT_EQ(findcard("        "), nullptr);
    EXPECT_NE(findcard("SUROFF* "), nullptr);
    EXPECT_EQ(findcard("SUROFFX "), nullptr);
}

TEST(Frame, LowerCaseAndMisspeltKeywordsAreIgnoredWithAWarning)
{
    DeckRun run({card({"sol", "FIT"}), card({"SLO", "FIT"}), card({"SOL", "HARM"})});
    EXPECT_EQ(run.status, 0);
    // HARM has the code 2 and FIT the code 0, so the 2 shows that the third line took effect and
    // the two before it did not. Keywords that are not found cost a warning, not the run.
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
    // The hint depends on the word: "sol" is a keyword once in upper case and is shown as such,
    // "SLO" matches nothing and gets no hint. The closing line has its own wording for a single
    // line.
    EXPECT_EQ(run.screen, " **Warning: deck test.dat, line 1, not read:\n"
                          "   \"sol\" is no card keyword (keywords are upper case: SOL)\n"
                          " **Warning: deck test.dat, line 2, not read:\n"
                          "   \"SLO\" is no card keyword\n"
                          " **Warning: 2 lines of deck test.dat were not read\n");
    // A keyword that runs on past a card keyword is that card with something glued to it.
    DeckRun glued({card({"SOLL", "FIT"}), card({"SOL", "HARM"})});
    EXPECT_EQ(codeof(glued.ctx.runcontrol.soltype), 2);
    EXPECT_EQ(glued.screen, " **Warning: deck test.dat, line 1, not read:\n"
                            "   \"SOLL\" is no card keyword (it begins with SOL)\n"
                            " **Warning: 1 line of deck test.dat was not read\n");
}

// A value whose default comes from another card (the SOL wavelength and solution type, the
// units of OPTPROG and FEAPROG, the symmetry of SYMM, the shape of SURGEOM) is the same
// whether that card stands before or after the card that takes it.
TEST(Frame, DefaultsFromOtherCardsDoNotDependOnTheirOrder)
{
    using Rec = const RunContext&;
    struct Case {
        const char* what;
        std::vector<std::string> head;    // always first
        std::vector<std::string> source;  // the card the default comes from
        std::vector<std::string> cards;   // the cards that take it
        // Returns the one value under test as a double, so that wavelengths, integer codes and
        // enum codes fit into the same table.
        std::function<double(Rec)> got;
        double want;
    };
    // The continuation that makes the surface a grating or a phase surface has to follow its
    // SURFACE card directly, so both belong to the head, which keeps its place when the other
    // cards are swapped.
    const std::vector<std::string> grt = {card({"SURFACE", "1", "M1", "PROP", "5"}), card({"", "GRT"})};
    const std::vector<std::string> pha = {card({"SURFACE", "1", "M1", "PROP", "5"}), card({"", "POLPHA"})};
    const std::vector<std::string> s1 = {card({"SURFACE", "1", "M1", "PROP", "5"})};
    const std::vector<std::string> s12 = {card({"SURFACE", "12", "M1"})};
    // The unit codes run IN 0, MM 1, CM 2, M 3. A value on the card itself has to win even if the
    // source card comes last: 0.8 on SURPHA against the 0.6 of SOL, and MM on the second SURGRT
    // against the CM of OPTPROG. The M of 6 on FITPOLY drops to 0 on an axisymmetric model in
    // either order. Cards with continuations, such as HITOUT, stay together in one list.
    const std::vector<Case> cases = {
        {"grating wavelength", grt, {card({"SOL", "FIT", "0.5"})}, {card({"SURGRT", "1", "1", "0.01", "", "1."})},
         [](Rec c) { return c.surftab.difwave[1]; }, 0.5},
        {"grating unit OPT", grt, {card({"OPTPROG", "CODEV", "CM"})}, {card({"SURGRT", "1", "1", "0.01", "OPT", "1."})},
         [](Rec c) { return c.surftab.difunit[1]; }, 2},
        {"grating unit FE", grt, {card({"FEAPROG", "NASTRAN", "M"})}, {card({"SURGRT", "1", "1", "0.01", "FE", "1."})},
         [](Rec c) { return c.surftab.difunit[1]; }, 3},
        {"a later grating card's own unit", grt, {card({"OPTPROG", "CODEV", "CM"})},
         {card({"SURGRT", "1", "1", "0.01", "", "1."}), card({"SURGRT", "1", "1", "0.01", "MM", "1."})},
         [](Rec c) { return c.surftab.difunit[1]; }, 1},
        {"phase wavelength blank", pha, {card({"SOL", "FIT", "0.6"})}, {card({"SURPHA", "1", "1", "XY"})},
         [](Rec c) { return c.surftab.difwave[1]; }, 0.6},
        {"phase wavelength given", pha, {card({"SOL", "FIT", "0.6"})}, {card({"SURPHA", "1", "1", "XY", "", "", "", "0.8"})},
         [](Rec c) { return c.surftab.difwave[1]; }, 0.8},
        {"phase unit blank", pha, {card({"OPTPROG", "ZEMAX", "IN"})}, {card({"SURPHA", "1", "1", "XY"})},
         [](Rec c) { return c.surftab.difunit[1]; }, 0},
        {"HITOUT RSD in a FIT run", s1, {card({"SOL", "FIT"})}, {card({"HITOUT", "1", "RSD"}), card({""}), card({""})},
         [](Rec c) { return c.hitreq.kind[1]; }, 3},
        {"HITOUT NORM in an optical path run", s1, {card({"SOL", "DNDT"})},
         {card({"HITOUT", "1", "OPD", "NORM"}), card({""}), card({""})}, [](Rec c) { return codeof(c.hitreq.norm[1]); }, codeof(DispComp::Sag)},
        {"FITPOLY on an axisymmetric model", s1, {card({"SYMM", "AXI"})}, {card({"FITPOLY", "1", "ZRN", "8", "6"})},
         [](Rec c) { return c.fitopts.maxm[1]; }, 0},
        {"FITPHA on an axisymmetric model", s1, {card({"SYMM", "AXI"})}, {card({"FITPHA", "1", "ZRN"})},
         [](Rec c) { return c.fitopts.phamaxm[1]; }, 0},
        {"sector aperture of a grazing-incidence surface", s1, {card({"SURGEOM", "1", "GRCONIC", "100."})},
         {card({"SURAPER", "1", "SECT", "10.", "20."})}, [](Rec c) { return c.apertab.shape[1]; }, 104},
        {"DPPRM blank wavelength", s12, {card({"SOL", "FIT", "0.7"})}, {card({"DPPRM", "12", "ZRN"})},
         [](Rec c) { return c.distinp.polyprm.wavelength[1]; }, 0.7},
        {"DHINP wavelength", s12, {card({"SOL", "FIT", "0.7"})},
         {card({"DHINP", "1", "12"}), card({"", "10", "10"}), testing::asmline("map.int")},
         [](Rec c) { return c.distinp.hitinp.wavelength[1]; }, 0.7},
        {"AZINP wavelength", s12, {card({"SOL", "ACT", "0.7"})}, {card({"AZINP", "1", "12"}), testing::asmline("zern.txt")},
         [](Rec c) { return c.actinp.zintinp.wavelength[1]; }, 0.7},
    };
    // One DeckRun reads the decks in turn, so a value from one of them must not last into the
    // next.
    DeckRun run;
    for (const Case& c : cases) {
        for (bool sourcefirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (sourcefirst ? ", source card first" : ", source card last"));
            std::vector<std::string> deck = c.head;
            const std::vector<std::string>& first = sourcefirst ? c.source : c.cards;
            const std::vector<std::string>& last = sourcefirst ? c.cards : c.source;
            deck.insert(deck.end(), first.begin(), first.end());
            deck.insert(deck.end(), last.begin(), last.end());
            run.read(deck);
            // Ends the test at the first deck that fails, before its context is compared; the
            // trace names the case and the order.
            ASSERT_EQ(run.status, 0) << run.screen;
            EXPECT_EQ(run.screen, "");
            // The comparison is exact: a default has to arrive just as it was read, with no
            // rounding on the way.
            EXPECT_EQ(c.got(run.ctx), c.want);
        }
    }
}

TEST(Frame, CountsEveryDispatchedLine)
{
    DeckRun run({"$ comment", "", "! note", card({"SOL", "FIT"})});
    // The comment, the empty line and the note count as well as the card, which keeps the count in
    // step with the line number in the deck.
    EXPECT_EQ(run.ctx.cardcounts.lines, 4);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 0);
}

TEST(Frame, RealFieldsHaveThreeImpliedDecimals)
{
    // Without a decimal point the last three digits are decimals: 100 is read as 0.100 and 25, in
    // a wide field, as 0.025. A written point switches this off, and 1.5-3 is 1.5E-3 with the E
    // left out.
    DeckRun run({card({"SOL", "FIT", "100"})});
    EXPECT_DOUBLE_EQ(run.ctx.solreals.wavelength, 0.1);
    DeckRun run2({card({"SOL", "FIT", "100."})});
    EXPECT_DOUBLE_EQ(run2.ctx.solreals.wavelength, 100.0);
    DeckRun run3({lcard({"SOL*", "FIT", "25"})});
    EXPECT_DOUBLE_EQ(run3.ctx.solreals.wavelength, 0.025);
    DeckRun run4({card({"SOL", "FIT", "1.5-3"})});
    EXPECT_DOUBLE_EQ(run4.ctx.solreals.wavelength, 1.5e-3);
}

TEST(Frame, TextBeyondColumn72IsIgnored)
{
    std::string line = card({"SOL", "HARM", "2.", "", ""});
    // Brings the line to exactly 72 columns, so the garbage starts in column 73. Read as a number
    // it would be a conversion error, and the status would be 1.
    line.resize(72, ' ');
    line += "garbage that is no number";
    DeckRun run({line});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(Frame, ConversionErrorNamesFileLineCardAndField)
{
    DeckRun run({"$ title", card({"NCELL", "10", "1x2", "3"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("test.dat, line 2"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("card NCELL, field 3, columns 17-24: \"1x2     \""), std::string::npos) << run.screen;
    // A number with a decimal point in an integer field is an error and is not rounded.
    DeckRun large({lcard({"NCELL*", "1", "2.5"})});
    EXPECT_EQ(large.status, 1);
    EXPECT_NE(large.screen.find("card NCELL*, field 3, columns 25-40"), std::string::npos) << large.screen;
}

// A caller in the same process that names a deck that is not there gets the name as
// given, not padded to the width of the argument.
TEST(Frame, MissingDeckIsNamedAsGiven)
{
    RunContext ctx;
    std::string screen;
    // The screen has to be captured before readdeck runs, as the message is written on the way to
    // the stop.
    ctx.io.capturescreen(&screen);
    setdefaults(ctx);
    ctx.args = {"nothere.dat"};
    int status = 0;
    try {
        readdeck(ctx);
    } catch (const RunStop& stop) {
        // The stop arrives as an exception. If none came, status would keep its 0 and the check
        // below would fail.
        status = stop.code;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(screen, " File nothere.dat not found.\n   No such file or directory\n usage: marvexengine filename\n");
}

TEST(CountingPass, CountsSurfacesSegmentsAndNamedDatums)
{
    // Two surfaces, one segment, one DATUM and two DATUMS add up to the 6 slots. NONE on either
    // datum card, or a blank on DATUM, takes no slot, and the starred forms count like the plain
    // ones.
    DeckRun run({card({"SURFACE", "1"}), card({"SURFACE*", "2"}), card({"SEGMENT", "1", "11"}),
                 card({"DATUM", "NONE"}), card({"DATUM", ""}), card({"DATUM", "PROP"}),
                 card({"DATUMS", "1", "D1", "NONE"}), card({"DATUMS", "2", "D2", "NODE"}),
                 lcard({"DATUMS*", "3", "D3", "ELEM"})});
    const CardCounts& cc = run.ctx.cardcounts;
    EXPECT_EQ(cc.nsurf, 2);
    EXPECT_EQ(cc.nseg, 1);
    EXPECT_EQ(cc.datum, 1);
    EXPECT_EQ(cc.ndatums, 2);
    EXPECT_EQ(cc.nslot, 6);
}

TEST(CountingPass, SlotsBeyond999GiveTheLimitAndStopAfterTheDeck)
{
    std::vector<std::string> lines;
    // 999 surfaces just fill the slots, and the DATUM card after them asks for number 1000. Both
    // kinds share the one limit.
    for (int k = 1; k <= 999; ++k) lines.push_back(card({"SURFACE", std::to_string(k)}));
    lines.push_back(card({"DATUM", "PROP"}));
    lines.push_back(card({"SOL", "FIT", "bad"}));  // still read: the stop comes after the deck
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("**Exceeded limit on # of SURFACE  per run =     999"), std::string::npos)
        << run.screen.substr(0, 300);
    // The bad wavelength is on the last card, so its message proves that reading went on past the
    // limit.
    EXPECT_NE(run.screen.find("Input conversion error"), std::string::npos);
}

TEST(TitlePass, DollarLinesBeforeOutnameOrRuler)
{
    // The SOL card does not end the titles, but the ruler does, and it is no title itself. The
    // dollar sign has to stand in column 1; with nothing but blanks behind it, it still gives a
    // title.
    DeckRun run({"$ first title", card({"SOL", "FIT"}), "$second", "$       ", "!not a title", "        $ no",
                 "$--1--->---2", "$ after ruler"});
    ASSERT_EQ(run.ctx.titles.count, 3);
    EXPECT_EQ(run.ctx.titles.line[1], padto(" first title", 80));
    EXPECT_EQ(run.ctx.titles.line[2], padto("second", 80));
    EXPECT_EQ(run.ctx.titles.line[3], padto("       ", 80));
}

TEST(TitlePass, KeepsColumns2To81AndAtMost50)
{
    std::vector<std::string> lines;
    // The letters tell the lines apart: title 50 has i = 49, and 49 % 26 = 23 gives X. Of its 100
    // letters the first 80 are kept.
    for (int i = 0; i < 60; ++i) lines.push_back("$" + std::string(100, static_cast<char>('A' + i % 26)));
    DeckRun run(lines);
    EXPECT_EQ(run.ctx.titles.count, 50);
    EXPECT_EQ(run.ctx.titles.line[50], std::string(80, static_cast<char>('A' + 49 % 26)));
}

TEST(LookAhead, CommentBetweenCardAndContinuationLeavesTheCardWhole)
{
    // The reader has to look past the comment before it takes SURGEOM as complete; otherwise the
    // unit MM and the offset 5 would not reach the surface.
    DeckRun run({card({"SURFACE", "1", "M1", "PROP", "0"}), card({"SURGEOM", "1", "CONIC", "100."}),
                 "$ a comment", card({"", "MM", "5."})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.surftab.geomunit[1], GeomUnit::Mm);
    EXPECT_EQ(run.ctx.surftab.nodeoffset[1], 5.0);
}

TEST(LookAhead, LineAfterAContinuationIsACard)
{
    // The SOL line behind the continuation must not be swallowed by the look-ahead: its code 2
    // shows that it was read as a card.
    DeckRun run({card({"SURFACE", "1", "M1", "PROP", "0"}), card({"SURGEOM", "1", "CONIC", "100."}),
                 card({"", "MM", "5."}), card({"SOL", "HARM"})});
    EXPECT_EQ(run.ctx.surftab.geomunit[1], GeomUnit::Mm);
    EXPECT_EQ(run.ctx.surftab.nodeoffset[1], 5.0);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(LookAhead, CardAtTheEndOfTheDeckKeepsWhatWasRead)
{
    // The starred card is the last line, so the search for its continuation meets the end of the
    // deck. That is no error, and N falls back to 12, the default for ZFR.
    DeckRun run({card({"SURFACE", "1", "M1", "PROP", "0"}), lcard({"FITPOLY*", "1", "ZFR"})});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.fitopts.fittype[1], 12);
    EXPECT_EQ(run.ctx.fitopts.maxn[1], 12);
}

TEST(Limits, TwoTablesOverflowBothReportedThenStop)
{
    std::vector<std::string> lines;
    // Both tables hold 1000 entries and get one and two lines too many. The surplus is dropped and
    // the counts stay at 1000, so they remain valid as the last index.
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"SURDEF", "1", "1"}));
    for (int i = 0; i < 1002; ++i) lines.push_back(card({"NOFIT", "1", "2", "0"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.surdef, 1000);
    EXPECT_EQ(run.ctx.cardcounts.nofit, 1000);
    std::string surdef = "  **Exceeded limit on # of SURDEF   per run =    1000\n";
    std::string nofit = "  **Exceeded limit on # of NOFIT    per run =    1000\n";
    std::string stop = "\n  **Program stopped because Array limit violations\n";
    auto a = run.screen.find(surdef), b = run.screen.find(nofit), c = run.screen.find(stop);
    // find() returns npos, the largest value of its type, if the text is missing, which would make
    // the order checks below meaningless.
    ASSERT_NE(a, std::string::npos) << run.screen.substr(0, 400);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST(EndOfDeck, TiltedBecomesXyWithUnitNormalisationInFeUnits)
{
    DeckRun run({card({"SURFACE", "7", "M", "PROP"}), card({"SURGEOM", "7", "TILTED", "1.", "2.", "3.", "4.", "5.", "6."}),
                 card({"", "MM", "0.5"})});
    const SurfTab& s = run.ctx.surftab;
    // The TILTED card ends up as type 40, the XY polynomial. Radius and conic are cleared, normlen
    // becomes 1 and the sixth value stays in normlen2. The unit changes from the MM of the
    // continuation to Fe, while the offset keeps its 0.5.
    EXPECT_EQ(s.geomtype[1], 40);
    EXPECT_EQ(s.roc[1], 0.0);
    EXPECT_EQ(s.conicy[1], 0.0);
    EXPECT_EQ(s.normlen[1], 1.0);
    EXPECT_EQ(s.normlen2[1], 6.0);
    EXPECT_EQ(s.geomunit[1], GeomUnit::Fe);
    EXPECT_EQ(s.nodeoffset[1], 0.5);
}

TEST(EndOfDeck, AperturesScaledByApertureFactor)
{
    RunContext ctx;
    setdefaults(ctx);
    ctx.cardcounts.naper = 3;
    int shapes[] = {1, 3, 4};
    for (int k = 1; k <= 3; ++k) {
        // The local array starts at 0, the tables of the context at 1.
        ctx.apertab.shape[k] = shapes[k - 1];
        ctx.apertab.d1[k] = 10.0;
        ctx.apertab.d2[k] = 20.0;
    }
    ctx.aperscale = 2.0;
    DeckReader r(ctx);
    endofdeck(r);
    // The factor of 2 acts by shape: shape 1 has both sizes scaled, 10 and 20 to 20 and 40, shape
    // 3 just d1, and shape 4 keeps its d1 of 10.
    EXPECT_EQ(ctx.apertab.d1[1], 20.0);
    EXPECT_EQ(ctx.apertab.d2[1], 40.0);
    EXPECT_EQ(ctx.apertab.d1[2], 20.0);
    EXPECT_EQ(ctx.apertab.d2[2], 20.0);
    EXPECT_EQ(ctx.apertab.d1[3], 10.0);
}

TEST(EndOfDeck, DeckWideStepSelectionFillsDefaultEntries)
{
    RunContext ctx;
    setdefaults(ctx);
    ctx.cardcounts.dfcase1 = 3;
    ctx.dfcase1.step[2] = StepRule::Last;  // an entry with its own selection keeps it
    ctx.dfstep.step = StepRule::Ranges;
    ctx.dfstep.count = 2;
    ctx.dfstep.lo[1] = 1.0, ctx.dfstep.hi[1] = 2.0;
    ctx.dfstep.lo[2] = 5.0, ctx.dfstep.hi[2] = 6.0;
    DeckReader r(ctx);
    endofdeck(r);
    EXPECT_EQ(ctx.dfcase1.step[1], StepRule::Ranges);
    EXPECT_EQ(ctx.dfcase1.step[2], StepRule::Last);
    EXPECT_EQ(ctx.dfcase1.step[3], StepRule::Ranges);
    // Entries 1 and 3 each get their own copy of the two ranges, 2 * 2 = 4, stored entry by entry:
    // places 1 and 2 belong to entry 1, places 3 and 4 to entry 3.
    ASSERT_EQ(ctx.cardcounts.dfrange, 4);
    EXPECT_EQ(ctx.dfrange.owner[1], 1);
    EXPECT_EQ(ctx.dfrange.lo[2], 5.0);
    EXPECT_EQ(ctx.dfrange.owner[3], 3);
    EXPECT_EQ(ctx.dfrange.hi[4], 6.0);
}

TEST(EndOfDeck, DeckWideStepRangesCheckTheRangeCapacity)
{
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    setdefaults(ctx);
    ctx.cardcounts.dfcase1 = 2;
    // One of the 1000 places is left, and two entries need a range each. The first copy takes it
    // and the second goes over, so the count must stop at 1000 and endofdeck itself has to throw
    // the stop.
    ctx.cardcounts.dfrange = 999;
    ctx.dfstep.step = StepRule::Ranges;
    ctx.dfstep.count = 1;
    DeckReader r(ctx);
    EXPECT_THROW(endofdeck(r), RunStop);
    EXPECT_EQ(ctx.cardcounts.dfrange, 1000);
    EXPECT_NE(screen.find("**Exceeded limit on # of DFSTPD1 per run =    1000"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Array limit violations"), std::string::npos);
}

TEST(EndOfDeck, UnsetOrAllOrLastSelection)
{
    // An entry still at Default takes the deck-wide rule; if that is Default too, it becomes All,
    // so the entry does not stay undecided.
    for (auto [deckwide, expected] : {std::pair{StepRule::Default, StepRule::All}, {StepRule::All, StepRule::All}, {StepRule::Last, StepRule::Last}}) {
        // Each pair needs a fresh context, because endofdeck writes its result into the entry,
        // which would then no longer be at Default.
        RunContext ctx;
        setdefaults(ctx);
        ctx.cardcounts.dfcase1 = 1;
        ctx.dfstep.step = deckwide;
        DeckReader r(ctx);
        endofdeck(r);
        EXPECT_EQ(ctx.dfcase1.step[1], expected) << codeof(deckwide);
    }
}

}  // namespace
}  // namespace marvex
