// The NASTRAN and ANSYS copies of the kept model.
#include "common/fortran_format.hpp"
#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "model/nastran_include.hpp"
#include "model/modelcopy.hpp"
#include "model/nodelist.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

using test::small;

// The blank third field leaves the position in the basic system, and each coordinate is an
// 8-column value with three decimals.
std::string modelcopy_grid(int id, double x, double y, double z)
{
    return small({"GRID", std::to_string(id), "", fmt_f(x, 8, 3), fmt_f(y, 8, 3), fmt_f(z, 8, 3)});
}

// A surface, a segmented surface with one segment and a lens, all in the vertex system 5.
struct ModelCopyRun : test::ModelRun {
    // After chkelemgrids the grid values in this table are 1-based positions in nodes, not grid
    // ids, so the two belong together when passed to a writer.
    ElemTable elemtab;
    // A grid has a separate entry for each surface or lens that uses it, so ids repeat in this
    // list.
    std::vector<NodeRec> nodes;

    ModelCopyRun()
    {
        // System 5 is the basic system moved by 10 along z with no rotation, so a grid at basic z
        // = 10 + g has z = g in the copies.
        addcord(5, CordKind::Rect, 0, {0, 0, 10}, {0, 0, 11}, {1, 0, 10});
        // A cylindrical system among the input, which must leave no line in either copy.
        addcord(6, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
        int s1 = addslot(1, 1, 5, 5);
        addrange(1, 1, 1);
        // Property 99 matches no element. The CTRIA3 of property 3 reaches this surface through
        // its segment, so parent and segment both keep it.
        int parent = addslot(2, 99, 5, 5);
        addsegment(3, 1, parent);
        addrange(3, 3, 3);
        addlens(7, 1, s1);
        addlensrange(7, 20, 20);
        buildtable();
        std::string model = small({"CQUAD4", "1", "1", "1", "2", "3", "4"}) + small({"CTRIA3", "2", "3", "3", "4", "5"}) +
                            small({"CHEXA", "3", "20", "1", "2", "3", "4", "5", "6"}) +
                            small({"", "7", "8", "101", "102", "103", "104", "105", "106"}) +
                            small({"", "107", "108", "109", "110", "111", "112"}) +
                            small({"CTETRA", "4", "20", "1", "2", "3", "5"});
        for (int g : {1, 2, 3, 4, 5, 6, 7, 8}) model += modelcopy_grid(g, g, 2 * g, 10 + g);
        // The twelve midside grids share one point, since the expected lines check only their ids
        // and order.
        for (int g = 101; g <= 112; ++g) model += modelcopy_grid(g, 1, 1, 11);
        this->model(model);
        readinclude(ctx);
        readelemnas(ctx);
        // The order matters: grids are read for the elements already grouped, and chkelemgrids
        // needs both the table and the loaded nodes.
        elemtab = groupelems(ctx, ctx.model.keptrecs);
        readgrid(ctx, elemtab, ctx.model.temprecs);
        nodes = loadnodes(ctx);
        chkelemgrids(ctx, elemtab, nodes);
    }
};

TEST(ModelCopy, WriteFlagsCountEachGridsEntries)
{
    ModelCopyRun run;
    std::vector<int> flags = copyflags(run.ctx, run.nodes);
    std::vector<int> first;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == 1) first.push_back(run.nodes[i].gid());
    EXPECT_EQ(first.size(), 20u);  // every grid once
    // Entries 0 to 3 are grids 1 to 4 of the CQUAD4 on slot 1, so entry 4 opens the next owner's
    // list with grid 3 of the CTRIA3.
    EXPECT_EQ(run.nodes[4].gid(), 3);
    EXPECT_EQ(flags[4], 2);  // grid 3 again, on the segmented surface
    // For this program repeated grids are not told apart: each entry is flagged 1.
    run.ctx.runcontrol.feaprog = FeaProg::Cgns;
    for (int f : copyflags(run.ctx, run.nodes)) EXPECT_EQ(f, 1);
}

TEST(ModelCopy, BulkDataCopy)
{
    ModelCopyRun run;
    writecopybdf(run.ctx, run.elemtab, run.nodes, copyflags(run.ctx, run.nodes));
    auto lines = test::splitlines(test::readfile(run.path("job_copy.bdf")));
    // Three lines for system 5, two for each of 20 grids, then one CQUAD4, one CTRIA3, three for
    // the 20-node CHEXA and one CTETRA: 49 lines, with the elements starting at index 3 + 40 = 43.
    ASSERT_EQ(lines.size(), 3u + 2u * 20u + 1u + 1u + 3u + 1u);
    // The three points are the origin, a point on the z axis and a point in the xz plane, all in
    // basic coordinates.
    EXPECT_EQ(lines[0], "CORD2R*                5               0  0.00000000E+00  0.00000000E+00");
    EXPECT_EQ(lines[1], "*         1.00000000E+01  0.00000000E+00  0.00000000E+00  1.10000000E+01");
    EXPECT_EQ(lines[2], "*         1.00000000E+00  0.00000000E+00  1.00000000E+01");
    EXPECT_EQ(lines[3], "GRID*                  1               5  1.00000000E+00  2.00000000E+00");
    EXPECT_EQ(lines[4], "*         1.00000000E+00               5");  // z = 11 in system 5
    std::vector<std::string> cards(lines.begin() + 43, lines.end());
    std::vector<std::string> want{
        "CQUAD4         1       1       1       2       3       4",
        "CTRIA3         2       3       3       4       5",  // kept by the parent surface and the segment: one card
        "CHEXA          3      20       1       2       3       4       5       6",
        "               7       8     101     102     103     104     105     106",
        "             107     108     109     110     111     112",
        "CTETRA         4      20       1       2       3       5",
    };
    EXPECT_EQ(cards, want);
}

