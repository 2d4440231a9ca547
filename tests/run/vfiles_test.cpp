// File and directory utilities (no shell) and the free-channel search.
#include <gtest/gtest.h>

#include <fstream>

#include "run/runcontext.hpp"
#include "run/vfiles.hpp"
#include "../support/stopcapture.hpp"
#include "../support/intempdir.hpp"

namespace marvex {
using marvex::testing::screenofstop;
using marvex::testing::splitlines;
namespace fs = std::filesystem;

namespace {

// The tests work on real files in a temporary working directory, so relative names land there. vf
// must go through vfile_startup before it is handed to a call, which SetUp sees to.
class VfilesTest : public marvex::testing::InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        vfile_startup(vf);
    }
    // The parent directory must exist, as a stream creates only the file.
    void touch(const fs::path& p) { std::ofstream(p) << "x\n"; }
    RunContext ctx;
    VfileSettings vf;
};

TEST_F(VfilesTest, PresentForFilesAndDirectoriesAndCwdUnchanged)
{
    fs::create_directory("empty");
    touch("file.txt");
    EXPECT_TRUE(vfile_present("empty"));
    EXPECT_TRUE(vfile_present("file.txt"));
    EXPECT_FALSE(vfile_present("missing"));
    // An empty name counts as absent and is not taken for the current directory.
    EXPECT_FALSE(vfile_present(""));
    EXPECT_EQ(fs::current_path(), dir);
}

TEST_F(VfilesTest, MonteCarloDirectoryIsRecreated)
{
    fs::create_directories("job_montedir/sub");
    touch("job_montedir/sub/trial_001.seq");
    // Both calls are made without a status, so a failure would stop the run. The check avoids
    // deleting what is not there, and the delete has to come before the mkdir, which refuses an
    // existing directory.
    if (vfile_present("job_montedir")) vfile_delete(ctx, vf, "job_montedir", true);
    vfile_mkdir(ctx, vf, "job_montedir");
    vfile_freecommands(vf);
    EXPECT_TRUE(fs::is_directory("job_montedir"));
    EXPECT_TRUE(fs::is_empty("job_montedir"));
}

TEST_F(VfilesTest, DeleteStatuses)
{
    fs::create_directory("full");
    touch("full/a");
    touch("plain");
    // Starting from -1 shows whether the first call sets the status at all.
    int status = -1;
    // Without the flag a directory that still has entries is refused with status 6, and its
    // contents stay.
    vfile_delete(ctx, vf, "full", false, &status);
    EXPECT_EQ(status, 6);
    EXPECT_TRUE(fs::exists("full/a"));
    vfile_delete(ctx, vf, "full", true, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists("full"));
    vfile_delete(ctx, vf, "plain", false, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists("plain"));
    // Given a status, a missing file is reported in it instead of stopping the run.
    vfile_delete(ctx, vf, "plain", false, &status);
    EXPECT_NE(status, 0);
}

TEST_F(VfilesTest, MkdirStatuses)
{
    int status = -1;
    vfile_mkdir(ctx, vf, "made", &status);
    EXPECT_EQ(status, 0);
    // Status 8 tells that the directory already exists, so a caller can accept that case.
    vfile_mkdir(ctx, vf, "made", &status);
    EXPECT_EQ(status, 8);
    // One level only is made: the missing parent is an error and is not created.
    vfile_mkdir(ctx, vf, "no/parent", &status);
    EXPECT_NE(status, 0);
    touch("afile");
    vfile_mkdir(ctx, vf, "afile", &status);
    EXPECT_NE(status, 0);
}

TEST_F(VfilesTest, MkdirOfAnExistingDirectoryWithoutStatusStops)
{
    fs::create_directory("made");
    // The same case that gives status 8 when the caller passes one; without it the run stops and
    // names the path and the working directory.
    std::string screen = screenofstop(ctx, [&] { vfile_mkdir(ctx, vf, "made"); });
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{
                                      " Error",
                                      " Message: Unable to make directory :made in vfile_mkdir",
                                      " File: made",
                                      " Current working directory: " + dir.string(),
                                  }));
}

TEST_F(VfilesTest, DeleteOfAMissingFileWithoutStatusStops)
{
    // The flag that allows a full directory to be deleted does not excuse a missing name.
    std::string screen = screenofstop(ctx, [&] { vfile_delete(ctx, vf, "gone.txt", true); });
    EXPECT_NE(screen.find(" Message: Unable to delete file :gone.txt in vfile_delete"), std::string::npos) << screen;
}

TEST_F(VfilesTest, ShellCharactersOnlyNameADirectory)
{
    // A shell would split these names or run the touch inside them. Here each must become one
    // directory with exactly that name.
    for (const std::string name : {"job; touch pwned_montedir", "job $(touch pwned2)_montedir", "a `touch pwned3` b"}) {
        vfile_mkdir(ctx, vf, name);
        EXPECT_TRUE(fs::is_directory(name)) << name;
        touch(fs::path(name) / "inside");
        vfile_delete(ctx, vf, name, true);
        EXPECT_FALSE(fs::exists(name)) << name;
    }
    // Any pwned file made on the way would still be here, since the loop deletes only the
    // directories.
    EXPECT_TRUE(entries().empty());
}

TEST_F(VfilesTest, PwdIsTheWorkingDirectory)
{
    EXPECT_EQ(vfile_pwd(ctx, vf), dir.string());
}

TEST_F(VfilesTest, FirstFreeChannel)
{
    EXPECT_EQ(fileunit_getfreeunit(ctx), 1);
    for (int u = 1; u <= 3; ++u) ASSERT_TRUE(ctx.io.open(u, "", FileStatus::Scratch));
    EXPECT_EQ(fileunit_getfreeunit(ctx), 4);
    // Closing a unit in the middle shows that the search returns the lowest free number, 2, and
    // not the one after the last in use.
    ctx.io.close(2);
    EXPECT_EQ(fileunit_getfreeunit(ctx), 2);
}

}  // namespace

}  // namespace marvex
