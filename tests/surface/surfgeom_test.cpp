// Geometry summary of the surface set-up: radii, vertex-and-edge curvature, node errors,
// best-fit sphere, the tolerance warning and the bad-geometry stop.
#include "surface/surfgeom.hpp"

#include <cmath>

#include "setuptest.hpp"
#include "../support/stopcapture.hpp"
#include "shapes/gsurf.hpp"

namespace marvex {
namespace {

// Tests build a model in memory with test::SetupRun, run surfgeom on it and read back what it
// settled. Slots and nodes go in first, together with edits to the tables; finish() comes after
// them and surfgeom last. Results are read from the arrays of run.g, the tables of run.ctx, and
// the report and warning texts. Slot tables are indexed by the number that addslot returns,
// starting at 1, while node arrays such as gridwt start at 0 in addnode order. Expected values
// come from closed formulas, a separate search or direct calls of gsurf.
constexpr double kSurfgeomR = -2000.0, kK = -1.0;

// A paraboloid mirror of aperture radius 50 meshed with 40 nodes on five rings.
int mirror(test::SetupRun& run, int sid = 10)
{
    int s = run.addslot(sid, 1, kSurfgeomR, kK);
    // With the vertex node there are 1 + 6 + 10 + 11 + 12 = 40 nodes with ids 100 to 139. When
    // this slot is filled first, a node's index in run.nodes is its id less 100.
    int gid = 100;
    run.addnode(s, gid++, 0, 0, 0);
    const double radii[] = {12.5, 25, 37.5, 50};
    const int counts[] = {6, 10, 11, 12};
    for (int ring = 0; ring < 4; ++ring)
        for (int j = 0; j < counts[ring]; ++j) {
            // The turn of 0.1 rad per ring keeps the rings from all starting on the x axis. It
            // leaves the radii alone, so the outer ring still gives 50.
            double a = 2 * M_PI * j / counts[ring] + 0.1 * ring, r = radii[ring];
            // Heights come from the slot's own conic, so node errors must vanish up to rounding.
            // At r = 50 the sag is 2500 / (2 * -2000) = -0.625.
            run.addnode(s, gid++, r * std::cos(a), r * std::sin(a), test::conicsag(kSurfgeomR, kK, r));
        }
    return s;
}

// The sum of weighted squared residuals of the best sphere of curvature c (vertex offset
// solved in closed form), for an independent search of the best-sphere radius.
double spherecost(const std::vector<std::array<double, 3>>& pts, double c)
{
    std::vector<double> e;
    double mean = 0;
    for (const auto& p : pts) {
        double r2 = p[0] * p[0] + p[1] * p[1];
        // This form of the sag also holds for c = 0, a plane, where a radius would be infinite. It
        // needs c * c * r2 below 1; with r = 50 and c near -1/2000 the product is about 0.0006.
        double zs = c * r2 / (1 + std::sqrt(1 - c * c * r2));
        e.push_back(p[2] - zs);
        // The mean residual is the least-squares vertex offset. Subtracting it in the sum below
        // leaves c as the only unknown of the search. Nodes count equally here, and a common
        // factor on the weights would not move the minimum.
        mean += e.back() / static_cast<double>(pts.size());
    }
    double s = 0;
    for (double v : e) s += (v - mean) * (v - mean);
    return s;
}

TEST(SurfGeom, ConicMirrorRadiiCurvatureAndErrors)
{
    test::SetupRun run;
    int s = mirror(run);
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    auto ss = static_cast<std::size_t>(s);
    // No aperture and no normalising value were given, so the largest node radius must reach the
    // aperture, the rigid-body radius and the fit radius alike.
    EXPECT_DOUBLE_EQ(run.g.aperrmax[ss], 50.0);
    EXPECT_EQ(run.g.apersrc[ss], AperSource::Nodes);
    EXPECT_DOUBLE_EQ(run.ctx.surftab.normrad[ss], 50.0);  // rigid-body radius
    EXPECT_DOUBLE_EQ(run.ctx.fitopts.normrad[ss], 50.0);  // fnorm1 from the radius
    EXPECT_EQ(run.g.normsrc[ss], NormSource::Rmax);
    EXPECT_DOUBLE_EQ(run.g.aperrmin[ss], 0.0);           // the vertex node
    // Sphere through the vertex and the edge: z = -0.625 gives 2 * z / (2500 + z * z) = -1.25 /
    // 2500.390625, a radius of about -2000.31. It differs slightly from the vertex radius because
    // the mirror is a paraboloid.
    double z = 50.0 * 50.0 / (2 * kSurfgeomR);
    EXPECT_NEAR(run.ctx.surftab.dscale[ss], 2 * z / (2500 + z * z), 1e-15);
    // Column 2 of gridwt holds the node error here, surface height less node height, not a weight.
    for (std::size_t k = 0; k < run.nodes.size(); ++k) EXPECT_NEAR(run.g.gridwt[k][2], 0.0, 1e-12);
    EXPECT_NEAR(run.g.nodemax[ss][3], 50.0, 1e-12);
    // Columns 2 and 3 of the extremes are z and radius. As the sag is negative, the edge height
    // -0.625 is the minimum of z although the edge has the largest radius.
    EXPECT_NEAR(run.g.nodemin[ss][2], z, 1e-12);
    std::string rep = run.report();
    // Phrases are compared with their blanks, so a changed field width fails here just as a
    // changed number does.
    EXPECT_TRUE(test::contains(rep, "  Total Number Nodes    =       40     Limit =      40"));
    EXPECT_TRUE(test::contains(rep, "  #Node for Surf# =   1 =       40       SID =      10"));
    EXPECT_TRUE(test::contains(rep, "    Surface# =   1  SID =       10     #Node =      40"));
    EXPECT_TRUE(test::contains(rep, "    Aperture     : Rmax = 5.0000E+01   Based on Max Node Position"));
    EXPECT_TRUE(test::contains(rep, "    Poly Fitting : Norm = 5.0000E+01   Based on Rmax"));
    EXPECT_TRUE(test::contains(rep, "Curvature thru Vertex and Edge"));
    EXPECT_TRUE(test::contains(rep, "    Node R (VCID): Rmax = 5.0000E+01"));
    EXPECT_FALSE(test::contains(run.warnings(), "Possible geometry Error"));
}

TEST(SurfGeom, SilentPrintLevelStillSettlesTheRadii)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 0;
    int s = mirror(run);
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    auto ss = static_cast<std::size_t>(s);
    // Radii and curvature must be set although nothing is printed, so their calculation must not
    // depend on the print level.
    EXPECT_DOUBLE_EQ(run.g.aperrmax[ss], 50.0);
    EXPECT_NE(run.ctx.surftab.dscale[ss], 0.0);
    EXPECT_EQ(run.report(), "");
}

TEST(SurfGeom, BestSphereMatchesAnIndependentSearch)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 4;
    mirror(run);
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    // Golden-section search of the curvature that minimises the weighted residual.
    std::vector<std::array<double, 3>> pts;
    for (const auto& n : run.nodes) pts.push_back({n.x[0], n.x[1], n.x[2]});
    // The bracket is in curvature, not radius: a is about -5.56e-4 and b about -4.55e-4, so a < b,
    // and the expected value near -5e-4 lies inside.
    double a = 1 / -1800.0, b = 1 / -2200.0;
    const double phi = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 200; ++i) {
        // Both inner points satisfy a < c1 < c2 < b. When c1 costs less, the minimum cannot lie
        // above c2, so b moves there; otherwise a moves up to c1. Each pass keeps 0.618 of the
        // bracket, so 200 passes shrink it to rounding level.
        double c1 = b - phi * (b - a), c2 = a + phi * (b - a);
        if (spherecost(pts, c1) < spherecost(pts, c2)) b = c2;
        else a = c1;
    }
    double expected = 2 / (a + b);
    std::string rep = run.report();
    auto at = rep.find("     SID LID         SRoC");
    ASSERT_NE(at, std::string::npos);
    // Element 0 is the heading that was searched for; element 1 is the first row below it. The
    // slot id and the 0 fill the first 12 characters and the radius the next 13, so these cuts
    // must follow any change of the row layout.
    std::string row = testing::splitlines(rep.substr(at))[1];
    EXPECT_EQ(row.substr(0, 12), "      10   0");
    double sroc = std::stod(row.substr(12, 13));
    EXPECT_NEAR(sroc, expected, 1e-4 * std::abs(expected));
    EXPECT_LT(sroc, kSurfgeomR);  // a paraboloid flattens away from its vertex
    EXPECT_TRUE(test::contains(rep, "  Best Sphere Calculation(FE Units=MM)"));
    EXPECT_TRUE(test::contains(rep, "Based on FE model footprint"));
}

