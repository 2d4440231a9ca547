// The channel table never loses a byte in silence and never leaves a half output: every
// write, flush and close that the system refuses throws FileIoError naming the file (or the
// scratch channel and its folder) and the reason; a scratch read that fails or comes up
// short does the same; an output that replaces a file is written under a temporary name and
// takes the file's name only when closed complete, and a stop abandons what is not.
// /dev/full stands for a full disk: every write that reaches it fails with ENOSPC.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/envvar.hpp"
#include "../support/intempdir.hpp"
#include "../support/onecore.hpp"
#include "../support/unprivileged.hpp"
#include "common/channels.hpp"
#include "common/fileioerror.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

// The test's folder is the working folder; paths are given whole all the same.
class ChannelFaults : public testing::InTempDir {
protected:
    std::string path(const std::string& n) const { return (dir / n).string(); }
    std::vector<std::string> names() const { return entries(); }
};

bool chfaults_devfull() { return ::access("/dev/full", W_OK) == 0; }

// The names of outputs a stop found not completed, and of those among them left cut.
std::vector<std::string> chfaults_names(const std::vector<UnfinishedOutput>& lost)
{
    std::vector<std::string> names;
    for (const UnfinishedOutput& o : lost) names.push_back(o.name);
    return names;
}

std::vector<std::string> chfaults_cut(const std::vector<UnfinishedOutput>& lost)
{
    std::vector<std::string> names;
    for (const UnfinishedOutput& o : lost)
        if (o.cut) names.push_back(o.name);
    return names;
}

