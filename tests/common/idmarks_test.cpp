// The pieces of the deck's id ranges and the marks the model's readers set in them: a range
// holds an id of the model when one of its pieces was marked, however the ranges overlap,
// and marks set from several threads at once are the same as from one.
#include "common/idmarks.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace marvex {
namespace {

TEST(IdMarks, RangesOverlappingEachOtherKeepTheirOwnAnswer)
{
    IdMarks m;
    m.build({{1, 5}, {3, 8}, {10, 10}, {20, 15}, {-7, -3}});
    EXPECT_FALSE(m.empty());
    m.mark(4);   // in both of the first two ranges
    m.mark(9);   // in none
    m.mark(20);  // in the reversed range, which holds no id
    m.mark(-5);
    EXPECT_TRUE(m.any(1, 5));
    EXPECT_TRUE(m.any(3, 8));
    EXPECT_FALSE(m.any(6, 8));
    EXPECT_FALSE(m.any(10, 10));
    EXPECT_FALSE(m.any(15, 20));
    EXPECT_TRUE(m.any(-7, -3));
    m.mark(10);
    EXPECT_TRUE(m.any(10, 10));
    EXPECT_TRUE(m.any(9, 11));  // a range among the pieces, not one of those given
}

TEST(IdMarks, NoRangesMarkNothing)
{
    IdMarks m;
    m.build({});
    EXPECT_TRUE(m.empty());
    m.mark(1);
    EXPECT_FALSE(m.any(0, 100));
}

TEST(IdMarks, MarksFromSeveralThreadsAtOnceAreThoseOfOne)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (int k = 0; k < 200; ++k) ranges.emplace_back(1000 * k, 1000 * k + 10);
    IdMarks one, many;
    one.build(ranges);
    many.build(ranges);
    for (std::int64_t id = 0; id < 200000; id += 7) one.mark(id);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&many, t] {
            for (std::int64_t id = t * 7; id < 200000; id += 28) many.mark(id);
        });
    for (std::thread& t : threads) t.join();
    for (const auto& [a, b] : ranges) EXPECT_EQ(one.any(a, b), many.any(a, b)) << a;
}

}  // namespace
}  // namespace marvex
