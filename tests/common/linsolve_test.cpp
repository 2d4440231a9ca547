// The scaled linear solver and the solution check.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "common/linsolve.hpp"
#include "common/parallel.hpp"
#include "../support/onecore.hpp"

namespace marvex {

namespace {

// A system with m right-hand sides, stored by columns as the solver takes it: entry (i, j) is at i
// + j * lda, in a and in b alike. With lda 5, entry (1, 2) is at 11. Rows n to lda - 1 are
// padding.
struct System {
    int n, lda, m;
    std::vector<double> a, b;
    double& at(int i, int j) { return a[static_cast<std::size_t>(i + j * lda)]; }
    double& rhs(int i, int j) { return b[static_cast<std::size_t>(i + j * lda)]; }
};

// Entries are random in [-1, 1), with n added on the diagonal. A diagonal entry is thus at least n
// - 1, as much as the other n - 1 entries of its row can add up to, which keeps the system far
// from singular for the orders used here. Padding keeps -777, so that a stray write shows.
System makesystem(int n, int m, int lda, unsigned seed)
{
    System s{n, lda, m, std::vector<double>(static_cast<std::size_t>(lda * n), -777.0),
             std::vector<double>(static_cast<std::size_t>(lda * m), -777.0)};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) s.at(i, j) = u(rng) + (i == j ? n : 0.0);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) s.rhs(i, j) = u(rng);
    return s;
}

struct Solved {
    // Neither 0 nor 1, the two results the tests expect, so a solver that left it unset would fail
    // them.
    int ierr = -1;
    std::vector<int> indx;
    std::vector<double> vv;
};

// Every column of the solution satisfies the original system (rows other than `skip`).
void expectsolves(System& orig, System& solved, int skip = -1)
{
    // The solution overwrites the right-hand sides, so the residual needs two systems: the matrix
    // and B from a copy taken before the solve, x from the B of the solved one.
    for (int c = 0; c < orig.m; ++c)
        for (int i = 0; i < orig.n; ++i) {
            if (i == skip) continue;
            double r = -orig.rhs(i, c);
            for (int k = 0; k < orig.n; ++k) r += orig.at(i, k) * solved.rhs(k, c);
            EXPECT_NEAR(r, 0.0, 1e-12) << "n " << orig.n << " column " << c << " row " << i;
        }
}

// Solves in place: s.b holds the solution afterwards, so a test that needs the original system
// must copy it first. The pivots in indx count rows from 0.
Solved solve(System& s)
{
    Solved r;
    r.indx.assign(static_cast<std::size_t>(s.n), 0);
    r.vv.assign(static_cast<std::size_t>(s.n), 0.0);
    solvescaled(s.a.data(), s.n, s.lda, s.b.data(), s.m, s.n, r.ierr, r.indx.data(), r.vv.data());
    return r;
}

TEST(Solvescaled, SolvesSeveralRightHandSidesWithLeadingDimension)
{
    for (int n : {1, 2, 7, 40}) {
        // The leading dimension n + 3 leaves three padding rows under each column; code that took
        // n for the stride would read -777 as an entry.
        System s = makesystem(n, 3, n + 3, 11u + static_cast<unsigned>(n));
        System orig = s;
        ASSERT_EQ(solve(s).ierr, 0);
        expectsolves(orig, s);
        for (int c = 0; c < s.m; ++c)
            for (int i = n; i < s.lda; ++i) EXPECT_EQ(s.rhs(i, c), -777.0) << "padding of B touched";
        for (int j = 0; j < n; ++j)
            for (int i = n; i < s.lda; ++i) EXPECT_EQ(s.at(i, j), -777.0) << "padding of A touched";
    }
}

