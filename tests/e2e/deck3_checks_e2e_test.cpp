// The option checks and the input echo through the engine binary: the echo of a deck at
// the MED and DEBUG print levels, the decks that must stop, and a deck that the checks
// reject through the input-error flag, which ends at End-of-Job with exit status 1.
#include <gtest/gtest.h>

#include <sstream>

#include "../deck/deckrun.hpp"
#include "../deck/reportlines.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::at48;
using testing::card;
using testing::hasrun;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

// Splits text into lines and keeps the empty ones, since several expected blocks begin with or
// contain a blank line. A final newline adds no extra entry, and empty text gives an empty list,
// which the input-error test checks for before it reads the first line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // Compared without trailing blanks: the warnings section holds 80-column lines.
    for (std::string line; std::getline(in, line);) out.emplace_back(rtrim(line));
    return out;
}

struct EngineRun {
    int status = -1;
    std::vector<std::string> screen, report;
};

// Runs the engine on a deck in a fresh folder. Each string becomes one line, so element k is deck
// line k + 1, which the line numbers in expected messages rely on. The deck must hold OUTNAME%job,
// because the report is read back as job.fit. Nothing but the deck is written, so model and result
// files named in it do not exist.
EngineRun rundeck(const std::vector<std::string>& deck)
{
    TempDir dir;
    std::string text;
    for (const std::string& l : deck) text += l + "\n";
    writefile(dir.path / "job.dat", text);
    auto run = runbinary(dir.path, {"job.dat"});
    return {run.status, lines(run.screen), lines(readfile(dir.path / "job.fit"))};
}

// Every value here reappears in the echo checks, so a change must be made in both places. The
// finite element and optics units differ on purpose of the checks, MM against IN, and FITPOLY
// gives no orders, so the echo has to show the ones the engine fills in.
const std::vector<std::string> kDeck = {
    "OUTNAME%job",
    card({"SOL", "FIT", "0.000633"}),
    card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
    card({"OPTPROG", "CODEV", "IN"}),
    "MODFILE%model.bdf",
    "DFFILE% cases.pch",
    card({"SURFACE", "1", "M1", "PROP", "5"}),
    card({"SURDEF", "1", "10", "20"}),
    card({"SURGEOM", "1", "ZRN", "-2000.", "-1."}),
    card({"SURPOLY", "1", "2", "2", "0.5", "0.25"}),
    card({"FITPOLY", "1", "ZFR"}),
};

// Works on a copy, so the shared deck stays as it is for the next test. The level card comes last,
// after all the cards whose echo it governs.
std::vector<std::string> withlevel(const char* level)
{
    std::vector<std::string> deck = kDeck;
    deck.push_back(card({"DIAGPRT", level}));
    return deck;
}

