// The strain-optic integrator through the lens path frame on a slab lens: closed-form
// results of uniform dilatation and pure shear on every mesh kind, the trapezoidal sums of
// a strain varying through the thickness, layers, the nodes and lenses that produce
// nothing, and the stops of failed paths, a missing material and a collapsing strain.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "slablens_fixture.hpp"
#include "solids/calcdnde.hpp"

namespace marvex {
namespace {

using testing::SlabLens;

constexpr double kNC = 1.5 * 0.3;  // n_avg C of the slab's material

// Relative check at 1e-12. The floor of 1e-30 keeps the tolerance above zero when want is 0, but a
// want of 0 still leaves only 1e-42, so in effect it demands an exact zero.
void calcdnde_expectrel(double got, double want, const char* what)
{
    EXPECT_NEAR(got, want, 1e-12 * std::max(std::abs(want), 1e-30)) << what;
}

TEST(CalcDnde, IntegrandOfDilatationShearAndCollapse)
{
    double dn = 0.0, t = 0.0;
    const double e = 0.002;
    ASSERT_TRUE(dndeintegrand(std::array<double, 6>{e, e, e, 0, 0, 0}.data(), 1.5, 0.3, dn, t));
    calcdnde_expectrel(dn, -kNC * (1.0 - std::pow(1.0 + e, -3.0)), "dilatation");
    calcdnde_expectrel(t, e, "trace");
    // The fourth component is an engineering shear, twice the tensor shear s. J is then 1 - s^2,
    // so 1/J - 1 = s^2 / (1 - s^2), about 1.0001e-4 for s = 0.01.
    const double s = 0.01;
    ASSERT_TRUE(dndeintegrand(std::array<double, 6>{0, 0, 0, 2 * s, 0, 0}.data(), 1.5, 0.3, dn, t));
    calcdnde_expectrel(dn, kNC * s * s / (1.0 - s * s), "shear");
    ASSERT_TRUE(dndeintegrand(std::array<double, 6>{e, e, e, 0, 0, 0}.data(), 1.5, 0.0, dn, t));
    EXPECT_EQ(dn, 0.0);
    // J = 1 - 1.5 = -0.5 is refused, and so is J = 0 on the next line: the volume has to stay
    // strictly above zero.
    EXPECT_FALSE(dndeintegrand(std::array<double, 6>{-1.5, 0, 0, 0, 0, 0}.data(), 1.5, 0.3, dn, t));
    EXPECT_FALSE(dndeintegrand(std::array<double, 6>{-1.0, 0, 0, 0, 0, 0}.data(), 1.5, 0.3, dn, t));
}

// Case 1 is the dilatation and case 2 the shear, so a mix-up of load cases shows as a wrong closed
// form. Neither strain varies along the path, so the step sums must reproduce the integrand at one
// point times the thickness.
TEST(CalcDnde, UniformDilatationAndShearOnEveryMeshKind)
{
    const double lambda = 0.0005, T = 2.0;
    for (int kind : {8, 20, 10}) {
        const double e = 0.002, s = 0.01;
        SlabLens lens(kind, T, 2, [&](const std::array<double, 3>&, int c) {
            return c == 1 ? std::array<double, 6>{e, e, e, 0, 0, 0} : std::array<double, 6>{0, 0, 0, 2 * s, 0, 0};
        });
        // Both thread counts run on the same lens, and the second run must give the same numbers.
        // That also proves the integrator replaces the stored results and does not add to them.
        for (int threads : {1, 0}) {
            {
                testing::ThreadCount guard(static_cast<std::size_t>(threads));
                calcdnde(lens.ctx, lens.data());
            }
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " threads " << threads);
            const double dn1 = -kNC * (1.0 - std::pow(1.0 + e, -3.0)), dn2 = kNC * s * s / (1.0 - s * s);
            for (int g = 1; g <= lens.nent; ++g) {
                // Stored values carry a factor lambda. The OPD is dn T / lambda in waves, so its
                // stored form is plain dn T.
                calcdnde_expectrel(lens.stored(g, 1, 7), e * lambda, "AvgE");
                calcdnde_expectrel(lens.stored(g, 1, 8), dn1 * lambda, "Deln");
                calcdnde_expectrel(lens.stored(g, 1, 9), dn1 * T, "OPD");
                calcdnde_expectrel(lens.stored(g, 1, 18), lambda * T, "length");
                calcdnde_expectrel(lens.stored(g, 2, 9), dn2 * T, "shear OPD");
                EXPECT_EQ(lens.stored(g, 2, 7), 0.0);
            }
        }
        // The count equals the number of entrance nodes after two runs, so each run sets it
        // afresh.
        EXPECT_EQ(lens.ctx.lenstab.pathnodes[1], lens.nent);
    }
}

// With only e11 present J is 1 + e11, so dn = -n C e11 / (1 + e11) is not linear in depth. The
// trapezoidal sum and the exact integral differ by about 2e-5 relative, far above the tolerance of
// 1e-12, so another integration rule would fail here.
TEST(CalcDnde, StrainThroughTheThicknessGivesTheTrapezoidalSum)
{
    const double lambda = 0.0005, T = 2.0, a = 0.001, b = 0.004;
    for (int kind : {8, 20, 10}) {
        SlabLens lens(kind, T, 1, [&](const std::array<double, 3>& p, int) {
            return std::array<double, 6>{a + b * p[2], 0, 0, 0, 0, 0};
        });
        calcdnde(lens.ctx, lens.data());
        // Must equal the step count the lens is built with. The strain then runs from 0.001 at
        // point 0 to 0.009 at point 10.
        const int ns = 10;
        double deln = 0.0, opd = 0.0, avge = 0.0;
        for (int k = 1; k <= ns; ++k) {
            auto dn = [&](int i) {
                const double e11 = a + b * T * i / ns;
                return -kNC * e11 / (1.0 + e11);
            };
            // The index changes of the two end points are averaged, not the strains. For step 1
            // the ends are e11 = 0.001 and 0.0018, and the mean dn is about -6.29e-4.
            const double mean = (dn(k - 1) + dn(k)) / 2;
            deln += mean / ns;
            opd += mean * (T / ns) / lambda;
            avge += ((a + b * T * (k - 1) / ns) / 3 + (a + b * T * k / ns) / 3) / (2.0 * ns);
        }
        for (int g = 1; g <= lens.nent; ++g) {
            calcdnde_expectrel(lens.stored(g, 1, 7), avge * lambda, "AvgE");
            calcdnde_expectrel(lens.stored(g, 1, 8), deln * lambda, "Deln");
            calcdnde_expectrel(lens.stored(g, 1, 9), opd * lambda, "OPD");
        }
    }
}

// Three layers cut the thickness of 2 into four segments of 0.5. The stored results keep only the
// segment before the first layer; the other three go to channel 70.
TEST(CalcDnde, ThreeLayersBetweenFlatFaces)
{
    const double lambda = 0.0005, T = 2.0, e = 0.001;
    SlabLens lens(8, T, 2, [&](const std::array<double, 3>&, int) { return std::array<double, 6>{e, e, e, 0, 0, 0}; });
    lens.ctx.lenstab.xo[1] = 3;
    lens.ctx.cardcounts.lenxo = 1;
    // Both layer channels must be open before the run, since it writes to them; scratch files can
    // be rewound and read back.
    lens.ctx.io.open(lens.ctx.units.xo1, "", FileStatus::Scratch);
    lens.ctx.io.open(lens.ctx.units.xo2, "", FileStatus::Scratch);
    calcdnde(lens.ctx, lens.data());
    calcdnde_expectrel(lens.stored(1, 1, 18), lambda * T / 4, "segment 0 length");
    calcdnde_expectrel(lens.stored(1, 1, 9), -kNC * (1.0 - std::pow(1.0 + e, -3.0)) * T / 4, "segment 0 OPD");
    // Channel 71: three layers at Zoff = jT/4, flat.
    lens.ctx.io.rewind(lens.ctx.units.xo2);
    std::string line;
    int layers = 0;
    while (lens.ctx.io.read(lens.ctx.units.xo2, line)) {
        ++layers;
        std::istringstream in(line);
        // c and k start at 1, so a line with fewer than five values leaves them there and fails
        // the checks for 0.
        double i = 0, j = 0, zoff = 0, c = 1, k = 1;
        in >> i >> j >> zoff >> c >> k;
        EXPECT_NEAR(zoff, j * T / 4, 1e-14);
        EXPECT_EQ(c, 0.0);
        EXPECT_EQ(k, 0.0);
    }
    EXPECT_EQ(layers, 3);
    // Channel 70: three lines per case and entrance node, lengths summing with segment 0 to L.
    lens.ctx.io.rewind(lens.ctx.units.xo1);
    int lines = 0;
    double total = 0.0;
    while (lens.ctx.io.read(lens.ctx.units.xo1, line)) {
        ++lines;
        std::istringstream in(line);
        double v[16];
        for (double& x : v) in >> x;
        // Columns 1 and 3, counted from 0, together select one case and entrance node, and column
        // 15 is the segment length. Three lengths of lambda T / 4 plus the stored one make lambda
        // T = 0.001.
        if (v[1] == 1 && v[3] == 1) total += v[15];
    }
    EXPECT_EQ(lines, 3 * 2 * lens.nent);
    EXPECT_EQ(lens.ctx.lenstab.xorecords, lines);
    EXPECT_NEAR(total + lens.stored(1, 1, 18), lambda * T, 1e-15);
}

// Two ways to produce nothing: a node of weight 0 inside a working lens, and a whole lens without
// steps.
TEST(CalcDnde, NodesAndLensesThatProduceNothing)
{
    SlabLens lens(8, 2.0, 1, [](const std::array<double, 3>&, int) { return std::array<double, 6>{0.001, 0, 0, 0, 0, 0}; });
    lens.g.gridwt[2][0] = 0.0;  // entry 3 starts no path
    // A marker in the place that stored(3, 1, 9) reads. Finding 7 after the run proves the skipped
    // node is left untouched, not set to zero.
    lens.ra.at(lens.ra.row(lens.ctx, RowGroup::DistSecond, 1, 3, 3)) = 7.0;
    calcdnde(lens.ctx, lens.data());
    EXPECT_EQ(lens.stored(3, 1, 9), 7.0);
    EXPECT_NE(lens.stored(4, 1, 9), 0.0);
    EXPECT_EQ(lens.ctx.lenstab.pathnodes[1], lens.nent - 1);

    SlabLens none(8, 2.0, 1, [](const std::array<double, 3>&, int) { return std::array<double, 6>{0.001, 0, 0, 0, 0, 0}; });
    none.ctx.lenstab.nstep[1] = 0;
    calcdnde(none.ctx, none.data());
    for (int g = 1; g <= none.nent; ++g) EXPECT_EQ(none.stored(g, 1, 9), 0.0);
}

// The last constructor argument moves the exit vertex off the axis, a shape for which layers are
// not supported. The run goes on without them, clears the layer count in the lens table and names
// the surface, 11, in the warning.
TEST(CalcDnde, OffsetExitVertexDropsTheLayersWithAWarning)
{
    SlabLens lens(8, 2.0, 1, [](const std::array<double, 3>&, int) { return std::array<double, 6>{0.001, 0, 0, 0, 0, 0}; }, 0.01);
    lens.ctx.lenstab.xo[1] = 2;
    std::string screen;
    lens.ctx.io.capturescreen(&screen);
    calcdnde(lens.ctx, lens.data());
    lens.ctx.io.capturescreen(nullptr);
    EXPECT_EQ(lens.ctx.lenstab.xo[1], 0);
    EXPECT_NE(screen.find("LENXO set to 0 for SID="), std::string::npos) << screen;
    EXPECT_NE(screen.find("          11"), std::string::npos) << screen;
}

TEST(CalcDnde, StopsOfFailedPathsMissingMaterialAndCollapsingStrain)
{
    auto uniform = [](const std::array<double, 3>&, int) { return std::array<double, 6>{0.001, 0, 0, 0, 0, 0}; };
    {
        // Exit points three times as far out as the entrance nodes leave the mesh.
        SlabLens lens(8, 2.0, 1, uniform);
        lens.g.aperhalfx[2] = 3.0;
        const std::string screen = testing::screenofstop(lens.ctx, [&] { calcdnde(lens.ctx, lens.data()); });
        EXPECT_NE(screen.find("**Error: # solids with points NOT found=  1"), std::string::npos) << screen;
        EXPECT_NE(screen.find("**Program can NOT continue"), std::string::npos) << screen;
    }
    {
        SlabLens lens(8, 2.0, 1, uniform);
        lens.ctx.surftab.matid[1] = 99;
        const std::string screen = testing::screenofstop(lens.ctx, [&] { calcdnde(lens.ctx, lens.data()); });
        EXPECT_NE(screen.find("NO material found for lens"), std::string::npos) << screen;
        EXPECT_NE(screen.find("LenID=       7"), std::string::npos) << screen;
        EXPECT_NE(screen.find("MID=      99"), std::string::npos) << screen;
    }
    {
        // Case 1 is harmless and case 2 gives J = -0.5, so the message has to name case 2, at the
        // first entrance node.
        SlabLens lens(8, 2.0, 2, [](const std::array<double, 3>&, int c) {
            return std::array<double, 6>{c == 2 ? -1.5 : 0.001, 0, 0, 0, 0, 0};
        });
        const std::string screen = testing::screenofstop(lens.ctx, [&] { calcdnde(lens.ctx, lens.data()); });
        EXPECT_NE(screen.find("strain collapses the volume"), std::string::npos) << screen;
        EXPECT_NE(screen.find("LenID=       7  Grid=    1001  Case=       2"), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex
