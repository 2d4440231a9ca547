// How the text readers cut a file: they hold it a window at a time and parse each window
// in blocks of about `block` bytes on the cores (common/parallel.hpp), each block starting
// at a line start.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace marvex {

// The defaults suit large files; tests make both small so that a small file has many
// windows and blocks.
struct TextBlocks {
    std::size_t window = std::size_t{32} << 20;
    std::size_t block = std::size_t{1} << 20;
};

// The starts of the blocks of `text`: 0, then offsets just after a line end, about `block`
// bytes apart (a block holds at least one whole line). `block` 0 gives one block.
std::vector<std::size_t> lineblocks(std::string_view text, std::size_t block);

}  // namespace marvex
