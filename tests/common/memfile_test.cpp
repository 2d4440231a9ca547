// Memory files: a stream over memory that reads, writes, seeks and cuts as an anonymous
// temporary file does, before and after its move to the disk.
#include "common/memfile.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/envvar.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

// One step applied to a stream: write text at the position, seek to an offset (from the
// start, or from the end when negative), cut the file at the position (after a flush), or
// move a memory file to the disk.
struct Step {
    enum Kind { Write, Seek, SeekEnd, Cut, Spill } kind;
    std::string text{};
    long at = 0;
};

// The whole file as its stream reads it from the start, the position left where it was.
std::string contents(std::FILE* fp)
{
    std::fflush(fp);
    const long here = std::ftell(fp);
    std::rewind(fp);
    std::string all;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) all.append(buf, n);
    std::fseek(fp, here, SEEK_SET);
    return all;
}

void apply(std::FILE* fp, MemFile* mem, const Step& s)
{
    switch (s.kind) {
    case Step::Write:
        ASSERT_EQ(std::fwrite(s.text.data(), 1, s.text.size(), fp), s.text.size());
        break;
    case Step::Seek:
        ASSERT_EQ(std::fseek(fp, s.at, SEEK_SET), 0);
        break;
    case Step::SeekEnd:
        ASSERT_EQ(std::fseek(fp, s.at, SEEK_END), 0);
        break;
    case Step::Cut: {
        std::fflush(fp);
        const long pos = std::ftell(fp);
        if (mem) {
            ASSERT_TRUE(memfiletruncate(*mem, pos));
        } else {
            ASSERT_EQ(::ftruncate(::fileno(fp), pos), 0);
        }
        break;
    }
    case Step::Spill:
        if (mem) {
            ASSERT_TRUE(memfilespill(*mem));
        }
        break;
    }
}

// Writes, seeks past the end, cuts and rewrites give the same bytes, the same reads and the
// same size in a memory file, in one moved to the disk at any step, and in a temporary
// file; more than the first room, so that the room grows on the way.
TEST(MemFile, ReadsAndWritesAsATemporaryFileDoesInBothForms)
{
    const std::string big(300000, 'x'), other(70000, 'y');
    const std::vector<Step> steps = {
        {Step::Write, "head of the file\n"}, {Step::Write, big},        {Step::Seek, "", 5},
        {Step::Write, "HEAD"},               {Step::Cut},               {Step::SeekEnd, "", 100},
        {Step::Write, "past a gap"},         {Step::Seek, "", 200000}, {Step::Cut},
        {Step::Write, other},                {Step::Seek, "", 3},       {Step::Cut},
        {Step::SeekEnd, "", 0},              {Step::Write, big},
    };
    for (std::size_t spillat = 0; spillat <= steps.size(); ++spillat) {
        std::FILE* disk = std::tmpfile();
        MemFile* mem = nullptr;
        std::FILE* fp = memfileopen(mem);
        ASSERT_TRUE(disk && fp && mem);
        EXPECT_TRUE(memfileinmemory(*mem));
        for (std::size_t k = 0; k < steps.size(); ++k) {
            if (k == spillat) apply(fp, mem, {Step::Spill});
            apply(disk, nullptr, steps[k]);
            apply(fp, mem, steps[k]);
            EXPECT_EQ(std::ftell(fp), std::ftell(disk)) << spillat << " " << k;
            ASSERT_TRUE(contents(fp) == contents(disk)) << spillat << " " << k;
            EXPECT_EQ(memfilesize(*mem), static_cast<std::int64_t>(contents(disk).size()));
        }
        EXPECT_EQ(memfileinmemory(*mem), spillat == steps.size());
        std::fclose(fp);
        std::fclose(disk);
    }
}

