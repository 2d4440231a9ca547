// Channel semantics that the engine's file handling relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <unistd.h>

#include <fcntl.h>

#include "common/channels.hpp"
#include "common/textwindow.hpp"
#include "../support/onecore.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/unfrecord.hpp"

namespace marvex {
namespace fs = std::filesystem;

namespace {

class ChannelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("marvex_channels_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* n) const { return (dir / n).string(); }
    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_F(ChannelsTest, WriteAfterRewindTruncatesTheRest)
{
    ChannelTable io;
    ASSERT_TRUE(io.open(20, path("a.txt"), FileStatus::Replace));
    io.write(20, "one");
    io.write(20, "two");
    io.write(20, "three");
    io.rewind(20);
    std::string line;
    ASSERT_TRUE(io.read(20, line));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(io.lineno(20), 1);
    io.write(20, "TWO");
    io.close(20);
    EXPECT_EQ(slurp(path("a.txt")), "one\nTWO\n");
}

TEST_F(ChannelsTest, OpenStatusesFollowFortran)
{
    ChannelTable io;
    std::string why;
    EXPECT_FALSE(io.open(12, path("missing.bdf"), FileStatus::Old, FileForm::Formatted, &why));
    EXPECT_FALSE(io.isopen(12));
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(io.open(12, path("new.txt"), FileStatus::New));
    io.close(12);
    EXPECT_FALSE(io.open(12, path("new.txt"), FileStatus::New));

    // Unknown on an existing file writes it anew from its start; the old contents stay
    // under the name until the new file is closed complete.
    std::ofstream(path("u.txt")) << "old1\nold2\n";
    ASSERT_TRUE(io.open(13, path("u.txt"), FileStatus::Unknown));
    std::string line;
    EXPECT_FALSE(io.read(13, line));
    io.write(13, "new");
    io.flush(13);
    EXPECT_EQ(slurp(path("u.txt")), "old1\nold2\n");
    io.close(13);
    EXPECT_EQ(slurp(path("u.txt")), "new\n");
}

TEST_F(ChannelsTest, ReportAppendsAcrossRuns)
{
    for (int run = 0; run < 2; ++run) {
        ChannelTable io;
        ASSERT_TRUE(io.open(31, path("job.fit"), FileStatus::Append));
        io.write(31, "run " + std::to_string(run));
        io.closeall();
    }
    EXPECT_EQ(slurp(path("job.fit")), "run 0\nrun 1\n");
}

TEST_F(ChannelsTest, ScratchFilesVanishAndDeleteRemoves)
{
    ChannelTable io;
    ASSERT_TRUE(io.open(50, "", FileStatus::Scratch));
    EXPECT_TRUE(io.isscratch(50));
    io.write(50, "w1");
    io.rewind(50);
    std::string line;
    ASSERT_TRUE(io.read(50, line));
    EXPECT_EQ(line, "w1");
    EXPECT_FALSE(io.read(50, line));
    io.close(50);
    EXPECT_FALSE(io.isopen(50));

    ASSERT_TRUE(io.open(21, path("gone.txt"), FileStatus::Replace));
    io.write(21, "x");
    io.close(21, CloseMode::Delete);
    EXPECT_FALSE(fs::exists(path("gone.txt")));
}

TEST_F(ChannelsTest, CarriageReturnsAndLongLines)
{
    std::string longline(10000, 'x');
    std::ofstream(path("crlf.txt"), std::ios::binary) << "a\r\n" << longline << "\nlast";
    ChannelTable io;
    ASSERT_TRUE(io.open(12, path("crlf.txt"), FileStatus::Old));
    std::string line;
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, longline);
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(io.read(12, line));
    io.backspace(12);
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, "last");
}

// The descriptor the process holds open on `file`, found through /proc/self/fd; -1 if none.
int channelstest_fdof(const fs::path& file)
{
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(e.path(), ec);
        if (!ec && target == fs::canonical(file)) return std::stoi(e.path().filename().string());
    }
    return -1;
}

