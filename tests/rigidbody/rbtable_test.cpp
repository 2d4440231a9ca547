// The rigid-body table of the report: heading, one row per slot and case in the slot's
// report frame, nothing at DIAGPRT 0.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/cordtab.hpp"
#include "casedata/casetab.hpp"
#include "rigidbody/dispsurfprint.hpp"
#include "rigidbody/rbtable.hpp"
#include "rigidbody/tablecols.hpp"
#include "rigidfixture.hpp"

namespace marvex::testing {
namespace {

TEST(RigidBodyTable, RowsPerSlotAndCaseUnderTheTitle)
{
    RigidRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.runcontrol.lenunit = LenUnit::Mm;
    run.rb.dist.create(3, 2);
    // One motion with six different values and signs goes to slot 1, case 2. The zero rows around
    // it then show that neither slot nor case is shifted in the table.
    run.rb.dist.at(1, 2) = {1e-3, -2e-3, 3e-3, 1e-5, -2e-5, 3e-5};
    rbtable(run.ctx, RbMode::Dist, 3, 2, run.rb, "AVERAGE RIGID BODY Motion of Surface", "INPUT SURFACE: AFTER radial correction");
    const auto rep = run.report();
    // The two titles are padded with blanks to 50 columns, and these trailing blanks count in the
    // comparison. Cases run fastest: both cases of surface 10 come before surface 20.
    const std::vector<std::string> want = {
        "",
        "  ------------------------------------------------------------------------------",
        "",
        "  AVERAGE RIGID BODY Motion of Surface              ",
        "  INPUT SURFACE: AFTER radial correction            ",
        "     Results are in FE Units=mm",
        "     C=0 = Results are in Parent VCID coord sys",
        "     C=1 = Results are in Offset FCID coord sys",
        "     SID=SurfaceID,   Lid=Loadcase#",
        "     T1=Decenter X,   T2=Decenter Y,   T3=Despace Z",
        "     R1=Tilt about X, R2=Tilt about Y, R3=Spin about Z (radians)",
        "",
        "     SID LID C         T1         T2         T3         R1         R2         R3",
        "      10   1 0  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00",
        "      10   2 0  1.000E-03 -2.000E-03  3.000E-03  1.000E-05 -2.000E-05  3.000E-05",
        "      20   1 0  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00",
    };
    // Three slots with two cases make six rows, of which three are spelled out above, hence the 3.
    // This check has to be an ASSERT, because the loop after it would otherwise read past the end
    // of a short report.
    ASSERT_GE(rep.size(), want.size() + 3);
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(rep[k], want[k]) << k;
    EXPECT_EQ(rep.size(), want.size() + 3);
}

TEST(RigidBodyTable, FitFrameRowCarriesTheMotionToTheFitOrigin)
{
    RigidRun run;
    run.ctx.outopts.diagprt = 1;
    // The table is reset before the frame is added, so that the lookup of frame 9 finds the entry
    // made here.
    resetcord(run.ctx.cordtab);
    CordEntry fit;
    fit.id = 9;
    fit.origin = {0, 0, 10};
    appendcord(run.ctx.cordtab, fit);
    run.ctx.surftab.vcid[1] = 0;
    run.ctx.surftab.fcid[1] = 9;
    // Selecting the fit frame is what puts 1 in column C and moves the reference point. With the
    // parent frame the translation would stay at 0, as a rotation about the vertex does not
    // displace the vertex.
    run.ctx.surftab.offframe[1] = OffFrame::Fcid;
    run.rb.dist.create(1, 1);
    run.rb.dist.at(1, 1) = {0, 0, 0, 1e-3, 0, 0};
    rbtable(run.ctx, RbMode::Dist, 1, 1, run.rb, "T1", "T2");
    const auto rep = run.report();
    // T' = T + R x (0, 0, 10) = (0, -1e-2, 0).
    EXPECT_EQ(rep.back(), "      10   1 1  0.000E+00 -1.000E-02  0.000E+00  1.000E-03  0.000E+00  0.000E+00");
}

// A run of 1000 cases or more: the case number keeps a blank before it and takes the
// columns it needs, so slot and case never run together.
TEST(RigidBodyTable, CaseNumbersOfAThousandAndMoreStaySeparate)
{
    struct Case {
        std::int64_t sid, lc;
        const char* cols;
    } cases[] = {{1, 1, "       1   1"},        {1, 999, "       1 999"},      {1, 1000, "       1 1000"},
                 {10, 12345, "      10 12345"}, {90000000, 7, "90000000   7"}};
    // The surface ID takes eight columns and the case number four, the first of them blank up to
    // 999. From 1000 on the field widens to keep that blank: surface 1 with case 1000 takes 13
    // columns instead of 12. An eight-digit ID fills its own field, and the blank of the case
    // field still separates the two.
    for (const Case& c : cases) EXPECT_EQ(sidcasecols(c.sid, c.lc), c.cols) << c.lc;

    RigidRun run;
    run.ctx.outopts.diagprt = 1;
    run.rb.dist.create(1, 1000);
    run.rb.dist.at(1, 1000) = {1e-3, 0, 0, 0, 0, 0};
    rbtable(run.ctx, RbMode::Dist, 1, 1000, run.rb, "A", "B");
    const auto rep = run.report();
    EXPECT_EQ(rep.back(), "      10 1000 0  1.000E-03  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00");
    // The row of case 999 keeps the normal layout, so the numbers of the row after it stand one
    // column further right.
    EXPECT_EQ(rep[rep.size() - 2].substr(0, 15), "      10 999 0 ");
}

TEST(RigidBodyTable, NothingAtDiagprtZero)
{
    RigidRun run;
    run.ctx.outopts.diagprt = 0;
    run.rb.dist.create(3, 2);
    // The motion set is created in full, so the silence comes from the print level and not from a
    // lack of data. Report lengths are compared because the report may already hold lines.
    const std::size_t before = run.report().size();
    rbtable(run.ctx, RbMode::Dist, 3, 2, run.rb, "A", "B");
    EXPECT_EQ(run.report().size(), before);
}

TEST(SurfaceDisplacementPrint, CaseHeaderAndOneRowPerEntry)
{
    RigidRun run(1);
    CaseTab tab;
    CaseRow row;
    row.subcase = 7;
    row.srctype = 1;
    row.stepval = 2.5;
    tab.dist.push_back(row);
    // One nonzero value in the first entry is enough to show that the displacement reaches the T3
    // column of its own row.
    double* u = run.vals(1, 1);
    u[2] = 1e-3;
    dispsurfprint(run.ctx, RbMode::Dist, run.g, run.ra, tab, "Disturbance after rigid-body subtractions",
                  "in FE-units and Surface Coordinate system");
    const auto rep = run.report();
    // Whole lines are compared, so spacing and trailing blanks matter, but not their place in the
    // report.
    auto has = [&](const std::string& line) { return std::find(rep.begin(), rep.end(), line) != rep.end(); };
    EXPECT_TRUE(has("  Disturbances in FE Units & Surface coord sys"));
    EXPECT_TRUE(has("  " + padto("Disturbance after rigid-body subtractions", 50)));
    EXPECT_TRUE(has("  Loadcase=   1    FEA Case ID=       7    Load Step  = 2.5000E+00"));
    EXPECT_TRUE(has("   S#      Gid         T1         T2         T3         R1         R2         R3"));
    EXPECT_TRUE(has("    1     1000  0.000E+00  0.000E+00  1.000E-03  0.000E+00  0.000E+00  0.000E+00"));
    // The final line is the single node of slot 3, which shows that the listing runs through to
    // the last entry and that nothing is printed after it.
    EXPECT_EQ(rep.back(), "    3     3122  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00");
}

}  // namespace
}  // namespace marvex::testing