TEST(Solvescaled, EachColumnSolvedAsIfAlone)
{
    System s = makesystem(12, 3, 12, 5);
    System one = s;
    one.m = 1;
    // Column 2 starts at 2 * 12 = 24 and ends before 36. It must be taken before solve(s), which
    // replaces it by the solution.
    one.b.assign(s.b.begin() + 24, s.b.begin() + 36);  // the third column alone
    solve(s);
    solve(one);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.rhs(i, 2), one.rhs(i, 0));
}

TEST(Solvescaled, AgreesWithEigenPartialPivotLu)
{
    const int n = 60;
    System s = makesystem(n, 2, n, 21);
    Eigen::Map<Eigen::MatrixXd> a(s.a.data(), n, n);
    Eigen::Map<Eigen::MatrixXd> b(s.b.data(), n, 2);
    // The maps a and b look straight into the storage of s, so Eigen's solution has to be worked
    // out into a matrix of its own before solve(s) overwrites both.
    Eigen::MatrixXd expect = a.partialPivLu().solve(b);
    ASSERT_EQ(solve(s).ierr, 0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i) EXPECT_NEAR(s.rhs(i, c), expect(i, c), 1e-13);
}

struct DroppedCase {
    const char* what;
    std::vector<double> a, b, x;
};

TEST(Solvescaled, DroppedUnknownsComeBackZero)
{
    // The matrices are written column by column. In the second case the scaling divides by a mean
    // close to 1, so the 1e-30 entries stay far below 1e-20 and unknown 2 is dropped, although its
    // right-hand side is 1; the other two give 3 / 1 = 3 and 4 / 2 = 2.
    const DroppedCase cases[] = {
        {"zero row and column", {2, 0, 0, 0, 0, 0, 0, 0, 4}, {6, 5, 8}, {3, 0, 2}},
        {"row below 1e-20 after scaling", {1, 1e-30, 0, 0, 1e-30, 0, 0, 0, 2}, {3, 1, 4}, {3, 0, 2}},
        // Row 3 is kept (5 in column 2), but column 2 goes with row 2, leaving the row no
        // kept entry: its pivot is replaced by a tiny one instead of a singular report.
        {"row reaching only a dropped column", {1, 0, 0, 7, 0, 5, 0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        System s{3, 3, 1, c.a, c.b};
        Solved r = solve(s);
        EXPECT_EQ(r.ierr, 0) << c.what;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s.b[i], c.x[i]) << c.what;
        // The comparison above allows a few units in the last place; a dropped unknown has to be
        // exactly zero.
        EXPECT_EQ(s.b[1], 0.0) << c.what;
    }
}

TEST(Solvescaled, DroppedUnknownInALargerSystemLeavesTheRestSolved)
{
    const int n = 11, gone = 4;
    System s = makesystem(n, 2, n, 17);
    // Row and column go together, but the right-hand side of that row stays nonzero. Its equation
    // reads 0 = b and cannot hold, which is why expectsolves skips the row.
    for (int k = 0; k < n; ++k) s.at(gone, k) = s.at(k, gone) = 0.0;
    System orig = s;
    ASSERT_EQ(solve(s).ierr, 0);
    EXPECT_EQ(s.rhs(gone, 0), 0.0);
    EXPECT_EQ(s.rhs(gone, 1), 0.0);
    expectsolves(orig, s, gone);
}

// The same factor on A and B leaves x unchanged. Without the scaling, the entries of the tiny
// system, at most 9e-25, would all lie below the 1e-20 limit and every unknown would be dropped.
TEST(Solvescaled, MeanScalingMakesTheMagnitudeIrrelevant)
{
    System tiny = makesystem(8, 1, 8, 9);
    System big = tiny;
    for (double& v : tiny.a) v *= 1e-25;
    for (double& v : tiny.b) v *= 1e-25;
    for (double& v : big.a) v *= 1e25;
    for (double& v : big.b) v *= 1e25;
    ASSERT_EQ(solve(tiny).ierr, 0);
    ASSERT_EQ(solve(big).ierr, 0);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(tiny.b[static_cast<std::size_t>(i)], big.b[static_cast<std::size_t>(i)], 1e-14);
}

TEST(Solvescaled, EqualRowsAreSingular)
{
    // By columns, both rows read (1, 2) with right-hand side 3. The equations agree with each
    // other, yet the matrix is still reported as singular.
    System s{2, 2, 1, {1, 1, 2, 2}, {3, 3}};
    EXPECT_EQ(solve(s).ierr, 1);
}

// B is divided by the mean before the singular pivot is found and is not restored: 3 / 3 = 1 and 9
// / 3 = 3. A caller that gets ierr 1 cannot count on its B being as it was passed.
TEST(Solvescaled, SingularReportLeavesScaledRightHandSides)
{
    System s{2, 2, 1, {2, 2, 4, 4}, {3, 9}};  // mean magnitude 3
    EXPECT_EQ(solve(s).ierr, 1);
    EXPECT_DOUBLE_EQ(s.b[0], 1.0);
    EXPECT_DOUBLE_EQ(s.b[1], 3.0);
}

// The result is 1 as for a singular matrix, but here B comes back unscaled, so ierr alone does not
// tell in which state B is.
TEST(Solvescaled, AllZeroMatrixLeavesEverythingUntouched)
{
    System s{2, 2, 2, {0, 0, 0, 0}, {1, 2, 3, 4}};
    EXPECT_EQ(solve(s).ierr, 1);
    EXPECT_EQ(s.a, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(s.b, (std::vector<double>{1, 2, 3, 4}));
}

TEST(Solvescaled, MatrixWithNaNIsReportedNotSolved)
{
    System s{2, 2, 1, {1, 0, std::nan(""), 1}, {1, 2}};
    EXPECT_EQ(solve(s).ierr, 1);
    // The matrix is left out of the comparison because a NaN is unequal even to itself.
    EXPECT_EQ(s.b, (std::vector<double>{1, 2}));
}

TEST(Solvescaled, PivotTieGoesToTheLaterRow)
{
    // Column 1 candidates are equal (both rows scale to 1): the later row is the pivot.
    System s{2, 2, 1, {1, 1, 0.5, -0.5}, {1, 0}};
    // The rows are (1, 0.5) and (1, -0.5) with right-hand sides 1 and 0. Their difference gives x2
    // = 1, then x1 = 0.5. The tie rule decides the pivots and with them the last bits of a result,
    // so changing it would break the comparisons to the bit.
    Solved r = solve(s);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.indx[0], 1);
    EXPECT_DOUBLE_EQ(s.b[0], 0.5);
    EXPECT_DOUBLE_EQ(s.b[1], 1.0);
}

TEST(Solcheck, ExactSolutionHasZeroError)
{
    std::vector<double> a{2, 0, 0, 3}, x{1, 2, 4, -1}, y{2, 6, 8, -3};
    EXPECT_EQ(solcheck(a.data(), 2, 2, x.data(), y.data(), 2), 0.0);
}

TEST(Solcheck, OrthogonalRightHandSideReturnsTheResidualProjection)
{
    // With A the identity, r = Ax - y = (1, -1) and r.x = 1, while the divisor y.x is 0. The
    // projection is then returned undivided.
    std::vector<double> a{1, 0, 0, 1}, x{1, 0}, y{0, 1};
    EXPECT_DOUBLE_EQ(solcheck(a.data(), 2, 2, x.data(), y.data(), 1), 1.0);
}

TEST(Solcheck, LargestRelativeErrorOverTheColumns)
{
    // Columns with leading dimension 3 (row 3 is padding).
    std::vector<double> a{1, 0, 99, 0, 1, 99}, x{1, 1, 99, 2, 0, 99}, y{1, 1.5, 99, 2, 0, 99};
    // column 1: r = (0)(1) + (-0.5)(1) = -0.5, d = 2.5 -> 0.2; column 2: exact -> 0
    EXPECT_DOUBLE_EQ(solcheck(a.data(), 2, 3, x.data(), y.data(), 2), 0.2);
    // Without columns the largest error is 0, even though the same data gives 0.2 for two.
    EXPECT_EQ(solcheck(a.data(), 2, 3, x.data(), y.data(), 0), 0.0);
}

}  // namespace

