// Small geometric, list and sorting helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/geometry.hpp"
#include "common/packedlists.hpp"
#include "common/sorting.hpp"

namespace marvex {

namespace {

// Checks small numeric helpers on inputs where a plain implementation would go astray: the angle
// at the origin, a zero vector, collinear points, sums beyond 32 bits, signed zeros and NaN.
// Results are compared exactly where the arithmetic allows and within a tolerance elsewhere.
TEST(Atan2z, ZeroAtTheOriginAndPlatformElsewhere)
{
    EXPECT_EQ(atan2z(0.0, 0.0), 0.0);
    EXPECT_EQ(atan2z(-0.0, -0.0), 0.0);
    EXPECT_DOUBLE_EQ(atan2z(0.0, -1.0), std::numbers::pi);
    EXPECT_EQ(atan2z(-0.0, -1.0), std::atan2(-0.0, -1.0));
    EXPECT_DOUBLE_EQ(atan2z(1.0, 1.0), std::numbers::pi / 4);
}

TEST(Unitvec, NormalisesAndLeavesZeroAlone)
{
    Vec3 v{3, 0, 4};
    unitvec(v);
    EXPECT_EQ(v, (Vec3{0.6, 0, 0.8}));
    Vec3 z{0, 0, 0};
    unitvec(z);
    EXPECT_EQ(z, (Vec3{0, 0, 0}));
}

TEST(Frame3pt, AxesFromThreePoints)
{
    EXPECT_EQ(frame3pt({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), (Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Origin (1,1,1), z along basic x, x-z plane holding basic y: x = y, y = z.
    Mat3 m = frame3pt({1, 1, 1}, {4, 1, 1}, {1, 3, 1});
    // The nine values run column by column: x is (0,1,0), y is (0,0,1) and z is (1,0,0).
    const Mat3 expect{0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[static_cast<std::size_t>(i)], expect[static_cast<std::size_t>(i)], 1e-15);
}

TEST(Frame3pt, CollinearPointsGiveZeroColumnsNotNaN)
{
    // No x-z plane is defined here, so x and y come out as zero while z remains valid.
    Mat3 m = frame3pt({0, 0, 0}, {0, 0, 2}, {0, 0, 5});
    EXPECT_EQ(m, (Mat3{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(Surfnodeoff, OffsetsOfSurfacesAndLenses)
{
    // Slot 0 is a placeholder. Surface 3 starts after 5 + 7 = 12 nodes; negative ids follow all
    // the surfaces, so -1 starts at 14 and -2 at 14 + 4 = 18.
    const std::vector<int> cnts{0, 5, 7, 2}, solcnts{0, 4, 9};
    const std::pair<int, std::int64_t> cases[] = {{0, 0}, {1, 0}, {2, 5}, {3, 12}, {-1, 14}, {-2, 18}};
    for (const auto& [id, off] : cases) EXPECT_EQ(surfnodeoff(id, 3, cnts, solcnts), off) << "id " << id;
}

TEST(Surfnodeoff, SumsDoNotWrapAt32Bits)
{
    const std::vector<int> cnts{0, 2'000'000'000, 2'000'000'000, 1};
    EXPECT_EQ(surfnodeoff(3, 3, cnts, std::vector<int>{0}), 4'000'000'000LL);
}

TEST(Surfnodeoff, SlotBeyondTheTableIsACallerError)
{
    const std::vector<int> cnts{0, 5};
    EXPECT_THROW(surfnodeoff(5, 1, cnts, cnts), std::out_of_range);
}

TEST(Sortdbl, AscendingAndStable)
{
    std::vector<double> x{3, 1, 2, 1};
    sortdbl(x);
    EXPECT_EQ(x, (std::vector<double>{1, 1, 2, 3}));
    // -0.0 and 0.0 compare equal: their input order is kept.
    std::vector<double> z{0.0, -0.0, -1.0};
    sortdbl(z);
    EXPECT_EQ(z[0], -1.0);
    // The sign bit is tested because == cannot tell the two zeros apart.
    EXPECT_FALSE(std::signbit(z[1]));
    EXPECT_TRUE(std::signbit(z[2]));
}

TEST(Sortdbl, NaNGoesLast)
{
    std::vector<double> x{2, std::nan(""), 1};
    sortdbl(x);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_TRUE(std::isnan(x[2]));
}

}  // namespace

}  // namespace marvex
