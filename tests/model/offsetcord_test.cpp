// Created fit systems of offset surfaces, dragged systems, and the CORD cards written for
// them.
#include "model/offsetcord.hpp"

#include <cmath>
#include <memory>

#include "common/fortran_format.hpp"
#include "model/buildcord.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

// An id missing from the table fails the test without ending it: the index is raised from negative
// to 0, so the caller goes on with entry 0 and its later checks may fail as well. The reference
// points into the run's own table and must not outlive the run.
const CordEntry& offsetcord_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    EXPECT_GE(k, 0) << id;
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

// Slots and deck systems must all be added before this call. The card definitions and their count
// end with it, so tests look only at what stays in run.ctx, on the screen and in the files.
void offsetcord_build(test::ModelRun& run)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(run.ctx, *defs, count);
    cordchecks(run.ctx);
}

// An offset surface slot: fit system created at (offx, offy) of the vertex system.
int offsetslot(test::ModelRun& run, int sid, int vcid, int fcid, double offx, double offy)
{
    int s = run.addslot(sid, 1, vcid, fcid);
    run.ctx.surftab.fcidmode[s] = FitFrame::Offset;
    run.ctx.surftab.offx[s] = offx;
    run.ctx.surftab.offy[s] = offy;
    // The slot index lets a test add surface geometry or clocking before it builds the table.
    return s;
}

// With no geometry set on the slot the surface is flat, so the offset moves the origin by 10 along
// x and leaves the axes parallel to those of basic.
TEST(OffsetCord, FlatSurfaceGivesAShiftedParallelFrame)
{
    test::ModelRun run;
    offsetslot(run, 1, 0, 20, 10, 0);
    offsetcord_build(run);
    const CordEntry& e = offsetcord_entry(run.ctx, 20);
    EXPECT_EQ(e.origin, (std::array<double, 3>{10, 0, 0}));
    // Columns of the matrix are the axes of the system and rows are their basic components, so a
    // parallel frame gives the identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.axis(r, c), r == c ? 1.0 : 0.0, 1e-15);
    EXPECT_EQ(run.ctx.runcontrol.ncordsurf, 1);
}

// The expected values follow from the sphere's curvature c = 0.01 at r = 10: the root is
// sqrt(0.99) = 0.994987, the sag 1 / 1.994987 = 0.501256 and the slope 0.1 / 0.994987 = 0.100504.
// Normalized, the z axis is (-0.1, 0, 0.994987), leaning back towards the centre of the sphere.
TEST(OffsetCord, NormOptionTiltsTheFrameAlongTheSurfaceNormal)
{
    test::ModelRun run;
    int s = offsetslot(run, 1, 0, 20, 10, 0);
    run.ctx.surftab.geomtype[s] = 1;  // a sphere of radius 100
    run.ctx.surftab.geomprm[s][1] = 100;
    run.ctx.surftab.segaxis[s] = SegAxis::Norm;
    run.ctx.surftab.clockang[s] = 30;
    offsetcord_build(run);
    const CordEntry& e = offsetcord_entry(run.ctx, 20);
    double c = 0.01, r = 10, sq = std::sqrt(1 - c * c * r * r);
    double sag = c * r * r / (1 + sq), slope = c * r / sq;
    EXPECT_NEAR(e.origin[2], sag, 1e-12);
    double n = std::sqrt(1 + slope * slope);
    EXPECT_NEAR(e.axis(0, 2), -slope / n, 1e-12);
    EXPECT_NEAR(e.axis(2, 2), 1 / n, 1e-12);
    // The x axis lies in the plane of the z axis and the clocking direction.
    Vec3 clock{std::cos(30 * 0.017453292519943295), std::sin(30 * 0.017453292519943295), 0};
    Vec3 x{e.axis(0, 0), e.axis(1, 0), e.axis(2, 0)}, z{e.axis(0, 2), e.axis(1, 2), e.axis(2, 2)};
    // The cross product of the clocking direction and z is normal to the plane they span. A zero
    // dot product with x therefore puts x in that plane, and the next check makes x perpendicular
    // to z.
    Vec3 cz{clock[1] * z[2] - clock[2] * z[1], clock[2] * z[0] - clock[0] * z[2], clock[0] * z[1] - clock[1] * z[0]};
    EXPECT_NEAR(x[0] * cz[0] + x[1] * cz[1] + x[2] * cz[2], 0, 1e-12);
    EXPECT_NEAR(x[0] * z[0] + x[1] * z[1] + x[2] * z[2], 0, 1e-12);
}

