// The run's temporary files go to TMPDIR (/tmp when it is unset), are anonymous from the
// start, and a folder that cannot hold one is told with the system's reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/envvar.hpp"
#include "../support/tempdir.hpp"
#include "common/tempfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

// The folder of an open descriptor, as the system names it ("<folder>/#n (deleted)").
std::string tempfiles_folderof(int fd)
{
    std::error_code ec;
    const std::string target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
    return ec ? std::string() : target.substr(0, target.find_last_of('/'));
}

TEST(Tempfiles, AnonymousFilesGoWhereTmpdirSays)
{
    testing::TempDir dir;
    {
        testing::EnvVar env("TMPDIR", dir.path.c_str());
        EXPECT_EQ(tempfolder(), dir.path.string());
        EXPECT_TRUE(tempfolderfromenv());
        std::FILE* fp = opentempfile();
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(tempfiles_folderof(::fileno(fp)), dir.path.string());
        ASSERT_GE(std::fputs("scratch", fp), 0);
        ASSERT_EQ(std::fflush(fp), 0);
        EXPECT_TRUE(fs::is_empty(dir.path));  // no name in the folder, ever
        std::fclose(fp);
        EXPECT_EQ(tempfolderfault(), "");
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        testing::EnvVar env("TMPDIR", unset);
        EXPECT_EQ(tempfolder(), "/tmp");
        EXPECT_FALSE(tempfolderfromenv());
    }
}

TEST(Tempfiles, AFolderThatCannotHoldAFileIsToldWhy)
{
    testing::TempDir dir;
    std::FILE* plain = std::fopen(dir.file("plain").c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    struct Case {
        std::string folder;
        const char* reason;
    } cases[] = {{dir.file("missing"), "No such file or directory"}, {dir.file("plain"), "Not a directory"}};
    for (const Case& c : cases) {
        testing::EnvVar env("TMPDIR", c.folder.c_str());
        EXPECT_EQ(tempfolderfault(), c.reason) << c.folder;
        EXPECT_LT(opentempfd(), 0);
        EXPECT_EQ(opentempfile(), nullptr);
    }
}

}  // namespace
}  // namespace marvex
