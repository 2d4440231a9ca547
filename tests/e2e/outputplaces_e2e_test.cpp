// End to end through the engine binary: the outputs of a run stay whole, and keep what the
// user set on them, wherever they are written. A screen that is a pipe whose reader has
// gone ends no run; a replaced file keeps its mode and group; an output that is a symbolic
// link keeps its link, and a stop leaves the file it names whole; a folder that takes no
// new file has its files written in place, and a stop names them as cut; an output that is
// a FIFO is written to the program that reads it, and refused when none does; the part
// files of a killed run are removed by the next run of the job, which names them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../support/discfaults.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "../support/unprivileged.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::BinaryOptions;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

const std::string kOutplacesOlder = "$ coefficients of an earlier run\n";

// The tail of a stop's screen or report: the stop's line and the outputs it names.
bool outplaces_endswith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

mode_t outplaces_mode(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// A screen that is a pipe whose reader has gone (`| head -1`, here gone before the first
// line, so that every screen line fails): the run goes on to its End-of-Job with status 0
// and its files, and the report says once that the screen could not be written.
TEST(OutputPlacesEndToEnd, AScreenPipeWhoseReaderHasGoneEndsNoRun)
{
    TempDir dir;
    const fs::path ex = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";
    for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(ex / f, dir.path / f);
    writefile(dir.path / "example.dat", readfile(ex / "example.dat") + "OUTCOF2 YES\n");
    writefile(dir.path / "example_cof2.csv", kOutplacesOlder);
    BinaryOptions opt;
    opt.screenlines = 0;
    const auto run = runbinary(dir.path, {"example.dat"}, opt);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    const std::string report = readfile(dir.path / "example.fit");
    EXPECT_EQ(testing::countof(report, " **Warning: the screen (standard output) cannot be written: Broken pipe\n"
                                       "   the run goes on and writes its files; the screen lines are dropped\n"),
              1)
        << report;
    EXPECT_NE(report.find("  *End-of-Job*"), std::string::npos) << report;
    const std::string cof2 = readfile(dir.path / "example_cof2.csv");
    EXPECT_NE(cof2, kOutplacesOlder);
    EXPECT_NE(cof2.find("Anm"), std::string::npos) << cof2;
    EXPECT_TRUE(discfault_parts(dir.path).empty());
}

// An older output of mode 0600 stays private, one of 0664 keeps its group's right to write,
// and its group stays (a group the run may give: nobody's when the test runs as root).
TEST(OutputPlacesEndToEnd, AReplacedFileKeepsItsModeAndGroup)
{
    const gid_t group = testing::privileged() ? testing::kNobodyGid : ::getegid();
    for (const mode_t mode : {mode_t{0600}, mode_t{0664}}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        discfault_run(dir.path, false);
        const fs::path cof2 = dir.path / "disc_cof2.csv";
        writefile(cof2, kOutplacesOlder);
        ASSERT_EQ(::chmod(cof2.c_str(), mode), 0);
        ASSERT_EQ(::chown(cof2.c_str(), static_cast<uid_t>(-1), group), 0);
        const auto run = runbinary(dir.path, {"disc.dat"});
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_NE(readfile(cof2), kOutplacesOlder);
        EXPECT_EQ(outplaces_mode(cof2), mode);
        struct stat st {};
        ASSERT_EQ(::stat(cof2.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, group);
    }
}

// An output that is a symbolic link into another folder: interrupted while the run writes
// it, the file the link names is left whole and the output is named as not completed; a
// run that ends writes that file, in its folder, and keeps its mode; the link stays.
TEST(OutputPlacesEndToEnd, ASymbolicLinkOutputLeavesTheFileItNamesWholeOnAStop)
{
    TempDir dir;
    discfault_run(dir.path, false);
    fs::create_directories(dir.path / "other");
    const fs::path target = dir.path / "other" / "old_cof2.csv";
    writefile(target, kOutplacesOlder);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink("other/old_cof2.csv", dir.path / "disc_cof2.csv");

    BinaryOptions opt;
    opt.env = {{"MARVEX_TEST_RAISE", "cases:SIGINT"}};
    const auto stopped = runbinary(dir.path, {"disc.dat"}, opt);
    EXPECT_EQ(stopped.status, 128 + SIGINT) << stopped.screen;
    const std::string tail = " **Run interrupted by signal SIGINT\n **Output files not completed by this run:\n   disc_cof2.csv\n";
    EXPECT_TRUE(outplaces_endswith(stopped.screen, tail)) << stopped.screen;
    EXPECT_EQ(readfile(target), kOutplacesOlder);
    EXPECT_EQ(fs::read_symlink(dir.path / "disc_cof2.csv"), "other/old_cof2.csv");
    EXPECT_TRUE(discfault_parts(dir.path / "other").empty());
    EXPECT_TRUE(discfault_parts(dir.path).empty());

    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(readfile(target).find("Anm"), std::string::npos);
    EXPECT_EQ(outplaces_mode(target), 0640u);
    EXPECT_EQ(fs::read_symlink(dir.path / "disc_cof2.csv"), "other/old_cof2.csv");
    EXPECT_TRUE(discfault_parts(dir.path / "other").empty());
}

// A folder the run may not create files in, its older outputs writable: a run writes them
// in place and ends as ever; a run interrupted while it writes one names it as cut, not as
// left as it was. Run as a user without privileges (root creates files in every folder).
TEST(OutputPlacesEndToEnd, AFolderWithoutWritePermissionHasItsCutFilesNamed)
{
    TempDir dir;
    discfault_run(dir.path, false);
    writefile(dir.path / "disc_cof2.csv", kOutplacesOlder);
    writefile(dir.path / "disc.fit", "");  // the report of an earlier run, appended to
    testing::givefolder(dir.path);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
    BinaryOptions opt;
    opt.unprivileged = true;
    const auto run = runbinary(dir.path, {"disc.dat"}, opt);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(readfile(dir.path / "disc_cof2.csv").find("Anm"), std::string::npos);

    writefile(dir.path / "disc_cof2.csv", kOutplacesOlder);
    opt.env = {{"MARVEX_TEST_RAISE", "cases:SIGINT"}};
    const auto stopped = runbinary(dir.path, {"disc.dat"}, opt);
    ::chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(stopped.status, 128 + SIGINT) << stopped.screen;
    const std::string tail = " **Run interrupted by signal SIGINT\n **Output files not completed by this run:\n"
                             "   disc_cof2.csv (written in place and cut short)\n";
    EXPECT_TRUE(outplaces_endswith(stopped.screen, tail)) << stopped.screen;
    EXPECT_TRUE(outplaces_endswith(readfile(dir.path / "disc.fit"), tail));
    EXPECT_NE(readfile(dir.path / "disc_cof2.csv"), kOutplacesOlder);
    EXPECT_TRUE(discfault_parts(dir.path).empty());
}

// An output that is a FIFO: without a reader the run stops at once naming it (no success
// for data that went nowhere, no wait for a reader that may never come); with a reader,
// the reader gets the whole table a run into a file writes.
TEST(OutputPlacesEndToEnd, AFifoOutputIsWrittenToItsReaderOrRefused)
{
    TempDir dir;
    discfault_run(dir.path, false);
    ASSERT_EQ(runbinary(dir.path, {"disc.dat"}).status, 0);
    const std::string whole = discfault_coefficients(dir.path);
    fs::remove(dir.path / "disc_cof2.csv");
    fs::remove(dir.path / "disc.fit");
    const fs::path fifo = dir.path / "disc_cof2.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    const auto refused = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(refused.status, 1) << refused.screen;
    EXPECT_NE(refused.screen.find(" **Error: output file cannot be created:\n disc_cof2.csv\n"
                                  "   a pipe (FIFO) that no program reads\n"),
              std::string::npos)
        << refused.screen;
    EXPECT_EQ(readfile(dir.path / "disc.fit").find("End-of-Job"), std::string::npos);

    // The reader: opened first, kept from the end of its input by a writer of the test's
    // own until the run has ended, and read on a thread of its own as the run writes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int holder = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
    std::string got;
    std::thread drain([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    const auto run = runbinary(dir.path, {"disc.dat"});
    ::close(holder);
    drain.join();
    ::close(reader);
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(discfault_undated(got), whole);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A run killed part-way (kill -9: no handler runs) leaves its part file; the next run of the
// job removes it and names it in its report, and leaves the part files of a process that
// lives.
TEST(OutputPlacesEndToEnd, AKilledRunsPartFilesAreRemovedByTheNextRun)
{
    TempDir dir;
    discfault_run(dir.path, false);
    writefile(dir.path / "disc_cof2.csv", kOutplacesOlder);
    const std::string living = ".disc_geom.csv.part-" + std::to_string(::getpid());
    writefile(dir.path / living, "a part file of a run that is still going\n");
    BinaryOptions opt;
    opt.env = {{"MARVEX_TEST_RAISE", "cases:SIGKILL"}};
    const auto killed = runbinary(dir.path, {"disc.dat"}, opt);
    EXPECT_EQ(killed.signal, SIGKILL);
    std::vector<std::string> parts = discfault_parts(dir.path);
    std::erase(parts, living);
    ASSERT_EQ(parts.size(), 1u);
    const std::string left = parts[0];
    EXPECT_EQ(left.rfind(".disc_cof2.csv.part-", 0), 0u) << left;
    EXPECT_EQ(readfile(dir.path / "disc_cof2.csv"), kOutplacesOlder);

    const auto next = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(next.status, 0) << next.screen;
    EXPECT_EQ(discfault_parts(dir.path), std::vector<std::string>{living});
    const std::string report = readfile(dir.path / "disc.fit");
    EXPECT_NE(("\n" + report).find("\n **Note: part files that an ended run of this job left were removed:\n   " + left + "\n"),
              std::string::npos)
        << report;
    EXPECT_NE(readfile(dir.path / "disc_cof2.csv").find("Anm"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing::e2e