TEST(OffsetCord, MissingFitSystemTakesMinusTheSurfaceId)
{
    test::ModelRun run;
    int s = offsetslot(run, 12, 0, 0, 5, 0);
    // No deck card defines -12, so system 44 can be resolved only once the fit system exists. Its
    // origin (0, 0, 1), moved by the offset of 5 along x, becomes (5, 0, 1) in basic.
    run.addcord(44, CordKind::Rect, -12, {0, 0, 1}, {0, 0, 2}, {1, 0, 1});  // given in the created system
    offsetcord_build(run);
    // The new id is stored back in the slot in place of the 0, so the surface and the table name
    // the same system.
    EXPECT_EQ(run.ctx.surftab.fcid[s], -12);
    EXPECT_EQ(offsetcord_entry(run.ctx, -12).origin, (std::array<double, 3>{5, 0, 0}));
    EXPECT_EQ(offsetcord_entry(run.ctx, 44).origin, (std::array<double, 3>{5, 0, 1}));
    EXPECT_EQ(run.ctx.cordtab.entries[1].id, -12);  // created systems resolve in pass 1
    EXPECT_EQ(run.ctx.cordtab.entries[2].id, 44);   // the system given in it in pass 2
}

// For this geometry type the two offsets are read as a position along the axis and an angle in
// degrees, not as x and y. Here 100 and 30 put the origin at (0, 0, 100) and turn the x axis to
// (cos 30, sin 30, 0) = (0.866, 0.5, 0).
TEST(OffsetCord, AxialSurfacesTakePositionAndAzimuth)
{
    test::ModelRun run;
    int s = offsetslot(run, 1, 0, 20, 100, 30);
    run.ctx.surftab.geomtype[s] = 100;
    offsetcord_build(run);
    const CordEntry& e = offsetcord_entry(run.ctx, 20);
    EXPECT_EQ(e.origin, (std::array<double, 3>{0, 0, 100}));
    EXPECT_NEAR(e.axis(0, 0), std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(e.axis(1, 0), 0.5, 1e-12);
}

// Vertex system 5 is only shifted by 7 along z, so the two files differ in the reference id and in
// the z of each point: origin (10, 0, 0) relative to 5 is (10, 0, 7) in basic. With the output
// option at 0 both units are open, yet nothing may be written to them.
TEST(OffsetCord, RelativeAndAbsoluteCardFiles)
{
    for (int outcord : {1, 0}) {
        test::ModelRun run;
        run.ctx.outopts.cord = outcord;
        ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordrel, run.path("job_cord_rel.bdf"), FileStatus::Replace));
        ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordabs, run.path("job_cord_abs.bdf"), FileStatus::Replace));
        run.addcord(5, CordKind::Rect, 0, {0, 0, 7}, {0, 0, 8}, {1, 0, 7});
        offsetslot(run, 1, 5, 20, 10, 0);
        offsetcord_build(run);
        run.ctx.io.closeall();
        std::string rel = test::readfile(run.path("job_cord_rel.bdf"));
        std::string abs = test::readfile(run.path("job_cord_abs.bdf"));
        if (outcord == 0) {
            EXPECT_EQ(rel, "");
            EXPECT_EQ(abs, "");
            continue;
        }
        // The three points of a card are the origin, a point on the z axis and a point in the xz
        // plane, each one unit from the origin here.
        auto card = [](int id, int ref, Vec3 a, Vec3 b, Vec3 c) {
            std::string text;
            for (const std::string& l : cordcardlarge("CORD2R* ", id, ref, a, b, c)) text += l + "\n";
            return text;
        };
        EXPECT_EQ(rel, "\n$Marvex created Coord Sys for SID=       1  rel to VCID\n" + card(20, 5, {10, 0, 0}, {10, 0, 1}, {11, 0, 0}));
        EXPECT_EQ(abs, "\n$Marvex created Coord Sys rel to Basic\n" + card(20, 0, {10, 0, 7}, {10, 0, 8}, {11, 0, 7}));
        // Pins the large-field layout itself: a name of 8 columns and four fields of 16 make 72
        // characters, and the line end is the 73rd.
        EXPECT_EQ(card(20, 5, {10, 0, 0}, {10, 0, 1}, {11, 0, 0}).substr(0, 73),
                  "CORD2R*               20               5  1.00000000E+01  0.00000000E+00\n");
    }
}

