// MARC input files in the normal and the extended layout: element types and node orders,
// kept and temporary 3-D records, node coordinates, the progress lines and the stops.
#include "model/marc.hpp"

#include "common/fortran_format.hpp"
#include "listingtest.hpp"

namespace marvex {
namespace {

using MarcGrids = std::vector<int>;

MarcGrids marc_grids(const ElemRec& e, int first, int last)
{
    MarcGrids g;
    for (int p = first; p <= last; ++p) g.push_back(e.at(p));
    return g;
}

struct MarcRun : test::ModelRun {
    explicit MarcRun(const std::string& file = "marc_normal.dat")
    {
        ctx.runcontrol.feaprog = FeaProg::Marc;
        if (!file.empty()) openmodel(test::datafile(file));
    }
};

TEST(Marc, SurfaceElementsByType)
{
    MarcRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 100);  // every surface type of the file
    readelemmarc(run.ctx);
    const auto& kept = run.ctx.model.keptrecs;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].eid(), 1);  // type 75: 4-node quadrilateral
    EXPECT_EQ(kept[0].pid(), 75);
    EXPECT_EQ(marc_grids(kept.record(0), 5, 9), (MarcGrids{1, 2, 3, 4, 0}));
    EXPECT_EQ(kept[1].nn(), 8);   // type 22: 8-node quadrilateral
    EXPECT_EQ(kept[2].eid(), 7);  // type 6 after a type 999 that is passed over
    EXPECT_EQ(marc_grids(kept.record(2), 1, 8), (MarcGrids{1, 3, 7, 6, 1, 2, 3, 0}));
    // Solids selected by a surface are temporary 3-D records: the 8-node hexahedron of type 7.
    const auto& temp = run.ctx.model.temprecs;
    ASSERT_EQ(temp.size(), 1u);
    EXPECT_EQ(temp[0].eid(), 3);
    EXPECT_EQ(temp[0].nn(), 8);
}

