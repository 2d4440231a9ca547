// Coefficients read from the deck's LOSCOF cards: the two card forms, implied decimals,
// the LOSREAD units and handedness, the rigid-body warning and the input errors.
#include "los/losread.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lostest.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

// A small-field line: each field left-justified in 8 columns.
std::string losreadtest_small(const std::vector<std::string>& f)
{
    std::string line;
    // The size test keeps the unsigned 8 - s.size() from wrapping. A field longer than 8
    // characters goes in uncut and shifts the fields after it out of their columns, so test values
    // must fit. An empty string gives a blank field of 8 columns.
    for (const std::string& s : f) line += s + std::string(s.size() < 8 ? 8 - s.size() : 0, ' ');
    return line;
}

// A large-field line: an 8-column keyword, then 16-column fields.
std::string losreadtest_large(const std::string& kw, const std::vector<std::string>& f)
{
    // The keyword needs at most 8 characters, since this subtraction has no guard and is unsigned.
    // A continuation line passes "*" and gets 7 blanks, so its first value starts in column 9,
    // like the first value after LOSCOF*.
    std::string line = kw + std::string(8 - kw.size(), ' ');
    for (const std::string& s : f) line += s + std::string(s.size() < 16 ? 16 - s.size() : 0, ' ');
    return line;
}

// Two surfaces (SID 10 and 20) on the basic system, LOSRAY in the basic system.
void losreadtest_setup(LosRun& r, std::vector<std::string> lines)
{
    // The order fixes the table slots the tests index: SID 10 becomes slot 1 and SID 20 slot 2.
    // Both surfaces are otherwise alike, so results differ just by what the cards say.
    r.addsurf(10, 0, 0, 0.0, 0.0, -1, 1.0);
    r.addsurf(20, 0, 0, 0.0, 0.0, -1, 1.0);
    // A system of 0 is a real choice here, not a missing one. The value that asks for the default
    // is -1, tested further below with its own setup.
    r.ctx.sysopt.raycs = 0;
    r.ctx.decklines = std::move(lines);
}

// Each coefficient without its point is named on its own line by its page's field.
TEST(LosRead, ARealWithoutItsPointIsWarnedWhereItStands)
{
    LosRun r;
    losreadtest_setup(r, {
                             losreadtest_small({"SOL", "HARM"}),
                             losreadtest_small({"LOSREAD", "YES", "MM", "RAD", "RHS", "500"}),
                             losreadtest_small({"LOSCOF", "10", "LITX", "1.", "1.", "1.", "1.", "1.", "3"}),
                             losreadtest_small({"", "4"}),
                             losreadtest_large("LOSCOF*", {"20", "LIRY", "7.", "7."}),
                             losreadtest_large("*", {"7.", "7.", "7.", "7"}),
                             losreadtest_large("*", {"2"}),
                         });
    LosCoefTab tab(5);
    losread(r.ctx, tab);
    const std::string warn = r.warnings();
    for (const char* w : {" **Warning: line 2, LOSREAD field 6, columns 41-48: no decimal point\n",
                          " **Warning: line 3, LOSCOF field 9, columns 65-72: no decimal point\n",
                          " **Warning: line 4, LOSCOF line 2 field 2, columns 9-16: no decimal point\n"
                          "   \"4\" read as 0.004 (3 implied decimals); write \"4.\" for 4.0\n",
                          " **Warning: line 6, LOSCOF* field 9, columns 57-72: no decimal point\n",
                          " **Warning: line 7, LOSCOF* line 2 field 2, columns 9-24: no decimal point\n"})
        EXPECT_NE(warn.find(w), std::string::npos) << w << warn;
}

