// Rigid-body coefficient rows: rigid motions reproduced, the forms against each other and
// against a dense evaluation of their formulas, the rigid-body removal of the polynomial rows, the
// symmetry masks and the inputs returned untouched.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <random>

#include "eqngen/rbcoef.hpp"
#include "eqnslots.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using testing::EqnShape;
using testing::eqnslot;
using testing::rigidmotion;

// Rows go in and out through p, which is taken by value, so the caller's vector stays unchanged
// and can be compared with the result. Poly tests pass rows to be transformed in place; Rigid
// tests usually omit p. The context is new on each call, so no form sees settings left by another.
std::vector<double> rbcoeftest_rows(EqnCorr form, RbCoefRows rows, const RbCoefSlot& in, int nrow, std::vector<double> p = {})
{
    RunContext ctx;
    ctx.paramcopy.eqncorr = form;
    // The layout is nrow values per column and three columns per grid. An omitted p becomes all
    // zeros here, while one already of this size keeps its values.
    p.resize(static_cast<std::size_t>(nrow) * 3 * in.ngrids());
    // Corr2 has its own entry point; the other two forms share one and are told apart by the
    // eqncorr value set above.
    if (form == EqnCorr::Corr2) rbeqncoef2(ctx, rows, in, nrow, p.data());
    else rbeqncoef(ctx, rows, in, nrow, p.data());
    return p;
}

// rows (nrow x m, column-major) times u
std::vector<double> rbcoeftest_apply(const std::vector<double>& p, int nrow, const std::vector<double>& u)
{
    // The row count is also the leading dimension, so entry (i, j) sits at i + nrow * j. With nrow
    // 6, row 2 of column 4 is p[26].
    std::vector<double> out(static_cast<std::size_t>(nrow), 0.0);
    for (std::size_t j = 0; j < u.size(); ++j)
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += p[i + out.size() * j] * u[j];
    return out;
}

TEST(RbCoef, RigidMotionsAreReproducedByEveryFormAndShape)
{
    // No component is zero, because the check below scales its tolerance by the component and
    // would demand an exact match for a zero one.
    const std::array<double, 6> motion{1e-3, -2e-3, 3e-3, 2e-5, -1e-5, 3e-5};
    for (EqnShape shape : {EqnShape::Sphere, EqnShape::Flat, EqnShape::Revolution})
        for (EqnCorr form : {EqnCorr::Corr, EqnCorr::Corr1, EqnCorr::Corr2}) {
            SCOPED_TRACE(::testing::Message() << "shape " << static_cast<int>(shape) << " form " << codeof(form));
            const RbCoefSlot in = eqnslot(shape);
            // The rows act as a fit, so applying them to the displacements of a known rigid motion
            // must give back its six parameters in order: three translations, then three
            // rotations.
            const std::vector<double> r = rbcoeftest_apply(rbcoeftest_rows(form, RbCoefRows::Rigid, in, 6), 6, rigidmotion(in, motion));
            for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(r[c], motion[c], 1e-9 * std::abs(motion[c]));
        }
}

TEST(RbCoef, CorrEqualsCorr2AndCorr1DiffersOnlyWhereTheSurfaceIsCurved)
{
    for (EqnShape shape : {EqnShape::Sphere, EqnShape::Flat, EqnShape::Revolution}) {
        const RbCoefSlot in = eqnslot(shape);
        const std::vector<double> corr = rbcoeftest_rows(EqnCorr::Corr, RbCoefRows::Rigid, in, 6), corr2 = rbcoeftest_rows(EqnCorr::Corr2, RbCoefRows::Rigid, in, 6);
        const std::vector<double> corr1 = rbcoeftest_rows(EqnCorr::Corr1, RbCoefRows::Rigid, in, 6);
        double diff = 0.0, diff1 = 0.0;
        for (std::size_t i = 0; i < corr.size(); ++i) {
            // Corr and Corr2 are two routes to the same rows, so they are compared entry by entry
            // on all three shapes.
            EXPECT_NEAR(corr[i], corr2[i], 1e-12);
            diff = std::max(diff, std::abs(corr[i] - corr2[i]));
            diff1 = std::max(diff1, std::abs(corr[i] - corr1[i]));
        }
        // Corr1 is held to a lower bound on the sphere and to an upper bound on the flat slot. The
        // surface of revolution gets neither, only the Corr to Corr2 comparison.
        if (shape == EqnShape::Sphere) {
            EXPECT_GT(diff1, 1e-8);
        }
        if (shape == EqnShape::Flat) {
            EXPECT_LT(diff1, 1e-14);
        }
    }
}