// At x = 10 on a sphere of radius 1 the term under the root is 1 - 100 = -99, so there is no
// surface height to place the origin at. The run must stop with code 1 and name both the surface
// and the point.
TEST(OffsetCord, SurfaceMissedAtTheOffsetPointStops)
{
    test::ModelRun run;
    run.openreport();
    int s = offsetslot(run, 3, 0, 20, 10, 0);
    run.ctx.surftab.geomtype[s] = 1;
    run.ctx.surftab.geomprm[s][1] = 1;  // a sphere of radius 1 does not reach x = 10
    EXPECT_EQ(run.stopcode([&] { offsetcord_build(run); }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 6u);
    EXPECT_EQ(screen[2], "  Offset Coordinate system generation fails");
    EXPECT_EQ(screen[3], "  due to bad geometry input for SID=       3");
    EXPECT_EQ(screen[4], "  failed point: x=  1.00000E+01 y=  0.00000E+00");
    EXPECT_EQ(screen[5], "  Check input geometry");
    EXPECT_NE(run.report().find("Check input geometry"), std::string::npos);
}

// The deck's 5000 systems reach the limit by themselves, so the one created system makes 5001. The
// message must give that total, not the deck's own count.
TEST(OffsetCord, CreatedSystemsCountAgainstTheTable)
{
    test::ModelRun run;
    for (int i = 1; i <= 5000; ++i) run.addcord(i, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    offsetslot(run, 1, 0, 9000, 1, 0);
    EXPECT_EQ(run.stopcode([&] { offsetcord_build(run); }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 4u);
    EXPECT_EQ(screen[0], listdirected({"**Error: too many coordinate systems"}));
    EXPECT_EQ(screen[1], listdirected({"  err occured on off-axis sys creation"}));
    EXPECT_EQ(screen[2], listdirected({"  # input=", 5001}));
    EXPECT_EQ(screen[3], listdirected({"  limit=", 5000}));
}

// System 30 keeps its id and its cylindrical type but takes its place from the slot's fit system
// 5, so its origin moves from (0, 0, 0) to (1, 2, 3).
TEST(OffsetCord, DraggedSystemTakesTheFitDefinitionInSlumpRuns)
{
    test::ModelRun run;
    run.openreport();
    run.ctx.runcontrol.soltype = SolType::Slump;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpbdf, run.path("job_slmp.bdf"), FileStatus::Replace));
    run.addcord(5, CordKind::Rect, 0, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
    run.addcord(30, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    int s = run.addslot(1, 1, 5, 5);
    run.ctx.surftab.dragcs[s] = 1;
    run.ctx.surftab.dragcid[s] = 30;
    offsetcord_build(run);
    const CordEntry& e = offsetcord_entry(run.ctx, 30);
    EXPECT_EQ(e.type, CordKind::Cyl);
    EXPECT_EQ(e.origin, (std::array<double, 3>{1, 2, 3}));
    run.ctx.io.closeall();
    auto slmp = test::splitlines(test::readfile(run.path("job_slmp.bdf")));
    ASSERT_EQ(slmp.size(), 4u);
    EXPECT_EQ(slmp[0], "$ Internally dragged Coord Sys");
    // The first 40 columns hold the name, the id and the reference system; the 0 shows that the
    // card is given in basic.
    EXPECT_EQ(slmp[1].substr(0, 40), "CORD2C*               30               0");
    EXPECT_NE(run.report().find("Internally dragged Coord Sys\nCORD2C*"), std::string::npos);

    // A dragged system that nothing defines is left out: the deck's SLUMP field names it,
    // and the model read stops on it once the table is built (driver/modelrefs.hpp).
    test::ModelRun missing;
    missing.ctx.runcontrol.soltype = SolType::Slump;
    int m = missing.addslot(7, 1, 0, 0);
    missing.ctx.surftab.dragcs[m] = 1;
    missing.ctx.surftab.dragcid[m] = 31;
    missing.addcord(5, CordKind::Rect, 0, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
    // stopcode returns -1 when the call comes back normally, which tells a quiet pass from a stop
    // with code 1.
    EXPECT_EQ(missing.stopcode([&] { offsetcord_build(missing); }), -1);  // no stop
    EXPECT_LT(findcord(missing.ctx.cordtab, 31), 0);
}

TEST(OffsetCord, Cord2rCardsOfATable)
{
    test::ModelRun run;
    run.addcord(3, CordKind::Rect, 0, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
    run.addcord(4, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    offsetcord_build(run);
    ASSERT_TRUE(run.ctx.io.open(42, run.path("copy.bdf"), FileStatus::Replace));
    writecord2r(run.ctx, 42, run.ctx.cordtab);
    run.ctx.io.close(42);
    auto lines = test::splitlines(test::readfile(run.path("copy.bdf")));
    ASSERT_EQ(lines.size(), 4u);
    // Nine fields of 8 columns fill the first line: name, id, reference and the first two points.
    // The third point goes on a continuation line, so two systems take four lines.
    EXPECT_EQ(lines[0], "CORD2R         3       0 1.00000 2.00000 3.00000 1.00000 2.00000 4.00000");
    EXPECT_EQ(lines[1], "         2.00000 2.00000 3.00000");
    EXPECT_EQ(lines[2].substr(0, 24), "CORD2C         4       0");

    // A run without deck systems must leave the file empty, which shows that the basic system gets
    // no card.
    test::ModelRun basic;
    offsetcord_build(basic);
    ASSERT_TRUE(basic.ctx.io.open(42, basic.path("copy.bdf"), FileStatus::Replace));
    writecord2r(basic.ctx, 42, basic.ctx.cordtab);
    basic.ctx.io.close(42);
    EXPECT_EQ(test::readfile(basic.path("copy.bdf")), "");
}

}  // namespace
}  // namespace marvex
