// Text windows of a file: the bytes of any stretch, read in pieces on the cores at any
// thread count, reads the system interrupts or cuts short resumed, and a read that fails
// part-way reported with the file and the system's message instead of being taken for the
// end of the file.
#include "common/textwindow.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "../support/onecore.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::FirstCores;
using testing::TempDir;

// About 3.5 MB of numbered lines: a window of it spans several 1 MB pieces.
std::string textwindow_bytes()
{
    std::string text;
    for (int n = 0; text.size() < (std::size_t{7} << 19); ++n) text += "line " + std::to_string(n) + " of the window test\n";
    return text;
}

std::string textwindow_file(const TempDir& dir, const std::string& text)
{
    const std::string path = dir.file("window.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Every other read is interrupted, and every read that is not gives at most 1000 bytes.
ssize_t interruptedread(int fd, void* buf, std::size_t bytes, off_t at)
{
    static std::atomic<unsigned> calls{0};
    if (calls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::pread(fd, buf, std::min<std::size_t>(bytes, 1000), at);
}

// Reads fail with an input/output error from 2.5 MB on, as a disk or a network file
// system may fail part-way through a file.
constexpr off_t kFailFrom = off_t{5} << 19;
ssize_t failingread(int fd, void* buf, std::size_t bytes, off_t at)
{
    if (at + static_cast<off_t>(bytes) > kFailFrom) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buf, bytes, at);
}

TEST(TextWindow, AnyStretchIsTheFilesBytesAtAnyThreadCount)
{
    TempDir dir;
    const std::string text = textwindow_bytes();
    const std::string path = textwindow_file(dir, text);
    for (int threads : {1, 2, 3, 64}) {
        FirstCores cores(threads);
        TextWindow w;
        ASSERT_TRUE(w.open(path));
        EXPECT_EQ(w.size(), text.size());
        for (auto [from, want] : {std::pair<std::size_t, std::size_t>{0, 10}, {5, 3u << 20}, {1u << 20, 1u << 20},
                                  {text.size() - 100, 1000}, {text.size(), 10}}) {
            const std::string_view got = w.fill(from, want);
            EXPECT_TRUE(got == std::string_view(text).substr(from, want)) << from << " " << want;
            EXPECT_EQ(w.start(), from);
            EXPECT_EQ(w.atend(), from + want > text.size());
        }
        // Sliding on: the rest of the window kept, the file read on after it, to its end.
        w.fill(0, 1000000);
        std::size_t at = 0;
        while (!w.atend()) {
            const std::string_view got = w.slide(400000, 1500000);
            at += 400000;
            ASSERT_TRUE(got == std::string_view(text).substr(at, 1500000)) << at;
            EXPECT_EQ(w.start(), at);
        }
    }
}

TEST(TextWindow, InterruptedAndShortReadsAreResumed)
{
    TempDir dir;
    const std::string text = textwindow_bytes();
    const std::string path = textwindow_file(dir, text);
    TextWindow w;
    ASSERT_TRUE(w.open(path, &interruptedread));
    EXPECT_TRUE(w.fill(3, text.size() - 3) == std::string_view(text).substr(3));
    EXPECT_FALSE(w.atend());
    EXPECT_TRUE(w.slide(0, text.size()) == std::string_view(text).substr(3));
    EXPECT_TRUE(w.atend());
}

TEST(TextWindow, AReadThatFailsPartWayIsAnErrorNotTheEndOfTheFile)
{
    TempDir dir;
    const std::string text = textwindow_bytes();
    const std::string path = textwindow_file(dir, text);
    for (int threads : {1, 3}) {
        FirstCores cores(threads);
        TextWindow w;
        ASSERT_TRUE(w.open(path, &failingread));
        // The first windows read; the one that reaches the failing stretch does not.
        EXPECT_TRUE(w.fill(0, 1u << 20) == std::string_view(text).substr(0, 1u << 20));
        try {
            w.slide(1000, 4u << 20);
            ADD_FAILURE() << "a failed read was taken for the end of the file";
        } catch (const TextReadError& e) {
            EXPECT_EQ(e.file, path);
            EXPECT_EQ(e.reason, std::strerror(EIO));
            const std::vector<std::string> lines = textreaderror(e);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], " **Error: Read error in file " + path);
            EXPECT_EQ(lines[1], "   " + std::string(std::strerror(EIO)));
        }
        EXPECT_THROW(w.fill(2u << 20, 1u << 20), TextReadError);
    }
}

TEST(TextWindow, OnlyRegularFilesOpen)
{
    TempDir dir;
    TextWindow w;
    EXPECT_FALSE(w.open(dir.file("missing.txt")));
    EXPECT_FALSE(w.open(dir.path.string()));
    EXPECT_FALSE(w.open(""));
    EXPECT_FALSE(w.isopen());
    const std::string path = textwindow_file(dir, "one line\n");
    ASSERT_TRUE(w.open(path));
    EXPECT_EQ(w.fill(0, 100), "one line\n");
    EXPECT_TRUE(w.atend());
}

}  // namespace
}  // namespace marvex