TEST(SurfGeom, NodeErrorsSeeTheSlotsOwnVertexAndEdgeCurvature)
{
    // Q-bfs terms scale with the vertex-and-edge curvature: nodes placed on the surface
    // with the slot's own curvature have no error.
    test::SetupRun run;
    int s = run.addslot(13, 36, -500.0, 0.0);
    auto ss = static_cast<std::size_t>(s);
    auto& st = run.ctx.surftab;
    st.npolycoef[ss] = 7;
    for (std::size_t j = 1; j <= 7; ++j) st.polycoef[ss][j] = 0.01 * static_cast<double>(j);
    // This shape repeats the slot's type, radius and coefficients by hand. A value changed in only
    // one of the two places would show up as node errors.
    SurfShape shape;
    shape.geomtype = 36;
    shape.geomprm[1] = -500.0;
    shape.npolycoef = 7;
    for (std::size_t j = 1; j <= 7; ++j) shape.polycoef[j] = 0.01 * static_cast<double>(j);
    // It must equal the aperture radius that surfgeom finds, which is the 50 of the outermost node
    // placed below.
    shape.normrad = 50.0;
    ShapeDerivs edge;
    // The edge sag is taken while dscale still has its initial value, because the curvature is
    // derived from this sag.
    gsurf(shape, 50.0, 0.0, edge);
    const double cbfs = 2 * edge.z / (2500 + edge.z * edge.z);
    double largest = 0;
    for (int j = 0; j <= 10; ++j) {
        double r = 5.0 * j;
        ShapeDerivs mine, without;
        SurfShape own = shape;
        own.dscale = cbfs;
        // The same point is evaluated with and without the curvature. Nodes take the first height,
        // and the largest difference shows how much an omitted curvature would cost.
        gsurf(own, r, 0, mine);
        gsurf(shape, r, 0, without);
        largest = std::max(largest, std::abs(mine.z - without.z));
        run.addnode(s, j + 1, r, 0, mine.z);
    }
    // Without this guard the zero errors below would prove nothing: surfgeom could ignore dscale
    // and still pass.
    ASSERT_GT(largest, 1e-6);  // the curvature matters for these terms
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    EXPECT_DOUBLE_EQ(st.dscale[ss], cbfs);
    for (std::size_t k = 0; k < run.nodes.size(); ++k) EXPECT_NEAR(run.g.gridwt[k][2], 0.0, 1e-12) << k;
}