namespace {

// The factored form against solvescaled, column by column, to the bit.
TEST(FactorScaled, EachSolveEqualsSolvescaledToTheBit)
{
    struct Case {
        const char* what;
        System s;
    };
    System dropped = makesystem(11, 3, 11, 23);
    for (int k = 0; k < 11; ++k) dropped.at(4, k) = dropped.at(k, 4) = 0.0;
    System padded = makesystem(6, 2, 8, 5);  // leading dimension larger than the order
    const Case cases[] = {{"dense", makesystem(12, 3, 12, 3)}, {"dropped unknown", dropped}, {"padded", padded}};
    for (const Case& c : cases) {
        System ref = c.s;
        ASSERT_EQ(solve(ref).ierr, 0) << c.what;
        // ref and f start from the same system: ref is solved in one call, while f is factored
        // once and its factors then serve each column in turn.
        System f = c.s;
        std::vector<int> indx(static_cast<std::size_t>(f.n)), keep(indx), kp(indx);
        std::vector<double> vv(static_cast<std::size_t>(f.n));
        ScaledLU lu;
        factorscaled(f.a.data(), f.n, f.lda, indx.data(), vv.data(), keep.data(), kp.data(), lu);
        ASSERT_EQ(lu.status, 0) << c.what;
        for (int col = 0; col < f.m; ++col) {
            // Takes one right-hand side and overwrites it with the solution; keep, kp and lu must
            // be those that factorscaled filled for this matrix.
            solvefactored(f.a.data(), f.lda, indx.data(), keep.data(), kp.data(), lu, &f.rhs(0, col));
            for (int i = 0; i < f.n; ++i) EXPECT_EQ(f.rhs(i, col), ref.rhs(i, col)) << c.what << " column " << col;
        }
    }
}

TEST(FactorScaled, SmallDenseSolveEqualsSolvescaledToTheBit)
{
    System orig = makesystem(12, 1, 12, 41);
    orig.rhs(3, 0) = 0.0;  // a zero entry takes the skipping branch as well
    System ref = orig;
    ASSERT_EQ(solve(ref).ierr, 0);
    System f = orig;
    int indx[12], keep[12], kp[12];
    double vv[12];
    ScaledLU lu;
    factorscaled(f.a.data(), 12, 12, indx, vv, keep, kp, lu);
    // The dense solve takes neither keep nor kp and so cannot pass over a dropped unknown: all 12
    // must have been kept.
    ASSERT_EQ(lu.nk, 12);
    int perm[12];
    // The dense solve wants the row order made from the pivots, not the pivots themselves, so this
    // step belongs between factoring and solving.
    pivotorder(indx, 12, perm);
    solvefactoreddense<12>(f.a.data(), perm, lu.s, f.b.data());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f.rhs(i, 0), ref.rhs(i, 0)) << i;
}

