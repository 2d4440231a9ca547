// Bulk-data text gathered in one buffer and handed to an equation channel in blocks of
// about a megabyte. The equation writers of large slots produce hundreds of megabytes of
// cards: building them in place in one reused buffer, instead of a string per line or per
// card, and writing them a block at a time keeps the run to one pass over the text and a
// few large writes. Writes made straight to the channel must wait for a flush, so that the
// file keeps its order; a writer flushes before anything that may stop the run, so that a
// stopped run leaves the same file it would have left line by line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marvex {

class ChannelTable;

struct CardBlock {
    CardBlock(ChannelTable& io, int unit);
    // Flushes what is left; a write that fails there throws as every channel write does.
    ~CardBlock() noexcept(false);
    CardBlock(const CardBlock&) = delete;
    CardBlock& operator=(const CardBlock&) = delete;

    ChannelTable& io;
    int unit;
    std::string text;  // whole lines, each ending in '\n'

    // Appends one line.
    void line(std::string_view l)
    {
        text.append(l);
        text.push_back('\n');
    }
    // Writes the gathered lines once they fill a block; callers call it between lines.
    void full()
    {
        if (text.size() >= kBlockBytes) flush();
    }
    // Writes every gathered line to the channel.
    void flush();

    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
};

}  // namespace marvex
