// The thermo-optic integrator on the slab lens: uniform and graded temperatures against
// the closed form, the Schott formula evaluated directly against its table, several
// wavelengths, layers, paths leaving the solid and the ray-path plot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../model/bulkreadback.hpp"
#include "../support/runbinary.hpp"
#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "slablens_fixture.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/opticmat.hpp"
#include "solids/tables.hpp"

namespace marvex {
namespace {

using testing::SlabLens;

constexpr double kDndt1W = 0.0005;
constexpr double kDndt1Slope = 2e-6;

// The slab lens as a thermo-optic lens: material 5 with a constant dn/dT, Tref 20, the
// temperature of every case from temp(position, case).
struct Dndt1Slab {
    SlabLens lens;
    std::vector<double> opdwvl;
    Dndt1Slab(int kind, int ncase, std::function<double(const std::array<double, 3>&, int)> temp, double exitdx = 0.0)
        : lens(kind, 2.0, ncase,
               [temp](const std::array<double, 3>& p, int c) {
                   return std::array<double, 6>{0.0, 0.0, temp(p, c), 0.0, 0.0, 0.0};
               },
               exitdx, SolType::Dndt)
    {
        RunContext& ctx = lens.ctx;
        ctx.matprop.matdndt[1][0][0] = kDndt1Slope;
        ctx.matprop.matntyp[1] = IndexRef::Rel;
        ctx.matprop.matnto[1] = 20.0;
        ctx.lenstab.tref[1] = 20.0;
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = 500.0;
    }
    void run(int threads = 0)
    {
        testing::ThreadCount guard(static_cast<std::size_t>(threads));
        calcdndt1(lens.ctx, lens.data(), opdwvl);
    }
    double wvl(int e, int c, int w) const { return opdwvl[opdwvlindex(lens.ra.ngt, lens.ra.ndt, e, c, w)]; }
};

// A uniformly heated plate on 8- and 20-node hexahedra: dn/dT dT t in value 9, dT in 8,
// the start temperature in 7, t W in 18, and the first wavelength's table entry equals 9.
TEST(CalcDndt1, UniformlyHeatedPlateGivesTheClosedForm)
{
    for (int kind : {8, 20}) {
        Dndt1Slab s(kind, 2, [](const std::array<double, 3>&, int c) { return 20.0 + 10.0 * c; });
        s.run();
        for (int e = 1; e <= s.lens.nent; ++e)
            for (int c = 1; c <= 2; ++c) {
                const double dt = 10.0 * c;
                EXPECT_NEAR(s.lens.stored(e, c, 7), 20.0 + dt, 1e-9) << kind << " " << e;
                EXPECT_NEAR(s.lens.stored(e, c, 8), dt, 1e-9) << kind << " " << e;
                EXPECT_NEAR(s.lens.stored(e, c, 9), kDndt1Slope * dt * 2.0, 1e-12) << kind << " " << e;
                EXPECT_NEAR(s.lens.stored(e, c, 18), 2.0 * kDndt1W, 1e-15) << kind << " " << e;
                EXPECT_NEAR(s.wvl(e, c, 1), s.lens.stored(e, c, 9), 1e-18) << kind << " " << e;
            }
    }
}

// A temperature linear through the thickness gives the mean change; T0 + k r^2 on the
// 20-node mesh gives dn/dT (T0 + k r^2 - Tref) t at every node.
TEST(CalcDndt1, GradedTemperatures)
{
    Dndt1Slab lin(8, 1, [](const std::array<double, 3>& p, int) { return 20.0 + 10.0 * p[2]; });
    lin.run();
    for (int e = 1; e <= lin.lens.nent; ++e) {
        EXPECT_NEAR(lin.lens.stored(e, 1, 8), 10.0, 1e-9) << e;
        EXPECT_NEAR(lin.lens.stored(e, 1, 9), kDndt1Slope * 10.0 * 2.0, 1e-12) << e;
        EXPECT_NEAR(lin.lens.stored(e, 1, 7), 20.0, 1e-9) << e;
    }
    Dndt1Slab quad(20, 1, [](const std::array<double, 3>& p, int) { return 25.0 + 4.0 * (p[0] * p[0] + p[1] * p[1]); });
    quad.run();
    for (int e = 1; e <= quad.lens.nent; ++e) {
        const auto& p = quad.lens.lenspts[static_cast<std::size_t>(e - 1)];
        const double want = kDndt1Slope * (5.0 + 4.0 * (p[0] * p[0] + p[1] * p[1])) * 2.0;
        EXPECT_NEAR(quad.lens.stored(e, 1, 9), want, 1e-10 * want) << e;
    }
}

// A Schott material: the direct formula along the path equals the tabulated net change,
// and several wavelengths of a dn/dT dispersion material fill the table per wavelength.
TEST(CalcDndt1, SchottDirectPathAndWavelengths)
{
    Dndt1Slab s(8, 1, [](const std::array<double, 3>&, int) { return 73.0; });
    RunContext& ctx = s.lens.ctx;
    ctx.matprop.totabty[1] = TableForm::Sellm;
    ctx.matprop.totabid[1] = 3;
    ctx.cardcounts.sellm = 1;
    ctx.sellmtab.id[1] = 3;
    ctx.sellmtab.c[1] = {1.86e-6, 1.31e-8, -1.37e-11, 4.34e-7, 6.27e-10, 170.0};
    ctx.lenstab.tref[1] = 0.0;  // the grid runs from 0 to 73 with the node temperatures
    s.run();
    LensMaterialTables tabs;
    calcnabs(ctx, 1001, s.lens.g, s.lens.ra, tabs);
    std::vector<double> x(1001), y(1001);
    for (int k = 1; k <= 1001; ++k) x[static_cast<std::size_t>(k - 1)] = tabs.tab(1, k, 0), y[static_cast<std::size_t>(k - 1)] = tabs.tab(1, k, 1);
    double slope = 0.0;
    int nb = 0, na = 0;
    const double tabulated = tabinterpu(x, y, 73.0, slope, nb, na) * 2.0;
    const double direct = s.lens.stored(1, 1, 9);
    EXPECT_NEAR(direct, tabulated, 1e-6 * std::abs(tabulated));
    EXPECT_GT(direct, 0.0);

    Dndt1Slab d(8, 1, [](const std::array<double, 3>&, int) { return 30.0; });
    RunContext& dc = d.lens.ctx;
    dc.matprop.totabty[1] = TableForm::Disp;
    dc.matprop.totabid[1] = 4;
    dc.cardcounts.dndtdsp = 1;
    dc.dndtdsp.id[1] = 4;
    dc.dndtdsp.c[1] = {1.0, 0.2, 0.0, 0.0};
    dc.cardcounts.evlwvl = 3;
    dc.evlwvl.wl[1] = 450.0, dc.evlwvl.wl[2] = 550.0, dc.evlwvl.wl[3] = 650.0;
    d.run();
    for (int w = 1; w <= 3; ++w) {
        const double l = dc.evlwvl.wl[static_cast<std::size_t>(w)] / 1000.0;
        const double want = (1.0 + 0.2 / (l * l)) * 1e-6 * 10.0 * 2.0;
        for (int e = 1; e <= d.lens.nent; ++e) EXPECT_NEAR(d.wvl(e, 1, w), want, 1e-12 * want) << w << " " << e;
    }
    EXPECT_NEAR(d.lens.stored(1, 1, 9), d.wvl(1, 1, 1), 1e-18);
}

// Two layers: segment lengths add up to the path, channel 70 gets a record per node, layer
// and case, channel 71 one per layer; the per-wavelength table sums every segment.
TEST(CalcDndt1, LayersAndTheirRecords)
{
    Dndt1Slab s(8, 2, [](const std::array<double, 3>&, int c) { return 20.0 + 5.0 * c; });
    RunContext& ctx = s.lens.ctx;
    ctx.lenstab.xo[1] = 2;
    ctx.cardcounts.lenxo = 1;
    ctx.io.open(ctx.units.xo1, "", FileStatus::Scratch);
    ctx.io.open(ctx.units.xo2, "", FileStatus::Scratch);
    s.run();
    ctx.io.rewind(ctx.units.xo2);
    std::string line;
    int layers = 0;
    while (ctx.io.read(ctx.units.xo2, line)) ++layers;
    EXPECT_EQ(layers, 2);
    ctx.io.rewind(ctx.units.xo1);
    std::vector<double> lensum(static_cast<std::size_t>(s.lens.nent) * 2, 0.0), opdsum(lensum.size(), 0.0);
    int records = 0;
    while (ctx.io.read(ctx.units.xo1, line)) {
        std::istringstream in(line);
        int lens = 0, entry = 0, seg = 0, c = 0;
        in >> lens >> entry >> seg >> c;
        std::vector<double> v(12);
        for (double& x : v) in >> x;
        EXPECT_EQ(lens, 1);
        EXPECT_GE(seg, 1);
        const auto at = static_cast<std::size_t>((entry - 1) * 2 + c - 1);
        lensum[at] += v[11];
        opdsum[at] += v[2];
        ++records;
    }
    EXPECT_EQ(records, s.lens.nent * 2 * 2);
    EXPECT_EQ(ctx.lenstab.xorecords, records);
    for (int e = 1; e <= s.lens.nent; ++e)
        for (int c = 1; c <= 2; ++c) {
            const auto at = static_cast<std::size_t>((e - 1) * 2 + c - 1);
            EXPECT_NEAR(s.lens.stored(e, c, 18) + lensum[at], 2.0 * kDndt1W, 1e-12) << e;
            EXPECT_NEAR(s.lens.stored(e, c, 18), 2.0 / 3.0 * kDndt1W, 1e-9) << e;
            EXPECT_NEAR(s.wvl(e, c, 1), s.lens.stored(e, c, 9) + opdsum[at], 1e-15) << e;
            EXPECT_NEAR(s.wvl(e, c, 1), kDndt1Slope * 5.0 * c * 2.0, 1e-12) << e;
        }

    // An exit vertex moved sideways refuses the layers with a warning.
    Dndt1Slab off(8, 1, [](const std::array<double, 3>&, int) { return 30.0; }, 0.3);
    off.lens.ctx.lenstab.xo[1] = 2;
    off.lens.ctx.paramcopy.omitpth = 1;  // the outer paths leave the moved solid
    std::string screen;
    off.lens.ctx.io.capturescreen(&screen);
    off.run();
    off.lens.ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find("LENXO set to 0 for SID="), std::string::npos) << screen;
    EXPECT_EQ(off.lens.ctx.lenstab.xo[1], 0);
}

// An exit surface wider than the solid: paths of the outer nodes leave the mesh. Without
// OMITPTH the run stops after the lens with the error block at every print level; with it
// the entrance weights of the lens are rescaled to 1 and the failed nodes keep weight 0
// and the -1e20 markers.
TEST(CalcDndt1, PathsLeavingTheSolid)
{
    auto widen = [](Dndt1Slab& s) {
        s.lens.g.nodemax[1] = {1, 1, 0, 1.5, 0, 1.0, 1.0, 0, 1.5, 0};
        s.lens.g.nodemin[1] = {-1, -1, 0, 0, 0, -1.0, -1.0, 0, 0, 0};
        s.lens.g.nodemax[2] = {2, 2, 0, 3, 0, 2.0, 2.0, 0, 3, 0};
        s.lens.g.nodemin[2] = {-2, -2, 0, 0, 0, -2.0, -2.0, 0, 0, 0};
    };
    for (int diag : {0, 1}) {
        Dndt1Slab s(8, 1, [](const std::array<double, 3>&, int) { return 30.0; });
        widen(s);
        s.lens.ctx.outopts.diagprt = diag;
        const std::string screen = testing::screenofstop(s.lens.ctx, [&] { s.run(); });
        EXPECT_NE(screen.find("  **Error: # lenses with integ pnts NOT in FEM=  1\n  **Program can NOT continue\n"
                              "    Set PARAM,OMITPTH,YES to force continuation"),
                  std::string::npos)
            << screen;
        if (diag > 0) {
            EXPECT_NE(screen.find("  **Error:     16 integ pnts NOT found in lens        7\n  See Error at end of .fit file"),
                      std::string::npos)
                << screen;
        }
    }
    Dndt1Slab s(8, 1, [](const std::array<double, 3>&, int) { return 30.0; });
    widen(s);
    s.lens.ctx.paramcopy.omitpth = 1;
    std::string screen;
    s.lens.ctx.io.capturescreen(&screen);
    s.run();
    s.lens.ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find("**Warning: # lenses with integ pnts NOT in FEM=  1"), std::string::npos) << screen;
    double sum = 0.0;
    int kept = 0;
    for (int e = 1; e <= s.lens.nent; ++e) {
        const double w = s.lens.g.gridwt[static_cast<std::size_t>(e - 1)][0];
        sum += w;
        const auto& p = s.lens.lenspts[static_cast<std::size_t>(e - 1)];
        const bool inside = std::abs(p[0]) < 0.6 && std::abs(p[1]) < 0.6;
        if (inside) {
            ++kept;
            EXPECT_GT(w, 0.0) << e;
            EXPECT_NEAR(s.lens.stored(e, 1, 9), kDndt1Slope * 10.0 * s.lens.stored(e, 1, 18) / kDndt1W, 1e-12) << e;
        } else {
            EXPECT_EQ(w, 0.0) << e;
            EXPECT_EQ(s.lens.stored(e, 1, 8), -1e20) << e;
            EXPECT_EQ(s.lens.stored(e, 1, 9), -1e20 * kDndt1W) << e;
            EXPECT_EQ(s.wvl(e, 1, 1), -1e20 * kDndt1W) << e;
            EXPECT_NEAR(s.lens.stored(e, 1, 7), 30.0, 1e-9) << e;
        }
    }
    EXPECT_EQ(kept, 9);
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

// The ray-path plot read back through the bulk-data reader: one element per path, and
// with OMITPTH YES nsteps + 1 grids and nsteps elements per path, on the straight path.
TEST(CalcDndt1, RayPathPlotReadBack)
{
    for (int omit : {0, 1}) {
        testing::TempDir dir;
        Dndt1Slab s(8, 1, [](const std::array<double, 3>&, int) { return 30.0; });
        s.lens.ctx.jobname = (dir.path / "job").string();
        s.lens.ctx.outopts.rviz = 1;
        s.lens.ctx.paramcopy.omitpth = omit;
        s.run();
        s.lens.ctx.io.closeall();
        RunContext back;
        test::BulkBack plot = test::readbulkback(back, (dir.path / "job_vray.bdf").string(), false);
        back.io.closeall();
        const std::size_t per = omit ? 11u : 2u;
        ASSERT_EQ(plot.grids.size(), per * static_cast<std::size_t>(s.lens.nent)) << omit;
        for (std::size_t k = 0; k < plot.grids.size(); ++k) {
            const GridCard& g = plot.grids[k];
            const auto& p = s.lens.lenspts[k / per];
            EXPECT_NEAR(g.xyz[0], p[0], 1e-6);
            EXPECT_NEAR(g.xyz[1], p[1], 1e-6);
            EXPECT_NEAR(g.xyz[2], 2.0 * static_cast<double>(k % per) / static_cast<double>(per - 1), 1e-5);
        }
        const std::string text = testing::readfile(dir.path / "job_vray.bdf");
        std::size_t plotels = 0;
        for (std::size_t at = text.find("PLOTEL"); at != std::string::npos; at = text.find("PLOTEL", at + 1)) ++plotels;
        EXPECT_EQ(plotels, (per - 1) * static_cast<std::size_t>(s.lens.nent)) << omit;
    }
}

// The report of a lens at print level 3: the lens block, the legend and a row per case.
TEST(CalcDndt1, ReportOfTheLens)
{
    testing::TempDir dir;
    Dndt1Slab s(8, 1, [](const std::array<double, 3>&, int) { return 30.0; });
    RunContext& ctx = s.lens.ctx;
    ctx.outopts.diagprt = 3;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown));
    s.run();
    ctx.io.closeall();
    const std::string rep = testing::readfile(dir.path / "job.fit");
    for (const char* want : {"  Number of evaluation wavelengths =  1", "  Lens#=    1 evaluation indices",
                             "  Table of abs dn/dT\n  Lens# Step    Temp           1",
                             "  Begin dndt1 integration of 3D Solid\n  Lens#       =   1 LenID=       7  #steps =   10",
                             "  Material#   =   1   MID=       5\n", "     DT  = Avg temperature change-Tref (deg)",
                             "      1001   1   0  2.000E+00  1.000E+01  8.000E-02"})
        EXPECT_NE(rep.find(want), std::string::npos) << want << "\n" << rep.substr(0, 3000);
}

}  // namespace
}  // namespace marvex
