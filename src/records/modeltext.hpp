// The text of a NASTRAN model file and of its include files as the scans of the model read
// it. A scan streams each file it visits through a buffer of its own (a few hundred kB,
// refilled with pread from the offset it needs), so a model of any size costs a scan the
// same small memory, the bytes come from the page cache as a line count reads them, and a
// scan of one card kind reads only its stretch of a file. Mapping the files instead would
// cost a page-table entry per page and scan, several times the read itself on a virtual
// machine, or hold the whole text resident.
//
// A line handed on by a stream stays valid only until the next line is asked for: the
// readers copy the lines they keep (nastran_walk.hpp). A model file reached through a
// channel with no file name is read once into memory and walked there. The buffer is a
// text window (common/textwindow.hpp): a read that fails throws its TextReadError.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/textwindow.hpp"

namespace marvex {

// The model file's text when it comes from a channel with no file name.
struct ModelText {
    std::string channel;
};

// True when `path` is a regular file that can be opened for reading.
bool readablefile(const std::string& path);

class TextStream {
public:
    TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream() { close(); }

    // Streams the file at `path`, its pieces read by `read` (nullptr: pread); false (and an
    // empty text) when it cannot be opened or is not a regular file.
    bool open(const std::string& path, PieceRead read = nullptr);
    // Walks a text held in memory (it must outlive the walk).
    void hold(std::string_view text);
    void close();

    // The line that starts at byte `pos` and ends at its line end, at `stop` or at the end of
    // the text, whichever comes first (without the line end); `next` is the offset after it.
    // False when `pos` is at or past the end or `stop`. Throws TextReadError when the
    // file cannot be read.
    bool line(std::size_t pos, std::size_t stop, std::string_view& text, std::size_t& next);

private:
    void fill(std::size_t pos);

    TextWindow window_;       // the file's bytes [start, start + size) around the line
    std::size_t want_ = 0;    // the window's size: larger for a line longer than it
    bool held_ = false;
    std::string_view text_;   // the held text
};

}  // namespace marvex
