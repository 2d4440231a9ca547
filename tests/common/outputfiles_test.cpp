// A file written at once (a plot) is whole or absent: it replaces an older file only once
// every byte is in, and a write the system refuses throws naming the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/tempdir.hpp"
#include "common/fileioerror.hpp"
#include "common/outputfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

std::string outputfiles_slurp(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutputFiles, AWholeFileReplacesTheOlderOneAndLeavesNothingElse)
{
    testing::TempDir dir;
    std::ofstream(dir.file("plot.png")) << "older plot";
    const std::string bytes = "new plot bytes";
    ASSERT_TRUE(writefilewhole(dir.file("plot.png"),
                               std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())));
    EXPECT_EQ(outputfiles_slurp(dir.file("plot.png")), bytes);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"plot.png"});
    EXPECT_FALSE(writefilewhole(dir.file("missing/plot.png"), {}));
}

TEST(OutputFiles, ARefusedWriteThrowsNamingTheFile)
{
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    const std::vector<unsigned char> bytes(100000, 1);
    try {
        writefilewhole("/dev/full", bytes);
        ADD_FAILURE() << "the refused write went unnoticed";
    } catch (const FileIoError& e) {
        EXPECT_EQ(e.file, "/dev/full");
        EXPECT_FALSE(e.read);
        EXPECT_EQ(e.reason, "No space left on device");
    }
}

// The temporary name sits beside the file, hidden, and stays within the limit of a name.
TEST(OutputFiles, TheTemporaryNameIsHiddenBesideTheFile)
{
    const std::string t = outputtempname("run/job_cof2.csv", 0);
    EXPECT_EQ(t, "run/.job_cof2.csv.part-" + std::to_string(::getpid()));
    EXPECT_EQ(outputtempname("job.fit", 2), ".job.fit.part-" + std::to_string(::getpid()) + "-2");
    EXPECT_LT(fs::path(outputtempname(std::string(250, 'a'), 0)).filename().string().size(), 256u);
}

// The number of a process that has ended.
long outputfiles_deadpid()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A run holding its job's lock removes the part files of the job's outputs that ended runs
// left, and no other file: not those of a process that lives, nor one whose lock another
// process holds (a run on another machine), nor another job's, nor a file that is no part
// file.
TEST(OutputFiles, ThePartFilesOfEndedRunsOfTheJobAreRemovedAndNoOthers)
{
    testing::TempDir dir;
    fs::create_directories(dir.path / "run");
    const std::string dead = std::to_string(outputfiles_deadpid());
    const std::string dead2 = std::to_string(outputfiles_deadpid());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> removed = {".job.check.part-" + dead + "-2", ".job_cof2.csv.part-" + dead};
    const std::vector<std::string> kept = {".job2_cof2.csv.part-" + dead, ".job_cof1.csv.part-x" + dead,
                                           ".job_geom.csv.part-" + alive, ".job_sum1.csv.part-" + dead2,
                                           ".other_cof2.csv.part-" + dead, "job_cof2.csv"};
    for (const auto& names : {removed, kept})
        for (const std::string& n : names) std::ofstream(dir.path / "run" / n) << "part\n";
    const int held = ::open((dir.path / "run" / (".job_sum1.csv.part-" + dead2)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::vector<std::string> gone = removeleftparts(dir.file("run/job"));
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<std::string>{dir.file("run/" + removed[0]), dir.file("run/" + removed[1])}));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path / "run")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
    EXPECT_EQ(removedpartlines({"run/.job_cof2.csv.part-7"}),
              (std::vector<std::string>{" **Note: part files that an ended run of this job left were removed:",
                                        "   run/.job_cof2.csv.part-7"}));
    EXPECT_TRUE(removedpartlines({}).empty());
    ::close(held);
}

}  // namespace
}  // namespace marvex
