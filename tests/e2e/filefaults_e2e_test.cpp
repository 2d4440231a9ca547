// End to end through the engine binary: a run whose files the system refuses, or that is
// interrupted, never ends as a success with files cut short. Under a file-size limit (as
// `ulimit -f` sets it) an output or a scratch file that reaches the limit stops the run
// naming the file and "File too large", at one thread and at several; the report that is
// itself the file that failed gets nothing more. A TMPDIR that is missing or not writable
// stops the run at its start. A run interrupted at a known point (the tests' raise point)
// says so, exits with 128 + the signal's number and leaves the older outputs of the folder
// as they were. In every case no hidden temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/discfaults.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::BinaryOptions;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

constexpr long long kFaultLimit = 64 * 1024;  // bytes: below the geometry table and the case scratch

// True when no file can be made in `folder` (the test tries once).
bool filefaults_refuses(const fs::path& folder)
{
    std::string name = (folder / "probe-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(name.c_str());
    return false;
}

const std::string kOlderCof2 = "$ coefficients of an earlier run\n";

// An output that reaches the limit stops the run naming it, at one thread and at several:
// the older files of the folder stay as they were and the last message names the outputs
// the run had not completed.
TEST(FileFaultsEndToEnd, AnOutputAtTheFileSizeLimitStopsTheRunNamingIt)
{
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        discfault_run(dir.path, true);
        writefile(dir.path / "disc_geom.csv", "older geometry\n");
        writefile(dir.path / "disc_cof2.csv", kOlderCof2);
        BinaryOptions opt;
        opt.env = {{"OMP_NUM_THREADS", threads}};
        opt.filesizelimit = kFaultLimit;
        const auto run = runbinary(dir.path, {"disc.dat"}, opt);
        EXPECT_EQ(run.status, 1) << run.signal << "\n" << run.screen;
        EXPECT_TRUE(discfault_hasline(run.screen, " **Error: output file could not be written: disc_geom.csv")) << run.screen;
        EXPECT_TRUE(discfault_hasline(run.screen, "   File too large")) << run.screen;
        EXPECT_TRUE(discfault_hasline(run.screen, " **Output files not completed by this run:")) << run.screen;
        EXPECT_TRUE(discfault_hasline(run.screen, "   disc_cof2.csv")) << run.screen;
        EXPECT_TRUE(discfault_hasline(run.screen, "   disc_geom.csv")) << run.screen;
        EXPECT_EQ(readfile(dir.path / "disc_geom.csv"), "older geometry\n");
        EXPECT_EQ(readfile(dir.path / "disc_cof2.csv"), kOlderCof2);
        const std::string report = readfile(dir.path / "disc.fit");
        EXPECT_TRUE(discfault_hasline(report, " **Error: output file could not be written: disc_geom.csv")) << report;
        EXPECT_EQ(report.find("End-of-Job"), std::string::npos);
        EXPECT_TRUE(discfault_parts(dir.path).empty());
    }
}

// The case scratch at the limit: at one thread it is a temporary file, and the run stops
// naming the channel, the folder and the reason instead of fitting zeros; at several
// threads it is held in memory, and the run ends with the results of a run without limit.
TEST(FileFaultsEndToEnd, ScratchAtTheFileSizeLimitStopsTheRunOrLosesNothing)
{
    TempDir dir;
    discfault_run(dir.path, false);
    const fs::path scratch = dir.path / "scratch";
    fs::create_directories(scratch);
    BinaryOptions free;
    free.env = {{"OMP_NUM_THREADS", "3"}, {"TMPDIR", scratch.string()}};
    ASSERT_EQ(runbinary(dir.path, {"disc.dat"}, free).status, 0);
    const std::string whole = discfault_coefficients(dir.path);
    ASSERT_NE(whole.find("\n   10,      10,"), std::string::npos) << whole;  // every case fitted
    fs::remove(dir.path / "disc.fit");

    BinaryOptions one = free;
    one.env[0].second = "1";
    one.filesizelimit = kFaultLimit;
    const auto stopped = runbinary(dir.path, {"disc.dat"}, one);
    EXPECT_EQ(stopped.status, 1) << stopped.signal << "\n" << stopped.screen;
    EXPECT_TRUE(discfault_hasline(stopped.screen, " **Error: scratch file could not be written: channel 51 (node and case records)"))
        << stopped.screen;
    EXPECT_TRUE(discfault_hasline(stopped.screen, "   in the temporary folder " + scratch.string())) << stopped.screen;
    EXPECT_TRUE(discfault_hasline(stopped.screen, "   File too large")) << stopped.screen;
    EXPECT_EQ(discfault_coefficients(dir.path), whole);  // the earlier run's file stays
    EXPECT_TRUE(discfault_hasline(readfile(dir.path / "disc.fit"), "   File too large"));
    fs::remove(dir.path / "disc.fit");

    BinaryOptions several = one;
    several.env[0].second = "3";
    fs::remove(dir.path / "disc_cof2.csv");
    const auto inmemory = runbinary(dir.path, {"disc.dat"}, several);
    EXPECT_EQ(inmemory.status, 0) << inmemory.signal << "\n" << inmemory.screen;
    EXPECT_EQ(discfault_coefficients(dir.path), whole);
    EXPECT_TRUE(discfault_parts(dir.path).empty());
}