// The 15-node wedge keeps nodes 1-9, 13, 14, 15, 10, 11, 12; the 10-node tetrahedron
// keeps its order for a lens and puts its corners apart in a temporary record.
TEST(Marc, SolidNodeOrdersForLensesAndSurfaces)
{
    MarcRun run;
    int s = run.addslot(1, 1);
    run.addrange(1, 127, 127);
    run.addlens(7, 1, s);
    run.addlensrange(7, 127, 127);
    run.addlensrange(7, 202, 202);
    readelemmarc(run.ctx);
    const auto& kept = run.ctx.model.keptrecs;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].owner(), -1);
    EXPECT_EQ(kept[0].nn(), 15);
    EXPECT_EQ(marc_grids(kept.record(0), 5, 19), (MarcGrids{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 10, 11, 12}));
    EXPECT_EQ(kept[1].nn(), 10);
    EXPECT_EQ(marc_grids(kept.record(1), 5, 14), (MarcGrids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(run.ctx.model.elmcnt.perlens[1], 2);
    const auto& temp = run.ctx.model.temprecs;
    ASSERT_EQ(temp.size(), 1u);
    EXPECT_EQ(temp[0].owner(), 1);
    EXPECT_EQ(marc_grids(temp[0], 5, 12), (MarcGrids{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(marc_grids(temp[0], 13, 19), (MarcGrids{5, 6, 7, 8, 9, 10, 0}));
    EXPECT_EQ(run.ctx.model.elmcnt.tempslot[1], 1);
    EXPECT_EQ(run.ctx.model.elmcnt.total, 2);
}

TEST(Marc, ExtendedLayoutWithContinuationLines)
{
    MarcRun run("marc_extended.dat");
    int s = run.addslot(1, 2);
    run.addrange(1, 9, 9);  // by element id
    run.addlens(7, 2, s);
    run.addlensrange(7, 5, 8);
    readelemmarc(run.ctx);
    const auto& kept = run.ctx.model.keptrecs;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].eid(), 5);
    EXPECT_EQ(marc_grids(kept.record(0), 5, 19), (MarcGrids{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 10, 11, 12}));
    EXPECT_EQ(kept[1].eid(), 8);  // type 21: 20-node hexahedron in its own order
    EXPECT_EQ(kept[1].nn(), 20);
    EXPECT_EQ(marc_grids(kept.record(1), 20, 24), (MarcGrids{16, 17, 18, 19, 20}));
    EXPECT_EQ(kept[2].eid(), 9);
    EXPECT_EQ(marc_grids(kept.record(2), 5, 8), (MarcGrids{100001, 100002, 100003, 100004}));
}

TEST(Marc, NodeCoordinatesInBothLayouts)
{
    for (std::string file : {"marc_normal.dat", "marc_extended.dat"}) {
        MarcRun run(file);
        run.addslot(1, 3);
        run.addrange(1, 7, 7);
        run.addrange(1, 100001, 100001);
        readnodemarc(run.ctx, {}, {});
        ASSERT_EQ(run.ctx.model.noderecs.size(), 1u) << file;
        const NodeRec& r = run.ctx.model.noderecs[0];
        EXPECT_EQ(r.i[2], 0);
        EXPECT_DOUBLE_EQ(r.x[0], 1.2345) << file;  // digits without a point: 4 implied decimals
        EXPECT_DOUBLE_EQ(r.x[1], 0.5) << file;
        EXPECT_DOUBLE_EQ(r.x[2], 100.0) << file;
    }
}

// A planar model gives two coordinates per node (the first field of the control line):
// its lines end after y, and z is 0.
TEST(Marc, PlanarNodeLinesEndAfterY)
{
    MarcRun run("");
    run.model("coordinates\n    2    2\n    1       1.0       2.0\n    2       3.0       4.0\n", "planar.dat");
    run.addslot(1, 3);
    run.addrange(1, 1, 2);
    readnodemarc(run.ctx, {}, {});
    ASSERT_EQ(run.ctx.model.noderecs.size(), 2u);
    const NodeRec& r = run.ctx.model.noderecs[1];
    EXPECT_DOUBLE_EQ(r.x[0], 3.0);
    EXPECT_DOUBLE_EQ(r.x[1], 4.0);
    EXPECT_DOUBLE_EQ(r.x[2], 0.0);
}

TEST(Marc, CoordinateSystemsComeFromTheDeck)
{
    MarcRun run;
    run.addcord(5, CordKind::Rect, 0, {0, 0, 1}, {0, 0, 2}, {1, 0, 1});
    readcordmarc(run.ctx);
    EXPECT_EQ(run.ctx.cordtab.entries.size(), 2u);
}

// The progress line at the 1000th node and at every 10000th.
TEST(Marc, ProgressLines)
{
    MarcRun run("");
    std::string text = "coordinates\n" + fmt_i(3, 5) + fmt_i(25000, 5) + "\n";
    for (int n = 1; n <= 25000; ++n) text += fmt_i(n, 5) + "        0.        0.        0.\n";
    run.model(text, "big.dat");
    readnodemarc(run.ctx, {}, {});
    std::vector<std::string> want;
    for (int i : {1000, 10000, 20000}) want.push_back(listdirected({"  Number nodes read =", i}));
    EXPECT_EQ(test::splitlines(run.screen), want);
}

// Without a "sizing" line, or with fewer elements than it gives, the block ends at the
// next keyword line.
TEST(Marc, ElementBlockEndsAtAKeywordLine)
{
    for (std::string sizing : {std::string(), "sizing              " + fmt_i(50, 5) + fmt_i(4, 5) + "\n"}) {
        MarcRun run("");
        run.model(sizing + "connectivity\n    0    0    1\n    1   75    1    2    3    4\n    2   75    2    3    4    1\n"
                           "coordinates\n    3    1\n",
                  "short.dat");
        run.addslot(1, 1);
        run.addrange(1, 75, 75);
        readelemmarc(run.ctx);
        EXPECT_EQ(run.ctx.model.keptrecs.size(), 2u) << sizing;
    }
}

TEST(Marc, UnreadableLinesStopNamingFileAndLine)
{
    struct Case {
        std::string text;
        bool elements;
        std::string item;
        int line;
    } cases[] = {
        {"sizing                  2   x4\n", true, "elements       ", 1},
        {"connectivity\n    0    0    1\n    1   7x    1    2    3    4\n", true, "elements       ", 3},
        {"connectivity\n    0    0    1\n    1   75    1    2    3\n", true, "elements       ", 3},
        {"coordinates\n    3    y\n", false, "nodes          ", 2},
        {"coordinates\n    3    2\n    1        0.        0.        0.\n    2       1.0      one.        0.\n", false,
         "nodes          ", 4},
        {"coordinates\n    3    2\n    1        0.        0.        0.\n\n", false, "nodes          ", 4},
        // Node lines that end before their last coordinate field.
        {"coordinates\n    3    2\n    1        0.        0.        0.\n    2       1.0       2.0\n", false,
         "nodes          ", 4},
        {"coordinates\n    2    1\n    1\n", false, "nodes          ", 3},
        {"extended\ncoordinates\n         3         1\n    100001               12345\n", false,
         "nodes          ", 4},
    };
    for (const Case& c : cases) {
        MarcRun run("");
        run.model(c.text, "bad.dat");
        run.addslot(1, 1);
        run.addrange(1, 1, 100);
        int code = run.stopcode([&] {
            if (c.elements) {
                readelemmarc(run.ctx);
            } else {
                readnodemarc(run.ctx, {}, {});
            }
        });
        EXPECT_EQ(code, 1) << c.text;
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 4u) << c.text;
        EXPECT_EQ(lines[0], " **Format Error while reading " + std::string(rtrim(c.item)));
        EXPECT_EQ(lines[3], "   in file " + run.path("bad.dat") + ", line " + std::to_string(c.line)) << c.text;
    }
}

TEST(Marc, SlumpRunsCopyTheLinesOfNodesNotSlumped)
{
    MarcRun run;
    run.ctx.runcontrol.soltype = SolType::Slump;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpbdf, run.path("job_slmp.bdf"), FileStatus::Replace));
    run.addslot(1, 3);
    run.addrange(1, 1, 2);  // slot without a SLUMP mode: nothing is slumped
    readnodemarc(run.ctx, {}, {});
    run.ctx.io.close(run.ctx.units.slmpbdf);
    auto lines = test::splitlines(test::readfile(run.dir / "job_slmp.bdf"));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[6], padto("    7     12345       0.5     1.E+2", 160));
}

}  // namespace
}  // namespace marvex