// M, A·M, A·M·M and P·R_D·M·M formed densely from the builder's A and slide blocks.
TEST(RbCoef, StructuredRowsEqualTheDenseFormulas)
{
    RbCoefSlot in = eqnslot(EqnShape::Sphere, 3, 10);  // 31 grids
    // One entry leaves each per-grid array so that they stay equally long. The 30 grids that
    // remain give m = 90 columns.
    in.x.pop_back(), in.y.pop_back(), in.z.pop_back(), in.thetadeg.pop_back(), in.w.pop_back();
    ASSERT_EQ(in.ngrids(), 30u);
    const RbCoefOps op = rbcoefops(in);
    const int m = 90;
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(m, 6), a(6, m), s = Eigen::MatrixXd::Zero(m, m);
    Eigen::VectorXd w(m);
    for (int k = 0; k < 30; ++k) {
        const double x = in.x[k], y = in.y[k], z = in.z[k];
        // These are the displacements of a point under unit motions, translation plus rotation
        // cross position. The first row reads ux = Tx + z * Ry - y * Rz.
        const double rows3[3][6] = {{1, 0, 0, 0, z, -y}, {0, 1, 0, -z, 0, x}, {0, 0, 1, y, -x, 0}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 6; ++c) b(3 * k + r, c) = rows3[r][c];
            w(3 * k + r) = in.w[k];
            // The slide blocks are 3 by 3 and stored row by row, unlike the column-major A. Grid
            // 2, row 1, column 0 is op.s[21].
            for (int c = 0; c < 3; ++c) s(3 * k + r, 3 * k + c) = op.s[9 * k + 3 * r + c];
        }
    }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < 6; ++i) a(i, j) = op.a[i + 6 * j];
    // A is the weighted least-squares fit
    const Eigen::MatrixXd aref = (b.transpose() * w.asDiagonal() * b).inverse() * b.transpose() * w.asDiagonal();
    EXPECT_LT((a - aref).cwiseAbs().maxCoeff(), 1e-12 * aref.cwiseAbs().maxCoeff());
    const Eigen::MatrixXd id = Eigen::MatrixXd::Identity(m, m);
    // Because A * B is the identity, (I - B * A) * B vanishes and M * B = B. Rigid motions
    // therefore pass through any number of M factors, which is why one-factor and two-factor forms
    // both reproduce them.
    const Eigen::MatrixXd mm = id - s * (id - b * a);
    auto matrixof = [m](const std::vector<double>& v, int r) {
        Eigen::MatrixXd x(r, m);
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < r; ++i) x(i, j) = v[static_cast<std::size_t>(i + r * j)];
        return x;
    };
    EXPECT_LT((matrixof(rbcoeftest_rows(EqnCorr::Corr1, RbCoefRows::Rigid, in, 6), 6) - a * mm).cwiseAbs().maxCoeff(), 1e-12);
    // Corr carries the factor M twice where Corr1 above carries it once.
    EXPECT_LT((matrixof(rbcoeftest_rows(EqnCorr::Corr, RbCoefRows::Rigid, in, 6), 6) - a * mm * mm).cwiseAbs().maxCoeff(), 1e-12);

    // The standard fixes this generator's sequence for a given seed, so the rows are the same on
    // every run. They lie from -1 to 1 in steps of 0.001; a remainder of 250 gives -0.75.
    std::mt19937_64 gen(7);
    std::vector<double> p(static_cast<std::size_t>(5 * m));
    for (double& v : p) v = static_cast<double>(gen() % 2001) / 1000.0 - 1.0;
    const Eigen::MatrixXd pm = matrixof(p, 5);
    in.subt = 1;  // ALL: every component of the mask
    EXPECT_LT((matrixof(rbcoeftest_rows(EqnCorr::Corr, RbCoefRows::Poly, in, 5, p), 5) - pm * (id - b * a) * mm * mm).cwiseAbs().maxCoeff(), 1e-11);
    in.subt = 0;  // DEC: Tx, Tz and Rz
    // D has a one for each removed component, so I - B * D * A takes out just those. Ones
    // everywhere give the ALL case above, and zeros leave P * M as in the NONE case below.
    Eigen::MatrixXd d = Eigen::MatrixXd::Zero(6, 6);
    d(0, 0) = d(2, 2) = d(5, 5) = 1.0;
    EXPECT_LT((matrixof(rbcoeftest_rows(EqnCorr::Corr2, RbCoefRows::Poly, in, 5, p), 5) - pm * (id - b * d * a) * mm * mm).cwiseAbs().maxCoeff(), 1e-11);
    in.subt = -1;  // NONE
    EXPECT_LT((matrixof(rbcoeftest_rows(EqnCorr::Corr1, RbCoefRows::Poly, in, 5, p), 5) - pm * mm).cwiseAbs().maxCoeff(), 1e-11);
}