TEST_F(ChannelsTest, AReadThatFailsPartWayIsNoEndOfFile)
{
    // The file is made unreadable after it is opened: its descriptor is replaced by one of a
    // folder, so the next read from the disk fails (as on a failing disk or network mount).
    std::ofstream out(path("lines.txt"));
    for (int i = 0; i < 100000; ++i) out << "line " << i << "\n";
    out.close();
    ChannelTable io;
    ASSERT_TRUE(io.open(12, path("lines.txt"), FileStatus::Old));
    std::string line;
    ASSERT_TRUE(io.read(12, line));
    const int fd = channelstest_fdof(path("lines.txt"));
    ASSERT_GE(fd, 0);
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::dup2(folder, fd), fd);
    ::close(folder);
    int lines = 1;
    try {
        while (io.read(12, line)) ++lines;
        ADD_FAILURE() << "the failed read was taken for the end of the file after " << lines << " lines";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.file, path("lines.txt"));
        EXPECT_FALSE(e.reason.empty());
        EXPECT_LT(lines, 100000);
    }
}

TEST_F(ChannelsTest, ANulByteStaysInItsLine)
{
    // A binary file read as text: the NUL must neither cut the line nor join it to the next.
    const std::string first("ab\0cd", 5);
    std::ofstream(path("nul.txt"), std::ios::binary) << first << "\nef\n";
    ChannelTable io;
    ASSERT_TRUE(io.open(12, path("nul.txt"), FileStatus::Old));
    std::string line;
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, first);
    ASSERT_TRUE(io.read(12, line));
    EXPECT_EQ(line, "ef");
    EXPECT_EQ(io.lineno(12), 2);
    EXPECT_FALSE(io.read(12, line));
}

TEST_F(ChannelsTest, UnformattedRecordsCarryLengthMarkers)
{
    ChannelTable io;
    ASSERT_TRUE(io.open(71, path("rec.bin"), FileStatus::Replace, FileForm::Unformatted));
    int data[3] = {1, 2, 3};
    io.writerec(71, data, sizeof data);
    io.writerec(71, nullptr, 0);
    io.rewind(71);
    std::vector<unsigned char> rec;
    ASSERT_TRUE(io.readrec(71, rec));
    ASSERT_EQ(rec.size(), sizeof data);
    EXPECT_EQ(std::memcmp(rec.data(), data, sizeof data), 0);
    ASSERT_TRUE(io.readrec(71, rec));
    EXPECT_TRUE(rec.empty());
    EXPECT_FALSE(io.readrec(71, rec));
    io.close(71);
    std::string bytes = slurp(path("rec.bin"));
    ASSERT_EQ(bytes.size(), 4 + 12 + 4 + 8u);
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(bytes[15 + 1], 12);
}

// Little-endian marker bytes of a value.
std::string marker(std::int64_t v, int bytes)
{
    std::string m;
    for (int i = 0; i < bytes; ++i) m.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xffu));
    return m;
}

TEST_F(ChannelsTest, SubrecordsAndEightByteMarkersReadAsOneRecord)
{
    // A record of 10 bytes as subrecords of 4, 4 and 2 bytes, then a plain record, with
    // both marker sizes: head negative while more follow, tail negative after the first.
    for (int bytes : {4, 8}) {
        std::string file = marker(-4, bytes) + "abcd" + marker(4, bytes) + marker(-4, bytes) + "efgh" +
                           marker(-4, bytes) + marker(2, bytes) + "ij" + marker(-2, bytes) + marker(3, bytes) +
                           "xyz" + marker(3, bytes);
        std::ofstream(path("sub.bin"), std::ios::binary) << file;
        ChannelTable io;
        ASSERT_TRUE(io.open(72, path("sub.bin"), FileStatus::Old, FileForm::Unformatted));
        std::vector<unsigned char> rec;
        ASSERT_EQ(io.readrecord(72, rec), RecRead::Ok) << bytes;
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "abcdefghij");
        ASSERT_EQ(io.readrecord(72, rec), RecRead::Ok);
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "xyz");
        EXPECT_EQ(io.readrecord(72, rec), RecRead::End);
        EXPECT_EQ(io.lineno(72), 2);
    }
    // Written with 8-byte markers on request.
    ChannelTable io;
    ASSERT_TRUE(io.open(73, path("w8.bin"), FileStatus::Replace, FileForm::Unformatted));
    io.setrecordmarker(73, 8);
    io.writerec(73, "xyz", 3);
    io.close(73);
    EXPECT_EQ(slurp(path("w8.bin")), marker(3, 8) + "xyz" + marker(3, 8));
}

