// The active-set clamp: which actuator each pass holds (the measures, their ties and the
// admission rule), the final strokes, the trace of level 3 and a singular reduced system.
#include "actuators/actclamp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "common/channels.hpp"

namespace marvex::testing {
namespace {

constexpr int kClampChannel = 31;

// A problem of n actuators: A (n × n column-major), b, start values, bounds and flags.
struct ClampCase {
    const char* what;
    int n;
    std::vector<double> a;
    std::vector<double> x0;
    std::vector<double> lower, upper;
    std::vector<int> sel;
    std::vector<double> want;         // final strokes (entries of unselected actuators: the prefill)
    int status;
    std::vector<std::string> trace;   // lines that must appear in the level-3 trace, in order
};

// b = A·x0, so that x0 is the unbounded solution.
std::vector<double> clamp_rhs(const ClampCase& c)
{
    std::vector<double> b(static_cast<std::size_t>(c.n), 0.0);
    for (int i = 0; i < c.n; ++i)
        for (int j = 0; j < c.n; ++j)
            b[static_cast<std::size_t>(i)] += c.a[static_cast<std::size_t>(i + j * c.n)] * c.x0[static_cast<std::size_t>(j)];
    return b;
}

std::vector<double> clamp_identity(int n)
{
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i + i * n)] = 1.0;
    return a;
}

class ActClamp : public InTempDir {
protected:
    // Runs the clamp with the trace on; returns the trace text.
    std::string run(const ClampCase& c, std::vector<double>& x, int& status, int level = 3)
    {
        ChannelTable io;
        EXPECT_TRUE(io.open(kClampChannel, "trace.txt", FileStatus::Replace));
        std::vector<double> bounds(c.lower);
        bounds.insert(bounds.end(), c.upper.begin(), c.upper.end());
        const std::vector<double> b = clamp_rhs(c);
        actclamp(c.n, c.n, bounds.data(), c.a.data(), b.data(), c.x0.data(), x.data(), c.sel.data(), io, kClampChannel,
                 status, level);
        io.close(kClampChannel);
        return slurp("trace.txt");
    }
};

const std::string kNoHold = "   nx=           0   kmin=           0   kmax=           0";

TEST_F(ActClamp, HoldsTheLargestViolationPassByPass)
{
    const std::vector<ClampCase> cases = {
        {"start inside all bounds: one pass", 2, clamp_identity(2), {0.5, -0.5}, {-1, -1}, {1, 1}, {1, 1}, {0.5, -0.5}, 0,
         {"      loop=  1", kNoHold}},
        // Relative measures 0.5 below and 0.5 above: the upper candidate is held first.
        {"equal measures hold the upper candidate", 2, clamp_identity(2), {-3.0, 1.5}, {-2, -1}, {1, 1}, {1, 1}, {-2.0, 1.0}, 0,
         {"      loop=  1", "   nx=           1   kmin=           1   kmax=           2", "         2    1    0     1.0000E+00",
          "      loop=  2", "   nx=           1   kmin=           1   kmax=           0"}},
        // The bound 1e-6 measures absolutely (0.1), below the relative 0.15 of the other.
        {"a bound at or below 1e-6 measures absolutely", 2, clamp_identity(2), {-0.1 + 1e-6, 11.5}, {1e-6, -20}, {5, 10},
         {1, 1}, {1e-6, 10.0}, 0, {"      loop=  1", "   nx=           1   kmin=           1   kmax=           2"}},
        // Bound 2.0 exceeded by 0.5 (measure 0.25), then bound 100.0 by 0.3: 0.3 > 0.25 admits it.
        {"absolute violation admitted against a relative measure", 2, clamp_identity(2), {2.5, 100.3}, {-10, -10},
         {2, 100}, {1, 1}, {2.0, 100.0}, 0, {"      loop=  1", "   nx=           1   kmin=           0   kmax=           2"}},
        {"same absolute violation: the lower index stays", 2, clamp_identity(2), {1.5, 1.5}, {-1, -1}, {1, 1}, {1, 1},
         {1.0, 1.0}, 0, {"   nx=           1   kmin=           0   kmax=           1"}},
        {"every actuator violating ends on its bounds", 3,
         clamp_identity(3), {3.0, -4.0, 5.0}, {-1, -2, -1}, {1, 2, 1}, {1, 1, 1}, {1.0, -2.0, 1.0},
         0, {"   nk=           0"}},
        {"no selected actuator leaves x as it was", 2, clamp_identity(2), {5.0, 5.0}, {-1, -1}, {1, 1}, {0, 2}, {7.0, 7.0},
         0, {"      loop=  1", kNoHold}},
        // Holding actuator 1 leaves the singular block [1 1; 1 1]: the others stay, clipped.
        {"a singular reduced system keeps the previous pass clipped", 3,
         {1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0}, {5.0, 0.5, 3.0}, {-1, -1, -1}, {1, 1, 1}, {1, 1, 1}, {1.0, 0.5, 1.0},
         1, {"   nk=           2"}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x(static_cast<std::size_t>(c.n), 7.0);
        int status = -1;
        const std::string trace = run(c, x, status);
        EXPECT_EQ(status, c.status);
        for (int i = 0; i < c.n; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], c.want[static_cast<std::size_t>(i)], 1e-12) << i;
        std::size_t at = 0;
        for (const std::string& l : c.trace) {
            const std::size_t p = trace.find(l + "\n", at);
            EXPECT_NE(p, std::string::npos) << l << "\n" << trace;
            if (p != std::string::npos) at = p + l.size();
        }
    }
}