TEST(Deck3EndToEnd, EchoAtMed)
{
    // The echo follows the report header; the files the deck names are opened after it
    // (and are missing here).
    EngineRun run = rundeck(withlevel("MED"));
    // The run's options, as read from the SOL, FEAPROG and OPTPROG cards. The wavelength 0.000633
    // comes back as 6.3300E-04, and the two unit lines must differ, which shows that they are not
    // mixed up.
    EXPECT_TRUE(hasrun(run.report, {
                                       "  Output file name=job",
                                       at48("  Analysis Type   =       0", "FIT"),
                                       "  Wavelength      =  6.3300E-04",
                                       at48("  Sag/Norm        =       0", "0=Sag,1=Norm"),
                                       at48("  Radial Correctn =       0", "-1=No,0=Lin,1=NL,2=NLT"),
                                       at48("  FE Analysis Prog=       1", "NASTRAN"),
                                       at48("  FE Units        =       1", "mm"),
                                       at48("  FE Graphics Prog=       1", "PATRAN"),
                                       at48("  Optics Anly Prog=       1", "CODEV"),
                                       at48("  Optics Units    =       0", "in"),
                                   }));
    // The surface's own data: both property ids of SURDEF, the radius and conic of SURGEOM, and
    // the SURPOLY term 2, 2 with its two coefficients 0.5 and 0.25. The normalizing radius of 1 is
    // given by no card, so it is the engine's default.
    EXPECT_TRUE(hasrun(run.report, {"  Pid = Prop/MatId=      10            20",
                                    at48("  Surface Geom    =      10", "ZRN"), "  RoC = Rad-Curv  =-2.00000E+03",
                                    "  Ck  = Conic-Con =-1.00000E+00", "  Normalizing Rad = 1.00000E+00",
                                    at48("  Surface Polynom =       2             2", " 5.00000E-01   2.50000E-01")}));
    // With no orders on the FITPOLY card, ZFR falls back to 12 and 5.
    EXPECT_TRUE(hasrun(run.report, {at48("  Polynomial Type =      12", "Fringe Zernike AMP=1"),
                                    at48("  Max N           =      12", "Radial/x wave number"),
                                    at48("  Max M           =       5", "Circumf/y wave number")}));
    // The deck writes the model file right after its '%' and the result file after a blank. Both
    // are echoed with the same indent, so that blank is not part of the name.
    EXPECT_TRUE(hasrun(run.report, {"  FEA Model File  =", "    model.bdf", "", "  FEA Results File=", "    cases.pch"}));
    // The parameter tables belong to DEBUG; the next test looks for them there with the same deck.
    EXPECT_FALSE(hasrun(run.report, {"  Integer Params"}));
}

// The deck has no PARAM card, so these tables hold the engine's defaults. A new default for one of
// the listed parameters has to be entered here too.
TEST(Deck3EndToEnd, DebugAddsTheParameterTables)
{
    EngineRun run = rundeck(withlevel("DEBUG"));
    EXPECT_TRUE(hasrun(run.report, {
                                       "  Integer Params",
                                       "       0       0      -1       0       0       0       0       0       0       0",
                                       "       0       0       0       1       0       0       0       0       0       0",
                                   }));
    EXPECT_TRUE(hasrun(run.report, {"  Real Params",
                                    "    0.00000E+00    0.00000E+00    1.00000E-10    1.00000E-18    1.00000E-03",
                                    "    0.00000E+00    1.00000E-03    1.00000E-02"}));
}

TEST(Deck3EndToEnd, DecksThatMustStop)
{
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        // Used twice: it must be the whole of the screen output, and it must be found in the
        // report, which may hold other lines as well.
        std::vector<std::string> message;
    };
    // Each deck breaks one rule. Six sections are even but no multiple of 4, so only the SA rule
    // can stop the first, while the single SS section fails the even-number rule. The .op4 file is
    // never created, so that stop comes from the name on the card and not from reading the file.
    // Its message starts with a blank line, which the exact comparison of the screen needs.
    const std::vector<Case> cases = {
        {"SA symmetry with 6 sections",
         {card({"SYMM", "SA", "6"})},
         {" **ERROR: Symmetry rules violated", " **For SA or AS nseg must 4,8,12,etc"}},
        {"one symmetry section", {card({"SYMM", "SS", "1"})}, {" **ERROR: number symm sections must be EVEN"}},
        {"state space without its equations", {card({"SOL", "STATE"})}, {" **ERROR: State space requires SSEQN input", "   the card SSGEN YES asks for the state-space equations"}},
        {"an OP4 result file",
         {card({"FEAPROG", "NASTRAN"}), "DFFILE% cases.op4"},
         {"", "  **Old DMAP alter NOT supported", "   use v2018 alter to write double prec"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name comes first, so that even a deck that stops leaves its messages in job.fit,
        // where rundeck looks.
        std::vector<std::string> deck = {"OUTNAME%job"};
        deck.insert(deck.end(), c.deck.begin(), c.deck.end());
        EngineRun run = rundeck(deck);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.screen, c.message);
        EXPECT_TRUE(hasrun(run.report, c.message));
    }
}

