// The OVERFLOW conversion: zone selection by LENDEF ranges, element and node numbering,
// the converted-flow file, the bulk-data and nodal copies, and the stops.
#include <gtest/gtest.h>

#include "model/overflow_convert.hpp"

#include "cgns_testrun.hpp"
#include "overflow_fixture.hpp"

namespace marvex::testing {

namespace {

// A zone is chosen when 100 times its number lies in a LENDEF range. The fixture's lens 7 with
// range 100 to 100 therefore selects zone 1 alone, and tests widen or add ranges to reach other
// zones.
class OverflowConvertTest : public FlowRunTest {
protected:
    using LensZone = std::array<int, 8>;
    // A row holds the lens's place in the order of adding (not its id), the zone number, the first
    // and last node and the first and last hexahedron, followed by two values that are 0 in these
    // tests.
    const std::vector<LensZone>& lenszones() { return ctx->model.lenszones.rows; }
    void SetUp() override
    {
        // The base set-up must come first, since the lines after it use the context. The scratch
        // unit is opened here because the conversion writes its records to it.
        FlowRunTest::SetUp();
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_flow.temp"), FileStatus::Replace));
        addlens(7, 1);
        addlendef(7, 100, 100);
    }

    // Writes the grid and solution files, points the context at them and converts. Blanked points
    // are given as pairs of zone and point. The flush at the end lets a test read the output while
    // its units are still open.
    void convert(const std::vector<FlowZone>& zones, const FlowQSpec& q = {},
                 const std::vector<std::pair<int, int>>& blanked = {})
    {
        writeflowgrid(path("grid.in"), zones, blanked, "   trailing words ignored");
        writeflowq(path("q.save"), zones, q);
        ctx->filenames.modfile = padto(path("grid.in"), 492);
        ctx->dffile.name = padto(path("q.save"), 492);
        readflow(*ctx, counts);
        flushall();
    }

    std::vector<std::string> temp() { return lines(path("job_flow.temp")); }

