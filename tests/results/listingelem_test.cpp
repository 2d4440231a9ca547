// The element listing reader: the type table, the classification of shells, axisymmetric
// elements and (degenerate) solids, selection by property, element range and named
// component within an assembly instance, the model copy cards, the format error; and the
// model read of an ANSYS listing, which now keeps the elements its surfaces select.
#include <gtest/gtest.h>

#include "../model/listingtest.hpp"
#include "driver/readmodel.hpp"
#include "results/listingelem.hpp"

namespace marvex {
namespace {

// Types: 1 shell 181, 2 brick 186 (with mid-side nodes), 3 tetrahedron 187, 4 an unknown
// number, 5 brick 185 (listed twice: the last row counts).
const char* const kListingelemListing = R"( VERSION  2019R1
 TYPE OUTPUT
 1 181
 2 186
 3 187
 4 999
 5 45
 5 185
 END TYPE
 ELEMENT OUTPUT
 10 0 7 1 1 2 3 3 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 11 0 7 1 1 2 5 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 20 0 8 2 1 2 3 3 5 6
 7 7 113 114 115 116 117 118 119 120
 121 122 123 124
 30 0 9 3 1 2 3 5 109 110
 111 112 113 114 0 0 0 0 0 0
 0 0 0 0
 40 0 7 4 1 2 3 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 41 0 7 8 1 2 3 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 45 0 8 5 1 2 3 3 5 5
 5 5 0 0 0 0 0 0 0 0
 0 0 0 0
 END ELEMENT
)";

std::vector<int> listingelem_grids(ElemView r)
{
    std::vector<int> g;
    for (int j = 1; j <= r.nn(); ++j) g.push_back(r.grid(j));
    return g;
}

TEST(ListingElem, ClassifiesSelectsAndCountsElements)
{
    test::ModelRun run;
    RunContext& ctx = run.ctx;
    ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.openreport();
    run.model(kListingelemListing, "model.lis");
    run.addslot(10, 1);
    run.addrange(10, 7, 7);
    run.addrange(10, 7, 7);  // an overlapping entry keeps the element twice
    run.addslot(20, 1);
    run.addrange(20, 8, 8);
    run.addlens(1, 2, 1);
    run.addlensrange(1, 20, 30);
    ctx.outopts.outnas = Outnas::Debug;
    ASSERT_TRUE(ctx.io.open(ctx.units.copybdf, run.path("job_copy.bdf"), FileStatus::Unknown));
    readelemout(ctx);
    ctx.io.close(ctx.units.copybdf);

    const auto& kept = ctx.model.keptrecs;
    ASSERT_EQ(kept.size(), 6u);
    // Shells of slot 1: the triangle of a 181 with N3 = N4, then the quadrilateral.
    EXPECT_EQ(kept[0].owner(), 1);
    EXPECT_EQ(kept[0].eid(), 10);
    EXPECT_EQ(kept[0].pid(), 7);  // the property the selection tested
    EXPECT_EQ(listingelem_grids(kept[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(kept[1].eid(), 10);
    EXPECT_EQ(listingelem_grids(kept[2]), (std::vector<int>{1, 2, 5, 4}));
    // Lens 1 by element range: the prism of a degenerate 186 with its nine mid-side nodes,
    // and the ten-node tetrahedron.
    EXPECT_EQ(kept[4].owner(), -1);
    EXPECT_EQ(listingelem_grids(kept[4]), (std::vector<int>{1, 2, 3, 5, 6, 7, 113, 114, 116, 121, 122, 123, 117, 118, 120}));
    EXPECT_EQ(listingelem_grids(kept[5]), (std::vector<int>{1, 2, 3, 5, 109, 110, 111, 112, 113, 114}));
    EXPECT_EQ(ctx.model.elmcnt.total, 6);
    EXPECT_EQ(ctx.model.elmcnt.perslot[1], 4);
    EXPECT_EQ(ctx.model.elmcnt.perlens[1], 2);
    // The solids of property 8 are temporary 3-D elements of slot 2: corners, then mid-side.
    const auto& temp = ctx.model.temprecs;
    ASSERT_EQ(temp.size(), 2u);
    EXPECT_EQ(temp[0].owner(), 2);
    EXPECT_EQ(temp[0].nn(), 15);
    EXPECT_EQ(temp[0].at(11), 0);  // the corner positions after the six corners
    EXPECT_EQ(temp[0].at(13), 113);
    EXPECT_EQ(temp[1].eid(), 45);  // the 185 (last row of type 5) is a four-node tetrahedron
    EXPECT_EQ(temp[1].nn(), 4);
    EXPECT_EQ(ctx.model.elmcnt.temptotal, 2);

    auto copy = test::splitlines(test::readfile(run.dir / "job_copy.bdf"));
    ASSERT_EQ(copy.size(), 8u);  // unknown types get no card
    EXPECT_EQ(copy[0], "CTRIA3        10       7       1       2       3");
    EXPECT_EQ(copy[1], "CQUAD4        11       7       1       2       5       4");
    EXPECT_EQ(copy[2], "CPENTA        20       8       1       2       3       5       6       7");
    EXPECT_EQ(copy[3], "             113     114     116     121     122     123     117     118");
    EXPECT_EQ(copy[4], "             120");
    EXPECT_EQ(copy[5], "CTETRA        30       9       1       2       3       5     109     110");
    EXPECT_EQ(copy[7], "CTETRA        45       8       1       2       3       5");
}

TEST(ListingElem, InstancesAndNamedComponents)
{
    test::ModelRun run;
    RunContext& ctx = run.ctx;
    ctx.runcontrol.feaprog = FeaProg::Abaqus;
    test::cellassembly(ctx);  // instances 1 Cell, 2 Cell/Bracket-1, 3 Cell/Bracket-2
    run.model(R"( TYPE OUTPUT
 1 181
 END TYPE
 ELEMENT OUTPUT
 10 0 7 1 1 2 3 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 $INS:Cell/Bracket-1
 10 0 7 1 11 12 13 14 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 $INS:Bracket-1/Cell
 10 0 7 1 21 22 23 24 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
)",
              "model.lis");
    run.addslot(1, 1);
    test::addrange(run, 1, 7, 7, 0);  // elements of no instance
    run.addslot(2, 1);
    test::addrange(run, 2, 7, 7, 2);  // elements of Cell/Bracket-1
    run.addslot(3, 4);
    test::addcomp(ctx, 3, "PADS", 2);
    CompTab& tab = ctx.model.comptab;
    tab.ncomp = 1;
    tab.compnam = {"", padto("PADS", 64)};
    tab.compinst = {0, 2};
    tab.nelem = 2;
    tab.compelem = {{0, 0, 0}, {2, 1, 10}, {2, 1, 10}};  // listed twice: kept twice
    readelemout(ctx);
    std::vector<std::pair<int, int>> got;
    for (ElemView r : ctx.model.keptrecs) got.emplace_back(r.owner(), r.grid(1));
    // The third element's path is no instance of the deck: nothing takes it.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {2, 11}, {3, 11}, {3, 11}}));
}

TEST(ListingElem, BadLinesStopWithTheFormatError)
{
    const std::string bad[] = {
        " TYPE OUTPUT\n 1 181x\n END TYPE\n",
        " TYPE OUTPUT\n 1 181\n END TYPE\n ELEMENT OUTPUT\n 10 0 7 1 1 2 3 4 0 0\n 0 0 0 0 0\n 0 0 0 0\n",
        " TYPE OUTPUT\n 1 181\n END TYPE\n ELEMENT OUTPUT\n 10 0 7 1 1 2 3 4 0 0\n 0 0 0 0 0 0 0 0 0 0\n 0 0 O 0\n",
    };
    for (const std::string& text : bad) {
        test::ModelRun run;
        run.ctx.runcontrol.feaprog = FeaProg::Ansys;
        run.openreport();
        run.model(text, "model.lis");
        run.addslot(1, 1);
        run.addrange(1, 7, 7);
        EXPECT_EQ(run.stopcode([&] { readelemout(run.ctx); }), 1);
        EXPECT_NE(run.report().find(" **Format Error while reading elements       "), std::string::npos) << text;
        EXPECT_NE(run.report().find("model.lis, line"), std::string::npos);
    }
    // No blocks, or a file that ends inside one: the elements read so far stand.
    test::ModelRun run;
    run.model(" TYPE OUTPUT\n 1 181\n END TYPE\n ELEMENT OUTPUT\n 10 0 7 1 1 2 3 4 0 0\n 0 0 0 0 0 0 0 0 0 0\n"
              " 0 0 0 0\n 11 0 7 1 1 2 3 4 0 0\n",
              "model.lis");
    run.addslot(1, 1);
    run.addrange(1, 7, 7);
    EXPECT_EQ(run.stopcode([&] { readelemout(run.ctx); }), -1);
    EXPECT_EQ(run.ctx.model.elmcnt.total, 1);
}

// The model read of an ANSYS listing whose surface selects elements by property keeps the
// elements and, through them, their nodes.
TEST(ListingElem, ModelReadKeepsSelectedElementsAndTheirNodes)
{
    test::ModelRun run;
    RunContext& ctx = run.ctx;
    ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.openreport();
    run.model(R"( TYPE OUTPUT
 1 181
 END TYPE
 ELEMENT OUTPUT
 10 0 7 1 1 2 3 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 11 0 8 1 3 4 5 6 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 END ELEMENT
 NODE OUTPUT
 1 0.0 0.0 0.0
 2 1.0 0.0 0.0
 3 1.0 1.0 0.0
 4 0.0 1.0 0.0
 5 2.0 1.0 0.0
 6 2.0 0.0 0.0
 END NODE
)",
              "model.lis");
    run.addslot(10, 1);
    run.addrange(10, 7, 7);
    ModelTables tables;
    ASSERT_EQ(run.stopcode([&] { readmodel(ctx, tables); }), -1) << run.screen;
    EXPECT_EQ(ctx.model.elmcnt.total, 1);
    EXPECT_EQ(tables.elemtab.size(), 1u);
    EXPECT_EQ(ctx.model.nodcnt.total, 4);
    EXPECT_NE(run.screen.find(listdirected({"  Number 2D+3D Elements Retained =", 1})), std::string::npos);
    EXPECT_EQ(run.screen.find("NO Nodes found"), std::string::npos);
}

}  // namespace
}  // namespace marvex