// Matches text anywhere within a line, which suits the checks that a phrase is absent: it is
// caught whatever stands before or after it.
bool mentions(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(Deck3EndToEnd, InputErrorEndsAfterTheEcho)
{
    // Each deck names model and result files that do not exist: a run that went on to the
    // analysis would stop on them; a run with an input error reaches End-of-Job first.
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        // Whether the input echo is expected. Only the MED case prints it; the others carry no
        // DIAGPRT card and run at the default level.
        bool echo;
        std::vector<std::string> warning;
    };
    const std::vector<Case> cases = {
        {"a GRCONIC surface fitted with ZRN at MED",
         {card({"DIAGPRT", "MED"}), card({"SURFACE", "1", "G1"}), card({"SURGEOM", "1", "GRCONIC", "100."}),
          card({"FITPOLY", "1", "ZRN"})},
         true,
         {" **Warning: GRCONIC surfaces can only", "   be fit with FLG or GRLEG poly"}},
        {"a segment whose parent no card gives at STD",
         {card({"SURFACE", "1", "M1"}), card({"SEGMENT", "9", "21", "S1"})},
         false,
         {" **Error: SEGMENT on deck line 5, field 2, columns 9-16:", "   surface 9 is not defined",
          "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;",
          "   the segment takes its parent's frame, shape and material"}},
        {"a segment whose parent is a segment at STD",
         {card({"SURFACE", "1", "M1"}), card({"SEGMENT", "1", "21", "S1"}), card({"SEGMENT", "21", "22", "S2"})},
         false,
         {" **Warning: SEGMENT parent surface NOT found", "   Segment SID=      22  Parent SID=      21"}},
        {"a datum without its reference surface at STD",
         {card({"SURFACE", "1", "M1"}), card({"DATUM", "SURFACE"}), card({"DATDEF", "5"})},
         false,
         {" **Error: DATDEF on deck line 6, field 2, columns 9-16: surface 5 is not defined",
          "   no SURFACE, SEGMENT, DATUM or DATUMS card has that id;", "   the datum takes the nodes of that surface"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Adding a line here shifts the deck line numbers quoted in the expected warnings.
        std::vector<std::string> deck = {"OUTNAME%job", "MODFILE%missing.bdf", "DFFILE% missing.pch"};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        EngineRun run = rundeck(deck);
        EXPECT_EQ(run.status, 1);
        // Stops the test on an empty report, since calling front() on an empty vector below is
        // undefined.
        ASSERT_FALSE(run.report.empty());
        EXPECT_EQ(run.report.front(), "  " + std::string(78, '-'));  // the header comes first
        // Compared with the flag, so the check works both ways: a missing echo fails at MED and an
        // unwanted one fails in the other cases.
        EXPECT_EQ(hasrun(run.report, {"", "  ECHO OF INPUT DATA"}), c.echo);
        if (c.echo) {
            EXPECT_TRUE(hasrun(run.report, {at48("  Surface Geom    =      99", "GRCONIC")}));
        }
        // The banner and the message are required in every case, so the reason for the stop can be
        // read even when there is no echo.
        EXPECT_TRUE(hasrun(run.report, {"  ******************************", "  *          WARNINGS          *",
                                        "  ******************************"}));
        EXPECT_TRUE(hasrun(run.report, c.warning));
        // End-of-Job separates this ending from the decks that must stop, whose screen holds the
        // error message alone. Both exit with status 1, so the status cannot tell them apart.
        EXPECT_TRUE(hasrun(run.report, {"  *End-of-Job*"}));
        EXPECT_TRUE(hasrun(run.screen, {"  End-of-Job"}));
        // No analysis phase ran: no file was looked for, nothing was read.
        EXPECT_FALSE(mentions(run.screen, "missing files"));
        EXPECT_FALSE(mentions(run.report, "missing files"));
        EXPECT_FALSE(mentions(run.report, "Begin"));
    }
}

}  // namespace
}  // namespace marvex
