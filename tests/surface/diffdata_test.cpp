// Grating data of diffractive surfaces: linear gratings projected into the surface and
// phase surfaces from the gradient of their phase polynomial.
#include "surface/diffdata.hpp"

#include <cmath>

#include "setuptest.hpp"

namespace marvex {
namespace {

// The first three expected numbers are the unit direction of the grating vector after its part
// along the surface normal is removed; the fourth is the spacing S / N divided by the length of
// that projection. In the second case b = 0.5 leaves a length of cos(0.5) = 0.8776, so 0.005 grows
// to about 0.0057.
TEST(DiffData, LinearGratingSpacingAndDirection)
{
    struct Case {
        std::array<double, 3> normal, grating;
        std::array<double, 4> expected;
    };
    const double S = 0.01, N = 2.0, b = 0.5;
    const Case cases[] = {
        {{0, 0, 1}, {2, 0, 0}, {1, 0, 0, S / N}},
        {{0, 0, 1}, {std::cos(b), 0, std::sin(b)}, {1, 0, 0, S / (N * std::cos(b))}},
        {{0, 0, 1}, {0, 0, 3}, {0, 0, 0, 0}},  // along the normal: degenerate
        {{std::sin(b), 0, std::cos(b)}, {0, 1, 0}, {0, 1, 0, S / N}},
    };
    for (const auto& c : cases) {
        // A fresh run for each case matters because diffdata overwrites the grating vector in the
        // table with its unit form.
        test::SetupRun run;
        int s = run.addslot(40, 0);
        run.ctx.surftab.gratype[1] = GratType::Grating;
        run.ctx.surftab.diforder[1] = 1;
        run.ctx.surftab.grspacing[1] = S;
        run.ctx.surftab.gratfactor[1] = N;
        run.ctx.surftab.grnormal[1] = {c.grating[0], c.grating[1], c.grating[2]};
        run.addnode(s, 1, 0, 0, 0, 0.0, 0.0);  // weights do not matter here
        run.finish();
        // The case's normal has to be in place before diffdata, which projects against it.
        run.g.gridnorm[0] = c.normal;
        diffdata(run.ctx, run.g);
        for (std::size_t q = 0; q < 4; ++q) EXPECT_NEAR(run.g.gratdata[0][q], c.expected[q], 1e-15) << q;
        double len = std::hypot(c.grating[0], c.grating[1], c.grating[2]);
        EXPECT_NEAR(run.ctx.surftab.grnormal[1][0], c.grating[0] / len, 1e-15);
        EXPECT_TRUE(test::contains(run.report(), "  Diffractive surface SID      =      40"));
    }
}

// The phase is 3 (x/10)^2 + 2 (y/10), and its gradient is divided by N = 2. At node (4, 3) that
// gives (0.12, 0.1) with length 0.1562, hence a spacing of 5e-4 / 0.1562 = 0.0032.
TEST(DiffData, PhaseSurfaceFollowsThePhaseGradient)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 2;
    const double L = 10, N = 2, W = 5e-4;
    int s = run.addslot(50, 0);
    auto& st = run.ctx.surftab;
    st.gratype[1] = GratType::Phase;
    st.diforder[1] = 1;
    st.phasetype[1] = 40;  // XY terms: c (x/L)^n (y/L)^m
    st.phasenorm[1] = L;
    st.gratfactor[1] = N;
    st.difwave[1] = W;
    auto& t = run.ctx.phasepoly;
    run.ctx.cardcounts.sphapol = 3;
    t.sid[1] = 50, t.n[1] = 2, t.m[1] = 0, t.coef[1] = 3;
    // Placed between the two terms of surface 50, it shows that terms are matched by surface id;
    // if it were counted, it would add 100 / 10 / 2 = 5 to the x slope.
    t.sid[2] = 77, t.n[2] = 1, t.m[2] = 0, t.coef[2] = 100;  // another surface's term
    t.sid[3] = 50, t.n[3] = 0, t.m[3] = 1, t.coef[3] = 2;
    // This phase surface has a grating order but no polynomial terms, so its gradient is zero and
    // the result must be four zeros instead of a division by zero.
    int empty = run.addslot(51, 0);
    st.gratype[2] = GratType::Phase;
    st.diforder[2] = 1;
    st.phasetype[2] = 40;
    int off = run.addslot(52, 0);
    st.phasetype[3] = 40;  // grating order 0: skipped
    run.addnode(s, 1, 4, 3, 0);
    run.addnode(s, 2, 0, 0, 0);
    run.addnode(empty, 3, 1, 1, 0);
    run.addnode(off, 4, 1, 1, 0);
    run.finish();
    diffdata(run.ctx, run.g);
    for (std::size_t k : {0u, 1u}) {
        double x = run.nodes[k].x[0];
        double gx = 3 * 2 * x / (L * L) / N, gy = 2 / L / N, G = std::hypot(gx, gy);
        EXPECT_NEAR(run.g.gratdata[k][0], gx / G, 1e-14);
        EXPECT_NEAR(run.g.gratdata[k][1], gy / G, 1e-14);
        EXPECT_EQ(run.g.gratdata[k][2], 0.0);
        EXPECT_NEAR(run.g.gratdata[k][3], W / G, 1e-16);
    }
    EXPECT_EQ(run.g.gratdata[2], (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(run.g.gratdata[3], (std::array<double, 4>{0, 0, 0, 0}));
    std::string rep = run.report();
    EXPECT_TRUE(test::contains(rep, "  Data for Diffractive Surface calculations"));
    EXPECT_FALSE(test::contains(rep, "Diffractive surface SID"));  // only linear gratings have the block
}

}  // namespace
}  // namespace marvex
