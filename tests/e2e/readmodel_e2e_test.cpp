// End to end through the engine binary: a fitting and a meshing deck read a NASTRAN model
// split over an INCLUDE file and report the elements and nodes they kept on the screen;
// an INCLUDE file that is not there stops the run with status 1, naming the file and the
// line of the entry; an entry spelt "Include" is named in a warning before the stop it
// causes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

const fs::path kReadmodele2eExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

// The example deck with its solution type replaced, and its model split in two: the grids
// stay in example.bdf, which includes the elements from elements.inc.
struct SplitRun {
    TempDir dir;
    int elements = 0;  // shells of property 1, counted from the card text here
    int grids = 0;     // grids those shells name

    explicit SplitRun(const std::string& sol, const std::string& include = "elements.inc")
    {
        std::string deck = readfile(kReadmodele2eExamples / "example.dat");
        deck = std::regex_replace(deck, std::regex("SOL     FIT "), "SOL     " + sol);
        testing::writefile(dir.path / "example.dat", deck);
        fs::copy_file(kReadmodele2eExamples / "example.pch", dir.path / "example.pch");
        std::stringstream in(readfile(kReadmodele2eExamples / "example.bdf"));
        std::string line, model = "INCLUDE '" + include + "'\n", elems;
        std::set<int> used;
        while (std::getline(in, line)) {
            bool shell = line.rfind("CQUAD4", 0) == 0 || line.rfind("CTRIA3", 0) == 0;
            (shell ? elems : model) += line + "\n";
            if (!shell || std::stoi(line.substr(16, 8)) != 1) continue;
            ++elements;
            int n = line[1] == 'Q' ? 4 : 3;
            for (int k = 0; k < n; ++k) used.insert(std::stoi(line.substr(24 + 8 * static_cast<std::size_t>(k), 8)));
        }
        grids = static_cast<int>(used.size());
        testing::writefile(dir.path / "example.bdf", model);
        testing::writefile(dir.path / "elements.inc", elems);
    }
};

TEST(ReadModelRun, FitAndMeshDecksReportTheKeptCounts)
{
    for (std::string sol : {"FIT ", "MESH"}) {
        SplitRun run(sol);
        ASSERT_GT(run.elements, 0);
        auto r = runbinary(run.dir.path, {"example.dat"});
        EXPECT_EQ(r.status, 0) << sol << r.screen;
        EXPECT_NE(r.screen.find("\n   Begin Read Elements\n"), std::string::npos) << r.screen;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.screen, m, std::regex("\n   Number 2D\\+3D Elements Retained = +([0-9]+)\n")))
            << r.screen;
        EXPECT_EQ(std::stoi(m[1]), run.elements) << sol;
        ASSERT_TRUE(std::regex_search(r.screen, m, std::regex("\n   Number Temporary 3D Elements   = +([0-9]+)\n")));
        EXPECT_EQ(std::stoi(m[1]), 0) << sol;
        ASSERT_TRUE(std::regex_search(r.screen, m, std::regex("\n   Number of Nodes Retained       = +([0-9]+)\n")));
        EXPECT_EQ(std::stoi(m[1]), run.grids) << sol;
    }
}

TEST(ReadModelRun, MissingIncludeFileStopsWithStatusOne)
{
    SplitRun run("FIT ", "nothere.inc");
    auto r = runbinary(run.dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("  **Error: INCLUDE Model file NOT found:\n nothere.inc"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("    INCLUDE entry at line 1 of example.bdf\n"), std::string::npos) << r.screen;
    // No screen line carries the blanks of the name's 492-character field, nor does the
    // report's line of the name; the system's reason follows the name.
    EXPECT_EQ(r.screen.find(" \n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("\n nothere.inc\n   No such file or directory\n"), std::string::npos) << r.screen;
    const std::string report = readfile(run.dir.path / "example.fit");
    EXPECT_NE(report.find("**Error: INCLUDE Model file NOT found:"), std::string::npos);
    EXPECT_NE(report.find("\n nothere.inc\n   No such file or directory\n"), std::string::npos) << report;
}

// A grid file brought in by an INCLUDE line written "Include" is not read: the run says so,
// naming the line, before it stops on the first grid it cannot find.
TEST(ReadModelRun, AnIncludeInMixedCaseIsNamedBeforeTheStopItCauses)
{
    TempDir dir;
    for (const char* f : {"example.dat", "example.pch"}) fs::copy_file(kReadmodele2eExamples / f, dir.path / f);
    std::stringstream in(readfile(kReadmodele2eExamples / "example.bdf"));
    std::string line, model = "$ the grids are in grids.bdf\nInclude 'grids.bdf'\n", grids;
    while (std::getline(in, line)) (line.rfind("GRID", 0) == 0 ? grids : model) += line + "\n";
    testing::writefile(dir.path / "example.bdf", model);
    testing::writefile(dir.path / "grids.bdf", grids);
    auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::string warning = " **Warning: \"Include\" is not read as an INCLUDE entry:\n"
                                "   the keyword is read in upper case (INCLUDE) or in lower case (include)\n"
                                " Include 'grids.bdf'\n"
                                "   in file example.bdf, line 2\n";
    const std::size_t at = r.screen.find(warning);
    ASSERT_NE(at, std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(warning, at + 1), std::string::npos) << r.screen;  // once
    EXPECT_NE(r.screen.find("**Error, cannot find grid=", at), std::string::npos) << r.screen;
    EXPECT_NE(readfile(dir.path / "example.fit").find(warning), std::string::npos);
}

}  // namespace
}  // namespace marvex
