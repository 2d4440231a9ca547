// Faces of solid elements on a surface: the corners found decide the face, written in the
// solid's face-table order with its mid-side nodes; a mid-side node off the surface is
// named in a warning and no face is made; axisymmetric plane elements give edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "surface/surf3delem.hpp"

namespace marvex {
namespace {

// A solid of b nodes whose node j has grid id 100 + j, on slot 1 (surface id 7) holding
// the grids of the listed node positions.
struct FaceCase {
    const char* name;
    int b;
    std::vector<int> onsurface;  // node positions whose grids are on the surface
    bool axisym;
    int flag;
    std::vector<int> face;       // node positions of the face, in order
};

struct FaceRun {
    RunContext ctx;
    std::string screen;
    std::unordered_set<std::uint64_t> ongrids;
    FaceRun()
    {
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.surftab.id[1] = 7;
    }
};

ElemRec solidof(int b)
{
    ElemRec e;
    e.at(1) = 1;
    e.at(2) = b;
    e.at(3) = 500;
    e.at(4) = 9;
    for (int j = 1; j <= b; ++j) e.grid(j) = 100 + j;
    return e;
}

TEST(SolidFaces, FaceTablesAndCornerScan)
{
    const std::vector<FaceCase> cases = {
        {"hexa top", 8, {5, 6, 7, 8}, false, 1, {5, 8, 7, 6}},
        {"hexa20 top", 20, {5, 6, 7, 8, 17, 18, 19, 20}, false, 1, {5, 8, 7, 6, 20, 19, 18, 17}},
        {"hexa folded: first four found form no face", 8, {1, 2, 3, 5, 6, 7}, false, 0, {}},
        {"hexa six corners, first four a face", 8, {1, 2, 3, 4, 5, 6}, false, 1, {1, 2, 3, 4}},
        {"tetra 1 2 4", 4, {1, 2, 4}, false, 1, {1, 4, 2}},
        {"tetra10 2 3 4", 10, {2, 3, 4, 6, 9, 10}, false, 1, {2, 4, 3, 9, 10, 6}},
        {"pyramid13 base", 13, {1, 2, 3, 4}, false, 1, {1, 2, 3, 4}},
        {"pyramid side", 5, {2, 3, 5}, false, 1, {2, 5, 3}},
        {"wedge quad side", 6, {1, 3, 4, 6}, false, 1, {1, 3, 6, 4}},
        {"wedge top", 6, {4, 5, 6}, false, 1, {4, 6, 5}},
        {"two corners only", 8, {1, 2}, false, 0, {}},
        {"axisymmetric quad8 edge", 8, {2, 3}, true, 2, {2, 3, 6}},
        {"axisymmetric quad4 edge", 4, {4, 1}, true, 1, {4, 1}},
        {"axisymmetric tria6 edge", 6, {3, 1}, true, 2, {3, 1, 6}},
        {"axisymmetric diagonal", 4, {1, 3}, true, 0, {}},
    };
    for (const FaceCase& k : cases) {
        FaceRun run;
        run.ctx.runcontrol.axisym = k.axisym ? 1 : 0;
        for (int pos : k.onsurface) run.ongrids.insert(slotgridkey(1, 100 + pos));
        int flag = -1;
        ElemRec face;
        surf3delem(run.ctx, 1, run.ongrids, solidof(k.b), flag, face);
        EXPECT_EQ(flag, k.flag) << k.name;
        if (k.flag == 0) continue;
        std::vector<int> got;
        for (int j = 1; j <= face.nn(); ++j) got.push_back(face.grid(j) - 100);
        EXPECT_EQ(got, k.face) << k.name;
        EXPECT_EQ(face.owner(), 1);
        EXPECT_EQ(face.eid(), 500);
        EXPECT_EQ(face.pid(), 9);
        for (int j = face.nn() + 1; j <= 20; ++j) EXPECT_EQ(face.grid(j), 0) << k.name;
        EXPECT_TRUE(run.screen.empty()) << k.name;
    }
}

TEST(SolidFaces, MidsideNodeOffTheSurfaceIsNamedAndNoFaceIsMade)
{
    FaceRun run;
    for (int pos : {5, 6, 7, 8, 17, 18, 20}) run.ongrids.insert(slotgridkey(1, 100 + pos));
    ElemRec hexa = solidof(20);
    hexa.grid(18) = 0;  // a mid-side grid missing from the record is off the surface as well
    int flag = -1;
    ElemRec face;
    surf3delem(run.ctx, 1, run.ongrids, hexa, flag, face);
    EXPECT_EQ(flag, 0);
    EXPECT_NE(run.screen.find("  **Warning: Node Id=     119 in 3D Elem Id=     500  NOT on SID =       7\n"
                              "    Associated corners are on the surface.  2D elem NOT created.\n"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("  **Warning: Node Id=       0 in 3D Elem Id="), std::string::npos) << run.screen;
}

TEST(SolidFaces, NodeOnSurfaceIsAHashLookupPerSlot)
{
    std::unordered_set<std::uint64_t> on{slotgridkey(2, 42)};
    EXPECT_EQ(nodonsurf(42, 2, on), 1);
    EXPECT_EQ(nodonsurf(42, 1, on), 0);
    EXPECT_EQ(nodonsurf(43, 2, on), 0);
}

}  // namespace
}  // namespace marvex
