// The deck reader through the engine binary: start-up messages, the report file, table
// limits, assembly names, the path-length check, the lines no card reads (in the report's
// warnings and on the screen), file names spaced either way after the '%', and a grating
// deck whose meaning does not depend on the order of its cards.
#include <gtest/gtest.h>

#include <cstdio>

#include "../deck/deckrun.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

std::string decke2e_deck(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The deck with what gives its fit work, after its own lines (so their line numbers stay):
// the quad surface's model, whose property 1 SURDEF 1 1 10 selects, and its two punch
// subcases, written into the folder. A fitting deck whose surfaces get no grid stops.
std::vector<std::string> decke2e_withwork(const TempDir& dir, std::vector<std::string> lines)
{
    testing::writelines(dir.path / "quad.bdf", testing::e2e::quadbdf());
    testing::writelines(dir.path / "quad.pch", testing::e2e::quadpch());
    for (std::string l : {card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}), std::string("MODFILE%quad.bdf"),
                          std::string("DFFILE% quad.pch")})
        lines.push_back(l);
    return lines;
}

TEST(DeckEndToEnd, NoArgument)
{
    TempDir dir;
    auto run = runbinary(dir.path, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen, " No input file specified.\n usage: marvexengine filename\n");
}

TEST(DeckEndToEnd, MissingDeck)
{
    TempDir dir;
    auto run = runbinary(dir.path, {"nothere.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen, " File nothere.dat not found.\n   No such file or directory\n usage: marvexengine filename\n");
}

TEST(DeckEndToEnd, OpensTheReportAndAppendsOnTheNextRun)
{
    TempDir dir;
    std::vector<std::string> lines = decke2e_withwork(dir, {"$ a title", "OUTNAME%fitjob", card({"SOL", "FIT", "0.6328"}),
                                                            card({"SURFACE", "1", "M1"}), card({"SURDEF", "1", "1", "10"})});
    writefile(dir.path / "job.dat", decke2e_deck(lines));
    auto first = runbinary(dir.path, {"job.dat"});
    ASSERT_EQ(first.status, 0) << first.screen;
    ASSERT_TRUE(std::filesystem::exists(dir.path / "fitjob.fit"));

    writefile(dir.path / "fitjob.fit", "an earlier run\n");
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"NOFIT", "1", "2", "2"}));
    writefile(dir.path / "job.dat", decke2e_deck(lines));
    auto second = runbinary(dir.path, {"job.dat"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(readfile(dir.path / "fitjob.fit"),
              "an earlier run\n"
              "\n  **Exceeded limit on # of NOFIT    per run =    1000\n"
              "\n  **Program stopped because Array limit violations\n");
}

TEST(DeckEndToEnd, TwoOverflowingTables)
{
    TempDir dir;
    std::vector<std::string> lines = {"OUTNAME%limits"};
    for (int i = 0; i < 1001; ++i) {
        lines.push_back(card({"SURRB", "1", "1"}));
        lines.push_back(card({"SURDEF1", "1"}));
        lines.push_back(asmline("COMP"));
    }
    writefile(dir.path / "limits.dat", decke2e_deck(lines));
    auto run = runbinary(dir.path, {"limits.dat"});
    EXPECT_EQ(run.status, 1);
    std::string expect = "\n  **Exceeded limit on # of SURRB    per run =    1000\n"
                         "\n  **Exceeded limit on # of SURDEF1  per run =    1000\n"
                         "\n  **Program stopped because Array limit violations\n";
    EXPECT_EQ(readfile(dir.path / "limits.fit"), expect);
    // The screen names the full tables as well, ahead of the stop.
    EXPECT_EQ(run.screen, "  **Exceeded limit on # of SURRB    per run =    1000\n"
                          "  **Exceeded limit on # of SURDEF1  per run =    1000\n"
                          "\n  **Program stopped because Array limit violations\n");
}

TEST(DeckEndToEnd, UnknownAssemblyName)
{
    // Every name quoted after a selection card is collected before the cards are read, so
    // a name is unknown when the name table had no room for it.
    TempDir dir;
    std::vector<std::string> lines = {"OUTNAME%assy"};
    for (int i = 0; i < 400; ++i) {
        lines.push_back(card({"SURDEF", "1", "1"}));
        for (int k = 0; k < 3; ++k) lines.push_back(asmline("ASSY" + std::to_string(3 * i + k)));
    }
    writefile(dir.path / "assy.dat", decke2e_deck(lines));
    auto run = runbinary(dir.path, {"assy.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readfile(dir.path / "assy.fit"), "\n  **Exceeded limit on # of ASSYNAME per run =    1000\n"
                                               "\n\n  ****Error in reading assy tree\n      Following assy name not found\n      " +
                                                   padto("ASSY1000", 64) + "\n");
}

TEST(DeckEndToEnd, JobNameTooLongForThePath)
{
    TempDir dir;
    std::size_t dirlen = std::filesystem::canonical(dir.path).string().size();
    std::size_t joblen = 230;
    std::string job(joblen, 'j');
    writefile(dir.path / "long.dat", decke2e_deck({"OUTNAME%" + job}));
    auto run = runbinary(dir.path, {"long.dat"});
    EXPECT_EQ(run.status, 1);
    std::string expect = " **Error: Job name length (" + fmt_i(static_cast<std::int64_t>(joblen), 3) + "), path\n" +
                         "length (" + fmt_i(static_cast<std::int64_t>(dirlen), 3) + ") and extension allowance (35) exceed\n" +
                         "Windows file specification limit of 258 characters by\n" +
                         fmt_i(static_cast<std::int64_t>(joblen + dirlen - 218), 3) + " characters.\n";
    EXPECT_EQ(run.screen, expect);
    job += ".fit";
    EXPECT_FALSE(std::filesystem::exists(dir.path / job));
}

TEST(DeckEndToEnd, BadNumberNamesTheDeckLine)
{
    TempDir dir;
    writefile(dir.path / "bad.dat", decke2e_deck({"OUTNAME%bad", "$ comment", card({"SOL", "FIT", "0.6x"})}));
    auto run = runbinary(dir.path, {"bad.dat"});
    EXPECT_EQ(run.status, 1);
    std::string expect = " **Error: Input conversion error in deck bad.dat, line 3\n"
                         "   card SOL, field 3, columns 17-24: \"0.6x    \" is not a real number\n";
    EXPECT_EQ(run.screen, expect);
    EXPECT_EQ(readfile(dir.path / "bad.fit"), expect);
}

TEST(DeckEndToEnd, DeckWithoutACardStops)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"an empty file", ""},
        {"comments and blank lines only", decke2e_deck({"$ title", "", "! note"})},
        {"a model file given as the deck",
         decke2e_deck({"BEGIN BULK", "GRID           1              0.      0.      0.",
               "CTRIA3         1       1       1       2       3", "ENDDATA"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writefile(dir.path / "job.dat", c.text);
        auto run = runbinary(dir.path, {"job.dat"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.screen, " **Error: No input cards found in deck job.dat\n"
                              "   (the file is empty or is not an input deck)\n");
    }
}

// Cards that would be lost without a word are named in the report's warnings, and the
// run goes on with the rest of the deck. A card before its surface's card is not lost.
TEST(DeckEndToEnd, DroppedCardsAreWarnedInTheReport)
{
    TempDir dir;
    std::vector<std::string> lines = {"OUTNAME%drops",
                                      card({"SOL", "FIT", "0.6328"}),
                                      card({"FITPOLY", "2", "ZFR"}),
                                      card({"SURFACE", "1", "M1"}),
                                      card({"SURDEF", "1", "1", "10"}),
                                      card({"SURPOLY", "3", "2", "0", "1."}),
                                      card({"FITPLOY", "1", "ZFR"})};
    writefile(dir.path / "drops.dat", decke2e_deck(decke2e_withwork(dir, lines)));
    auto run = runbinary(dir.path, {"drops.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    std::string report = readfile(dir.path / "drops.fit");
    for (const char* want : {" **Warning: FITPOLY card on deck line 3 ignored:",
                             "   no surface 2 is defined in the deck",
                             " **Warning: deck drops.dat, line 7, not read:",
                             "   \"FITPLOY\" is no card keyword",
                             " **Warning: 1 line of deck drops.dat was not read",
                             " **Warning: SURPOLY card on deck line 6 ignored:",
                             "   no surface 3 is defined in the deck"})
        EXPECT_NE(report.find(want), std::string::npos) << want << "\n" << report;
}

// The lines no card reads reach the report's warnings and, from print level STD on, the
// screen, whichever line of the deck sets the print level.
TEST(DeckEndToEnd, LinesNoCardReadsOnTheScreenAndInTheReport)
{
    const std::vector<std::string> warning = {" **Warning: deck job.dat, line 3, not read:",
                                              "   \"sol\" is no card keyword (keywords are upper case: SOL)",
                                              " **Warning: deck job.dat, line 4, not read:",
                                              "   a continuation line (blank keyword field) where no card takes one",
                                              " **Warning: 2 lines of deck job.dat were not read"};
    std::string block;
    for (const std::string& l : warning) block += l + "\n";
    for (const char* level : {"STD", "NONE"}) {
        SCOPED_TRACE(level);
        TempDir dir;
        writefile(dir.path / "job.dat",
                  decke2e_deck(decke2e_withwork(dir, {"OUTNAME%job", card({"SOL", "FIT", "0.6328"}), card({"sol", "HARM"}),
                                                      card({"", "1."}), card({"SURFACE", "1", "M1"}),
                                                      card({"SURDEF", "1", "1", "10"}), card({"DIAGPRT", level})})));
        auto run = runbinary(dir.path, {"job.dat"});
        EXPECT_EQ(run.status, 0) << run.screen;
        std::string report = readfile(dir.path / "job.fit");
        if (std::string(level) == "STD") {
            EXPECT_NE(run.screen.find(block), std::string::npos) << run.screen;
            std::size_t section = report.find("*          WARNINGS          *");
            ASSERT_NE(section, std::string::npos) << report;
            for (const std::string& l : warning) EXPECT_NE(report.find(padto(l, 80), section), std::string::npos) << l;
        } else {
            EXPECT_EQ(run.screen.find("not read"), std::string::npos) << run.screen;
        }
    }
}

// "DFFILE% a.pch" and "DFFILE%a.pch" name the same file, and so do the names of every
// other file-name card written with or without blanks after the '%'.
TEST(DeckEndToEnd, FileNamesGluedToTheirKeywordOrSpacedOff)
{
    for (const char* outname : {"OUTNAME%job", "OUTNAME%   job"}) {
        SCOPED_TRACE(outname);
        TempDir dir;
        writefile(dir.path / "job.dat", decke2e_deck({outname, card({"SOL", "FIT"}), "DFFILE%disc.pch", "MODFILE% disc.bdf",
                                                      card({"SURFACE", "1", "M1"}), card({"SURDEF", "1", "1", "10"})}));
        auto run = runbinary(dir.path, {"job.dat"});
        // Neither file exists: the report names both, by their whole names.
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.path / ".fit"));
        const std::string report = readfile(dir.path / "job.fit");
        EXPECT_NE(report.find("  **Error: MODFILE Model file NOT found:\n disc.bdf\n"), std::string::npos) << report;
        EXPECT_NE(report.find("  **Error: DFFILE FEA dist file NOT found:\n disc.pch\n"), std::string::npos) << report;
    }
}

// A linear grating on a flat disc stretched in x, written to a Zemax phase macro: the
// grating's construction wavelength is the SOL card's wherever that card stands, so the
// macro and the report are the same in both card orders.
std::string gratingdeck(bool solfirst)
{
    using testing::e2e::cardline;
    const std::string sol = cardline({"SOL", "FIT", "1.0E-3", "SAG", "LIN"});
    std::string deck = "$ a grating on a flat disc\n" + cardline({"OUTNAME%grt"}) + (solfirst ? sol : "") +
                       cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "ZEMAX", "MM"}) +
                       "MODFILE%grt.bdf\nDFFILE% grt.pch\n" + cardline({"DIAGPRT", "STD"}) + cardline({"OUTOPT", "YES"}) +
                       cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"", "GRT"}) + cardline({"SURDEF", "1", "1"}) +
                       cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                       cardline({"SUBT", "1", "ALL", "NONE"}) + cardline({"SURGRT", "1", "1", "0.01", "MM", "1.", "0.", "0."}) +
                       cardline({"FITPHA", "1", "ZFR", "4", "4", "100."});
    return deck + (solfirst ? "" : sol);
}

