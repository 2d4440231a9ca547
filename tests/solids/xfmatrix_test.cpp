// Tensor rotation matrices: the identity in every mode, the 90-degree turn about z, random
// rotations checked against R T R^T formed directly (tensor and engineering shears), the
// invariance of an isotropic stress-optic matrix and the repeat of the previous call.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solids/xfmatrix.hpp"

namespace marvex {
namespace {

using V6 = std::array<double, 6>;

Mat3 xftest_rotation(std::mt19937_64& rng)
{
    // A rotation from three angles about z, y and z.
    std::uniform_real_distribution<double> ang(-3.1, 3.1);
    const double a = ang(rng), b = ang(rng), c = ang(rng);
    // Matrices are stored column by column, so the first three numbers are the first column. A
    // turn of 90 degrees gives 0, 1, 0, -1, 0, 0, 0, 0, 1, the matrix of the quarter-turn test.
    auto rz = [](double t) { return Mat3{std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1}; };
    const Mat3 ry{std::cos(b), 0, -std::sin(b), 0, 1, 0, std::sin(b), 0, std::cos(b)};
    return matmul(rz(a), matmul(ry, rz(c)));
}

// The 6-vector of r T r^T for a symmetric tensor given as a 6-vector with tensor shears.
V6 xftest_rotatedirect(const Mat3& r, const V6& s)
{
    // The vector order is 11, 22, 33, 12, 23, 13; the return line packs the result the same way. A
    // different shear order would fail against the code under test.
    const double t[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
    double o[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) o[i][j] += r[static_cast<std::size_t>(3 * k + i)] * t[k][l] * r[static_cast<std::size_t>(3 * l + j)];
    return {o[0][0], o[1][1], o[2][2], o[0][1], o[1][2], o[0][2]};
}

void xftest_expectmat(const Mat6& a, const Mat6& b, double tol, const char* what)
{
    for (std::size_t k = 0; k < 36; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " entry " << k;
}

Mat6 xftest_identity()
{
    Mat6 m{};
    // Step 7 walks the diagonal of a 6 × 6 array: 0, 7, 14 up to 35.
    for (std::size_t i = 0; i < 6; ++i) m[7 * i] = 1.0;
    return m;
}

TEST(XfMatrix, IdentityInEveryMode)
{
    const Mat3 id{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (XfAxes mode : {XfAxes::Columns, XfAxes::Rows, XfAxes::Kept}) {
        XfMatrices x;
        // A new state for each mode, so Kept runs here with no earlier call behind it and must
        // still give the identity.
        XfState st;
        EXPECT_EQ(xfmatrix(mode, id, x, st), 0);
        for (const Mat6* m : {&x.txs, &x.txm, &x.txsinv, &x.txminv}) xftest_expectmat(*m, xftest_identity(), 1e-15, "identity");
    }
}

TEST(XfMatrix, QuarterTurnAboutZ)
{
    // Turns x into y. A unit stress along x must come out along y, and the xy shear changes its
    // sign.
    const Mat3 a{0, 1, 0, -1, 0, 0, 0, 0, 1};
    XfMatrices x0, x1;
    XfState st;
    ASSERT_EQ(xfmatrix(XfAxes::Columns, a, x0, st), 0);
    const V6 sx = mat6vec(x0.txs, V6{1, 0, 0, 0, 0, 0});
    const V6 sh = mat6vec(x0.txs, V6{0, 0, 0, 1, 0, 0});
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(sx[k], k == 1 ? 1.0 : 0.0, 1e-15);
        EXPECT_NEAR(sh[k], k == 3 ? -1.0 : 0.0, 1e-15);
    }
    ASSERT_EQ(xfmatrix(XfAxes::Rows, a, x1, st), 0);
    // Rows takes the transposed matrix, which for a rotation is its inverse.
    xftest_expectmat(x1.txs, x0.txsinv, 1e-14, "mode 1 is the inverse map");
}

TEST(XfMatrix, RandomRotationsMatchTheDirectTensorProduct)
{
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> val(-2.0, 2.0);
    for (int trial = 0; trial < 20; ++trial) {
        const Mat3 r = xftest_rotation(rng);
        XfMatrices x;
        XfState st;
        ASSERT_EQ(xfmatrix(XfAxes::Columns, r, x, st), 0);
        // mat6mult multiplies by the transpose of its second argument, mat6mul by the argument
        // itself. The product is the identity because the stress and strain maps together preserve
        // the product of stress and strain.
        xftest_expectmat(mat6mult(x.txs, x.txm), xftest_identity(), 1e-13, "TXS TXM^T");
        xftest_expectmat(x.txminv, [&] {
            Mat6 t{};
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) t[static_cast<std::size_t>(6 * j + i)] = x.txs[static_cast<std::size_t>(6 * i + j)];
            return t;
        }(), 1e-12, "TXM inverse is TXS^T");
        V6 s{};
        for (double& v : s) v = val(rng);
        const V6 got = mat6vec(x.txs, s), want = xftest_rotatedirect(r, s);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-13);
        // Strain-type: engineering shears in and out.
        const V6 e{s[0], s[1], s[2], 2 * s[3], 2 * s[4], 2 * s[5]};
        const V6 ge = mat6vec(x.txm, e);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(ge[k], (k < 3 ? 1.0 : 2.0) * want[k], 1e-13);
        // Mode 1 on r is the rotation by r^T.
        XfMatrices xt;
        ASSERT_EQ(xfmatrix(XfAxes::Rows, r, xt, st), 0);
        const Mat3 rt{r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
        const V6 gt = mat6vec(xt.txs, s), wt = xftest_rotatedirect(rt, s);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(gt[k], wt[k], 1e-13);
    }
}

TEST(XfMatrix, IsotropicQIsUnchangedByAnyRotation)
{
    const double q11 = 0.7, q12 = 3.1;
    Mat6 q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[static_cast<std::size_t>(6 * j + i)] = i == j ? q11 : q12;
    // An isotropic law is (q11 - q12) T plus q12 times the trace on the diagonal, so the shear
    // entries must be q11 - q12 = -2.4. Any other value would make Q depend on the axes.
    for (int i = 3; i < 6; ++i) q[static_cast<std::size_t>(7 * i)] = q11 - q12;
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 10; ++trial) {
        XfMatrices x;
        XfState st;
        ASSERT_EQ(xfmatrix(XfAxes::Columns, xftest_rotation(rng), x, st), 0);
        // TXM^T undoes TXS, so the product takes a rotated stress back, applies Q and rotates the
        // result forward.
        xftest_expectmat(mat6mult(mat6mul(x.txs, q), x.txm), q, 1e-12, "isotropic Q");
    }
}

TEST(XfMatrix, NegativeModeRepeatsThePreviousCall)
{
    std::mt19937_64 rng(11);
    const Mat3 r = xftest_rotation(rng), other = xftest_rotation(rng);
    XfMatrices a, b;
    XfState st;
    ASSERT_EQ(xfmatrix(XfAxes::Columns, r, a, st), 0);
    // The matrix passed here differs on purpose: Kept must ignore it and use the one in the state.
    // The results are compared exactly, without a tolerance.
    ASSERT_EQ(xfmatrix(XfAxes::Kept, other, b, st), 0);
    EXPECT_EQ(a.txs, b.txs);
    EXPECT_EQ(a.txm, b.txm);
    // Without inversion only TXS and TXM are written; a trace lists the matrices.
    std::vector<std::string> trace;
    XfMatrices c;
    EXPECT_EQ(xfmatrix(XfAxes::Rows, r, c, st, false, &trace), 0);
    // The inverse was not asked for and keeps the zeros it was created with.
    EXPECT_EQ(c.txsinv, Mat6{});
    ASSERT_EQ(trace.size(), 24u);
    EXPECT_EQ(trace[0], "  XRK matrix ");  // list-directed: a leading blank
    EXPECT_EQ(trace[10], "  TXM coord transformation matrix");
}

TEST(XfMatrix, SingularMatrixIsReported)
{
    XfMatrices x;
    XfState st;
    // The first two columns are equal, so the determinant is a² - a² = 0 although each column has
    // length 1. The failure comes back as return value 1, where the other tests get 0.
    const double a = std::sqrt(0.5);
    EXPECT_EQ(xfmatrix(XfAxes::Columns, Mat3{a, a, 0, a, a, 0, 0, 0, 1}, x, st), 1);
}

}  // namespace
}  // namespace marvex