// Each writer, then the flush or close that makes its bytes reach /dev/full.
TEST_F(ChannelFaults, EveryWriterFailsOnAFullDiskNamingTheFileAndReason)
{
    if (!chfaults_devfull()) GTEST_SKIP() << "/dev/full is not available";
    const std::vector<unsigned char> rec(100, 7);
    const std::span<const unsigned char> piece(rec);
    struct Writer {
        const char* what;
        FileForm form;
        std::function<void(ChannelTable&)> write;
    } writers[] = {
        {"write and flush", FileForm::Formatted, [](ChannelTable& io) { io.write(40, "a line"); io.flush(40); }},
        {"write and close", FileForm::Formatted, [](ChannelTable& io) { io.write(40, "a line"); io.close(40); }},
        {"write and rewind", FileForm::Formatted, [](ChannelTable& io) { io.write(40, "a line"); io.rewind(40); }},
        {"writerec", FileForm::Unformatted, [&](ChannelTable& io) { io.writerec(40, rec.data(), rec.size()); io.flush(40); }},
        {"writerecs", FileForm::Unformatted, [&](ChannelTable& io) { io.writerecs(40, rec.data(), 10, 10); io.close(40); }},
        {"writerecpieces", FileForm::Unformatted,
         [&](ChannelTable& io) { io.writerecpieces(40, std::span(&piece, 1)); io.flush(40); }},
        {"a long line", FileForm::Formatted, [](ChannelTable& io) { io.write(40, std::string(1 << 20, 'x')); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        ChannelTable io;
        ASSERT_TRUE(io.open(40, "/dev/full", FileStatus::Replace, w.form));
        try {
            w.write(io);
            ADD_FAILURE() << "the refused bytes went unnoticed";
        } catch (const FileIoError& e) {
            EXPECT_FALSE(e.read);
            EXPECT_EQ(e.file, "/dev/full");
            EXPECT_EQ(e.unit, 40);
            EXPECT_EQ(e.reason, "No space left on device");
        }
    }
}

// The stop's own lines to a file that failed are dropped: nothing throws again.
TEST_F(ChannelFaults, WhileStoppingAFailedFileTakesNothingMore)
{
    if (!chfaults_devfull()) GTEST_SKIP() << "/dev/full is not available";
    ChannelTable io;
    ASSERT_TRUE(io.open(31, "/dev/full", FileStatus::Append));
    io.write(31, "report line");
    EXPECT_THROW(io.flush(31), FileIoError);
    io.setstopping(true);
    EXPECT_NO_THROW(io.write(31, " **Error: the stop's line"));
    EXPECT_NO_THROW(io.closeall());
    io.setstopping(false);
    EXPECT_FALSE(io.isopen(31));
}

// An output that replaces a file leaves the older file in place until it is closed
// complete; one that is abandoned (a stop) leaves it as it was, and a new output that is
// abandoned is deleted. No temporary file is left either way.
TEST_F(ChannelFaults, OutputsReplaceOlderFilesOnlyWhenComplete)
{
    std::ofstream(path("kept.csv")) << "older kept\n";
    std::ofstream(path("done.csv")) << "older done\n";
    ChannelTable io;
    ASSERT_TRUE(io.open(57, path("done.csv"), FileStatus::Unknown));
    ASSERT_TRUE(io.open(58, path("kept.csv"), FileStatus::Replace));
    ASSERT_TRUE(io.open(59, path("new.csv"), FileStatus::New));
    for (int u : {57, 58, 59}) io.write(u, "this run");
    io.flush(57);
    EXPECT_EQ(slurp(path("done.csv")), "older done\n");
    io.close(57);
    EXPECT_EQ(slurp(path("done.csv")), "this run\n");
    EXPECT_TRUE(fs::exists(path("new.csv")));  // a new output is written under its name

    const std::vector<UnfinishedOutput> lost = io.abandonoutputs();
    EXPECT_EQ(chfaults_names(lost), (std::vector<std::string>{path("kept.csv"), path("new.csv")}));
    EXPECT_EQ(chfaults_cut(lost), std::vector<std::string>{});
    EXPECT_EQ(slurp(path("kept.csv")), "older kept\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"done.csv", "kept.csv"}));
}

// A table that ends without the run's end (an exception past it) completes nothing.
TEST_F(ChannelFaults, ATableThatEndsWithoutItsRunLeavesTheOlderFiles)
{
    std::ofstream(path("older.csv")) << "older\n";
    {
        ChannelTable io;
        ASSERT_TRUE(io.open(64, path("older.csv"), FileStatus::Replace));
        io.write(64, "half");
    }
    EXPECT_EQ(slurp(path("older.csv")), "older\n");
    EXPECT_EQ(names(), std::vector<std::string>{"older.csv"});
}

// Another channel that opens an output being written, by its name, reads what has been
// written so far; a close with Delete leaves no file of the name at all.
TEST_F(ChannelFaults, AnOutputBeingWrittenIsReadByItsName)
{
    std::ofstream(path("eq.bdf")) << "older cards\n";
    ChannelTable io;
    ASSERT_TRUE(io.open(35, path("eq.bdf"), FileStatus::Replace));
    io.write(35, "GRID 1");
    io.write(35, "GRID 2");
    ASSERT_TRUE(io.open(407, path("eq.bdf"), FileStatus::Old));
    EXPECT_EQ(io.name(407), path("eq.bdf"));
    std::string line;
    ASSERT_TRUE(io.read(407, line));
    EXPECT_EQ(line, "GRID 1");
    ASSERT_TRUE(io.read(407, line));
    EXPECT_EQ(line, "GRID 2");
    EXPECT_FALSE(io.read(407, line));
    io.close(407);
    io.close(35, CloseMode::Delete);
    EXPECT_TRUE(names().empty());
}

// A file that may not be written is refused at the open, as a write in place refuses it,
// although the temporary name beside it could be made. Run as a user without privileges
// (root writes read-only files).
TEST_F(ChannelFaults, AReadOnlyFileIsNotReplaced)
{
    std::ofstream(path("ro.csv")) << "protected\n";
    fs::permissions(path("ro.csv"), fs::perms::owner_read);
    testing::givefolder(dir);
    testing::asunprivileged([&] {
        ChannelTable io;
        std::string why;
        EXPECT_FALSE(io.open(57, path("ro.csv"), FileStatus::Unknown, FileForm::Formatted, &why));
        EXPECT_EQ(why, "Permission denied");
        EXPECT_EQ(slurp(path("ro.csv")), "protected\n");
        EXPECT_EQ(names(), std::vector<std::string>{"ro.csv"});
    });
}

// The descriptor the process holds on an anonymous file of `folder` ("<folder>/#n (deleted)").
int chfaults_tempfd(const fs::path& folder)
{
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (!ec && target.rfind(folder.string() + "/", 0) == 0 && target.find("(deleted)") != std::string::npos)
            return std::stoi(e.path().filename().string());
    }
    return -1;
}

// A scratch file on the disk (one thread) lives in TMPDIR; when the disk refuses its bytes
// or its reads, the fault names the channel and that folder.
TEST_F(ChannelFaults, ScratchFaultsNameTheChannelAndItsFolder)
{
    testing::OneCore one;  // scratch on the disk
    testing::EnvVar tmp("TMPDIR", dir.c_str());
    const std::vector<unsigned char> rec(52, 1);
    // What replaces the scratch file's descriptor: a full disk for the writes, a file open
    // for writing only (and longer than the records) for the reads.
    std::ofstream(path("wronly")).close();
    fs::resize_file(path("wronly"), 1 << 24);
    struct Fault {
        const char* what;
        std::string onto;
        bool read;
    } faults[] = {{"write", "/dev/full", false}, {"read", path("wronly"), true}};
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        if (!f.read && !chfaults_devfull()) continue;
        ChannelTable io;
        ASSERT_TRUE(io.open(51, "", FileStatus::Scratch, FileForm::Unformatted));
        ASSERT_FALSE(io.scratchinmemory(51));
        // More records than the stream buffers, so that the reads reach the descriptor.
        for (int k = 0; k < 10000; ++k) io.writerec(51, rec.data(), rec.size());
        if (f.read) io.rewind(51);
        const int fd = chfaults_tempfd(dir);
        ASSERT_GE(fd, 0);
        const int bad = ::open(f.onto.c_str(), O_WRONLY);
        ASSERT_GE(bad, 0);
        ASSERT_EQ(::dup2(bad, fd), fd);
        ::close(bad);
        try {
            if (f.read) {
                std::vector<unsigned char> back(rec.size() * 10000);
                io.readrecs(51, back.data(), rec.size(), 10000);
            } else {
                for (int k = 0; k < 100000; ++k) io.writerec(51, rec.data(), rec.size());
                io.rewind(51);
            }
            ADD_FAILURE() << "the scratch fault went unnoticed";
        } catch (const FileIoError& e) {
            EXPECT_EQ(e.read, f.read);
            EXPECT_EQ(e.unit, 51);
            EXPECT_TRUE(e.file.empty());
            EXPECT_EQ(e.folder, dir.string());
            EXPECT_EQ(e.reason, f.read ? "Bad file descriptor" : "No space left on device");
        }
    }
}

// A scratch file that ends inside a record has lost records: its read is a fault, not the
// end of the file, whether the records are read one at a time or many at a time.
TEST_F(ChannelFaults, AScratchFileCutShortIsAFaultNotItsEnd)
{
    testing::OneCore one;
    testing::EnvVar tmp("TMPDIR", dir.c_str());
    const std::vector<unsigned char> rec(52, 2);
    for (bool many : {false, true}) {
        SCOPED_TRACE(many);
        ChannelTable io;
        ASSERT_TRUE(io.open(52, "", FileStatus::Scratch, FileForm::Unformatted));
        for (int k = 0; k < 10; ++k) io.writerec(52, rec.data(), rec.size());
        io.rewind(52);
        const int fd = chfaults_tempfd(dir);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 60 * 5 + 30), 0);  // five records and half the sixth
        std::vector<unsigned char> back(rec.size() * 10);
        try {
            if (many) {
                EXPECT_EQ(io.readrecs(52, back.data(), rec.size(), 10), 5u);
            }
            std::vector<unsigned char> one;
            while (io.readrec(52, one)) {
            }
            ADD_FAILURE() << "the lost records went unnoticed";
        } catch (const FileIoError& e) {
            EXPECT_TRUE(e.read);
            EXPECT_EQ(e.unit, 52);
            EXPECT_EQ(e.reason, "the file ends before the records written to it");
        }
    }
}

}  // namespace
}  // namespace marvex