// The report is the file that reaches the limit: the stop is told on the screen only, and
// nothing more is written to the report.
TEST(FileFaultsEndToEnd, AReportAtTheLimitIsToldOnTheScreenOnly)
{
    TempDir dir;
    const fs::path example = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";
    for (const char* f : {"example.dat", "example.bdf", "example.pch"}) fs::copy_file(example / f, dir.path / f);
    BinaryOptions opt;
    opt.filesizelimit = 8192;
    const auto run = runbinary(dir.path, {"example.dat"}, opt);
    EXPECT_EQ(run.status, 1) << run.signal << "\n" << run.screen;
    EXPECT_TRUE(discfault_hasline(run.screen, " **Error: output file could not be written: example.fit")) << run.screen;
    EXPECT_TRUE(discfault_hasline(run.screen, "   File too large")) << run.screen;
    const std::string report = readfile(dir.path / "example.fit");
    EXPECT_LE(report.size(), 8192u);
    EXPECT_EQ(report.find("could not be written"), std::string::npos);
    EXPECT_TRUE(discfault_parts(dir.path).empty());
}

// A TMPDIR that names a missing folder, or one that takes no file, stops the run before the
// deck is read: no report, no output.
TEST(FileFaultsEndToEnd, ATemporaryFolderThatCannotBeUsedStopsAtTheStart)
{
    TempDir dir;
    discfault_run(dir.path, false);
    const fs::path locked = dir.path / "locked";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    // A user who may write anywhere (root) writes in a folder of mode 0555; the system's
    // own /sys then stands for a folder that takes no file.
    const fs::path refusing = filefaults_refuses(locked) ? locked : fs::path("/sys");
    if (!filefaults_refuses(refusing)) GTEST_SKIP() << "no folder here refuses files to this user";
    struct Case {
        fs::path folder;
        const char* reason;
    } cases[] = {{dir.path / "missing", "   No such file or directory"}, {refusing, "   Permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        BinaryOptions opt;
        opt.env = {{"TMPDIR", c.folder.string()}};
        const auto run = runbinary(dir.path, {"disc.dat"}, opt);
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_EQ(run.screen, " **Error: the temporary folder cannot hold the run's scratch files\n   TMPDIR=" +
                                  c.folder.string() + "\n" + c.reason + "\n");
        EXPECT_FALSE(fs::exists(dir.path / "disc.fit"));
    }
    ::chmod(locked.c_str(), 0755);
}

// A run interrupted at a known point says so on the screen and at the end of the report,
// exits with 128 + the signal's number and leaves the older outputs as they were.
TEST(FileFaultsEndToEnd, AnInterruptedRunSaysSoAndLeavesTheOlderOutputs)
{
    struct Case {
        const char* point;
        const char* signal;
        int status;
    } cases[] = {{"cases:SIGINT", "SIGINT", 128 + SIGINT},
                 {"model:SIGTERM", "SIGTERM", 128 + SIGTERM},
                 {"files:SIGHUP", "SIGHUP", 128 + SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        TempDir dir;
        discfault_run(dir.path, false);
        writefile(dir.path / "disc_cof2.csv", kOlderCof2);
        BinaryOptions opt;
        opt.env = {{"MARVEX_TEST_RAISE", c.point}};
        const auto run = runbinary(dir.path, {"disc.dat"}, opt);
        EXPECT_EQ(run.status, c.status) << run.signal << "\n" << run.screen;
        const std::string said = " **Run interrupted by signal " + std::string(c.signal);
        const std::string tail = said + "\n **Output files not completed by this run:\n   disc_cof2.csv\n";
        ASSERT_GE(run.screen.size(), tail.size()) << run.screen;
        EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail) << run.screen;
        const std::string report = readfile(dir.path / "disc.fit");
        ASSERT_GE(report.size(), tail.size()) << report;
        EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
        EXPECT_EQ(readfile(dir.path / "disc_cof2.csv"), kOlderCof2);
        EXPECT_TRUE(discfault_parts(dir.path).empty());
    }
}

// A signal the run was started to ignore (nohup) stays ignored: the run ends as usual.
TEST(FileFaultsEndToEnd, ASignalIgnoredAtTheStartStaysIgnored)
{
    TempDir dir;
    discfault_run(dir.path, false);
    BinaryOptions opt;
    opt.env = {{"MARVEX_TEST_RAISE", "cases:SIGHUP"}};
    opt.ignoredsignals = {SIGHUP};
    const auto run = runbinary(dir.path, {"disc.dat"}, opt);
    EXPECT_EQ(run.status, 0) << run.signal << "\n" << run.screen;
    EXPECT_NE(run.screen.find("  End-of-Job"), std::string::npos) << run.screen;
    EXPECT_FALSE(readfile(dir.path / "disc_cof2.csv").empty());
}

}  // namespace
}  // namespace marvex::testing::e2e
