// Array geometry: spacing, first point and corner of both placements, the default bounds a
// request takes from its surface, the centre and placement, the point numbers, the sector
// of a point, and the requests that cannot be laid out.
#include <gtest/gtest.h>

#include <string>

#include "arrays/arrdef.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrpoints.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

// A run with one request (entry 1) for surface 7 in slot 1 (a second slot 2 of id 8).
struct OneRequest {
    RunContext ctx;
    GridArrays g;
    OneRequest()
    {
        // The defaults go in first, so that the values set below and in each test are not
        // overwritten by them.
        setdefaults(ctx);
        ctx.cardcounts.hitout = 1;
        ctx.cardcounts.nslot = 2;
        ctx.surftab.id[1] = 7;
        ctx.surftab.id[2] = 8;
        ctx.hitreq.sid[1] = 7;
        ctx.hitreq.kind[1] = datakind::kFitResidual;
        ctx.hitreq.format[1] = arrfmt::kGrdint;
        // Five points a side leave four intervals between the first and last point, or five cells,
        // which is what makes the two placements differ in the expected spacings.
        ctx.hitreq.nx[1] = 5, ctx.hitreq.ny[1] = 5;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        // Grids of slot 1 span x -3..7, y -2..4, z 1..2, azimuth -20..50 in FCID.
        g.nodemax[1] = {0, 0, 0, 0, 0, 7.0, 4.0, 2.0, 8.0, 50.0};
        // Entries 5, 6 and 7 are the x, y and z extents and entry 9 the azimuth. The
        // default-bounds test reads its expected values from these, so changing a number here
        // changes that table too.
        g.nodemin[1] = {0, 0, 0, 0, 0, -3.0, -2.0, 1.0, 0.5, -20.0};
    }
    // The order of each pair matters: y0 belongs to the first row, so y0 > y1 gives rows running
    // downwards with a negative dy. The angle is overwritten on every call, and leaving it out
    // resets it to zero.
    void bounds(double x0, double x1, double y0, double y1, double rot = 0.0)
    {
        ctx.hitreq.x0[1] = x0, ctx.hitreq.x1[1] = x1, ctx.hitreq.y0[1] = y0, ctx.hitreq.y1[1] = y1;
        ctx.hitreq.angle[1] = rot;
    }
};

