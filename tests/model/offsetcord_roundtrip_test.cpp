// The coordinate-system cards the table builder writes, read back through the CORD card
// reader and the table builder: the created fit systems relative to the vertex system
// ("<job>_cord_rel.bdf") and relative to basic ("<job>_cord_abs.bdf"), the dragged systems
// of the slumped model, and the small-field cards of a whole table. Each must rebuild the
// system it was written from, to the digits its fields hold.
#include <cmath>
#include <memory>

#include "bulkreadback.hpp"
#include "model/buildcord.hpp"
#include "model/offsetcord.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

const CordEntry& offsetcordrt_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    EXPECT_GE(k, 0) << "system " << id;
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

void offsetcordrt_build(test::ModelRun& run)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(run.ctx, *defs, count);
    cordchecks(run.ctx);
}

// Same type, origin and axes, to `tol` relative to the size of the values.
void offsetcordrt_expectsame(const CordEntry& read, const CordEntry& wrote, double tol)
{
    EXPECT_EQ(read.type, wrote.type) << wrote.id;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(read.origin[i], wrote.origin[i], tol * (1 + std::abs(wrote.origin[i]))) << wrote.id << " origin " << i;
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(read.m[i], wrote.m[i], tol) << wrote.id << " axis value " << i;
}

// The deck's vertex system 5: turned about x and moved, so that relative and absolute
// cards differ in every value.
void vertexsystem(test::ModelRun& run)
{
    run.addcord(5, CordKind::Rect, 0, {1.5, -2.25, 7}, {1.5, -2.25 - std::sin(0.3), 7 + std::cos(0.3)}, {2.5, -2.25, 7});
}

TEST(OffsetCordRoundTrip, CreatedFitSystemsReadBackRelativeAndAbsolute)
{
    test::ModelRun first("cordw");
    first.ctx.outopts.cord = 1;
    ASSERT_TRUE(first.ctx.io.open(first.ctx.units.cordrel, first.path("job_cord_rel.bdf"), FileStatus::Replace));
    ASSERT_TRUE(first.ctx.io.open(first.ctx.units.cordabs, first.path("job_cord_abs.bdf"), FileStatus::Replace));
    vertexsystem(first);
    // A frame tilted along the normal of a sphere of radius 100 and clocked by 30 degrees,
    // and a flat one given no fit system id (it takes minus the surface id).
    int s = first.addslot(1, 1, 5, 20);
    first.ctx.surftab.fcidmode[s] = FitFrame::Offset;
    first.ctx.surftab.offx[s] = 10;
    first.ctx.surftab.offy[s] = -4;
    first.ctx.surftab.geomtype[s] = 1;
    first.ctx.surftab.geomprm[s][1] = 100;
    first.ctx.surftab.segaxis[s] = SegAxis::Norm;
    first.ctx.surftab.clockang[s] = 30;
    int f = first.addslot(2, 1, 5, 0);
    first.ctx.surftab.fcidmode[f] = FitFrame::Offset;
    first.ctx.surftab.offx[f] = -3.75;
    first.ctx.surftab.offy[f] = 0.125;
    offsetcordrt_build(first);
    first.ctx.io.closeall();

    // Relative cards: the vertex system comes from the deck, the fit systems from the file.
    test::ModelRun rel("cordrel");
    vertexsystem(rel);
    test::BulkBack back = test::readbulkback(rel.ctx, first.path("job_cord_rel.bdf"));
    ASSERT_EQ(back.ncord, 2);
    EXPECT_EQ(back.cords->rid[1], 5);
    for (int id : {20, -2}) offsetcordrt_expectsame(offsetcordrt_entry(rel.ctx, id), offsetcordrt_entry(first.ctx, id), 1e-7);

    // Absolute cards: the systems alone, no deck system needed.
    test::ModelRun abs("cordabs");
    back = test::readbulkback(abs.ctx, first.path("job_cord_abs.bdf"));
    ASSERT_EQ(back.ncord, 2);
    EXPECT_EQ(back.cords->rid[1], 0);
    EXPECT_EQ(back.cords->rid[2], 0);
    for (int id : {20, -2}) offsetcordrt_expectsame(offsetcordrt_entry(abs.ctx, id), offsetcordrt_entry(first.ctx, id), 1e-7);
}

TEST(OffsetCordRoundTrip, DraggedSystemReadsBackFromTheSlumpedModel)
{
    test::ModelRun first("dragw");
    first.ctx.runcontrol.soltype = SolType::Slump;
    ASSERT_TRUE(first.ctx.io.open(first.ctx.units.slmpbdf, first.path("job_slmp.bdf"), FileStatus::Replace));
    vertexsystem(first);
    first.addcord(30, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    int s = first.addslot(1, 1, 5, 5);
    first.ctx.surftab.dragcs[s] = 1;
    first.ctx.surftab.dragcid[s] = 30;
    offsetcordrt_build(first);
    first.ctx.io.closeall();

    test::ModelRun again("dragr");
    test::BulkBack back = test::readbulkback(again.ctx, first.path("job_slmp.bdf"));
    ASSERT_EQ(back.ncord, 1);
    offsetcordrt_expectsame(offsetcordrt_entry(again.ctx, 30), offsetcordrt_entry(first.ctx, 30), 1e-7);
}

TEST(OffsetCordRoundTrip, SmallFieldCardsOfATableRebuildIt)
{
    test::ModelRun first("smallw");
    vertexsystem(first);
    first.addcord(6, CordKind::Cyl, 5, {-0.5, 0.75, 0}, {-0.5, 0.75, 1}, {3, 1, 0});       // cylindrical, given in 5
    first.addcord(7, CordKind::Sph, 6, {1, 45, 2}, {1, 45, 3}, {2, 45, 2});                  // spherical, given in 6
    first.addcord(8, CordKind::Rect, 0, {-123.4567, 0.0042, 1e-3}, {-123.4567, 1.0042, 1e-3}, {-122.4567, 0.0042, 1e-3});
    offsetcordrt_build(first);
    ASSERT_TRUE(first.ctx.io.open(42, first.path("copy.bdf"), FileStatus::Replace));
    writecord2r(first.ctx, 42, first.ctx.cordtab);
    first.ctx.io.close(42);

    test::ModelRun again("smallr");
    test::BulkBack back = test::readbulkback(again.ctx, first.path("copy.bdf"));
    ASSERT_EQ(back.ncord, 4);
    for (int id : {5, 6, 7, 8}) {
        // Eight columns keep six significant digits; an axis value read back from points
        // far from basic's origin loses digits in the difference of two fields.
        const CordEntry& w = offsetcordrt_entry(first.ctx, id);
        const double scale = 1 + std::abs(w.origin[0]) + std::abs(w.origin[1]) + std::abs(w.origin[2]);
        offsetcordrt_expectsame(offsetcordrt_entry(again.ctx, id), w, 2e-5 * scale);
    }
}

}  // namespace
}  // namespace marvex
