// A stream of unformatted records read while the file changes under the reader: the
// channel asks the system for the file's size once per stream, not once per record, and
// still reads what a second channel appended, and still ends where the file now ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/channels.hpp"

namespace marvex {
namespace fs = std::filesystem;

namespace {

std::string tmpname(const char* what)
{
    return (fs::temp_directory_path() / ("marvex_recstream_" + std::to_string(::getpid()) + "_" + what)).string();
}

// Record k holds k+1 ints k, k, ...; short ones go out in one write, long ones
// (1000 ints) through the general path.
std::vector<int> channelsrecordstream_record(int k, bool longrec) { return std::vector<int>(longrec ? 1000 : static_cast<std::size_t>(k + 1), k); }

void expectrecord(ChannelTable& io, int unit, int k, bool longrec)
{
    std::vector<unsigned char> rec;
    ASSERT_EQ(io.readrecord(unit, rec), RecRead::Ok) << "record " << k;
    const std::vector<int> want = channelsrecordstream_record(k, longrec);
    ASSERT_EQ(rec.size(), want.size() * sizeof(int)) << "record " << k;
    EXPECT_EQ(std::memcmp(rec.data(), want.data(), rec.size()), 0) << "record " << k;
}

TEST(ChannelRecordStream, ReadsWhatAnotherChannelAppends)
{
    for (int marker : {4, 8}) {
        for (bool longrec : {false, true}) {
            const std::string file = tmpname("grow.bin");
            ChannelTable io;
            ASSERT_TRUE(io.open(71, file, FileStatus::Replace, FileForm::Unformatted));
            io.setrecordmarker(71, marker);
            for (int k = 0; k < 3; ++k) {
                const auto r = channelsrecordstream_record(k, longrec);
                io.writerec(71, r.data(), r.size() * sizeof(int));
            }
            io.flush(71);
            ASSERT_TRUE(io.open(72, file, FileStatus::Old, FileForm::Unformatted));
            expectrecord(io, 72, 0, longrec);
            expectrecord(io, 72, 1, longrec);
            // Two more records appended while the reader is inside the file.
            for (int k = 3; k < 5; ++k) {
                const auto r = channelsrecordstream_record(k, longrec);
                io.writerec(71, r.data(), r.size() * sizeof(int));
            }
            io.flush(71);
            for (int k = 2; k < 5; ++k) expectrecord(io, 72, k, longrec);
            std::vector<unsigned char> rec;
            EXPECT_EQ(io.readrecord(72, rec), RecRead::End);
            io.closeall();
            fs::remove(file);
        }
    }
}

TEST(ChannelRecordStream, EndsWhereAShortenedFileNowEnds)
{
    const std::string file = tmpname("shrink.bin");
    ChannelTable io;
    ASSERT_TRUE(io.open(71, file, FileStatus::Replace, FileForm::Unformatted));
    for (int k = 0; k < 4; ++k) {
        const auto r = channelsrecordstream_record(k, false);
        io.writerec(71, r.data(), r.size() * sizeof(int));
    }
    io.flush(71);
    ASSERT_TRUE(io.open(72, file, FileStatus::Old, FileForm::Unformatted));
    expectrecord(io, 72, 0, false);
    // The writer starts over: the file now holds two records, and the reader stands at the
    // end of the first.
    io.rewind(71);
    for (int k = 0; k < 2; ++k) {
        const auto r = channelsrecordstream_record(k, false);
        io.writerec(71, r.data(), r.size() * sizeof(int));
    }
    io.flush(71);
    expectrecord(io, 72, 1, false);
    std::vector<unsigned char> rec;
    EXPECT_EQ(io.readrecord(72, rec), RecRead::End);
    io.closeall();
    fs::remove(file);
}

}  // namespace

}  // namespace marvex