// A record written from pieces is the record of their concatenation, split into
// subrecords across piece boundaries where the limit falls; read into pieces it fills them
// in order and gives its length, passing over what they cannot hold.
TEST_F(ChannelsTest, RecordsWrittenAndReadInPieces)
{
    const std::string a = "abcde", b = "", c = "fghijklmn";
    const std::span<const unsigned char> pieces[] = {
        {reinterpret_cast<const unsigned char*>(a.data()), a.size()}, {},
        {reinterpret_cast<const unsigned char*>(c.data()), c.size()}};
    for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{4}, std::uint64_t{7}}) {
        ChannelTable io;
        ASSERT_TRUE(io.open(75, path("pieces.bin"), FileStatus::Replace, FileForm::Unformatted));
        if (limit) io.setsubrecordlimit(75, limit);
        io.writerecpieces(75, pieces);
        io.writerec(75, "xyz", 3);
        io.close(75);
        if (limit == 0) {
            EXPECT_EQ(slurp(path("pieces.bin")), marker(14, 4) + a + b + c + marker(14, 4) + marker(3, 4) + "xyz" + marker(3, 4));
        }

        ASSERT_TRUE(io.open(75, path("pieces.bin"), FileStatus::Old, FileForm::Unformatted));
        std::vector<unsigned char> rec;
        ASSERT_EQ(io.readrecord(75, rec), RecRead::Ok) << limit;
        EXPECT_EQ(std::string(rec.begin(), rec.end()), a + b + c) << limit;
        // Exactly the record's bytes, over three targets one of them empty.
        io.rewind(75);
        std::string t1(3, '.'), t2, t3(11, '.');
        const std::span<unsigned char> exact[] = {{reinterpret_cast<unsigned char*>(t1.data()), 3}, {},
                                                  {reinterpret_cast<unsigned char*>(t3.data()), 11}};
        std::uint64_t length = 0;
        ASSERT_EQ(io.readrecordpieces(75, exact, length), RecRead::Ok) << limit;
        EXPECT_EQ(length, 14u);
        EXPECT_EQ(t1 + t3, a + c) << limit;
        // Targets too small: the excess is passed over and the next record reads on.
        std::string small(6, '.');
        const std::span<unsigned char> few[] = {{reinterpret_cast<unsigned char*>(small.data()), 6}};
        ASSERT_EQ(io.readrecordpieces(75, few, length), RecRead::Ok) << limit;
        EXPECT_EQ(length, 3u);
        EXPECT_EQ(small, "xyz...") << limit;
        EXPECT_EQ(io.readrecordpieces(75, few, length), RecRead::End);
        io.rewind(75);
        ASSERT_EQ(io.readrecordpieces(75, few, length), RecRead::Ok);
        EXPECT_EQ(length, 14u);
        EXPECT_EQ(small, "abcdef") << limit;
        ASSERT_EQ(io.readrecord(75, rec), RecRead::Ok);
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "xyz") << limit;
        io.close(75);
    }
    // A damaged record read into pieces is reported as such.
    std::ofstream(path("bad.bin"), std::ios::binary) << marker(3, 4) + "xyz" + marker(4, 4);
    ChannelTable io;
    ASSERT_TRUE(io.open(76, path("bad.bin"), FileStatus::Old, FileForm::Unformatted));
    std::string t(3, '.');
    const std::span<unsigned char> one[] = {{reinterpret_cast<unsigned char*>(t.data()), 3}};
    std::uint64_t length = 0;
    EXPECT_EQ(io.readrecordpieces(76, one, length), RecRead::Corrupt);
    EXPECT_EQ(io.readrecordpieces(76, one, length), RecRead::End);
}

