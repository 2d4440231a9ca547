// The CORD2R* cards of the systems created for segments, read back through the CORD card
// reader and the table builder: the card relative to the vertex system (with the vertex
// system from the deck) and the card relative to basic must each rebuild the table entry
// the segment's fit frame became, to the nine significant digits of their fields.
#include "surface/segcoords.hpp"

#include <cmath>

#include "../model/bulkreadback.hpp"
#include "../model/modeltest.hpp"
#include "setuptest.hpp"

namespace marvex {
namespace {

constexpr double kSegcoordsrtR = -2000.0;
constexpr int kVcid = 5;
const double kTilt = 20.0 * 0.017453292519943295;
const Vec3 kOrigin{2.0, -1.0, 3.0};

// The vertex system: turned about x and moved off basic's origin.
CordEntry vertexentry()
{
    CordEntry e;
    e.id = kVcid;
    e.m = {1, 0, 0, 0, std::cos(kTilt), std::sin(kTilt), 0, -std::sin(kTilt), std::cos(kTilt)};
    e.origin = kOrigin;
    return e;
}

// The same system as a deck card of the reading run.
void vertexcard(test::ModelRun& run)
{
    run.addcord(kVcid, CordKind::Rect, 0, kOrigin, {kOrigin[0], kOrigin[1] - std::sin(kTilt), kOrigin[2] + std::cos(kTilt)},
                {kOrigin[0] + 1, kOrigin[1], kOrigin[2]});
}

const CordEntry& segcoordsrt_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    EXPECT_GE(k, 0) << "system " << id;
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

void segcoordsrt_expectsame(const CordEntry& read, const CordEntry& wrote)
{
    EXPECT_EQ(read.type, CordKind::Rect);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(read.origin[i], wrote.origin[i], 1e-7 * (1 + std::abs(wrote.origin[i]))) << "origin " << i;
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(read.m[i], wrote.m[i], 1e-7) << "axis value " << i;
}

TEST(SegCoordsRoundTrip, CreatedSegmentSystemsReadBackRelativeAndAbsolute)
{
    test::SetupRun run;
    appendcord(run.ctx.cordtab, vertexentry());
    // An off-axis segment of a paraboloid, its frame at the CENTER of its nodes along the
    // normal and clocked, and a second at the CENTROID along the vertex Z axis.
    int parent = run.addslot(10, 1, kSegcoordsrtR, -1, kVcid);
    int seg = run.addslot(11, 1, kSegcoordsrtR, -1, kVcid);
    int seg2 = run.addslot(12, 1, kSegcoordsrtR, -1, kVcid);
    auto& st = run.ctx.surftab;
    st.fcidmode[static_cast<std::size_t>(seg)] = FitFrame::Created;
    st.segframe[static_cast<std::size_t>(seg)] = SegOrigin::Center;
    st.segaxis[static_cast<std::size_t>(seg)] = SegAxis::Norm;
    st.clockang[static_cast<std::size_t>(seg)] = 17.5;
    st.refcid[static_cast<std::size_t>(seg)] = 500;
    st.fcidmode[static_cast<std::size_t>(seg2)] = FitFrame::Created;
    st.segframe[static_cast<std::size_t>(seg2)] = SegOrigin::Centroid;
    st.segaxis[static_cast<std::size_t>(seg2)] = SegAxis::Sag;
    st.refcid[static_cast<std::size_t>(seg2)] = 501;
    run.addnode(parent, 1, 0, 0, 0);
    int gid = 20;
    for (double x : {25.0, 30.0, 35.0})
        for (double y : {-5.0, 0.0, 5.0}) run.addnode(seg, gid++, x, y, (x * x + y * y) / (2 * kSegcoordsrtR));
    for (double x : {-41.0, -37.5})
        for (double y : {12.25, 16.0}) run.addnode(seg2, gid++, x, y, (x * x + y * y) / (2 * kSegcoordsrtR) + 0.01);
    for (NodeRec& n : run.nodes) n.i[4] = kVcid;
    run.ctx.outopts.cord = 1;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordrel, run.path("job_cord_rel.bdf"), FileStatus::Replace));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordabs, run.path("job_cord_abs.bdf"), FileStatus::Replace));
    run.finish();
    segcoords(run.ctx, run.g);
    run.ctx.io.closeall();

    test::ModelRun rel("segrel");
    vertexcard(rel);
    test::BulkBack back = test::readbulkback(rel.ctx, run.path("job_cord_rel.bdf"));
    ASSERT_EQ(back.ncord, 2);
    EXPECT_EQ(back.cords->rid[1], kVcid);
    for (int id : {500, 501}) segcoordsrt_expectsame(segcoordsrt_entry(rel.ctx, id), segcoordsrt_entry(run.ctx, id));

    test::ModelRun abs("segabs");
    back = test::readbulkback(abs.ctx, run.path("job_cord_abs.bdf"));
    ASSERT_EQ(back.ncord, 2);
    EXPECT_EQ(back.cords->rid[2], 0);
    for (int id : {500, 501}) segcoordsrt_expectsame(segcoordsrt_entry(abs.ctx, id), segcoordsrt_entry(run.ctx, id));
}

}  // namespace
}  // namespace marvex
