// Large arrays backed ahead of their first touch, on the caller's thread or on others.
#include "common/prefault.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "common/hugepages.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

TEST(Prefault, ArraysFilledWhileBackedHoldWhatWasWritten)
{
    for (std::size_t n : {std::size_t{1000}, std::size_t{9} << 20}) {  // below the threshold, and 72 MB over several threads
        std::vector<std::uint64_t> v;
        {
            PrefaultTask task;
            reservebehind(task, v, n);
            EXPECT_GE(v.capacity(), n);
            EXPECT_EQ(task.workers.empty(), n < 1000000) << n;
            for (std::size_t k = 0; k < n; ++k) v.push_back(k * 3);
        }  // the task waits here
        std::uint64_t sum = std::accumulate(v.begin(), v.end(), std::uint64_t{0});
        EXPECT_EQ(sum, 3 * (n * (n - 1) / 2)) << n;
    }
}

TEST(Prefault, ATaskBacksSeveralRanges)
{
    std::vector<char> a(std::size_t{16} << 20, 'a'), b(std::size_t{16} << 20, 'b');
    PrefaultTask task;
    startprefault(task, a.data(), a.size());
    startprefault(task, b.data(), b.size());  // backing pages already written changes nothing
    EXPECT_EQ(task.workers.size(), 2u);
    waitprefault(task);
    EXPECT_TRUE(task.workers.empty());
    waitprefault(task);  // waiting on an idle task is harmless
    EXPECT_EQ(std::count(a.begin(), a.end(), 'a'), static_cast<long>(a.size()));
    EXPECT_EQ(std::count(b.begin(), b.end(), 'b'), static_cast<long>(b.size()));
    startprefault(task, nullptr, std::size_t{64} << 20);  // no range: nothing started
    EXPECT_TRUE(task.workers.empty());
}

TEST(Prefault, RangesBackedOnSeveralCoresKeepWhatTheyHold)
{
    // 40 MB and a ragged end: stretches of whole pages, the last one shorter.
    std::vector<std::uint32_t> v((std::size_t{10} << 20) + 777);
    for (std::size_t k = 0; k < v.size(); k += 1000) v[k] = static_cast<std::uint32_t>(k);
    for (int cores : {1, 2, 3, 5, 64}) {
        testing::FirstCores guard(cores);
        prefaultrange(v.data(), v.size() * sizeof v[0]);
        prefaultrange(v.data() + 1, 1000);  // below the size where a call pays: nothing
        prefaultrange(nullptr, std::size_t{64} << 20);
    }
    for (std::size_t k = 0; k < v.size(); ++k) ASSERT_EQ(v[k], k % 1000 == 0 ? k : 0u) << k;
}

TEST(HugePages, LargeVectorsStartOnAHugePageAndKeepTheirValues)
{
    LargeVector<int> big;
    big.reserve(std::size_t{3} << 20);  // 12 MB
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % (std::uintptr_t{2} << 20), 0u);
    for (int k = 0; k < (3 << 20); ++k) big.push_back(k);
    EXPECT_EQ(big.back(), (3 << 20) - 1);
    LargeVector<int> small(10, 7);  // below a huge page: from the heap
    EXPECT_EQ(small[9], 7);
}

}  // namespace
}  // namespace marvex
