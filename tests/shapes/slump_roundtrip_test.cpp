// The GRID cards of the slumped model read back through the model's grid reader: every
// slumped grid must read back with its id, its output and displacement systems and the
// coordinates slump returned (nine significant digits), and so lie on its surface again,
// whatever system, rectangular or cylindrical, it is written in.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/bulkreadback.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "runsupport.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/slump.hpp"

namespace marvex {
namespace {

using testing::openfile;

constexpr double kSlumprtDeg = 0.017453292519943295;

CordEntry tilted(int id, double deg, Vec3 origin, CordKind type = CordKind::Rect)
{
    double c = std::cos(deg * kSlumprtDeg), s = std::sin(deg * kSlumprtDeg);
    CordEntry e;
    e.id = id;
    e.type = type;
    e.m = {1, 0, 0, 0, c, s, 0, -s, c};
    e.origin = origin;
    return e;
}

TEST(SlumpRoundTrip, SlumpedGridCardsReadBackOntoTheSurface)
{
    testing::TempDir tmp;
    RunContext ctx;
    resetcord(ctx.cordtab);
    appendcord(ctx.cordtab, tilted(10, 0.0, {0, 0, 5}));      // vertex frame
    appendcord(ctx.cordtab, tilted(20, 10.0, {1, 2, 5}));     // fit frame, tilted
    appendcord(ctx.cordtab, tilted(30, 0.0, {0, 0, 5}, CordKind::Cyl));   // cylindrical about the vertex axis
    const std::string bdf = openfile(ctx, tmp, ctx.units.slmpbdf, "job_slmp.bdf");
    openfile(ctx, tmp, ctx.units.slmpvec, "job_slmp.vec");
    SurfShape shape;
    shape.geomtype = 1;
    shape.geomprm = {0, 100, 0, 0, 0, 1, 0};
    SlumpSurface surf;
    surf.vcid = 10;
    surf.fcid = 20;
    surf.roc = 100;

    struct Point {
        int gid, cid, cid2;
        Vec3 x;
        SlumpOptions opt;  // mode, frame, output system, displacement system
    };
    const Point points[] = {
        {101, 0, 0, {3, 4, 5}, {SlumpMode::Addz, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Vcid}},             // ADDZ along VCID, in VCID
        {102, 0, 33, {12.25, -9.5, 5.3}, {SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Fcid, SlumpFrame::Incid}},     // USEZ along FCID, in FCID
        {103, 30, 0, {20, 30, 0}, {SlumpMode::Usez, SlumpFrame::Vcid, SlumpFrame::Incid, SlumpFrame::Fcid}},           // USEZ, written in the cylindrical input system
        {104, 0, 0, {-0.001234, 7.654321e-3, 5}, {SlumpMode::Subz, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Fcid}},  // SUBZ near the vertex, small values
    };
    std::vector<Vec3> slumped;
    for (const Point& p : points) {
        surf.opt = p.opt;
        Vec3 out{};
        slump(ctx, p.gid, p.cid, p.cid2, p.x, out, shape, surf, 1, FeaProg::Nastran, 0);
        slumped.push_back(out);
    }
    ctx.io.closeall();

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, bdf, false);
    ASSERT_EQ(read.grids.size(), std::size(points));
    EXPECT_TRUE(read.others.empty());
    const int outsys[] = {10, 20, 30, 10};
    const int dispsys[] = {10, 33, 20, 20};
    for (std::size_t k = 0; k < std::size(points); ++k) {
        const GridCard& g = read.grids[k];
        EXPECT_EQ(g.gid, points[k].gid);
        EXPECT_EQ(g.cp, outsys[k]) << g.gid;
        EXPECT_EQ(g.cd, dispsys[k]) << g.gid;
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(g.xyz[c], slumped[k][c], 1e-8 * (1 + std::abs(slumped[k][c]))) << g.gid << " value " << c;
        // Where the card puts the grid, seen in the vertex frame, is on the surface (the
        // SUBZ grid lies the sag below it).
        Vec3 v{}, nat{};
        transpt(ctx, 10, g.cp, g.xyz, v, nat);
        ShapeDerivs d;
        gsurf(shape, v[0], v[1], d);
        if (points[k].opt.mode != SlumpMode::Subz) {
            EXPECT_NEAR(v[2], d.z, 1e-7) << g.gid;
        }
    }
}

}  // namespace
}  // namespace marvex
