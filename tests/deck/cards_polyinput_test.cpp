// Polynomial, hit-map and Zernike-file input cards and their actuator mirrors.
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

// Polynomial parameters are stored by surface, in deck order: surface 12 takes slot 1 when its
// card comes first and 13 takes slot 2. The cards name the id, the checks read the slot.
const std::string kPolyinputS1 = card({"SURFACE", "12", "M1"});
const std::string kPolyinputS2 = card({"SURFACE", "13", "M1B"});

TEST(PolyInputCards, PolynomialParameters)
{
    // The word lists differ from card to card: small DPPRM takes XYA but not XAY, DPPRM* takes
    // XAY, and APPRM takes XAY but not XYA. Both accepted spellings store 43, and a word that is
    // not taken leaves 0, whereas a blank type stores 10. In the LEG row 5002 is 50 * 100 + 0 * 10
    // + 2: without a '*' line cid stays 0, and the SOL card behind it is still read.
    runcases({
        {"DPPRM blank type is ZRN", {kPolyinputS1, card({"DPPRM", "12"})}, [](Rec c) { return c.distinp.polyprm.type[1]; }, 10},
        {"DPPRM NONE", {kPolyinputS1, card({"DPPRM", "12", "NONE"})}, [](Rec c) { return c.distinp.polyprm.type[1]; }, 0},
        {"DPPRM blank wavelength and cid",
         {kPolyinputS1, card({"SOL", "FIT", "0.633"}), card({"DPPRM", "12", "ZFR", "NORM", "AB", "10.", "0.5"})},
         [](Rec c) {
             // Several fields are packed into one number, because a row compares only one. Type 12
             // gives 120000, the component 1000, the form 100 and the two radii 10.5; the blank
             // cid adds -12, minus the surface id, and the last 0.25 is there only if the blank
             // wavelength took that of the run.
             const PolyPrm& p = c.distinp.polyprm;
             return p.type[1] * 1e4 + codeof(p.comp[1]) * 1000 + codeof(p.form[1]) * 100 + p.rnorm[1] + p.rnorm2[1] + p.cid[1] +
                    (p.wavelength[1] == c.solreals.wavelength ? 0.25 : 0);
         },
         120000 + 1000 + 100 + 10.0 + 0.5 - 12 + 0.25},
        {"small DPPRM takes XYA", {kPolyinputS1, card({"DPPRM", "12", "XYA"})}, [](Rec c) { return c.distinp.polyprm.type[1]; }, 43},
        {"small DPPRM does not take XAY", {kPolyinputS1, card({"DPPRM", "12", "XAY"})}, [](Rec c) { return c.distinp.polyprm.type[1]; }, 0},
        {"DPPRM* takes XAY", {kPolyinputS1, lcard({"DPPRM*", "12", "XAY"}), lcard({"*", "", "", "2.", "5"})},
         [](Rec c) { return c.distinp.polyprm.type[1] * 100 + c.distinp.polyprm.wavelength[1] * 10 + c.distinp.polyprm.cid[1]; },
         4300 + 20 + 5},
        {"DPPRM* without its '*' line leaves fields 5-8",
         {kPolyinputS1, lcard({"DPPRM*", "12", "LEG"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.distinp.polyprm.type[1] * 100 + c.distinp.polyprm.cid[1] * 10 + codeof(c.runcontrol.soltype); }, 5002},
        {"APPRM takes XAY, fills the actuator copy", {kPolyinputS1, card({"APPRM", "12", "XAY"})},
         [](Rec c) { return c.actinp.polyprm.type[1] * 100 + c.distinp.polyprm.type[1]; }, 4300},
        {"APPRM does not take XYA", {kPolyinputS1, card({"APPRM", "12", "XYA"})}, [](Rec c) { return c.actinp.polyprm.type[1]; }, 0},
        {"the slot of the id only", {kPolyinputS1, kPolyinputS2, card({"DPPRM", "12", "CHBY"})},
         [](Rec c) { return c.distinp.polyprm.type[1] * 1000 + c.distinp.polyprm.type[2]; }, 52000},
        {"DPFILE %", {"DPFILE %coef.txt"}, [](Rec c) { return c.distinp.polyfile.given * 10 + (c.distinp.polyfile.name == testing::filename("coef.txt")); },
         11},
        {"APFILE%", {"APFILE% act.txt"}, [](Rec c) { return c.actinp.polyfile.given * 10 + c.distinp.polyfile.given; }, 10},
    });
}

TEST(PolyInputCards, PolynomialEntries)
{
    // No SURFACE card is needed here, since the entries go into lists in deck order instead of a
    // slot for their surface. The second DPRB* has no '*' line and is followed by SOL, which must
    // be read as a card and not as the missing values.
    DeckRun run({card({"DPINP", "1", "12", "4", "2", "0.5", "0.25"}), lcard({"DPINP*", "2", "12", "3", "1"}), lcard({"*", "1.5", "2.5"}),
                 card({"DPROC", "3", "12", "0.1", "0.2"}), lcard({"DPCC*", "4", "12", "0.3", "0.4"}),
                 card({"DPRB", "5", "12", "1.", "2.", "3.", "4.", "5.", "6."}), lcard({"DPRB*", "6", "12", "7.", "8."}),
                 lcard({"*", "9.", "10.", "11.", "12."}), lcard({"DPRB*", "7", "12", "7.", "8."}), card({"SOL", "HARM"}),
                 card({"APINP", "8", "12", "1", "1", "9."}), card({"APRB", "9", "12"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    const PolyInp& p = c.distinp.polyinp;
    // Seven entries: two from DPINP, one each from DPROC and DPCC, and three from DPRB. The DPRB
    // cards also fill three rows in a list of their own.
    ASSERT_EQ(c.cardcounts.dpinp, 7);
    ASSERT_EQ(c.cardcounts.dprb, 3);
    EXPECT_EQ(p.n[1], 4);
    EXPECT_EQ(p.b[1], 0.25);
    EXPECT_EQ(p.a[2], 1.5);
    // A negative n marks an entry that did not come from DPINP: -1 for DPROC, -2 for DPCC and -3
    // for DPRB. For DPRB, m is the row in polyrb that holds its six values, so entries 5, 6 and 7
    // point to rows 1, 2 and 3. Code that walks the list must test n before it uses m as anything
    // else.
    EXPECT_EQ(p.n[3], -1);
    EXPECT_EQ(p.m[3], 0);
    EXPECT_EQ(p.b[3], 0.2);
    EXPECT_EQ(p.n[4], -2);
    EXPECT_EQ(p.a[4], 0.3);
    EXPECT_EQ(p.n[5], -3);
    EXPECT_EQ(p.m[5], 1);
    EXPECT_EQ(p.m[6], 2);
    EXPECT_EQ(p.m[7], 3);
    const PolyRb& rb = c.distinp.polyrb;
    EXPECT_EQ(rb.r3[1], 6.0);
    EXPECT_EQ(rb.t2[2], 8.0);
    EXPECT_EQ(rb.r3[2], 12.0);
    EXPECT_EQ(rb.t3[3], 0.0);  // no '*' line: t3-r3 are 0
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
    // The actuator cards fill lists with counts of their own: APRB is entry 2 there and points to
    // row 1, whatever the DP cards stored before.
    EXPECT_EQ(c.cardcounts.apinp, 2);
    EXPECT_EQ(c.cardcounts.aprb, 1);
    EXPECT_EQ(c.actinp.polyinp.a[1], 9.0);
    EXPECT_EQ(c.actinp.polyinp.m[2], 1);
}

TEST(PolyInputCards, HitMapsBothForms)
{
    // A small DHINP takes a second line and a file line whatever they hold, then a YES or NO line
    // if there is one. Its second line here starts with the word DHINP and must not count as a
    // card. The large form has three '*' lines before the file line. A file name starts in column
    // 9, behind eight blanks or a '%' and seven blanks.
    DeckRun run({card({"SOL", "FIT", "0.5"}), card({"DHINP", "1", "12", "NORM", "XYD", "", "", "", "CORNER"}),
                 card({"DHINP", "11", "22", "33", "44", "1.", "2.", "3", "PNG"}), "        maps/a.csv", card({"", "YES"}),
                 lcard({"DHINP*", "2", "12", "", "OASIS"}), lcard({"*", "0.6", "-1.", "0.1", "CENTER"}),
                 lcard({"*", "10", "20", "-5.", "5."}), lcard({"*", "-6.", "6.", "7", "YES"}), "%       maps/b.dat",
                 lcard({"*", "NO"}), card({"AHINP", "3", "12", "", "XYD"}), card({}), "x", card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    const HitInp& h = c.distinp.hitinp;
    ASSERT_EQ(c.cardcounts.dhinp, 2);
    EXPECT_EQ(h.comp[1], DispComp::Norm);
    EXPECT_EQ(h.format[1], HitFormat::Xyd);
    // The first SOL card gives 0.5, but the last one leaves its wavelength blank, and that makes
    // 1.0.
    EXPECT_EQ(h.wavelength[1], 1.0);  // blank: the run's analysis wavelength, of the deck's last SOL card
    EXPECT_EQ(h.nodata[1], 32767.0);
    // This is 0.05 in single precision, widened to double; a comparison with the double 0.05 would
    // fail.
    EXPECT_EQ(h.param[1], 0.05000000074505806);
    EXPECT_EQ(h.grid[1], HitPlace::Corner);
    EXPECT_EQ(h.nx[1], 11);
    EXPECT_EQ(h.ny[1], 22);
    EXPECT_EQ(h.x0[1], 0.033);  // three implied decimals
    EXPECT_EQ(h.y1[1], 2.0);
    EXPECT_EQ(h.cid[1], 3);
    EXPECT_EQ(h.vis[1], HitVis::Png);
    EXPECT_EQ(h.file[1], testing::filename("maps/a.csv"));
    EXPECT_EQ(h.flag[1], 1);

    EXPECT_EQ(h.comp[2], DispComp::Sag);
    EXPECT_EQ(h.format[2], HitFormat::Oasis);
    EXPECT_EQ(h.wavelength[2], 0.6);
    EXPECT_EQ(h.nodata[2], -1.0);
    EXPECT_EQ(h.grid[2], HitPlace::Center);
    EXPECT_EQ(h.nx[2], 10);
    EXPECT_EQ(h.x1[2], 5.0);
    EXPECT_EQ(h.y0[2], -6.0);
    EXPECT_EQ(h.cid[2], 7);
    EXPECT_EQ(h.vis[2], HitVis::Files);
    EXPECT_EQ(h.file[2], testing::filename("maps/b.dat"));
    EXPECT_EQ(h.flag[2], 0);

    // AHINP knows no XYD; its second line and file line are taken whatever they hold, and
    // the line after them holds a card, so the flag stays 0 and the card is read.
    EXPECT_EQ(c.cardcounts.ahinp, 1);
    EXPECT_EQ(c.actinp.hitinp.format[1], HitFormat::None);
    EXPECT_EQ(c.actinp.hitinp.cid[1], -12);  // blank: minus the surface id (its FCID)
    EXPECT_EQ(c.actinp.hitinp.flag[1], 0);
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
    // One file for each of the three cards: DHINP and AHINP share this count, although their
    // entries are counted apart.
    EXPECT_EQ(c.cardcounts.hitfiles, 3);
}

TEST(PolyInputCards, HitAndZernikeLines)
{
    // In the first two rows 2 means 0 * 10 + 2: the flag stayed 0 and the SOL card was read. The
    // optional line is recognised by its blank keyword, so one holding MAYBE is used up without
    // effect, while a line with a keyword is left to be read as a card. For DHINP* without '*'
    // lines the sum is 32767 - 12 * 0.5 + 2 * 0.25.
    runcases({
        {"DHINP: a card after the file line is a card",
         {card({"DHINP", "1", "12"}), card({}), "        f", card({"SOL", "HARM"})},
         [](Rec c) { return c.distinp.hitinp.flag[1] * 10 + codeof(c.runcontrol.soltype); }, 2},
        {"DHINP: optional line with other text is passed over",
         {card({"DHINP", "1", "12"}), card({}), "        f", card({"", "MAYBE"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.distinp.hitinp.flag[1] * 10 + codeof(c.runcontrol.soltype); }, 2},
        {"DHINP: blank format is GRDINT", {card({"DHINP", "1", "12"})}, [](Rec c) { return codeof(c.distinp.hitinp.format[1]); }, 1},
        {"DHINP* without its first '*' line keeps the defaults",
         {lcard({"DHINP*", "1", "12"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.distinp.hitinp.nodata[1] + c.distinp.hitinp.cid[1] * 0.5 + codeof(c.runcontrol.soltype) * 0.25; },
         32767.0 - 6 + 0.5},
        {"DZINP",
         {card({"SOL", "FIT", "0.7"}), card({"DZINP", "1", "12", "NORM", "ZFR", "", "37", "0.5"}), "%       z.txt",
          card({"", "YES"})},
         [](Rec c) {
             // Each field has its own weight, so a wrong sum hints at the field that failed. Type
             // 12 gives 1200, the 37 terms and 0.5 are added as they are, the blank cid gives
             // -12e5 and the flag 1e8. The two largest parts say whether the wavelength came from
             // the SOL card and whether the file name matched.
             const ZintInp& z = c.distinp.zintinp;
             return codeof(z.comp[1]) * 1e4 + z.type[1] * 100 + z.nterm[1] + z.param[1] + z.cid[1] * 1e5 + z.flag[1] * 1e8 +
                    (z.wavelength[1] == 0.7 ? 1e9 : 0) + (z.file[1] == testing::filename("z.txt") ? 1e10 : 0);
         },
         1e4 + 1200 + 37 + 0.5 - 12e5 + 1e8 + 1e9 + 1e10},
        {"DZINP blank type is ZRN", {card({"DZINP", "1", "12"})}, [](Rec c) { return c.distinp.zintinp.type[1]; }, 10},
        {"DZINP* with its '*' line", {lcard({"DZINP*", "1", "12"}), lcard({"*", "0.9", "15", "", "4"}), "        f", lcard({"*", "YES"})},
         [](Rec c) {
             // On the '*' line the third field is blank and 4 is the cid: 0.9 * 10 + 15 * 100 + 4
             // * 1e4 + 1e5.
             const ZintInp& z = c.distinp.zintinp;
             return z.wavelength[1] * 10 + z.nterm[1] * 100 + z.cid[1] * 1e4 + z.flag[1] * 1e5;
         },
         9 + 1500 + 4e4 + 1e5},
        {"AZINP", {card({"AZINP", "1", "12", "", "ZFR"})},
         [](Rec c) { return c.actinp.zintinp.type[1] * 10 + c.cardcounts.azinp; }, 121},
    });
}

// A card before its surface's card acts on it; one whose surface no card gives is warned.
TEST(PolyInputCards, CardsForAnUndefinedSurfaceAreWarnedAbout)
{
    // The DPPRM card stands before the card of surface 12 and must still end up in slot 1, so a
    // surface cannot be judged missing until the whole deck is known. Surface 13 never appears;
    // its card is ignored with a warning, and the status stays 0.
    DeckRun run({card({"DPPRM", "12", "ZFR"}), kPolyinputS1, card({"APPRM", "13"})});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.screen.find("DPPRM card"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(" **Warning: APPRM card on deck line 3 ignored:\n   no surface 13 is defined in the deck.\n"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(run.ctx.distinp.polyprm.type[1], 12);
}

// DPINP, DPROC, DPCC and DPRB share the list of 4800 entries; DPRB rows have a list of
// their own.
TEST(PolyInputCards, SharedCapacities)
{
    std::vector<std::string> lines;
    // 1000 rounds of four cards make 4000 entries and the loop below adds 800, so both lists end
    // exactly full, at 4800 and 1000. The last place must be usable, hence status 0.
    for (int i = 0; i < 1000; ++i)
        lines.insert(lines.end(), {card({"DPINP", "1", "12"}), card({"DPROC", "1", "12"}), card({"DPCC", "1", "12"}),
                                   card({"DPRB", "1", "12"})});
    for (int i = 0; i < 800; ++i) lines.push_back(card({i % 2 ? "DPROC" : "DPCC", "1", "12"}));
    DeckRun run(lines);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.ctx.cardcounts.dpinp, 4800);
    EXPECT_EQ(run.ctx.cardcounts.dprb, 1000);
    // The 1001st DPRB card is dropped with the row list's name...
    lines.clear();
    // Only the row list overflows here, as 1001 entries are far below 4800. The SOL card at the
    // end shows that reading goes on after the drop.
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"DPRB", "1", "12"}));
    lines.push_back(card({"SOL", "HARM"}));
    run.read(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ctx.cardcounts.dprb, 1000);
    EXPECT_EQ(run.ctx.cardcounts.dpinp, 1000);  // the dropped card adds no entry pointing nowhere
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of DPRB     per run =    1000\n"), std::string::npos);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);

    // ...and with the entry list full every one of the four reports the list's name.
    lines.assign(4800, card({"DPINP", "1", "12"}));
    // The entry list is full and the row list empty, so a dropped DPRB must report DPINP, the list
    // that is full, and must not leave a row behind that no entry points to. Together with the
    // case above, this means that both lists need room before a DPRB card stores anything.
    for (const char* kw : {"DPINP", "DPROC", "DPCC", "DPRB"}) {
        SCOPED_TRACE(kw);
        std::vector<std::string> deck = lines;
        deck.push_back(card({kw, "1", "12"}));
        run.read(deck);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.ctx.cardcounts.dpinp, 4800);
        EXPECT_EQ(run.ctx.cardcounts.dprb, 0);
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of DPINP    per run =    4800\n"), std::string::npos);
    }
    // The actuator pair follows the same rule with its own names: APRB reports APINP.
    lines.assign(4800, card({"APINP", "1", "12"}));
    lines.push_back(card({"APRB", "1", "12"}));
    run.read(lines);
    EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of APINP    per run =    4800\n"), std::string::npos);
}

TEST(PolyInputCards, HitAndZernikeLimits)
{
    struct Limit {
        // One card with the lines it always takes: a second line and a file line for the hit maps,
        // only the file line for the Zernike files. Leaving one out would make the next card of
        // the deck part of this one.
        std::vector<std::string> one;
        std::string message;
    };
    std::vector<Limit> limits = {
        {{card({"DHINP", "1", "12"}), card({}), "        f"}, "DHINP    per run =    1000"},
        {{card({"AHINP", "1", "12"}), card({}), "        f"}, "AHINP    per run =    1000"},
        {{card({"DZINP", "1", "12"}), "        f"}, "DZINP    per run =    1000"},
        {{card({"AZINP", "1", "12"}), "        f"}, "AZINP    per run =    1000"},
    };
    DeckRun run;
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.message);
        std::vector<std::string> lines;
        for (int i = 0; i < 1001; ++i) lines.insert(lines.end(), l.one.begin(), l.one.end());
        lines.push_back(card({"SOL", "HARM"}));
        // The same run reads all four decks, and each read starts its counts anew; otherwise a
        // list filled by one deck would spoil a later one.
        run.read(lines);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of " + l.message + "\n"), std::string::npos);
        // The SOL card behind the dropped card and its lines must still take effect.
        EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
    }
}

TEST(PolyInputCards, BadNumbers)
{
    // Each row names the deck line and the place that the message must give. On a '*' line the
    // field number goes on from the line before while the columns start again, so the first field
    // there is field 6 in columns 9-24. The second line of DHINP is instead named by line and
    // field. An integer field refuses 1.5 just as a real field refuses a letter.
    testing::expectbadnumbers({
        {"DPPRM real", {kPolyinputS1, card({"DPPRM", "12", "", "", "", "r"})}, "line 2", "card DPPRM, field 6, columns 41-48"},
        {"DPINP* '*' line", {lcard({"DPINP*", "1", "12", "1", "1"}), lcard({"*", "a"})}, "line 2", "card DPINP*, field 6, columns 9-24"},
        {"DPRB rotation", {card({"DPRB", "1", "12", "", "", "", "", "", "x"})}, "line 1", "card DPRB, field 9, columns 65-72"},
        {"DHINP second line", {card({"DHINP", "1", "12"}), card({"", "1.5"})}, "line 2", "card DHINP, line 2 field 2, columns 9-16"},
        {"DZINP terms", {card({"DZINP", "1", "12", "", "", "", "1.5"})}, "line 1", "card DZINP, field 7, columns 49-56"},
    });
}

}  // namespace
}  // namespace marvex
