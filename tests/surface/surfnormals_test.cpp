// Surface normals: from the slopes of an equation-defined surface, from the elements of an
// FE-defined surface, the sag cosines of off-axis slots and the stop for a node that the
// surface does not reach.
#include "surface/surfnormals.hpp"

#include <cmath>

#include "../support/stopcapture.hpp"
#include "setuptest.hpp"

namespace marvex {
namespace {

// Checks the normals that surfnormals leaves in gridnorm, the slot axes in sagcos and the load
// directions in loaddir, on small models built with test::SetupRun. Equation-defined slots are
// compared with analytic slopes and the FE-defined cap with the exact sphere, while slots that get
// no equation normal must show the z axis. Node arrays are indexed from 0 in addnode order, slot
// arrays from 1, and elements name nodes by 1-based position. Two tests call surfnormals again on
// the same arrays after switching to NORM, so a call must overwrite what an earlier one left.
TEST(SurfNormals, ConicMirrorNormalsFollowTheAnalyticSlope)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 2;
    const double R = -2000;
    int s = run.addslot(10, 1, R, -1);
    for (int j = 0; j < 40; ++j) {
        // Radii run evenly from 5 to 50 while the angle advances by 0.7 rad, so the nodes spiral
        // outwards and both slope components are tested with both signs.
        double r = 5.0 + 45.0 * j / 39.0, a = 0.7 * j;
        run.addnode(s, j + 1, r * std::cos(a), r * std::sin(a), r * r / (2 * R));
    }
    run.finish();
    surfnormals(run.ctx, run.elems, run.g);
    for (std::size_t k = 0; k < 40; ++k) {
        double x = run.nodes[k].x[0], y = run.nodes[k].x[1];
        // For z = r * r / (2 * R) the slopes are x / R and y / R, and the unit normal is (-zx,
        // -zy, 1) / E. At x = 50, y = 0 the slope is -0.025, so the normal leans towards +x by
        // about 0.025.
        double zx = x / R, zy = y / R, E = std::sqrt(1 + zx * zx + zy * zy);
        EXPECT_NEAR(run.g.gridnorm[k][0], -zx / E, 1e-12);
        EXPECT_NEAR(run.g.gridnorm[k][1], -zy / E, 1e-12);
        EXPECT_NEAR(run.g.gridnorm[k][2], 1 / E, 1e-12);
    }
    EXPECT_TRUE(test::contains(run.screen, "  Begin Surface Normal Calc"));
    EXPECT_TRUE(test::contains(run.report(), "   S#      Gid         N1         N2         N3      Ar_wt      RB_wt"));
}

TEST(SurfNormals, SlotsWithoutEquationNormalsKeepTheAxis)
{
    test::SetupRun run;
    int flat = run.addslot(1, 0);
    run.addnode(flat, 1, 1, 0, 0);
    run.addnode(flat, 2, 0, 1, 0);
    int single = run.addslot(2, 1, 100, 0);
    run.addnode(single, 3, 30, 0, test::conicsag(100, 0, 30));
    int unweighted = run.addslot(3, 1, 100, 0);
    // The fifth value is the area weight. With 0 the node keeps the axis, although its neighbour
    // in the same slot gets a real normal.
    run.addnode(unweighted, 4, 30, 0, test::conicsag(100, 0, 30), 0.0);
    run.addnode(unweighted, 5, 0, 30, test::conicsag(100, 0, 30), 1.0);
    run.finish();
    surfnormals(run.ctx, run.elems, run.g);
    for (std::size_t k : {0u, 1u, 2u, 3u}) EXPECT_EQ(run.g.gridnorm[k], (std::array<double, 3>{0, 0, 1})) << k;
    // On the sphere of radius 100 the y component at y = 30 is -30 / 100 = -0.3. This shows that
    // the slot itself was processed.
    EXPECT_LT(run.g.gridnorm[4][1], -0.2);
}

TEST(SurfNormals, NodeThatDoesNotFitStopsOnScreenAndReport)
{
    test::SetupRun run;
    int s = run.addslot(20, 1, 100, 0);
    run.addnode(s, 501, 10, 0, test::conicsag(100, 0, 10));
    run.addnode(s, 503, 120, 0, 5.0);
    run.finish();
    std::string screen = testing::screenofstop(run.ctx, [&] { surfnormals(run.ctx, run.elems, run.g); });
    EXPECT_TRUE(test::contains(screen, "  FATAL ERROR: node does NOT fit on surface"));
    // The id of the slot and the word Gid follow each other without a blank in the expected text.
    EXPECT_TRUE(test::contains(screen, "  Sid=      20Gid=     503 x=  1.20000E+02 y=  0.00000E+00"));
    EXPECT_TRUE(test::contains(screen, "  check surface geometry specification"));
    EXPECT_TRUE(test::contains(run.report(), "  FATAL ERROR: node does NOT fit on surface"));
}

// A spherical cap of radius 100 meshed with quadrilaterals on rings and triangles at the
// centre; some elements are numbered clockwise (facing -z).
TEST(SurfNormals, FeaSurfaceNormalsComeFromTheElements)
{
    test::SetupRun run;
    const double R = 100;
    int s = run.addslot(30, 90);
    const int nring = 6, nseg = 24;
    const double dr = 5;
    run.addnode(s, 1, 0, 0, 0);
    // Position of a node by ring and spoke. The centre is 1 and ring 1 starts at 2, so pos(2, 0) =
    // 26; the modulus closes the ring, with pos(1, 24) = pos(1, 0). It relies on the nodes being
    // added ring by ring, as below.
    auto pos = [&](int ring, int j) { return 2 + (ring - 1) * nseg + (j % nseg); };
    for (int ring = 1; ring <= nring; ++ring)
        for (int j = 0; j < nseg; ++j) {
            double r = ring * dr, a = 2 * M_PI * j / nseg;
            run.addnode(s, pos(ring, j), r * std::cos(a), r * std::sin(a), R - std::sqrt(R * R - r * r));
        }
    int eid = 1;
    for (int j = 0; j < nseg; ++j) {
        // Odd triangles list their rim nodes in reverse order and so face -z. Normals summed
        // without turning them to one side would cancel at the centre.
        if (j % 2) run.addelem(s, eid++, {1, pos(1, j + 1), pos(1, j)});
        else run.addelem(s, eid++, {1, pos(1, j), pos(1, j + 1)});
    }
    for (int ring = 1; ring < nring; ++ring)
        for (int j = 0; j < nseg; ++j) {
            if ((ring + j) % 3 == 0)
                run.addelem(s, eid++, {pos(ring, j), pos(ring, j + 1), pos(ring + 1, j + 1), pos(ring + 1, j)});
            else
                run.addelem(s, eid++, {pos(ring, j), pos(ring + 1, j), pos(ring + 1, j + 1), pos(ring, j + 1)});
        }
    // Taken before the node is added, this is the position it is about to get: 1 + 6 * 24 + 1 =
    // 146.
    int lonely = static_cast<int>(run.nodes.size()) + 1;
    run.addnode(s, 9999, 0, 0, 50);  // on no element
    run.finish();
    surfnormals(run.ctx, run.elems, run.g);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(run.g.gridnorm[0][c], c == 2 ? 1.0 : 0.0, 1e-15);
    // The facets approximate the cap: within 0.01 rad of the exact normal, whose tilt
    // reaches 0.25 rad on the rings checked.
    for (int ring = 1; ring < nring; ++ring)  // the outer ring sees elements on one side only
        for (int j = 0; j < nseg; ++j) {
            auto k = static_cast<std::size_t>(pos(ring, j) - 1);
            const auto& p = run.nodes[k].x;
            // The sphere's centre is at (0, 0, R), so the exact unit normal is the vector from the
            // node to the centre divided by R.
            std::array<double, 3> exact{-p[0] / R, -p[1] / R, (R - p[2]) / R};
            const auto& n = run.g.gridnorm[k];
            double dot = n[0] * exact[0] + n[1] * exact[1] + n[2] * exact[2];
            EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-12);
            EXPECT_GT(dot, std::cos(0.01)) << ring << " " << j;
        }
    // A node without elements gets a zero vector, unlike the nodes of slots without equation
    // normals, which keep (0, 0, 1).
    EXPECT_EQ(run.g.gridnorm[static_cast<std::size_t>(lonely - 1)], (std::array<double, 3>{0, 0, 0}));
}

