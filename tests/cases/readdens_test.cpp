// The density readers of converted CFD data on the lens fixture: CGNS solutions as cases,
// OVERFLOW data after its grid lines with blank markers, the blanked-element rule, the
// selection and the readers' own texts.
#include <gtest/gtest.h>

#include "cases/readdens.hpp"
#include "lensfixture.hpp"
#include "model/cgns_convert.hpp"

namespace marvex::testing {
namespace {

// Builds one fixed-width record: two integers in columns 1-16, then two reals of 16 columns each.
// densline(1, 1, 1.25, 1.0) ends in "  1.25000000E+00  1.00000000E+00". The widths matter, because
// the unreadable-record test writes its line by hand in the same columns.
std::string densline(int sid, int node, double dens, double marker)
{
    return fmt("(2I8,1P,2E16.8)", {sid, node, dens, marker});
}

// Starts out set up for CGNS aero data. The OVERFLOW tests must change feaprog to Oflow before
// they call their reader.
struct DensRun : LensRun {
    CfdCounts cfd;
    DensRun()
    {
        ctx.runcontrol.soltype = SolType::Aero;
        ctx.runcontrol.feaprog = FeaProg::Cgns;
    }
    // The unit stays open after the last line and is not rewound here; the reader is handed the
    // unit in that state. The name cfd.temp is the one the unreadable-record test looks for in the
    // stop text.
    void file(int unit, const std::vector<std::string>& lines)
    {
        ctx.io.open(unit, dir.file("cfd.temp"), FileStatus::Unknown);
        for (const auto& l : lines) ctx.io.write(unit, l);
    }
};

TEST(ReadDens, EachCgnsSolutionIsACase)
{
    DensRun r;
    r.cfd.nodes = 4;
    r.cfd.cases = 2;
    // The solution ids run 1, 1, 2, 1, 1, so a record for solution 1 still has to reach case 1
    // after case 2 has begun. Node 20 lies above cfd.nodes = 4 and adds nothing to the six records
    // counted below.
    r.file(r.ctx.units.densscr, {densline(1, 1, 1.25, 1.0), densline(1, 3, 0.5, 1.0), densline(2, 1, 2.0, 1.0),
                                 densline(1, 3, 0.25, 1.0), densline(1, 20, 9.0, 1.0)});
    readdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 1);
    EXPECT_EQ(r.ds.cases.tab.row(2).subcase, 2);
    EXPECT_EQ(r.ds.cases.tab.row(2).step, 1);
    int count = 0;
    auto rec = r.records(&count);
    // The count is of records, not of distinct keys: grid 1 gives one for each solution, and grid
    // 3 gives 2 entries x 2 listings = 4, so 1 + 1 + 4 = 6 records fall on four keys.
    EXPECT_EQ(count, 6);  // grid 3 is on two lenses and listed twice for solution 1
    EXPECT_DOUBLE_EQ((rec[{1, 2}])[2], 1.25);
    EXPECT_DOUBLE_EQ((rec[{1, 4}])[2], 0.75);  // the two records of grid 3 add up
    EXPECT_DOUBLE_EQ((rec[{1, 15}])[2], 0.75);
    EXPECT_DOUBLE_EQ((rec[{2, 2}])[2], 2.0);
    // Looked up with count because operator[] would insert the key it is asked for.
    EXPECT_EQ(rec.count({1, 1}), 0u);
    const auto& wt = r.ds.grids.gridwt;
    // The weights are indexed from 0 while record entries count from 1, so entry 2 is wt[1] and
    // entry 15 is wt[14].
    EXPECT_EQ(wt[1][0], 1.0);
    EXPECT_EQ(wt[14][0], 1.0);
    EXPECT_EQ(wt[0][0], 0.0);  // the surface entry of grid 1
    EXPECT_EQ(wt[2][0], 0.0);  // grid 2 had no density
    EXPECT_TRUE(contains(r.report(), "   Begin read cgns density"));
}

TEST(ReadDens, UnreadableRecordStopsNamingTheFile)
{
    DensRun r;
    r.cfd.nodes = 2;
    r.cfd.cases = 1;
    // The first record is good, so the stop has to come from the second, whose node field in
    // columns 9-16 holds "x2".
    r.file(r.ctx.units.densscr, {densline(1, 1, 1.0, 1.0), "       1      x2  1.00000000E+00"});
    const std::string screen = screenofstop(r.ctx, [&] { readdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd); });
    EXPECT_NE(screen.find(" **Error: density record cannot be read"), std::string::npos) << screen;
    EXPECT_NE(screen.find("cfd.temp"), std::string::npos);
}

