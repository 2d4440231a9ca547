// The created surface elements of quadratic solids ("<job>_surf.bdf", PARAM OUT2D YES)
// read back through the element card reader: the six-node and eight-node faces, the
// latter with its continuation line, must read back with the ids written and the grids of
// the element the table holds.
#include <gtest/gtest.h>

#include "../model/bulkreadback.hpp"
#include "../model/modeltest.hpp"
#include "driver/surfelements.hpp"

namespace marvex {
namespace {

// A solid record of slot 1: its grids in the element's node order from position 1.
ElemRec solid(int eid, int nn, std::vector<int> grids)
{
    ElemRec e;
    e.at(1) = 1;
    e.at(2) = nn;
    e.at(3) = eid;
    e.at(4) = 7;
    int j = 1;
    for (int g : grids) e.grid(j++) = g;
    return e;
}

TEST(SurfElementsRoundTrip, QuadraticFacesReadBackAsCreated)
{
    // Slot 1 (surface 5) holds the corner and mid-side grids of one face of a 20-node
    // hexahedron (1-4 and 9-12) and of a 10-node tetrahedron (2, 3, 9 with mid-sides 21-23).
    test::ModelRun run;
    run.addslot(5, 2);
    run.ctx.iparam[7] = 1;  // OUT2D YES
    const std::vector<int> on = {1, 2, 3, 4, 9, 10, 11, 12, 21, 22, 23, 31, 32, 33, 34};
    GridArrays g;
    creategridarrays(g, static_cast<std::int64_t>(on.size()), 1);
    g.ngt = static_cast<std::int64_t>(on.size());
    for (std::size_t i = 0; i < on.size(); ++i) g.gridtab[i] = {1, on[i], 0, 0, 0};
    ModelTables model;
    std::vector<int> hex20;
    for (int k = 1; k <= 20; ++k) hex20.push_back(k);
    // Tetrahedron 2, 3, 31, 40 with mid-sides on edges 1-2, 2-3, 3-1 on the surface.
    model.tmp3dtab = {solid(100, 20, hex20), solid(200, 10, {2, 3, 31, 40, 32, 33, 34, 41, 42, 43})};
    ElemCounts& c = run.ctx.model.elmcnt;
    c.tempslot[1] = 2;
    c.temptotal = 2;
    surfelements(run.ctx, model, g);
    run.ctx.io.closeall();
    ASSERT_EQ(model.elemtab.size(), 2u) << run.screen;

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, run.path("job_surf.bdf"), false);
    EXPECT_TRUE(read.others.empty());
    ASSERT_EQ(read.elems.size(), 2u);
    const NasElem types[] = {NasElem::CQUAD8, NasElem::CTRIA6};
    for (std::size_t k = 0; k < 2; ++k) {
        ElemView e = model.elemtab[k];
        const NasElemCard& r = read.elems[k];
        EXPECT_EQ(r.type, types[k]);
        EXPECT_EQ(r.eid, 8000001 + static_cast<int>(k));
        EXPECT_EQ(r.pid, 8000005);
        for (int j = 1; j <= e.nn(); ++j) EXPECT_EQ(r.g[static_cast<std::size_t>(j - 1)], e.grid(j)) << "element " << k << " grid " << j;
        for (int j = e.nn() + 1; j <= 20; ++j) EXPECT_EQ(r.g[static_cast<std::size_t>(j - 1)], 0);
    }
}

}  // namespace
}  // namespace marvex