TEST(SurfGeom, BestSphereThatDoesNotSettleWarns)
{
    // A steep paraboloid far beyond the reach of its vertex sphere: the Newton steps on the
    // curvature do not settle within the pass limit.
    test::SetupRun run;
    int s = run.addslot(12, 1, 20.0, -1.0);
    // A sphere of radius 20 ends at r = 20, while the nodes run out to r = 50, where the
    // paraboloid's sag is 2500 / 40 = 62.5.
    for (int j = 1; j <= 20; ++j) run.addnode(s, j, 2.5 * j, 0, test::conicsag(20.0, -1.0, 2.5 * j));
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    std::string warn = run.warnings();
    EXPECT_TRUE(test::contains(warn, " **Warning: Best sphere fit did not converge, SID=      12"));
    EXPECT_TRUE(test::contains(warn, "   after 10 passes; SRoC reported as 0"));
    EXPECT_TRUE(test::contains(run.report(), "    Best Sphere  : SRoC = 0.0000E+00"));
}

TEST(SurfGeom, NodeOffTheSurfaceWarnsAndTheRunGoesOn)
{
    test::SetupRun run;
    int s = mirror(run);
    // Index 20 is grid 120 on the ring of radius 37.5. Elements 2 and 7 are its z in the vertex
    // frame and in the fit frame, and both move so that the two stay consistent.
    run.nodes[20].x[2] += 0.1;
    run.nodes[20].x[7] += 0.1;
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    // The error is surface less node, so a node raised by 0.1 gives -0.1. Averaged over 40 nodes,
    // 39 of them without error, this is the -2.5E-03 expected in the warning.
    EXPECT_NEAR(run.g.gridwt[20][2], -0.1, 1e-12);
    std::string warn = run.warnings();
    EXPECT_TRUE(test::contains(warn, "  **Warning: Possible geometry Error for Surface SID=      10"));
    EXPECT_TRUE(test::contains(warn, "   Emin  =-1.0000E-01    Eavg  =-2.5000E-03"));
    EXPECT_TRUE(test::contains(warn, "    Error = SurGeom - Node Location"));
    EXPECT_TRUE(test::contains(run.report(), "  **Warning: Possible geometry Error"));
    (void)s;

    // Within 0.001 of the aperture radius (0.05) there is no warning; RACK runs never warn.
    for (auto [offset, soltype, warns] : {std::tuple{0.04, 0, false}, std::tuple{0.1, 10, false}}) {
        test::SetupRun quiet;
        mirror(quiet);
        quiet.nodes[20].x[2] += offset;
        quiet.ctx.runcontrol.soltype = static_cast<SolType>(soltype);
        quiet.finish();
        surfgeom(quiet.ctx, quiet.elems, quiet.g);
        EXPECT_EQ(test::contains(quiet.warnings(), "Possible geometry"), warns) << offset << " " << soltype;
    }
}

TEST(SurfGeom, NodeOutsideTheSphereStopsAfterTheListings)
{
    test::SetupRun run;
    run.ctx.outopts.diagprt = 2;
    mirror(run);
    int s2 = run.addslot(20, 1, 100.0, 0.0);
    run.addnode(s2, 501, 10, 0, test::conicsag(100, 0, 10));
    run.addnode(s2, 502, 0, 20, test::conicsag(100, 0, 20));
    // At r = 120 the node lies outside the sphere of radius 100, which has no height there. The
    // two nodes before it do fit.
    run.addnode(s2, 503, 120, 0, 5.0);
    run.finish();
    // The stop is caught by screenofstop, which returns the screen text, so the report can still
    // be examined afterwards.
    std::string screen = testing::screenofstop(run.ctx, [&] { surfgeom(run.ctx, run.elems, run.g); });
    EXPECT_TRUE(test::contains(screen, "**Stopped due to BAD geometry"));
    std::string rep = run.report();
    EXPECT_TRUE(test::contains(rep, "  **Bad Geometry: Sid=      20 grid=     503 x=  1.20000E+02 y=  0.00000E+00"));
    auto bad = rep.find("**Bad Geometry"), listing = rep.find("   S#      Gid          X"), stop = rep.find("**Stopped due to BAD");
    ASSERT_NE(listing, std::string::npos);
    EXPECT_LT(bad, listing);
    EXPECT_LT(listing, stop);
    // The other slots are still summarised.
    EXPECT_TRUE(test::contains(rep, "    Surface# =   2  SID =       20"));
}

// One aperture entry (shape code, two dimensions, centre offset in x) with the radius, half-widths
// and source it must lead to.
struct ApertureCase {
    int shape;
    double d1, d2, x0;
    double rmax, hx, hy;
    AperSource src;
};