TEST(FactorScaled, SingularAndEmptyMatricesAreReported)
{
    struct Case {
        const char* what;
        std::vector<double> a;
        int status;
    };
    // The status separates what solvescaled reports as a single ierr of 1: 2 for a singular
    // matrix, 1 for one that is all zero or holds a NaN.
    const Case cases[] = {{"equal rows", {1, 1, 2, 2}, 2}, {"all zero", {0, 0, 0, 0}, 1}, {"NaN", {1, 0, 0, std::nan("")}, 1}};
    for (const Case& c : cases) {
        std::vector<double> a = c.a;
        int indx[2], keep[2], kp[2];
        double vv[2];
        ScaledLU lu;
        factorscaled(a.data(), 2, 2, indx, vv, keep, kp, lu);
        EXPECT_EQ(lu.status, c.status) << c.what;
    }
}

// The decomposition in panels of columns against the one column at a time: the same
// factors, pivots and row scales to the bit, on 1, 2 and all threads.
struct Crout {
    // Differs from -1, which means that the decomposition finished, and from any column index.
    int bad = -2;
    std::vector<double> a, vv;
    std::vector<int> indx;
};

// The matrix and the scales are taken by value because the decomposition overwrites them; the
// caller can start each run from the same input. INT_MAX as panelfrom gives the column by column
// form, 1 the panels. Pivots start at -1, so a row that was not touched can be told.
Crout croutof(std::vector<double> a, int lda, const std::vector<int>& kp, std::vector<double> vv, int panelfrom,
              double tol = 1e-20)
{
    Crout r;
    r.a = std::move(a);
    r.vv = std::move(vv);
    r.indx.assign(r.vv.size(), -1);
    r.bad = croutdecompose(r.a.data(), lda, kp.data(), static_cast<int>(kp.size()), r.indx.data(), r.vv.data(), tol,
                           panelfrom);
    return r;
}

