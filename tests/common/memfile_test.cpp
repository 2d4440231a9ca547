// Memory files: a stream over memory that reads, writes, seeks and cuts as an anonymous
// temporary file does, before and after its move to the disk.
#include "common/memfile.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace marvex
