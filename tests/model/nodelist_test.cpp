// The node list grouped by owner, the element node check and the model copies.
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

std::vector<int> grids_of(ElemView e)
{
    std::vector<int> g;
    for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
    return g;
}

struct Loaded {
    ElemTable elemtab;
    std::vector<NodeRec> nodes;
};

Loaded nodelist_readall(test::ModelRun& run, const std::string& model)
{
    run.model(model);
    readinclude(run.ctx);
    readelemnas(run.ctx);
    Loaded l;
    l.elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, l.elemtab, run.ctx.model.temprecs);
    l.nodes = loadnodes(run.ctx);
    return l;
}

std::string nodelist_grid(int id, double x, double y, double z, int cd = 0)
{
    return small({"GRID", std::to_string(id), "", fmt_f(x, 8, 3), fmt_f(y, 8, 3), fmt_f(z, 8, 3), std::to_string(cd)});
}

TEST(LoadNodes, GroupsByOwnerAndDropsDuplicates)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 9);
    run.addslot(2, 3);
    run.addrange(2, 5, 9);
    // Grid 5 twice at one position (a second id at another position stops the read).
    Loaded l = nodelist_readall(run, nodelist_grid(5, 0, 0, 0) + nodelist_grid(1, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3));
    std::vector<std::pair<int, int>> got;
    for (const NodeRec& r : l.nodes) got.emplace_back(r.owner(), r.gid());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 5}, {1, 1}, {2, 5}}));
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], 2);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[2], 1);
    EXPECT_EQ(run.ctx.model.nodcnt.total, 3);
    EXPECT_EQ(l.nodes[0].i[3], 0);  // the first record of the grid is kept

    test::ModelRun aero;
    aero.ctx.runcontrol.soltype = SolType::Aero;
    aero.addslot(1, 3);
    aero.addrange(1, 1, 9);
    EXPECT_EQ(nodelist_readall(aero, nodelist_grid(5, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3)).nodes.size(), 2u);
}

TEST(LoadNodes, EquationGenerationValuesFollowTheirRecords)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addslot(2, 3);
    // Written as slot 2, slot 1, slot 2, slot 1 with a duplicate: grouped as 1, 1, 2, 2.
    std::vector<std::pair<int, int>> written{{2, 7}, {1, 5}, {2, 8}, {1, 5}, {1, 6}};
    for (std::size_t k = 0; k < written.size(); ++k) {
        NodeRec rec;
        rec.i = {written[k].first, written[k].second, 0, 0, 0};
        run.ctx.model.noderecs.push_back(rec);
        run.ctx.model.nodeeqn.push_back({static_cast<double>(k), 10.0 + static_cast<double>(k), 0.5});
        ++run.ctx.model.nodcnt.total;
        ++run.ctx.model.nodcnt.perslot[static_cast<std::size_t>(written[k].first)];
    }
    std::vector<NodeRec> list = loadnodes(run.ctx);
    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(run.ctx.model.nodeeqn.size(), 4u);
    std::vector<double> first;
    for (std::size_t k = 0; k < list.size(); ++k) {
        first.push_back(run.ctx.model.nodeeqn[k][0]);
        EXPECT_EQ(run.ctx.model.nodeeqn[k][1], 10.0 + run.ctx.model.nodeeqn[k][0]);
    }
    EXPECT_EQ(first, (std::vector<double>{1, 4, 0, 2}));  // the second record of grid 5 in slot 1 is dropped

    // A run without the values keeps none.
    test::ModelRun plain;
    plain.addslot(1, 3);
    NodeRec rec;
    rec.i = {1, 5, 0, 0, 0};
    plain.ctx.model.noderecs.push_back(rec);
    EXPECT_EQ(loadnodes(plain.ctx).size(), 1u);
    EXPECT_TRUE(plain.ctx.model.nodeeqn.empty());
}

TEST(LoadNodes, DuplicateWarningLine)
{
    test::ModelRun run;  // no warnings file and no report: the warning reaches the screen
    run.addslot(12, 3);
    run.addrange(12, 1, 9);
    nodelist_readall(run, nodelist_grid(5, 0, 0, 0) + nodelist_grid(5, 0, 0, 0, 3));
    EXPECT_EQ(run.screen, "  **Warning: duplicate model node ignored=       5  SID=      12\n");
}

TEST(ChkElemGrids, GridIdsBecomeNodeListPositions)
{
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    run.addslot(2, 1);
    run.addrange(2, 2, 2);
    Loaded l = nodelist_readall(run, small({"CTRIA3", "1", "1", "10", "11", "12"}) + small({"CTRIA3", "2", "1", "12", "11", "13"}) +
                                small({"CTRIA3", "3", "2", "20", "21", "22"}) + nodelist_grid(10, 0, 0, 0) + nodelist_grid(11, 1, 0, 0) +
                                nodelist_grid(12, 0, 1, 0) + nodelist_grid(13, 1, 1, 0) + nodelist_grid(20, 0, 0, 0) + nodelist_grid(21, 1, 0, 0) +
                                nodelist_grid(22, 0, 1, 0));
    chkelemgrids(run.ctx, l.elemtab, l.nodes);
    ASSERT_EQ(l.elemtab.size(), 3u);
    EXPECT_EQ(l.elemtab[0].grid(3), l.elemtab[1].grid(1));  // the shared grid 12
    EXPECT_EQ(l.elemtab[2].grid(1), 4 + 1);                  // slot 2 starts after slot 1's 4 nodes
    for (ElemView e : l.elemtab) {
        for (int j = 1; j <= e.nn(); ++j) {
            EXPECT_EQ(l.nodes[static_cast<std::size_t>(e.grid(j) - 1)].owner(), e.owner());
        }
    }
}

TEST(ChkElemGrids, MissingGridStops)
{
    test::ModelRun run;
    run.openreport();
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    Loaded l = nodelist_readall(run, small({"CQUAD4", "1", "1", "10", "11", "12", "99"}) + nodelist_grid(10, 0, 0, 0) + nodelist_grid(11, 1, 0, 0) +
                                nodelist_grid(12, 0, 1, 0));
    EXPECT_EQ(run.stopcode([&] { chkelemgrids(run.ctx, l.elemtab, l.nodes); }), 1);
    EXPECT_EQ(run.screen, listdirected({"**Error, cannot find grid=", 99}) + "\n");
    EXPECT_EQ(run.report(), run.screen);
}

TEST(ChkElemGrids, ConvertedLensElementsCountFromTheirLensesNodes)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 2);
    run.addlens(1, 1, 1);
    run.ctx.model.lenszones.rows = {{1, 1, 1, 3, 0, 0, 0, 0}};
    Loaded l = nodelist_readall(run, nodelist_grid(1, 0, 0, 0) + nodelist_grid(2, 1, 0, 0) + nodelist_grid(3, 0, 1, 0));
    ElemRec e;
    e.at(1) = -1;
    e.at(2) = 3;
    e.grid(1) = 1;
    e.grid(2) = 2;
    e.grid(3) = 3;
    ElemTable lens{e};
    chkelemgrids(run.ctx, lens, l.nodes);
    EXPECT_EQ(grids_of(lens[0]), (std::vector<int>{3, 4, 5}));  // after slot 1's two nodes

    lens[0].grid(3) = 4;  // beyond the lens's own nodes
    lens[0].grid(1) = 1;
    lens[0].grid(2) = 2;
    EXPECT_EQ(run.stopcode([&] { chkelemgrids(run.ctx, lens, l.nodes); }), 1);
}

}  // namespace
}  // namespace marvex
