// Coordinate systems created at the centre or centroid of a segment's nodes: the table
// entry, the fit-frame coordinates, the CORD2R* cards and the stops.
#include "surface/segcoords.hpp"

#include <cmath>

#include "../support/stopcapture.hpp"
#include "common/fortran_format.hpp"
#include "setuptest.hpp"

namespace marvex {
namespace {

// Conic -1 reduces the sag to exactly r^2/(2R), so node heights have a closed form. The negative
// radius bends the surface toward -z: at r = 30 the height is 900/-4000 = -0.225.
constexpr double kSegcoordsR = -2000.0;

// A parent paraboloid and an off-axis segment of it centred at (30, 0), whose fit frame is
// created at its CENTER with the Z axis along the normal.
struct Segmented {
    test::SetupRun run;
    int parent = 0, seg = 0;
    // Both slots describe the same surface, but only the segment asks for a created frame. Origin
    // 1 selects the center of the nodes and 2 their centroid; an id of 0 leaves the system id to
    // segcoords.
    explicit Segmented(int origin = 1, SegAxis axis = SegAxis::Norm, int id = 500)
    {
        parent = run.addslot(10, 1, kSegcoordsR, -1);
        seg = run.addslot(11, 1, kSegcoordsR, -1);
        auto& st = run.ctx.surftab;
        auto s = static_cast<std::size_t>(seg);
        st.fcidmode[s] = FitFrame::SegCentre;
        st.segframe[s] = origin;
        st.segaxis[s] = axis;
        st.refcid[s] = id;
        // The parent's node takes entry 0, so the loops below that start at k = 1 touch segment
        // nodes only.
        run.addnode(parent, 1, 0, 0, 0);
        // Ids run with y fastest: 20 to 22 at x = 25, 23 to 25 at x = 30 and 26 to 28 at x = 35.
        // That makes 24 the node at (30, 0) and 27 the one at (35, 0).
        int gid = 20;
        for (double x : {25.0, 30.0, 35.0})
            for (double y : {-5.0, 0.0, 5.0}) run.addnode(seg, gid++, x, y, (x * x + y * y) / (2 * kSegcoordsR));
    }
};

const CordEntry& segcoords_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    // This check does not end the test, so the index is clamped below: a missing id reads entry 0
    // instead of wrapping -1 to a huge index.
    EXPECT_GE(k, 0) << id;
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

TEST(SegCoords, CenterSystemOnTheSurfaceAlongTheNormal)
{
    Segmented m;
    auto& run = m.run;
    run.ctx.outopts.cord = 1;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordrel, run.path("job_cord_rel.bdf"), FileStatus::Replace));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.cordabs, run.path("job_cord_abs.bdf"), FileStatus::Replace));
    // The nodes and weights reach run.g only through finish(), so it has to follow the last node
    // and precede segcoords.
    run.finish();
    segcoords(run.ctx, run.g);
    const CordEntry& e = segcoords_entry(run.ctx, 500);
    // The surface normal at (30, 0) is (-slope, 0, 1)/q with slope = -0.015, so the Z axis leans
    // slightly toward +x.
    const double z = 900.0 / (2 * kSegcoordsR), slope = 30.0 / kSegcoordsR, q = std::sqrt(1 + slope * slope);
    EXPECT_NEAR(e.origin[0], 30, 1e-12);
    EXPECT_NEAR(e.origin[1], 0, 1e-12);
    EXPECT_NEAR(e.origin[2], z, 1e-12);
    EXPECT_NEAR(e.axis(0, 2), -slope / q, 1e-12);
    EXPECT_NEAR(e.axis(2, 2), 1 / q, 1e-12);
    EXPECT_EQ(e.ref, 0);
    // addslot started the fit frame equal to the vertex system, 0; creating the system switches
    // the slot to the new id.
    EXPECT_EQ(run.ctx.surftab.fcid[static_cast<std::size_t>(m.seg)], 500);
    EXPECT_EQ(run.ctx.runcontrol.ncordseg, 1);
    // The centre node is the origin of its new fit frame; the parent keeps its frame.
    std::size_t centre = run.row(m.seg, 24);
    // Columns 5 to 9 are x, y, z, r and theta in the fit frame; 0 to 4 hold the same values in the
    // vertex frame.
    for (int a = 5; a < 10; ++a) EXPECT_NEAR(run.g.gridxyz[centre][static_cast<std::size_t>(a)], 0.0, 1e-12);
    std::size_t side = run.row(m.seg, 27);  // (35, 0): along the new x axis
    // From the origin this node lies 5 along x and -0.08125 along z. Projected on the tilted x
    // axis (1, 0, -0.015)/q, that gives about 5.0007.
    EXPECT_GT(run.g.gridxyz[side][5], 4.99);
    EXPECT_NEAR(run.g.gridxyz[side][6], 0.0, 1e-12);
    EXPECT_NEAR(run.g.gridxyz[side][9], 0.0, 1e-9);

    std::vector<std::string> rel = testing::splitlines(run.file("job_cord_rel.bdf"));
    ASSERT_EQ(rel.size(), 6u);
    EXPECT_EQ(rel[1], "$Marvex created Coord Sys for SID=      11  rel to VCID");
    EXPECT_EQ(rel[2], "$The Z position is on optical surface");
    // The star marks the large-field form: an 8-column name, then 16-column fields. The system id
    // ends at column 24, the reference id at 40, and the origin's x fills the next 16; its z opens
    // the continuation line.
    EXPECT_EQ(rel[3].substr(0, 40), "CORD2R*              500               0");
    EXPECT_EQ(rel[3].substr(40, 16), fmt_es(30.0, 16, 8));
    EXPECT_EQ(rel[4].substr(0, 24), "*       " + fmt_es(z, 16, 8));
    std::string abs = run.file("job_cord_abs.bdf");
    EXPECT_TRUE(test::contains(abs, "$Marvex created Coord Sys for SID=      11  rel to Basic"));
    std::string rep = run.report();
    EXPECT_TRUE(test::contains(rep, "  Marvex created Coord Sys for SID=      11  rel to VCID"));
    EXPECT_TRUE(test::contains(rep, "  Segment Coordinate systems created"));
    EXPECT_TRUE(test::contains(rep, "            Cid      Type       Ref     Offset from Basic Origin =top line"));
    EXPECT_TRUE(test::contains(rep, "            500         1         0    30.000000     0.000000    -0.225000"));
}