TEST(SurfGeom, SpecifiedAperturesSetTheRadiusAndHalfWidths)
{
    // Shape 1 takes the larger of its two dimensions as radius, and shape 2 the distance to its
    // corner, hypot(30, 40) = 50. Shapes 3 and 4 take d1 as radius; shape 4 still reports d2 = 90
    // as its half-width in y.
    const ApertureCase cases[] = {
        {1, 40, 30, 0, 40, 40, 30, AperSource::Given},
        {2, 30, 40, 0, 50, 30, 40, AperSource::Given},
        {3, 45, 0, 0, 45, 45, 45, AperSource::Given},
        {4, 45, 90, 0, 45, 45, 90, AperSource::Given},
        {1, 40, 30, 5, 50, 50, 50, AperSource::Nodes},  // an offset centre: the nodes decide
    };
    for (const auto& c : cases) {
        test::SetupRun run;
        int s = run.addslot(1, 0);
        // Four nodes on the axes at radius 50 give 50 for the radius and both half-widths whenever
        // the nodes decide, as the last case expects.
        for (int j = 0; j < 4; ++j) run.addnode(s, j + 1, 50 * std::cos(j * M_PI / 2), 50 * std::sin(j * M_PI / 2), 0);
        run.ctx.surftab.naper[1] = 1;
        run.ctx.cardcounts.naper = 2;
        run.ctx.apertab.slot[1] = 1;  // an earlier entry of the slot: the later one counts
        run.ctx.apertab.shape[1] = 1;
        // The value 7 appears in no expected result, so using the earlier entry would be noticed.
        run.ctx.apertab.d1[1] = 7;
        run.ctx.apertab.slot[2] = 1;
        run.ctx.apertab.shape[2] = c.shape;
        run.ctx.apertab.d1[2] = c.d1;
        run.ctx.apertab.d2[2] = c.d2;
        run.ctx.apertab.x0[2] = c.x0;
        run.finish();
        surfgeom(run.ctx, run.elems, run.g);
        EXPECT_NEAR(run.g.aperrmax[1], c.rmax, 1e-12) << c.shape;
        EXPECT_NEAR(run.g.aperhalfx[1], c.hx, 1e-12) << c.shape;
        EXPECT_NEAR(run.g.aperhalfy[1], c.hy, 1e-12) << c.shape;
        EXPECT_EQ(run.g.apersrc[1], c.src);
        EXPECT_TRUE(test::contains(run.report(), c.src == AperSource::Given ? "Based on Specified Aperture" : "Based on Max Node Position"));
    }
}

TEST(SurfGeom, NormalisingValuesFollowTheFitFamily)
{
    struct Case {
        int type;
        double given, fnorm1, fnorm2;
        NormSource src;
    };
    // Nodes at radii 50, 30 and 10: aperture radius 50, half-widths 50 and 30, smallest radius 10.
    const Case cases[] = {{10, 0, 50, 0, NormSource::Rmax},
                          {20, 0, 50, 10.0 / 50, NormSource::Rmax},
                          {14, 0, 50, 30, NormSource::Rmax},
                          {52, 0, 50, 30, NormSource::Rmax},
                          {10, 7, 7, 0, NormSource::Given}};
    // A given value of 0 means none, and the aperture radius takes its place; the given 7 is kept
    // although the radius is 50. For type 20 the second value is a ratio, 10 / 50 = 0.2, while
    // types 14 and 52 take the smaller half-width, 30.
    for (const auto& c : cases) {
        test::SetupRun run;
        int s = run.addslot(1, 0);
        run.addnode(s, 1, 50, 0, 0);
        run.addnode(s, 2, 0, 30, 0);
        run.addnode(s, 3, -10, 0, 0);
        run.ctx.fitopts.fittype[1] = c.type;
        run.ctx.fitopts.normrad[1] = c.given;
        run.finish();
        surfgeom(run.ctx, run.elems, run.g);
        EXPECT_DOUBLE_EQ(run.ctx.fitopts.normrad[1], c.fnorm1) << c.type;
        EXPECT_DOUBLE_EQ(run.ctx.fitopts.norm2[1], c.fnorm2) << c.type;
        EXPECT_EQ(run.g.normsrc[1], c.src) << c.type;
    }
}

