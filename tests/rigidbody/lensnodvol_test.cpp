// Lens nodal volumes: each lens solid's volume, cut into tetrahedra, shared equally by its
// nodes; the shares of a lens sum to its volume whatever the node ordering.
#include <gtest/gtest.h>

#include <numeric>

#include "rigidbody/lensnodvol.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

struct LensnodvolLens {
    GridArrays g;
    ElemTable elems;
    std::vector<double> vol;

    explicit LensnodvolLens(const std::vector<std::array<double, 3>>& pts)
    {
        creategridarrays(g, static_cast<std::int64_t>(pts.size()), 1);
        g.ngt = static_cast<std::int64_t>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) g.gridxyz[i] = {pts[i][0], pts[i][1], pts[i][2]};
    }
    void add(int owner, std::initializer_list<int> positions)
    {
        ElemRec e;
        e.at(1) = owner;
        e.at(2) = static_cast<int>(positions.size());
        e.at(3) = static_cast<int>(elems.size()) + 1;
        int j = 1;
        for (int p : positions) e.grid(j++) = p;
        elems.push_back(e);
    }
    double total() const { return std::accumulate(vol.begin(), vol.end(), 0.0); }
};

const std::vector<std::array<double, 3>> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST(LensNodalVolumes, UnitCubeInEitherOrderGivesAnEighthPerNode)
{
    for (bool flipped : {false, true}) {
        LensnodvolLens lens(kCube);
        if (flipped) lens.add(-1, {5, 6, 7, 8, 1, 2, 3, 4});
        else lens.add(-1, {1, 2, 3, 4, 5, 6, 7, 8});
        lensnodvol(lens.elems, lens.g, lens.vol);
        for (double v : lens.vol) EXPECT_NEAR(v, 0.125, 1e-15);
        EXPECT_NEAR(lens.total(), 1.0, 1e-15);
    }
}

TEST(LensNodalVolumes, QuadraticTetrahedronSharesWithItsMidsideNodes)
{
    std::vector<std::array<double, 3>> pts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 6; ++k) pts.push_back({0.1 * k, 0.0, 0.0});
    LensnodvolLens lens(pts);
    lens.add(-2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    lensnodvol(lens.elems, lens.g, lens.vol);
    for (double v : lens.vol) EXPECT_NEAR(v, 1.0 / 60.0, 1e-15);
}

TEST(LensNodalVolumes, HexaAndWedgeLensSumToTheLensVolume)
{
    // A unit cube cut into two wedges along its diagonal plane, stacked on a hexahedron of
    // height 2: lens volume 1 + 2.
    std::vector<std::array<double, 3>> pts = kCube;
    for (const auto& p : kCube) pts.push_back({p[0], p[1], p[2] - 2.0});
    LensnodvolLens lens(pts);
    lens.add(-1, {1, 2, 3, 5, 6, 7});             // wedge: triangle (1,2,3) up to (5,6,7)
    lens.add(-1, {1, 3, 4, 5, 7, 8});             // wedge: triangle (1,3,4) up to (5,7,8)
    lens.add(-1, {9, 10, 11, 12, 1, 2, 3, 4});    // hexahedron below
    lens.add(3, {1, 2, 3, 4});                    // a surface element: no share
    lens.add(-1, {1, 2, 3});                      // not a solid: no share
    lensnodvol(lens.elems, lens.g, lens.vol);
    EXPECT_NEAR(lens.total(), 3.0, 1e-14);
    // Node 1 is shared by both wedges and the hexahedron.
    EXPECT_NEAR(lens.vol[0], 0.5 / 6 + 0.5 / 6 + 2.0 / 8, 1e-15);
    EXPECT_NEAR(lens.vol[12], 0.0, 0.0);  // node 13 (bottom of an unused column) belongs to no element
}

TEST(LensNodalVolumes, PyramidAndNoLensElements)
{
    std::vector<std::array<double, 3>> pts = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 3}};
    LensnodvolLens lens(pts);
    lens.add(-1, {1, 2, 3, 4, 5});
    lensnodvol(lens.elems, lens.g, lens.vol);
    EXPECT_NEAR(lens.total(), 4.0, 1e-14);  // base 4, height 3
    LensnodvolLens none(pts);
    none.add(1, {1, 2, 3, 4});
    lensnodvol(none.elems, none.g, none.vol);
    EXPECT_EQ(none.total(), 0.0);
}

}  // namespace
}  // namespace marvex
