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

namespace marvex {

inline constexpr std::size_t kRowBlock = 8192;  // rows per block

// Threads a loop may use: the cores this process may run on.
std::size_t rowthreads();

// Calls body(begin, end) for the blocks [begin, end) of [0, n). The body writes only what
// belongs to its own rows and should not throw (a fault found in a row is noted in that
// row and acted on after the loop); an exception that does escape a block is passed on
// once every block has ended, the one of the first such block.
void forrowblocks(std::size_t n, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace marvex
