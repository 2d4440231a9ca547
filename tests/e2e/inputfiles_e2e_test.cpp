// The input files of a run through the engine binary: a model or results file that is there
// but cannot be read is named with the system's reason and not called missing, and a deck
// is found by its whole path however long.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

const fs::path kInputExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

// The example of examples/fit in a folder of its own, its model and results files named
// `model` and `results` on the deck.
struct InputsRun {
    TempDir dir;
    InputsRun(const std::string& model, const std::string& results)
    {
        for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(kInputExamples / f, dir.path / f);
        std::string deck = readfile(kInputExamples / "example.dat");
        deck = std::regex_replace(deck, std::regex("MODFILE%example.bdf"), "MODFILE%" + model);
        deck = std::regex_replace(deck, std::regex("DFFILE% example.pch"), "DFFILE% " + results);
        testing::writefile(dir.path / "example.dat", deck);
    }
};

TEST(InputFiles, AnInputThatCannotBeReadIsNamedWithTheSystemsReason)
{
    InputsRun run("model.bdf", "example.dat/results.pch");
    fs::create_directories(run.dir.path / "model.bdf");  // a folder where the model should be
    const auto r = runbinary(run.dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1);
    const std::string model = "  **Error: MODFILE Model file cannot be read:\n model.bdf\n   Is a directory\n";
    // The deck is a file: a path through it is no folder.
    const std::string results =
        "  **Error: DFFILE FEA Dist file cannot be read:\n example.dat/results.pch\n   Not a directory\n";
    EXPECT_NE(r.screen.find(model + results + " **Program stopped due to missing files\n"), std::string::npos)
        << r.screen;
    const std::string report = readfile(run.dir.path / "example.fit");
    EXPECT_NE(report.find("\n" + model), std::string::npos) << report;
    EXPECT_NE(report.find("\n  **Error: DFFILE FEA dist file cannot be read:\n example.dat/results.pch\n"
                          "   Not a directory\n"),
              std::string::npos)
        << report;
}

// Run as a user without privileges (root reads every file).
TEST(InputFiles, AFileWithoutReadPermissionIsNotCalledMissing)
{
    InputsRun run("example.bdf", "example.pch");
    fs::permissions(run.dir.path / "example.pch", fs::perms::none);
    testing::givefolder(run.dir.path);
    testing::BinaryOptions opt;
    opt.unprivileged = true;
    const auto r = runbinary(run.dir.path, {"example.dat"}, opt);
    fs::permissions(run.dir.path / "example.pch", fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find("  **Error: DFFILE FEA Dist file cannot be read:\n example.pch\n   Permission denied\n"),
              std::string::npos)
        << r.screen;
}

// A deck path longer than any fixed field runs; one longer than the system takes is named
// whole with the system's reason.
TEST(InputFiles, ADeckIsFoundByItsWholePath)
{
    InputsRun run("example.bdf", "example.pch");
    std::string nested;
    for (int level = 0; level < 7; ++level) nested += std::string(99, static_cast<char>('a' + level)) + "/";
    fs::create_directories(run.dir.path / nested);
    const std::string deck = nested + "example.dat";
    ASSERT_GT(deck.size(), 600u);
    fs::rename(run.dir.path / "example.dat", run.dir.path / deck);
    const auto r = runbinary(run.dir.path, {deck});
    EXPECT_EQ(r.status, 0) << r.screen.substr(0, 2000);
    EXPECT_NE(r.screen.find("  End-of-Job"), std::string::npos) << r.screen.substr(0, 2000);

    const std::string toolong = std::string(5000, 'x') + ".dat";
    const auto t = runbinary(run.dir.path, {toolong});
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.screen, " File " + toolong + " cannot be read.\n   File name too long\n usage: marvexengine filename\n");
}

}  // namespace
}  // namespace marvex
