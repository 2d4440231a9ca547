// A text file read a window at a time: the one reader under the bulk-data read, the
// include scan and the punch read. It owns the file handle and the window's buffer (kept
// from window to window, on huge pages once it is large), reads a large window in pieces
// on the cores so that the copy out of the page cache is not one thread's work, and goes
// on after a read that the system interrupted or cut short.
//
// A read that fails is never taken for the end of the file: the window throws a
// TextReadError naming the file and the system's message, and the reader that asked for
// the window (one floor up, where runs are stopped) stops the run with the lines of
// `textreaderror`. Only a read that returns nothing ends the file, which is then shorter
// than it was (a file cut short while it is read ends where it was cut, as a read line by
// line finds it).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

// The system read of one piece: pread's contract (the bytes read, 0 at the end of the file,
// -1 with errno set). Tests give one that fails part-way.
using PieceRead = ssize_t (*)(int fd, void* buf, std::size_t bytes, off_t offset);

// A read of `file` that failed, with the system's message.
struct TextReadError {
    std::string file;
    std::string reason;
};

// The message of a failed read, the same for every reader of text windows:
// " **Error: Read error in file <file>" and "   <the system's message>".
std::vector<std::string> textreaderror(const TextReadError& e);

class TextWindow {
public:
    TextWindow() = default;
    TextWindow(const TextWindow&) = delete;
    TextWindow& operator=(const TextWindow&) = delete;
    ~TextWindow();

    // Opens the regular file `path` for reading; false (nothing open) when it cannot be
    // opened or is not a regular file. `read` reads the pieces (nullptr: pread).
    bool open(const std::string& path, PieceRead read = nullptr);
    void close();
    bool isopen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }

    // The window becomes the file's bytes [from, from + want), fewer where the file ends.
    std::string_view fill(std::uint64_t from, std::size_t want);
    // The window's first `drop` bytes are dropped, the rest moved to its start, and the
    // file's bytes after them read on until the window holds `want` bytes (fewer where the
    // file ends).
    std::string_view slide(std::size_t drop, std::size_t want);

    std::string_view text() const { return std::string_view(bytes_, have_); }
    // The file offset of the window's first byte.
    std::uint64_t start() const { return start_; }
    // The window reaches the end of the file: the last read met it.
    bool atend() const { return atend_; }

private:
    void room(std::size_t want, std::size_t keep);
    std::size_t readat(char* to, std::uint64_t at, std::size_t want);

    int fd_ = -1;
    PieceRead read_ = nullptr;
    std::string path_;
    std::uint64_t size_ = 0;
    char* bytes_ = nullptr;
    std::size_t room_ = 0, have_ = 0;
    std::uint64_t start_ = 0;
    bool atend_ = false;
};

}  // namespace marvex