TEST(CroutDecompose, PanelsGiveTheColumnByColumnFactorsToTheBit)
{
    struct Case {
        const char* what;
        int n, lda;
        int dropevery;   // every k-th index left out of kp (0: all kept)
        double zeros;    // share of exact zeros among the entries
        bool singular;   // two columns equal (a pivot of rounding size: below a tolerance of 1e-9)
        bool negligible; // row and column 60 negligible: its pivot becomes the tolerance
    };
    const Case cases[] = {
        {"dense, several panels and an odd last row", 157, 160, 0, 0.0, false, false},
        {"dense, the rows below a leaf in several stretches on the cores", 400, 403, 0, 0.0, false, false},
        {"dense with zeros and negative zeros", 140, 140, 0, 0.5, false, false},
        {"rows and columns left out", 171, 175, 6, 0.2, false, false},
        {"a negligible row takes the tolerance", 130, 130, 0, 0.0, false, true},
        {"singular within a later panel", 150, 150, 0, 0.0, true, false},
        {"singular with rows left out", 150, 152, 9, 0.1, true, false},
    };
    const std::size_t counts[] = {1, 2, affinitycores()};
    for (const Case& c : cases) {
        std::mt19937 rng(static_cast<unsigned>(c.n * 31 + c.dropevery));
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> a(static_cast<std::size_t>(c.lda) * static_cast<std::size_t>(c.n), 5.0);
        for (int j = 0; j < c.n; ++j)
            for (int i = 0; i < c.n; ++i) {
                double v = u(rng);
                // v in [-1, 1) is mapped to [0, 1) and compared with the share. For 0.5, every v
                // below 0 becomes a zero: -0.7 gives -0.0 and -0.3 gives 0.0.
                if ((v + 1.0) * 0.5 < c.zeros) v = v < -0.5 ? -0.0 : 0.0;
                a[static_cast<std::size_t>(i + j * c.lda)] = v;
            }
        if (c.negligible)
            for (int k = 0; k < c.n; ++k) {
                a[static_cast<std::size_t>(60 + k * c.lda)] = k == 60 ? 0.0 : 1e-30;
                a[static_cast<std::size_t>(k + 60 * c.lda)] = k == 60 ? 0.0 : 1e-30;
            }
        if (c.singular)
            for (int i = 0; i < c.n; ++i) a[static_cast<std::size_t>(i + 110 * c.lda)] = a[static_cast<std::size_t>(i + 40 * c.lda)];
        std::vector<int> kp;
        for (int i = 0; i < c.n; ++i)
            if (c.dropevery == 0 || i % c.dropevery != 3) kp.push_back(i);
        std::vector<double> vv(static_cast<std::size_t>(c.n), 0.0);
        for (int j : kp)
            for (int i : kp) vv[static_cast<std::size_t>(i)] = std::max(vv[static_cast<std::size_t>(i)], std::fabs(a[static_cast<std::size_t>(i + j * c.lda)]));
        // Each kept row is scaled by the reciprocal of its largest kept entry. The floor of 1e-20
        // bounds the scale: negligible row 60, with 1e-30 at most, gets 1e20.
        for (int i : kp) vv[static_cast<std::size_t>(i)] = 1.0 / std::max(vv[static_cast<std::size_t>(i)], 1e-20);
        // Column 110 repeats column 40, so elimination leaves a pivot of rounding size there. That
        // is far above 1e-20 and would pass as a real pivot; 1e-9 catches it.
        const double tol = c.singular ? 1e-9 : 1e-20;

        Crout ref;
        {
            // The block ends the one-core setting before the loop below sets its own thread
            // counts.
            testing::OneCore one;
            ref = croutof(a, c.lda, kp, vv, INT_MAX, tol);
        }
        EXPECT_EQ(ref.bad >= 0, c.singular) << c.what;
        if (c.negligible) {
            EXPECT_EQ(ref.a[static_cast<std::size_t>(60 + 60 * c.lda)], 1e-20) << c.what;
        }
        // The columns that the decomposition finished: all, or those up to the singular one.
        std::vector<int> finished;
        for (int j : kp)
            if (ref.bad < 0 || j <= ref.bad) finished.push_back(j);
        for (std::size_t threads : counts) {
            testing::ThreadCount count(threads);
            const Crout got = croutof(a, c.lda, kp, vv, 1, tol);
            EXPECT_EQ(got.bad, ref.bad) << c.what << ", " << threads << " threads";
            EXPECT_EQ(got.indx, ref.indx) << c.what << ", " << threads << " threads";
            // Comparing bytes also tells -0.0 from 0.0, which == would let pass.
            EXPECT_EQ(std::memcmp(got.vv.data(), ref.vv.data(), vv.size() * sizeof(double)), 0) << c.what;
            for (int j : finished)
                EXPECT_EQ(std::memcmp(got.a.data() + static_cast<std::size_t>(j * c.lda),
                                      ref.a.data() + static_cast<std::size_t>(j * c.lda), static_cast<std::size_t>(c.n) * sizeof(double)),
                          0)
                    << c.what << ", column " << j << ", " << threads << " threads";
        }
    }
}