// Lays out what precedes the densities: two lines of 24 integers, then three node lines. A test
// must set cfd.elems = 2 and cfd.nodes = 3 to match, or the reader looks for the density records
// in the wrong place.
std::vector<std::string> flowfile(const std::vector<std::string>& records)
{
    std::vector<std::string> l;
    for (int e = 1; e <= 2; ++e) {
        std::string line;
        for (int i = 0; i < 24; ++i) line += fmt_i(e * 100 + i, 8);
        l.push_back(line);
    }
    for (int n = 1; n <= 3; ++n) l.push_back(fmt("(2I8,1P,3E16.8)", {n, 0, 1.0 * n, 0.0, 0.0}));
    l.insert(l.end(), records.begin(), records.end());
    return l;
}

TEST(ReadFlowDens, BlankValuesMarkEntriesAndTheFirstValueWins)
{
    DensRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Oflow;
    r.ctx.iparam[6] = 1;
    r.cfd.nodes = 3;
    r.cfd.elems = 2;
    // A wrong count on purpose: the check for 1 after the call shows that the reader sets the
    // number of cases itself.
    r.cfd.cases = 7;
    // Node 9 comes twice. Its density stays at the first value, 0.5, while its marker ends at the
    // last one, 2.0. Node n lands on entry n + 1 here, so nodes 9 and 13 are read back as entries
    // 10 and 14.
    r.file(r.ctx.units.cfdscr, flowfile({densline(1, 9, 0.5, 1.0), densline(1, 9, 0.7, 2.0), densline(1, 13, 0.9, 0.0)}));
    readflowdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd);
    EXPECT_EQ(r.cfd.cases, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    int count = 0;
    auto rec = r.records(&count);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ((rec[{1, 10}])[2], 0.5);
    EXPECT_DOUBLE_EQ((rec[{1, 14}])[2], 0.9);  // blank value 0: the density still counts
    const auto& wt = r.ds.grids.gridwt;
    EXPECT_EQ(wt[9][0], 2.0);  // the marker is set by every record of the node
    EXPECT_EQ(wt[13][0], 0.0);
    EXPECT_TRUE(contains(r.report(), "   Begin read OVERFLOW density"));

    // Grid 13 blanked: the two tetrahedra around it are dropped.
    for (int k = 0; k < 15; ++k) r.ds.grids.gridwt[static_cast<std::size_t>(k)][0] = 1.0;
    // A small positive marker counts as blank, yet the -0.02 tried next does not, although it is
    // the lower number. A plain "less than a limit" test would therefore fail the second check.
    r.ds.grids.gridwt[13][0] = static_cast<double>(0.0099f);
    clearblankelems(r.elems, r.ds.grids);
    EXPECT_EQ(r.ds.grids.elemact, (std::vector<std::int32_t>{1, 1, 0, 0}));
    r.ds.grids.gridwt[13][0] = -0.02;
    // The call above left zeros for elements 3 and 4. Setting all four back to 1 makes any zero
    // found afterwards the work of the second call.
    r.ds.grids.elemact.assign(4, 1);
    clearblankelems(r.elems, r.ds.grids);
    EXPECT_EQ(r.ds.grids.elemact, (std::vector<std::int32_t>{1, 1, 1, 1}));
}

TEST(ReadFlowDens, MissingNodesAreReportedAsDensities)
{
    DensRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Oflow;
    r.cfd.nodes = 3;
    r.cfd.elems = 2;
    // Only one density record for cfd.nodes = 3, so two nodes stay without data and the reader
    // must stop.
    r.file(r.ctx.units.cfdscr, flowfile({densline(1, 9, 0.5, 1.0)}));
    r.expectstop([&] { readflowdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd); });
    auto rep = r.report();
    // The warning is compared with its trailing blanks up to column 80.
    EXPECT_TRUE(contains(rep, padto(" **Warning: Density data missing for nodes", 80)));
    EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
}

TEST(ReadFlowDens, UnselectedSolutionAndShortFile)
{
    {
        DensRun r;
        r.ctx.runcontrol.feaprog = FeaProg::Oflow;
        r.ctx.distsel.fea = FeaSel::Ranges;  // RANGES without an entry for solution 1
        r.cfd.nodes = 3;
        r.cfd.elems = 2;
        // The same data make the reader stop for missing nodes in the test above. Here the
        // solution is not selected, so the call must return normally and add no case.
        r.file(r.ctx.units.cfdscr, flowfile({densline(1, 9, 0.5, 1.0)}));
        readflowdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd);
        EXPECT_EQ(r.ctx.casecnt.ndt, 0);
    }
    {
        DensRun r;
        r.ctx.runcontrol.feaprog = FeaProg::Oflow;
        // With 30 nodes announced and only three node lines written, the file runs out before any
        // density record is reached.
        r.cfd.nodes = 30;
        r.cfd.elems = 2;
        r.file(r.ctx.units.cfdscr, flowfile({}));
        const std::string screen =
            screenofstop(r.ctx, [&] { readflowdens(r.ctx, r.ds.cases.tab, r.ds.grids, r.cfd); });
        EXPECT_NE(screen.find("OVERFLOW scratch file ends before its density records"), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex
