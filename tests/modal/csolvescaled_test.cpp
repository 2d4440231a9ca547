// The scaled complex solver: agreement with a double-precision LU on well-conditioned
// systems, and its edge cases (empty system, diagonal, inactive modes, the singular and
// all-zero matrices, the tiny pivot of a negligible row, the tie in the pivot search).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <complex>
#include <random>
#include <vector>

#include "modal/csolvescaled.hpp"

namespace marvex {
namespace {

using cf = std::complex<float>;

TEST(Csolvescaled, MatchesDoublePrecisionLuOnWellConditionedSystems)
{
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n : {1, 2, 3, 5, 8, 13, 40}) {
        Eigen::MatrixXcd ad(n, n);
        Eigen::VectorXcd bd(n);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) ad(i, j) = {u(gen), u(gen)};
            ad(j, j) += std::complex<double>(2.0 * n, 0.5 * n);  // diagonally dominant
            bd(j) = {u(gen), u(gen)};
        }
        // The single-precision system the solver sees, solved exactly in double.
        std::vector<cf> a(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                a[static_cast<std::size_t>(i + j * n)] = cf(ad(i, j));
                ad(i, j) = std::complex<double>(a[static_cast<std::size_t>(i + j * n)]);
            }
            b[static_cast<std::size_t>(j)] = cf(bd(j));
            bd(j) = std::complex<double>(b[static_cast<std::size_t>(j)]);
        }
        const Eigen::VectorXcd x = ad.partialPivLu().solve(bd);
        ASSERT_EQ(csolvescaled(n, a.data(), b.data()), CsolveStatus::Solved);
        const double scale = x.cwiseAbs().maxCoeff();
        for (int i = 0; i < n; ++i)
            EXPECT_LT(std::abs(std::complex<double>(b[static_cast<std::size_t>(i)]) - x(i)), 2e-6 * scale) << n << " " << i;
    }
}

TEST(Csolvescaled, EdgeCases)
{
    struct Case {
        const char* what;
        int n;
        std::vector<cf> a;  // column by column
        std::vector<cf> b;
        CsolveStatus status;
        std::vector<cf> want;
    };
    const cf z(0, 0);
    const std::vector<Case> cases = {
        {"empty", 0, {}, {}, CsolveStatus::Solved, {}},
        {"diagonal", 2, {cf(2, 0), z, z, cf(0, 4)}, {cf(4, 2), cf(8, 0)}, CsolveStatus::Solved, {cf(2, 1), cf(0, -2)}},
        {"inactive middle mode", 3, {cf(2, 0), z, cf(1, 0), z, z, z, cf(1, 0), z, cf(3, 0)},
         {cf(3, 0), cf(5, 5), cf(4, 0)}, CsolveStatus::Solved, {cf(1, 0), z, cf(1, 0)}},
        // Four equal entries: the second pivot vanishes in an ordinary row; b comes back
        // divided by the mean magnitude 2.
        {"singular", 2, {cf(2, 0), cf(2, 0), cf(2, 0), cf(2, 0)}, {cf(4, 0), cf(6, 0)}, CsolveStatus::Singular,
         {cf(2, 0), cf(3, 0)}},
        {"all zero", 2, {z, z, z, z}, {cf(4, 1), cf(6, 0)}, CsolveStatus::AllZero, {cf(4, 1), cf(6, 0)}},
        // Row 2 empty, column 2 not: both active, the negligible row's pivot becomes 1e-20.
        {"negligible row", 2, {cf(1, 0), z, cf(1, 0), z}, {cf(1, 0), z}, CsolveStatus::Solved, {cf(1, 0), z}},
        // Equal scaled candidates: the tie goes to the later row, which changes nothing in the
        // solution of a regular system.
        {"pivot tie", 2, {cf(1, 0), cf(1, 0), cf(1, 0), cf(-1, 0)}, {cf(2, 0), z}, CsolveStatus::Solved,
         {cf(1, 0), cf(1, 0)}},
    };
    for (Case c : cases) {
        const CsolveStatus st = csolvescaled(c.n, c.a.data(), c.b.data());
        EXPECT_EQ(st, c.status) << c.what;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(c.b[i].real(), c.want[i].real(), 1e-6f) << c.what << " " << i;
            EXPECT_NEAR(c.b[i].imag(), c.want[i].imag(), 1e-6f) << c.what << " " << i;
        }
    }
}

TEST(Csolvescaled, TieTakesTheLaterRowAsPivot)
{
    // Column 1 holds two candidates of equal scaled size: the later row becomes the pivot,
    // so after the interchange the first row of the factors is the original second row.
    std::vector<cf> a = {cf(1, 0), cf(1, 0), cf(1, 0), cf(-1, 0)};
    std::vector<cf> b = {cf(2, 0), cf(0, 0)};
    ASSERT_EQ(csolvescaled(2, a.data(), b.data()), CsolveStatus::Solved);
    EXPECT_EQ(a[2].real(), -1.0f);  // a(1,2) is the original a(2,2)
    EXPECT_NEAR(b[0].real(), 1.0f, 1e-6f);
    EXPECT_NEAR(b[1].real(), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace marvex
