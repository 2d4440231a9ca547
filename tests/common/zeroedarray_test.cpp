// Zero-filled working arrays: created zero, sized and filled as the set-up steps do.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/zeroedarray.hpp"

namespace marvex {
namespace {

TEST(ZeroedArray, CreatedZeroSmallAndOnHugePages)
{
    // Below and above the size that is mapped on huge pages.
    for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{300000}}) {
        ZeroedArray<std::array<double, 3>> a(n);
        ASSERT_EQ(a.size(), n);
        EXPECT_EQ(a.empty(), n == 0);
        for (const auto& row : a) EXPECT_EQ(row, (std::array<double, 3>{}));
    }
}

TEST(ZeroedArray, ResizeKeepsRowsAndZeroesNewOnes)
{
    ZeroedArray<std::int32_t> a(4);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::int32_t>(i + 1);
    a.resize(2);
    EXPECT_EQ(a, (std::vector<std::int32_t>{1, 2}));
    // Rows given up and taken again come back as 0, not as their old values.
    a.resize(4);
    EXPECT_EQ(a, (std::vector<std::int32_t>{1, 2, 0, 0}));
    a.resize(600000);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[599999], 0);
}

TEST(ZeroedArray, AssignCopyAndMove)
{
    ZeroedArray<std::int32_t> a;
    a.assign(3, 7);
    EXPECT_EQ(a, (std::vector<std::int32_t>{7, 7, 7}));
    a.assign(3, 0);
    EXPECT_EQ(a, (std::vector<std::int32_t>{0, 0, 0}));
    a.assign(2, -1);
    ZeroedArray<std::int32_t> b = a;
    b[0] = 5;
    EXPECT_EQ(a, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(b, (std::vector<std::int32_t>{5, -1}));
    ZeroedArray<std::int32_t> c = std::move(b);
    EXPECT_EQ(c, (std::vector<std::int32_t>{5, -1}));
    EXPECT_TRUE(b.empty());
    c.clear();
    EXPECT_TRUE(c.empty());
    ZeroedArray<std::int32_t> d{1, 2, 3};
    EXPECT_EQ(d.back(), 3);
}

}  // namespace
}  // namespace marvex
