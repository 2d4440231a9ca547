// Two runs of one job in one folder through the engine binary: while one run holds its
// report, a second run of the same deck stops at once and leaves every file of the folder
// as it was; once the first has ended, the next run goes ahead.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::countof;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

// Every file of a folder with its contents and the time it was last written.
std::map<std::string, std::pair<std::string, fs::file_time_type>> folderstate(const fs::path& dir)
{
    std::map<std::string, std::pair<std::string, fs::file_time_type>> state;
    for (const auto& e : fs::directory_iterator(dir))
        state[e.path().filename().string()] = {readfile(e.path()), fs::last_write_time(e.path())};
    return state;
}

TEST(TwoRuns, ASecondRunOfAJobStopsAtOnceAndTouchesNoFileOfTheFirst)
{
    TempDir dir;
    const fs::path ex = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";
    for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(ex / f, dir.path / f);
    testing::writefile(dir.path / "example.dat", readfile(ex / "example.dat") + "OUTCOF1 YES\nOUTSUM1 YES\n");
    // An earlier run's report and outputs, then a run that is still going: it holds the
    // report's lock as the engine takes it.
    ASSERT_EQ(runbinary(dir.path, {"example.dat"}).status, 0);
    const int held = ::open((dir.path / "example.fit").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto before = folderstate(dir.path);
    ASSERT_TRUE(before.count("example_cof1.csv") && before.count("example_sum1.csv"));

    const auto second = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.screen, " **Error: Job example is already running in this folder:\n"
                             "   example.fit is locked by another run\n");
    EXPECT_EQ(folderstate(dir.path), before);

    ::close(held);
    const auto next = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(next.status, 0) << next.screen;
    EXPECT_EQ(countof(readfile(dir.path / "example.fit"), "*End-of-Job*"), 2);
}

}  // namespace
}  // namespace marvex
