// Racking of a segmented optic: a parent surface of two segments, each given a known
// rigid motion (case 1 with the parent, case 2 its own) and one node a small bump out of
// the rigid motion. The segment table is segment minus parent exactly (and carried to the
// fit frame's origin for a segment that reports in FCID); the nodal table shows the
// displacement as read, the parent's and segment's motion and the residuals, which vanish
// where the motion is rigid and equal the bump where it is not.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "reportfixture.hpp"
#include "driver/surfsetup.hpp"
#include "report/writracknod.hpp"
#include "report/writrackrb.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex::testing {
namespace {

constexpr double kBump = 0.003;
constexpr int kBumpGrid = 202;

Vec6 plus(const Vec6& a, const Vec6& b)
{
    Vec6 r;
    for (std::size_t k = 0; k < 6; ++k) r[k] = a[k] + b[k];
    return r;
}

// The displacement of the point r under the rigid motion m.
Vec6 motionat(const Vec6& m, double x, double y, double z)
{
    return {m[0] + m[4] * z - m[5] * y, m[1] + m[5] * x - m[3] * z, m[2] + m[3] * y - m[4] * x, m[3], m[4], m[5]};
}

// Slot 1 the parent (segments A and B), slot 2 an ordinary surface, slots 3 and 4 the
// segments. Segment B's first node (299) has no partner under the parent.
struct RackRun : ReportRun {
    struct Node {
        int id;
        double x, y, z;
    };
    std::vector<Node> nodesa = {{101, 2, 1, 0.1}, {102, 3, -1, 0.2}, {103, 4, 2, 0}};
    std::vector<Node> nodesb = {{201, -2, 1, 0}, {202, -3, -2, 0.1}, {203, -4, 1, 0.3}};

    RackRun()
    {
        std::vector<ReportEntry> e;
        for (const Node& n : nodesa) e.push_back({1, n.id, n.x, n.y, n.z, 0.1});
        for (const Node& n : nodesb) e.push_back({1, n.id, n.x, n.y, n.z, 0.1});
        e.push_back({1, 901, 0, 5, 0, 0.4});
        e.push_back({2, 501, 1, 1, 0, 1.0});
        for (const Node& n : nodesa) e.push_back({3, n.id, n.x, n.y, n.z, 1.0 / 3});
        e.push_back({4, 299, -5, 0, 0, 0.25});
        for (const Node& n : nodesb) e.push_back({4, n.id, n.x, n.y, n.z, 0.25});
        build(4, e, 2);
        ctx.cardcounts.nsurf = 2;
        ctx.cardcounts.nseg = 2;
        ctx.segtab.parent[1] = 1;
        ctx.segtab.parent[2] = 1;
        ctx.surftab.pairing[1] = 1;
        ctx.surftab.pairing[3] = 2;
        ctx.surftab.pairing[4] = 2;
        buildsegxref(ctx, g);
        ctx.outopts.diagprt = 1;

        for (std::int64_t c = 1; c <= 2; ++c) {
            auto& rb = ds.rbres.dist;
            rb.at(1, c) = parent(c);
            rb.at(2, c) = {0.1, 0.2, 0.3, 1e-3, 0, 0};
            rb.at(3, c) = plus(parent(c), relative(3, c));
            rb.at(4, c) = plus(parent(c), relative(4, c));
            for (std::int64_t n = 1; n <= g.ngt; ++n) {
                const auto in = static_cast<std::size_t>(n - 1);
                const int gid = g.gridtab[in][1];
                const int slot = gid == 501 ? 2 : gid == 901 ? 1 : gid / 100 == 1 ? 3 : 4;
                Vec6 u = motionat(rb.at(slot, c), g.gridxyz[in][0], g.gridxyz[in][1], g.gridxyz[in][2]);
                if (gid == kBumpGrid) u[2] += kBump;
                std::copy(u.begin(), u.end(), six(c, n));
            }
        }
    }
    static Vec6 parent(std::int64_t c) { return {0.01 * c, -0.02, 0.005, 1e-4, -2e-4 * c, 3e-5}; }
    // Case 1: the segments move with the parent; case 2: each its own way.
    static Vec6 relative(int slot, std::int64_t c)
    {
        if (c == 1) return {};
        if (slot == 3) return {0.002, 0.001, -0.003, 5e-5, 0, -1e-5};
        return {-0.001, 0, 0.002, 0, 4e-5, 2e-5};
    }
};

std::vector<std::string> csvfields(const std::string& line)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string s; std::getline(in, s, ',');) f.push_back(s);
    if (!line.empty() && line.back() == ',') f.push_back("");
    return f;
}

