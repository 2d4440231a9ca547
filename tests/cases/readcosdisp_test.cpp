// The COSMOS displacement reader through the driver's case phases: listing and output-file
// forms, tables of one load case collected in one case, pages of a case after page layouts
// of any length, DFCASE factors, the normal offset, the missing-node rule (a file cut short)
// and the format errors.
#include <gtest/gtest.h>

#include "cases/readcosdisp.hpp"
#include "resulttextfixture.hpp"
#include "run/warnings.hpp"

namespace marvex::testing {
namespace {

constexpr int kReadcosdispParamNodata = 6;

std::array<double, 6> readcosdisp_t1(double a, double r1 = 0.0, double r3 = 0.0) { return {a, 0, 0, r1, 0, r3}; }

// The run's warnings, moved into the report as End-of-Job does.
std::vector<std::string> readcosdisp_warnings(TextResultsRun& r)
{
    printwarn(r.ctx, r.ctx.units.warn, r.ctx.units.report);
    return r.report();
}

TEST(ReadCosDisp, ListingFormCollectsLoadCasesAndScalesByTheirSelection)
{
    TextResultsRun r(FeaProg::Cosmos);
    r.ctx.iparam[kReadcosdispParamNodata] = 1;  // most grids have no data here
    r.ctx.distsel.fea = FeaSel::Ranges;
    auto& cc = r.ctx.cardcounts;
    cc.dfcase = 1;
    r.ctx.dfcase.lo[1] = 1, r.ctx.dfcase.hi[1] = 1, r.ctx.dfcase.factor[1] = 2.0, r.ctx.dfcase.factor2[1] = 3.0;
    // A DFCASE1 entry selects its load cases whatever its step rule.
    cc.dfcase1 = 1;
    r.ctx.dfcase1.lo[1] = 2, r.ctx.dfcase1.hi[1] = 2, r.ctx.dfcase1.factor[1] = 1.0, r.ctx.dfcase1.factor2[1] = 1.0;
    r.ctx.dfcase1.step[1] = StepRule::Ranges;
    r.results("cases.lis", {
        "  COSMOS/M displacement listing",
        coslisthdr(1), "   Node  X-Disp  Y-Disp",
        cosdata(101, readcosdisp_t1(1.0, 0.0, 0.01)), cosdata(102, readcosdisp_t1(2.0)),
        "",  // blank columns 4-7 end the table
        coslisthdr(2), "   Node  X-Disp  Y-Disp",
        cosdata(101, readcosdisp_t1(5.0)),
        "   Node  X-Disp  Y-Disp",  // a heading line ends the table; what follows is passed over
        cosdata(103, readcosdisp_t1(9.0)),
        coslisthdr(1), "   Node  X-Disp  Y-Disp",  // the second piece of load case 1
        cosdata(101, readcosdisp_t1(0.5)), cosdata(104, readcosdisp_t1(4.0)),
        "*** end of page",
        coslisthdr(3), "   Node", cosdata(101, readcosdisp_t1(7.0)),  // not selected
    });
    r.run();
    const CaseTab& tab = r.ds.cases.tab;
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(tab.row(1).subcase, 1);
    EXPECT_EQ(tab.row(2).subcase, 2);
    EXPECT_EQ(tab.row(1).title, padto("Cosmos displacement results", 60));
    EXPECT_EQ(tab.row(1).step, 1);
    EXPECT_EQ(tab.row(1).stepval, 1.0);
    EXPECT_EQ(tab.row(1).scaleinp, 2.0);
    EXPECT_EQ(tab.row(2).scaleinp, 1.0);
    EXPECT_EQ(tab.row(1).srctype, 1);

    // T1 and R3 in the turned CD are T2 and R3 in the vertex frame, times the factors; the
    // two pieces of load case 1 add.
    EXPECT_DOUBLE_EQ(r.six(1, 1)[1], 2.0 * 1.5);
    EXPECT_DOUBLE_EQ(r.six(1, 1)[5], 3.0 * 0.01);
    EXPECT_DOUBLE_EQ(r.six(1, 17)[1], 2.0 * 1.5);  // the segment's entry of grid 101
    EXPECT_DOUBLE_EQ(r.six(1, 2)[1], 4.0);
    EXPECT_DOUBLE_EQ(r.six(1, 4)[1], 8.0);
    EXPECT_EQ(r.six(1, 3), (std::array<double, 6>{}));  // grid 103 stood between tables
    EXPECT_DOUBLE_EQ(r.six(2, 1)[1], 5.0);
    EXPECT_EQ(r.six(2, 3), (std::array<double, 6>{}));
    EXPECT_EQ(r.six(1, 18), (std::array<double, 6>{}));  // the lens entry
    // Entries without data are listed in the warnings; NODATA lets the run go on.
    EXPECT_TRUE(r.onscreen("  Begin Read of Disp Subcase     =           2"));
    EXPECT_TRUE(contains(readcosdisp_warnings(r), padto(" **Warning: Displacement data missing for nodes", 80)));
    EXPECT_TRUE(contains(r.report(), "  # FEA Disturbance case=        2"));
}

TEST(ReadCosDisp, OutputFormReadsEveryPageOfACaseAndNoOtherTable)
{
    TextResultsRun r(FeaProg::Cosmos);
    r.ctx.iparam[kReadcosdispParamNodata] = 1;
    r.ctx.dffile.cosout = 1;
    const std::string notheader = fmt("(A1,48X,A9,I6)", {" ", "LOAD CASE", 7});
    r.results("cases.out", {
        "  COSMOS/M output", notheader, "  skipped", "  skipped",
        cosouthdr(1), "  skipped", "  skipped", "  title of the table", cosheading(),
        cosdata(101, readcosdisp_t1(1.0)), cosdata(102, readcosdisp_t1(2.0)),
        "",  // a page break followed by a page header of four lines
        "  page header 1", "  page header 2", "  page header 3", "  page header 4", cosheading(),
        cosdata(103, readcosdisp_t1(3.0)),
        "",  // a page break whose page header repeats the load case
        cosouthdr(1), "  skipped", "  skipped", cosheading(),
        cosdata(104, readcosdisp_t1(4.0)),
        "",
        cosouthdr(2), "  skipped", "  skipped", "  no heading in this table",
        cosouthdr(3), "  skipped", "  skipped", cosheading(),
        cosdata(105, readcosdisp_t1(5.0)),
        cosouthdr(4), "  skipped", "  skipped", cosheading(),  // right after a data line
        cosdata(106, readcosdisp_t1(6.0)),  // the table ends at the end of the file
    });
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 4);
    for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(r.six(1, n)[1], n) << n;
    EXPECT_EQ(r.six(1, 5), (std::array<double, 6>{}));
    EXPECT_EQ(r.six(2, 5), (std::array<double, 6>{}));  // load case 2 has no data lines
    EXPECT_DOUBLE_EQ(r.six(3, 5)[1], 5.0);
    EXPECT_EQ(r.ds.cases.tab.row(3).subcase, 3);
    EXPECT_EQ(r.six(3, 6), (std::array<double, 6>{}));
    EXPECT_DOUBLE_EQ(r.six(4, 6)[1], 6.0);
}

TEST(ReadCosDisp, NormalOffsetMovesTheTranslations)
{
    struct Row {
        std::array<double, 3> normal;
        std::array<double, 6> expect;  // entry 17: grid 101 on slot 2
    };
    // R1 = 0.01 in the turned CD is R2 in the vertex frame; at 5 along +z it adds
    // R x (0, 0, 5) = (0.05, 0, 0). A zero normal gives no motion at all.
    const Row rows[] = {{{0, 0, 1}, {0.05, 1.0, 0, 0, 0.01, 0}}, {{0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
    for (const Row& row : rows) {
        TextResultsRun r(FeaProg::Cosmos);
        r.ctx.iparam[kReadcosdispParamNodata] = 1;
        r.ctx.surftab.nodeoffset[2] = 5.0;
        r.ds.grids.gridnorm[16] = row.normal;
        r.results("cases.lis", {coslisthdr(1), "   Node", cosdata(101, {1.0, 0, 0, 0.01, 0, 0})});
        r.run();
        const auto v = r.six(1, 17);
        for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(v[c], row.expect[c], 1e-15) << c;
        EXPECT_NEAR(r.six(1, 1)[0], 0.0, 1e-15);  // slot 1 has no offset
    }
}

// A results file cut short: the grids it no longer holds are listed and the run stops,
// as with the other FE programs' readers, unless PARAM NODATA is YES. A grid listed twice
// in one table still counts as data.
TEST(ReadCosDisp, FileCutShortStopsOnTheMissingNodes)
{
    auto cut = [] {
        std::vector<std::string> l = {coslisthdr(1), "   Node"};
        for (int id = 101; id <= 116; ++id)
            if (id != 105 && id != 112) l.push_back(cosdata(id, readcosdisp_t1(1.0)));
        l.push_back(cosdata(101, readcosdisp_t1(1.0)));
        return l;
    };
    {
        TextResultsRun r(FeaProg::Cosmos);
        r.results("cut.lis", cut());
        r.expectstop([&] { r.run(); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
        EXPECT_TRUE(contains(rep, padto(" **Warning: Displacement data missing for nodes", 80)));
        EXPECT_TRUE(contains(rep, padto("           105      112", 80)));
        EXPECT_TRUE(r.onscreen("   To force execution, use PARAM NODATA  YES"));
    }
    {
        TextResultsRun r(FeaProg::Cosmos);
        r.ctx.iparam[kReadcosdispParamNodata] = 1;
        r.results("cut.lis", cut());
        r.run();
        EXPECT_EQ(r.ctx.casecnt.ndt, 1);
        EXPECT_DOUBLE_EQ(r.six(1, 1)[1], 2.0);  // grid 101 listed twice: both records add
        EXPECT_EQ(r.six(1, 5), (std::array<double, 6>{}));
        EXPECT_TRUE(contains(readcosdisp_warnings(r), padto("           105      112", 80)));
    }
}

TEST(ReadCosDisp, LinesThatCannotBeReadStopNamingTheLine)
{
    struct Row {
        const char* what;
        std::vector<std::string> lines;
        std::string bad;
        int lineno;
    };
    const std::string shortline = "    101  1.0E-03  2.0E-03  3.0E-03";
    const std::string badvalue = "    101  1.0E-03  2.0E-03  3.0E-03  0.0  0.0  x.0";
    const std::string badheader = fmt("(30X,A)", {"Load        1x"});
    const Row rows[] = {
        {"short line", {coslisthdr(1), "   Node", cosdata(102, readcosdisp_t1(1.0)), shortline}, shortline, 4},
        {"bad value", {coslisthdr(1), "   Node", badvalue}, badvalue, 3},
        {"bad header", {"junk", badheader, "   Node"}, badheader, 2},
    };
    for (const Row& row : rows) {
        TextResultsRun r(FeaProg::Cosmos);
        r.results("bad.lis", row.lines);
        r.expectstop([&] { r.run(); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, " **Format Error while reading displacements  ")) << row.what;
        EXPECT_TRUE(contains(rep, " **The following line cannot be read")) << row.what;
        EXPECT_TRUE(contains(rep, " " + row.bad)) << row.what;
        EXPECT_TRUE(contains(rep, "   in file " + r.dir.file("bad.lis") + ", line " + std::to_string(row.lineno)))
            << row.what;
        EXPECT_TRUE(r.onscreen(" **Format Error while reading displacements")) << row.what;
    }
}

TEST(ReadCosDisp, MissingCoordinateSystemStops)
{
    TextResultsRun r(FeaProg::Cosmos);
    r.ds.grids.gridtab[1][3] = 99;  // grid 102 gives its results in a system the model lacks
    r.results("cases.lis", {coslisthdr(1), "   Node", cosdata(101, readcosdisp_t1(1.0)), cosdata(102, readcosdisp_t1(1.0))});
    r.expectstop([&] { r.run(); });
    EXPECT_TRUE(r.onscreen("***COORDINATE SYSTEM NOT FOUND, CID="));
}

TEST(ReadCosDisp, MissingResultsFileStops)
{
    TextResultsRun r(FeaProg::Cosmos);
    r.ctx.dffile.name = padto(r.dir.file("absent.out"), kFileLen);
    r.expectstop([&] { r.run(); });
    EXPECT_TRUE(r.onscreen(" **Error: DFFILE FEA Dist file NOT found:"));
}

}  // namespace
}  // namespace marvex
