// Where the outputs of the channel table go, and what stays of what the user set on a file:
// a file that is replaced keeps its mode, owner and group, and its hard links; a symbolic
// link keeps its link while the file it names is replaced whole, its part file beside that
// file; a folder that takes no new file has its files written in place, and a stop names
// them as cut; a FIFO is written through while a program reads it and refused when none
// does; a screen that cannot be written ends nothing and is told once in the note channel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "../support/unprivileged.hpp"
#include "common/channels.hpp"
#include "common/fileioerror.hpp"
#include "common/outputfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

class ChannelPlaces : public testing::InTempDir {
protected:
    std::string path(const std::string& n) const { return (dir / n).string(); }
    static std::vector<std::string> namesin(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void put(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
};

struct stat chplaces_stat(const std::string& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

// The number of a process that has ended.
long chplaces_deadpid()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The replaced file keeps its mode bits, its owner and its group (a group the test may
// give: nobody's when it runs as root, its own otherwise).
TEST_F(ChannelPlaces, AReplacedFileKeepsItsModeOwnerAndGroup)
{
    const gid_t group = testing::privileged() ? testing::kNobodyGid : ::getegid();
    for (const mode_t mode : {mode_t{0600}, mode_t{0664}, mode_t{0640}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        put(path("job_cof2.csv"), "older\n");
        ASSERT_EQ(::chmod(path("job_cof2.csv").c_str(), mode), 0);
        ASSERT_EQ(::chown(path("job_cof2.csv").c_str(), static_cast<uid_t>(-1), group), 0);
        const struct stat before = chplaces_stat(path("job_cof2.csv"));
        ChannelTable io;
        ASSERT_TRUE(io.open(58, path("job_cof2.csv"), FileStatus::Unknown));
        io.write(58, "this run");
        // The part file already holds the older file's mode, before the rename.
        const struct stat part = chplaces_stat(outputtempname(path("job_cof2.csv"), 0));
        EXPECT_EQ(part.st_mode & 07777, mode);
        io.close(58);
        const struct stat after = chplaces_stat(path("job_cof2.csv"));
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(slurp(path("job_cof2.csv")), "this run\n");
        EXPECT_EQ(namesin(dir), std::vector<std::string>{"job_cof2.csv"});
    }
}

// A file of two hard links is replaced for both names, in its own inode; a stop leaves
// both as they were.
TEST_F(ChannelPlaces, AFileOfSeveralHardLinksIsReplacedForEveryName)
{
    fs::create_directories(dir / "share");
    put(path("job_sum1.csv"), "older\n");
    fs::create_hard_link(path("job_sum1.csv"), path("share/sum1.csv"));
    const ino_t inode = chplaces_stat(path("job_sum1.csv")).st_ino;
    {
        ChannelTable io;
        ASSERT_TRUE(io.open(64, path("job_sum1.csv"), FileStatus::Unknown));
        io.write(64, "half");
        io.abandonoutputs();
    }
    EXPECT_EQ(slurp(path("share/sum1.csv")), "older\n");
    EXPECT_EQ(slurp(path("job_sum1.csv")), "older\n");
    ChannelTable io;
    ASSERT_TRUE(io.open(64, path("job_sum1.csv"), FileStatus::Unknown));
    io.write(64, "this run");
    EXPECT_EQ(slurp(path("share/sum1.csv")), "older\n");
    io.close(64);
    EXPECT_EQ(slurp(path("share/sum1.csv")), "this run\n");
    EXPECT_EQ(chplaces_stat(path("job_sum1.csv")).st_ino, inode);
    EXPECT_EQ(namesin(dir), (std::vector<std::string>{"job_sum1.csv", "share"}));
}

// An output named by a symbolic link (or a chain of them) keeps its link: its part file is
// written beside the file the link names and renamed over that file when complete, so that
// a stop leaves that file whole; a link to no file yet has its file created, and deleted by
// a stop. A part file that an ended run left beside that file is removed and named.
TEST_F(ChannelPlaces, ASymbolicLinkKeepsItsLinkAndItsFileIsReplacedWhole)
{
    fs::create_directories(dir / "other");
    put(path("other/old.pch"), "older\n");
    ASSERT_EQ(::chmod(path("other/old.pch").c_str(), 0640), 0);
    fs::create_symlink("other/old.pch", dir / "job_dis.pch");
    fs::create_symlink("job_dis.pch", dir / "chain.pch");
    const std::string left = path("other/.old.pch.part-" + std::to_string(chplaces_deadpid()));
    put(left, "half of a killed run\n");
    put(path("job.fit"), "");
    {
        ChannelTable io;
        ASSERT_TRUE(io.open(31, path("job.fit"), FileStatus::Append));
        io.setnoteunit(31);
        ASSERT_TRUE(io.open(40, path("job_dis.pch"), FileStatus::Unknown));
        io.write(40, "half");
        io.flush(40);
        EXPECT_EQ(namesin(dir / "other"), (std::vector<std::string>{".old.pch.part-" + std::to_string(::getpid()), "old.pch"}));
        const std::vector<UnfinishedOutput> lost = io.abandonoutputs(31);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].name, path("job_dis.pch"));
        EXPECT_FALSE(lost[0].cut);
        io.close(31);
    }
    EXPECT_EQ(slurp(path("job.fit")), " **Note: part files that an ended run of this job left were removed:\n   " + left + "\n");
    EXPECT_EQ(slurp(path("other/old.pch")), "older\n");
    EXPECT_EQ(namesin(dir / "other"), std::vector<std::string>{"old.pch"});
    for (const char* via : {"job_dis.pch", "chain.pch"}) {
        SCOPED_TRACE(via);
        ChannelTable io;
        ASSERT_TRUE(io.open(40, path(via), FileStatus::Unknown));
        io.write(40, std::string("through ") + via);
        io.close(40);
        EXPECT_EQ(slurp(path("other/old.pch")), std::string("through ") + via + "\n");
        EXPECT_EQ(chplaces_stat(path("other/old.pch")).st_mode & 07777, 0640u);
        EXPECT_EQ(fs::read_symlink(dir / "job_dis.pch"), "other/old.pch");
        EXPECT_EQ(fs::read_symlink(dir / "chain.pch"), "job_dis.pch");
        EXPECT_EQ(namesin(dir / "other"), std::vector<std::string>{"old.pch"});
    }

    fs::create_symlink("other/made.pch", dir / "job_rsd.pch");
    {
        ChannelTable io;
        ASSERT_TRUE(io.open(40, path("job_rsd.pch"), FileStatus::Unknown));
        io.write(40, "half");
        io.abandonoutputs();
    }
    EXPECT_FALSE(fs::exists(dir / "other/made.pch"));
    EXPECT_TRUE(fs::is_symlink(dir / "job_rsd.pch"));
    ChannelTable io;
    ASSERT_TRUE(io.open(40, path("job_rsd.pch"), FileStatus::Unknown));
    io.write(40, "made");
    io.close(40);
    EXPECT_EQ(slurp(path("other/made.pch")), "made\n");
    EXPECT_TRUE(fs::is_symlink(dir / "job_rsd.pch"));
}

// A folder that takes no new file, or a shared folder with the sticky bit where the file is
// another user's: the file is written in place, from its start; a stop leaves it as far as
// it was written and names it as cut. Run as a user without privileges (root creates files
// in every folder).
TEST_F(ChannelPlaces, AFolderThatTakesNoPartFileHasItsFilesWrittenInPlaceAndNamedCut)
{
    fs::create_directories(dir / "locked");
    put(path("locked/job_cof2.csv"), "older\n");
    // Root's file in a sticky folder that every user may write in, and the file too.
    const bool sticky = testing::privileged();
    if (sticky) {
        fs::create_directories(dir / "shared");
        put(path("shared/job_cof2.csv"), "older\n");
    }
    testing::givefolder(dir / "locked");
    ASSERT_EQ(::chmod(path("locked").c_str(), 0555), 0);
    if (sticky) {
        ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
        ASSERT_EQ(::chmod(path("shared/job_cof2.csv").c_str(), 0666), 0);
    }
    testing::asunprivileged([&] {
        std::vector<std::string> folders = {"locked"};
        if (sticky) folders.push_back("shared");
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder);
            const std::string file = path(folder + "/job_cof2.csv");
            ChannelTable io;
            ASSERT_TRUE(io.open(58, file, FileStatus::Unknown));
            io.write(58, "whole");
            io.close(58);
            EXPECT_EQ(slurp(file), "whole\n");
            ASSERT_TRUE(io.open(58, file, FileStatus::Unknown));
            io.write(58, "half");
            io.flush(58);
            const std::vector<UnfinishedOutput> lost = io.abandonoutputs();
            EXPECT_EQ(lost, (std::vector<UnfinishedOutput>{{file, true}}));
            EXPECT_EQ(slurp(file), "half\n");
            EXPECT_EQ(namesin(dir / folder), std::vector<std::string>{"job_cof2.csv"});
        }
        ChannelTable io;
        std::string why;
        EXPECT_FALSE(io.open(59, path("locked/job_cof3.csv"), FileStatus::Unknown, FileForm::Formatted, &why));
        EXPECT_EQ(why, "Permission denied");
    });
    ::chmod(path("locked").c_str(), 0755);
}

// Ignores SIGPIPE for the scope, as the engine does: a write to a pipe without a reader
// then fails (EPIPE) instead of ending the process.
struct ChplacesNoSigpipe {
    ChplacesNoSigpipe() { old = std::signal(SIGPIPE, SIG_IGN); }
    ~ChplacesNoSigpipe() { std::signal(SIGPIPE, old); }
    ChplacesNoSigpipe(const ChplacesNoSigpipe&) = delete;
    ChplacesNoSigpipe& operator=(const ChplacesNoSigpipe&) = delete;
    void (*old)(int) = SIG_DFL;
};

// A FIFO is opened for writing only, and only while a program reads it: without a reader it
// is refused at once (no wait, no data thrown away), with one it gets every line, and a
// reader that goes fails the write ("Broken pipe"); a stop names it as cut. It cannot be
// read back as the run's own files are.
TEST_F(ChannelPlaces, AFifoIsWrittenThroughOnlyWhileAProgramReadsIt)
{
    ChplacesNoSigpipe nosigpipe;
    ASSERT_EQ(::mkfifo(path("job_cof2.csv").c_str(), 0644), 0);
    ChannelTable io;
    std::string why;
    EXPECT_FALSE(io.open(58, path("job_cof2.csv"), FileStatus::Unknown, FileForm::Formatted, &why));
    EXPECT_EQ(why, "a pipe (FIFO) that no program reads");
    EXPECT_FALSE(io.open(31, path("job_cof2.csv"), FileStatus::Append, FileForm::Formatted, &why));
    EXPECT_EQ(why, "a pipe (FIFO) that no program reads");

    const int reader = ::open(path("job_cof2.csv").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(io.open(58, path("job_cof2.csv"), FileStatus::Unknown));
    io.write(58, "line 1");
    io.write(58, "line 2");
    EXPECT_FALSE(io.open(407, path("job_cof2.csv"), FileStatus::Old, FileForm::Formatted, &why));
    EXPECT_EQ(why, "Not a regular file");
    io.close(58);
    char buf[64] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 14);
    EXPECT_EQ(std::string(buf), "line 1\nline 2\n");

    ASSERT_TRUE(io.open(58, path("job_cof2.csv"), FileStatus::Unknown));
    ::close(reader);
    io.write(58, "for no one");
    try {
        io.flush(58);
        ADD_FAILURE() << "the lost line went unnoticed";
    } catch (const FileIoError& e) {
        EXPECT_EQ(e.file, path("job_cof2.csv"));
        EXPECT_EQ(e.reason, "Broken pipe");
    }
    io.setstopping(true);
    EXPECT_EQ(io.abandonoutputs(), (std::vector<UnfinishedOutput>{{path("job_cof2.csv"), true}}));
    io.setstopping(false);
    EXPECT_EQ(namesin(dir), std::vector<std::string>{"job_cof2.csv"});
}

// Standard output sent to `file` for the scope.
struct ChplacesStdoutTo {
    explicit ChplacesStdoutTo(const char* file)
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~ChplacesStdoutTo()
    {
        std::fflush(stdout);
        std::clearerr(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    ChplacesStdoutTo(const ChplacesStdoutTo&) = delete;
    ChplacesStdoutTo& operator=(const ChplacesStdoutTo&) = delete;
    int saved = -1;
};

// A screen that takes no more lines (here a full disk) ends nothing: its lines are dropped
// and the note channel is told once, when it is set after the first failure too.
TEST_F(ChannelPlaces, AScreenThatCannotBeWrittenIsDroppedAndToldOnce)
{
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    const std::string note =
        " **Warning: the screen (standard output) cannot be written: No space left on device\n"
        "   the run goes on and writes its files; the screen lines are dropped\n";
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later);
        fs::remove(path("job.fit"));
        ChannelTable io;
        ASSERT_TRUE(io.open(31, path("job.fit"), FileStatus::Append));
        if (!later) io.setnoteunit(31);
        {
            ChplacesStdoutTo full("/dev/full");
            EXPECT_NO_THROW(io.write(6, "  Marvex started"));
            io.write(31, "a report line");
            if (later) io.setnoteunit(31);
            EXPECT_NO_THROW(io.write(6, "   Begin Read Nodes"));
            EXPECT_NO_THROW(io.write(6, "  End-of-Job"));
        }
        io.close(31);
        EXPECT_EQ(slurp(path("job.fit")), later ? "a report line\n" + note : note + "a report line\n");
    }
}

}  // namespace
}  // namespace marvex
