// Mesh elements and mesh grids of surfaces and lens solids: the numbering of a lens's
// faces, grid layers and solids, six-node solids under triangle faces, a lens without
// element layers, the node records of faces and interior layers, and a surface without a
// mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../shapes/runsupport.hpp"
#include "run/runcontext.hpp"
#include "records/cordtab.hpp"
#include "surface/meshelems.hpp"
#include "surface/meshpattern.hpp"
#include "surface/meshsurfs.hpp"

namespace marvex {
namespace {

using testing::filelines;
using testing::openfile;
using testing::TempDir;

constexpr int kP = 1000;

// Two flat faces: slot 1 in the basic frame, slot 2 in a frame 5 above it; lens 1 meshes
// them with shape `shape`, n = m = 1 and v layers. Slot 3 is a meshed surface.
struct LensRun {
    RunContext ctx;
    std::string screen;

    LensRun(int shape, int v, int surfshape = meshcode::kNone)
    {
        ctx.io.capturescreen(&screen);
        ctx.runcontrol.soltype = SolType::Mesh;
        CordEntry up;
        up.id = 20;
        up.origin = {0, 0, 5};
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
        l.meshn[1] = 1;
        l.meshm[1] = 1;
        l.meshl[1] = v;
        l.meshsize1[1] = {1, 1};
        l.meshsize2[1] = {2, 2};
        ctx.surftab.seltype[3] = 5;
        ctx.surftab.meshshape[3] = surfshape;
        ctx.surftab.meshid0[3] = 5000;
        ctx.outopts.diagprt = 1;
    }
    ~LensRun() { ctx.io.capturescreen(nullptr); }
};

TEST(MeshElems, LensOfTwoLayersNumbersFacesAndSolids)
{
    LensRun run(meshcode::kRectq, 2);
    meshelems(run.ctx);
    const auto& recs = run.ctx.model.keptrecs;
    ASSERT_EQ(recs.size(), 16u);  // 4 + 4 face quads, 2 x 4 solids
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(recs[k].owner(), 1);
        EXPECT_EQ(recs[k].eid(), kP + 1 + k);
        EXPECT_EQ(recs[k].pid(), kP);
        EXPECT_EQ(recs[4 + k].owner(), 2);
        EXPECT_EQ(recs[4 + k].eid(), kP + 5 + k);
        EXPECT_EQ(recs[4 + k].pid(), kP + 1);
        // The second face's grids are the first face's plus v * nn.
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(recs[4 + k].grid(j), recs[k].grid(j) + 2 * 9);
    }
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 4; ++k) {
            ElemView s = recs[static_cast<std::size_t>(8 + 4 * i + k)];
            EXPECT_EQ(s.owner(), -1);
            EXPECT_EQ(s.nn(), 8);
            EXPECT_EQ(s.eid(), kP + 9 + 4 * i + k);
            EXPECT_EQ(s.pid(), kP + 2);
            for (int j = 1; j <= 4; ++j) {
                EXPECT_EQ(s.grid(j), recs[k].grid(j) + i * 9);
                EXPECT_EQ(s.grid(4 + j), recs[k].grid(j) + (i + 1) * 9);
            }
        }
    }
    const ElemCounts& c = run.ctx.model.elmcnt;
    EXPECT_EQ(c.total, 16);
    EXPECT_EQ(c.perslot[1], 4);
    EXPECT_EQ(c.perslot[2], 4);
    EXPECT_EQ(c.perlens[1], 8);
    // The copied mesh values of the faces.
    EXPECT_EQ(run.ctx.surftab.meshshape[2], meshcode::kRectq);
    EXPECT_EQ(run.ctx.surftab.meshgsize[2], 2.0);
}

TEST(MeshElems, TriangleFacesGiveSixNodeSolidsAndListingLines)
{
    TempDir tmp;
    LensRun run(meshcode::kRectt, 1);
    run.ctx.iparam[12] = 1;
    std::string list = openfile(run.ctx, tmp, run.ctx.units.meshtxt, "job_mesh.txt");
    meshelems(run.ctx);
    run.ctx.io.closeall();
    const auto& recs = run.ctx.model.keptrecs;
    ASSERT_EQ(recs.size(), 24u);
    const ElemRec s = recs.record(16);
    EXPECT_EQ(s.nn(), 6);
    EXPECT_EQ(s.grid(7), 0);
    EXPECT_EQ(s.grid(8), 0);
    EXPECT_EQ(s.grid(4), recs[0].grid(1) + 9);
    std::vector<std::string> lines = filelines(list);
    std::string penta = "CPENTA  " + fmt_i(s.eid(), 8) + fmt_i(kP + 2, 8);
    for (int j = 1; j <= 6; ++j) penta += fmt_i(s.grid(j), 8);
    EXPECT_NE(std::find(lines.begin(), lines.end(), penta), lines.end());
}

