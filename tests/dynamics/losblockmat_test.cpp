// The line-of-sight block matrix: the terms of parent and segment blocks, hand sums with
// and without the curvature term, and the matrix step against the per-mode loops on random
// data.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dynamics/losblockmat.hpp"

namespace marvex {
namespace {

TEST(LosBlockMat, TermsOfParentAndSegmentBlocks)
{
    // Three surfaces; segment 1 on surface 3, segment 2 on surface 1 (slots 4 and 5).
    const std::vector<int> parent = {3, 1};
    struct Case {
        int block;
        std::vector<int> motion;  // motion slot of surfaces 1..3
    };
    const Case cases[] = {{0, {1, 2, 3}}, {1, {1, 2, 4}}, {2, {5, 2, 3}}, {3, {1, 2, 3}}};
    for (const Case& c : cases) {
        const std::vector<LosBlockTerm> t = losblockterms(3, parent, c.block);
        ASSERT_EQ(t.size(), 3u) << c.block;
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(t[static_cast<std::size_t>(s - 1)].coefslot, s) << c.block;
            EXPECT_EQ(t[static_cast<std::size_t>(s - 1)].motionslot, c.motion[static_cast<std::size_t>(s - 1)])
                << "block " << c.block << " surface " << s;
        }
    }
    EXPECT_TRUE(losblockterms(0, parent, 0).empty());
}

TEST(LosBlockMat, HandSumsOfTwoSurfacesAndOneSegment)
{
    // Slots: surfaces 1, 2, segment 3 on surface 2. One mode.
    LosCoefTab c(3);
    c.at(1, 1, 1) = 2.0;   // LITX per Tx of surface 1
    c.at(1, 5, 7) = -1.0;  // LORX per Ry of surface 1
    c.at(2, 2, 2) = 3.0;   // LITY per Ty of surface 2
    c.at(2, 4, 4) = 0.5;   // LIRX per Rx of surface 2
    c.at(2, 7, 2) = 10.0;  // LITY per dRoC of surface 2
    c.at(3, 2, 2) = 99.0;  // a segment's own coefficients are never read
    std::vector<std::array<double, 6>> rb = {
        {1.0, 0.0, 0.0, 0.0, 0.25, 0.0},   // surface 1
        {0.0, 2.0, 0.0, 4.0, 0.0, 0.0},    // surface 2
        {0.0, -1.0, 0.0, 1.0, 0.0, 0.0}};  // segment, relative to surface 2
    const std::vector<double> rho = {0.0, 0.1, 0.3};
    const std::vector<int> parent = {2};
    struct Case {
        int block;
        bool roc3d;
        std::array<double, 8> want;
    };
    const Case cases[] = {
        {0, false, {2.0, 6.0, 0.0, 2.0, 0.0, 0.0, -0.25, 0.0}},
        {0, true, {2.0, 6.0 + 1.0, 0.0, 2.0, 0.0, 0.0, -0.25, 0.0}},
        {1, false, {2.0, -3.0, 0.0, 0.5, 0.0, 0.0, -0.25, 0.0}},
        {1, true, {2.0, -3.0 + 3.0, 0.0, 0.5, 0.0, 0.0, -0.25, 0.0}},
    };
    for (const Case& k : cases) {
        const std::vector<LosBlockTerm> t = losblockterms(2, parent, k.block);
        const LosBlockMat b = losblockmat(c, rb, rho, 1, t, k.roc3d);
        for (int p = 1; p <= 8; ++p)
            EXPECT_NEAR(b.at(p, 1), k.want[static_cast<std::size_t>(p - 1)], 1e-14)
                << "block " << k.block << " roc3d " << k.roc3d << " position " << p;
    }
    // The step: vector components from their pairs; q scales everything.
    const LosBlockMat b = losblockmat(c, rb, rho, 1, losblockterms(2, parent, 0), false);
    const std::vector<double> q = {-2.0};
    const std::array<double, 9> v = losblockstep(b, q);
    EXPECT_DOUBLE_EQ(v[0], -4.0);
    EXPECT_DOUBLE_EQ(v[1], -12.0);
    EXPECT_DOUBLE_EQ(v[2], std::sqrt(16.0 + 144.0));
    EXPECT_DOUBLE_EQ(v[3], -4.0);
    EXPECT_DOUBLE_EQ(v[5], 4.0);
    EXPECT_DOUBLE_EQ(v[6], 0.5);
    EXPECT_DOUBLE_EQ(v[8], 0.5);
}

TEST(LosBlockMat, SlotsOutsideTheTablesContributeNothing)
{
    LosCoefTab c(1);
    c.at(1, 1, 1) = 1.0;
    const std::vector<std::array<double, 6>> rb = {{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    const std::vector<LosBlockTerm> t = {{1, 1}, {2, 1}, {1, 5}, {0, 1}};
    const LosBlockMat b = losblockmat(c, rb, {}, 1, t, true);  // no curvature values: no term
    EXPECT_DOUBLE_EQ(b.at(1, 1), 1.0);
    EXPECT_EQ(losblockmat(c, rb, {}, 0, t, false).v.size(), 0u);
}

TEST(LosBlockMat, MatrixStepEqualsTheModeLoopOnRandomData)
{
    std::mt19937_64 gen(4711);
    auto uni = [&] { return static_cast<double>(gen() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
    const int nsurf = 4, nseg = 3, nslot = nsurf + nseg + 1, nmode = 9, nstep = 6;
    const std::vector<int> parent = {2, 4, 2};
    LosCoefTab c(nslot);
    for (double& x : c.v) x = uni();
    std::vector<std::array<double, 6>> rb(static_cast<std::size_t>(nslot * nmode));
    std::vector<double> rho(rb.size());
    for (auto& a : rb)
        for (double& x : a) x = uni();
    for (double& x : rho) x = uni();
    for (bool roc3d : {false, true})
        for (int block = 0; block <= nseg; ++block) {
            const LosBlockMat b = losblockmat(c, rb, rho, nmode, losblockterms(nsurf, parent, block), roc3d);
            for (int j = 0; j < nstep; ++j) {
                std::vector<double> q(static_cast<std::size_t>(nmode));
                for (double& x : q) x = uni();
                // Mode by mode and surface by surface, the pairs re-formed after every addition.
                std::array<double, 9> want{};
                for (int m = 1; m <= nmode; ++m)
                    for (int w = 1; w <= nsurf; ++w) {
                        const int r = block > 0 && parent[static_cast<std::size_t>(block - 1)] == w ? nsurf + block : w;
                        const std::size_t i = static_cast<std::size_t>((r - 1) * nmode + (m - 1));
                        for (int p = 1; p <= 8; ++p) {
                            double s = 0.0;
                            for (int d = 1; d <= 6; ++d) s += c.at(w, d, p) * rb[i][static_cast<std::size_t>(d - 1)];
                            if (roc3d) s += c.at(w, 7, p) * rho[i];
                            want[static_cast<std::size_t>(p - 1)] += q[static_cast<std::size_t>(m - 1)] * s;
                        }
                        want[2] = std::hypot(want[0], want[1]);
                        want[5] = std::hypot(want[3], want[4]);
                        want[8] = std::hypot(want[6], want[7]);
                    }
                const std::array<double, 9> got = losblockstep(b, q);
                double scale = 0.0;
                for (double x : want) scale = std::max(scale, std::abs(x));
                for (std::size_t k = 0; k < 9; ++k)
                    EXPECT_NEAR(got[k], want[k], 1e-12 * scale) << "block " << block << " step " << j << " comp " << k;
                std::vector<std::complex<double>> qc(q.begin(), q.end());
                const auto cgot = losblockstep(b, qc);
                for (std::size_t k : {0u, 1u, 3u, 4u, 6u, 7u})
                    EXPECT_NEAR(cgot[k].real(), want[k], 1e-12 * scale);
            }
        }
}

}  // namespace
}  // namespace marvex
