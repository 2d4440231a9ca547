// The actuator LU solver: scaling, deletion of negligible actuators, pivot ties, the
// small-pivot rule and its messages.
#include "actuators/ludcmp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/channels.hpp"

namespace marvex {
namespace {

// Solves small systems by ludcmp and checks the strokes, pivot rows, error flag and message text
// that come back. ludcmp_run takes the matrix and right-hand sides by value, because the solution
// replaces b in place, and hands the results over in a fresh LudcmpRun, so the tests share no
// state. Messages pass through a scratch unit that is read back after the solve.
struct LudcmpRun {
    std::vector<double> a, b, vv;
    std::vector<int> indx;
    int ierr = -1;
    std::string messages;
};

// Solves the column-major n×n system a with the right-hand sides b (n×nrhs) through
// ludcmp, collecting its messages.
LudcmpRun ludcmp_run(std::vector<double> a, std::vector<double> b, int n, int nrhs, int msg, double tol = 1e-20)
{
    LudcmpRun r;
    r.a = std::move(a);
    r.b = std::move(b);
    // The extra element keeps both arrays non-empty at order 0.
    r.indx.assign(static_cast<std::size_t>(n) + 1, 0);
    r.vv.assign(static_cast<std::size_t>(n) + 1, 0.0);
    ChannelTable io;
    io.open(77, "", FileStatus::Scratch);
    ludcmp(r.a.data(), n, n, r.b.data(), nrhs, r.ierr, r.indx.data(), r.vv.data(), LudcmpCall{&io, 77, msg, tol});
    // The unit stands at its end after ludcmp has written, so it must be rewound before the lines
    // can be read.
    io.rewind(77);
    std::string line;
    while (io.read(77, line)) r.messages += line + "\n";
    return r;
}

TEST(Ludcmp, SolvesAndScalingDividesTheSolution)
{
    const std::vector<double> a = {4.0, 1.0, 0.5, 1.0, 3.0, 0.2, 0.5, 0.2, 2.0};
    const std::vector<double> b = {1.0, 2.0, 3.0, -1.0, 0.5, 0.0};
    const LudcmpRun base = ludcmp_run(a, b, 3, 2, 0);
    ASSERT_EQ(base.ierr, 0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            // Entry (i, k) is at i + 3k. The residual uses the caller's a, which the solve on a
            // copy has left intact.
            for (int k = 0; k < 3; ++k) s += a[static_cast<std::size_t>(i + 3 * k)] * base.b[static_cast<std::size_t>(k + 3 * c)];
            EXPECT_NEAR(s, b[static_cast<std::size_t>(i + 3 * c)], 1e-13);
        }
    std::vector<double> a7 = a;
    for (double& v : a7) v *= 7.0;
    const LudcmpRun scaled = ludcmp_run(a7, b, 3, 2, 0);
    // The matrix times 7 with the same b gives strokes divided by 7; the pivot rows must not
    // depend on the scale.
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(scaled.b[i], base.b[i] / 7.0, 1e-14);
    EXPECT_EQ(scaled.indx, base.indx);
}

TEST(Ludcmp, AllZeroAndOrderZeroAreSingularWithTheRightHandSidesUnchanged)
{
    const LudcmpRun zero = ludcmp_run({0.0, 0.0, 0.0, 0.0}, {1.0, 2.0}, 2, 1, 1);
    EXPECT_EQ(zero.ierr, 1);
    EXPECT_EQ(zero.b, (std::vector<double>{1.0, 2.0}));
    EXPECT_NE(zero.messages.find("\n\n  ***singular actuator matrix\n     avgterm="), std::string::npos) << zero.messages;
    EXPECT_NE(zero.messages.find("     number nonzero row=    0\n"), std::string::npos) << zero.messages;
    const LudcmpRun none = ludcmp_run({}, {}, 0, 0, 0);
    EXPECT_EQ(none.ierr, 1);
}

TEST(Ludcmp, ZeroActuatorIsDeletedWithExactlyZeroStrokes)
{
    // Actuator 2 reaches nothing: its row and column are zero.
    const std::vector<double> a = {2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 3.0};
    const LudcmpRun r = ludcmp_run(a, {3.0, 5.0, 4.0}, 3, 1, 1);
    ASSERT_EQ(r.ierr, 0);
    // The right-hand side 5 of the deleted row has no effect: its stroke is exactly 0, not merely
    // small.
    EXPECT_EQ(r.b[1], 0.0);
    EXPECT_NEAR(r.b[0], 1.0, 1e-14);  // 2x + z = 3, x + 3z = 4
    EXPECT_NEAR(r.b[2], 1.0, 1e-14);
    EXPECT_NE(r.messages.find("\n  ***delete act row=    2   amax="), std::string::npos) << r.messages;
}

TEST(Ludcmp, RowAtTheToleranceStaysActive)
{
    // Divided by the mean magnitude, the second row's only entry equals the tolerance.
    const double t = 1e-6;
    // The mean is (1 + t) / 2, so the zero entries do not count in it. With t = 1e-6 the tolerance
    // is about 2e-6.
    const double tol = t / ((1.0 + t) / 2.0);
    const LudcmpRun stays = ludcmp_run({1.0, 0.0, 0.0, t}, {1.0, 2.0 * t}, 2, 1, 0, tol);
    ASSERT_EQ(stays.ierr, 0);
    EXPECT_NEAR(stays.b[1], 2.0, 1e-9);
    // A tolerance larger by one part in ten million deletes the row, so the comparison is strict.
    const LudcmpRun deleted = ludcmp_run({1.0, 0.0, 0.0, t}, {1.0, 2.0 * t}, 2, 1, 0, tol * 1.0000001);
    ASSERT_EQ(deleted.ierr, 0);
    EXPECT_EQ(deleted.b[1], 0.0);
}

TEST(Ludcmp, LastRowWinsAPivotTie)
{
    const LudcmpRun r = ludcmp_run({1.0, 1.0, 1.0, -1.0}, {2.0, 0.0}, 2, 1, 0);
    ASSERT_EQ(r.ierr, 0);
    // Both entries of column 1 have magnitude 1; the recorded pivot is row 2, counted from 1.
    EXPECT_EQ(r.indx[0], 2);
    EXPECT_NEAR(r.b[0], 1.0, 1e-15);
    EXPECT_NEAR(r.b[1], 1.0, 1e-15);
}

TEST(Ludcmp, TwoIdenticalActuatorsAreSingularAtRowTwo)
{
    // Eliminating row 1 leaves 1 - 1 = 0 as the second pivot, below the default tolerance of 1e-20
    // that the message prints.
    const LudcmpRun loud = ludcmp_run({1.0, 1.0, 1.0, 1.0}, {1.0, 1.0}, 2, 1, 1);
    EXPECT_EQ(loud.ierr, 1);
    EXPECT_NE(loud.messages.find("\n  ***ludcmp singular row=    2 ajj=  0.0000E+00  utiny=  1.0000E-20\n"),
              std::string::npos)
        << loud.messages;
    const LudcmpRun quiet = ludcmp_run({1.0, 1.0, 1.0, 1.0}, {1.0, 1.0}, 2, 1, 0);
    EXPECT_EQ(quiet.ierr, 1);
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(Ludcmp, NoRightHandSideStillDecomposes)
{
    LudcmpRun r = ludcmp_run({4.0, 1.0, 1.0, 3.0}, {}, 2, 0, 0);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_GT(r.vv[0], 0.0);
    EXPECT_EQ(r.indx[0], 1);
}

}  // namespace
}  // namespace marvex
