// The bulk-data copy of the kept model read back through the engine's own model readers:
// a run reads a model, writes <job>_copy.bdf, and a second run with the same surfaces and
// lens reads that copy as its model. Both must end with the same coordinate systems, the
// same node list (grid ids, owners and positions in the vertex and fit frames) and the
// same kept elements, to the nine significant digits of the copy's large fields.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "common/fortran_format.hpp"
#include "driver/readmodel.hpp"
#include "model/chkelemgrids.hpp"
#include "records/cordtab.hpp"
#include "model/nastran_include.hpp"
#include "model/modelcopy.hpp"
#include "model/nodelist.hpp"
#include "model/nastran_cord.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

using test::small;

std::string modelcopyrt_grid(int id, double x, double y, double z)
{
    return small({"GRID", std::to_string(id), "", fmt_f(x, 8, 3), fmt_f(y, 8, 3), fmt_f(z, 8, 3)});
}

// A surface (slot 1, property 1), a segmented surface with one segment (property 3) and a
// lens (property 20), all in vertex system 5.
void modelcopyrt_surfaces(test::ModelRun& run)
{
    int s1 = run.addslot(1, 1, 5, 5);
    run.addrange(1, 1, 1);
    int parent = run.addslot(2, 99, 5, 5);
    run.addsegment(3, 1, parent);
    run.addrange(3, 3, 3);
    run.addlens(7, 1, s1);
    run.addlensrange(7, 20, 20);
}

// Every element form the copy writes: 3-, 4-, 6- and 8-node shells and 4-, 10-, 6-, 15-,
// 8- and 20-node solids, so every continuation line of the copy is read back.
std::string elementcards()
{
    return small({"CQUAD4", "1", "1", "1", "2", "3", "4"}) + small({"CTRIA3", "2", "3", "3", "4", "5"}) +
           small({"CTRIA6", "5", "1", "1", "2", "3", "6", "7", "8"}) +
           small({"CQUAD8", "6", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8"}) +
           small({"CHEXA", "3", "20", "1", "2", "3", "4", "5", "6"}) +
           small({"", "7", "8", "101", "102", "103", "104", "105", "106"}) +
           small({"", "107", "108", "109", "110", "111", "112"}) + small({"CTETRA", "4", "20", "1", "2", "3", "5"}) +
           small({"CTETRA", "7", "20", "101", "102", "103", "104", "105", "106"}) +
           small({"", "107", "108", "109", "110"}) + small({"CPENTA", "8", "20", "1", "2", "3", "4", "5", "6"}) +
           small({"CPENTA", "9", "20", "101", "102", "103", "104", "105", "106"}) +
           small({"", "107", "108", "109", "110", "111", "112", "1", "2"}) + small({"", "3"}) +
           small({"CHEXA", "10", "20", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8"});
}

struct ReadModel {
    ElemTable elemtab;
    std::vector<NodeRec> nodes;
};

// The model readers in the driver's order.
ReadModel readback(test::ModelRun& run, const std::string& model)
{
    run.model(model);
    readinclude(run.ctx);
    readcord(run.ctx);
    readelemnas(run.ctx);
    ReadModel m;
    m.elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, m.elemtab, run.ctx.model.temprecs);
    m.nodes = loadnodes(run.ctx);
    chkelemgrids(run.ctx, m.elemtab, m.nodes);
    return m;
}

// An element as owner, node count, id, property and grid ids.
using ElemKey = std::tuple<int, int, int, int, std::vector<int>>;

std::vector<ElemKey> elemkeys(const ReadModel& m)
{
    std::vector<ElemKey> out;
    for (ElemView e : m.elemtab) {
        std::vector<int> gids;
        for (int j = 1; j <= e.nn(); ++j) gids.push_back(m.nodes[static_cast<std::size_t>(e.grid(j) - 1)].gid());
        out.emplace_back(e.owner(), e.nn(), e.eid(), e.pid(), gids);
    }
    return out;
}

void expectsamecord(const CordTab& wrote, const CordTab& read, int id)
{
    int w = findcord(wrote, id), r = findcord(read, id);
    ASSERT_GE(w, 0) << id;
    ASSERT_GE(r, 0) << "system " << id << " not read back";
    const CordEntry& a = wrote.entries[static_cast<std::size_t>(w)];
    const CordEntry& b = read.entries[static_cast<std::size_t>(r)];
    EXPECT_EQ(b.type, a.type);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b.origin[i], a.origin[i], 1e-7 * (1 + std::abs(a.origin[i]))) << id;
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(b.m[i], a.m[i], 1e-7) << id << " axis value " << i;
}

TEST(ModelCopyRoundTrip, BulkDataCopyReadsBackAsTheModelItCopies)
{
    test::ModelRun first("copyw");
    // System 4 turned (its z along basic y) and moved; system 5 given in system 4, so the
    // copy has to resolve it to basic; system 6 is cylindrical and is not copied.
    first.addcord(4, CordKind::Rect, 0, {1, 2, 3}, {1, 3, 3}, {2, 2, 3});
    first.addcord(5, CordKind::Rect, 4, {0.5, -0.25, 10}, {0.5, -0.25, 11}, {1.5, 0.75, 10});
    first.addcord(6, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    modelcopyrt_surfaces(first);
    std::string model = elementcards();
    for (int g = 1; g <= 8; ++g) model += modelcopyrt_grid(g, 1.125 * g, -2.5 * g + 0.001, 10 + g / 3.0);
    for (int g = 101; g <= 112; ++g) model += modelcopyrt_grid(g, 1 + g / 7.0, 1 - g / 9.0, 11 + g / 11.0);
    ReadModel wrote = readback(first, model);
    ASSERT_FALSE(wrote.nodes.empty());
    writecopybdf(first.ctx, wrote.elemtab, wrote.nodes, copyflags(first.ctx, wrote.nodes));

    test::ModelRun again("copyr");
    modelcopyrt_surfaces(again);
    ReadModel read = readback(again, test::readfile(first.path("job_copy.bdf")));

    expectsamecord(first.ctx.cordtab, again.ctx.cordtab, 4);
    expectsamecord(first.ctx.cordtab, again.ctx.cordtab, 5);
    EXPECT_EQ(findcord(again.ctx.cordtab, 6), -1);

    ASSERT_EQ(read.nodes.size(), wrote.nodes.size());
    for (std::size_t k = 0; k < wrote.nodes.size(); ++k) {
        const NodeRec& w = wrote.nodes[k];
        const NodeRec& r = read.nodes[k];
        EXPECT_EQ(r.owner(), w.owner()) << k;
        EXPECT_EQ(r.gid(), w.gid()) << k;
        EXPECT_EQ(r.i[4], w.i[4]) << k;  // vertex system
        for (std::size_t c = 0; c < w.x.size(); ++c)
            EXPECT_NEAR(r.x[c], w.x[c], 1e-7 * (1 + std::abs(w.x[c]))) << "grid " << w.gid() << " value " << c;
    }

    std::vector<ElemKey> a = elemkeys(wrote), b = elemkeys(read);
    EXPECT_EQ(a.size(), 3u + 2u + 6u);  // shells of slot 1, element 2 on parent and segment, lens solids
    // An element that a segmented surface and its segment both keep is copied once, and
    // each owner selects that card again when the copy is read: the records match.
    EXPECT_EQ(std::set<ElemKey>(b.begin(), b.end()), std::set<ElemKey>(a.begin(), a.end()));
    EXPECT_EQ(b.size(), a.size());
}

}  // namespace
}  // namespace marvex