TEST(SurfNormals, SagCosinesOfAnOffAxisSlot)
{
    test::SetupRun run;
    CordEntry tilted;
    tilted.id = 7;
    const double a = 0.3;
    // Only the signs of the sines tell rows from columns: the third column is (0, sin a, cos a),
    // the third row (0, -sin a, cos a). The expected cosines are the column, so a transposed
    // matrix would fail.
    tilted.m = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
    appendcord(run.ctx.cordtab, tilted);
    int s = run.addslot(5, 0);
    run.ctx.surftab.fcid[1] = 7;
    run.ctx.surftab.fcidmode[1] = FitFrame::Cid;
    // A second slot without a fit frame shows that the tilt stays with the slot that names it.
    int plain = run.addslot(6, 0);
    run.addnode(s, 1, 0, 0, 0);
    run.addnode(plain, 2, 0, 0, 0);
    run.finish();
    surfnormals(run.ctx, run.elems, run.g);
    EXPECT_NEAR(run.g.sagcos[1][0], 0, 1e-15);
    EXPECT_NEAR(run.g.sagcos[1][1], std::sin(a), 1e-15);
    EXPECT_NEAR(run.g.sagcos[1][2], std::cos(a), 1e-15);
    EXPECT_EQ(run.g.sagcos[2], (std::array<double, 3>{0, 0, 1}));
    // NORM runs keep the axis.
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    surfnormals(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.g.sagcos[1], (std::array<double, 3>{0, 0, 1}));
}

TEST(SurfNormals, EquationRunsExpressTheSagAxisInTheGridDisplacementSystem)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 3;
    run.ctx.runcontrol.soltype = SolType::Eqngen;
    CordEntry cyl;
    cyl.id = 9;
    cyl.type = CordKind::Cyl;
    appendcord(run.ctx.cordtab, cyl);
    int s = run.addslot(5, 1, 100, 0);
    run.addnode(s, 1, 10, 0, test::conicsag(100, 0, 10));
    // At (0, 10) the radial direction of the cylinder system is y, so radial and x components
    // cannot be confused.
    run.addnode(s, 2, 0, 10, test::conicsag(100, 0, 10));
    run.nodes[1].i[3] = 9;  // CD cylindrical
    run.finish();
    surfnormals(run.ctx, run.elems, run.g);
    EXPECT_EQ(run.g.loaddir[0], (std::array<double, 3>{0, 0, 1}));
    EXPECT_NEAR(run.g.loaddir[1][2], 1.0, 1e-15);  // the z direction is the cylinder's axis
    EXPECT_TRUE(test::contains(run.report(), "  Data for MPC calculations"));
    // NORM mode carries the normal: at (0, 10) it has no radial part in the cylinder at x.
    run.ctx.runcontrol.dispcomp = DispComp::Norm;
    // The load direction now follows the node's normal. On the sphere of radius 100 its y
    // component is -10 / 100 = -0.1, which becomes the radial component, while z is unchanged.
    surfnormals(run.ctx, run.elems, run.g);
    EXPECT_NEAR(run.g.loaddir[1][0], run.g.gridnorm[1][1], 1e-12);  // radial = y direction there
    EXPECT_NEAR(run.g.loaddir[1][2], run.g.gridnorm[1][2], 1e-12);
}

}  // namespace
}  // namespace marvex
