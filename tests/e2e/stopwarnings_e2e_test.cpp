// End to end through the engine binary: the warnings that explain a stop are kept. The fit
// example with its SURDEF card on a surface nothing defines stops with "NO surface has a
// grid"; the warning that the card was ignored stands in the report's WARNINGS section
// above the stop, and the screen says how many warnings there are and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

// The fit example in `dir`.
void stopwarn_copy(const fs::path& dir)
{
    fs::copy(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit", dir, fs::copy_options::recursive);
}

// Its deck with the line that begins with `from` replaced by `to`.
void stopwarn_example(const fs::path& dir, const std::string& from, const std::string& to)
{
    std::string deck = readfile(dir / "example.dat");
    const std::size_t at = deck.find("\n" + from);
    ASSERT_NE(at, std::string::npos) << from;
    deck.replace(at + 1, deck.find('\n', at + 1) - at - 1, to);
    writefile(dir / "example.dat", deck);
}

constexpr const char* kIgnored = " **Warning: SURDEF card on deck line 13 ignored:";
constexpr const char* kStop = " **Error: NO surface has a grid, so SOL FIT has nothing to work on";

TEST(StopWarnings, TheWarningThatExplainsTheStopIsInTheReportAboveIt)
{
    TempDir dir;
    stopwarn_copy(dir.path);
    stopwarn_example(dir.path, "SURDEF  1", "SURDEF  2       1");
    const auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1);
    const std::string rep = readfile(dir.path / "example.fit");
    const std::size_t section = rep.find("*          WARNINGS          *");
    const std::size_t warning = rep.find(kIgnored);
    const std::size_t stop = rep.rfind(kStop);
    ASSERT_NE(section, std::string::npos) << rep;
    ASSERT_NE(warning, std::string::npos) << rep;
    ASSERT_NE(stop, std::string::npos) << rep;
    EXPECT_LT(section, warning);
    EXPECT_LT(warning, stop);
    EXPECT_EQ(rep.find("*          WARNINGS          *", section + 1), std::string::npos) << "printed twice";
    EXPECT_EQ(rep.find("End-of-Job"), std::string::npos);
    // The screen: the stop, then the count and where the warnings are.
    const std::size_t said = r.screen.find("warnings came before this stop.\n"
                                           "   They are listed in the WARNINGS section of example.fit.\n");
    EXPECT_NE(said, std::string::npos) << r.screen;
    EXPECT_LT(r.screen.find(kStop), said) << r.screen;
}

TEST(StopWarnings, DiagprtNoneSaysWhyTheReportHasNone)
{
    TempDir dir;
    stopwarn_copy(dir.path);
    stopwarn_example(dir.path, "SURDEF  1", "SURDEF  2       1");
    stopwarn_example(dir.path, "DIAGPRT", "DIAGPRT NONE");
    const auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1);
    const std::string rep = readfile(dir.path / "example.fit");
    EXPECT_EQ(rep.find("WARNINGS"), std::string::npos) << rep;
    EXPECT_NE(r.screen.find("warnings came before this stop.\n"
                            "   DIAGPRT NONE keeps them out of the report: rerun with DIAGPRT STD.\n"),
              std::string::npos)
        << r.screen;
}

TEST(StopWarnings, AStopBeforeTheReportShowsThemOnTheScreen)
{
    // A word the card does not take, then a number that is none, both before OUTNAME%.
    TempDir dir;
    stopwarn_copy(dir.path);
    std::string deck = readfile(dir.path / "example.dat");
    deck.insert(0, "DIAGPRT MAX\nNCELL   x\n");
    writefile(dir.path / "example.dat", deck);
    const auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.path / "example.fit"));
    const std::size_t head = r.screen.find(" **Warnings before this stop (no report holds them):\n"
                                           " **Warning: line 1, DIAGPRT field 2, columns 9-16: unknown word \"MAX\"");
    const std::size_t stop = r.screen.find(" **Error: Input conversion error in deck example.dat, line 2");
    const std::size_t said = r.screen.find(" **1 warning came before this stop.\n   It is listed above.\n");
    ASSERT_NE(head, std::string::npos) << r.screen;
    ASSERT_NE(stop, std::string::npos) << r.screen;
    ASSERT_NE(said, std::string::npos) << r.screen;
    EXPECT_LT(head, stop);
    EXPECT_LT(stop, said);
}

}  // namespace
}  // namespace marvex