TEST(ArrDef, SpacingFirstPointAndCornerOfBothPlacements)
{
    struct Row {
        int place;
        double dx, x0, xcorner, last;
    };
    // Placements 0 and 1 put the outer points on the bounds: 20 / (5 - 1) = 5, first point -10,
    // corner half a spacing further out at -12.5. Placement 2 puts the corner on the bound and the
    // points at cell centres: 20 / 5 = 4, first point -10 + 4 / 2 = -8.
    const Row rows[] = {{0, 5.0, -10.0, -12.5, 10.0}, {1, 5.0, -10.0, -12.5, 10.0}, {2, 4.0, -8.0, -10.0, 8.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        OneRequest t;
        t.bounds(-10.0, 10.0, 10.0, -10.0);
        t.ctx.hitreq.place[1] = r.place;
        const ArrDef a = arrdef(t.ctx, 1, 1);
        EXPECT_DOUBLE_EQ(a.dx, r.dx);
        // The y bounds are the x bounds reversed, so each y value is the x value with its sign
        // changed.
        EXPECT_DOUBLE_EQ(a.dy, -r.dx);
        EXPECT_DOUBLE_EQ(a.x0, r.x0);
        EXPECT_DOUBLE_EQ(a.y0, -r.x0);
        EXPECT_DOUBLE_EQ(a.xcorner, r.xcorner);
        EXPECT_DOUBLE_EQ(a.ycorner, -r.xcorner);
        EXPECT_DOUBLE_EQ(a.x0 + 4 * a.dx, r.last);
        // The radius is half the distance between the first and last rows, not half the bounds: 10
        // for placements 0 and 1, but 4 * 4 / 2 = 8 for placement 2.
        EXPECT_DOUBLE_EQ(a.radius, std::abs(4 * a.dy / 2.0));
    }
}

TEST(ArrDef, DefaultBoundsFromTheSurfaceExtents)
{
    struct Row {
        const char* what;
        int format;
        bool axi;
        int geom;
        double rot;
        double x0, x1, y0, y1;
    };
    // The format decides the direction of y only; x runs upwards in each row. The axisymmetric
    // cases use 7 on both axes, so the y extent of -2..4 does not show. Geometry type 99 takes x
    // from the z extent 1..2 and y from the azimuth.
    const Row rows[] = {
        {"plane GRDINT runs from the top row down", arrfmt::kGrdint, false, 0, 0.0, -3, 7, 4, -2},
        {"plane OASIS runs upwards", arrfmt::kOasis, false, 0, 0.0, -3, 7, -2, 4},
        {"axisymmetric GRDINT", arrfmt::kGrdint, true, 0, 0.0, -7, 7, 7, -7},
        {"axisymmetric OASIS", arrfmt::kOasis, true, 0, 0.0, -7, 7, -7, 7},
        {"grazing: axial position and azimuth", arrfmt::kGrdint, false, 99, 0.0, 1, 2, 50, -20},
        {"rotated request keeps zero bounds", arrfmt::kGrdint, false, 0, 30.0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // fillbounds writes its results into the request itself, so each row needs a new one.
        OneRequest t;
        t.ctx.hitreq.format[1] = r.format;
        t.ctx.runcontrol.axisym = r.axi ? 1 : 0;
        t.ctx.surftab.geomtype[1] = r.geom;
        t.bounds(0, 0, 0, 0, r.rot);
        fillbounds(t.ctx, t.g, false);
        EXPECT_EQ(t.ctx.hitreq.x0[1], r.x0);
        EXPECT_EQ(t.ctx.hitreq.x1[1], r.x1);
        EXPECT_EQ(t.ctx.hitreq.y0[1], r.y0);
        EXPECT_EQ(t.ctx.hitreq.y1[1], r.y1);
    }
}

TEST(ArrDef, DefaultBoundsLeaveGivenBoundsAndUnknownSurfacesAlone)
{
    OneRequest t;
    t.bounds(-1.0, 1.0, 0.0, 0.0);
    fillbounds(t.ctx, t.g, false);
    EXPECT_EQ(t.ctx.hitreq.x0[1], -1.0);
    EXPECT_EQ(t.ctx.hitreq.x1[1], 1.0);
    // Each axis is decided separately: x keeps its given -1..1, while the zero pair in y is
    // replaced by 4 and -2.
    EXPECT_EQ(t.ctx.hitreq.y0[1], 4.0);  // y still filled
    t.ctx.hitreq.sid[1] = 99;
    // The call above has filled y, so the bounds are zeroed again; otherwise the unknown surface
    // would not be tested with blank bounds.
    t.bounds(0, 0, 0, 0);
    fillbounds(t.ctx, t.g, false);
    EXPECT_EQ(t.ctx.hitreq.x1[1], 0.0);
    // In the hit-map run a grazing surface is laid out in plane coordinates.
    OneRequest h;
    h.ctx.surftab.geomtype[1] = 99;
    h.bounds(0, 0, 0, 0);
    // The last argument selects the hit-map run: with true, type 99 gets x from -3 and y from 4,
    // where the table above expects 1 and 50 with false.
    fillbounds(h.ctx, h.g, true);
    EXPECT_EQ(h.ctx.hitreq.x0[1], -3.0);
    EXPECT_EQ(h.ctx.hitreq.y0[1], 4.0);
}

TEST(ArrDef, DegenerateRequestsAreNamedAndOthersPass)
{
    struct Row {
        const char* what;
        int place, nx, ny, format;
        double x0, x1, y0, y1;
        bool refused;
    };
    // CENTER divides by the count less one, so a single row or column has no spacing. CORNER
    // divides by the count, so one CSV column is still 2 / 1 = 2 wide, yet GRDINT refuses it.
    const Row rows[] = {
        {"CENTER 5 x 5", 1, 5, 5, arrfmt::kGrdint, -1, 1, 1, -1, false},
        {"CENTER single column", 1, 1, 5, arrfmt::kCsv, -1, 1, 1, -1, true},
        {"CENTER blank placement, single row", 0, 5, 1, arrfmt::kCsv, -1, 1, 1, -1, true},
        {"CORNER single column of CSV", 2, 1, 5, arrfmt::kCsv, -1, 1, 1, -1, false},
        {"CORNER single column of GRDINT", 2, 1, 5, arrfmt::kGrdint, -1, 1, 1, -1, true},
        {"CORNER no point", 2, 0, 5, arrfmt::kCsv, -1, 1, 1, -1, true},
        {"zero x extent", 1, 5, 5, arrfmt::kGrdint, 2, 2, 1, -1, true},
        {"zero y extent", 1, 5, 5, arrfmt::kGrdint, -1, 1, 3, 3, true},
        {"rotated with zero bounds", 1, 5, 5, arrfmt::kGrdint, 0, 0, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        OneRequest t;
        t.ctx.hitreq.place[1] = r.place;
        t.ctx.hitreq.nx[1] = r.nx, t.ctx.hitreq.ny[1] = r.ny;
        t.ctx.hitreq.format[1] = r.format;
        // The 30 degree turn matters to the last row: fillbounds gives a rotated request no
        // default bounds, so its zeros stay a zero extent.
        t.bounds(r.x0, r.x1, r.y0, r.y1, 30.0);
        // arrdegenerate returns a text that is empty when the request can be laid out; the text is
        // printed if the check fails.
        EXPECT_EQ(!arrdegenerate(t.ctx, 1).empty(), r.refused) << arrdegenerate(t.ctx, 1);
    }
}

TEST(ArrDef, CentreTurnsWithTheRotationAndTakesTheOffset)
{
    OneRequest t;
    t.bounds(0.0, 2.0, -1.0, 1.0, 90.0);  // xm = 1, ym = 0
    ArrDef a = arrdef(t.ctx, 1, 1);
    // Turning (1, 0) by 90 degrees gives (0, 1); the tolerance absorbs the rounding of the cosine.
    EXPECT_NEAR(a.xcentre, 0.0, 1e-15);
    EXPECT_NEAR(a.ycentre, 1.0, 1e-15);
    // The offset is added after the turn: (0, 1) + (3, -2) = (3, -1). Adding it first would turn
    // (4, -2) into (2, 4).
    t.ctx.surftab.offx[1] = 3.0, t.ctx.surftab.offy[1] = -2.0;
    a = arrdef(t.ctx, 1, 1);
    EXPECT_NEAR(a.xcentre, 3.0, 1e-15);
    EXPECT_NEAR(a.ycentre, -1.0, 1e-15);
    // The placement is kept in optics units for the slot.
    t.ctx.optunitfactor = 25.4;
    storeplace(t.ctx, a);
    EXPECT_NEAR(t.ctx.arrplace.xcentre[1], 3.0 * 25.4, 1e-12);
    EXPECT_NEAR(t.ctx.arrplace.ycentre[1], -25.4, 1e-12);
    EXPECT_NEAR(t.ctx.arrplace.radius[1], 25.4, 1e-12);  // |(ny - 1) dy / 2| = 1
    // Only lengths take the unit factor; the angle stays in degrees.
    EXPECT_EQ(t.ctx.arrplace.rotang[1], 90.0);
}

TEST(ArrDef, PointNumbersByFeProgram)
{
    struct Row {
        FeaProg prog;
        int slot;
        std::int64_t meshbase, want;
    };
    // For row 2 and point 7, Nastran and Ansys give 3002007 and Abaqus 2007 without the slot.
    // Cosmos counts on from the mesh base through the full rows before this one: 40 + (2 - 1) * 5
    // + 7 = 52. The step of 1000 per row keeps numbers distinct only while a row has fewer than
    // 1000 points.
    const Row rows[] = {{FeaProg::Nastran, 3, 0, 3 * 1000000 + 2 * 1000 + 7},
                        {FeaProg::Ansys, 3, 0, 3 * 1000000 + 2 * 1000 + 7},
                        {FeaProg::Abaqus, 3, 0, 2 * 1000 + 7},
                        {FeaProg::Cosmos, 3, 40, 40 + 1 * 5 + 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.prog));
        OneRequest t;
        t.ctx.runcontrol.feaprog = r.prog;
        // Slot 3 is given the request's surface id 7, so that the request can be laid out for that
        // slot.
        t.ctx.cardcounts.nslot = 3;
        t.ctx.surftab.id[3] = 7;
        t.bounds(-1, 1, 1, -1);
        const ArrDef a = arrdef(t.ctx, 1, 3);
        EXPECT_EQ(arrpointid(t.ctx, a, r.meshbase, 7, 2), r.want);
    }
}

TEST(ArrDef, SectorsOfFourSegments)
{
    struct Row {
        double pang;
        int sectno, mirsgn;
        double redang;
    };
    // Four segments are 90 degrees each, and even ones are mirrored: 100 folds to 180 - 100 = 80
    // and -30, taken as 330, to 360 - 330 = 30. An angle on a boundary stays in the lower sector,
    // so 90 is not folded, while 200 gives 200 - 180 = 20 unmirrored.
    const Row rows[] = {{100.0, 2, -1, 80.0}, {-30.0, 4, -1, 30.0}, {90.0, 1, 1, 90.0}, {0.0, 1, 1, 0.0},
                        {200.0, 3, 1, 20.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pang);
        const SectorFold f = foldsector(r.pang, 4);
        EXPECT_EQ(f.sectno, r.sectno);
        EXPECT_EQ(f.mirsgn, r.mirsgn);
        EXPECT_NEAR(f.redang, r.redang, 1e-12);
    }
    EXPECT_EQ(foldsector(100.0, 1).sectno, 0);  // no sectors: no folding
}

TEST(ArrDef, GeometryBlockOfTheFiles)
{
    OneRequest t;
    t.bounds(-10.0, 10.0, 10.0, -10.0);
    t.ctx.optunitfactor = 2.0;
    const std::vector<std::string> l = filegeometry(t.ctx, arrdef(t.ctx, 1, 1));
    // The size is asserted first because the checks below index up to l[8].
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], "! ");
    EXPECT_EQ(l[1], "! Array dimensions");
    EXPECT_EQ(l[2], "! Number data points: nx,ny =    5            5");
    // The spacing 20 / 4 = 5 is printed times the unit factor 2; the radius below likewise goes
    // from 10 to 20.
    EXPECT_EQ(l[3], "! Size of Spacing:    dx,dy =  1.00000E+01 -1.00000E+01");
    EXPECT_EQ(l[6], "! Output HitMap Array in VCID");
    EXPECT_EQ(l[8], "! Array radius, rotation ang=  2.00000E+01  0.00000E+00");
}

}  // namespace
}  // namespace marvex