TEST(SegCoords, CentroidWithoutRigidBodyWeightsUsesThePlainMeanAndTheDefaultId)
{
    Segmented m(2, SegAxis::Sag, 0);
    auto& run = m.run;
    // finish() leaves weights with a zero sum at 0 instead of dividing, so the segment has no
    // rigid-body weight and each node counts equally.
    for (auto& w : run.wts) w[1] = 0.0;
    run.ctx.surftab.clockang[static_cast<std::size_t>(m.seg)] = 90;
    run.finish();
    segcoords(run.ctx, run.g);
    // With refcid 0 the system is stored under minus the surface id, here -11.
    const CordEntry& e = segcoords_entry(run.ctx, -11);
    double zmean = 0;
    // The mean of x^2 + y^2 is 933.33, so zmean is about -0.2333, clearly apart from the surface
    // height -0.225 at (30, 0).
    for (std::size_t k = 1; k < run.nodes.size(); ++k) zmean += run.nodes[k].x[2] / 9.0;
    EXPECT_NEAR(e.origin[0], 30, 1e-12);
    EXPECT_NEAR(e.origin[2], zmean, 1e-12);  // not on the surface
    // Angle 90 with SAG: x along VCID y, y along minus VCID x, z along VCID z.
    EXPECT_NEAR(e.axis(1, 0), 1, 1e-12);
    EXPECT_NEAR(e.axis(0, 1), -1, 1e-12);
    EXPECT_NEAR(e.axis(2, 2), 1, 1e-12);
    EXPECT_TRUE(test::contains(run.report(), "  The Z position is at node centroid - not on surface"));
}

TEST(SegCoords, RigidBodyWeightsPlaceTheCentroid)
{
    Segmented m(2, SegAxis::Sag, 600);
    auto& run = m.run;
    // Only the three nodes at x = 35 carry weight, 1/3 each after finish(), so the weighted
    // centroid moves to 35 while the plain mean stays at 30.
    for (std::size_t k = 1; k < run.nodes.size(); ++k) run.wts[k][1] = run.nodes[k].x[0] >= 35 ? 1.0 : 0.0;
    run.finish();
    segcoords(run.ctx, run.g);
    EXPECT_NEAR(segcoords_entry(run.ctx, 600).origin[0], 35, 1e-12);
}

TEST(SegCoords, NothingHappensWithoutCreatedFrames)
{
    test::SetupRun run;
    int s = run.addslot(1, 1, kSegcoordsR, -1);
    run.addnode(s, 1, 1, 1, 0);
    run.finish();
    // Comparing with the count before the call keeps the check independent of what the table
    // starts with.
    auto before = run.ctx.cordtab.entries.size();
    segcoords(run.ctx, run.g);
    EXPECT_EQ(run.ctx.cordtab.entries.size(), before);
    EXPECT_EQ(run.ctx.runcontrol.ncordseg, 0);
    EXPECT_FALSE(test::contains(run.report(), "Coord Sys"));
}