TEST(LosRead, SmallFieldCardsWithImpliedDecimalsAndContinuations)
{
    LosRun r;
    // The spellings of a number are mixed on purpose: "1" has no point and takes three implied
    // decimals, while "1.0E0" and "4." have a point and are read as written. The blank fifth value
    // must give 0 without moving the "3" after it to another degree of freedom.
    losreadtest_setup(r, {
                             losreadtest_small({"SOL", "HARM"}),
                             losreadtest_small({"LOSREAD", "YES"}),
                             losreadtest_small({"LOSCOF", "10", "LITX", "1", "1.", "1.0E0", "-2.5", "", "3"}),
                             losreadtest_small({"", "4."}),
                             // an earlier card's value is overwritten, blank fields store 0
                             losreadtest_small({"LOSCOF", "20", "LIRY", "7.", "7.", "7.", "7.", "7.", "7."}),
                             losreadtest_small({"LOSCOF", "20", "LIRYXX", "", "5."}),
                             // no continuation: the next card is still read
                             losreadtest_small({"LOSCOF", "20", "LORX", "0.5"}),
                             losreadtest_small({"LOSCOF", "99", "LITY", "9."}),
                             // end of deck right after a first line
                             losreadtest_small({"LOSCOF", "10", "LORY", "", "", "", "", "", "2."}),
                         });
    // The table is built with 5 slots although the run has 2 surfaces. The read must size it to
    // the run, which the nslot check below confirms.
    LosCoefTab tab(5);
    tab.at(1, 1, 3) = 42.0;  // a stale value: the table starts cleared
    losread(r.ctx, tab);
    EXPECT_EQ(tab.nslot, 2);
    // The first index is the slot, the second the degree of freedom (1-3 translations, 4-6
    // rotations, 7 the radius change), the third the position. Positions 1 and 2 are LI-TX and
    // LI-TY, 4 and 5 LI-RX and LI-RY, 7 and 8 LO-RX and LO-RY.
    EXPECT_DOUBLE_EQ(tab.at(1, 1, 1), 0.001);
    EXPECT_DOUBLE_EQ(tab.at(1, 2, 1), 1.0);
    EXPECT_DOUBLE_EQ(tab.at(1, 3, 1), 1.0);
    EXPECT_DOUBLE_EQ(tab.at(1, 4, 1), -2.5);
    EXPECT_DOUBLE_EQ(tab.at(1, 5, 1), 0.0);
    EXPECT_DOUBLE_EQ(tab.at(1, 6, 1), 0.003);
    EXPECT_DOUBLE_EQ(tab.at(1, 7, 1), 4.0);
    EXPECT_DOUBLE_EQ(tab.at(1, 1, 3), 0.0);
    // LIRYXX lands in the same position as LIRY. The second card replaces the whole row and not
    // just its filled field: the six values of 7 become 0, 5, 0, 0, 0, 0.
    for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(tab.at(2, k, 5), k == 2 ? 5.0 : 0.0) << k;
    EXPECT_DOUBLE_EQ(tab.at(2, 1, 7), 0.5);
    // The LORX card has no continuation, so its radius term is 0 and the LOSCOF line that follows
    // is not taken for one.
    EXPECT_DOUBLE_EQ(tab.at(2, 7, 7), 0.0);
    // This card is the last line of the deck. Looking for its continuation must stop at the end of
    // the deck and still keep the value 2 of the sixth degree of freedom.
    EXPECT_DOUBLE_EQ(tab.at(1, 6, 8), 2.0);
    // The one LITY card names SID 99, which no surface has. Its 9 must not reach any slot, so
    // position 2 stays zero in both.
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(tab.at(s, k, 2), 0.0);
    const std::string rep = r.report();
    EXPECT_NE(rep.find("  Read LoS Coefficients \n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  LoS Coefficients, Units= FEA units= mm & rad\n"), std::string::npos) << rep;
    // A listing row gives the SID, the degree of freedom and then the positions from LI-TX on, so
    // row 4 shows the -2.5 read for Rx.
    EXPECT_NE(rep.find("\n      10   4    -2.5000     0.0000"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Rigid Body Error check on LoS Equations\n"), std::string::npos) << rep;
    // Moving both surfaces by a unit Tx sums their LI-TX terms: 0.001 from surface 10 and 0 from
    // surface 20, whose cards fill other positions.
    EXPECT_NE(rep.find("\n   RB-TX   1  1.000E-03"), std::string::npos) << rep;
    // LI-TX of 1.0 per Ty of surface 10 moves the image with the whole instrument.
    EXPECT_NE(r.warnings().find("Possible error"), std::string::npos);
}

TEST(LosRead, LargeFieldCardsAsTheCoefficientCardFileWritesThem)
{
    LosRun r;
    // The radius row of the listing, checked at the end, depends on this switch; the coefficient
    // itself is stored without it, as the small-field test shows.
    r.ctx.sysopt.roc3d = 1;
    losreadtest_setup(r, {
                             losreadtest_large("LOSREAD*", {"YES", "MM", "RAD", "RHS"}),
                             losreadtest_large("*", {"250.", "300."}),
                             losreadtest_large("LOSCOF*", {"10", "LITY", "1.000000000", "-2.000000000"}),
                             losreadtest_large("*", {"3.000000000", "4.000000000", "5.000000000", "6.000000000"}),
                             losreadtest_large("*", {"7.000000000"}),
                             // one continuation only: dRoC stays 0
                             losreadtest_large("LOSCOF*", {"20", "LORY", "1.5", "2.5"}),
                             losreadtest_large("*", {"3.5", "4.5", "5.5", "6.5"}),
                             losreadtest_small({"LOSCOF", "20", "LITX", "", "", "", "", "", "", ""}),
                         });
    LosCoefTab tab;
    losread(r.ctx, tab);
    // The card's values are 1, -2, 3, ... 7. The sign on the second one catches a reader that
    // fills the row from the wrong field, and 7 has to come from the second "*" line.
    for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(tab.at(1, k, 2), k == 2 ? -2.0 : k) << k;
    // The values 1.5 to 6.5 follow 0.5 + k: two from the first line and four from its
    // continuation. The next line is a small-field LOSCOF card, so it must end this card and not
    // serve as its radius line.
    for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(tab.at(2, k, 8), 0.5 + k) << k;
    EXPECT_DOUBLE_EQ(tab.at(2, 7, 8), 0.0);
    // The focal lengths stand on the "*" line of LOSREAD*, as fields 6 and 7 of the card.
    EXPECT_DOUBLE_EQ(r.ctx.sysopt.losfocal[0], 250.0);
    EXPECT_DOUBLE_EQ(r.ctx.sysopt.losfocal[1], 300.0);
    // The listing carries the curvature row under 3DROC.
    EXPECT_NE(r.report().find("\n      10   7     0.0000     7.0000"), std::string::npos) << r.report();
}

// Comment lines inside a card are passed over as the deck reader passes over them: the
// radius line after a comment still belongs to its LOSCOF card, in both forms, and so do
// the focal lengths of a LOSREAD* card.
TEST(LosRead, CommentsInsideACardLeaveTheCardWhole)
{
    // Seventh values and focal lengths all stand after at least one comment line, so a reader that
    // gave up at the first "$" or "!" would leave them at 0 and fail the loops that run to k = 7.
    LosRun r;
    r.ctx.sysopt.roc3d = 1;
    losreadtest_setup(r, {
                             losreadtest_large("LOSREAD*", {"YES", "", "RAD", "RHS"}),
                             "$ focal lengths",
                             losreadtest_large("*", {"250.", "300."}),
                             losreadtest_small({"LOSCOF", "10", "LITX", "1.", "2.", "3.", "4.", "5.", "6."}),
                             "$ the radius line",
                             "! written by hand",
                             losreadtest_small({"", "7."}),
                             losreadtest_large("LOSCOF*", {"20", "LORY", "1.5", "2.5"}),
                             "$ degrees of freedom 3-6",
                             losreadtest_large("*", {"3.5", "4.5", "5.5", "6.5"}),
                             "$ and the radius",
                             losreadtest_large("*", {"7.5"}),
                         });
    LosCoefTab tab;
    losread(r.ctx, tab);
    for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(tab.at(1, k, 1), k) << k;
    for (int k = 1; k <= 7; ++k) EXPECT_DOUBLE_EQ(tab.at(2, k, 8), 0.5 + k) << k;
    EXPECT_DOUBLE_EQ(r.ctx.sysopt.losfocal[0], 250.0);
    EXPECT_DOUBLE_EQ(r.ctx.sysopt.losfocal[1], 300.0);
}

// One row of the conversion table. The losread text may hold several deck lines joined by
// newlines, and feunit is cast to the model's LenUnit. Since every coefficient read is 1, the
// expected numbers are the conversion factors themselves.
struct LosReadUnitCase {
    const char* name;
    std::string losread;
    int feunit;
    int roc3d;
    // expected LI-TX per Rx, LI-TX per Rz, LI-RX per Tx, LO-RX per Tx, LI-RX per dRoC
    double titx_rx, titx_rz, lirx_tx, lorx_tx, lirx_roc;
};

TEST(LosRead, UnitAngleAndHandednessConversion)
{
    const double deg = 57.29577951308232;
    // A translation per rotation in mm per degree becomes inches per radian by 57.2958 / 25.4 =
    // 2.2557, and a rotation per translation by the inverse, 0.4433. LHS turns the sign of LI-TX
    // per Rx and of LI-RX per Tx, but not of LI-TX per Rz or LO-RX per Tx. The dRoC term is
    // converted under 3DROC alone; otherwise it stays 1.
    const std::vector<LosReadUnitCase> cases = {
        {"blank fields", losreadtest_small({"LOSREAD", "YES"}), 1, 0, 1.0, 1.0, 1.0, 1.0, 1.0},
        {"FE RAD RHS words", losreadtest_small({"LOSREAD", "YES", "FE", "RAD", "RHS"}), 1, 0, 1.0, 1.0, 1.0, 1.0, 1.0},
        {"MM DEG with an IN model", losreadtest_small({"LOSREAD", "YES", "MM", "DEG"}), 0, 0, deg / 25.4, deg / 25.4, 25.4 / deg,
         25.4 / deg, 1.0},
        {"MM DEG with 3DROC", losreadtest_small({"LOSREAD", "YES", "MM", "DEG"}), 0, 1, deg / 25.4, deg / 25.4, 25.4 / deg,
         25.4 / deg, 25.4 / deg},
        {"M with an MM model", losreadtest_small({"LOSREAD", "YES", "M"}), 1, 0, 1000.0, 1000.0, 0.001, 0.001, 1.0},
        {"LHS", losreadtest_small({"LOSREAD", "YES", "", "", "LHS"}), 1, 0, -1.0, 1.0, -1.0, 1.0, 1.0},
        {"LHS with 3DROC", losreadtest_small({"LOSREAD", "YES", "", "", "LHS"}), 1, 1, -1.0, 1.0, -1.0, 1.0, -1.0},
        {"OPT takes the optics unit (IN) for an MM model", losreadtest_small({"LOSREAD", "YES", "OPT"}), 1, 0, 1.0 / 0.03937007874015748,
         1.0 / 0.03937007874015748, 0.03937007874015748, 0.03937007874015748, 1.0},
        {"large field, the last card holds", losreadtest_small({"LOSREAD", "YES", "CM"}) + "\n" +
                                                 losreadtest_large("LOSREAD*", {"YES", "CM", "DEG", "LHS"}),
         3, 0, -deg / 100.0, deg / 100.0, -100.0 / deg, 100.0 / deg, 1.0},
    };
    for (const LosReadUnitCase& c : cases) {
        LosRun r;
        r.ctx.runcontrol.lenunit = static_cast<LenUnit>(c.feunit);
        // The optics unit differs from the model's in the OPT case: one inch is 1 / 0.03937 = 25.4
        // mm, so a swap of the two units would show.
        r.ctx.runcontrol.optunit = LenUnit::In;
        r.ctx.sysopt.roc3d = c.roc3d;
        std::vector<std::string> lines;
        // Cuts the text at its newlines. Without one, nl becomes the size, the whole text is a
        // single line, and at = size + 1 ends the loop.
        for (std::size_t at = 0, nl = 0; at <= c.losread.size(); at = nl + 1) {
            nl = c.losread.find('\n', at);
            if (nl == std::string::npos) nl = c.losread.size();
            lines.push_back(c.losread.substr(at, nl - at));
        }
        lines.push_back(losreadtest_small({"LOSCOF", "10", "LITX", "1.", "1.", "1.", "1.", "1.", "1."}));
        lines.push_back(losreadtest_small({"LOSCOF", "10", "LIRX", "1.", "1.", "1.", "1.", "1.", "1."}));
        // The radius line follows the LIRX card, because LI-RX per dRoC is the one radius term
        // compared below.
        lines.push_back(losreadtest_small({"", "1."}));
        lines.push_back(losreadtest_small({"LOSCOF", "10", "LORX", "1.", "1.", "1.", "1.", "1.", "1."}));
        losreadtest_setup(r, lines);
        LosCoefTab tab;
        losread(r.ctx, tab);
        EXPECT_NEAR(tab.at(1, 4, 1), c.titx_rx, 1e-12) << c.name;
        EXPECT_NEAR(tab.at(1, 6, 1), c.titx_rz, 1e-12) << c.name;
        EXPECT_NEAR(tab.at(1, 1, 4), c.lirx_tx, 1e-12) << c.name;
        EXPECT_NEAR(tab.at(1, 1, 7), c.lorx_tx, 1e-12) << c.name;
        EXPECT_NEAR(tab.at(1, 7, 4), c.lirx_roc, 1e-12) << c.name;
        // Pure terms carry no unit.
        EXPECT_DOUBLE_EQ(tab.at(1, 1, 1), 1.0) << c.name;
        // A rotation per rotation about the same axis keeps its value under LHS too, where the
        // mixed terms change sign.
        EXPECT_DOUBLE_EQ(tab.at(1, 4, 4), 1.0) << c.name;
    }
}

// One card as the whole deck, with the switch that brings rotations into the check and whether a
// warning is due.
struct LosReadWarnCase {
    const char* name;
    std::string card;
    int losfirst;
    bool warns;
};

TEST(LosRead, RigidBodyCheckWarnsAboveTheSinglePrecisionHundredth)
{
    // The limit is 0.01 in single precision, about 0.0099999998. The double 0.01 lies just above
    // it and warns, while 0.00999999 lies below and does not. Tz and Rz terms of 1 raise no
    // warning in the first case, and -0.02 shows that the size counts, not the sign.
    const std::vector<LosReadWarnCase> cases = {
        {"insensitive", losreadtest_small({"LOSCOF", "10", "LITX", "", "", "1.", "", "", "1."}), 0, false},
        {"0.00999999 for Tx", losreadtest_small({"LOSCOF", "10", "LITX", ".00999999"}), 0, false},
        {"0.01 for Tx", losreadtest_small({"LOSCOF", "10", "LITX", "0.01"}), 0, true},
        {"-0.02 of LI-TY for Ty", losreadtest_small({"LOSCOF", "10", "LITY", "", "-0.02"}), 0, true},
        {"rotation without FIRST", losreadtest_small({"LOSCOF", "10", "LITX", "", "", "", "5."}), 0, false},
        {"rotation with FIRST", losreadtest_small({"LOSCOF", "10", "LITX", "", "", "", "5."}), 1, true},
    };
    for (const LosReadWarnCase& c : cases) {
        LosRun r;
        r.ctx.sysopt.losfirst = c.losfirst;
        losreadtest_setup(r, {c.card});
        LosCoefTab tab;
        const LosDofTab rb = losread(r.ctx, tab);
        // When a warning is due, it must also be the first one in the text, so both searches have
        // to give the same position.
        EXPECT_EQ(r.warnings().find("  **Warning: Possible error in LoS equations"), c.warns ? r.warnings().find("  **Warning") : std::string::npos)
            << c.name;
        EXPECT_EQ(r.warnings().find("Possible error") != std::string::npos, c.warns) << c.name;
        EXPECT_EQ(r.report().find("    Review Rigid Body Error check summary") != std::string::npos, c.warns) << c.name;
        (void)rb;
    }
}

TEST(LosRead, LosraySystemDefaultsToTheFirstSlotsVertexSystem)
{
    // The shared setup is not used because it sets the LOSRAY system to 0. Here -1 must be
    // replaced, in the context itself, by system 7 of slot 1, which later stages can then read.
    LosRun r;
    r.addcs(7, lostest::kLosIdentity, {0.0, 0.0, 5.0});
    r.addsurf(10, 7, 0, 0.0, 0.0, -1, 1.0);
    r.ctx.sysopt.raycs = -1;
    r.ctx.decklines = {losreadtest_small({"LOSCOF", "10", "LITX", "0.5", "", "", "", "", ""})};
    LosCoefTab tab;
    const LosDofTab rb = losread(r.ctx, tab);
    EXPECT_EQ(r.ctx.sysopt.raycs, 7);
    // A unit Tx along system 7 is a unit Tx in basic, as its axes are the identity, so the single
    // coefficient comes back unchanged.
    EXPECT_DOUBLE_EQ(rb.at(1, 1), 0.5);
    EXPECT_NE(r.report().find("  Unit Rigid Body motions given in CID=       7\n"), std::string::npos) << r.report();
}

// The deck's reader warns of the word (its LOSCOF row); the stage passes the card over.
TEST(LosRead, UnknownComponentWordSkipsTheCard)
{
    LosRun r;
    losreadtest_setup(r, {losreadtest_small({"LOSCOF", "10", "LITX", "1."}), losreadtest_small({"LOSCOF", "10", "LIXX", "2."}),
                          losreadtest_small({"", "3."}), losreadtest_large("LOSCOF*", {"20", "TILT", "2."}),
                          losreadtest_large("*", {"3."})});
    LosCoefTab tab;
    losread(r.ctx, tab);
    EXPECT_DOUBLE_EQ(tab.at(1, 1, 1), 1.0);  // never stored under the previous card's component
    // The continuation "3." belongs to the skipped LIXX card. It must go with it and not become
    // the radius term of the LITX card before.
    EXPECT_DOUBLE_EQ(tab.at(1, 7, 1), 0.0);
    for (int c = 1; c <= kLosPositions; ++c) EXPECT_DOUBLE_EQ(tab.at(2, 1, c), 0.0);
    const std::string w = r.warnings();
    EXPECT_EQ(w.find("component"), std::string::npos) << w;
}

struct LosReadStopCase {
    const char* name;
    std::vector<std::string> lines;
    const char* message;
};

TEST(LosRead, UnreadableInputStopsNamingTheLine)
{
    const std::vector<LosReadStopCase> cases = {
        {"bad coefficient", {losreadtest_small({"SOL", "HARM"}), losreadtest_small({"LOSCOF", "10", "LITX", "1.", "x2"})},
         " **Error: LOSCOF card: cannot read \"x2\" in line 2 of "},
        {"bad SID", {losreadtest_small({"LOSCOF", "1O", "LITX", "1."})}, " **Error: LOSCOF card: cannot read \"1O\" in line 1 of "},
        {"bad continuation", {losreadtest_small({"LOSCOF", "10", "LITX", "1."}), losreadtest_small({"", "abc"})},
         " **Error: LOSCOF card: cannot read \"abc\" in line 2 of "},
        {"bad large-field value",
         {losreadtest_large("LOSCOF*", {"10", "LITX", "1.", "2."}), losreadtest_large("*", {"3.", "4..5"})},
         " **Error: LOSCOF* card: cannot read \"4..5\" in line 2 of "},
        {"unknown unit", {losreadtest_small({"LOSREAD", "YES", "FT"})}, " **Error: LOSREAD card: unknown length unit \"FT\" in line 1 of "},
        {"unknown angle", {losreadtest_small({"LOSREAD", "YES", "MM", "GRAD"})},
         " **Error: LOSREAD card: unknown angle unit \"GRAD\" in line 1 of "},
        {"unknown handedness", {losreadtest_large("LOSREAD*", {"YES", "MM", "DEG", "LEFT"})},
         " **Error: LOSREAD card: unknown handedness \"LEFT\" in line 1 of "},
        {"bad focal length", {losreadtest_small({"LOSREAD", "YES", "", "", "", "f100"})},
         " **Error: LOSREAD card: cannot read \"f100\" in line 1 of "},
    };
    for (const LosReadStopCase& c : cases) {
        // Each case gets its own run, so the screen text searched below cannot come from an
        // earlier stop.
        LosRun r;
        losreadtest_setup(r, c.lines);
        LosCoefTab tab;
        EXPECT_EQ(r.stopcode([&] { losread(r.ctx, tab); }), 1) << c.name;
        EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.name << "\n" << r.screen;
    }
}

}  // namespace
}  // namespace marvex
