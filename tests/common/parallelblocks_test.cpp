// Loops over rows in fixed blocks on several threads.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "common/parallelblocks.hpp"

namespace marvex {
namespace {

// Checks that forrowblocks hands out each row exactly once and that a throw in one block surfaces
// only after the other blocks have run; the callbacks write shared vectors without a lock, which
// works because each block touches just its own rows and its own size entry.
TEST(ForRowBlocks, EveryRowOnceInBlocksOfTheFixedSize)
{
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, kRowBlock, 5 * kRowBlock + 17}) {
        std::vector<int> seen(n, 0);
        // Rounded up: 5 * kRowBlock + 17 rows give 6 entries, the last for 17 rows; 0 rows give
        // none.
        std::vector<std::size_t> sizes((n + kRowBlock - 1) / kRowBlock, 0);
        forrowblocks(n, [&](std::size_t begin, std::size_t end) {
            EXPECT_EQ(begin % kRowBlock, 0u);
            sizes[begin / kRowBlock] = end - begin;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), std::size_t{0}), n) << n;
        for (int v : seen) EXPECT_EQ(v, 1);
        for (std::size_t b = 0; b + 1 < sizes.size(); ++b) EXPECT_EQ(sizes[b], kRowBlock);
    }
    EXPECT_GE(rowthreads(), 1u);
}

TEST(ForRowBlocks, AnExceptionOfABlockIsPassedOnAfterTheLoop)
{
    std::vector<int> done(4 * kRowBlock, 0);
    EXPECT_THROW(forrowblocks(done.size(),
                              [&](std::size_t begin, std::size_t end) {
                                  for (std::size_t i = begin; i < end; ++i) done[i] = 1;
                                  // Thrown after this block has marked its rows, so the sum below
                                  // can still reach the full count.
                                  if (begin == 2 * kRowBlock) throw std::runtime_error("row fault");
                              }),
                 std::runtime_error);
    // The other blocks ran to their end.
    EXPECT_EQ(std::accumulate(done.begin(), done.end(), 0), static_cast<int>(done.size()));
}

}  // namespace
}  // namespace marvex