// Bytes laid straight into the room are what the stream then reads; once the file is on
// the disk the direct room and reads are refused and the stream carries on from the same
// bytes and position.
TEST(MemFile, DirectRoomAndReadsUntilTheFileIsSpilled)
{
    MemFile* mem = nullptr;
    std::FILE* fp = memfileopen(mem);
    ASSERT_TRUE(fp && mem);
    EXPECT_EQ(memfileread(*mem, 0), nullptr);  // nothing written yet
    ASSERT_EQ(std::fwrite("abc", 1, 3, fp), 3u);
    std::fflush(fp);
    EXPECT_EQ(memfilewrite(*mem, 4, 2), nullptr);  // beyond the file's end
    unsigned char* room = memfilewrite(*mem, 3, 1000000);
    ASSERT_NE(room, nullptr);
    std::memset(room, 'd', 1000000);
    memfileextend(*mem, 3 + 1000000);
    EXPECT_EQ(memfilesize(*mem), 1000003);
    const unsigned char* in = memfileread(*mem, 2);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in), 3), "cdd");
    ASSERT_EQ(std::fseek(fp, 1000001, SEEK_SET), 0);
    char two[3] = {};
    ASSERT_EQ(std::fread(two, 1, 2, fp), 2u);
    EXPECT_STREQ(two, "dd");
    EXPECT_EQ(std::fgetc(fp), EOF);  // the end of the file

    ASSERT_EQ(std::fseek(fp, 1, SEEK_SET), 0);
    ASSERT_TRUE(memfilespill(*mem));
    EXPECT_FALSE(memfileinmemory(*mem));
    EXPECT_TRUE(memfilespill(*mem));  // once on the disk it stays there
    EXPECT_EQ(memfileread(*mem, 0), nullptr);
    EXPECT_EQ(memfilewrite(*mem, 0, 1), nullptr);
    ASSERT_EQ(std::fread(two, 1, 2, fp), 2u);
    EXPECT_STREQ(two, "bc");
    ASSERT_EQ(std::fwrite("EF", 1, 2, fp), 2u);
    EXPECT_EQ(std::fseek(fp, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(fp), 1000003);
    std::rewind(fp);
    char five[6] = {};
    ASSERT_EQ(std::fread(five, 1, 5, fp), 5u);
    EXPECT_STREQ(five, "abcEF");
    EXPECT_EQ(memfilesize(*mem), 1000003);
    EXPECT_EQ(std::fclose(fp), 0);
}

// A move to the disk that the temporary folder refuses keeps every byte in memory, and
// says why.
TEST(MemFile, AMoveThatTheFolderRefusesKeepsTheBytes)
{
    testing::TempDir dir;
    MemFile* mem = nullptr;
    std::FILE* fp = memfileopen(mem);
    ASSERT_NE(fp, nullptr);
    ASSERT_GE(std::fputs("kept in memory", fp), 0);
    ASSERT_EQ(std::fflush(fp), 0);
    {
        testing::EnvVar tmp("TMPDIR", dir.file("missing").c_str());
        errno = 0;
        EXPECT_FALSE(memfilespill(*mem));
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_TRUE(memfileinmemory(*mem));
    std::rewind(fp);
    char back[15] = {};
    ASSERT_EQ(std::fread(back, 1, 14, fp), 14u);
    EXPECT_STREQ(back, "kept in memory");
    EXPECT_EQ(std::fclose(fp), 0);
}

void memfile_put(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// The room under a control group's memory limit, read from a folder laid out as the
// control-group file system: the unified hierarchy (v2) and the memory controller's own
// (v1), the group and every group above it, the smallest room winning; a group without a
// limit or at its limit passes.
TEST(MemFile, ControlGroupRoomOfBothHierarchies)
{
    testing::TempDir dir;
    const std::filesystem::path root = dir.path;
    // v2: the job's group has no limit, the slice above it one of 1 MB of which 400 kB used.
    memfile_put(root / "user.slice/memory.max", "1000000");
    memfile_put(root / "user.slice/memory.current", "400000");
    memfile_put(root / "user.slice/job/memory.max", "max");
    memfile_put(root / "user.slice/job/memory.current", "100");
    // v1: the batch group 2 MB with 500 kB used, the step below it unlimited.
    memfile_put(root / "memory/batch/memory.limit_in_bytes", "2000000");
    memfile_put(root / "memory/batch/memory.usage_in_bytes", "500000");
    memfile_put(root / "memory/batch/step/memory.limit_in_bytes", "9223372036854771712");
    memfile_put(root / "memory/batch/step/memory.usage_in_bytes", "100");
    // v1 inside a container: the group's own folder is the top of the mount.
    const std::filesystem::path container = root / "container";
    memfile_put(container / "memory/memory.limit_in_bytes", "3000");
    memfile_put(container / "memory/memory.usage_in_bytes", "1000");
    struct Case {
        const char* what;
        std::filesystem::path root;
        const char* selfcgroup;
        bool found;
        std::uint64_t room;
    } cases[] = {
        {"v2", root, "0::/user.slice/job\n", true, 600000},
        {"v1", root, "5:cpu,cpuacct:/batch/step\n4:memory:/batch/step\n", true, 1500000},
        {"v1 in a container", container, "4:memory:/docker/abc\n", true, 2000},
        {"both", root, "4:memory:/batch\n0::/user.slice/job\n", true, 600000},
        {"no limit", root, "0::/\n", false, 0},
        {"no memory controller", root, "3:cpu:/batch\n", false, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t room = 0;
        EXPECT_EQ(cgroupmemoryroom(c.root.string(), c.selfcgroup, room), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(room, c.room) << c.what;
        }
    }
    // A group whose usage has reached its limit is passed over.
    memfile_put(root / "user.slice/memory.current", "1000000");
    std::uint64_t room = 0;
    EXPECT_FALSE(cgroupmemoryroom(root.string(), "0::/user.slice/job\n", room));
}

}  // namespace
}  // namespace marvex
