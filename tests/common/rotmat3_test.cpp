// The rotation matrix from three angles: the tabulated cases, the order of the turns, and
// for random angles an orthonormal matrix of determinant +1 equal to the product of three
// turns built independently.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include "common/rotmat3.hpp"

namespace marvex {
namespace {

// Compares rotmat3 with a small table, with entries worked out by formula and with products of
// Eigen turns. The angles go in as degrees, about z, x and y in that order, and the expected
// matrix is Rz * Rx * Ry; d turns degrees into radians for the expected side only. Entries are
// read by row and column counted from 1 out of column-major storage, so row 3, column 2 is m[5].
double el(const Mat3& m, int r, int c) { return m[static_cast<std::size_t>(3 * (c - 1) + (r - 1))]; }

TEST(RotationMatrix, TabulatedAngles)
{
    struct Row {
        Vec3 angles;
        int col;       // the column checked (1-3)
        Vec3 want;
    } rows[] = {
        {{0, 0, 0}, 1, {1, 0, 0}},   {{0, 0, 0}, 2, {0, 1, 0}},    {{0, 0, 0}, 3, {0, 0, 1}},
        {{90, 0, 0}, 1, {0, 1, 0}},  {{90, 0, 0}, 2, {-1, 0, 0}},  {{0, 90, 0}, 2, {0, 0, 1}},
        {{0, 0, 90}, 3, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        const Mat3 m = rotmat3(r.angles);
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(el(m, i, r.col), r.want[static_cast<std::size_t>(i - 1)], 1e-15)
                << r.angles[0] << " " << r.angles[1] << " " << r.angles[2] << " column " << r.col;
    }
    const Mat3 id = rotmat3({0, 0, 0});
    // k % 4 == 0 picks 0, 4 and 8, the diagonal. Equality can be exact because the sine and cosine
    // of zero are exactly 0 and 1.
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(id[k], k % 4 == 0 ? 1.0 : 0.0);
}

TEST(RotationMatrix, OrderOfTheTurnsMatters)
{
    const double d = 3.141592653589793 / 180.0;
    const Mat3 m = rotmat3({30, 20, 10});
    // This entry holds the second angle alone: the y turn leaves the y axis in place, and the z
    // turn leaves the third component.
    EXPECT_NEAR(el(m, 3, 2), std::sin(20 * d), 1e-15);
    EXPECT_NEAR(el(m, 1, 2), -std::sin(30 * d) * std::cos(20 * d), 1e-15);
    EXPECT_NEAR(el(m, 1, 1), std::cos(30 * d) * std::cos(10 * d) - std::sin(30 * d) * std::sin(20 * d) * std::sin(10 * d),
                1e-15);
    EXPECT_NEAR(el(m, 3, 3), std::cos(20 * d) * std::cos(10 * d), 1e-15);
    // The turns taken about x, then y, then z give another matrix.
    const Eigen::Matrix3d other = (Eigen::AngleAxisd(20 * d, Eigen::Vector3d::UnitX()) *
                                   Eigen::AngleAxisd(10 * d, Eigen::Vector3d::UnitY()) *
                                   Eigen::AngleAxisd(30 * d, Eigen::Vector3d::UnitZ()))
                                      .toRotationMatrix();
    double diff = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::fabs(other(r, c) - el(m, r + 1, c + 1)));
    // One differing entry is enough. The angles must not be mostly zero: with a single turn left,
    // both orders give the same matrix.
    EXPECT_GT(diff, 1e-3);
}

TEST(RotationMatrix, RandomAnglesGiveTheProductOfThreeTurns)
{
    std::mt19937_64 gen(20261217);
    const double d = 3.141592653589793 / 180.0;
    for (int trial = 0; trial < 200; ++trial) {
        Vec3 a;
        // The shift keeps 53 bits and the divisor is 2^53, so the quotient lies in [0, 1) and the
        // angle in [-360, 360).
        for (double& x : a) x = -360.0 + 720.0 * static_cast<double>(gen() >> 11) / 9007199254740992.0;
        const Mat3 m = rotmat3(a);
        const Eigen::Matrix3d want = (Eigen::AngleAxisd(a[0] * d, Eigen::Vector3d::UnitZ()) *
                                      Eigen::AngleAxisd(a[1] * d, Eigen::Vector3d::UnitX()) *
                                      Eigen::AngleAxisd(a[2] * d, Eigen::Vector3d::UnitY()))
                                         .toRotationMatrix();
        const Eigen::Map<const Eigen::Matrix3d> got(m.data());  // column-major, as Mat3
        EXPECT_LT((got - want).cwiseAbs().maxCoeff(), 1e-14);
        EXPECT_LT((got.transpose() * got - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-14);
        // The product with the transpose would also accept a reflection, whose determinant is -1.
        EXPECT_NEAR(got.determinant(), 1.0, 1e-14);
    }
}

}  // namespace
}  // namespace marvex