TEST(CroutDecompose, RowsLeftOutKeepTheirEntriesAndPivots)
{
    // The panel form gathers the kept rows and columns and puts the factors back: the
    // entries of a row or column left out, and its pivot and scale, stay as they were.
    const int n = 140;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (double& v : a) v = u(rng);
    std::vector<int> kp;
    // Leaves out 2, 7, 12 and so on to 137: 28 of the 140 indices.
    for (int i = 0; i < n; ++i)
        if (i % 5 != 2) kp.push_back(i);
    std::vector<double> vv(static_cast<std::size_t>(n), 0.5);
    const Crout got = croutof(a, n, kp, vv, 1);
    ASSERT_EQ(got.bad, -1);
    // The -1 was set by croutof and the 0.5 above, so both show that nothing was written for a row
    // left out. Its matrix entries are compared with a, which croutof copied and did not change.
    for (int d = 2; d < n; d += 5) {
        EXPECT_EQ(got.indx[static_cast<std::size_t>(d)], -1);
        EXPECT_EQ(got.vv[static_cast<std::size_t>(d)], 0.5);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(got.a[static_cast<std::size_t>(d + k * n)], a[static_cast<std::size_t>(d + k * n)]);
            EXPECT_EQ(got.a[static_cast<std::size_t>(k + d * n)], a[static_cast<std::size_t>(k + d * n)]);
        }
    }
}

}  // namespace
}  // namespace marvex