TEST(RbCoef, ModeTwoRemovesTheSelectedRigidMotions)
{
    RbCoefSlot in = eqnslot(EqnShape::Sphere);
    // Seven rows differ from the six rigid components, so a mix-up of the two dimensions would not
    // go unnoticed.
    const int nrow = 7;
    std::mt19937_64 gen(11);
    std::vector<double> p(static_cast<std::size_t>(nrow) * 3 * in.ngrids());
    for (double& v : p) v = static_cast<double>(gen() % 2001) / 1000.0 - 1.0;
    struct Case {
        int subt;
        int comp;
        bool zero;
    } cases[] = {
        {1, 0, true}, {1, 1, true}, {1, 2, true}, {1, 3, true}, {1, 4, true}, {1, 5, true},
        {0, 0, true}, {0, 2, true}, {0, 5, true}, {0, 1, false}, {0, 3, false}, {0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "subt " << c.subt << " component " << c.comp);
        in.subt = c.subt;
        std::array<double, 6> motion{};
        // One component moves at a time. Rotations are multiplied by the coordinates to give
        // displacements, hence the smaller amplitude.
        motion[static_cast<std::size_t>(c.comp)] = c.comp < 3 ? 1e-3 : 1e-5;
        for (EqnCorr form : {EqnCorr::Corr, EqnCorr::Corr1, EqnCorr::Corr2}) {
            const std::vector<double> r = rbcoeftest_apply(rbcoeftest_rows(form, RbCoefRows::Poly, in, nrow, p), nrow, rigidmotion(in, motion));
            double big = 0.0;
            for (double v : r) big = std::max(big, std::abs(v));
            // With M * B = B the result reduces to P * B * (I - D) applied to the motion. It
            // vanishes for a selected component and stays at P * B times the motion for another,
            // so the lower bound proves that subt 0 does not remove too much.
            if (c.zero) EXPECT_LT(big, 1e-12) << "form " << codeof(form);
            else EXPECT_GT(big, 1e-6) << "form " << codeof(form);
        }
    }
}

TEST(RbCoef, BfpOneGridAndOtherRowKindsReturnTheRowsUntouched)
{
    RbCoefSlot in = eqnslot(EqnShape::Sphere);
    std::vector<double> p(3 * 3 * in.ngrids());
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::sin(0.37 * static_cast<double>(i) + 0.1);
    in.subt = 2;
    for (EqnCorr form : {EqnCorr::Corr, EqnCorr::Corr1, EqnCorr::Corr2}) {
        // Exact equality is intended: even a round trip that changed only the last bit would fail.
        EXPECT_EQ(rbcoeftest_rows(form, RbCoefRows::Poly, in, 3, p), p);
        // The row-kind check runs with subt 1, a setting that does alter Poly rows, so the
        // unchanged result must come from the row kind. The value goes back to 2 for the next
        // form.
        in.subt = 1;
        EXPECT_EQ(rbcoeftest_rows(form, static_cast<RbCoefRows>(3), in, 3, p), p);
        in.subt = 2;
    }
    RbCoefSlot one = eqnslot(EqnShape::Flat, 0);
    ASSERT_EQ(one.ngrids(), 1u);
    // One row for one grid has three entries.
    const std::vector<double> q{1.5, -2.25, 3.125};
    for (EqnCorr form : {EqnCorr::Corr, EqnCorr::Corr2}) {
        EXPECT_EQ(rbcoeftest_rows(form, RbCoefRows::Rigid, one, 1, q), q);
        EXPECT_EQ(rbcoeftest_rows(form, RbCoefRows::Poly, one, 1, q), q);
    }
}

TEST(RbCoef, SymmetryKeepsOnlyTheComponentsTheModelCanCarry)
{
    // The flags follow the order Tx, Ty, Tz, Rx, Ry, Rz. For two segments SS and AS split the six
    // between them: SS keeps 0, 2 and 4, AS keeps 1, 3 and 5. The axisymmetric case keeps Tz
    // alone, and three segments keep everything.
    struct Case {
        int nseg;
        SymmType symmtype;
        int axisym;
        std::array<bool, 6> on;
    } cases[] = {
        {0, SymmType::AS, 0, {true, true, true, true, true, true}},  {2, SymmType::SS, 0, {true, false, true, false, true, false}},
        {2, SymmType::AS, 0, {false, true, false, true, false, true}}, {4, SymmType::SS, 0, {false, false, true, false, false, false}},
        {4, SymmType::SA, 0, {true, false, false, false, true, false}}, {4, SymmType::AA, 0, {false, false, false, false, false, true}},
        {4, SymmType::AS, 0, {false, true, false, true, false, false}}, {8, SymmType::SA, 0, {false, false, true, false, false, false}},
        {1, SymmType::SS, 1, {false, false, true, false, false, false}}, {3, SymmType::AA, 0, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(rbcoefmask(c.nseg, c.symmtype, c.axisym), c.on) << c.nseg << " " << codeof(c.symmtype);

    RbCoefSlot in = eqnslot(EqnShape::Sphere);
    in.nseg = 2;
    const std::vector<double> half = rbcoeftest_rows(EqnCorr::Corr, RbCoefRows::Rigid, in, 6);
    in.nseg = 8;
    const std::vector<double> eighth = rbcoeftest_rows(EqnCorr::Corr, RbCoefRows::Rigid, in, 6);
    for (std::size_t j = 0; j < half.size() / 6; ++j) {
        // Masked rows must be exactly zero, not merely small. The half model drops components 1, 3
        // and 5; the eighth model leaves only component 2.
        for (std::size_t r : {1u, 3u, 5u}) EXPECT_EQ(half[r + 6 * j], 0.0);
        for (std::size_t r : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(eighth[r + 6 * j], 0.0);
    }
}

TEST(RbCoef, ASingularSlotIsReportedAndStaysFinite)
{
    // Grids on one line leave the rotation about that line undetermined, so the normal matrix of
    // the fit has no inverse.
    RbCoefSlot in = eqnslot(EqnShape::Flat, 1, 2);  // three grids on one line
    RunContext ctx;
    std::vector<double> p(6 * 3 * in.ngrids());
    EXPECT_TRUE(rbeqncoef(ctx, RbCoefRows::Rigid, in, 6, p.data()));
    for (double v : p) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(ctx.paramcopy.eqnblk[0], 300);
    const RbCoefSlot full = eqnslot(EqnShape::Flat);
    std::vector<double> pf(6 * 3 * full.ngrids());
    // The context is the one the singular slot has already marked, so the return value must
    // describe this call and not the earlier one.
    EXPECT_FALSE(rbeqncoef(ctx, RbCoefRows::Rigid, full, 6, pf.data()));
}

}  // namespace
}  // namespace marvex