// Records of one length written many at a time make the file that one call per record
// makes, with either marker size and a subrecord limit below the record length.
TEST_F(ChannelsTest, RecordsWrittenManyAtATimeMatchOneAtATime)
{
    std::string data;
    for (int i = 0; i < 5000; ++i) data += std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(1000000 + i);
    constexpr std::size_t kLen = 8;  // each record: a letter and seven digits
    const std::size_t n = data.size() / kLen;
    for (int bytes : {4, 8}) {
        for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{3}}) {
            ChannelTable io;
            ASSERT_TRUE(io.open(77, path("one.bin"), FileStatus::Replace, FileForm::Unformatted));
            ASSERT_TRUE(io.open(78, path("many.bin"), FileStatus::Replace, FileForm::Unformatted));
            for (int unit : {77, 78}) {
                io.setrecordmarker(unit, bytes);
                if (limit) io.setsubrecordlimit(unit, limit);
            }
            io.writerec(77, "head", 4);
            io.writerec(78, "head", 4);
            for (std::size_t i = 0; i < n; ++i) io.writerec(77, data.data() + i * kLen, kLen);
            io.writerecs(78, data.data(), kLen, 7);
            io.writerecs(78, data.data() + 7 * kLen, kLen, 0);
            io.writerecs(78, data.data() + 7 * kLen, kLen, n - 7);
            io.close(77);
            io.close(78);
            EXPECT_EQ(slurp(path("one.bin")), slurp(path("many.bin"))) << bytes << " " << limit;
        }
    }
    // A write of many after a rewind truncates the rest, as a write of one does.
    ChannelTable io;
    ASSERT_TRUE(io.open(79, path("trunc.bin"), FileStatus::Replace, FileForm::Unformatted));
    io.writerecs(79, data.data(), kLen, 3);
    io.rewind(79);
    std::vector<unsigned char> rec;
    ASSERT_TRUE(io.readrec(79, rec));
    io.writerecs(79, "zzzzzzzz", kLen, 1);
    io.close(79);
    EXPECT_EQ(slurp(path("trunc.bin")), marker(8, 4) + data.substr(0, 8) + marker(8, 4) + marker(8, 4) + "zzzzzzzz" + marker(8, 4));
}

// Records read many at a time are those read one at a time; the batch stops before the
// first record it cannot take whole, which the record reader then reads as ever.
TEST_F(ChannelsTest, RecordsReadManyAtATimeStopBeforeWhatTheyCannotTake)
{
    for (int bytes : {4, 8}) {
        std::string file;
        for (int i = 0; i < 3000; ++i) file += marker(4, bytes) + std::to_string(1000 + i % 9000) + marker(4, bytes);
        file += marker(3, bytes) + "xyz" + marker(3, bytes);  // another length
        file += marker(4, bytes) + "abcd" + marker(4, bytes);
        file += marker(-2, bytes) + "ef" + marker(2, bytes) + marker(2, bytes) + "gh" + marker(-2, bytes);  // in subrecords
        file += marker(4, bytes) + "ijkl" + marker(5, bytes);  // head and tail disagree
        std::ofstream(path("many.bin"), std::ios::binary) << file;
        ChannelTable io;
        ASSERT_TRUE(io.open(80, path("many.bin"), FileStatus::Old, FileForm::Unformatted));
        std::string got(4 * 4000, '.');
        std::size_t n = 0;
        for (std::size_t k; (k = io.readrecs(80, got.data() + 4 * n, 4, 1234)) > 0;) n += k;
        ASSERT_EQ(n, 3000u) << bytes;
        EXPECT_EQ(got.substr(0, 8), "10001001");
        EXPECT_EQ(got.substr(4 * 2999, 4), std::to_string(1000 + 2999));
        EXPECT_EQ(io.lineno(80), 3000);
        std::vector<unsigned char> rec;
        ASSERT_EQ(io.readrecord(80, rec), RecRead::Ok);
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "xyz");
        ASSERT_EQ(io.readrecs(80, got.data(), 4, 10), 1u);
        EXPECT_EQ(got.substr(0, 4), "abcd");
        EXPECT_EQ(io.readrecs(80, got.data(), 4, 10), 0u);
        ASSERT_EQ(io.readrecord(80, rec), RecRead::Ok);
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "efgh");
        EXPECT_EQ(io.readrecs(80, got.data(), 4, 10), 0u);
        EXPECT_EQ(io.readrecord(80, rec), RecRead::Corrupt);
        EXPECT_EQ(io.readrecs(80, got.data(), 4, 10), 0u);
        EXPECT_EQ(io.readrecord(80, rec), RecRead::End);
        EXPECT_EQ(io.lineno(80), 3003);
    }
    // A file that ends inside a record: the whole records before it, then the stop.
    std::ofstream(path("short.bin"), std::ios::binary) << marker(2, 4) + "ab" + marker(2, 4) + marker(2, 4) + "c";
    ChannelTable io;
    ASSERT_TRUE(io.open(81, path("short.bin"), FileStatus::Old, FileForm::Unformatted));
    std::string two(4, '.');
    EXPECT_EQ(io.readrecs(81, two.data(), 2, 2), 1u);
    EXPECT_EQ(two.substr(0, 2), "ab");
    std::vector<unsigned char> rec;
    EXPECT_EQ(io.readrecord(81, rec), RecRead::Corrupt);
}