TEST(ModelCopy, AnsysCommandCopy)
{
    ModelCopyRun run;
    writecopyprp(run.ctx, run.elemtab, run.nodes, copyflags(run.ctx, run.nodes));
    auto lines = test::splitlines(test::readfile(run.path("job_copy.prp")));
    // System 5 becomes local system 10005, built from three temporary keypoints: origin, origin +
    // x and origin + y. It is activated before the nodes, so grid 1 is written with z = 1 instead
    // of 11.
    std::vector<std::string> head{"/PREP7", "! Coordinate systems", "! activate reference system = basic", "CSYS, 0", "CSYS, 0",
                                  "K,       1,  0.0000000000E+00,  0.0000000000E+00,  1.0000000000E+01",
                                  "K,       2,  1.0000000000E+00,  0.0000000000E+00,  1.0000000000E+01",
                                  "K,       3,  0.0000000000E+00,  1.0000000000E+00,  1.0000000000E+01",
                                  "CSKP,   10005, CART, 1, 2, 3", "KDELE, 1, 3", "! Nodes", "CSYS,   10005",
                                  "N,       1,  1.0000000000E+00,  2.0000000000E+00,  1.0000000000E+00"};
    ASSERT_GT(lines.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
    auto at = std::find(lines.begin(), lines.end(), "! 2D Elements");
    ASSERT_NE(at, lines.end());
    std::vector<std::string> rest(at, lines.end());
    // Unlike the bulk-data copy, the triangle appears twice, once for each owner. Triangles repeat
    // their last node, and the tetrahedron fills eight places as 1, 2, 3, 3, 5, 5, 5, 5. For the
    // hexahedron the top midside nodes 109 to 112 come before the vertical ones 105 to 108, the
    // reverse of the CHEXA order. TYPE and REAL lines appear only on a change, so the CTETRA, also
    // of property 20, gets no new REAL.
    std::vector<std::string> want{
        "! 2D Elements", "ET,  63, SHELL63", "ET, 281, SHELL281",
        "TYPE,      63", "R,          1,     1.0", "REAL,       1",
        "EN,       1,       1,       2,       3,       4",
        "R,          3,     1.0", "REAL,       3",
        "EN,       2,       3,       4,       5,       5",
        "EN,       2,       3,       4,       5,       5",
        "! 3D Elements", "ET,  45, SOLID45", "ET,  95, SOLID95",
        "TYPE,      95", "R,         20,     1.0", "REAL,      20",
        "EN,       3,       1,       2,       3,       4,       5,       6,       7,       8",
        "EMORE,           101,     102,     103,     104,     109,     110,     111,     112",
        "EMORE,           105,     106,     107,     108",
        "TYPE,      45",
        "EN,       4,       1,       2,       3,       3,       5,       5,       5,       5",
    };
    EXPECT_EQ(rest, want);
}

TEST(ModelCopy, OnlyRectangularSystemsAreCopied)
{
    test::ModelRun run;
    run.addcord(6, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    run.buildtable();
    writecopyprp(run.ctx, {}, {}, {});
    writecopybdf(run.ctx, {}, {}, {});
    EXPECT_EQ(test::readfile(run.path("job_copy.prp")),
              "/PREP7\n! Coordinate systems\n! activate reference system = basic\nCSYS, 0\n! Nodes\n! 2D Elements\n"
              "ET,  63, SHELL63\nET, 281, SHELL281\n! 3D Elements\nET,  45, SOLID45\nET,  95, SOLID95\n");
    // The bulk-data copy has no fixed header, so without a rectangular system, nodes or elements
    // it is empty, while the ANSYS copy still has its headings and element types.
    EXPECT_EQ(test::readfile(run.path("job_copy.bdf")), "");
}

TEST(ModelCopy, IdsTooLongForTheirFieldStop)
{
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    NodeRec n;
    // The grid id has nine digits: it fits the 16-column field of a GRID* card but not the
    // 8-column field of an element card.
    n.i = {1, 123456789, 0, 0, 0};
    ElemRec e;
    // The four leading values are owner, node count, element id and property.
    e.at(1) = 1;
    e.at(2) = 3;
    e.at(3) = 5;
    e.at(4) = 1;
    // All three corners point to the first entry of nodes, so the long id is reached through the
    // list.
    e.grid(1) = e.grid(2) = e.grid(3) = 1;
    std::vector<NodeRec> nodes{n};
    EXPECT_EQ(run.stopcode([&] { writecopybdf(run.ctx, {e}, nodes, {1}); }), 1);
    EXPECT_NE(run.screen.find("123456789"), std::string::npos);
}

}  // namespace
}  // namespace marvex
