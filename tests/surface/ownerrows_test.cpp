// Rows grouped by owner: stretches when every owner's rows are together, a list otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "surface/ownerrows.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

std::vector<std::size_t> listed(const RowList& r)
{
    return std::vector<std::size_t>(r.begin(), r.end());
}

TEST(GroupByOwner, StretchesAndMixedOwners)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> owners;  // owner of each row (0 none)
        bool mixed;
    };
    const std::vector<Case> cases{
        {"owners together", {1, 1, 1, 2, 2, 3}, false},
        {"rows of no owner between owners", {0, 1, 1, 0, 3, 3}, false},
        {"an owner taken up again", {1, 2, 1, 3}, true},
        {"an owner broken by rows of none", {2, 0, 2}, true},
        {"owner numbers past the last count as none", {1, 9, 1}, true},
        {"no rows", {}, false},
    };
    for (const Case& c : cases) {
        OwnerRows g = groupbyowner(c.owners.size(), 3, [&](std::size_t r) { return c.owners[r]; });
        EXPECT_EQ(g.mixed, c.mixed) << c.what;
        for (std::size_t o = 0; o <= 4; ++o) {
            std::vector<std::size_t> want;
            for (std::size_t r = 0; r < c.owners.size(); ++r)
                if (o >= 1 && o <= 3 && c.owners[r] == o) want.push_back(r);
            RowList rows = g.of(o);
            EXPECT_EQ(listed(rows), want) << c.what << ", owner " << o;
            EXPECT_EQ(rows.size(), want.size()) << c.what;
            for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[i], want[i]) << c.what;
        }
    }
}

// Large tables are grouped in fixed blocks of rows on the cores: at any thread count the
// grouping is the one a single walk gives, for owners that run across block ends, an
// owner taken up again in a later block, blocks of no owner at all and a table that ends
// inside a block.
TEST(GroupByOwner, TheSameAtAnyThreadCount)
{
    const std::size_t n = 5 * kRowBlock + 77;
    std::vector<std::size_t> together(n), mixed(n);
    for (std::size_t r = 0; r < n; ++r) {
        together[r] = r < kRowBlock + 5 ? 1 : r < 3 * kRowBlock ? 0 : r < 3 * kRowBlock + 9 ? 2 : 3;
        mixed[r] = r < 2 * kRowBlock ? (r % 3 == 0 ? 0 : 1 + r % 2) : r < 3 * kRowBlock ? 0 : r % 1000 < 500 ? 3 : 1;
    }
    for (const auto* owners : {&together, &mixed}) {
        auto ownerof = [&](std::size_t r) { return (*owners)[r]; };
        OwnerRows one;
        {
            testing::OneCore guard;
            one = groupbyowner(n, 3, ownerof);
        }
        EXPECT_EQ(one.mixed, owners == &mixed);
        for (std::size_t o = 1; o <= 3; ++o) {
            std::vector<std::size_t> want;
            for (std::size_t r = 0; r < n; ++r)
                if ((*owners)[r] == o) want.push_back(r);
            EXPECT_EQ(listed(one.of(o)), want) << o;
        }
        for (int threads : {2, 3, 5, 64}) {
            testing::FirstCores guard(threads);
            OwnerRows many = groupbyowner(n, 3, ownerof);
            EXPECT_EQ(many.mixed, one.mixed) << threads;
            EXPECT_EQ(many.start, one.start) << threads;
            EXPECT_EQ(many.count, one.count) << threads;
            for (std::size_t o = 0; o <= 3; ++o) EXPECT_EQ(listed(many.of(o)), listed(one.of(o))) << threads << " owner " << o;
        }
    }
}

TEST(GroupByOwner, OwnerNumbersOfSlotsAndLenses)
{
    EXPECT_EQ(ownernumber(2, 3, 2), 2u);
    EXPECT_EQ(ownernumber(-1, 3, 2), 4u);
    EXPECT_EQ(ownernumber(-2, 3, 2), 5u);
    EXPECT_EQ(ownernumber(-3, 3, 2), 0u);
    EXPECT_EQ(ownernumber(4, 3, 2), 0u);
    EXPECT_EQ(ownernumber(0, 3, 2), 0u);
}

}  // namespace
}  // namespace marvex
