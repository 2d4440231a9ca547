// The fit's inverse check on nearly singular systems, and slope-weighted fits whose slope
// data are the node rotations turned into tilts through the surface normal frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "fitsupport.hpp"
#include "poly/fitsolve.hpp"

namespace marvex {
namespace {

using testing::Mesh;

// Nodes on a circle of unit radius whose radius varies by a few parts in 1e8: Zernike
// piston and defocus are all but the same function there, the normal equations are
// nearly singular and their solve succeeds only in rounding.
TEST(FitCheck, NearlySingularSystemIsKeptWithAWarning)
{
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.sid = 31;
    in.family = FitFamily{10, 1.0, 0.0, 0.0, false};
    in.a = 2, in.b = 2;
    FitPoints p;
    for (int k = 0; k < 48; ++k) {
        const double t = 2.0 * testing::kPi * k / 48.0, r = 1.0 + 2e-8 * (k % 3 - 1);
        p.x.push_back(r * std::cos(t)), p.y.push_back(r * std::sin(t)), p.z.push_back(0.0);
    }
    p.w.assign(p.x.size(), 1.0 / 48.0);
    std::vector<double> d(p.x.size());
    for (std::size_t j = 0; j < d.size(); ++j) d[j] = 1e-3 * p.x[j] + 2e-3;
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    FitSlotResult res;
    FitBasis basis;
    fitslot(ctx, set, in, p, data, false, res, basis);
    // kept, but not silently: the run's warnings say the coefficients are not determined
    EXPECT_TRUE(res.inversewarned);
    EXPECT_GT(res.inverr, res.inverrtol);
    EXPECT_GT(res.cond1 * std::numeric_limits<double>::epsilon(), kFitCondLimit);
}

// A failed inverse check is tolerated only as the rounding of a well-determined system
// whose coefficients solve the equations.
TEST(FitCheck, InverseCheckTolerance)
{
    const double eps = std::numeric_limits<double>::epsilon();
    struct Row {
        const char* what;
        double small;    // second diagonal element of H = diag(1, small)
        double inverr;   // the inverse check's error
        double cshift;   // error put into the coefficients
        bool tolerable;
    };
    const Row rows[] = {
        {"rounding of a well-determined system", 1e-9, 1e-5, 0.0, true},
        {"error beyond what rounding gives", 1e-9, 1e-3, 0.0, false},
        {"coefficients not determined to the reports' digits", 1e-13, 1e-3, 0.0, false},
        {"coefficients that do not solve the equations", 1e-9, 1e-5, 1e-3, false},
    };
    for (const Row& r : rows) {
        FitSlotResult res;
        res.nfit = 2, res.ncases = 1;
        res.hmat = {1.0, 0.0, 0.0, r.small};
        res.fmat = {0.5, 2.0 * r.small};
        res.cond1 = 1.0 / r.small;
        res.inverr = r.inverr;
        res.inverrtol = 2e-6;
        ASSERT_GT(res.inverr, res.inverrtol) << r.what;
        ASSERT_EQ(r.tolerable, r.inverr <= 2 * 64 * eps * res.cond1 && eps * res.cond1 <= kFitCondLimit && r.cshift == 0.0)
            << r.what;
        const std::vector<double> c = {0.5, 2.0 + r.cshift / r.small};
        EXPECT_EQ(inversetolerable(res, c), r.tolerable) << r.what;
    }
}

// Values and rotations of one surface on a disc of radius 50: a slope-weighted fit takes
// the rotations as slopes (per unit length, so the normalising radius does not bias them)
// and gives the surface's coefficients back.
TEST(FitCheck, SlopeWeightedFitOfNodeRotations)
{
    const double rn = 50.0;
    RunContext ctx;
    FitSettings set;
    FitSlotInput in;
    in.family = FitFamily{10, rn, 0.0, 0.0, false};
    in.a = 4, in.b = 4;
    in.area = testing::kPi * rn * rn;
    FitPoints pts = testing::makemesh(Mesh::Disc, rn, 0.0, 12, 32);
    const std::size_t n = pts.x.size();
    struct Term {
        int n, m;
        double a, b;
    };
    const std::vector<Term> surface = {{0, 0, 1e-3, 0.0}, {2, 0, 2e-3, 0.0}, {2, 2, -1e-3, 5e-4}, {3, 1, 7e-4, -3e-4},
                                       {4, 0, 4e-4, 0.0}};
    auto w = [&](double x, double y) {
        double v = 0.0;
        for (const Term& t : surface) v += testing::termvalue(in.family, t.n, t.m, t.a, t.b, x, y, 0.0);
        return v;
    };
    // per node the fitted value and a record Rx, Ry, Rz of the node's rotations
    std::vector<double> d(n), rot(3 * n);
    pts.theta.resize(n);
    const double h = 1e-4;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = pts.x[j], y = pts.y[j];
        d[j] = w(x, y);
        rot[3 * j] = (w(x, y + h) - w(x, y - h)) / (2 * h);       // Rx = dw/dy
        rot[3 * j + 1] = -(w(x + h, y) - w(x - h, y)) / (2 * h);  // Ry = -dw/dx
        pts.theta[j] = std::atan2(y, x);
    }
    FitCaseData data;
    data.ncases = 1;
    data.data = CaseView{d.data(), 1, 0};
    data.rotation = CaseView{rot.data(), 3, 0};
    for (double s : {0.3, 0.9}) {
        in.slopewt = s;
        FitSlotResult res;
        FitBasis basis;
        fitslot(ctx, set, in, pts, data, false, res, basis);
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            double ea = 0.0, eb = 0.0;
            for (const Term& t : surface)
                if (t.n == row.n && t.m == row.m) ea = t.a, eb = t.b;
            EXPECT_NEAR(res.rawcoef[static_cast<std::size_t>(2 * k)], ea, 1e-9) << s << ": " << row.n << "," << row.m;
            EXPECT_NEAR(res.rawcoef[static_cast<std::size_t>(2 * k + 1)], eb, 1e-9) << s << ": " << row.n << "," << row.m;
        }
    }
}

}  // namespace
}  // namespace marvex
