// The bulk-data copies of converted flow models ("<job>_flow.bdf" of an OVERFLOW grid,
// "<job>_cgns.bdf" of a CGNS model) read back through the NASTRAN card readers: every
// GRID card must give its node at the coordinates of the flow grid (to the digits its
// field holds), and every element card an element record of the conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "bulkreadback.hpp"
#include "cgns_fixture.hpp"
#include "cgns_testrun.hpp"
#include "model/cgns_convert.hpp"
#include "model/overflow_convert.hpp"
#include "overflow_fixture.hpp"

namespace marvex::testing {
namespace {

// The element records of a converted-flow scratch file (its first `count` lines, 24
// integers of 8 columns: type code, node count, element id, property id, nodes), by
// element id and property id.
std::map<std::pair<int, int>, std::vector<int>> elemrecords(const std::vector<std::string>& lines, int count)
{
    std::map<std::pair<int, int>, std::vector<int>> out;
    for (int r = 0; r < count && r < static_cast<int>(lines.size()); ++r) {
        const std::string& l = lines[static_cast<std::size_t>(r)];
        auto at = [&](int k) { return std::stoi(l.substr(static_cast<std::size_t>(8 * k), 8)); };
        std::vector<int> g;
        for (int j = 0; j < at(1); ++j) g.push_back(at(4 + j));
        out[{at(2), at(3)}] = g;
    }
    return out;
}

// Each card read back is a record: same ids and the record's nodes, in order, as far as
// the card holds nodes (a 9-node face is written as its 8-node card).
void expectcardsarerecords(const std::vector<NasElemCard>& cards, const std::map<std::pair<int, int>, std::vector<int>>& recs)
{
    for (const NasElemCard& c : cards) {
        auto it = recs.find({c.eid, c.pid});
        ASSERT_NE(it, recs.end()) << "element " << c.eid << " property " << c.pid;
        const std::vector<int>& g = it->second;
        for (std::size_t j = 0; j < g.size() && j < c.g.size(); ++j) {
            if (c.g[j] == 0) break;
            EXPECT_EQ(c.g[j], g[j]) << "element " << c.eid << " node " << j + 1;
        }
    }
}

class FlowCopyRoundTrip : public FlowRunTest {
protected:
    void SetUp() override
    {
        FlowRunTest::SetUp();
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_flow.temp"), FileStatus::Replace));
        addlens(7, 1);
        addlendef(7, 100, 100);
    }
    CfdCounts counts;
};

TEST_F(FlowCopyRoundTrip, OverflowGridCopyReadsBackAsTheGrid)
{
    ctx->outopts.diagprt = 2;
    const std::vector<FlowZone> zones{{4, 3, 2}};
    writeflowgrid(path("grid.in"), zones);
    writeflowq(path("q.save"), zones, {});
    ctx->filenames.modfile = padto(path("grid.in"), 492);
    ctx->dffile.name = padto(path("q.save"), 492);
    readflow(*ctx, counts);
    flushall();
    ctx->io.closeall();

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, path("job_flow.bdf"), false);
    ASSERT_EQ(static_cast<int>(read.grids.size()), counts.nodes);
    for (const GridCard& g : read.grids) {
        // Point (j, k, l) of zone 1 lies at (j + 0.5, k, l + 10), j running fastest.
        const int p = g.gid - 1, j = p % 4 + 1, k = p / 4 % 3 + 1, l = p / 12 + 1;
        EXPECT_EQ(g.cp, 0);
        EXPECT_NEAR(g.xyz[0], j + 0.5, 1e-12) << g.gid;
        EXPECT_NEAR(g.xyz[1], k, 1e-12) << g.gid;
        EXPECT_NEAR(g.xyz[2], l + 10.0, 1e-12) << g.gid;
    }
    ASSERT_EQ(static_cast<int>(read.elems.size()), counts.elems);
    expectcardsarerecords(read.elems, elemrecords(lines(path("job_flow.temp")), counts.elems));
}

TEST_F(FlowCopyRoundTrip, CoordinatesTooWideForTheirFieldReadBackInTheBulkDataForm)
{
    ctx->outopts.diagprt = 2;
    addlendef(7, 10000, 10000);
    const std::vector<FlowZone> zones(100, FlowZone{2, 2, 1});
    writeflowgrid(path("grid.in"), zones);
    writeflowq(path("q.save"), zones, {});
    ctx->filenames.modfile = padto(path("grid.in"), 492);
    ctx->dffile.name = padto(path("q.save"), 492);
    readflow(*ctx, counts);
    ctx->io.closeall();

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, path("job_flow.bdf"), false);
    ASSERT_EQ(read.grids.size(), 8u);
    for (const GridCard& g : read.grids) {
        // The lens selects zones 1 (grids 1-4, at z = 11) and 100 (grids 5-8, at z = 1001).
        const double z = g.gid <= 4 ? 11.0 : 1001.0;
        EXPECT_NEAR(g.xyz[2], z, 5e-5 * z) << g.gid;
    }
}

class CgnsCopyRoundTrip : public FlowRunTest {
protected:
    void SetUp() override
    {
        FlowRunTest::SetUp();
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_cgns.temp"), FileStatus::Replace));
        ASSERT_TRUE(ctx->io.open(ctx->units.densscr, path("job_dens.temp"), FileStatus::Replace));
        addsurfname("WING_UPPER", 12);
        addsurfname("GLASS", 14);
        addsurfname("PANEL", 15);
        addlensname("GLASS", 3);
        addlensname("LENSFACE", 3);
        addlens(3, 4);
        addlens(7, 1);
        addlendef(7, 50, 150);
    }
    CfdCounts counts;
};

TEST_F(CgnsCopyRoundTrip, BulkDataCopyReadsBackAsTheModel)
{
    CgnsFixtureSpec spec;
    spec.sections = standardsections();
    spec.solutions = {{"FlowSolution"}};
    writecgnsfixture(path("model.cgns"), spec);
    writecgnsfixture(path("dist1.cgns"), spec);
    ctx->filenames.modfile = padto(path("model.cgns"), 492);
    ctx->dffile.name = padto(path("dist1.cgns"), 492);
    ctx->dffile.count = 0;
    ctx->outopts.outcgns = 1;
    readcgns(*ctx, counts);
    flushall();
    ctx->io.closeall();

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, path("job_cgns.bdf"), false);
    // Structured point (i, j, k) at (10 i, 20 j, 30 k), grids 1..12 with i fastest;
    // unstructured vertex v at (v, -v, 0.5 v), grids 13..24.
    ASSERT_EQ(read.grids.size(), 24u);
    for (const GridCard& g : read.grids) {
        Vec3 want{};
        if (g.gid <= 12) {
            const int p = g.gid - 1;
            want = {10.0 * (p % 3 + 1), 20.0 * (p / 3 % 2 + 1), 30.0 * (p / 6 + 1)};
        } else {
            const double v = g.gid - 12;
            want = {v, -v, 0.5 * v};
        }
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(g.xyz[c], want[c], 1e-12) << g.gid << " value " << c;
    }
    ASSERT_FALSE(read.elems.empty());
    expectcardsarerecords(read.elems, elemrecords(lines(path("job_cgns.temp")), counts.elems));
}

}  // namespace
}  // namespace marvex