// A batch read finds records another channel appended after it met the end, as the
// record reader does.
TEST_F(ChannelsTest, RecordsReadManyAtATimeFollowAGrowingFile)
{
    ChannelTable io;
    ASSERT_TRUE(io.open(82, path("grow.bin"), FileStatus::Replace, FileForm::Unformatted));
    io.writerecs(82, "aabb", 2, 2);
    io.flush(82);
    ASSERT_TRUE(io.open(83, path("grow.bin"), FileStatus::Old, FileForm::Unformatted));
    std::string got(8, '.');
    EXPECT_EQ(io.readrecs(83, got.data(), 2, 1), 1u);
    io.writerecs(82, "ccdd", 2, 2);
    io.flush(82);
    EXPECT_EQ(io.readrecs(83, got.data() + 2, 2, 4), 3u);
    EXPECT_EQ(got, "aabbccdd");
    EXPECT_EQ(io.readrecs(83, got.data(), 2, 4), 0u);
    std::vector<unsigned char> rec;
    EXPECT_EQ(io.readrecord(83, rec), RecRead::End);
}

// Scratch records make the same round trip while the file is held in memory, when it is
// moved to the disk before, between or during the writes and reads, and on the disk: batch
// and single records, their end, a positioned read, and a write after a rewind that cuts the
// rest. The batches are large enough to be laid and taken in several blocks.
TEST_F(ChannelsTest, ScratchRecordsRoundTripInMemoryAndOnTheDisk)
{
    testing::ThreadCount several(2);  // scratch is held in memory only with more than one thread
    constexpr std::size_t kLen = 12, kCount = 100000;
    std::string data(kLen * kCount, '.');
    for (std::size_t i = 0; i < kCount; ++i) std::snprintf(data.data() + i * kLen, kLen + 1, "r%010zu.", i);
    enum Spill { Never, BeforeWrites, MidWrites, MidReads, Disk };
    for (Spill spill : {Never, BeforeWrites, MidWrites, MidReads, Disk}) {
        ChannelTable io;
        const bool opened = spill == Disk ? io.open(60, path("scr.bin"), FileStatus::Replace, FileForm::Unformatted)
                                          : io.open(60, "", FileStatus::Scratch, FileForm::Unformatted);
        ASSERT_TRUE(opened);
        EXPECT_EQ(io.scratchinmemory(60), spill != Disk);
        if (spill == BeforeWrites) {
            ASSERT_TRUE(io.spillscratch());
        }
        io.writerec(60, "head", 4);
        io.writerecs(60, data.data(), kLen, kCount / 2);
        if (spill == MidWrites) {
            ASSERT_TRUE(io.spillscratch());
        }
        io.writerecs(60, data.data() + kLen * (kCount / 2), kLen, kCount - kCount / 2);
        io.writerec(60, "tail!", 5);
        io.rewind(60);

        std::vector<unsigned char> rec;
        ASSERT_TRUE(io.readrec(60, rec));
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "head");
        const std::int64_t first = io.recordoffset(60);
        std::string got(data.size(), ' ');
        std::size_t n = 0;
        for (std::size_t k; (k = io.readrecs(60, got.data() + kLen * n, kLen, 40000)) > 0;) {
            n += k;
            if (spill == MidReads && n == 40000) {
                ASSERT_TRUE(io.spillscratch());
            }
        }
        EXPECT_EQ(n, kCount) << spill;
        EXPECT_TRUE(got == data) << spill;
        EXPECT_EQ(io.readrecs(60, got.data(), kLen, 10), 0u);  // the next record is another length
        ASSERT_EQ(io.readrecord(60, rec), RecRead::Ok);
        EXPECT_EQ(std::string(rec.begin(), rec.end()), "tail!");
        EXPECT_EQ(io.readrecord(60, rec), RecRead::End);
        EXPECT_EQ(io.readrecs(60, got.data(), kLen, 10), 0u);

        io.seekrecord(60, first + static_cast<std::int64_t>((kLen + 8) * 77777));
        ASSERT_EQ(io.readrecs(60, got.data(), kLen, 1), 1u);
        EXPECT_EQ(got.substr(0, kLen), data.substr(kLen * 77777, kLen)) << spill;

        io.rewind(60);
        ASSERT_TRUE(io.readrec(60, rec));
        io.writerecs(60, "ABCDEFGHIJKLabcdefghijkl", kLen, 2);  // cuts everything after "head"
        io.rewind(60);
        ASSERT_TRUE(io.readrec(60, rec));
        ASSERT_EQ(io.readrecs(60, got.data(), kLen, 10), 2u);
        EXPECT_EQ(got.substr(0, 2 * kLen), "ABCDEFGHIJKLabcdefghijkl") << spill;
        EXPECT_EQ(io.readrecord(60, rec), RecRead::End) << spill;
        EXPECT_EQ(io.scratchinmemory(60), spill == Never) << spill;
        io.close(60);
    }
}