TEST(SegCoords, IdClashesStopAfterTheSummary)
{
    {
        Segmented m;  // 500 exists in the model
        CordEntry old;
        old.id = 500;
        appendcord(m.run.ctx.cordtab, old);
        m.run.finish();
        std::string screen = testing::screenofstop(m.run.ctx, [&] { segcoords(m.run.ctx, m.run.g); });
        EXPECT_TRUE(test::contains(screen, "  ***duplicate coord id found, can not continue"));
        std::string rep = m.run.report();
        // The positions in the report show the order: the summary is written before the duplicate
        // is reported.
        EXPECT_LT(rep.find("Segment Coordinate systems created"), rep.find("  ***duplicate coord id =      500"));
    }
    {
        Segmented m;  // a second created system with the same id
        int other = m.run.addslot(12, 1, kSegcoordsR, -1);
        auto o = static_cast<std::size_t>(other);
        m.run.ctx.surftab.fcidmode[o] = FitFrame::SegCentre;
        m.run.ctx.surftab.segframe[o] = 2;
        m.run.ctx.surftab.refcid[o] = 500;
        // The second slot needs a node of its own, or the stop would be the one for a slot without
        // nodes.
        m.run.addnode(other, 90, -30, 0, 0);
        m.run.finish();
        // stopcode gives -1 when the call returns normally, so 1 also proves that the run stopped.
        EXPECT_EQ(m.run.stopcode([&] { segcoords(m.run.ctx, m.run.g); }), 1);
        EXPECT_TRUE(test::contains(m.run.report(), "  ***duplicate coord id =      500"));
    }
}

TEST(SegCoords, SlotWithoutNodesIsAnErrorNamingTheSurface)
{
    test::SetupRun run;
    int s = run.addslot(44, 1, kSegcoordsR, -1);
    run.ctx.surftab.fcidmode[static_cast<std::size_t>(s)] = FitFrame::SegCentre;
    run.ctx.surftab.segframe[static_cast<std::size_t>(s)] = 1;
    run.finish();
    std::string screen = testing::screenofstop(run.ctx, [&] { segcoords(run.ctx, run.g); });
    EXPECT_TRUE(test::contains(screen, "no nodes for the created coord sys of SID=      44"));
}

TEST(SegCoords, FullCoordinateTableStopsWithTheLimitMessage)
{
    Segmented m;
    // Filler ids count up from 10000, distinct from each other and from the segment's 500, so the
    // limit is what stops the run and not a duplicate id. The table is left full, and the
    // segment's system would be number 5001.
    while (static_cast<int>(m.run.ctx.cordtab.entries.size()) < CordTab::capacity) {
        CordEntry e;
        e.id = 10000 + static_cast<int>(m.run.ctx.cordtab.entries.size());
        appendcord(m.run.ctx.cordtab, e);
    }
    m.run.finish();
    std::string screen = testing::screenofstop(m.run.ctx, [&] { segcoords(m.run.ctx, m.run.g); });
    EXPECT_TRUE(test::contains(screen, "     **Error: Number of cord sys =  5001"));
    EXPECT_TRUE(test::contains(screen, "     is greater than array size  =  5000"));
}

TEST(SegCoords, CentroidOffTheSurfaceWarns)
{
    test::SetupRun run;
    // A sphere of radius 100 has no point at r = 155: the root in the sag is of 1 - 1.55^2, which
    // is negative. The origin therefore keeps the mean node height, (7 + 9)/2 = 8.
    int s = run.addslot(70, 1, 100, 0);
    auto ss = static_cast<std::size_t>(s);
    run.ctx.surftab.fcidmode[ss] = FitFrame::SegCentre;
    run.ctx.surftab.segframe[ss] = 1;
    run.ctx.surftab.segaxis[ss] = SegAxis::Norm;
    run.ctx.surftab.refcid[ss] = 71;
    run.addnode(s, 1, 150, 0, 7);
    run.addnode(s, 2, 160, 0, 9);
    run.finish();
    segcoords(run.ctx, run.g);
    EXPECT_TRUE(test::contains(run.warnings(), "created coord sys misses the surface, SID=      70"));
    const CordEntry& e = segcoords_entry(run.ctx, 71);
    EXPECT_NEAR(e.origin[0], 155, 1e-12);
    EXPECT_NEAR(e.origin[2], 8, 1e-12);
    // Without a surface point there is no normal to follow, so the Z axis stays along the vertex Z
    // although the normal was asked for.
    EXPECT_NEAR(e.axis(2, 2), 1, 1e-15);
}

}  // namespace
}  // namespace marvex
