// The system-level actuator solution: the unbounded commands of H·C = F (LU or SVD with its
// listing), the check block of H, the singular stop, and the per-load-case bounded search
// with the three methods (which cases are searched, their flags, the optimum reached and
// the constraint values left per load case).
#include "actuators/actsolvesys.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "actuators/acecon.hpp"
#include "boundsolve.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex::testing {
namespace {

constexpr std::size_t kSysActDiag = 34;   // PARAM ACTDIAG
constexpr std::size_t kSysSolver = 95;    // numbered PARAM 95

// Gives each test a fresh run context, a report file in a temporary directory and the screen
// output in a string. A test fills the constraint arrays with arrays(), calls solve() and then
// reads the commands, flags and listings.
class ActSolveSys : public InTempDir {
protected:
    RunContext ctx;
    std::string screen;
    Acecon acecon;

    void SetUp() override
    {
        // The base class goes first, because the report is opened by a bare file name and has to
        // land in the temporary directory.
        InTempDir::SetUp();
        setdefaults(ctx);
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Replace));
        ctx.io.capturescreen(&screen);
        // This is also the scale s of the objective that the bounded search is compared against.
        ctx.solreals.wavelength = 0.5;
        // Both listing switches start at zero; a test that wants output turns them on itself.
        ctx.outopts.diagprt = 0;
        ctx.iparam[kSysActDiag] = 0;
    }
    void TearDown() override
    {
        // The screen output is detached from the string before the fixture that owns the string
        // goes away.
        ctx.io.capturescreen(nullptr);
        InTempDir::TearDown();
    }
    std::string report()
    {
        // Buffered text has to reach the file before it is read back. The result is the whole
        // report so far, so tests that solve more than once note its length first and look at the
        // tail.
        ctx.io.flush(ctx.units.report);
        return slurp("job.fit");
    }

    // Constraint arrays for n actuators and nl load cases with bounds [lo, hi] and the rows
    // given (each row: n coefficients, then the constant).
    void arrays(int n, std::int64_t nl, double lo, double hi, const std::vector<std::vector<double>>& rows = {})
    {
        const int ncon = static_cast<int>(rows.size());
        // With no constraint rows the arrays still get one row and one column, so they are never
        // created with size zero.
        createacecon(acecon, std::max(ncon, 1), ncon > 0 ? n + 1 : 1, n, nl);
        for (int k = 1; k <= n; ++k) {
            acecon.lower(k) = lo;
            acecon.upper(k) = hi;
        }
        for (int r = 1; r <= ncon; ++r) {
            // Column n + 1 takes the constant of the row. A row means Σ coefficient · command +
            // constant <= 0.
            for (int k = 1; k <= n + 1; ++k) acecon.at(r, k) = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k - 1)];
            // The rows are numbered 101, 102 and so on, apart from their positions.
            acecon.ids[static_cast<std::size_t>(r - 1)] = 100 + r;
        }
    }

    // The commands lie one load case after another, n values each, so actuator i of case l (both
    // from 0) is at i + n·l.
    struct Out {
        std::vector<double> c;
        std::vector<StrokeFlag> flags;
    };

    // Runs one solution on copies of H and F and returns the commands and flags. The constraint
    // arrays must have been filled for the same number of actuators and load cases. The argument
    // nact0 counts the leading actuators whose bounds decide whether a case is searched.
    Out solve(const Eigen::MatrixXd& h, const Eigen::MatrixXd& f, const std::vector<double>& refrms, std::int64_t nact0,
              int ncon, std::vector<int> sel = {})
    {
        const int n = static_cast<int>(h.rows());
        const std::int64_t nl = f.cols();
        std::vector<int> ids(static_cast<std::size_t>(n));
        // The ids start at 1001, so a listing that printed positions instead of ids would be
        // noticed.
        for (int k = 0; k < n; ++k) ids[static_cast<std::size_t>(k)] = 1001 + k;
        // An empty selection means that all actuators take part.
        if (sel.empty()) sel.assign(static_cast<std::size_t>(n), 1);
        // The right sides are replaced by the commands, so the caller's matrices are copied. This
        // also lets one F serve several calls.
        std::vector<double> hv(h.data(), h.data() + h.size()), fv(f.data(), f.data() + f.size());
        Out o;
        ActSolveSysData d{nl, n, nact0, ids, sel, hv, fv, refrms, o.flags, acecon, ncon};
        actsolvesys(ctx, d);
        // H must come back unchanged to the bit, whichever solver ran and whether or not a search
        // followed.
        EXPECT_EQ(hv, std::vector<double>(h.data(), h.data() + h.size()));
        o.c = fv;
        return o;
    }
};

