// The deck reader through the engine binary: start-up messages, the report file, table
// limits, assembly names and the path-length check.
#include <gtest/gtest.h>

#include "../deck/deckrun.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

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
    EXPECT_EQ(run.screen, " File nothere.dat not found.\n usage: marvexengine filename\n");
}

TEST(DeckEndToEnd, OpensTheReportAndAppendsOnTheNextRun)
{
    TempDir dir;
    std::vector<std::string> lines = {"$ a title", "OUTNAME%fitjob", card({"SOL", "FIT", "0.6328"}),
                                      card({"SURFACE", "1", "M1"}), card({"SURDEF", "1", "1", "10"})};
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
    std::string expect = " **Error: Job name length (" + fmt_i(static_cast<std::int64_t>(joblen), 3) + "), path \n" +
                         "length (" + fmt_i(static_cast<std::int64_t>(dirlen), 3) + ") and extension allowance (35) exceed \n" +
                         "Windows file specification limit of 258 characters by \n" +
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
                         "   card SOL, field 2: \"0.6x    \" is not a real number\n";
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
// run goes on with the rest of the deck.
TEST(DeckEndToEnd, DroppedCardsAreWarnedInTheReport)
{
    TempDir dir;
    std::vector<std::string> lines = {"OUTNAME%drops",
                                      card({"SOL", "FIT", "0.6328"}),
                                      card({"FITPOLY", "1", "ZFR"}),
                                      card({"SURFACE", "1", "M1"}),
                                      card({"SURDEF", "1", "1", "10"}),
                                      card({"SURPOLY", "3", "2", "0", "1."}),
                                      "AFFILE%act.pch"};
    writefile(dir.path / "drops.dat", decke2e_deck(lines));
    auto run = runbinary(dir.path, {"drops.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    std::string report = readfile(dir.path / "drops.fit");
    for (const char* want : {" **Warning: FITPOLY card on deck line 3 ignored:",
                             "   no surface 1 is defined before it.",
                             " **Warning: unknown card on deck line 7 ignored:",
                             "   \"AFFILE%a\" is no card keyword (it begins with AFFILE%)",
                             " **Warning: SURPOLY card on deck line 6 ignored:",
                             "   no surface 3 is defined in the deck."})
        EXPECT_NE(report.find(want), std::string::npos) << want << "\n" << report;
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
