// Loops over the rows of large arrays (a million node entries or elements) spread over the
// cores in fixed blocks. Each row's result depends on that row alone, so the results are
// the same whatever the number of threads; sums over rows stay with the caller, in row
// order. A loop of one block runs on the calling thread.
//
// The threads are started for the loop and joined at its end, so that no thread waits
// (spinning) for work between loops: the set-up runs its loops with serial work between
// them, and idle spinning threads would cost more CPU time than the loops themselves.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace marvex {

inline constexpr std::size_t kRowBlock = 8192;  // rows per block

// Threads a loop may use: the cores this process may run on.
std::size_t rowthreads();

// Calls body(begin, end) for the blocks [begin, end) of [0, n). The body writes only what
// belongs to its own rows and should not throw (a fault found in a row is noted in that
// row and acted on after the loop); an exception that does escape a block is passed on
// once every block has ended, the one of the first such block.
void forrowblocks(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body);

// Calls body(b) for each block b of [0, nblocks), spread over the cores; each block writes
// only its own results, which the caller joins in block order. Exceptions as above.
void foreachblock(std::size_t nblocks, const std::function<void(std::size_t)>& body);

// How the text readers cut a file: they hold it a window at a time and parse each window
// in blocks of about `block` bytes on the cores. The defaults suit large files; tests make
// both small so that a small file has many windows and blocks.
struct TextBlocks {
    std::size_t window = std::size_t{32} << 20;
    std::size_t block = std::size_t{1} << 20;
};

// The starts of the blocks of `text`: 0, then offsets just after a line end, about `block`
// bytes apart (a block holds at least one whole line). `block` 0 gives one block.
std::vector<std::size_t> lineblocks(std::string_view text, std::size_t block);

}  // namespace marvex
