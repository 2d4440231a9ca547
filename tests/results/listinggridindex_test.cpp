// The grid index that the listing and punch readers look grid ids up in.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

// The grid index of the listing and punch readers gives the entries of an id in entry
// order, surface and lens entries apart, whether its ids are dense (an array by id) or
// sparse (a hash map), and nothing for an id no entry has.
TEST(ListingFrame, GridIndexDenseAndSparse)
{
    struct Case {
        std::vector<std::array<int, 2>> rows;  // surface slot (< 0: lens), grid id
    };
    const Case cases[] = {
        {{{1, 5}, {1, 7}, {-1, 5}, {2, 5}, {1, 6}}},               // dense: 5..7
        {{{1, 5}, {1, 1000000000}, {-1, 5}, {2, 5}, {1, 6}}},      // sparse
        {{{1, -3}, {1, 2}, {-1, -3}, {2, -3}, {1, 6}}},            // dense with negative ids
    };
    for (const Case& c : cases) {
        GridArrays g;
        creategridarrays(g, static_cast<std::int64_t>(c.rows.size()), 1);
        for (std::size_t k = 0; k < c.rows.size(); ++k) g.gridtab[k] = {c.rows[k][0], c.rows[k][1], 0, 0, 0};
        g.ngt = static_cast<std::int64_t>(c.rows.size());
        for (bool lenses : {false, true}) {
            const ListGridIndex idx = listgridindex(g, lenses);
            for (std::size_t k = 0; k < c.rows.size(); ++k) {
                std::vector<std::int32_t> want;
                for (std::size_t j = 0; j < c.rows.size(); ++j)
                    if (c.rows[j][1] == c.rows[k][1] && (lenses ? c.rows[j][0] < 0 : c.rows[j][0] > 0))
                        want.push_back(static_cast<std::int32_t>(j + 1));
                const auto got = idx.of(c.rows[k][1]);
                EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.end()), want) << "id " << c.rows[k][1];
            }
            for (std::int32_t missing : {-2147483647 - 1, -4, 0, 4, 8, 999999999, 2147483647})
                EXPECT_TRUE(idx.of(missing).empty()) << "id " << missing;
        }
    }
}

}  // namespace
}  // namespace marvex
