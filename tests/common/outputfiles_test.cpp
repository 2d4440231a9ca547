// A file written at once (a plot) is whole or absent: it replaces an older file only once
// every byte is in, and a write the system refuses throws naming the file.
#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
}  // namespace marvex
