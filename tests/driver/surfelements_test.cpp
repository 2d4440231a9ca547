// Surface element completion: faces of solid elements on a surface, line elements of
// axisymmetric surfaces, the created-element bulk data read back through the bulk-data
// reader, and the element report.
#include <gtest/gtest.h>

#include "../model/modeltest.hpp"
#include "driver/surfelements.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_elem.hpp"

namespace marvex {
namespace {

ElemRec surfelements_record(int owner, int eid, int pid, std::initializer_list<int> grids, bool solid)
{
    ElemRec e;
    e.at(1) = owner;
    // The node count comes from the length of the list. A caller that adds mid-side grids
    // afterwards must raise this field itself.
    e.at(2) = static_cast<int>(grids.size());
    e.at(3) = eid;
    e.at(4) = pid;
    int j = 1;
    for (int g : grids) e.grid(j++) = g;
    (void)solid;
    return e;
}

// Reads just as many grids as the record's own node count, so comparing the result with a list
// checks the count and the order together.
std::vector<int> surfelements_grids(ElemView e)
{
    std::vector<int> g;
    for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
    return g;
}

// Slot 1 (surface 5) holds grids 1-4 and 9 on the plane z = 0 and the shell (4, 3, 9) of
// element id 8000001. Its selection took in a hexahedron on grids 1-8 (1-4 on the plane), a
// tetrahedron on 2, 3, 9, 11 and a tetrahedron on 3, 4, 9, 12, whose face on the plane is
// the shell already there.
struct SolidRun : test::ModelRun {
    ModelTables model;
    GridArrays g;
    SolidRun()
    {
        addslot(5, 2);
        std::vector<int> on = {1, 2, 3, 4, 9};
        creategridarrays(g, static_cast<std::int64_t>(on.size()), 1);
        // The arrays are sized for the grids, but the number of rows in use is kept apart and has
        // to be set by hand.
        g.ngt = static_cast<std::int64_t>(on.size());
        // A row starts with the slot, not the surface id, followed by the grid id.
        for (std::size_t i = 0; i < on.size(); ++i) g.gridtab[i] = {1, on[i], 0, 0, 0};
        // The shell lists its grids as 4, 3, 9 while the third solid has 3, 4, 9, so the match
        // between them must not depend on node order.
        model.elemtab = {surfelements_record(1, 8000001, 1, {4, 3, 9}, false)};
        model.tmp3dtab = {surfelements_record(1, 100, 7, {1, 2, 3, 4, 5, 6, 7, 8}, true), surfelements_record(1, 200, 7, {2, 3, 9, 11}, true),
                          surfelements_record(1, 300, 7, {3, 4, 9, 12}, true)};
        ElemCounts& c = ctx.model.elmcnt;
        // The counters must agree with the tables filled above: one shell and three solids, both
        // under slot 1, with the arrays indexed by slot number.
        c.total = 1;
        c.perslot[1] = 1;
        c.tempslot[1] = 3;
        c.temptotal = 3;
        model.nelem = 1;
    }
};

TEST(SurfElements, SolidFacesBecomeSurfaceElements)
{
    SolidRun run;
    // Set because this test reads job_surf.bdf. The quadratic and report tests leave it alone and
    // still find their new elements in the table.
    run.ctx.iparam[7] = 1;  // OUT2D YES
    surfelements(run.ctx, run.model, run.g);
    ASSERT_EQ(run.model.elemtab.size(), 3u);
    // The shell keeps its place and the new faces follow in the order of their solids; the solid
    // 300 adds nothing, as its face is the shell.
    EXPECT_EQ(surfelements_grids(run.model.elemtab[0]), (std::vector<int>{4, 3, 9}));
    EXPECT_EQ(surfelements_grids(run.model.elemtab[1]), (std::vector<int>{1, 2, 3, 4}));
    // In the table a created element carries the id of its solid, while the bulk data below gives
    // it a new one.
    EXPECT_EQ(run.model.elemtab[1].eid(), 100);
    EXPECT_EQ(surfelements_grids(run.model.elemtab[2]), (std::vector<int>{2, 3, 9}));
    EXPECT_EQ(run.model.nelem, 3);
    EXPECT_EQ(run.ctx.model.elmcnt.total, 3);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 3);
    EXPECT_TRUE(run.model.tmp3dtab.empty());

    // The bulk data: ids from 8000001 on, passing over the model's 8000001.
    std::string bdf = test::readfile(run.dir / "job_surf.bdf");
    // The property is 8000000 plus the surface id, here 5. The two elements get 8000002 and
    // 8000003 because the shell holds 8000001.
    EXPECT_EQ(bdf, "CQUAD4   8000002 8000005       1       2       3       4\n"
                   "CTRIA3   8000003 8000005       2       3       9\n");

