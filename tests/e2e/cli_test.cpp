// The command line through the engine binary: --help and -h print the usage, what the
// engine is and where its guide is; --version prints the version the build was configured
// with; a deck that is not there is named as typed; a second deck is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::enginebinary;
using testing::runbinary;
using testing::TempDir;

// The version of the project() line of the top CMakeLists.txt.
std::string projectversion()
{
    std::ifstream in(fs::path(MARVEX_SOURCE_DIR) / "CMakeLists.txt");
    const std::regex project(R"(^project\(marvexengine VERSION ([0-9.]+))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, project)) return m[1];
    }
    return "";
}

TEST(CommandLine, HelpGivesUsageDescriptionAndGuide)
{
    TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const auto run = runbinary(dir.path, {option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.screen.rfind("usage: marvexengine <deck>\n", 0), 0u) << run.screen;
        EXPECT_NE(run.screen.find("\n       marvexengine --version\n"), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("\nBatch engine for integrated structural, thermal and optical analysis of optical "
                                  "instruments.\n"),
                  std::string::npos)
            << run.screen;
        // Run from the build folder: the guide is where an installation will put it, and in
        // the source tree.
        EXPECT_NE(run.screen.find("/share/doc/marvexengine/docs/README.md  (once installed)\n"), std::string::npos)
            << run.screen;
        EXPECT_NE(run.screen.find("docs/README.md in the source tree\n"), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("/share/doc/marvexengine/examples/  (once installed)\n"), std::string::npos)
            << run.screen;
        EXPECT_EQ(run.screen.find("End-of-Job"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(dir.path));  // no report, no scratch file
}

TEST(CommandLine, HelpOfAnInstalledEngineNamesItsOwnGuide)
{
    // An installation tree made by hand, as `cmake --install --prefix P` lays it out.
    TempDir dir;
    const fs::path prefix = dir.path / "opt";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/doc/marvexengine/docs");
    std::error_code ec;
    fs::create_hard_link(enginebinary(), prefix / "bin/marvexengine", ec);
    if (ec) fs::copy_file(enginebinary(), prefix / "bin/marvexengine");
    fs::permissions(prefix / "bin/marvexengine", fs::perms::owner_exec, fs::perm_options::add);

    const pid_t pid = fork();
    if (pid == 0) {
        const std::string out = (dir.path / "help.txt").string();
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(127);
        const std::string bin = (prefix / "bin/marvexengine").string();
        execl(bin.c_str(), bin.c_str(), "--help", static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    const std::string help = testing::readfile(dir.path / "help.txt");
    const std::string doc = (prefix / "share/doc/marvexengine").string();
    EXPECT_NE(help.find("Guide:    " + doc + "/docs/README.md\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Examples: " + doc + "/examples/\n"), std::string::npos) << help;
}

TEST(CommandLine, VersionGivesTheProjectVersion)
{
    TempDir dir;
    const std::string version = projectversion();
    ASSERT_FALSE(version.empty());
    const auto run = runbinary(dir.path, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen, "marvexengine " + version + "\n");
}

TEST(CommandLine, AMissingDeckIsNamedAsTyped)
{
    TempDir dir;
    fs::create_directories(dir.path / "decks");
    // A name that is there but cannot be read (a folder) is not called missing; either way
    // the system's reason follows.
    struct Case {
        const char* deck;
        const char* verdict;
        const char* reason;
    } cases[] = {{"nosuch.dat", " not found.", "No such file or directory"},
                 {"decks/nosuch.dat", " not found.", "No such file or directory"},
                 {"decks", " cannot be read.", "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        const auto run = runbinary(dir.path, {c.deck});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.screen, std::string(" File ") + c.deck + c.verdict + "\n   " + c.reason +
                                  "\n usage: marvexengine filename\n");
    }
    const auto none = runbinary(dir.path, {});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.screen, " No input file specified.\n usage: marvexengine filename\n");
}

TEST(CommandLine, MoreThanOneDeckStopsWithTheUsageLine)
{
    // The decks are there and would run: the second name is refused, not passed over, and
    // nothing of the first is read or written.
    TempDir dir;
    const std::string deck = "OUTNAME%job\nSOL     FIT\n";
    for (const char* name : {"a.dat", "b.dat"}) std::ofstream(dir.path / name) << deck;
    const std::vector<std::vector<std::string>> cases = {
        {"a.dat", "b.dat"}, {"a.dat", "a.dat"}, {"nosuch.dat", "b.dat"}, {"a.dat", "b.dat", "c.dat"}, {"a.dat", ""}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto run = runbinary(dir.path, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.screen, " More than one input file specified: a run reads one deck.\n usage: marvexengine filename\n");
        EXPECT_FALSE(fs::exists(dir.path / "job.fit"));
    }
    // The answers about the program come first, as before.
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const auto run = runbinary(dir.path, {option, "a.dat"});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.screen.find("marvexengine"), std::string::npos);
        EXPECT_EQ(run.screen.find("More than one"), std::string::npos);
    }
}

}  // namespace
}  // namespace marvex