TEST(MeshElems, SurfaceWithoutMeshReportsZero)
{
    LensRun run(meshcode::kRectq, 1);
    run.ctx.lenstab.sel[1] = 0;
    meshelems(run.ctx);
    EXPECT_TRUE(run.ctx.model.keptrecs.empty());
    EXPECT_NE(run.screen.find(" Number of Elements Meshed      =           0"), std::string::npos) << run.screen;
}

TEST(MeshSurfs, LensGridsFacesTwiceAndInteriorLayers)
{
    LensRun run(meshcode::kRectq, 2, meshcode::kElli);
    run.ctx.surftab.meshn[3] = 1;
    run.ctx.surftab.meshgsize[3] = run.ctx.surftab.meshesize[3] = 1;
    meshsurfs(run.ctx);
    const auto& n = run.ctx.model.noderecs;
    // face 1, face 2, both again for the lens, one interior layer; then the surface.
    ASSERT_EQ(n.size(), 9u * 5 + 7);
    for (int i = 0; i < 9; ++i) {
        const NodeRec& f1 = n[static_cast<std::size_t>(i)];
        const NodeRec& f2 = n[static_cast<std::size_t>(9 + i)];
        const NodeRec& b1 = n[static_cast<std::size_t>(18 + i)];
        const NodeRec& b2 = n[static_cast<std::size_t>(27 + i)];
        const NodeRec& mid = n[static_cast<std::size_t>(36 + i)];
        EXPECT_EQ(f1.owner(), 1);
        EXPECT_EQ(f1.gid(), kP + i);
        EXPECT_EQ(f2.owner(), 2);
        EXPECT_EQ(f2.gid(), kP + 18 + i);
        EXPECT_EQ(f2.i[4], 20);
        EXPECT_EQ(b1.owner(), -1);
        EXPECT_EQ(b1.gid(), f1.gid());
        EXPECT_EQ(b2.owner(), -1);
        EXPECT_EQ(b2.gid(), f2.gid());
        EXPECT_EQ(b2.i[2], 20);  // CP: FCID of the second face
        EXPECT_EQ(b2.i[4], 0);   // VCID of the first face
        EXPECT_DOUBLE_EQ(b2.x[2], 5.0);
        EXPECT_EQ(mid.owner(), -1);
        EXPECT_EQ(mid.gid(), kP + 9 + i);
        // Half-way between the face grids (face 2 has twice the size).
        EXPECT_DOUBLE_EQ(mid.x[0], 1.5 * f1.x[0]);
        EXPECT_DOUBLE_EQ(mid.x[2], 2.5);
    }
    const NodeCounts& c = run.ctx.model.nodcnt;
    EXPECT_EQ(c.total, 52);
    EXPECT_EQ(c.perslot[1], 9);
    EXPECT_EQ(c.perslot[2], 9);
    EXPECT_EQ(c.perlens[1], 27);
    EXPECT_EQ(c.perslot[3], 7);
    EXPECT_EQ(n.back().gid(), 5006);
    EXPECT_NE(run.screen.find(" Number of Nodes Meshed         =           7"), std::string::npos) << run.screen;
}

TEST(MeshSurfs, LensWithoutLayersKeepsItsFacesApart)
{
    LensRun run(meshcode::kPolartr, 0);
    run.ctx.lenstab.meshm[1] = 6;
    meshsurfs(run.ctx);
    meshelems(run.ctx);
    const auto& n = run.ctx.model.noderecs;
    ASSERT_EQ(n.size(), 4u * 7);
    std::set<int> lensids;
    for (const NodeRec& r : n)
        if (r.owner() == -1) lensids.insert(r.gid());
    EXPECT_EQ(lensids.size(), 14u);
    // Face elements only; the second face's elements name the second face's grids.
    const auto& e = run.ctx.model.keptrecs;
    ASSERT_EQ(e.size(), 12u);
    EXPECT_EQ(e[6].grid(1), kP + 7);
}

TEST(MeshSurfs, NegativeLayerCountStops)
{
    LensRun run(meshcode::kRectq, -1);
    std::string screen = testing::screenofstop(run.ctx, [&] { meshelems(run.ctx); });
    EXPECT_NE(screen.find("element layers must not be negative"), std::string::npos) << screen;
    EXPECT_NE(screen.find("MESH of lens id=       7"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex
