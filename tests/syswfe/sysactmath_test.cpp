// The numerics of the system active control: ZACT from the sensitivities, the strokes that
// minimise the zwt-weighted system error (solved through the system actuator solution),
// the weighted sums of several models, the gain matrix, the stroke summaries, the fit
// error estimate and the corrected data of a node.
#include "syswfe/sysactmath.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "actuators/acecon.hpp"
#include "actuators/actsolvesys.hpp"
#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/lomio.hpp"

namespace marvex::testing {
namespace {

// A model of two slots and n rows whose sensitivities are smooth functions of (s, r, q).
LomRecord sysmath_model(int n, int mxz, double seed)
{
    // All sizes are set before create(), which allocates the arrays indexed below.
    LomRecord r;
    r.nsurf = 2;
    r.s = n;
    r.ncols = 1;
    r.n = n;
    r.mxz = mxz;
    r.create();
    // The slot runs fastest, then the row, then the motion. With n = 6, slot 2, row 3 and motion 2
    // sit at 1 + 2·(2 + 6) = 17.
    for (int s = 1; s <= 2; ++s)
        for (int row = 1; row <= n; ++row) {
            // Seven motions are filled although ZACT uses six at most. The seventh is not zero, so
            // a sum that ran one too far would miss the expected value.
            for (int q = 1; q <= 7; ++q)
                r.sensrb[static_cast<std::size_t>((s - 1) + 2 * ((row - 1) + n * (q - 1)))] = std::sin(seed + s + 1.7 * row + 0.3 * q * q);
            for (int i = 1; i <= mxz; ++i)
                r.senszn[static_cast<std::size_t>((s - 1) + 2 * ((row - 1) + n * (i - 1)))] = std::cos(seed + 2.0 * s - row + 0.9 * i);
        }
    return r;
}

TEST(SysActMath, ZactSumsTheRigidBodyAndPolynomialParts)
{
    const int n = 6, mxz = 4, nat = 3;
    const LomRecord lom = sysmath_model(n, mxz, 0.2);
    RbSet actrb;
    actrb.create(2, nat);
    for (int s = 1; s <= 2; ++s)
        for (int a = 1; a <= nat; ++a)
            for (int q = 0; q < 6; ++q) actrb.at(s, a)[static_cast<std::size_t>(q)] = 0.1 * s - 0.05 * a + 0.01 * q * q;
    std::vector<SysActSlotFit> fits(2);
    // Both slots are needed to test the limit min(mxz, nzc) from either side.
    fits[0].nzc = 3;  // fewer places than planes
    fits[1].nzc = 6;  // more places than planes: planes 1..mxz only
    for (SysActSlotFit& f : fits) {
        // The place runs fastest, so the stride between actuators is the slot's own nzc: the first
        // place of actuator 2 is at 3 for slot 1 and at 6 for slot 2.
        f.coef.resize(static_cast<std::size_t>(f.nzc * nat));
        for (std::size_t i = 0; i < f.coef.size(); ++i) f.coef[i] = std::sin(0.7 * static_cast<double>(i) + f.nzc);
    }
    // Actuator 2 is left out, so its whole column of ZACT has to be zero even though its motions
    // and coefficients are not.
    const std::vector<int> sel = {1, 0, 1};
    struct Case {
        const char* what;
        // Entry 0 of each vector is a filler, as slots count from 1. In rbsub, 1 is ALL, 0 is DEC,
        // -1 is NONE and 2 is BFP.
        std::vector<int> rbsub, lomnrb, lomnpol;
    } cases[] = {
        {"ALL on both slots", {0, 1, 1}, {0, 6, 6}, {0, 4, 4}},
        {"DEC takes Tx and Ty only", {0, 0, 1}, {0, 6, 6}, {0, 4, 4}},
        {"NONE and no rigid-body columns", {0, -1, 1}, {0, 6, 0}, {0, 4, 4}},
        {"no polynomial columns on slot 2", {0, 1, 2}, {0, 6, 6}, {0, 4, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Eigen::MatrixXd z = syszact(SysZactInput{lom, k.lomnrb, k.lomnpol, k.rbsub, actrb, fits, sel});
        ASSERT_EQ(z.rows(), n);
        ASSERT_EQ(z.cols(), nat);
        for (int a = 1; a <= nat; ++a)
            for (int r = 1; r <= n; ++r) {
                double want = 0.0;
                for (int s = 1; s <= 2; ++s) {
                    const int subt = k.rbsub[static_cast<std::size_t>(s)];
                    if (sel[static_cast<std::size_t>(a - 1)] != 1) continue;
                    // DEC adds two motions; ALL and BFP add all six. NONE, or a slot without
                    // rigid-body columns, leaves this part out.
                    if (k.lomnrb[static_cast<std::size_t>(s)] > 0 && subt != -1)
                        for (int q = 1; q <= (subt == 0 ? 2 : 6); ++q)
                            want += lom.sensrb[static_cast<std::size_t>((s - 1) + 2 * ((r - 1) + n * (q - 1)))] *
                                    actrb.at(s, a)[static_cast<std::size_t>(q - 1)];
                    if (k.lomnpol[static_cast<std::size_t>(s)] > 0) {
                        const SysActSlotFit& f = fits[static_cast<std::size_t>(s - 1)];
                        // Slot 1 stops at place 3, because it has no more places. Slot 2 stops at
                        // plane 4, but its index still steps by nzc = 6 from one actuator to the
                        // next.
                        for (int i = 1; i <= std::min(mxz, f.nzc); ++i)
                            want += lom.senszn[static_cast<std::size_t>((s - 1) + 2 * ((r - 1) + n * (i - 1)))] *
                                    f.coef[static_cast<std::size_t>((i - 1) + f.nzc * (a - 1))];
                    }
                }
                EXPECT_NEAR(z(r - 1, a - 1), want, 1e-14) << r << " " << a;
            }
    }
}

// Runs the real stroke solver on small matrices. The screen text is caught in a member, so
// strokes() can be called without printing.
class SysActStrokes : public InTempDir {
protected:
    RunContext ctx;
    std::string screen;
    void SetUp() override
    {
        InTempDir::SetUp();
        // The defaults go in first; set afterwards, they could overwrite the wavelength given
        // below.
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.solreals.wavelength = 0.5;
    }
    void TearDown() override
    {
        // The pointer to screen is withdrawn while the member still exists.
        ctx.io.capturescreen(nullptr);
        InTempDir::TearDown();
    }
    // The strokes of H·C = F through the system actuator solution, without bounds.
    Eigen::MatrixXd strokes(const Eigen::MatrixXd& h, const Eigen::MatrixXd& f)
    {
        const int nat = static_cast<int>(h.rows());
        Acecon acecon;
        // One slot is enough, as the equations come in ready made; nothing sets stroke limits in
        // acecon.
        createacecon(acecon, 1, 1, nat, f.cols());
        std::vector<int> ids(static_cast<std::size_t>(nat), 0), sel(static_cast<std::size_t>(nat), 1);
        std::vector<StrokeFlag> flags;
        // H and F are copied out column by column. The solver writes the strokes over fv, so the
        // caller's matrices stay as they were.
        std::vector<double> hv(h.data(), h.data() + h.size()), fv(f.data(), f.data() + f.size());
        const std::vector<double> refrms(static_cast<std::size_t>(f.cols()), 1.0);
        ActSolveSysData d{f.cols(), nat, nat, ids, sel, hv, fv, refrms, flags, acecon, 0};
        actsolvesys(ctx, d);
        // The map only views fv, but the return type is a full matrix, so the values are copied
        // before fv goes out of scope.
        return Eigen::Map<const Eigen::MatrixXd>(fv.data(), nat, f.cols());
    }
};

TEST_F(SysActStrokes, StrokesMinimiseTheZwtWeightedSystemError)
{
    // 8 rows, 3 actuators, 2 cases; zwt as for an unnormalised Zernike set.
    const int n = 8, nat = 3;
    Eigen::MatrixXd z(n, nat), s(n, 2);
    std::vector<double> zwt(n);
    for (int r = 0; r < n; ++r) {
        // The weights run from 0.3 to 3.1. Were they equal, zwt and zwt² would lead to the same
        // strokes and the last contrast of this block would fail.
        zwt[static_cast<std::size_t>(r)] = 0.3 + 0.4 * r;
        // The added 1 on the diagonal helps keep the three columns independent, which a unique
        // answer needs.
        for (int a = 0; a < nat; ++a) z(r, a) = std::sin(1.1 * r + 2.3 * a) + (r == a ? 1.0 : 0.0);
        s(r, 0) = std::cos(0.5 * r);
        s(r, 1) = 0.2 * r - 0.7;
    }
    // H and F have to start at zero, because sysnormaleqs() adds to what they hold.
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(nat, nat), f = Eigen::MatrixXd::Zero(nat, 2);
    sysnormaleqs(z, zwt, s, 1.0, h, f);
    const Eigen::MatrixXd c = strokes(h, f);

    // Independent: least squares of sqrt(zwt)·(s + Z·c) by QR, and the zwt² weighting.
    Eigen::VectorXd sq(n), sq2(n);
    for (int r = 0; r < n; ++r) {
        // The solver squares each row. For r = 3, zwt is 1.5: the factor 1.22 weights the squared
        // error by 1.5, while sq2 = 1.5 weights it by 2.25.
        sq(r) = std::sqrt(zwt[static_cast<std::size_t>(r)]);
        sq2(r) = zwt[static_cast<std::size_t>(r)];
    }
    const Eigen::MatrixXd want = (sq.asDiagonal() * z).colPivHouseholderQr().solve(-(sq.asDiagonal() * s));
    const Eigen::MatrixXd other = (sq2.asDiagonal() * z).colPivHouseholderQr().solve(-(sq2.asDiagonal() * s));
    EXPECT_LE((c - want).cwiseAbs().maxCoeff(), 1e-12 * want.cwiseAbs().maxCoeff());
    EXPECT_GT((want - other).cwiseAbs().maxCoeff(), 1e-3);  // the data tell the two weightings apart

    // With zwt = 1 the corrected RMS sqrt(Σ (s + Z·c)²) is the smallest over all strokes.
    const std::vector<double> ones(n, 1.0);
    // Without the reset the new equations would be added to those solved above.
    h.setZero();
    f.setZero();
    sysnormaleqs(z, ones, s, 1.0, h, f);
    const Eigen::MatrixXd c1 = strokes(h, f);
    // Each stroke is moved alone by 0.001 in both directions. The columns are independent, so the
    // minimum is unique and the norm must rise strictly; the rise goes with the square of the
    // step, far above rounding.
    for (int k = 0; k < 2; ++k) {
        const double best = (s.col(k) + z * c1.col(k)).norm();
        for (int a = 0; a < nat; ++a)
            for (const double step : {1e-3, -1e-3}) {
                Eigen::VectorXd cc = c1.col(k);
                cc(a) += step;
                EXPECT_GT((s.col(k) + z * cc).norm(), best);
            }
    }
}

TEST_F(SysActStrokes, TwoModelsAddTheirWeightedEquationsAndTheGainMatrixGivesTheStrokes)
{
    const int n = 6, nat = 2;
    Eigen::MatrixXd z1(n, nat), z2(n, nat), s1(n, 1), s2(n, 1);
    std::vector<double> zwt(n);
    for (int r = 0; r < n; ++r) {
        zwt[static_cast<std::size_t>(r)] = 1.0 + 0.1 * r;
        for (int a = 0; a < nat; ++a) {
            z1(r, a) = std::sin(r + 2.0 * a + 0.1);
            z2(r, a) = std::cos(0.7 * r - a);
        }
        s1(r, 0) = 0.1 * r;
        s2(r, 0) = 1.0 - 0.2 * r;
    }
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(nat, nat), f = Eigen::MatrixXd::Zero(nat, 1);
    sysnormaleqs(z1, zwt, s1, 0.25, h, f);
    // No reset stands between the two calls: the second model's equations are added to the
    // first's.
    sysnormaleqs(z2, zwt, s2, 0.75, h, f);
    const Eigen::VectorXd w = Eigen::Map<const Eigen::VectorXd>(zwt.data(), n);
    // Written out, H = Σ w·Zᵀ·W·Z and F = -Σ w·Zᵀ·W·S, with W the diagonal matrix of zwt. The
    // model weight enters once in both, so the weights 0.25 and 0.75 scale whole equations.
    const Eigen::MatrixXd hw = 0.25 * z1.transpose() * w.asDiagonal() * z1 + 0.75 * z2.transpose() * w.asDiagonal() * z2;
    const Eigen::MatrixXd fw = -0.25 * z1.transpose() * w.asDiagonal() * s1 - 0.75 * z2.transpose() * w.asDiagonal() * s2;
    EXPECT_LE((h - hw).cwiseAbs().maxCoeff(), 1e-14);
    EXPECT_LE((f - fw).cwiseAbs().maxCoeff(), 1e-14);

    // One model: G times the system coefficients of a case are its unbounded strokes.
    h.setZero();
    Eigen::MatrixXd f1 = Eigen::MatrixXd::Zero(nat, 1);
    sysnormaleqs(z1, zwt, s1, 1.0, h, f1);
    // m is -W·Z, so G = H⁻¹·mᵀ has a row per actuator and a column per coefficient. G·s1 is then
    // H⁻¹·(-Zᵀ·W·s1) = H⁻¹·F, the strokes themselves.
    const Eigen::MatrixXd m = -(w.asDiagonal() * z1);
    const Eigen::MatrixXd g = sysgainmatrix(h, m);
    ASSERT_EQ(g.rows(), nat);
    ASSERT_EQ(g.cols(), n);
    // This holds for one model and without bounds, which is how strokes() solves.
    EXPECT_LE((g * s1 - strokes(h, f1)).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(SysActMath, StrokeRangesSkipUnusedAndAugmentedActuators)
{
    struct Case {
        const char* what;
        std::vector<double> c;
        std::vector<int> sel;
        std::int64_t natread;
        // The order is max, min, then largest magnitude. In the first case a search that started
        // from the unused actuator's 0 would report 0 as the maximum instead of -0.5.
        SysStrokeRange want;
    } cases[] = {
        {"all negative with an unused first actuator", {0.0, -2.0, -0.5}, {0, 1, 1}, 3, {-0.5, -2.0, 2.0}},
        {"augmentation actuator left out", {1.0, -3.0, 9.0}, {1, 1, 1}, 2, {1.0, -3.0, 3.0}},
        {"no actuator takes part", {4.0, 5.0}, {0, 0}, 2, {0.0, 0.0, 0.0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // natread cuts the list before sel is asked: in the second case the 9 of actuator 3 stays
        // out although its flag is 1. With nobody taking part all three results are 0.
        const SysStrokeRange r = sysstrokerange(k.c.data(), k.natread, k.sel);
        // Exact comparison is right here, as the values are picked from the list and not computed.
        EXPECT_EQ(r.max, k.want.max);
        EXPECT_EQ(r.min, k.want.min);
        EXPECT_EQ(r.abs, k.want.abs);
    }
}

TEST(SysActMath, FitErrorIsTheStrokeWeightedMeanOverSlotsWithPolynomial)
{
    // Two slots (slot 2 without polynomial: its row holds an RMS in waves), two actuators.
    const std::vector<double> pct = {3.0, 100.0, 4.0, 100.0};  // (slot, actuator), slot fastest
    const std::vector<bool> haspoly = {true, false};
    const double c[2] = {1.0, -3.0};
    // The weights are the stroke sizes, so the sign of -3 does not matter: (3 + 12) / 4 = 3.75.
    // The entries of 100 belong to slot 2 and must not enter.
    EXPECT_DOUBLE_EQ(sysactfiterr(c, 2, pct, 2, haspoly), (1.0 * 3.0 + 3.0 * 4.0) / 4.0);
    const double zero[2] = {0.0, 0.0};
    // With zero strokes the sum of weights is 0, and the result is defined as 0 instead of a
    // division by zero.
    EXPECT_EQ(sysactfiterr(zero, 2, pct, 2, haspoly), 0.0);
}

TEST(SysActMath, CorrectedDataOfANode)
{
    // One node at (2, 3, 0.5) of slot 1, one case, two actuators (actuator 2 unused).
    RunContext ctx;
    ResultsArray ra;
    ra.ngt = 1;
    ra.ndt = 1;
    ra.nat = 2;
    ra.stride = kRecordValues;
    // Offsets equal value numbers less one, so ra.dist[12] below is value 13.
    for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    ra.mxx = kRecordValues + 2 * kActValues;
    GridArrays g;
    g.ngrid = g.ngt = 1;
    g.gridtab.resize(1);
    g.gridxyz.resize(1);
    g.gridnorm.resize(1);
    g.gridtab[0][0] = 1;
    g.gridxyz[0][0] = 2.0, g.gridxyz[0][1] = 3.0, g.gridxyz[0][2] = 0.5;
    g.gridnorm[0] = {0.6, 0.0, 0.8};
    RbSet distrb, actrb;
    distrb.create(1, 1);
    actrb.create(1, 2);
    distrb.at(1, 1) = {0.1, 0.2, 0.3, 0.01, 0.02, 0.03};
    actrb.at(1, 1) = {1.0, -1.0, 0.5, 0.1, -0.2, 0.3};
    // The unused actuator gets large motions, large values and a stroke of 100, so the smallest
    // leak from it would break the checks.
    actrb.at(1, 2) = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};
    const std::array<double, 6> dist = {1.0, 2.0, 3.0, 0.4, 0.5, 0.6}, act1 = {0.5, -0.5, 2.0, 0.1, 0.2, 0.3};
    const double stroke = 2.0, value9 = 7.0;
    Eigen::MatrixXd c(2, 1);
    c << stroke, 100.0;
    struct Case {
        const char* what;
        int subt;
        bool norm;
    } cases[] = {{"DEC, SAG", 0, false}, {"ALL, NORM", 1, true}, {"NONE, SAG", -1, false}, {"BFP, NORM", 2, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The correction works in place, so the input data are laid out anew for each case.
        ra.dist.assign(kRecordValues, 0.0);
        ra.act.assign(2 * kActValues, 0.0);
        for (std::size_t i = 0; i < 6; ++i) {
            ra.dist[i] = dist[i];
            ra.act[i] = act1[i];
            ra.act[6 + i] = 50.0;
        }
        ra.dist[8] = value9;
        const std::vector<int> rbsub = {0, k.subt}, sel = {1, 0};
        syscorrectdata(ra, SysCorrectInput{g, 1, k.norm, rbsub, distrb, actrb, sel, c});
        // By hand: the restore of a motion t at (x, y, z) by the SUBT rule.
        auto restore = [&](const std::array<double, 6>& t) {
            const double x = 2.0, y = 3.0, z = 0.5;
            std::array<double, 6> r{};
            // For the disturbance motion this gives 0.1 - 3·0.03 = 0.01 and 0.2 + 2·0.03 = 0.26,
            // with 0.03 kept as the last value.
            if (k.subt == 0) r = {t[0] - y * t[5], t[1] + x * t[5], 0.0, 0.0, 0.0, t[5]};
            if (k.subt == 1)
                r = {t[0] + z * t[4] - y * t[5], t[1] + x * t[5] - z * t[3], t[2] + y * t[3] - x * t[4], t[3], t[4], t[5]};
            // NONE and BFP match neither branch, so nothing is put back and r stays zero.
            return r;
        };
        const std::array<double, 6> rd = restore(distrb.at(1, 1)), ra1 = restore(actrb.at(1, 1));
        // For DEC the first value is 1 + 0.01 + 2·(0.5 + 0.1) = 2.21, where 0.1 is the restored
        // actuator motion 1 - 3·0.3.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(ra.dist[i], dist[i] + rd[i] + stroke * (act1[i] + ra1[i]), 1e-14) << i;
        const std::array<double, 3> d = k.norm ? std::array<double, 3>{0.6, 0.0, 0.8} : std::array<double, 3>{0.0, 0.0, 1.0};
        // The restored motion takes no part in value 13; only the stored actuator values do. Along
        // z it is 2·2 = 4, along the normal 2·(0.3 + 1.6) = 3.8, so value 14 becomes 11 or 10.8.
        const double t = stroke * (act1[0] * d[0] + act1[1] * d[1] + act1[2] * d[2]);
        EXPECT_NEAR(ra.dist[12], t, 1e-14);
        EXPECT_NEAR(ra.dist[13], value9 + t, 1e-14);
    }
    // No actuator taking part: values 1..6 stay, 13 is 0 and 14 equals 9.
    ra.dist.assign(kRecordValues, 0.0);
    for (std::size_t i = 0; i < 6; ++i) ra.dist[i] = dist[i];
    ra.dist[8] = value9;
    // An old number is planted here to show that value 13 is overwritten with 0 and not left
    // alone.
    ra.dist[12] = 5.0;
    // c still holds strokes 2 and 100, so the flags alone keep the actuators out.
    const std::vector<int> rbsub = {0, 1}, none = {0, 0};
    syscorrectdata(ra, SysCorrectInput{g, 1, false, rbsub, distrb, actrb, none, c});
    // The values stay exactly as they were: with no actuator taking part, not even the
    // disturbance's own motion is put back, although SUBT is ALL and distrb is not zero.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ra.dist[i], dist[i]);
    EXPECT_EQ(ra.dist[12], 0.0);
    EXPECT_EQ(ra.dist[13], value9);
}

TEST(SysActMath, CurvatureChangeTakesTheStrokeWeightedActuatorValues)
{
    CurvRes curv;
    curv.create(2, 2);
    curv.rocres(1, 2) = {1.0, 2.0, 3.0};
    // The actuator runs fastest here, so entry 2 is slot 2 with actuator 1, and both pairs of 7
    // belong to the unused actuator 2.
    const std::vector<std::array<double, 2>> actcurv = {{0.5, 0.25}, {7.0, 7.0}, {0.1, 0.2}, {7.0, 7.0}};  // (slot, actuator)
    Eigen::MatrixXd c(2, 2);
    // The comma form fills row by row: actuator 1 has strokes 1 and 2 in the two cases, actuator 2
    // has 100 in both.
    c << 1.0, 2.0, 100.0, 100.0;
    syscorrectcurv(curv, 2, actcurv, {1, 0}, c);
    // Case 2 has stroke 2, so the first two values become 1 + 2·0.5 = 2 and 2 + 2·0.25 = 2.5. The
    // third value is not touched.
    EXPECT_EQ(curv.rocres(1, 2), (std::array<double, 3>{2.0, 2.5, 3.0}));
    EXPECT_EQ(curv.rocres(2, 1), (std::array<double, 3>{0.1, 0.2, 0.0}));
}

}  // namespace
}  // namespace marvex::testing
