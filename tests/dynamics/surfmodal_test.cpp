// The modal surface field: the Gram form against the node loop on random fields and
// factors, the vector peak over phase, and the surface RMS of simple node fields.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dyntest.hpp"
#include "dynamics/surfmodal.hpp"

namespace marvex {
namespace {

using cd = std::complex<double>;

TEST(SurfModal, GramFormEqualsTheNodeLoopForFewAndManyGrids)
{
    std::mt19937_64 gen(12345);
    auto uni = [&] { return static_cast<double>(gen() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
    for (int ngrid : {3, 40}) {  // fewer and more grids than the 7 modes
        const int nmode = 7;
        ResultsArray ra = dyntest::resultsof(ngrid + 2, nmode);
        std::vector<std::int64_t> grids;
        std::vector<double> wt(static_cast<std::size_t>(ngrid + 2), 0.0);
        for (int g = 1; g <= ngrid; ++g) {  // entries 1..ngrid; 0 and the last belong elsewhere
            grids.push_back(g);
            wt[static_cast<std::size_t>(g)] = 0.5 + 0.5 * (uni() + 1.0);
            for (int m = 0; m < nmode; ++m) dyntest::normalof(ra, m, g) = uni();
        }
        const SlotModalField gram = slotmodalfield(ra, grids, wt, nmode, SlotFieldForm::Gram);
        const SlotModalField direct = slotmodalfield(ra, grids, wt, nmode, SlotFieldForm::Direct);
        EXPECT_EQ(slotmodalfield(ra, grids, wt, nmode).gram, ngrid > nmode);
        for (int m = 0; m < nmode; ++m)
            EXPECT_NEAR(gram.diag[static_cast<std::size_t>(m)], direct.diag[static_cast<std::size_t>(m)],
                        1e-12 * direct.diag[static_cast<std::size_t>(m)]);
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<cd> q(static_cast<std::size_t>(nmode));
            for (cd& x : q) x = {uni(), uni()};
            const double a = surfpeaksquare(gram, q), b = surfpeaksquare(direct, q);
            EXPECT_NEAR(a, b, 1e-12 * b) << ngrid << " grids, trial " << trial;
        }
    }
}

TEST(SurfModal, NodeFieldsOfKnownRms)
{
    // Two nodes of weight a, equal amplitude U, 90 degrees apart: RMS^2 = U^2·a.
    const double a = 0.3, u = 2.0;
    const std::vector<double> wt = {a, a};
    {
        const std::vector<double> uu = {u, 0.0, 0.0, u};  // mode 1 moves node 1, mode 2 node 2
        EXPECT_NEAR(surfpeaksquarenodes(uu, wt, 2, 2, std::vector<cd>{1.0, cd(0.0, 1.0)}), u * u * a, 1e-14);
    }
    // All nodes in phase: the full sum of a|u|^2.
    const std::vector<double> uu = {1.0, 3.0};
    EXPECT_NEAR(surfpeaksquarenodes(uu, wt, 2, 1, std::vector<cd>{cd(0.0, 2.0)}), 4.0 * a * (1.0 + 9.0), 1e-13);
}

TEST(SurfModal, VectorPeakOverPhase)
{
    struct Case {
        const char* what;
        cd x, y;
        double peak;
    } cases[] = {
        {"circular motion", 1.0, cd(0.0, 1.0), 1.0},
        {"in phase", 3.0, 4.0, 5.0},
        {"one axis, imaginary", cd(0.0, 1.0), 0.0, 1.0},
        {"elliptic", 2.0, cd(0.0, 1.0), 2.0},
        {"none", 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(vectorpeak(c.x, c.y), c.peak, 1e-14) << c.what;
    EXPECT_DOUBLE_EQ(phasedeg(cd(0.0, -1.0)), 270.0);
    EXPECT_DOUBLE_EQ(phasedeg(cd(0.0, 0.0)), 0.0);
}

TEST(SurfModal, SlotIndexSkipsLensesAndOtherSlots)
{
    const std::vector<std::int32_t> owner = {1, 2, -1, 1, 0, 3};
    const auto idx = slotgridindex(owner, 6, 2);
    ASSERT_EQ(idx.size(), 3u);
    EXPECT_EQ(idx[1], (std::vector<std::int64_t>{0, 3}));
    EXPECT_EQ(idx[2], (std::vector<std::int64_t>{1}));
}

}  // namespace
}  // namespace marvex