TEST_F(ActClamp, StartInsideTheBoundsRunsOnePassWithOneLoopLine)
{
    const ClampCase c{"inside", 2, clamp_identity(2), {0.25, -0.75}, {-1, -1}, {1, 1}, {1, 1}, {}, 0, {}};
    std::vector<double> x(2, 0.0);
    int status = -1;
    const std::string trace = run(c, x, status);
    EXPECT_EQ(x, c.x0);
    EXPECT_EQ(trace.find(" loop="), trace.rfind(" loop="));
    EXPECT_EQ(trace.find("nk="), std::string::npos);
}

TEST_F(ActClamp, TraceOfOnePass)
{
    // Actuator 2 is held at its upper bound, actuator 1 re-solved from the reduced system.
    const ClampCase c{"trace", 2, {2.0, 1.0, 1.0, 2.0}, {0.0, 3.0}, {-5, -5}, {5, 2}, {1, 1}, {}, 0, {}};
    std::vector<double> x(2, 0.0);
    int status = -1;
    const std::string trace = run(c, x, status);
    EXPECT_DOUBLE_EQ(x[1], 2.0);
    EXPECT_DOUBLE_EQ(x[0], 0.5);  // 2·x1 = b1 − 1·2 = 3 − 2
    EXPECT_EQ(trace, "   input matrices row =           1\n"
                     "            2.0000E+00  1.0000E+00  3.0000E+00\n"
                     "   input matrices row =           2\n"
                     "            1.0000E+00  2.0000E+00  6.0000E+00\n"
                     "\n"
                     "      loop=  1\n"
                     "   nx=           1   kmin=           0   kmax=           2\n"
                     "   nk=           1\n"
                     "   reduced matrices row =           1\n"
                     "            2.0000E+00  1.0000E+00\n"
                     "         1    0    1     5.0000E-01\n"
                     "         2    1    0     2.0000E+00\n"
                     "\n"
                     "      loop=  2\n" +
                         kNoHold + "\n");
}

TEST_F(ActClamp, LongRowsContinueWithoutTheIndentAndLevelTwoIsSilent)
{
    ClampCase c{"long", 6, clamp_identity(6), {0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 1, 1},
                {1, 1, 1, 1, 1, 1}, {}, 0, {}};
    std::vector<double> x(6, 0.0);
    int status = -1;
    const std::string trace = run(c, x, status);
    // Six matrix values and b: five on the first line after ten blanks, two on the next.
    EXPECT_NE(trace.find("\n  0.0000E+00  0.0000E+00\n"), std::string::npos) << trace;
    EXPECT_EQ(run(c, x, status, 2), "");
    c.n = 0;
    EXPECT_EQ(run(c, x, status), "");
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace marvex::testing
