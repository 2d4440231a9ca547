// The ADS and DOT optimiser drivers through the optimiser layer: their strokes against an
// independent bounded least-squares solution (every active set enumerated), with and without
// constraint rows; unselected actuators, clipped starts, the ISTRAT write-back, the marks
// of each driver, the DOT constraint values, the iteration limit; and larger problems of
// known optimum with badly conditioned normal matrices.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "actuators/adsbound.hpp"
#include "actuators/dotdrive.hpp"
#include "boundsolve.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "records/rec_cases.hpp"

namespace marvex::testing {
namespace {

constexpr int kDrvChannel = 31;

// Settings shared by the driver tests. The entries count from 1, so index 0 of both arrays keeps
// its default.
OptPrm bounddrv_settings()
{
    OptPrm p;
    // Two of these are changed by tests below: the first is ISTRAT and the fifth the iteration
    // limit, 100 here.
    const int ints[6] = {0, 3, 2, 0, 100, 20};
    for (int k = 1; k <= 6; ++k) p.ivalue[static_cast<std::size_t>(k)] = ints[k - 1];
    p.rvalue[7] = 1e-5;
    p.rvalue[8] = 1e-5;
    p.rvalue[9] = 1e-6;
    p.rvalue[10] = 2e-6;
    return p;
}

// A problem over n actuators of which those with flag 1 are design variables, in the
// arrays the drivers take.
struct DrvProblem {
    int n = 0;
    // The bounds hold n lower values followed by n upper values, so the upper bound of actuator j
    // (from 0) is at n + j. The matrix q is n × n, stored by columns.
    std::vector<double> bounds, q, b, start;
    // Just the value 1 selects an actuator; 0 and 2 both leave it out.
    std::vector<int> sel;
    double c0 = 0.0, s = 1.0;
    int m = 0;
    std::vector<double> bmat;  // m × (n+1)
    std::vector<int> ids;
    std::vector<double> values;  // m × 3 cases

    // The returned call points into this problem and into x, so both must live, and keep their
    // sizes, until the driver has run. Each call also resets the constraint values of the one
    // before.
    BoundedCall call(std::vector<double>& x, ChannelTable* io, int level1, int level2, std::int64_t column = 2)
    {
        // No expected stroke is near 99, so an entry that a driver fails to write is noticed.
        x.assign(static_cast<std::size_t>(n), 99.0);
        values.assign(static_cast<std::size_t>(std::max(m, 1)) * 3, 0.0);
        BoundedCall c;
        c.prob = BoundedProblem{n, n, bounds.data(), q.data(), b.data(), start.data(), sel.data(), c0, s};
        c.x = x.data();
        // Without rows the leading dimension is still 1. Column 2 of the values begins at index m,
        // so two rows land at 2 and 3 and four rows at 4 to 7.
        c.rows = BoundedRows{std::max(m, 1), n + 1, bmat.data(), m, ids.data(), values.data(), column};
        c.print = BoundedPrint{io, kDrvChannel, level1, level2};
        return c;
    }
};

// The same problem over the selected actuators, for the independent solution.
BoundQp bounddrv_qp(const DrvProblem& d)
{
    // Unselected actuators are dropped altogether, which amounts to holding them at zero. The
    // order is kept: with actuator 5 left out, position 5 of the small problem is actuator 6.
    std::vector<int> act;
    for (int j = 0; j < d.n; ++j)
        if (d.sel[static_cast<std::size_t>(j)] == 1) act.push_back(j);
    const auto k = static_cast<Eigen::Index>(act.size());
    BoundQp p;
    p.q.resize(k, k);
    p.b.resize(k);
    p.lo.resize(k);
    p.hi.resize(k);
    p.rows.resize(d.m, k);
    p.rowconst.resize(d.m);
    for (Eigen::Index a = 0; a < k; ++a) {
        const auto ja = static_cast<std::size_t>(act[static_cast<std::size_t>(a)]);
        p.b(a) = d.b[ja];
        p.lo(a) = d.bounds[ja];
        p.hi(a) = d.bounds[static_cast<std::size_t>(d.n) + ja];
        // Picks the rows and columns of the selected actuators from the full matrix; both indices
        // have to go through the list.
        for (Eigen::Index c = 0; c < k; ++c) p.q(a, c) = d.q[ja + static_cast<std::size_t>(act[static_cast<std::size_t>(c)]) * static_cast<std::size_t>(d.n)];
        for (int r = 0; r < d.m; ++r) p.rows(r, a) = d.bmat[static_cast<std::size_t>(r) + ja * static_cast<std::size_t>(d.m)];
    }
    // The constants stand in the column after the last actuator, which is index n.
    for (int r = 0; r < d.m; ++r) p.rowconst(r) = d.bmat[static_cast<std::size_t>(r) + static_cast<std::size_t>(d.n) * static_cast<std::size_t>(d.m)];
    p.c0 = d.c0;
    p.s = d.s;
    return p;
}

// Squeezes a full stroke vector into the order used by bounddrv_qp, so that the two can be
// compared entry by entry.
Eigen::VectorXd bounddrv_selected(const DrvProblem& d, const std::vector<double>& x)
{
    std::vector<double> v;
    for (int j = 0; j < d.n; ++j)
        if (d.sel[static_cast<std::size_t>(j)] == 1) v.push_back(x[static_cast<std::size_t>(j)]);
    return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
}

// Eight actuators over 40 points, actuator 5 not selected; J = |Φx − d|²/s². The unbounded
// strokes of actuators 1, 3 and 7 lie outside their bounds.
DrvProblem bounddrv_leastsquares()
{
    // The fixed seed makes the problem, and with it the set of active bounds, the same in each
    // run.
    std::mt19937_64 gen(72);
    const int n = 8, npt = 40;
    Eigen::MatrixXd phi(npt, n);
    Eigen::VectorXd target(npt);
    for (int i = 0; i < npt; ++i) {
        const double t = i / (npt - 1.0);
        // Each actuator is a bell curve centred at j/7 along the line plus some noise, so
        // neighbours overlap and the strokes depend on each other.
        for (int j = 0; j < n; ++j) phi(i, j) = std::exp(-8.0 * (t - j / (n - 1.0)) * (t - j / (n - 1.0))) + 0.2 * (boundqp_uniform(gen) - 0.5);
        target(i) = std::sin(5.0 * t) + 0.5 * (boundqp_uniform(gen) - 0.5);
    }
    DrvProblem d;
    d.n = n;
    d.sel.assign(n, 1);
    // A value other than 0 and 1 checks that the drivers test for 1 and not for nonzero.
    d.sel[4] = 2;
    const Eigen::MatrixXd q = phi.transpose() * phi;
    const Eigen::VectorXd b = phi.transpose() * target;
    d.q.assign(q.data(), q.data() + n * n);
    d.b.assign(b.data(), b.data() + n);
    // With Q = ΦᵀΦ and b = Φᵀd, the constant |d|² completes the square: c0 − 2bᵀx + xᵀQx = |Φx −
    // d|².
    d.c0 = target.squaredNorm();
    d.s = 0.5;
    // The unbounded strokes of the selected actuators.
    d.bounds.assign(static_cast<std::size_t>(2 * n), 0.0);
    // The bounds are still zero at this point, which does no harm because the unbounded solution
    // uses just Q and b.
    const BoundQp sub = bounddrv_qp(d);
    const Eigen::VectorXd xu = sub.q.ldlt().solve(sub.b);
    d.start.assign(static_cast<std::size_t>(n), 0.0);
    int k = 0;
    for (int j = 0; j < n; ++j) {
        if (d.sel[static_cast<std::size_t>(j)] != 1) {
            d.bounds[static_cast<std::size_t>(j)] = -1.0;
            d.bounds[static_cast<std::size_t>(n + j)] = 1.0;
            // The start of the unselected actuator lies outside its own bounds. It must have no
            // effect, since the stroke returned for it is zero.
            d.start[static_cast<std::size_t>(j)] = 3.0;
            continue;
        }
        // The solution holds selected actuators only, so its index moves on separately from j.
        const double u = xu(k++);
        // Halving the range cuts off the unbounded stroke, and doubling it leaves room. For a
        // stroke of 0.8 the bound is 0.4 in the first case and 1.7 in the second. The 0.1 keeps
        // the range open when the stroke is near zero.
        const double half = (j == 0 || j == 2 || j == 6) ? 0.5 * std::fabs(u) : 2.0 * std::fabs(u) + 0.1;
        d.bounds[static_cast<std::size_t>(j)] = -half;
        d.bounds[static_cast<std::size_t>(n + j)] = half;
        // The search starts at the unbounded stroke, so actuators 1, 3 and 7 start outside their
        // bounds and the drivers have to clip them.
        d.start[static_cast<std::size_t>(j)] = u;
    }
    // One spare id and one spare row of zeros keep the arrays from being empty while m is 0.
    d.ids.assign(1, 0);
    d.bmat.assign(static_cast<std::size_t>(n + 1), 0.0);
    return d;
}

// Two rows: row 1 cuts off the bound-only optimum (active), row 2 stays loose.
void bounddrv_addrows(DrvProblem& d)
{
    // The problem must have its bounds and no rows yet, because the constants below are set from
    // the optimum under bounds alone.
    const BoundQp sub = bounddrv_qp(d);
    const Eigen::VectorXd xb = boundqp_enumerate(sub);
    const int n = d.n;
    d.m = 2;
    d.ids = {101, 102};
    d.bmat.assign(static_cast<std::size_t>(2 * (n + 1)), 0.0);
    double s1 = 0.0, s2 = 0.0;
    int k = 0;
    for (int j = 0; j < n; ++j) {
        const double a1 = 1.0 + 0.1 * j, a2 = j % 2 == 0 ? 1.0 : -1.0;
        d.bmat[static_cast<std::size_t>(2 * j)] = a1;
        d.bmat[static_cast<std::size_t>(2 * j + 1)] = a2;
        // The row has a coefficient for the unselected actuator too, but its stroke is zero and it
        // adds nothing to the sums.
        if (d.sel[static_cast<std::size_t>(j)] != 1) continue;
        s1 += a1 * xb(k);
        s2 += a2 * xb(k);
        ++k;
    }
    // At the optimum under bounds alone row 1 has the value s1 − (s1 − 0.3) = 0.3, which breaks
    // the limit of 0 and forces the optimum to move. Row 2 has s2 − (s2 + 5) = −5 and stays far
    // from its limit.
    d.bmat[static_cast<std::size_t>(2 * n)] = -(s1 - 0.3);
    d.bmat[static_cast<std::size_t>(2 * n + 1)] = -(s2 + 5.0);
}

class BoundDrivers : public InTempDir {
protected:
    ChannelTable io;
    void SetUp() override
    {
        InTempDir::SetUp();
        ASSERT_TRUE(io.open(kDrvChannel, "drv.txt", FileStatus::Replace));
    }
    // Returns everything printed since the file was opened; a test that wants the output of one
    // call has to cut off the earlier part.
    std::string printed()
    {
        io.flush(kDrvChannel);
        return slurp("drv.txt");
    }
};

// Both drivers are compared with an optimum found by enumerating the active sets, first under
// bounds alone and then with the two rows added.
TEST_F(BoundDrivers, StrokesAreTheBoundedLeastSquaresOptimum)
{
    for (const bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "two constraint rows" : "bounds only");
        DrvProblem d = bounddrv_leastsquares();
        if (rows) bounddrv_addrows(d);
        const BoundQp sub = bounddrv_qp(d);
        const Eigen::VectorXd want = boundqp_enumerate(sub);
        ASSERT_GT(want.size(), 0);
        const double jwant = boundqp_objective(sub, want);

        OptPrm settings = bounddrv_settings();
        std::vector<double> xa, xd;
        double rms = 0.0;
        EXPECT_EQ(adsbound(d.call(xa, nullptr, 0, 0), settings, rms), OptKitEnd::Converged);
        EXPECT_EQ(dotdrive(d.call(xd, nullptr, 0, 0), settings), OptKitEnd::Converged);
        // The two drivers must agree to the last bit, not just within a tolerance.
        EXPECT_EQ(xa, xd);
        // Actuator 5 is not selected, so it must be zero, neither its start of 3 nor the 99 filled
        // in before the call.
        EXPECT_EQ(xa[4], 0.0);

        const Eigen::VectorXd got = bounddrv_selected(d, xa);
        const double jgot = boundqp_objective(sub, got);
        EXPECT_LE(std::fabs(jgot - jwant), 1e-5 * std::fabs(jwant)) << jgot << " " << jwant;
        // The driver's RMS is the root of J at the strokes it returned, so it is compared with a
        // fresh evaluation there and not with the optimum.
        EXPECT_NEAR(rms, std::sqrt(std::fabs(jgot)), 1e-12 * rms);
        // The same bounds and rows must be active. This tells more than a close J, which can also
        // belong to a neighbouring set.
        EXPECT_EQ(boundqp_activeset(sub, got, 1e-7), boundqp_activeset(sub, want, 1e-7));
        int onbound = 0;
        for (int v : boundqp_activeset(sub, want, 1e-7)) onbound += v != 0;
        // Makes sure that the problem really has active limits; otherwise an unbounded solver
        // could pass.
        EXPECT_GE(onbound, 2);
        for (Eigen::Index k = 0; k < got.size(); ++k) {
            EXPECT_GE(got(k), sub.lo(k));
            EXPECT_LE(got(k), sub.hi(k));
        }
        if (rows) {
            // First confirms on the reference that row 1 is active and row 2 is loose, as the
            // constants intended.
            EXPECT_NEAR(sub.rows.row(0).dot(want) + sub.rowconst(0), 0.0, 1e-9);
            EXPECT_LT(sub.rows.row(1).dot(want) + sub.rowconst(1), -1.0);
            for (int r = 0; r < 2; ++r) {
                const double g = sub.rows.row(r).dot(got) + sub.rowconst(r);
                EXPECT_LE(g, 2e-6);
                EXPECT_DOUBLE_EQ(d.values[static_cast<std::size_t>(r + 2)], g);  // column 2
            }
        }
    }
}

// Checks the ISTRAT value the driver writes back into the settings and, in the printed start
// table, the clipping and the link from design variables to actuators.
TEST_F(BoundDrivers, IstratIsWrittenBackAndTheStartIsClipped)
{
    DrvProblem d = bounddrv_leastsquares();
    OptPrm settings = bounddrv_settings();
    settings.ivalue[1] = 5;
    std::vector<double> x;
    double rms = 0.0;
    adsbound(d.call(x, &io, 2, 1), settings, rms);
    // The 5 that was set is replaced according to the rows: 0 for a problem without rows, and 1
    // after the two rows are added.
    EXPECT_EQ(settings.ivalue[1], 0);
    bounddrv_addrows(d);
    settings.ivalue[1] = 5;
    adsbound(d.call(x, &io, 2, 1), settings, rms);
    EXPECT_EQ(settings.ivalue[1], 1);
    dotdrive(d.call(x, &io, 1, 1), settings);
    EXPECT_EQ(settings.ivalue[1], 1);

    // Start table: actuator 1 starts beyond its bound, so its value is the bound; the fifth
    // column names the actuator (design variable 5 is actuator 6).
    const std::string out = printed();
    const double lo1 = d.bounds[0], hi1 = d.bounds[8];
    // The expected start is the bound on the side where the unbounded stroke lies; the bound is
    // half that stroke, so the start never falls inside.
    const double start1 = d.start[0] < lo1 ? lo1 : hi1;
    EXPECT_NE(out.find("  DV#    Lower Bnd     Value       Upper Bnd\n    1" + fmt_e(lo1, 13, 4, 0, 1) +
                       fmt_e(start1, 13, 4, 0, 1) + fmt_e(hi1, 13, 4, 0, 1) + "    1\n"),
              std::string::npos)
        << out;
    // Design variable 5 is actuator 6, because actuator 5 is not selected. Its lower bound is at
    // index 5 and its upper bound at 8 + 5 = 13.
    EXPECT_NE(out.find("\n    5" + fmt_e(d.bounds[5], 13, 4, 0, 1)), std::string::npos);
    EXPECT_NE(out.find(fmt_e(d.bounds[13], 13, 4, 0, 1) + "    6\n"), std::string::npos);
    EXPECT_NE(out.find("\n\n\n  ADS Optimization results\n     Obj = "), std::string::npos);
    EXPECT_NE(out.find("  Constraint values\n    #   ConId            g\n    1     101"), std::string::npos);
}

// Pins down which bounds and rows get an asterisk in the results of each driver, with values
// placed just on either side of the point where the marks change.
TEST_F(BoundDrivers, MarksOfEachDriver)
{
    // Three selected actuators with optimum (0.004, 0.005, 1) inside [0, 10]; four rows on the
    // unselected actuator 4 only, so their values are their constants.
    DrvProblem d;
    d.n = 4;
    d.sel = {1, 1, 1, 0};
    // With the identity matrix the optimum is simply b, which is also the start, so the search has
    // nothing to improve.
    d.q = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d.b = {0.004, 0.005, 1.0, 0.0};
    d.start = {0.004, 0.005, 1.0, 0.0};
    d.bounds = {0, 0, 0, -1, 10, 10, 10, 1};
    d.m = 4;
    d.ids = {11, 12, 13, 14};
    d.bmat.assign(20, 0.0);
    // Rows 3 and 4 are positive constants that no selected actuator can lower, so both drivers
    // must end with Violated.
    const double g[4] = {-0.004, -0.006, 0.004, 0.006};
    for (int r = 0; r < 4; ++r) {
        // The coefficient stands on actuator 4, which is unselected and stays at zero, so each row
        // keeps its constant as its value.
        d.bmat[static_cast<std::size_t>(r + 3 * 4)] = 1.0;
        d.bmat[static_cast<std::size_t>(r + 4 * 4)] = g[r];
    }
    OptPrm settings = bounddrv_settings();
    std::vector<double> x;
    double rms = 0.0;
    // First levels 1/1: the ADS driver prints nothing, the DOT driver prints.
    EXPECT_EQ(adsbound(d.call(x, &io, 1, 1), settings, rms), OptKitEnd::Violated);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(adsbound(d.call(x, &io, 2, 1), settings, rms), OptKitEnd::Violated);
    const std::string ads = printed();
    EXPECT_EQ(dotdrive(d.call(x, &io, 1, 1), settings), OptKitEnd::Violated);
    // The file still contains the listing of the ADS driver, so its length is cut off the front.
    const std::string dot = printed().substr(ads.size());
    for (const std::string& out : {ads, dot}) {
        // The lower bound is marked for a stroke 0.004 away from it but not for one 0.005 away.
        EXPECT_NE(out.find("\n    1   0.0000E+00*  4.0000E-03   1.0000E+01 \n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n    2   0.0000E+00   5.0000E-03   1.0000E+01 \n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n  ADS Optimization results\n"), std::string::npos);
    }
    // Here the row at −0.004 and both positive rows are marked, so a row counts when it is close
    // to its limit or above it.
    EXPECT_NE(ads.find("    1      11  -4.0000E-03*\n    2      12  -6.0000E-03 \n    3      13   4.0000E-03*\n"
                       "    4      14   6.0000E-03*\n"),
              std::string::npos)
        << ads;
    // Here the row at 0.006 has no mark although it is above its limit: this driver marks the rows
    // close to zero on either side.
    EXPECT_NE(dot.find("    1      11  -4.0000E-03*\n    2      12  -6.0000E-03 \n    3      13   4.0000E-03*\n"
                       "    4      14   6.0000E-03 \n"),
              std::string::npos)
        << dot;
    // The DOT driver fills the constraint values of its case too.
    for (int r = 0; r < 4; ++r) EXPECT_DOUBLE_EQ(d.values[static_cast<std::size_t>(r + 4)], g[r]);
    EXPECT_EQ(x[3], 0.0);
}

// A search that stops early must still return strokes within the bounds, and the printed and
// stored values must belong to those strokes.
TEST_F(BoundDrivers, IterationLimitEndsTheSearchWithinTheBounds)
{
    DrvProblem d = bounddrv_leastsquares();
    bounddrv_addrows(d);
    OptPrm settings = bounddrv_settings();
    // The fifth entry is the iteration limit; with 1 the search cannot finish on this problem with
    // rows.
    settings.ivalue[5] = 1;
    std::vector<double> x;
    double rms = 0.0;
    EXPECT_EQ(adsbound(d.call(x, &io, 2, 1), settings, rms), OptKitEnd::IterationLimit);
    const BoundQp sub = bounddrv_qp(d);
    const Eigen::VectorXd got = bounddrv_selected(d, x);
    for (Eigen::Index k = 0; k < got.size(); ++k) {
        EXPECT_GE(got(k), sub.lo(k));
        EXPECT_LE(got(k), sub.hi(k));
    }
    // J is evaluated again at the returned strokes, since the optimum is not reached and cannot
    // serve as reference.
    const double j = boundqp_objective(sub, got);
    const std::string out = printed();
    EXPECT_NE(out.find("     Obj = " + fmt_e(j, 13, 5, 0, 1) + "  RMS =" + fmt_e(std::sqrt(std::fabs(j)), 13, 5, 0, 1)),
              std::string::npos)
        << out;
    for (int r = 0; r < 2; ++r) {
        const double g = sub.rows.row(r).dot(got) + sub.rowconst(r);
        EXPECT_DOUBLE_EQ(d.values[static_cast<std::size_t>(r + 2)], g);
        // A result line holds the row number, the row's id and its value, so row 1 prints 1, 101
        // and g.
        EXPECT_NE(out.find(fmt_i(r + 1, 5) + fmt_i(101 + r, 8) + fmt_e(g, 13, 4, 0, 1)), std::string::npos);
    }
    EXPECT_EQ(dotdrive(d.call(x, nullptr, 0, 0), settings), OptKitEnd::IterationLimit);
}

// With no design variables there is nothing to search. The strokes are zero, J is c0/s², and the
// RMS is √c0/s.
TEST_F(BoundDrivers, NoSelectedActuatorGivesZero)
{
    DrvProblem d = bounddrv_leastsquares();
    d.sel.assign(8, 0);
    OptPrm settings = bounddrv_settings();
    std::vector<double> x;
    // A negative RMS cannot be a result, so it shows whether the driver wrote the value.
    double rms = -1.0;
    EXPECT_EQ(adsbound(d.call(x, nullptr, 0, 0), settings, rms), OptKitEnd::Converged);
    EXPECT_EQ(x, std::vector<double>(8, 0.0));
    EXPECT_DOUBLE_EQ(rms, std::sqrt(d.c0) / d.s);
}

// Problems of known optimum: condition near 1e6 with 60 actuators and near 1e12 with 200,
// a third of the strokes on a bound. SLSQP alone stops short of these optima (in the
// eigen-variables the bound rows are nearly parallel); the layer's exact finish reaches them.
TEST_F(BoundDrivers, BadlyConditionedProblemsReachTheKnownOptimum)
{
    struct Case {
        int n;
        // The allowed error in J grows with the condition number, 1e-8 for the first case and 1e-6
        // for the second.
        double cond, tol;
    } cases[] = {{60, 1e6, 1e-8}, {200, 1e12, 1e-6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Returns the problem together with its optimum. Enumerating the active sets is out of the
        // question with 60 or 200 actuators, so the reference must be known from the construction.
        const KnownQp k = boundqp_known(c.n, c.cond, 1000 + static_cast<std::uint64_t>(c.n));
        DrvProblem d;
        d.n = c.n;
        d.sel.assign(static_cast<std::size_t>(c.n), 1);
        d.q.assign(k.p.q.data(), k.p.q.data() + c.n * c.n);
        d.b.assign(k.p.b.data(), k.p.b.data() + c.n);
        // The start ignores the bounds, and strokes beyond ±1 are left for the drivers to clip.
        const Eigen::VectorXd xu = k.p.q.ldlt().solve(k.p.b);
        d.start.assign(xu.data(), xu.data() + c.n);
        d.bounds.assign(static_cast<std::size_t>(c.n), -1.0);
        // Growing the vector fills just the new half with 1, so the first n entries stay at −1 as
        // the lower bounds.
        d.bounds.resize(static_cast<std::size_t>(2 * c.n), 1.0);
        d.c0 = k.p.c0;
        d.s = 1.0;
        d.ids.assign(1, 0);
        d.bmat.assign(static_cast<std::size_t>(c.n + 1), 0.0);
        OptPrm settings = bounddrv_settings();
        std::vector<double> x;
        double rms = 0.0;
        EXPECT_EQ(adsbound(d.call(x, nullptr, 0, 0), settings, rms), OptKitEnd::Converged);
        std::vector<double> xd;
        EXPECT_EQ(dotdrive(d.call(xd, nullptr, 0, 0), settings), OptKitEnd::Converged);
        EXPECT_EQ(x, xd);
        const Eigen::VectorXd got = Eigen::Map<const Eigen::VectorXd>(x.data(), c.n);
        const double j = boundqp_objective(k.p, got);
        EXPECT_LE(std::fabs(j - k.jstar), c.tol * std::fabs(k.jstar)) << j << " " << k.jstar;
        // J alone is a weak test for such a matrix, since some strokes hardly affect it; the
        // active bounds must match as well.
        EXPECT_EQ(boundqp_activeset(k.p, got, 1e-9), boundqp_activeset(k.p, k.xstar, 1e-9));
        EXPECT_LE(got.cwiseAbs().maxCoeff(), 1.0);
    }
}

// A badly conditioned problem of known optimum with two constraint rows, the first active
// with a positive multiplier and the second loose: both drivers end on it, with the rows met.
TEST_F(BoundDrivers, BadlyConditionedProblemWithRowsReachesTheKnownOptimum)
{
    const int n = 120;
    // Starts from a problem with a known optimum under bounds and then changes b and the
    // constants, so that the same point stays optimal with the rows in place.
    KnownQp k = boundqp_known(n, 1e10, 4242);
    std::mt19937_64 gen(77);
    Eigen::MatrixXd rows(2, n);
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < n; ++j) rows(r, j) = boundqp_uniform(gen) - 0.5;
    // Row 1 holds at the optimum with multiplier 1; row 2 stays 1 below its limit.
    k.p.b += 0.5 * rows.row(0).transpose();
    // With scale 1 the gradient of J is 2(Qx − b). The half row added to b changes it by minus the
    // row, which the row with multiplier 1 balances again, so the optimum does not move.
    k.p.rows = rows;
    k.p.rowconst.resize(2);
    // The constants are set from the optimum itself: row 1 has the value 0 there and row 2 the
    // value −1.
    k.p.rowconst << -rows.row(0).dot(k.xstar), -rows.row(1).dot(k.xstar) - 1.0;
    // Chosen so that c0 − 2bᵀx + xᵀQx is 1 at the optimum, which gives the relative tolerance on J
    // a firm base. It has to follow the change of b.
    k.p.c0 = 2.0 * k.p.b.dot(k.xstar) - k.xstar.dot(k.p.q * k.xstar) + 1.0;
    // Since b and the constant have changed, the optimal J has to be evaluated again.
    k.jstar = boundqp_objective(k.p, k.xstar);

    DrvProblem d;
    d.n = n;
    d.sel.assign(static_cast<std::size_t>(n), 1);
    d.q.assign(k.p.q.data(), k.p.q.data() + n * n);
    d.b.assign(k.p.b.data(), k.p.b.data() + n);
    // This start leaves out both the bounds and the rows.
    const Eigen::VectorXd xu = k.p.q.ldlt().solve(k.p.b);
    d.start.assign(xu.data(), xu.data() + n);
    d.bounds.assign(static_cast<std::size_t>(n), -1.0);
    d.bounds.resize(static_cast<std::size_t>(2 * n), 1.0);
    d.c0 = k.p.c0;
    d.m = 2;
    d.ids = {7, 8};
    d.bmat.assign(static_cast<std::size_t>(2 * (n + 1)), 0.0);
    for (int r = 0; r < 2; ++r) {
        // The rows are stored by columns with two entries each, so coefficient j of row r is at r
        // + 2·j and the constants are at 2·n and 2·n + 1.
        for (int j = 0; j < n; ++j) d.bmat[static_cast<std::size_t>(r + 2 * j)] = rows(r, j);
        d.bmat[static_cast<std::size_t>(r + 2 * n)] = k.p.rowconst(r);
    }
    OptPrm settings = bounddrv_settings();
    std::vector<double> x, xd;
    double rms = 0.0;
    EXPECT_EQ(adsbound(d.call(x, nullptr, 0, 0), settings, rms), OptKitEnd::Converged);
    EXPECT_EQ(dotdrive(d.call(xd, nullptr, 0, 0), settings), OptKitEnd::Converged);
    EXPECT_EQ(x, xd);
    const Eigen::VectorXd got = Eigen::Map<const Eigen::VectorXd>(x.data(), n);
    const double j = boundqp_objective(k.p, got);
    EXPECT_LE(std::fabs(j - k.jstar), 1e-8 * std::fabs(k.jstar)) << j << " " << k.jstar;
    EXPECT_EQ(boundqp_activeset(k.p, got, 1e-9), boundqp_activeset(k.p, k.xstar, 1e-9));
    EXPECT_LE(got.cwiseAbs().maxCoeff(), 1.0);
    const double g1 = rows.row(0).dot(got) + k.p.rowconst(0), g2 = rows.row(1).dot(got) + k.p.rowconst(1);
    // Together the two limits show that row 1 is active: it may exceed zero by 2e-6 at most and
    // fall short by 1e-6 at most.
    EXPECT_LE(g1, 2e-6);
    EXPECT_GE(g1, -1e-6);
    EXPECT_NEAR(g2, -1.0, 1e-3);
    // The values go to column 2 of the table, which starts at index 2 for two rows.
    EXPECT_DOUBLE_EQ(d.values[2], g1);
    EXPECT_DOUBLE_EQ(d.values[3], g2);
}

}  // namespace
}  // namespace marvex::testing
