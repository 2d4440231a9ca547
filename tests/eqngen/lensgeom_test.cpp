// Lens geometry for the volume heat loads: the conic sag and its radial derivatives with
// the failure flag and messages, and the folding of a 20-node element's midside weights
// onto its corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eqngen/lensgeom.hpp"
#include "solids/locsolid.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

TEST(Asph, SagSlopeAndCurvatureTable)
{
    struct Case {
        const char* what;
        double r, R, k;
        int n;
        std::vector<double> coef;
        double z, z1, z2;
        int flag;
    };
    const std::vector<Case> cases = {
        {"sphere R 10 at r 6", 6.0, 10.0, 0.0, 0, {}, 2.0, 0.75, 0.1953125, 0},
        {"outside the sphere", 11.0, 10.0, 0.0, 0, {}, 0.0, 0.0, 0.0, 1},
        {"flat without terms", 3.0, 0.0, 0.0, 0, {}, 0.0, 0.0, 0.0, 0},
        {"flat, terms off", 3.0, 0.0, 0.0, 0, {1.0, 2.0}, 0.0, 0.0, 0.0, 0},
        {"flat, r^2 term", 3.0, 0.0, 0.0, 1, {0.0, 0.5}, 4.5, 3.0, 1.0, 0},
        {"paraboloid k -1", 2.0, 4.0, -1.0, 0, {}, 0.5, 0.5, 0.25, 0},
    };
    testing::DriverRun run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AsphValue a = asph(run.ctx, c.r, c.R, c.k, c.n, c.coef, run.ctx.units.report, run.ctx.units.screen);
        EXPECT_NEAR(a.z, c.z, 1e-12);
        EXPECT_NEAR(a.z1, c.z1, 1e-12);
        EXPECT_NEAR(a.z2, c.z2, 1e-12);
        EXPECT_EQ(a.flag, c.flag);
    }
}

TEST(Asph, FailureWritesItsMessagesOnBothChannels)
{
    testing::DriverRun run;
    asph(run.ctx, 11.0, 10.0, 0.0, 0, {}, run.ctx.units.report, run.ctx.units.screen);
    EXPECT_NE(run.screen.find("  **Error: in asphere calculation in asph"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("    1-(1+k)*c*c*r*r is negative = -0.2"), std::string::npos) << run.screen;
    const std::vector<std::string> rep = run.report();
    EXPECT_TRUE(testing::contains(rep, "    c=  1.00000E-01  r=  1.10000E+01  k=  0.00000E+00")) << run.screen;
}

// A midside weight of 0.2 adds 0.1 to each corner of its edge; below class 2 every node
// keeps its own weight.
TEST(LensGeomFolding, MidsideWeightsFoldOntoTheirCorners)
{
    LocResult r;
    for (int i = 0; i < 20; ++i) r.nodes[static_cast<std::size_t>(i)] = 101 + i;
    r.w[8] = 0.2;   // edge 1-2
    r.w[19] = 0.4;  // edge 8-5
    r.w[0] = 0.4;
    std::int32_t nodes[20];
    double w[20];
    r.kind = SolidKind::Hex20Corners;
    int n = foldedweights(r, nodes, w);
    std::vector<std::pair<int, double>> got;
    for (int k = 0; k < n; ++k) got.emplace_back(nodes[k], w[k]);
    const std::vector<std::pair<int, double>> want = {{101, 0.5}, {102, 0.1}, {105, 0.2}, {108, 0.2}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].first, want[k].first);
        EXPECT_NEAR(got[k].second, want[k].second, 1e-15);
    }
    r.kind = SolidKind::Nodes;
    n = foldedweights(r, nodes, w);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(nodes[1], 109);
    EXPECT_DOUBLE_EQ(w[1], 0.2);
}

}  // namespace
}  // namespace marvex