    CfdCounts counts;
};

// Points are numbered with the first index fastest, i + 3(j-1) + 6(k-1), so the first hexahedron
// joins 1, 2, 5, 4 and, one layer up, 7, 8, 11, 10. The zone has 2 hexahedra and 4 + 4 + 2 = 10
// boundary faces. The file lists 12 elements, then 12 nodes, then 12 densities.
TEST_F(OverflowConvertTest, ZoneOfThreeByTwoByTwo)
{
    convert({{3, 2, 2}});
    EXPECT_EQ(counts.nodes, 12);
    EXPECT_EQ(counts.elems, 12);
    EXPECT_EQ(counts.cases, 1);
    auto t = temp();
    ASSERT_EQ(t.size(), 12u + 12u + 12u);
    // The second value is the number of nodes that end the record, the third the element number.
    // The fourth is 100 times the zone, with 1 to 6 added for the six face families.
    EXPECT_EQ(t[0], rec24({17, 8, 1, 100, 1, 2, 5, 4, 7, 8, 11, 10}));
    EXPECT_EQ(t[1], rec24({17, 8, 2, 100, 2, 3, 6, 5, 8, 9, 12, 11}));
    EXPECT_EQ(t[2], rec24({7, 4, 3, 101, 1, 2, 5, 4}));
    EXPECT_EQ(t[4], rec24({7, 4, 5, 102, 7, 8, 11, 10}));
    EXPECT_EQ(t[6], rec24({7, 4, 7, 103, 1, 2, 8, 7}));
    EXPECT_EQ(t[8], rec24({7, 4, 9, 104, 4, 5, 11, 10}));
    EXPECT_EQ(t[10], rec24({7, 4, 11, 105, 1, 4, 10, 7}));
    EXPECT_EQ(t[11], rec24({7, 4, 12, 106, 3, 6, 12, 9}));
    ASSERT_EQ(lenszones().size(), 1u);
    EXPECT_EQ(lenszones()[0], (LensZone{1, 1, 1, 12, 1, 2, 0, 0}));
}

TEST_F(OverflowConvertTest, NodeAndDensityRecords)
{
    convert({{3, 2, 2}}, {}, {{1, 2}});
    auto t = temp();
    ASSERT_EQ(t.size(), 36u);
    EXPECT_EQ(t[12], "       1       0  1.50000000E+00  1.00000000E+00  1.10000000E+01");
    EXPECT_EQ(t[23], "      12       0  3.50000000E+00  2.00000000E+00  1.20000000E+01");
    EXPECT_EQ(t[24], "       1       1  1.25000000E+00  1.00000000E+00");
    // A blanked point keeps its density; its flag is the last field.
    EXPECT_EQ(t[25], "       1       2  1.50000000E+00  0.00000000E+00");
}

TEST_F(OverflowConvertTest, ZoneSelectionByLensRanges)
{
    struct Case {
        int first, last;
        std::vector<int> zones;
    };
    // The range 150 to 250 holds only 200, so zone 2 is taken; 101 to 199 holds no multiple of 100
    // and selects nothing; 100 to 300 includes both of its ends.
    for (const auto& c : {Case{150, 250, {2}}, Case{101, 199, {}}, Case{100, 300, {1, 2, 3}}}) {
        ctx->lensrange.first[1] = c.first;
        ctx->lensrange.last[1] = c.last;
        convert({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}});
        ASSERT_EQ(lenszones().size(), c.zones.size()) << c.first;
        for (std::size_t i = 0; i < c.zones.size(); ++i) EXPECT_EQ(lenszones()[i][1], c.zones[i]);
        EXPECT_EQ(counts.nodes, 8 * static_cast<int>(c.zones.size()));
    }
}

// Zone 1 falls in the range 100 to 100 of lens 7 and in 50 to 150 of lens 8. It must appear once,
// under lens 8, whose place in the order is 2.
TEST_F(OverflowConvertTest, HigherLensKeepsAZoneInTwoRanges)
{
    addlens(8, 1);
    addlendef(8, 50, 150);
    convert({{2, 2, 2}});
    ASSERT_EQ(lenszones().size(), 1u);
    EXPECT_EQ(lenszones()[0][0], 2);
}

TEST_F(OverflowConvertTest, SelectedZonesAroundADroppedOneNumberOnwards)
{
    addlendef(7, 300, 300);
    convert({{3, 2, 2}, {2, 2, 2}, {2, 2, 2}});
    ASSERT_EQ(lenszones().size(), 2u);
    EXPECT_EQ(lenszones()[0], (LensZone{1, 1, 1, 12, 1, 2, 0, 0}));
    // Zone 3: 8 points, 1 hexahedron and six faces after the 12 elements of zone 1.
    EXPECT_EQ(lenszones()[1], (LensZone{1, 3, 13, 20, 13, 13, 0, 0}));
    EXPECT_EQ(counts.elems, 12 + 7);
    auto t = temp();
    // Elements of both zones precede the first node record, so zone 3 starts right after the 12
    // elements of zone 1. Its nodes go on from 13, with no gap for the dropped zone 2.
    EXPECT_EQ(t[12], rec24({17, 8, 13, 300, 13, 14, 16, 15, 17, 18, 20, 19}));
    // The densities of zone 3 are those of the third zone of the solution.
    EXPECT_EQ(t[19 + 20 + 12], "       1      13  3.25000000E+00  1.00000000E+00");
}

// One plane has no volume, so there are no hexahedra and the row's element range stays 0 to 0.
// Families 1 and 2 fall on the same nodes and give two faces each; the other four would have no
// height and are left out.
TEST_F(OverflowConvertTest, SinglePlaneZoneHasFacesOfFamiliesOneAndTwoOnly)
{
    convert({{3, 2, 1}});
    EXPECT_EQ(counts.elems, 4);
    auto t = temp();
    EXPECT_EQ(t[0], rec24({7, 4, 1, 101, 1, 2, 5, 4}));
    EXPECT_EQ(t[1], rec24({7, 4, 2, 101, 2, 3, 6, 5}));
    EXPECT_EQ(t[2], rec24({7, 4, 3, 102, 1, 2, 5, 4}));
    EXPECT_EQ(t[3], rec24({7, 4, 4, 102, 2, 3, 6, 5}));
    ASSERT_EQ(lenszones().size(), 1u);
    EXPECT_EQ(lenszones()[0], (LensZone{1, 1, 1, 6, 0, 0, 0, 0}));
}

TEST_F(OverflowConvertTest, InspectionCopiesOnlyFromPrintLevelTwo)
{
    ctx->outopts.diagprt = 1;
    convert({{3, 2, 2}});
    EXPECT_EQ(temp()[25], "       1       2  1.50000000E+00  1.00000000E+00");
    EXPECT_FALSE(std::filesystem::exists(path("job_flow.bdf")));
    EXPECT_FALSE(std::filesystem::exists(path("job_flow.nod")));
    auto level1 = temp();

    // Closing and reopening with Replace empties the scratch file and the report, so the second
    // conversion can be compared with the first line by line.
    ctx->io.closeall();
    ASSERT_TRUE(ctx->io.open(ctx->units.report, path("job.fit"), FileStatus::Replace));
    ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_flow.temp"), FileStatus::Replace));
    ctx->outopts.diagprt = 2;
    convert({{3, 2, 2}}, {}, {{1, 2}});
    auto level2 = temp();
    level2[25] = level1[25];  // the one blanked point
    EXPECT_EQ(level2, level1);
    auto b = lines(path("job_flow.bdf"));
    // 12 grid cards, one ruler line, two lines for each of the 2 hexahedra and one for each of the
    // 10 faces make 27. A CHEXA card needs the second line because its first has room for only six
    // of the eight nodes.
    ASSERT_EQ(b.size(), 12u + 1u + 2u * 2u + 10u);
    EXPECT_EQ(b[0], "GRID           1       0  1.5000  1.0000 11.0000");
    EXPECT_EQ(b[12], "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->");
    EXPECT_EQ(b[13], "CHEXA          1     100       1       2       5       4       7       8");
    EXPECT_EQ(b[14], "              11      10");
    EXPECT_EQ(b[17], "CQUAD4         3     101       1       2       5       4");
    auto n = lines(path("job_flow.nod"));
    // Four header lines come before the 12 nodes, so n[5] is node 2, the blanked point: its
    // density is kept and its flag is 0.
    ASSERT_EQ(n.size(), 4u + 12u);
    EXPECT_EQ(n[0], "! FLOW nod: ");
    EXPECT_EQ(n[1], "       12        0            0.0        0        2");
    EXPECT_EQ(n[2], "! 0=id,1=density,2=iblank");
    EXPECT_EQ(n[3], "! sol#=    1");
    EXPECT_EQ(n[5], "       2  1.50000E+00  0.00000E+00");
}

TEST_F(OverflowConvertTest, WideCoordinatesKeepTheirGridField)
{
    ctx->outopts.diagprt = 2;
    // Only zones 1 and 100 are selected. Each has 4 points, so zone 100 starts at node 5, the card
    // looked for below.
    addlendef(7, 10000, 10000);
    std::vector<FlowZone> zones(100, FlowZone{2, 2, 1});
    convert(zones);
    // Zone 100 lies at z = 1001: too wide for F8.4, written in the 8-column bulk-data form.
    auto b = lines(path("job_flow.bdf"));
    bool found = false;
    for (const auto& l : b)
        if (l.rfind("GRID           5       0", 0) == 0) {
            found = true;
            // The value 1001.0000 needs nine columns. The bulk-data form drops the E of the
            // exponent, so 1.0010+3 means 1001.0 and fits in eight; asterisks would mark a number
            // that overflowed its field.
            EXPECT_EQ(l.substr(40, 8), "1.0010+3");
            EXPECT_EQ(l.find('*'), std::string::npos);
        }
    // Without this check the test would pass even if no card for node 5 had been written.
    EXPECT_TRUE(found);
}

TEST_F(OverflowConvertTest, ReportLines)
{
    convert({{3, 2, 2}, {2, 2, 2}});
    auto r = report();
    for (const char* s : {"\n\n\n  File Opened\n", "  fcg=   12\n", "  zone=  1  size=       3       2       2\n",
                          "  zone=  2  size=       2       2       2\n", "  zone=  1 nodes=      12\n",
                          "  Total    nodes=      12\n", "\n\n  Begin read solution data\n",
                          "  nq  =  5  nqc =       0\n"})
        EXPECT_NE(r.find(s), std::string::npos) << s;
    // Sizes are reported for both zones of the file, node counts just for the selected one.
    EXPECT_EQ(r.find("  zone=  2 nodes="), std::string::npos);
    // the file is named as given, not padded to the width of its field
    EXPECT_NE(r.find("  File Opened\n  " + path("grid.in") + "\n"), std::string::npos) << r;
}

// The set-up has already added a lens, so setting the count to 0 is what switches it off. The
// solution still counts as one case although no element, node or density is written.
TEST_F(OverflowConvertTest, NoLensGivesAnEmptyFlowFile)
{
    ctx->cardcounts.lens = 0;
    convert({{3, 2, 2}});
    EXPECT_EQ(counts.nodes, 0);
    EXPECT_EQ(counts.elems, 0);
    EXPECT_EQ(counts.cases, 1);
    EXPECT_TRUE(temp().empty());
    EXPECT_TRUE(lenszones().empty());
}

// Only the solution file changes here; the test gives the reader no precision setting. The first
// density must equal the one from the single-precision file.
TEST_F(OverflowConvertTest, DoublePrecisionSolutionIsReadAsSuch)
{
    FlowQSpec q;
    q.wide = true;
    convert({{3, 2, 2}}, q);
    EXPECT_EQ(temp()[24], "       1       1  1.25000000E+00  1.00000000E+00");
}

// Only zone 1 differs, with 3 planes against the grid's 2, yet the size line of zone 2 must still
// be reported before the stop.
TEST_F(OverflowConvertTest, SizeMismatchStopsAfterTheSizeLines)
{
    FlowQSpec q;
    q.dims = {{3, 2, 3}, {2, 2, 2}};
    expectstop([&] { convert({{3, 2, 2}, {2, 2, 2}}, q); });
    EXPECT_NE(screen.find(" **solution file size does not match model file"), std::string::npos);
    auto r = slurp(path("job.fit"));
    // The grid part of the report has the same size line for zone 2, so the search starts at the
    // solution heading; otherwise it would find the earlier line and prove nothing about the
    // order.
    auto size2 = r.find("  zone=  2  size=       2       2       2\n", r.find("Begin read solution data"));
    auto msg = r.find(" **solution file size does not match model file");
    EXPECT_NE(size2, std::string::npos);
    EXPECT_NE(msg, std::string::npos);
    EXPECT_LT(size2, msg);
    // The lines after it name the file and the zone, with both sizes.
    EXPECT_NE(screen.find(" **solution file size does not match model file\n   file " + path("q.save") +
                          "\n   zone=    1  size=           3           2           3  grid size=           3           2"
                          "           2\n"),
              std::string::npos)
        << screen;
}

TEST_F(OverflowConvertTest, ZoneCountMismatchStops)
{
    FlowQSpec q;
    q.nzrecord = 3;
    expectstop([&] { convert({{3, 2, 2}, {2, 2, 2}}, q); });
    EXPECT_NE(screen.find(" **solution file size does not match model file\n   file " + path("q.save") +
                          "\n   zones=           3  grid zones=    2\n"),
              std::string::npos)
        << screen;
}

// The limit itself is allowed: the wide-coordinate test converts 100 zones, and 101 is the first
// count that stops.
TEST_F(OverflowConvertTest, TooManyZonesStop)
{
    std::vector<FlowZone> zones(101, FlowZone{2, 2, 2});
    expectstop([&] { convert(zones); });
    EXPECT_NE(slurp(path("job.fit")).find("\n\n***Number of zones=  101 is larger than limit=  100\n   can NOT continue\n"),
              std::string::npos);
}

TEST_F(OverflowConvertTest, NoSolutionVariableStops)
{
    FlowQSpec q;
    q.nq = 0;
    expectstop([&] { convert({{3, 2, 2}}, q); });
    EXPECT_NE(screen.find("no solution variable"), std::string::npos);
}

TEST_F(OverflowConvertTest, ShortSolutionRecordStops)
{
    // Cuts short the record of zone 1, and the message must name that zone.
    FlowQSpec q;
    q.shortzone = 1;
    expectstop([&] { convert({{3, 2, 2}}, q); });
    EXPECT_NE(screen.find(" **Error: OVERFLOW solution file is short: solution record of zone    1"),
              std::string::npos);
}

TEST_F(OverflowConvertTest, BadNumberInTheGridStopsNamingTheLine)
{
    std::ofstream(path("grid.in")) << "1\n2 2 1\n1.0 2.0 x.5 4.0\n";
    ctx->filenames.modfile = padto(path("grid.in"), 492);
    ctx->dffile.name = padto(path("q.save"), 492);
    expectstop([&] { readflow(*ctx, counts); });
    EXPECT_NE(screen.find(" **Format Error while reading nodes\n **The following line cannot be read\n"
                          " 1.0 2.0 x.5 4.0\n"),
              std::string::npos);
    EXPECT_NE(screen.find("line         3"), std::string::npos);
}

TEST_F(OverflowConvertTest, ShortGridFileStops)
{
    // The second file's sizes ask for far more points than it holds.
    for (std::string text : {"1\n2 2 1\n1.0 2.0\n", "1\n2000 2000 2000\n1.0 2.0 3.0\n"}) {
        // Clears the first pass's message, which would otherwise satisfy the check of the second.
        // The first grid needs 4 points with 3 coordinates each and holds two numbers; the second
        // asks for 8,000,000,000 points, more than a 32-bit count can hold.
        screen.clear();
        std::ofstream(path("grid.in")) << text;
        ctx->filenames.modfile = padto(path("grid.in"), 492);
        expectstop([&] { readflow(*ctx, counts); });
        EXPECT_NE(screen.find(" **Error: OVERFLOW grid file ends before all its values are read"), std::string::npos)
            << text;
    }
}

TEST_F(OverflowConvertTest, ZoneSizesWhoseProductWrapsAreNotReadAsAnEmptyZone)
{
    // 2^22 cubed wraps a 64-bit count to zero; the zone must not pass as one without points.
    std::ofstream(path("grid.in")) << "1\n4194304 4194304 4194304\n1.0 2.0 3.0\n";
    ctx->filenames.modfile = padto(path("grid.in"), 492);
    // 4194304 cubed is 2^66, a multiple of 2^64. Taken as zero points, the zone would ask for no
    // values and the end of the file would go unnoticed, so the test insists on that very message.
    expectstop([&] { readflow(*ctx, counts); });
    EXPECT_NE(screen.find(" **Error: OVERFLOW grid file ends before all its values are read"), std::string::npos);
}

}  // namespace

}  // namespace marvex::testing
