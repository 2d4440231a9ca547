// Ray trace through the surface sequence: frames of displaced surfaces, the source as
// surface 1, the optical path, the intersection table, the chief-ray offset warning and
// the ray plot lines.
#include "los/raytrace.hpp"

#include <cmath>

#include "lostest.hpp"

namespace marvex {
namespace {

using lostest::expectvec;
using lostest::LosRun;
using lostest::unit;

TEST(Dar3d, EnteringUndoesTheDisplacementAndLeavingAppliesIt)
{
    LosRun run;
    // The frame is both turned and shifted, so mixing up the order of rotation and translation, or
    // using a matrix in place of its transpose, changes the result.
    run.addcs(5, lostest::turnedaxes(0.2, -0.1, 0.3), {1.0, 2.0, 3.0});
    run.addsurf(10, 5, 0, 0.0, 0.0, 0, 1.0);
    RayTrace rt = makeraytrace(run.ctx);
    const RbRow rb = {0.1, -0.2, 0.3, 0.01, -0.02, 0.03};
    // The displacement belongs to slot 1: three shifts, then three rotations in radians, all in
    // the surface's own frame.
    rt.drb.row(1) = rb;
    const Vec3 x = {0.5, -0.5, 2.0};
    Vec3 q = unit({0.1, 0.2, 1.0});
    const Mat3 turn = lostest::turnedaxes(rb[3], rb[4], rb[5]);  // X(Rx) Y(Ry) Z(Rz)
    // The ray in the surface's own frame.
    const Mat3 axes = lostest::turnedaxes(0.2, -0.1, 0.3);
    const Vec3 local = lostest::applyt(axes, {x[0] - 1.0, x[1] - 2.0, x[2] - 3.0});
    const Vec3 ql = lostest::applyt(axes, q);
    for (int idef : {kTraceQuiet, kTraceNominal, kTracePerturbed, kTraceDeformed, kTraceDeformedPerturbed}) {
        Vec3 xe{}, qe{};
        dar3d(run.ctx, rt, 1, 0, x, q, xe, qe, idef, +1);
        // Only these two modes use the displacement row. The other three must ignore it although
        // it is filled in.
        const bool moved = idef == kTracePerturbed || idef == kTraceDeformedPerturbed;
        Vec3 expect = local, qexp = ql;
        if (moved) {
            // A point p of the body moves to turn p + shift. The inverse therefore takes off the
            // shift first and then applies the transpose; the direction has no shift.
            expect = lostest::applyt(turn, {local[0] - rb[0], local[1] - rb[1], local[2] - rb[2]});
            qexp = lostest::applyt(turn, ql);
        }
        expectvec(xe, expect, 1e-13, "enter " + std::to_string(idef));
        expectvec(qe, qexp, 1e-14, "enter " + std::to_string(idef));
        Vec3 xb{}, qb{};
        // Leaving into system 5, the surface's own undisplaced frame, must give back the local ray
        // in all five modes. A displacement removed on entry and not put back would show here.
        dar3d(run.ctx, rt, 1, 5, xe, qe, xb, qb, idef, -1);
        expectvec(xb, local, 1e-13, "leave " + std::to_string(idef));
        expectvec(qb, ql, 1e-14, "leave " + std::to_string(idef));
    }
}

TEST(RayTrace, SourceIsDisplacedAsARigidBody)
{
    // FIRST with a single surface: the result is the displaced start ray and no path.
    LosRun run;
    run.addcs(7, lostest::turnedaxes(0.0, 0.3, 0.0), {0.0, 0.0, -2.0});
    run.addsurf(1, 7, 0, 0.0, 0.0, 0, 1.0);
    // Makes surface 1 the source, which carries the start ray with it when it moves.
    run.ctx.sysopt.losfirst = 1;
    run.ctx.sysopt.raycs = 0;  // start ray in basic
    RayTrace rt = makeraytrace(run.ctx);
    const RbRow rb = {0.01, 0.02, -0.03, 0.001, 0.002, -0.004};
    rt.drb.row(1) = rb;
    const Vec3 xo = {0.3, -0.2, 1.0};
    const Vec3 qo = unit({0.2, 0.1, 1.0});
    const Mat3 axes = lostest::turnedaxes(0.0, 0.3, 0.0), turn = lostest::turnedaxes(rb[3], rb[4], rb[5]);
    // The matrix itself is used here, not its transpose as on entering a surface: the ray is fixed
    // to the body and moves with it. The + 2.0 takes off the frame origin at z = -2.
    Vec3 p = lostest::apply(turn, lostest::applyt(axes, {xo[0], xo[1], xo[2] + 2.0}));
    p = {p[0] + rb[0], p[1] + rb[1], p[2] + rb[2]};
    const Vec3 q = lostest::apply(turn, lostest::applyt(axes, qo));
    // The quiet and nominal modes are expected to show the displacement too, unlike the
    // displacement of a surface in dar3d.
    for (int idef : {kTraceQuiet, kTraceNominal, kTracePerturbed}) {
        TraceResult r = raytrace(run.ctx, rt, 0, 1.0, xo, qo, idef, 0);
        expectvec(r.xp, p, 1e-14, "point");
        expectvec(r.qp, q, 1e-14, "direction");
        EXPECT_EQ(r.opl, 0.0);
    }
}

TEST(RayTrace, SourceTiltedStartDirectionEntersAWindowBySnellsLaw)
{
    LosRun run;
    run.addcs(2, lostest::turnedaxes(0, 0, 0), {0.0, 0.0, 5.0});
    run.addsurf(1, 0, 0, 0.0, 0.0, 0, 1.0);  // the source
    run.addsurf(2, 2, 0, 0.0, 0.0, 3, 1.5);  // flat window face
    run.ctx.sysopt.losfirst = 1;
    run.ctx.sysopt.raycs = 0;
    RayTrace rt = makeraytrace(run.ctx);
    // The sine 0.6 becomes 0.6 / 1.5 = 0.4 in the glass.
    TraceResult r = raytrace(run.ctx, rt, 0, 1.0, {0, 0, 0}, {0.6, 0.0, 0.8}, kTraceNominal, 0);
    expectvec(r.qp, {0.4, 0.0, std::sqrt(1.0 - 0.16)}, 1e-15, "exit direction");
    // The face is 5 away, so the ray lands at x = 5 * 0.6 / 0.8 = 3.75. The z is 0 because the
    // point is given in the window's frame, not in basic.
    expectvec(r.xp, {5.0 * 0.75, 0.0, 0.0}, 1e-14, "window point");
    // The leg from the source counts, with the index 1.0 handed to raytrace: hypot(3.75, 5) =
    // 6.25.
    EXPECT_NEAR(r.opl, 1.0 * std::hypot(3.75, 5.0), 1e-13);
}

// Three flat surfaces along z at 0, 10 and 25: glass of index 1.5 between the first two,
// air after.
void raytracetest_flatstack(LosRun& run, double x1, double x2)
{
    // x1 and x2 shift the first two vertices sideways, so a ray along the z axis meets those
    // surfaces at -x1 and -x2 in their own frames. The third stays centred.
    run.addcs(1, lostest::turnedaxes(0, 0, 0), {x1, 0.0, 0.0});
    run.addcs(2, lostest::turnedaxes(0, 0, 0), {x2, 0.0, 10.0});
    run.addcs(3, lostest::turnedaxes(0, 0, 0), {0.0, 0.0, 25.0});
    // The index given to addsurf is the one after the surface, so 1.5 here fills the space up to
    // the second surface.
    run.addsurf(11, 1, 0, 0.0, 0.0, 4, 1.5);
    run.addsurf(12, 2, 0, 0.0, 0.0, 0, 1.0);
    run.addsurf(13, 3, 0, 0.0, 0.0, 0, 1.0);
    run.ctx.sysopt.raycs = 0;
}

TEST(RayTrace, OpticalPathCountsFromTheSecondSurface)
{
    LosRun run;
    raytracetest_flatstack(run, 0.0, 0.0);
    RayTrace rt = makeraytrace(run.ctx);
    TraceResult r = raytrace(run.ctx, rt, 0, 1.0, {0, 0, -3}, {0, 0, 1}, kTraceQuiet, 0);
    // 15 in the glass plus 15 in air is 30. The 3 units from the start to the first surface are
    // left out.
    EXPECT_NEAR(r.opl, 1.5 * 10.0 + 1.0 * 15.0, 1e-12);
    expectvec(r.xp, {0, 0, 0}, 0.0, "image");
    // With all perturbations zero the perturbed trace is the nominal one.
    TraceResult p = raytrace(run.ctx, rt, 0, 1.0, {0, 0, -3}, {0, 0, 1}, kTracePerturbed, 0);
    EXPECT_EQ(p.xp, r.xp);
    EXPECT_EQ(p.qp, r.qp);
    EXPECT_EQ(p.opl, r.opl);
}

TEST(RayTrace, TableLinesAndMirrorKeepsTheIndex)
{
    LosRun run;
    run.addcs(1, lostest::turnedaxes(0, 0, 0), {0.0, 0.0, 0.0});
    // Placed at negative z because the mirror sends the ray back that way.
    run.addcs(2, lostest::turnedaxes(0, 0, 0), {0.0, 0.0, -10.0});
    run.addsurf(21, 1, 0, 0.0, 0.0, -1, 1.0);  // mirror
    run.addsurf(22, 2, 0, 0.0, 0.0, 0, 1.0);
    run.ctx.sysopt.raycs = 0;
    RayTrace rt = makeraytrace(run.ctx);
    // The start index 1.33 has to survive the mirror: the index stored for a mirror is -1 and must
    // not enter the path or the table.
    TraceResult r = raytrace(run.ctx, rt, 0, 1.33, {0, 0, -1}, {0, 0, 1}, kTraceNominal, 0);
    expectvec(r.qp, {0, 0, -1}, 0.0, "reflected");
    const std::string rep = run.report();
    // Finding the text at position 0 means that nothing is written to the report ahead of the
    // table.
    EXPECT_EQ(rep.find("\n  Ray intersection with each Surface\n  X,Y,Z = intersection in VCID coord sys\n"
                       "  CX,CY,CZ = exiting ray cosines\n  n = index of refraction after surface\n"
                       "  R = -1 => reflection,  R = +1 => refraction\n"
                       "     SID           X           Y           Z       CX       CY       CZ     n  R\n"
                       "      21  0.0000E+00  0.0000E+00  0.0000E+00  0.00000  0.00000 -1.00000 1.330 -1\n"
                       "      22  0.0000E+00  0.0000E+00  0.0000E+00  0.00000  0.00000 -1.00000 1.000  1\n"),
              0u)
        << rep;
    EXPECT_NEAR(r.opl, 1.33 * 10.0, 1e-12);
}

TEST(RayTrace, OffsetWarningCountsSurfacesOffTheirVertexInTheNominalTraceOnly)
{
    struct Case {
        double x1, x2;
        int idef, diag;
        const char* expected;  // nullptr: no warning
    };
    // A shift of 0.0005 stays under the 0.001 limit and is not counted. Shifts of opposite sign
    // count as two and do not cancel. The last three rows have the same offsets as the third, and
    // lose the warning through the mode or the zero print switch alone.
    const Case cases[] = {
        {0.0, 0.0, kTraceNominal, 1, nullptr},
        {0.0005, 0.0, kTraceNominal, 1, nullptr},
        {0.5, -0.5, kTraceNominal, 1, "   by >.001 FE units for # surfaces =    2"},
        {0.5, 0.0, kTraceNominal, 1, "   by >.001 FE units for # surfaces =    1"},
        {0.5, -0.5, kTraceQuiet, 1, nullptr},
        {0.5, -0.5, kTracePerturbed, 1, nullptr},
        {0.5, -0.5, kTraceNominal, 0, nullptr},
    };
    for (const Case& c : cases) {
        LosRun run;
        run.ctx.outopts.diagprt = c.diag;
        raytracetest_flatstack(run, c.x1, c.x2);
        RayTrace rt = makeraytrace(run.ctx);
        raytrace(run.ctx, rt, 0, 1.0, {0, 0, -3}, {0, 0, 1}, c.idef, 0);
        const std::string warn = run.warnings();
        const bool table = run.report().find("Ray intersection with each Surface") != std::string::npos;
        // The table follows the same two conditions but not the offsets, so it also appears where
        // no warning is due.
        EXPECT_EQ(table, c.idef == kTraceNominal && c.diag > 0) << c.x1;
        if (c.expected == nullptr) {
            EXPECT_EQ(warn, "") << c.x1 << " " << c.idef;
        } else {
            // The whole file is compared, so the warning may come only once for each trace,
            // however many surfaces are off.
            EXPECT_EQ(warn, std::string("\n **Warning: Chief ray offset from origin\n") + c.expected +
                                "\n   Check surface and chief ray geometry\n");
        }
    }
}

TEST(RayTrace, RayPlotGridsContinueFromTraceToTrace)
{
    LosRun run;
    raytracetest_flatstack(run, 0.0, 0.0);
    run.ctx.outopts.rviz = 1;
    run.ctx.sysopt.rvizid = 100;
    // The plot file has to be open before the first trace that writes to it; LosRun opens just the
    // report and the warnings.
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.losbdf, run.path("plot.bdf"), FileStatus::Replace));
    RayTrace rt = makeraytrace(run.ctx);
    raytrace(run.ctx, rt, 0, 1.0, {0, 0, -3}, {0, 0, 1}, kTraceQuiet, 1);
    raytrace(run.ctx, rt, 0, 1.0, {0, 0, -3}, {0, 0, 1}, kTraceQuiet, 0);  // no plot
    raytrace(run.ctx, rt, 0, 1.0, {0, 0, -2}, {0, 0, 1}, kTraceQuiet, 1);
    // A plotted trace raises the number by 3, one for each surface: 100 to 103, then 106. The
    // trace with the plot switch 0 leaves it alone.
    EXPECT_EQ(run.ctx.sysopt.rvizid, 106);
    // The field after the grid number is the coordinate system. The start point is in basic (0) at
    // z = -3 or -2, and the hits are in systems 1 to 3, where their z is zero. Each PLOTEL takes
    // the number of the grid at its far end.
    EXPECT_EQ(run.file("plot.bdf"),
              "GRID         100       0     0.0     0.0-3.00000\n"
              "GRID         101       1     0.0     0.0     0.0\n"
              "PLOTEL       101     100     101\n"
              "GRID         102       2     0.0     0.0     0.0\n"
              "PLOTEL       102     101     102\n"
              "GRID         103       3     0.0     0.0     0.0\n"
              "PLOTEL       103     102     103\n"
              "GRID         103       0     0.0     0.0-2.00000\n"
              "GRID         104       1     0.0     0.0     0.0\n"
              "PLOTEL       104     103     104\n"
              "GRID         105       2     0.0     0.0     0.0\n"
              "PLOTEL       105     104     105\n"
              "GRID         106       3     0.0     0.0     0.0\n"
              "PLOTEL       106     105     106\n");
}

}  // namespace
}  // namespace marvex
