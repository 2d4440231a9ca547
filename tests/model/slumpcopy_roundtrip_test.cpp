// The slumped model of a SLUMP run ("<job>_slmp.bdf") read back through the grid card
// reader: it must hold every grid of the model once, the slumped grids at their slumped
// place and the others as the model gave them, in whatever field form the model wrote
// them (small, large or free field).
#include <cmath>
#include <map>

#include "bulkreadback.hpp"
#include "run/transforms.hpp"
#include "driver/readmodel.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

using test::large;
using test::small;

TEST(SlumpCopyRoundTrip, SlumpedModelHoldsEveryGridOfTheModel)
{
    test::ModelRun run;
    run.ctx.runcontrol.soltype = SolType::Slump;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpbdf, run.path("job_slmp.bdf"), FileStatus::Replace));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpvec, run.path("job_slmp.vec"), FileStatus::Replace));
    // Slot 1 slumps (USEZ) the grids inside an aperture of radius 10 onto its flat surface.
    int s = run.addslot(1, 3);
    run.addrange(1, 1, 99);
    run.ctx.surftab.slumpmode[static_cast<std::size_t>(s)] = SlumpMode::Usez;
    run.ctx.surftab.naper[static_cast<std::size_t>(s)] = 1;
    run.ctx.cardcounts.naper = 1;
    run.ctx.apertab.slot[1] = s;
    run.ctx.apertab.shape[1] = 1;
    run.ctx.apertab.d1[1] = 10;
    run.ctx.apertab.d2[1] = 10;
    run.ctx.apertab.frame[1] = AperFrame::Vcid;
    struct Grid {
        int id;
        Vec3 x;
    };
    // Grids 1 and 5 lie inside the aperture; the others outside, in every field form.
    const Grid model[] = {{1, {1, 0, 5}}, {2, {20, 0, 5}}, {3, {-30.5, 2.25, 1.125}}, {4, {12.5, -40.0625, 7.5e-3}},
                          {5, {-2, 3, 4}}, {6, {0.001, 55.5, -6.25}}};
    std::string text = small({"GRID", "1", "", "1.", "0.", "5."}) + small({"GRID", "2", "", "20.", "0.", "5."}) +
                       "GRID,3,,-30.5,2.25,1.125\n" + large({"GRID*", "4", "", "12.5", "-40.0625"}) +
                       large({"*", "7.5-3", ""}) + large({"GRID*", "5", "0", "-2.0", "3.0"}) + large({"*", "4.0"}) +
                       "GRID\t6\t\t.001\t55.5\t-6.25\n";
    run.model(text);
    readinclude(run.ctx);
    readelemnas(run.ctx);
    ElemTable elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, elemtab, run.ctx.model.temprecs);
    EXPECT_EQ(run.ctx.model.nodcnt.slumped[1], 2);
    run.ctx.io.closeall();

    RunContext back;
    resetcord(back.cordtab);
    test::BulkBack read = test::readbulkback(back, run.path("job_slmp.bdf"), false);
    EXPECT_TRUE(read.others.empty());
    std::map<int, const GridCard*> cards;
    for (const GridCard& g : read.grids) {
        EXPECT_FALSE(cards.contains(g.gid)) << "grid " << g.gid << " written twice";
        cards[g.gid] = &g;
    }
    ASSERT_EQ(cards.size(), std::size(model));
    // The grids inside the aperture moved along z onto the flat surface (z = 0 of the slot's
    // frame, here basic); the others stay where the model put them.
    for (const Grid& m : model) {
        ASSERT_TRUE(cards.contains(m.id)) << "grid " << m.id << " missing from the slumped model";
        const GridCard& g = *cards[m.id];
        const bool slumped = m.id == 1 || m.id == 5;
        const Vec3 want{m.x[0], m.x[1], slumped ? 0.0 : m.x[2]};
        Vec3 basic{}, nat{};
        transpt(run.ctx, 0, g.cp, g.xyz, basic, nat);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(basic[c], want[c], 1e-12) << "grid " << m.id << " value " << c;
    }
}

}  // namespace
}  // namespace marvex