TEST(SurfGeom, EmptyAndSingleNodeSlots)
{
    test::SetupRun run;
    int empty = run.addslot(1, 1, 500.0, 0.0);
    int single = run.addslot(2, 1, 500.0, 0.0);
    run.addnode(single, 7, 3, 4, test::conicsag(500, 0, 5) + 0.0005);
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    auto e = static_cast<std::size_t>(empty), one = static_cast<std::size_t>(single);
    EXPECT_EQ(run.g.aperrmax[e], 0.0);
    // Without nodes the extremes keep their starting values of -1e20 and 1e20, and the curvature
    // stays 0 because there is no edge radius to derive it from.
    EXPECT_EQ(run.g.nodemax[e][0], -1e20);
    EXPECT_EQ(run.g.nodemin[e][0], 1e20);
    EXPECT_EQ(run.ctx.surftab.dscale[e], 0.0);
    // A single node gives a smallest radius of 0, although it lies at hypot(3, 4) = 5.
    EXPECT_EQ(run.g.aperrmin[one], 0.0);
    EXPECT_DOUBLE_EQ(run.g.aperrmax[one], 5.0);
    std::string warn = run.warnings();
    EXPECT_TRUE(test::contains(warn, " **Warning: Max Radius = 0 for SID =           1"));
    // One node: the tolerance is PRETOL (0.001), so an error of 0.0005 passes; SRoC is 0.
    EXPECT_FALSE(test::contains(warn, "Possible geometry"));
    EXPECT_TRUE(test::contains(run.report(), "    Best Sphere  : SRoC = 0.0000E+00"));
}

TEST(SurfGeom, OffAxisSlotTakesItsRigidBodyRadiusFromTheNodes)
{
    test::SetupRun run;
    int s = run.addslot(3, 0);
    run.ctx.surftab.fcidmode[1] = FitFrame::Offset;
    run.addnode(s, 1, 100, 0, 0, 1, 1);
    run.addnode(s, 2, 120, 0, 0, 1, 0);  // no rigid-body weight
    // Elements 5 and 8 are x and radius in the fit frame. The aperture radius must come from
    // these, giving 10 rather than 120.
    run.nodes[0].x[5] = -10, run.nodes[0].x[8] = 10;  // fit frame centred between them
    run.nodes[1].x[5] = 10, run.nodes[1].x[8] = 10;
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    EXPECT_DOUBLE_EQ(run.g.aperrmax[1], 10.0);
    // The rigid-body radius uses the vertex frame and skips the second node for its zero weight,
    // hence 100 and not 120.
    EXPECT_DOUBLE_EQ(run.ctx.surftab.normrad[1], 100.0);
    EXPECT_TRUE(test::contains(run.report(), "    Rigid Body   : Rmaxs= 1.0000E+02   For Off-Axis Segment"));
}

TEST(SurfGeom, DatumSlotGetsItsOwnBlockWithoutCheck)
{
    test::SetupRun run;
    mirror(run);
    // The slot id carries the offset kDatumBase, which the report takes off again to print DID 4.
    // Radius and conic constant are given, yet the curvature must stay 0 for a datum.
    int d = run.addslot(kDatumBase + 4, 1, kSurfgeomR, kK);
    run.ctx.cardcounts.datum = 1;
    run.addnode(d, 900, 10, 0, 3.0);  // far off the surface: datums are not checked
    run.addnode(d, 901, 0, 10, 3.0);
    run.finish();
    surfgeom(run.ctx, run.elems, run.g);
    std::string rep = run.report();
    EXPECT_TRUE(test::contains(rep, "    Master Datum for full model"));
    EXPECT_TRUE(test::contains(rep, "    Surface# =   2  DID =        4"));
    EXPECT_EQ(run.ctx.surftab.dscale[static_cast<std::size_t>(d)], 0.0);
    EXPECT_FALSE(test::contains(run.warnings(), "Possible geometry"));
}

}  // namespace
}  // namespace marvex