TEST_F(ChannelsTest, CorruptRecordsAreFoundBeforeAnyAllocation)
{
    struct Bad {
        const char* what;
        std::string bytes;
    };
    const std::vector<Bad> bad = {
        {"seven bytes claiming 2 GB", std::string("\xff\xff\xff\x7f\x01\x02\x03", 7)},
        {"head and tail disagree", marker(3, 4) + "xyz" + marker(4, 4)},
        {"length past the end", marker(3, 4) + "xyz" + marker(3, 4) + marker(100, 4) + "ab"},
        {"file ends inside a marker", marker(3, 4) + "xyz" + marker(3, 4) + "ab"},
        {"continued record without its next part", marker(-3, 4) + "xyz" + marker(3, 4)},
        {"tail sign of a first subrecord", marker(3, 4) + "xyz" + marker(-3, 4)},
        {"eight-byte length past the end", marker(0x7fffffffffffLL, 8) + "abcdefgh"},
    };
    for (const Bad& b : bad) {
        std::ofstream(path("bad.bin"), std::ios::binary) << b.bytes;
        ChannelTable io;
        ASSERT_TRUE(io.open(74, path("bad.bin"), FileStatus::Old, FileForm::Unformatted));
        std::vector<unsigned char> rec;
        RecRead r = io.readrecord(74, rec);
        if (r == RecRead::Ok) r = io.readrecord(74, rec);
        EXPECT_EQ(r, RecRead::Corrupt) << b.what;
        EXPECT_LE(rec.capacity(), b.bytes.size()) << b.what;
        EXPECT_EQ(io.readrecord(74, rec), RecRead::End) << b.what;
    }
}

TEST_F(ChannelsTest, ACorruptRecordStopsTheRunNamingFileAndRecord)
{
    std::ofstream(path("bad.bin"), std::ios::binary) << marker(3, 4) + "xyz" + marker(3, 4) + marker(9, 4) + "x";
    RunContext ctx;
    ASSERT_TRUE(ctx.io.open(75, path("bad.bin"), FileStatus::Old, FileForm::Unformatted));
    std::vector<unsigned char> rec;
    ASSERT_TRUE(readunfrecord(ctx, 75, rec));
    std::string screen;
    ctx.io.capturescreen(&screen);
    try {
        readunfrecord(ctx, 75, rec);
        ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.code, 1);
    }
    ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find("corrupted record"), std::string::npos) << screen;
    EXPECT_NE(screen.find(path("bad.bin")), std::string::npos) << screen;
    EXPECT_NE(screen.find("record         2"), std::string::npos) << screen;
}

TEST_F(ChannelsTest, WritingToAClosedChannelIsAnError)
{
    ChannelTable io;
    EXPECT_THROW(io.write(44, "x"), std::logic_error);
    ASSERT_TRUE(io.open(31, path("r.fit"), FileStatus::Replace));
    io.alias(50, 31);
    io.write(50, "late warning");
    io.close(31);
    EXPECT_EQ(slurp(path("r.fit")), "late warning\n");
}

