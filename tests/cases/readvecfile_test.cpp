// Vector-file cases on a spherical cap of 81 nodes: six- and three-value lines, blocks of
// one vector apart, titles from comment lines, selection ranges with factors, frames and
// scalar columns, the actuator mode and the stops on bad files and bad selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capfixture.hpp"
#include "cases/readvecfile.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing {
namespace {

// Puts a vector file and its selection entries into a cap run. readvecfile reads from the unit
// that file() opens, so a test sets the selection switch, adds the entries it needs, calls file()
// and then reads.
struct VecRun : CapRun {
    void file(const std::vector<std::string>& lines)
    {
        // The lines go to disk before the unit is opened, because status Old needs a file that
        // exists.
        input("vec.txt", lines);
        ctx.io.open(ctx.units.vec, dir.file("vec.txt"), FileStatus::Old);
    }
    void dvcase(int lo, int hi, double f, int column, VecFrame frame, int cid = 0)
    {
        // The count goes up before it serves as the index, so the first entry lands in slot 1, not
        // 0.
        auto k = static_cast<std::size_t>(++ctx.cardcounts.dvcase);
        DvCase& d = ctx.dvcase;
        // One factor fills both factor fields. Column 0 takes the vector whole, while a positive
        // column picks one scalar value from the line.
        d.lo[k] = lo, d.hi[k] = hi, d.factor[k] = f, d.factor2[k] = f, d.extra[k] = column, d.cidkind[k] = frame, d.cid[k] = cid;
    }
};

// Vector 1 with six values per grid in two separated blocks, vector 2 with three values.
std::vector<std::string> twovectors()
{
    std::vector<std::string> l = {"$ Thermal soak", "$ second comment line"};
    // The third value changes with the grid, 0.001001 at grid 1001, so a value stored at the wrong
    // node shows up.
    for (int g = 1001; g <= 1040; ++g) l.push_back(fmt("(A,I6,6(1X,1PE13.5))", {"1,", g, 1e-3, 2e-3, g * 1e-6, 1e-5, 2e-5, 3e-5}));
    for (int g = 1001; g <= 1081; ++g) l.push_back(fmt("(A,I6,3F12.6,A)", {"2 ", g, 0.5, 0.0, -0.25, "  "}));
    l.push_back("");
    // Vector 1 resumes after another vector and a blank line. It has to join its earlier case, not
    // open a third one.
    for (int g = 1041; g <= 1081; ++g) l.push_back(fmt("(A,I6,6(1X,1PE13.5))", {"1,", g, 1e-3, 2e-3, g * 1e-6, 1e-5, 2e-5, 3e-5}));
    l.push_back("1 5555 9 9 9 9 9 9");  // a grid on no surface
    return l;
}

TEST(ReadVecFile, AllSelectionReadsSixAndThreeValueVectors)
{
    VecRun r;
    r.ctx.distsel.vec = VecSel::All;
    r.file(twovectors());
    readvecfile(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ctx.casecnt.dvec, 2);
    const CaseRow& a = r.tab.row(1);
    EXPECT_EQ(a.subcase, 1);
    EXPECT_EQ(a.srctype, srctype::kVec);
    EXPECT_EQ(rtrim(a.title), "$ Thermal soak");
    EXPECT_EQ(rtrim(a.subtitle), "$ second comment line");
    EXPECT_EQ(rtrim(a.label), "");
    EXPECT_EQ(rtrim(r.tab.row(2).title), "");  // the comments went to the first case
    auto rec = r.records();
    // Two cases of 81 nodes make 162 records; one for grid 5555 would make 163.
    ASSERT_EQ(rec.size(), 162U);
    for (std::int64_t e = 1; e <= 81; ++e) {
        const auto v = at(rec, 1, e);
        EXPECT_DOUBLE_EQ(v[0], 1e-3);
        // Entry e is grid 1000 + e, so entry 81 expects 1081e-6.
        EXPECT_NEAR(v[2], (1000 + e) * 1e-6, 1e-15);
        EXPECT_DOUBLE_EQ(v[5], 3e-5);
        const auto w = at(rec, 2, e);
        EXPECT_DOUBLE_EQ(w[0], 0.5);
        EXPECT_DOUBLE_EQ(w[2], -0.25);
        // A three-value line carries no rotations, so they come out as zero.
        EXPECT_EQ(w[3], 0.0);
    }
}

TEST(ReadVecFile, RangesTakeTheFirstEntrysFactorAndFrame)
{
    VecRun r;
    resetcord(r.ctx.cordtab);
    CordEntry turned;
    turned.id = 5;
    turned.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // x axis along basic y
    appendcord(r.ctx.cordtab, turned);
    r.ctx.distsel.vec = VecSel::Ranges;
    r.dvcase(2, 3, 2.0, 0, VecFrame::Cid, 5);  // vector 2: CID 5, factor 2
    r.dvcase(1, 9, 7.0, 0, VecFrame::Fea);    // covers 2 as well, but comes second
    std::vector<std::string> l;
    for (int g = 1001; g <= 1081; ++g) l.push_back("2 " + std::to_string(g) + " 1.0 0 0 0 0 0.5");
    for (int g = 1001; g <= 1081; ++g) l.push_back("20 " + std::to_string(g) + " 1.0 0 0");  // in no range
    r.file(l);
    readvecfile(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_DOUBLE_EQ(r.tab.row(1).scaleinp, 2.0);
    auto rec = r.records();
    // The file gives 1.0 along the turned x axis; times 2 that is 2.0 along basic y. The rotation
    // 0.5 about z becomes 1.0, since z is not turned. The second entry's factor would show as a 7.
    const auto v = at(rec, 1, 33);
    EXPECT_NEAR(v[0], 0.0, 1e-15);
    EXPECT_NEAR(v[1], 2.0, 1e-15);
    EXPECT_NEAR(v[3], 0.0, 1e-15);
    EXPECT_NEAR(v[5], 1.0, 1e-15);
}

TEST(ReadVecFile, ScalarColumnActsAlongTheNormalOrTheSagAxis)
{
    for (DispComp comp : {DispComp::Sag, DispComp::Norm}) {
        VecRun r;
        r.ctx.runcontrol.dispcomp = comp;
        r.ctx.distsel.vec = VecSel::Ranges;
        r.dvcase(4, 4, 1.0, 2, VecFrame::Fea);  // the second value
        std::vector<std::string> l;
        // The values on both sides of the second one are 9.0, so a column taken one too low or too
        // high fails.
        for (int g = 1001; g <= 1081; ++g) l.push_back("4 " + std::to_string(g) + " 9.0 0.002 9.0");
        r.file(l);
        readvecfile(r.ctx, r.tab, r.ds.grids, 1);
        auto rec = r.records();
        // gridnorm counts from 0 and record entries from 1, so entry 61 pairs with index 60.
        const auto& n = r.ds.grids.gridnorm[60];
        const auto v = at(rec, 1, 61);
        if (comp == DispComp::Norm) {
            EXPECT_NEAR(v[0], 0.002 * n[0], 1e-15);
            EXPECT_NEAR(v[2], 0.002 * n[2], 1e-15);
        } else {
            EXPECT_EQ(v[0], 0.0);
            EXPECT_DOUBLE_EQ(v[2], 0.002);
        }
    }
}

TEST(ReadVecFile, ActuatorVectorsAreNotScaledAndSetTheActuatorCount)
{
    VecRun r;
    // The switch for actuator vectors sits in actctl, not distsel, and goes with the mode 2 passed
    // to readvecfile below.
    r.ctx.actctl.vec = VecSel::All;
    r.tab.mxact = 100;  // an ACT run's capacity
    std::vector<std::string> l;
    // The z value equals the vector id, so a factor applied by mistake would turn the 12.0
    // expected at the end into something else.
    for (int id : {11, 12})
        for (int g = 1001; g <= 1081; ++g) l.push_back(std::to_string(id) + " " + std::to_string(g) + " 0 0 " + std::to_string(id));
    r.file(l);
    readvecfile(r.ctx, r.tab, r.ds.grids, 2);
    EXPECT_EQ(r.ctx.casecnt.nactrun, 2);
    EXPECT_EQ(r.ctx.casecnt.nat, 2);
    EXPECT_EQ(r.ctx.casecnt.avec, 2);
    EXPECT_EQ(r.tab.actrow(1).actsub, 11);
    EXPECT_EQ(r.tab.actrow(2).actsrc, srctype::kVec);
    EXPECT_DOUBLE_EQ(at(r.records(2), 2, 7)[2], 12.0);
}

// One row is one run that has to stop: the selection, an optional entry, the file and a piece of
// the message expected on the screen.
struct BadVec {
    const char* what;
    VecSel sel;
    int column;                      // -99: no DVCASE entry
    std::vector<std::string> lines;
    const char* message;
};

TEST(ReadVecFile, BadFilesAndSelectionsStopWithAMessage)
{
    // The first row conflicts because its column 0 still adds an entry. The last one gives a value
    // for grid 1001 alone, which leaves 80 of the 81 nodes without data.
    const BadVec cases[] = {
        {"ALL with entries", VecSel::All, 0, {"1 1001 1 2 3"}, "VEC ALL selection while the deck holds DVCASE"},
        {"negative column", VecSel::Ranges, -1, {"1 1001 1 2 3"}, "negative column -1"},
        {"bad grid id", VecSel::All, -99, {"1 10x1 1 2 3"}, "**Format Error while reading vector"},
        {"bad vector id", VecSel::All, -99, {"a 1001 1 2 3"}, "**Format Error while reading vector"},
        {"two values", VecSel::All, -99, {"1 1001 1 2"}, "**Error: VECFILE does not contain 3 or 6 columns"},
        {"short line for column", VecSel::Ranges, 4, {"1 1001 1 2 3"}, "fewer than 4 values"},
        {"missing nodes", VecSel::All, -99, {"1 1001 1 2 3"}, "**FATAL ERROR: Missing nodal vector data"},
    };
    for (const BadVec& c : cases) {
        VecRun r;
        r.ctx.distsel.vec = c.sel;
        // The entry covers vector 1, the id used in the rows that add one, so the stop comes from
        // the column or the switch and not from an unselected vector.
        if (c.column != -99) r.dvcase(1, 1, 1.0, c.column, VecFrame::Fea);
        r.file(c.lines);
        r.expectstop([&] { readvecfile(r.ctx, r.tab, r.ds.grids, 1); });
        EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.what << "\n" << r.screen;
    }
}

// A file without data lines is no error: both comment marks and blank lines are passed over, and
// the check for missing nodes does not fire.
TEST(ReadVecFile, CommentsAndBlanksOnlyAddNoCase)
{
    VecRun r;
    r.ctx.distsel.vec = VecSel::All;
    r.file({"$ nothing", "! here", "", "   "});
    readvecfile(r.ctx, r.tab, r.ds.grids, 1);
    EXPECT_EQ(r.ctx.casecnt.ndt, 0);
}

}  // namespace
}  // namespace marvex