// A symmetric positive definite matrix of order n.
Eigen::MatrixXd actsolvesys_spd(int n)
{
    // There are three more rows than columns, and 1.5 is added on the diagonal to set the columns
    // apart, so that AᵀA is positive definite and a Cholesky solution can serve as reference.
    Eigen::MatrixXd a(n + 3, n);
    for (int i = 0; i < n + 3; ++i)
        for (int j = 0; j < n; ++j) a(i, j) = std::sin(1.3 * i + 0.7 * j * j + 0.2) + (i == j ? 1.5 : 0.0);
    return a.transpose() * a;
}

// Moves on by one character after each hit, so overlapping hits count as well: "aa" is found twice
// in "aaa".
int actsolvesys_count(const std::string& s, const std::string& what)
{
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Compares the commands with a Cholesky solution, once with limits off and once with limits on but
// too wide to matter.
TEST_F(ActSolveSys, UnboundedCommandsSolveTheSystem)
{
    const Eigen::MatrixXd h = actsolvesys_spd(5);
    Eigen::MatrixXd f(5, 3);
    for (int i = 0; i < 5; ++i)
        for (int l = 0; l < 3; ++l) f(i, l) = std::cos(0.9 * i - 1.1 * l) * (l + 1);
    const Eigen::MatrixXd want = h.llt().solve(f);
    for (const int limits : {0, 1}) {
        SCOPED_TRACE(limits);
        ctx.actctl.limits = limits;
        ctx.actctl.optmeth = OptMeth::Maxval;
        // With bounds of ±1000 no command leaves its range, so the run with limits must also
        // return plain commands and the Unbounded flag.
        arrays(5, 3, -1e3, 1e3);
        const Out o = solve(h, f, {1.0, 2.0, 3.0}, 5, 0);
        for (int i = 0; i < 5; ++i)
            for (int l = 0; l < 3; ++l)
                EXPECT_NEAR(o.c[static_cast<std::size_t>(i + 5 * l)], want(i, l), 1e-12 * want.cwiseAbs().maxCoeff());
        EXPECT_EQ(o.flags, std::vector<StrokeFlag>(3, StrokeFlag::Unbounded));
    }
    // With both listing switches at zero an ordinary solution leaves no trace in the report or on
    // the screen.
    EXPECT_EQ(report(), "");
    EXPECT_EQ(screen, "");
}

// Solves by singular values instead of LU, and reads the listing back to check its ids, its layout
// and the order of the values.
TEST_F(ActSolveSys, SvdSolvesEveryLoadCaseAndListsTheSingularValues)
{
    ctx.iparam[kSysSolver] = 95;
    ctx.outopts.diagprt = 1;
    const Eigen::MatrixXd h = actsolvesys_spd(5);
    // Takes fewer load cases than the five actuators and then more, so a mix-up of the two sizes
    // would show.
    for (const int nl : {2, 7}) {
        SCOPED_TRACE(nl);
        Eigen::MatrixXd f(5, nl);
        for (int i = 0; i < 5; ++i)
            for (int l = 0; l < nl; ++l) f(i, l) = 1.0 + i - 0.5 * l;
        // Bounds this wide stand for no bounds.
        arrays(5, nl, -1e20, 1e20);
        const std::size_t before = report().size();
        const Out o = solve(h, f, std::vector<double>(static_cast<std::size_t>(nl), 1.0), 5, 0);
        ASSERT_EQ(o.c.size(), static_cast<std::size_t>(5 * nl));
        const Eigen::MatrixXd want = h.llt().solve(f);
        for (int i = 0; i < 5; ++i)
            for (int l = 0; l < nl; ++l) EXPECT_NEAR(o.c[static_cast<std::size_t>(i + 5 * l)], want(i, l), 1e-10);
        // One line per actuator, singular values descending.
        std::istringstream lines(report().substr(before));
        std::string line;
        std::vector<double> w;
        int k = 0;
        while (std::getline(lines, line)) {
            // Searching backwards from position 0 can match just at the start of the line, so this
            // keeps the lines that begin with the label.
            if (line.rfind("  act-id=", 0) != 0) continue;
            // The label takes 9 characters and the id a field of 8, four blanks and four digits,
            // which makes 17. The next label takes 8 more, so the number starts at position 25.
            EXPECT_EQ(line.substr(0, 17), "  act-id=" + std::string(4, ' ') + std::to_string(1001 + k));
            EXPECT_EQ(line.substr(17, 8), "  svd w=");
            w.push_back(std::stod(line.substr(25)));
            ++k;
        }
        ASSERT_EQ(w.size(), 5u);
        // Read from the back the values must ascend, which means that they were listed in
        // descending order.
        EXPECT_TRUE(std::is_sorted(w.rbegin(), w.rend()));
    }
    EXPECT_NE(screen.find(" Begin Actuator Solution\n"), std::string::npos);
}

// Two actuators with the same effect make H singular, so many command sets fit equally well. The
// singular value solution must return the shortest of them and warn, not stop.
TEST_F(ActSolveSys, DependentActuatorsGetTheMinimumNormCommands)
{
    ctx.iparam[kSysSolver] = 95;
    Eigen::MatrixXd a(6, 4);
    for (int i = 0; i < 6; ++i) {
        a(i, 0) = 1.0 + i;
        a(i, 1) = std::sin(i + 0.5);
        a(i, 2) = a(i, 1);  // actuator 3 acts as actuator 2
        a(i, 3) = std::cos(2.0 * i);
    }
    const Eigen::MatrixXd h = a.transpose() * a;
    Eigen::VectorXd y(6);
    for (int i = 0; i < 6; ++i) y(i) = 0.3 * i - 1.0 + 0.1 * i * i;
    // Built from the same A, the right side lies in the range of H, so the system has exact
    // solutions although H is singular.
    const Eigen::MatrixXd f = a.transpose() * y;
    arrays(4, 1, -1e20, 1e20);
    const Out o = solve(h, f, {1.0}, 4, 0);
    // This decomposition also returns the minimum-norm solution of a rank-deficient system, so the
    // two can be compared directly.
    const Eigen::VectorXd want = h.completeOrthogonalDecomposition().solve(f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(o.c[static_cast<std::size_t>(i)], want(i), 1e-9 * want.cwiseAbs().maxCoeff());
    // Only the sum of the two equal actuators matters. For a sum of 1 the split 0.5 and 0.5 has
    // squared length 0.5, while 1 and 0 has 1, so the shortest solution shares it evenly.
    EXPECT_NEAR(o.c[1], o.c[2], 1e-9 * want.cwiseAbs().maxCoeff());
    EXPECT_NE(report().find(" **Warning: SVD solve of the actuator matrix for SYSTEM\n"), std::string::npos) << report();
}

// A zero matrix cannot be solved by either solver. The run must end with code 1 and a message on
// the screen.
TEST_F(ActSolveSys, SingularSystemStopsAfterTheListing)
{
    for (const int solver : {95, 0}) {  // the stop closes the report: the listing case first
        SCOPED_TRACE(solver);
        ctx.iparam[kSysSolver] = solver;
        ctx.outopts.diagprt = 1;
        arrays(3, 2, -1e20, 1e20);
        // Cleared on each pass, so the message found below comes from this solver and not from the
        // one before.
        screen.clear();
        const std::size_t before = report().size();
        int code = 0;
        try {
            solve(Eigen::MatrixXd::Zero(3, 3), Eigen::MatrixXd::Ones(3, 2), {1.0, 1.0}, 3, 0);
        } catch (const RunStop& s) {
            code = s.code;
        }
        EXPECT_EQ(code, 1);
        EXPECT_NE(screen.find("  ***Actuator Matrix is Singular=> cannot solve"), std::string::npos) << screen;
        // The singular values are listed before the stop, one line for each of the three
        // actuators; the LU path has none to list.
        EXPECT_EQ(actsolvesys_count(report().substr(before), "  act-id="), solver == 95 ? 3 : 0);
    }
}

// Three matrices go through the check of H in turn: one with a zero row, a regular one, and one
// with two equal actuators. Only the last may warn and stop.
TEST_F(ActSolveSys, CheckBlockOfTheSystemMatrix)
{
    // Actuator 2 has a zero row and column: ratio 0, and H·H⁻¹ − I keeps 0 at its diagonal.
    Eigen::MatrixXd h(3, 3);
    // Row 1 has diagonal 4 and largest off-diagonal 1, ratio 0.25; row 3 has 2 and 1, ratio 0.5.
    // Row 2 would be 0/0 and is listed as 0.
    h << 4.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 2.0;
    const Eigen::MatrixXd f = Eigen::MatrixXd::Ones(3, 1);
    ctx.outopts.diagprt = 1;
    ctx.iparam[kSysActDiag] = 1;
    arrays(3, 1, -1e20, 1e20);
    const Out o = solve(h, f, {1.0}, 3, 0);
    // The right side is 1 in this row too, yet an actuator without any effect gets the command 0
    // and the solve goes on.
    EXPECT_EQ(o.c[1], 0.0);
    const std::string out = report();
    EXPECT_NE(out.find("\n\n  Orthogonality Check on Actuator Functions\n"
                       "     Compare diagonal to max off-diag in H matrix row\n"
                       "     J = order in H matrix\n"
                       "     J      Diagonal     Max-Off       Ratio\n"
                       "     1    4.0000E+00  1.0000E+00  2.5000E-01\n"
                       "     2    0.0000E+00  0.0000E+00  0.0000E+00\n"
                       "     3    2.0000E+00  1.0000E+00  5.0000E-01\n"
                       "\n\n\n     Coef Matrix H in eqn HC=F\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n  Acxtuator Invse for SYSTEM\n     Max Inverse Coef check error ="), std::string::npos) << out;
    // The search for row 2 starts at this heading, because the listings above it contain similar
    // rows of zeros.
    const std::size_t e = out.find("     H*Hinverse - I\n");
    ASSERT_NE(e, std::string::npos);
    // For a regular matrix the entries of this block are near 0. The zero row would give −1 on its
    // diagonal, and the listing has to show 0 there.
    EXPECT_NE(out.find("\n      2   0.0000E+00  0.0000E+00  0.0000E+00\n", e), std::string::npos) << out.substr(e);
    EXPECT_NE(out.find("     H inverse\n"), std::string::npos);
    EXPECT_EQ(out.find("**Warning"), std::string::npos) << out;  // a zero row alone is no failure of the inverse
    EXPECT_NE(screen.find("  Actuator Invse chk for SYSTEM\n"), std::string::npos) << screen;

    // A regular matrix: the check without the warning.
    const std::size_t before = out.size();
    solve(actsolvesys_spd(3), f, {1.0}, 3, 0);
    const std::string out2 = report().substr(before);
    EXPECT_NE(out2.find("  Acxtuator Invse for SYSTEM\n"), std::string::npos);
    EXPECT_EQ(out2.find("**Warning"), std::string::npos) << out2;

    // Two equal actuators: the check warns that H has no inverse, then the solve stops.
    Eigen::MatrixXd hs(2, 2);
    // The rows are equal, so the determinant is 1 · 1 − 1 · 1 = 0 although no row is zero.
    hs << 1.0, 1.0, 1.0, 1.0;
    const std::size_t before3 = report().size();
    int code = 0;
    try {
        solve(hs, Eigen::MatrixXd::Ones(2, 1), {1.0}, 2, 0);
    } catch (const RunStop& s) {
        code = s.code;
    }
    EXPECT_EQ(code, 1);
    // Both the check block and its warning have to be in the report before the stop ends the run.
    const std::string out3 = report().substr(before3);
    EXPECT_NE(out3.find("  Acxtuator Invse for SYSTEM\n"), std::string::npos) << out3;
    EXPECT_NE(out3.find(" **Warning: Actuator matrix H is singular for SYSTEM\n"), std::string::npos) << out3;
    EXPECT_NE(screen.find("  ***Actuator Matrix is Singular=> cannot solve"), std::string::npos);
}

// With the ACTDIAG switch alone, the report holds a table for a case that is searched and nothing
// for the others.
TEST_F(ActSolveSys, ActdiagWithoutDiagprtListsTheSearchedCasesOnly)
{
    ctx.outopts.diagprt = 0;
    ctx.iparam[kSysActDiag] = 1;
    ctx.actctl.limits = 1;
    ctx.actctl.optmeth = OptMeth::Maxval;
    arrays(2, 2, -1.0, 1.0);
    Eigen::MatrixXd h = Eigen::MatrixXd::Identity(2, 2);
    Eigen::MatrixXd f(2, 2);
    // The values are filled by rows, so load case 1 is (0.5, 0.2) and case 2 is (3.0, 0.1). H is
    // the identity, so these are also the unbounded commands, and only the 3.0 leaves ±1.
    f << 0.5, 3.0, 0.2, 0.1;
    const Out o = solve(h, f, {0.25, 0.75}, 2, 0);
    EXPECT_EQ(o.flags, (std::vector<StrokeFlag>{StrokeFlag::Unbounded, StrokeFlag::Bounded}));
    // The whole report is compared, so extra output fails the test too. The table shows the
    // commands before the search, and the RMS is the reference value 0.75 of case 2.
    EXPECT_EQ(report(), "\n  List unbounded actuator soln & act bounds\n"
                        "      act#         value   lower bnd   upper bnd\n"
                        "         1    3.0000E+00 -1.0000E+00  1.0000E+00\n"
                        "         2    1.0000E-01 -1.0000E+00  1.0000E+00\n"
                        "  Unbounded surface RMS=   7.5000E-01\n");
    EXPECT_EQ(screen, "");
}

// Six actuators, three load cases; the last actuator is a rigid-body augmentation case.
struct SysBoundCase {
    const char* what;
    int limits;
    bool rows;
    // The flags and the search are listed apart because they can differ: with limits off a
    // constraint row still starts a search, but the flag stays Unbounded.
    std::vector<StrokeFlag> flags;
    std::vector<bool> searched;
};

// Runs each method over the three settings and checks which load cases are searched, the flags,
// and for the two optimisers the optimum itself against an enumeration of the active sets.
TEST_F(ActSolveSys, BoundedSearchOfEachLoadCase)
{
    constexpr int n = 6;
    const Eigen::MatrixXd h = actsolvesys_spd(n);
    // Unbounded commands: case 1 within [−1, 1], case 2 beyond the bound on actuator 2,
    // case 3 beyond it only on the augmentation actuator 6.
    Eigen::MatrixXd cwant(n, 3);
    // Each group of three numbers is one actuator over the three cases. Case 2 is therefore (0.3,
    // 2.5, −0.3, −1.8, 0.6, 0.2), where actuators 2 and 4 leave ±1.
    cwant << 0.2, 0.3, 0.1, -0.4, 2.5, 0.2, 0.1, -0.3, 0.4, 0.3, -1.8, -0.1, 0.5, 0.6, -0.2, -0.6, 0.2, 4.0;
    // Building F from the wanted commands makes the unbounded solution known in advance.
    const Eigen::MatrixXd f = h * cwant;
    const std::vector<double> refrms = {2.0, 3.0, 4.0};
    // The last entry is the constant. At the unbounded commands the row gives 0.7 − 0.5 = 0.2 in
    // case 1, which breaks it, and 0.4 − 0.5 = −0.1 in case 3, which meets it.
    const std::vector<double> row = {1.0, 1.0, 1.0, 1.0, 1.0, 0.0, -0.5};  // Σ x(1..5) <= 0.5

    using enum StrokeFlag;
    const SysBoundCase cases[] = {
        {"LIMIT, case 2 out of bounds", 1, false, {Unbounded, Bounded, Unbounded}, {false, true, false}},
        {"constraint rows search every case", 1, true, {Unbounded, Bounded, Unbounded}, {true, true, true}},
        {"NOLIMIT with rows", 0, true, {Unbounded, Unbounded, Unbounded}, {true, true, true}},
    };
    for (const OptMeth method : {OptMeth::Maxval, OptMeth::Adsopt, OptMeth::Dotopt}) {
        for (const SysBoundCase& k : cases) {
            if (method == OptMeth::Maxval && k.rows) continue;  // the clamp knows no rows
            SCOPED_TRACE(std::string(k.what) + " method " + std::to_string(codeof(method)));
            ctx.outopts.diagprt = 1;
            ctx.actctl.limits = k.limits;
            ctx.actctl.optmeth = method;
            arrays(n, 3, -1.0, 1.0, k.rows ? std::vector<std::vector<double>>{row} : std::vector<std::vector<double>>{});
            const std::size_t before = report().size();
            // Passing 5 leaves actuator 6 out of the decision to search, so its command of 4.0 in
            // case 3 starts no search by itself.
            const Out o = solve(h, f, refrms, n - 1, k.rows ? 1 : 0);
            const std::string out = report().substr(before);
            EXPECT_EQ(o.flags, k.flags);
            for (int l = 0; l < 3; ++l) {
                const bool searched = k.searched[static_cast<std::size_t>(l)];
                EXPECT_EQ(out.find("  Begin bounded search for loadcase =       " + std::to_string(l + 1) + "\n") !=
                              std::string::npos,
                          searched)
                    << out;
                const Eigen::VectorXd got = Eigen::Map<const Eigen::VectorXd>(o.c.data() + n * l, n);
                // A case that is not searched must keep its unbounded commands, also where
                // actuator 6 lies beyond its bound.
                if (!searched) {
                    EXPECT_LE((got - cwant.col(l)).cwiseAbs().maxCoeff(), 1e-12);
                    continue;
                }
                // Once a case is searched, the bounds hold for all six actuators, the augmentation
                // one included.
                for (int j = 0; j < n; ++j) {
                    EXPECT_GE(got(j), -1.0 - 1e-12);
                    EXPECT_LE(got(j), 1.0 + 1e-12);
                }
                // Clamping keeps the commands within the bounds but does not minimise J, so it is
                // not held to the optimum.
                if (method == OptMeth::Maxval) continue;
                // The optimum of J over the bounds and the row, by enumeration.
                BoundQp p;
                p.q = h;
                p.b = f.col(l);
                p.lo = Eigen::VectorXd::Constant(n, -1.0);
                p.hi = Eigen::VectorXd::Constant(n, 1.0);
                p.rows = Eigen::MatrixXd::Zero(k.rows ? 1 : 0, n);
                p.rowconst = Eigen::VectorXd::Zero(k.rows ? 1 : 0);
                if (k.rows) {
                    for (int j = 0; j < n; ++j) p.rows(0, j) = row[static_cast<std::size_t>(j)];
                    p.rowconst(0) = row[n];
                }
                // The constant term of the objective is the squared reference RMS of the case: 4,
                // 9 and 16.
                p.c0 = refrms[static_cast<std::size_t>(l)] * refrms[static_cast<std::size_t>(l)];
                p.s = ctx.solreals.wavelength;
                const Eigen::VectorXd want = boundqp_enumerate(p);
                ASSERT_EQ(want.size(), n);
                const double jwant = boundqp_objective(p, want), jgot = boundqp_objective(p, got);
                // J is held more tightly than the commands, because near the optimum a small shift
                // of the commands changes J very little.
                EXPECT_LE(std::fabs(jgot - jwant), 1e-6 * std::fabs(jwant)) << jgot << " " << jwant;
                EXPECT_LE((got - want).cwiseAbs().maxCoeff(), 1e-4);
                if (k.rows) {
                    const double g = p.rows.row(0).dot(got) + p.rowconst(0);
                    // There is one row per load case, so the value of case l sits at index l.
                    EXPECT_DOUBLE_EQ(acecon.values[static_cast<std::size_t>(l)], g);
                }
            }
            // The ACTDIAG switch is still 0 here, so the line naming the method must be absent,
            // while the DIAGPRT listing of the settings is present.
            if (method == OptMeth::Adsopt) {
                EXPECT_EQ(out.find("ADS NLP approach"), std::string::npos);
                EXPECT_NE(out.find("     ISTRAT  ="), std::string::npos);
            }
            EXPECT_EQ(out.find("DOT NLP approach"), std::string::npos);
        }
    }
}

// The line that names the method needs both switches: DIAGPRT on and ACTDIAG at 2. With either one
// lower it must be missing.
TEST_F(ActSolveSys, MethodLinesNeedActdiagAboveOne)
{
    const Eigen::MatrixXd h = Eigen::MatrixXd::Identity(2, 2);
    Eigen::MatrixXd f(2, 1);
    // With H the identity the actuators do not influence each other, so the unbounded commands are
    // (3, 0) and the bound of 1 cuts the first.
    f << 3.0, 0.0;
    struct Case {
        OptMeth method;
        int diagprt, actdiag;
        const char* line;
        bool shown;
    } cases[] = {
        {OptMeth::Adsopt, 1, 2, "  ADS NLP approach\n", true},  {OptMeth::Adsopt, 1, 1, "  ADS NLP approach\n", false},
        {OptMeth::Adsopt, 0, 2, "  ADS NLP approach\n", false}, {OptMeth::Dotopt, 1, 2, "  DOT NLP approach\n", true},
        {OptMeth::Dotopt, 1, 1, "  DOT NLP approach\n", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.line) + std::to_string(k.diagprt) + std::to_string(k.actdiag));
        ctx.outopts.diagprt = k.diagprt;
        ctx.iparam[kSysActDiag] = k.actdiag;
        ctx.actctl.limits = 1;
        ctx.actctl.optmeth = k.method;
        arrays(2, 1, -1.0, 1.0);
        const std::size_t before = report().size();
        const Out o = solve(h, f, {1.0}, 2, 0);
        // The bounded optimum is the same whatever is printed, so the listing switches must not
        // change the result.
        EXPECT_NEAR(o.c[0], 1.0, 1e-9);
        EXPECT_EQ(report().substr(before).find(k.line) != std::string::npos, k.shown);
    }
}

}  // namespace
}  // namespace marvex::testing