// A batch job's log: with standard output sent to a file, each screen line is in the file
// as soon as it is written, not at the end of the run.
TEST_F(ChannelsTest, ScreenLinesReachARedirectedOutputAtOnce)
{
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    const std::string log = path("job.log");
    std::FILE* file = std::fopen(log.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ::dup2(::fileno(file), STDOUT_FILENO);
    std::string seen;
    {
        ChannelTable io;
        io.write(kScreenUnit, "  Begin Read Nodes");
        seen = slurp(log);  // read while the table and the run are still open
    }
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::fclose(file);
    EXPECT_EQ(seen, "  Begin Read Nodes\n");
}

TEST_F(ChannelsTest, StopWritesScreenAndReportThenClosesEverything)
{
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    ASSERT_TRUE(ctx.io.open(ctx.units.report, path("s.fit"), FileStatus::Append));
    ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
    try {
        stoprun(ctx, {" **Error: something", "   detail"});
        FAIL() << "stoprun returned";
    } catch (const RunStop& s) {
        EXPECT_EQ(s.code, 1);
    }
    EXPECT_EQ(screen, " **Error: something\n   detail\n");
    EXPECT_FALSE(ctx.io.isopen(ctx.units.report));
    EXPECT_FALSE(ctx.io.isopen(ctx.units.warn));
    EXPECT_EQ(slurp(path("s.fit")), " **Error: something\n   detail\n");
}

// Every line the screen gets ends at its last character that is not a blank, however it
// was written (a stop, a formatted write, a warning before the report exists); the report
// keeps its lines as written, a name in its whole 492-character field among them.
TEST_F(ChannelsTest, ScreenLinesEndAtTheirLastCharacterFilesKeepTheirs)
{
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    const std::string name = padto("part.bdf", 492);
    ctx.io.write(ctx.units.screen, "(A,A)", {"  Begin Read Nodes", "    "});
    ctx.io.write(ctx.units.screen, std::string(20, ' '));
    writewarn(ctx, " **Warning: before the report   ");
    ASSERT_TRUE(ctx.io.open(ctx.units.report, path("t.fit"), FileStatus::Replace));
    try {
        stoprun(ctx, {" **Error: INCLUDE Model file NOT found:", " " + name, "\t tab kept "});
        FAIL() << "stoprun returned";
    } catch (const RunStop&) {
    }
    EXPECT_EQ(screen, "  Begin Read Nodes\n\n **Warning: before the report\n **Error: INCLUDE Model file NOT found:\n"
                      " part.bdf\n\t tab kept\n");
    EXPECT_EQ(slurp(path("t.fit")), " **Error: INCLUDE Model file NOT found:\n " + name + "\n\t tab kept \n");
}

TEST_F(ChannelsTest, LateWarningsReachTheReport)
{
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    ASSERT_TRUE(ctx.io.open(ctx.units.report, path("w.fit"), FileStatus::Replace));
    writewarn(ctx, std::string(90, 'w'));  // no warnings file open: the report takes it, cut to 80
    ctx.io.closeall();
    std::string expected(80, 'w');
    expected.push_back('\n');
    EXPECT_EQ(slurp(path("w.fit")), expected);
    EXPECT_TRUE(screen.empty());
}

}  // namespace

namespace {

// A read loop holding its channel: backspace, rewind and a write after the last line read
// behave as with the table's own reads.
TEST_F(ChannelsTest, ReadLoopKeepsBackspaceRewindAndTruncation)
{
    ChannelTable io;
    // A file the run writes and then reads back (old is read-only).
    ASSERT_TRUE(io.open(30, path("loop.txt"), FileStatus::Unknown));
    for (const char* l : {"one\r", "two", "", "four"}) io.write(30, l);
    io.rewind(30);
    ChannelLines lines(io, 30);
    std::string line;
    ASSERT_TRUE(lines.read(line));
    ASSERT_TRUE(lines.read(line));
    EXPECT_EQ(line, "two");
    io.backspace(30);
    io.backspace(30);
    ASSERT_TRUE(lines.read(line));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(io.lineno(30), 1);
    std::vector<std::string> rest;
    while (lines.read(line)) rest.push_back(line);
    EXPECT_EQ(rest, (std::vector<std::string>{"two", "", "four"}));
    io.rewind(30);
    ASSERT_TRUE(io.read(30, line));
    ASSERT_TRUE(lines.read(line));
    EXPECT_EQ(line, "two");
    io.write(30, "TWO");  // a write after a read truncates the rest
    io.close(30);
    EXPECT_EQ(slurp(path("loop.txt")), "one\r\ntwo\nTWO\n");
}

// On one thread a scratch file is a temporary file on the disk from the start (the records
// are laid by that one thread, and the page cache is then the faster), with more it is
// held in memory; the records read back the same either way.
TEST_F(ChannelsTest, ScratchIsHeldInMemoryOnlyWithSeveralThreads)
{
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        testing::ThreadCount count(threads);
        ChannelTable io;
        ASSERT_TRUE(io.open(60, "", FileStatus::Scratch, FileForm::Unformatted));
        EXPECT_EQ(io.scratchinmemory(60), threads > 1) << threads;
        io.writerecs(60, "abcdefgh", 4, 2);
        io.rewind(60);
        std::string got(8, ' ');
        EXPECT_EQ(io.readrecs(60, got.data(), 4, 2), 2u) << threads;
        EXPECT_EQ(got, "abcdefgh") << threads;
        io.close(60);
    }
}

