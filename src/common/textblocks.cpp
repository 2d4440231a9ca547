// The line-aligned blocks of a text window.
#include "common/textblocks.hpp"

#include <cstring>

namespace marvex {

std::vector<std::size_t> lineblocks(std::string_view text, std::size_t block)
{
    std::vector<std::size_t> starts{0};
    if (block == 0) return starts;
    std::size_t at = block;
    while (at < text.size()) {
        // The search starts one byte early so that a line end just before `at` counts:
        // "abc\ndef\n" with block 4 is cut at 4, not later.
        const void* nl = std::memchr(text.data() + at - 1, '\n', text.size() - at + 1);
        if (nl == nullptr) break;
        const auto next = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        // A line end that closes the text starts no block, as it would be empty.
        if (next >= text.size()) break;
        starts.push_back(next);
        at = next + block;
    }
    return starts;
}

}  // namespace marvex
