// Model files streamed through a buffer per scan.
#include "records/modeltext.hpp"

#include <cstring>

namespace marvex {

namespace {

// First window size asked for; fill doubles it when a single line does not fit.
constexpr std::size_t kChunk = std::size_t{256} << 10;  // bytes read at once

}  // namespace

bool readablefile(const std::string& path)
{
    TextStream t;
    return t.open(path);
}

bool TextStream::open(const std::string& path, PieceRead read)
{
    // Closing first drops a held text and puts the window size back to kChunk, so a size grown for
    // one file is not carried to the next.
    close();
    return window_.open(path, read);
}

void TextStream::hold(std::string_view text)
{
    close();
    held_ = true;
    text_ = text;
}

void TextStream::close()
{
    window_.close();
    want_ = kChunk;
    held_ = false;
    text_ = {};
}

void TextStream::fill(std::size_t pos)
{
    const std::string_view in = window_.text();
    // A full window that already starts at pos held no line end, so reading the same size again
    // would make no progress; 256 KiB becomes 512 KiB, then 1 MiB.
    if (pos == window_.start() && in.size() == want_ && !window_.atend()) want_ *= 2;  // a line longer than the buffer
    window_.fill(pos, want_);
}

bool TextStream::line(std::size_t pos, std::size_t stop, std::string_view& text, std::size_t& next)
{
    if (held_) {
        std::size_t end = text_.size() < stop ? text_.size() : stop;
        if (pos >= end) return false;
        const char* from = text_.data() + pos;
        std::size_t left = end - pos;
        const void* nl = std::memchr(from, '\n', left);
        std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from) : left;
        text = std::string_view(from, len);
        next = pos + (nl ? len + 1 : len);
        return true;
    }
    if (!window_.isopen() || pos >= stop) return false;
    for (;;) {
        const std::size_t base = window_.start();
        const std::string_view in = window_.text();
        // A pos just past the window's last byte is let in: with nothing available, the
        // end-of-file test below can then return false.
        if (pos >= base && pos - base <= in.size()) {
            std::size_t avail = base + in.size() - pos;
            std::size_t limit = stop - pos < avail ? stop - pos : avail;
            const char* from = in.data() + (pos - base);
            const void* nl = limit > 0 ? std::memchr(from, '\n', limit) : nullptr;
            if (nl) {
                auto len = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                text = std::string_view(from, len);
                next = pos + len + 1;
                return true;
            }
            // When limit is below avail, stop lies inside the window: with stop 10 bytes on and 50
            // available, limit is 10.
            if (limit < avail || window_.atend()) {
                // The line ends at the stop or at the end of the file.
                if (limit == 0) return false;
                text = std::string_view(from, limit);
                next = pos + limit;
                return true;
            }
        }
        // Refilling from pos puts the start of the line at the window's front, so a line cut by
        // the window's end comes out as one piece.
        fill(pos);
    }
}

}  // namespace marvex