// The access mode the process holds `file` open with (O_RDONLY, O_WRONLY or O_RDWR), read
// from the system's table of the process's open files; -1 when it is not open.
int openaccessmode(const std::string& file)
{
    const fs::path want = fs::canonical(file);
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(fd.path(), ec) != want) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string key; info >> key;) {
            if (key != "flags:") continue;
            std::string octal;
            info >> octal;
            return static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE;
        }
    }
    return -1;
}

// An input is opened for reading only: a file its owner may not write opens old, the
// system holds it read-only (also for a process that could write it), and a write to the
// channel is refused as a programming error, leaving the file as it was.
TEST_F(ChannelsTest, OldOpensForReadingOnly)
{
    std::ofstream(path("in.pch")) << "line 1\n";
    fs::permissions(path("in.pch"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ChannelTable io;
    std::string why;
    ASSERT_TRUE(io.open(13, path("in.pch"), FileStatus::Old, FileForm::Formatted, &why)) << why;
    EXPECT_EQ(openaccessmode(path("in.pch")), O_RDONLY);
    std::string line;
    ASSERT_TRUE(io.read(13, line));
    EXPECT_EQ(line, "line 1");
    EXPECT_THROW(io.write(13, "x"), std::logic_error);
    EXPECT_THROW(io.writerec(13, "x", 1), std::logic_error);
    io.close(13);
    EXPECT_EQ(openaccessmode(path("in.pch")), -1);
    EXPECT_EQ(slurp(path("in.pch")), "line 1\n");
    // Unknown writes a file of its own beside it and leaves the input as it was until the
    // new file is closed complete.
    fs::permissions(path("in.pch"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(io.open(13, path("in.pch"), FileStatus::Unknown));
    EXPECT_EQ(openaccessmode(path("in.pch")), -1);
    io.write(13, "line 2");
    EXPECT_EQ(slurp(path("in.pch")), "line 1\n");
    io.close(13);
    EXPECT_EQ(slurp(path("in.pch")), "line 2\n");
}

// A folder opens on Linux and fails only at its first read: old refuses it at once, with
// the system's reason, as it gives the reason of a missing file.
TEST_F(ChannelsTest, OldRefusesAFolderWithItsReason)
{
    fs::create_directories(path("results.pch"));
    ChannelTable io;
    std::string why;
    EXPECT_FALSE(io.open(13, path("results.pch"), FileStatus::Old, FileForm::Formatted, &why));
    EXPECT_FALSE(io.isopen(13));
    EXPECT_EQ(why, "Is a directory");
    EXPECT_FALSE(io.open(13, path("none.pch"), FileStatus::Old, FileForm::Formatted, &why));
    EXPECT_EQ(why, "No such file or directory");
}

// One open of a file holds its lock at a time, in this process as in another: a second
// table finds it held until the first closes the channel.
TEST_F(ChannelsTest, ALockIsHeldByOneOpenUntilItsChannelCloses)
{
    ChannelTable first, second;
    ASSERT_TRUE(first.open(31, path("job.fit"), FileStatus::Append));
    ASSERT_TRUE(second.open(31, path("job.fit"), FileStatus::Append));
    EXPECT_EQ(first.lock(31), FileLock::Taken);
    EXPECT_EQ(second.lock(31), FileLock::HeldElsewhere);
    first.close(31);
    EXPECT_EQ(second.lock(31), FileLock::Taken);
    EXPECT_EQ(first.lock(31), FileLock::NotAvailable);  // no channel open: nothing to lock
}

}  // namespace

}  // namespace marvex
