// The actuator SVD solver: agreement with the LU solver, dependent actuators, zero
// singular values and the all-zero matrix.
#include "actuators/svdsolve.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "actuators/ludcmp.hpp"

namespace marvex {
namespace {

// Solves small systems with svdsolve and checks what it hands back: the solution written over b,
// the singular values in w, and the ierr and leftout fields of the result. The first test takes
// ludcmp's solution as the reference; the others use matrices with a repeated row, a zero row or
// nothing but zeros, with answers worked out by hand. Where a solution is expected, ierr is
// asserted before b is looked at.
TEST(SvdSolve, AgreesWithLudcmpOnAWellConditionedSystem)
{
    const int n = 20;
    std::vector<double> a(n * n), b(n * 3);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i + n * j)] = (i == j ? 10.0 : 0.0) + 1.0 / (1 + i + j);
    for (int k = 0; k < n * 3; ++k) b[static_cast<std::size_t>(k)] = 0.1 * k - 1.0;
    // Both solvers overwrite the right-hand side with the solution, so each gets its own copy of a
    // and b.
    std::vector<double> a1 = a, b1 = b, a2 = a, b2 = b, w(n), vv(n);
    std::vector<int> indx(n);
    int ierr = 0;
    ludcmp(a1.data(), n, n, b1.data(), 3, ierr, indx.data(), vv.data(), LudcmpCall{});
    ASSERT_EQ(ierr, 0);
    const SvdSolveResult r = svdsolve(a2.data(), n, n, b2.data(), 3, w.data());
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(r.leftout, 0);
    for (std::size_t k = 0; k < b.size(); ++k) EXPECT_NEAR(b2[k], b1[k], 1e-12);
    for (int j = 1; j < n; ++j) EXPECT_GE(w[static_cast<std::size_t>(j - 1)], w[static_cast<std::size_t>(j)]);
}

TEST(SvdSolve, TwoIdenticalActuatorsShareTheStroke)
{
    // H of two copies of one influence function plus an independent third one.
    std::vector<double> a = {2.0, 2.0, 0.0, 2.0, 2.0, 0.0, 0.0, 0.0, 1.0}, b = {4.0, 4.0, 3.0}, w(3);
    // The equal rows only fix b[0] + b[1] = 4 / 2 = 2; the smallest solution splits that evenly
    // into 1 and 1.
    const SvdSolveResult r = svdsolve(a.data(), 3, 3, b.data(), 1, w.data());
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(r.leftout, 1);
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(b[1], 1.0, 1e-12);
    EXPECT_NEAR(b[2], 3.0, 1e-12);
}

TEST(SvdSolve, ZeroDiagonalEntryGivesExactlyZero)
{
    std::vector<double> a = {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -4.0}, b = {2.0, 5.0, 8.0}, w(3);
    const SvdSolveResult r = svdsolve(a.data(), 3, 3, b.data(), 1, w.data());
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(b[1], 0.0);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[2], -2.0, 1e-14);
    // Singular values are magnitudes in descending order, here 4, 2, 0, so the zero of the middle
    // row ends up last.
    EXPECT_EQ(w[2], 0.0);
}

TEST(SvdSolve, AllZeroIsSingularWithNothingChanged)
{
    // w starts at 9 so that the zeros expected below must have been written by the call.
    std::vector<double> a(4, 0.0), b = {1.0, 2.0}, w = {9.0, 9.0};
    const SvdSolveResult r = svdsolve(a.data(), 2, 2, b.data(), 1, w.data());
    EXPECT_EQ(r.ierr, 1);
    EXPECT_EQ(b, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(w, (std::vector<double>{0.0, 0.0}));
}

}  // namespace
}  // namespace marvex