    // Read back by the bulk-data reader: a surface selecting property 8000005 keeps both.
    test::ModelRun back;
    back.addslot(1, 1);
    // The range has the created property as both its ends, so the slot selects by exactly the
    // number written to the file.
    back.addrange(1, 8000005, 8000005);
    back.openmodel((run.dir / "job_surf.bdf").string());
    readinclude(back.ctx);
    readelemnas(back.ctx);
    ASSERT_EQ(back.ctx.model.keptrecs.size(), 2u);
    EXPECT_EQ(back.ctx.model.keptrecs[0].eid(), 8000002);
    EXPECT_EQ(surfelements_grids(back.ctx.model.keptrecs[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(surfelements_grids(back.ctx.model.keptrecs[1]), (std::vector<int>{2, 3, 9}));
}

TEST(SurfElements, QuadraticSolidNeedsItsMidsideNodesOnTheSurface)
{
    // A ten-node tetrahedron on 2, 3, 9 (mid-sides 21 on 2-3, 22 on 3-9, 23 on 9-2).
    SolidRun run;
    ElemRec tet10 = surfelements_record(1, 400, 7, {2, 3, 9, 11}, true);
    int mids[6] = {21, 22, 23, 24, 25, 26};  // nodes 5-10: edges 1-2, 2-3, 3-1, 1-4, 2-4, 3-4
    // Node positions count from 1, so the mid-sides start at 5: 21 lands on position 5 and 26 on
    // position 10.
    for (int m = 0; m < 6; ++m) tet10.grid(5 + m) = mids[m];
    // The record was built from four corners and still says 4, so the count is raised once the
    // mid-sides are in.
    tet10.at(2) = 10;
    run.model.tmp3dtab = {tet10};
    run.ctx.model.elmcnt.tempslot[1] = 1;
    surfelements(run.ctx, run.model, run.g);
    // Just the shell is left: a face whose corners are all on the surface isn't reduced to a
    // three-node element when its mid-sides are missing.
    EXPECT_EQ(run.model.elemtab.size(), 1u);  // 21-23 are not on the surface
    for (const char* id : {"      21", "      22", "      23"})
        EXPECT_NE(run.screen.find(std::string("  **Warning: Node Id=") + id + " in 3D Elem Id=     400  NOT on SID =       5"),
                  std::string::npos)
            << run.screen;
    EXPECT_NE(run.screen.find("    Associated corners are on the surface.  2D elem NOT created."), std::string::npos);

    SolidRun on;
    // The table was made for five grids, so it needs three more rows before the loop writes at
    // index ngt, which goes from 5 to 8.
    on.g.gridtab.resize(8);
    for (int gid : {21, 22, 23}) {
        on.g.gridtab[static_cast<std::size_t>(on.g.ngt)] = {1, gid, 0, 0, 0};
        ++on.g.ngt;
    }
    on.model.tmp3dtab = {tet10};
    on.ctx.model.elmcnt.tempslot[1] = 1;
    surfelements(on.ctx, on.model, on.g);
    ASSERT_EQ(on.model.elemtab.size(), 2u);
    // Corners come first, then the mid-sides in edge order 2-3, 3-9, 9-2.
    EXPECT_EQ(surfelements_grids(on.model.elemtab[1]), (std::vector<int>{2, 3, 9, 21, 22, 23}));
}

TEST(SurfElements, AxisymmetricSurfaceGetsLineElementsByRadius)
{
    test::ModelRun run;
    run.ctx.runcontrol.axisym = 1;
    run.ctx.iparam[7] = 1;
    run.addslot(3, 3);
    run.addslot(4, 3);
    GridArrays g;
    creategridarrays(g, 4, 1);
    g.ngt = 4;
    double radius[3] = {2.0, 1.0, 3.0};
    for (int k = 0; k < 3; ++k) {
        g.gridtab[static_cast<std::size_t>(k)] = {1, 10 + k, 0, 0, 0};
        g.gridxyz[static_cast<std::size_t>(k)][3] = radius[k];
    }
    g.gridtab[3] = {2, 20, 0, 0, 0};  // a single node: no element
    ModelTables model;
    surfelements(run.ctx, model, g);
    ASSERT_EQ(model.elemtab.size(), 2u);
    EXPECT_EQ(surfelements_grids(model.elemtab[0]), (std::vector<int>{11, 10}));
    EXPECT_EQ(surfelements_grids(model.elemtab[1]), (std::vector<int>{10, 12}));
    // Table ids count from 1 here, unlike the 8000001 and 8000002 in the file.
    EXPECT_EQ(model.elemtab[1].eid(), 2);
    EXPECT_EQ(model.elemtab[1].pid(), 1);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[2], 0);
    EXPECT_EQ(test::readfile(run.dir / "job_surf.bdf"), "CROD     8000001 8000003      11      10\n"
                                                        "CROD     8000002 8000003      10      12\n");
}

TEST(SurfElements, ReportListsTheCountsAndElements)
{
    SolidRun run;
    run.ctx.outopts.diagprt = 2;
    run.openreport();
    surfelements(run.ctx, run.model, run.g);
    // Has to follow surfelements, which raises the counts from 1 to the 3 expected below.
    elementreport(run.ctx, run.model);
    std::string report = run.report();
    EXPECT_NE(report.find("\n  Total Number Element  =        3     Limit =       3\n"
                          "  #Elem for Surf# =   1 =        3       SID =       5\n"),
              std::string::npos)
        << report;
    // The row shows the record's fields in order: slot 1, 4 nodes, then id 100 and property 7,
    // both taken over from the hexahedron, and the grids of the face.
    EXPECT_NE(report.find("\n    1  4      100        7        1        2        3        4\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace marvex