std::string gratingpunch(const std::vector<testing::e2e::DiscNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string pch = row("$TITLE   = STRETCH") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                      row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const testing::e2e::DiscNode& n : nodes) {
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 1e-6 * n.x, 0.0, 0.0);
        pch += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
        pch += row(b);
    }
    return pch;
}

// The line of `text` that holds `part`, or "".
std::string linewith(const std::string& text, const std::string& part)
{
    std::size_t at = text.find(part);
    if (at == std::string::npos) return {};
    std::size_t begin = text.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(begin, text.find('\n', at) - begin);
}

// The macro without its header line, which carries the date and time of the run.
std::string withoutheader(const std::string& macro)
{
    std::string line = linewith(macro, "Version =");
    std::string out = macro;
    if (!line.empty()) out.erase(out.find(line), line.size());
    return out;
}

TEST(DeckEndToEnd, GratingWavelengthDoesNotDependOnTheCardOrder)
{
    const auto nodes = testing::e2e::discnodes(100.0, 4, 12);
    std::vector<std::string> macro, tilt;
    for (bool solfirst : {true, false}) {
        SCOPED_TRACE(solfirst ? "SOL before SURGRT" : "SOL after SURGRT");
        TempDir dir;
        writefile(dir.path / "grt.bdf", testing::e2e::discmodel("$ flat disc", nodes, 4, 12, [](double, double) { return 0.0; }));
        writefile(dir.path / "grt.pch", gratingpunch(nodes));
        writefile(dir.path / "grt.dat", gratingdeck(solfirst));
        auto run = runbinary(dir.path, {"grt.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        const std::string report = readfile(dir.path / "grt.fit");
        // The grating's tilt is W / d x Rn = 1e-3 / 0.01 x 100 = 10 mm, 1e4 waves of the
        // analysis wavelength, which is also the construction wavelength.
        tilt.push_back(linewith(report, "  Grating tilt  (waves)="));
        EXPECT_EQ(tilt.back(), "  Grating tilt  (waves)=  0.1000E+05    0.0000E+00") << report;
        EXPECT_NE(report.find("  lamda-c  =  0.1000E-02"), std::string::npos) << report;
        macro.push_back(readfile(dir.path / "grt_zmx_dif_c001.zpl"));
        // The macro's x tilt: the grating's 1e4 waves less the stretch's small change.
        const std::string x = linewith(macro.back(), ",    4");
        ASSERT_NE(x, "") << macro.back();
        EXPECT_NEAR(std::stod(x.substr(x.find("EDVA,") + 5)), 1.0e4, 1.0) << x;
    }
    EXPECT_EQ(tilt[0], tilt[1]);
    EXPECT_EQ(withoutheader(macro[0]), withoutheader(macro[1]));
}

// A deck that the option checks reject ends at End-of-Job with status 1; the screen says
// so before End-of-Job and tells where the warnings are.
TEST(DeckEndToEnd, InputErrorRunSaysSoOnTheScreen)
{
    const std::vector<std::string> error = {card({"SURFACE", "1", "M1"}), card({"SEGMENT", "9", "21", "S1"})};
    const std::string head = " **The deck has input errors: the analysis was not run.";
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::vector<std::string> screen;  // the screen's last lines
    };
    const std::vector<Case> cases = {
        {"with the report",
         {"OUTNAME%job"},
         {head, "   They are listed in the WARNINGS section of job.fit.", "  End-of-Job"}},
        {"at print level NONE",
         {"OUTNAME%job", card({"DIAGPRT", "NONE"})},
         {head, "   DIAGPRT NONE keeps their warnings out of the report; rerun with DIAGPRT STD."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> lines = c.cards;
        lines.insert(lines.end(), error.begin(), error.end());
        writefile(dir.path / "job.dat", decke2e_deck(lines));
        auto run = runbinary(dir.path, {"job.dat"});
        EXPECT_EQ(run.status, 1);
        std::string tail;
        for (const std::string& l : c.screen) tail += l + "\n";
        ASSERT_GE(run.screen.size(), tail.size()) << run.screen;
        EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail) << run.screen;
    }
}

TEST(DeckEndToEnd, ExampleDeckRuns)
{
    TempDir dir;
    for (const char* f : {"example.dat", "example.bdf", "example.pch"})
        std::filesystem::copy_file(std::filesystem::path(MARVEX_SOURCE_DIR) / "examples" / "fit" / f, dir.path / f);
    auto run = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "example.fit"));
}

}  // namespace
}  // namespace marvex
