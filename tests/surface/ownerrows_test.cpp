// Rows grouped by owner: stretches when every owner's rows are together, a list otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "surface/ownerrows.hpp"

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
