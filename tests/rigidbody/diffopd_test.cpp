// The diffractive path difference: the elastic motion of each grid across the grating
// lines, and the path difference it gives, on the flat disc of the rigid-body fixture
// carrying a grating.
#include <gtest/gtest.h>

#include "common/fortran_format.hpp"
#include "rigidbody/diffopd.hpp"
#include "rigidbody/rbfit.hpp"
#include "rigidfixture.hpp"

namespace marvex {
namespace {

// Disc (slot 2) with grating lines across x: A = (1, 0, 0), Deff = 0.01, lambda_s = 5e-4;
// the centre node has no usable spacing.
struct GratingRun : testing::RigidRun {
    static constexpr double kDeff = 0.01, kLambda = 5e-4;
    DiffTab dt;

    GratingRun() : RigidRun(2)
    {
        ctx.surftab.diforder[2] = 1;
        ctx.surftab.difwave[2] = kLambda;
        for (std::int64_t e = 0; e < g.ngt; ++e)
            if (g.gridtab[static_cast<std::size_t>(e)][0] == 2) g.gratdata[static_cast<std::size_t>(e)] = {1.0, 0.0, 0.0, kDeff};
        g.gratdata[61] = {1.0, 0.0, 0.0, 0.0};  // first node of the disc
        dt.create(g.ngt, 2);
    }
};

TEST(DiffOpd, RigidMotionGivesNoPathDifferenceAndAStretchDoes)
{
    GratingRun r;
    // both cases a rigid motion of the disc about an off-vertex point, fitted; then case 2
    // gets a uniform shift d along the grating gradient on top of its fitted motion
    r.rigidmotion(2, 1, {1e-3, -2e-3, 5e-4}, {1e-5, -2e-5, 3e-5}, {7.0, -4.0, 0.0});
    r.rigidmotion(2, 2, {1e-3, -2e-3, 5e-4}, {1e-5, -2e-5, 3e-5}, {7.0, -4.0, 0.0});
    rbfit(r.ctx, RbMode::Dist, r.nslot, r.g, r.ra, 0, r.rb);
    const double d = 2e-4;
    for (std::int64_t e = 62; e <= 122; ++e) r.vals(2, e)[0] += d;
    diffopd(r.ctx, r.nslot, r.g, r.ra, r.rb.dist, r.dt);
    for (std::int64_t e = 62; e <= 122; ++e) {
        const bool centre = e == 62;
        EXPECT_NEAR(r.dt.at(e, 2, 1), 0.0, 1e-13) << e;
        EXPECT_NEAR(r.dt.at(e, 3, 1), 0.0, 1e-13) << e;
        EXPECT_NEAR(r.dt.at(e, 2, 2), d, 1e-13) << e;  // the spacing change is computed for every node
        EXPECT_EQ(r.dt.at(e, 1, 2), centre ? 0.0 : 1.0 / GratingRun::kDeff) << e;
        EXPECT_NEAR(r.dt.at(e, 3, 2), centre ? 0.0 : -GratingRun::kLambda * d / GratingRun::kDeff, 1e-13) << e;
    }
    // entries of surfaces without a grating stay zero
    for (std::int64_t e = 1; e <= 61; ++e)
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(r.dt.at(e, col, 2), 0.0);
}

TEST(DiffOpd, OrderZeroLeavesTheTableEmpty)
{
    GratingRun r;
    r.ctx.surftab.diforder[2] = 0;
    for (std::int64_t e = 62; e <= 122; ++e) r.vals(1, e)[0] = 1e-3;
    diffopd(r.ctx, r.nslot, r.g, r.ra, r.rb.dist, r.dt);
    for (double v : r.dt.v) EXPECT_EQ(v, 0.0);
}


TEST(DiffOpd, ReportTableAtPrintLevelThree)
{
    for (int diag : {2, 3}) {
        SCOPED_TRACE(diag);
        GratingRun r;
        r.ctx.outopts.diagprt = diag;
        for (std::int64_t e = 62; e <= 122; ++e) r.vals(2, e)[0] = 2e-4;
        diffopd(r.ctx, r.nslot, r.g, r.ra, r.rb.dist, r.dt);
        const std::vector<std::string> rep = r.report();
        if (diag == 2) {
            EXPECT_FALSE(testing::contains(rep, "  Diffractive Surface calculations for SID= 20"));
            continue;
        }
        const std::vector<std::string> head = {"",
                                               "  Diffractive Surface calculations for SID= 20",
                                               "    Deff=effective spacing (fe units)",
                                               "    Dspace=spacing change (fe units)",
                                               "    OPD=optical path error (fe units)",
                                               "       Gid   Lid       1/Deff       Dspace          OPD"};
        ASSERT_GE(rep.size(), head.size() + 122);
        std::size_t at = 0;
        while (at < rep.size() && rep[at] != head[1]) ++at;
        ASSERT_LT(at, rep.size());
        for (std::size_t k = 1; k < head.size(); ++k) EXPECT_EQ(rep[at + k - 1], head[k]);
        EXPECT_EQ(rep[at - 1], "");
        // cases outermost, the surface's entries within; "Lid" is the case number
        const std::size_t first = at + head.size() - 1;
        const auto& gt = r.g.gridtab;
        EXPECT_EQ(rep[first], fmt("(2X,I8,I6,3(1PE13.5))", {gt[61][1], 1, 0.0, 0.0, 0.0}));
        EXPECT_EQ(rep[first + 1], fmt("(2X,I8,I6,3(1PE13.5))", {gt[62][1], 1, 100.0, 0.0, -0.0}));
        EXPECT_EQ(rep[first + 61 + 1], fmt("(2X,I8,I6,3(1PE13.5))", {gt[62][1], 2, 100.0, 2e-4, -5e-4 * 2e-4 / 0.01}));
        EXPECT_EQ(rep.size(), first + 122);
    }
}

}  // namespace
}  // namespace marvex