TEST(Racking, SegmentTableIsSegmentMinusParent)
{
    RackRun run;
    const RbSet before = run.ds.rbres.dist;
    run.ctx.io.open(run.ctx.units.segtab, run.dir.file("job_rack_seg.csv"), FileStatus::Unknown);
    writrackrb(run.ctx, RackStage::AsRead, run.ds.rbres, "SEGMENT RACKING = Segment RB - Parent RB", "INPUT as read NO Radial Correction", true,
               run.ds.rackrb);
    EXPECT_EQ(run.ds.rbres.dist.v, before.v);  // AsRead leaves the motion as it is
    const auto csv = run.jobfile(run.ctx.units.segtab, "_rack_seg.csv");
    const std::vector<std::string> head = {
        "$ " + padto("SEGMENT RACKING = Segment RB - Parent RB", 50), "$ " + padto("INPUT as read NO Radial Correction", 50),
        "$ True physical racking", "$ Results for STATIC LOADS or MODES (not dyn response)", "$ Units=mm",
        "$ C=0 = Results in Parent VCID coord sys", "$ C=1 = Results in Offset FCID coord sys", "$ SID=SurfaceID",
        "$ Lid=Loadcase#",
        "$    SID,     LID,       C,   RB-TX     ,   RB-TY     ,   RB-TZ     ,   RB-RX     ,   RB-RY     ,   RB-RZ"};
    ASSERT_EQ(csv.size(), head.size() + 4);
    EXPECT_EQ(std::vector<std::string>(csv.begin(), csv.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    std::size_t k = head.size();
    for (std::int64_t c = 1; c <= 2; ++c)
        for (int s : {3, 4}) {
            Vec6 d;
            for (std::size_t i = 0; i < 6; ++i) d[i] = before.at(s, c)[i] - before.at(1, c)[i];
            EXPECT_EQ(csv[k++], fmt("(I8,',',I8,',',I8,',',6(1PE13.6,','))",
                                    {10 * s, static_cast<long long>(c), 0, d[0], d[1], d[2], d[3], d[4], d[5]}));
            EXPECT_EQ(run.ds.rackrb.at(s, c), d);
            if (c == 1) {
                for (double v : d) EXPECT_NEAR(v, 0.0, 1e-17);
            }
        }
    const auto rep = run.report();
    const std::vector<std::string> want = {"  True physical racking", "     Results are in FE Units=mm"};
    EXPECT_EQ(linesfrom(rep, want[0], 2), want);
    EXPECT_TRUE(contains(rep, "     SID LID C         T1         T2         T3         R1         R2         R3"));
    EXPECT_TRUE(contains(rep, fmt("(I8,I4,I2,1P,6E11.3)", {40, 2, 0, run.ds.rackrb.at(4, 2)[0], run.ds.rackrb.at(4, 2)[1],
                                                            run.ds.rackrb.at(4, 2)[2], run.ds.rackrb.at(4, 2)[3],
                                                            run.ds.rackrb.at(4, 2)[4], run.ds.rackrb.at(4, 2)[5]})));
}

// A segment reporting in its fit frame gets its relative motion carried to the fit frame's
// origin: the translations change by R x d for the offset d of the FCID (same axes here).
TEST(Racking, FitFrameSegmentMovesByTheLeverArm)
{
    RackRun run;
    run.ctx.surftab.offframe[3] = OffFrame::Fcid;
    run.ctx.surftab.fcid[3] = kFcid;
    run.ctx.outopts.diagprt = 0;
    writrackrb(run.ctx, RackStage::AsRead, run.ds.rbres, "T1", "T2", false, run.ds.rackrb);
    const Vec6 r = RackRun::relative(3, 2);
    const Vec6 want{r[0] + r[4] * kOffset[2] - r[5] * kOffset[1], r[1] + r[5] * kOffset[0] - r[3] * kOffset[2],
                    r[2] + r[3] * kOffset[1] - r[4] * kOffset[0], r[3], r[4], r[5]};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(run.ds.rackrb.at(3, 2)[k], want[k], 1e-15) << k;
    EXPECT_TRUE(run.report().empty());
}

// AfterRadial and AfterActuator leave the segments' motion parent-relative (in VCID) for
// the later writers; AfterActuator works on the disturbance table, also with more disturbance cases than
// actuator cases.
TEST(Racking, RelativeModesLeaveTheMotionParentRelative)
{
    for (RackStage stage : {RackStage::AfterRadial, RackStage::AfterActuator}) {
        RackRun run;
        run.ds.rbres.act.create(4, 1);
        run.ctx.surftab.offframe[4] = OffFrame::Fcid;
        run.ctx.surftab.fcid[4] = kFcid;
        writrackrb(run.ctx, stage, run.ds.rbres, "SEGMENT RELATIVE = Segment RB - Parent RB", "After Radial Correction", false,
                   run.ds.rackrb);
        for (std::int64_t c = 1; c <= 2; ++c) {
            for (int s : {3, 4}) {
                const Vec6 want = RackRun::relative(s, c);
                for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(run.ds.rbres.dist.at(s, c)[k], want[k], 1e-17) << static_cast<int>(stage);
            }
            EXPECT_EQ(run.ds.rbres.dist.at(1, c), RackRun::parent(c));
        }
        EXPECT_EQ(run.ds.rackrb.at(3, 2), run.ds.rbres.dist.at(3, 2));
        EXPECT_NE(run.ds.rackrb.at(4, 2)[0], run.ds.rbres.dist.at(4, 2)[0]);  // FCID for the table only
        EXPECT_TRUE(contains(run.report(), "  Racking as seen from optical beam"));
    }
}

TEST(Racking, NodalTableShowsMotionsAndResiduals)
{
    RackRun run;
    const ResultsArray asread = run.ra;
    writrackrb(run.ctx, RackStage::AsRead, run.ds.rbres, "A", "B", false, run.ds.rackrb);
    run.ctx.io.open(run.ctx.units.racknod, run.dir.file("job_rack_nod.csv"), FileStatus::Unknown);
    writracknod(run.ctx, run.g, run.ra, run.tab, run.ds.rbres, run.ds.rackrb, true);
    EXPECT_NE(run.screen.find(listdirected({"Entered writracknod, mxx=", static_cast<long long>(run.ra.mxx)})), std::string::npos);
    const auto csv = run.jobfile(run.ctx.units.racknod, "_rack_nod.csv");
    ASSERT_GE(csv.size(), 9u);
    EXPECT_EQ(csv[0], "$ Nodal Racking results with NO radial correction");
    EXPECT_EQ(csv[1], "$ Units = ,mm");
    EXPECT_EQ(csv[8], "$ Resid-SRB = after Segment RB subtracted");
    // Per case: the LID line, three column lines and one line per segment node with a partner.
    ASSERT_EQ(csv.size(), 9u + 2 * (1 + 3 + 6));
    for (std::int64_t c = 1; c <= 2; ++c) {
        const std::size_t at = 9 + static_cast<std::size_t>(c - 1) * 10;
        EXPECT_EQ(csv[at], "$ LID =   " + std::to_string(c) + "  ,FEA Case ID=     10" + std::to_string(c));
        EXPECT_EQ(csvfields(csv[at + 1]).size(), 39u);
        EXPECT_EQ(csv[at + 2].substr(0, 72), "$    LID,     SID,    Name,     CID,     SID,    Name,     CID,      ID,");
        EXPECT_EQ(csv[at + 3].substr(0, 72 + 14 * 3), "$       ,        ,        ,        ,        ,        ,        ,        ,"
                                                        "      mm     ,      mm     ,      mm     ,");
        const int grids[6] = {101, 102, 103, 201, 202, 203};
        for (int n = 0; n < 6; ++n) {
            const auto f = csvfields(csv[at + 4 + static_cast<std::size_t>(n)]);
            ASSERT_EQ(f.size(), 39u) << csv[at + 4 + static_cast<std::size_t>(n)];
            const int seg = n < 3 ? 3 : 4;
            EXPECT_EQ(f[0], fmt_i(c, 8));
            EXPECT_EQ(f[1], fmt_i(10, 8));
            EXPECT_EQ(f[2], padto("SURF1", 16));
            EXPECT_EQ(f[3], fmt_i(kVcid, 8));
            EXPECT_EQ(f[4], fmt_i(10 * seg, 8));
            EXPECT_EQ(f[5], padto("SURF" + std::to_string(seg), 16));
            EXPECT_EQ(f[7], fmt_i(grids[n], 8));
            const std::int64_t q = n < 3 ? n + 1 : n + 1;  // parent entries of the grids: 1..6
            const std::int64_t e = n < 3 ? 9 + n : 13 + (n - 3);
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_EQ(f[8 + k], fmt("(1PE13.6)", {sixvalues(asread, false, c, q)[k]})) << "Initial";
                const double bump = grids[n] == kBumpGrid && k == 2 ? kBump : 0.0;
                const Vec6 rel = RackRun::relative(seg, c);
                const auto& xyz = run.g.gridxyz[static_cast<std::size_t>(e - 1)];
                const double prb = motionat(rel, xyz[0], xyz[1], xyz[2])[k] + bump;
                EXPECT_NEAR(std::stod(f[20 + k]), prb, 1e-6 * std::fabs(prb) + 1e-15) << "Resid-PRB grid " << grids[n];
                EXPECT_NEAR(std::stod(f[32 + k]), bump, 1e-15) << "Resid-SRB grid " << grids[n];
            }
            // The parent's motion on the first line, each segment's on its first line, even
            // when that segment's first node had no partner.
            const bool parentcols = n == 0, segcols = n == 0 || n == 3;
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_EQ(f[14 + k], parentcols ? fmt("(1PE13.6)", {RackRun::parent(c)[k]}) : std::string(13, ' '));
                EXPECT_EQ(f[26 + k], segcols ? fmt("(1PE13.6)", {run.ds.rackrb.at(seg, c)[k]}) : std::string(13, ' '));
            }
        }
    }
    // The ordinary surface and the parent-only node lost their own motion too.
    for (std::int64_t c = 1; c <= 2; ++c)
        for (std::int64_t e : {7, 8})
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(run.six(c, e)[k], 0.0, 1e-16) << e;
}

TEST(Racking, NodalSubtractionWithoutTheTable)
{
    RackRun run;
    writracknod(run.ctx, run.g, run.ra, run.tab, run.ds.rbres, run.ds.rbres.dist, false);
    EXPECT_FALSE(run.jobexists("_rack_nod.csv"));
    for (std::int64_t e = 1; e <= run.g.ngt; ++e) {
        const bool bump = run.g.gridtab[static_cast<std::size_t>(e - 1)][1] == kBumpGrid;
        const bool parentofseg = e <= 6;
        for (int k = 0; k < 6; ++k) {
            if (parentofseg) continue;  // the parent's motion differs from its segments' in case 2
            EXPECT_NEAR(run.six(2, e)[k], bump && k == 2 ? kBump : 0.0, 1e-15) << e;
        }
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(run.six(1, e)[k], bump && k == 2 ? kBump : 0.0, 1e-15) << e;
    }
}

}  // namespace
}  // namespace marvex::testing
