// The slumped model of an internally meshed run ("<job>_slmp.bdf") read back through the
// model's card readers: every shell element of a meshed face or surface must read back
// with its ids and grids, every grid such an element names must have a GRID card, and each
// GRID card must put its grid where the node record of that grid lies (nine significant
// digits), whatever system it is written in.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "../model/bulkreadback.hpp"
#include "../shapes/runsupport.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "records/cordtab.hpp"
#include "surface/meshelems.hpp"
#include "surface/meshpattern.hpp"
#include "surface/meshsurfs.hpp"

namespace marvex {
namespace {

using testing::openfile;
using testing::TempDir;

constexpr int kP = 1000;

// Lens 7 between two flat faces (slot 1 in basic, slot 2 in a frame 5 above and turned
// about z), meshed with `shape` and v layers; slot 3 a meshed surface of its own.
struct MeshRun {
    RunContext ctx;
    std::string screen;
    MeshRun(int shape, int v)
    {
        ctx.io.capturescreen(&screen);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        CordEntry up;
        up.id = 20;
        up.origin = {0, 0, 5};
        up.m = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
        appendcord(ctx.cordtab, up);
        ctx.cardcounts.nslot = 3;
        ctx.cardcounts.lens = 1;
        for (std::size_t s = 1; s <= 3; ++s) ctx.surftab.id[s] = 10 + static_cast<int>(s);
        ctx.surftab.vcid[2] = ctx.surftab.fcid[2] = 20;
        LensTable& l = ctx.lenstab;
        l.id[1] = 7;
        l.sel[1] = 5;
        l.sid1[1] = 1;
        l.sid2[1] = 2;
        l.meshshape[1] = shape;
        l.meshid0[1] = kP;
        l.meshn[1] = 2;
        l.meshm[1] = 1;
        l.meshl[1] = v;
        l.meshsize1[1] = {1.25, 0.75};
        l.meshsize2[1] = {2, 1.5};
        ctx.surftab.seltype[3] = 5;
        ctx.surftab.meshshape[3] = meshcode::kElli;
        ctx.surftab.meshid0[3] = 5000;
        ctx.surftab.meshn[3] = 1;
        ctx.surftab.meshgsize[3] = ctx.surftab.meshesize[3] = 1.5;
        ctx.outopts.diagprt = 0;
    }
    ~MeshRun() { ctx.io.capturescreen(nullptr); }
};

TEST(MeshElemsRoundTrip, SlumpedModelHoldsEveryMeshedGridAndElement)
{
    for (int shape : {meshcode::kRectq, meshcode::kRectt}) {
        SCOPED_TRACE(shape);
        TempDir tmp;
        MeshRun run(shape, 2);
        const std::string bdf = openfile(run.ctx, tmp, run.ctx.units.slmpbdf, "job_slmp.bdf");
        openfile(run.ctx, tmp, run.ctx.units.slmpvec, "job_slmp.vec");
        meshsurfs(run.ctx);
        meshelems(run.ctx);
        run.ctx.io.closeall();

        RunContext back;
        resetcord(back.cordtab);
        test::BulkBack read = test::readbulkback(back, bdf, false);
        EXPECT_TRUE(read.others.empty());

        // Elements: each shell of a face or surface once, as meshed. The slumped model
        // holds the meshed faces only: the lens solids and the grids of the interior
        // layers stay out of it.
        std::vector<ElemRec> recs;
        for (ElemView r : run.ctx.model.keptrecs)
            if (r.owner() > 0) recs.push_back(r.toRec());
        ASSERT_EQ(read.elems.size(), recs.size());
        for (std::size_t k = 0; k < recs.size(); ++k) {
            EXPECT_EQ(read.elems[k].eid, recs[k].eid());
            EXPECT_EQ(read.elems[k].pid, recs[k].pid());
            for (int j = 1; j <= recs[k].nn(); ++j)
                EXPECT_EQ(read.elems[k].g[static_cast<std::size_t>(j - 1)], recs[k].grid(j)) << "element " << recs[k].eid();
        }

        // Grids: one card per grid id, at the place of its node records (in basic).
        std::map<int, Vec3> cards;
        for (const GridCard& g : read.grids) {
            EXPECT_FALSE(cards.contains(g.gid)) << "grid " << g.gid << " written twice";
            Vec3 basic{}, nat{};
            transpt(run.ctx, 0, g.cp, g.xyz, basic, nat);
            cards[g.gid] = basic;
        }
        std::set<int> named;
        for (ElemView e : recs)
            for (int j = 1; j <= e.nn(); ++j) named.insert(e.grid(j));
        for (int gid : named) EXPECT_TRUE(cards.contains(gid)) << "element grid " << gid << " has no GRID card";
        for (const NodeRec& n : run.ctx.model.noderecs) {
            if (n.owner() < 0) continue;  // the lens's own records: its faces again and its interior
            auto it = cards.find(n.gid());
            if (it == cards.end()) {
                ADD_FAILURE() << "node " << n.gid() << " of owner " << n.owner() << " has no GRID card";
                continue;
            }
            Vec3 basic{}, nat{};
            transpt(run.ctx, 0, n.i[4], {n.x[0], n.x[1], n.x[2]}, basic, nat);
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(it->second[c], basic[c], 1e-8 * (1 + std::abs(basic[c]))) << "grid " << n.gid() << " value " << c;
        }
    }
}

}  // namespace
}  // namespace marvex
