// The aero-optic integrator on the slab lens: the constant law against its closed form, a
// linear law table over a density varying through the thickness against an independent
// trapezoidal sum, the stops of law tables that cannot be evaluated, lenses given by nodes
// alone, points outside the mesh with and without IGNPNTS, the report and the plot form.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "slablens_fixture.hpp"
#include "solids/calcaero.hpp"
#include "solids/tables.hpp"
#include "surface/cellindex.hpp"

namespace marvex {
namespace {

using testing::SlabLens;

constexpr double kAeLambda = 0.0005, kAeT = 2.0;

// A slab of gas whose density per node and case the function gives; the material has the
// MATAO1 values of the law (CONST with coefficient K unless changed).
struct AeroSlab {
    SlabLens lens;
    AeroSlab(int ncase, const std::function<double(const std::array<double, 3>&, int)>& rho, double k, double w,
             int kind = 8)
        : lens(kind, kAeT, ncase,
               [rho](const std::array<double, 3>& p, int c) { return std::array<double, 6>{0, 0, rho(p, c), 0, 0, 0}; },
               0.0, SolType::Aero)
    {
        auto& m = lens.ctx.matprop;
        m.aotyp[1] = OpticEffect::Iso;
        m.aocoef[1] = k;
        lens.ctx.lenstab.tref[1] = w;
    }
    // A law table (LINLIN or LOGLOG) of TABLE entries with id 40.
    void lawtable(int form, const std::vector<std::array<double, 2>>& pts)
    {
        auto& m = lens.ctx.matprop;
        m.aotabty[1] = static_cast<TableForm>(form);
        m.aosrc[1] = kTableSourceData;
        m.aotabid[1] = 40;
        auto& ctx = lens.ctx;
        for (const auto& p : pts) {
            const auto e = static_cast<std::size_t>(++ctx.cardcounts.table);
            ctx.tabdata.id[e] = 40;
            ctx.tabdata.x[e] = p[0];
            ctx.tabdata.y[e] = p[1];
        }
    }
    // Gives every lens node its search cell, as the surface set-up does.
    void lenscells()
    {
        const std::array<int, 3> n{lens.ctx.cellgrid.nx, lens.ctx.cellgrid.ny, lens.ctx.cellgrid.nz};
        for (std::int64_t r = lens.nent; r < lens.g.ngt; ++r)
            for (std::size_t a = 0; a < 3; ++a)
                lens.g.gridcell[static_cast<std::size_t>(r)][a] =
                    cellof(cellaxis(lens.g.lensboxmin[1][a], lens.g.lensboxmax[1][a], n[a]),
                           lens.g.gridxyz[static_cast<std::size_t>(r)][a], 0);
    }
    void run(int threads = 0)
    {
        testing::ThreadCount guard(static_cast<std::size_t>(threads));
        calcaero(lens.ctx, lens.data());
    }
    double davg(int g, int c) { return lens.stored(g, c, 8) / kAeLambda; }
    double opd(int g, int c) { return lens.stored(g, c, 9) / kAeLambda; }
};

std::string aero_readfile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CalcAero, ConstantLawOfAUniformDensity)
{
    const double k = 2.3e-4, w = 1.2;
    for (int kind : {8, 20, 10})
        for (double nm : {0.0, 0.7}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " n_m " << nm);
            AeroSlab slab(3, [](const std::array<double, 3>&, int c) { return 0.5 * c; }, k, w, kind);
            slab.lens.ctx.matprop.matnto[1] = nm;
            slab.run();
            for (int g = 1; g <= slab.lens.nent; ++g)
                for (int c = 1; c <= 3; ++c) {
                    const double rho = 0.5 * c;
                    EXPECT_NEAR(slab.davg(g, c), rho, 1e-12);
                    const double want = k * (rho - w) * kAeT / kAeLambda;
                    EXPECT_NEAR(slab.opd(g, c), want, 1e-10 * std::abs(want));
                    EXPECT_EQ(slab.lens.stored(g, c, 7), 0.0);
                    EXPECT_NEAR(slab.lens.stored(g, c, 18), kAeT * kAeLambda, 1e-15);
                }
        }
}

// A material without MATAO1 values has the constant law with coefficient 0.
TEST(CalcAero, MaterialWithoutAeroValuesGivesZero)
{
    AeroSlab slab(1, [](const std::array<double, 3>&, int) { return 3.0; }, 5.0, 1.0);
    slab.lens.ctx.matprop.aotyp[1] = OpticEffect::None;
    slab.run();
    EXPECT_EQ(slab.opd(1, 1), 0.0);
    EXPECT_NEAR(slab.davg(1, 1), 3.0, 1e-12);
}

// Density rising linearly through the thickness and a law a(rho) = a0 + a1 rho: the sum
// over the steps of a(rho_bar)(rho_bar - n_m) - a(w)(w - n_m) times the step length.
TEST(CalcAero, LinearLawOverADensityGradient)
{
    const double r0 = 1.0, r1 = 0.25, a0 = 3e-4, a1 = -4e-5, nm = 0.1;
    auto rho = [&](const std::array<double, 3>& p, int c) { return r0 + c * r1 * p[2]; };
    auto law = [&](double d) { return a0 + a1 * d; };
    for (double w : {1.1, 0.5}) {  // the reference inside and below the lens's densities
        SCOPED_TRACE(::testing::Message() << "w " << w);
        AeroSlab slab(2, rho, 0.0, w);
        slab.lawtable(kTableLinlin, {{0.0, law(0.0)}, {5.0, law(5.0)}});
        slab.lens.ctx.matprop.matnto[1] = nm;
        slab.run();
        const int ns = slab.lens.ctx.lenstab.nstep[1];
        const double ds = kAeT / ns;
        for (int c = 1; c <= 2; ++c) {
            double opd = 0.0, davg = 0.0;
            for (int s = 1; s <= ns; ++s) {
                const double mean = r0 + c * r1 * (s - 0.5) * ds;
                davg += mean / ns;
                opd += (law(mean) * (mean - nm) - law(w) * (w - nm)) * ds / kAeLambda;
            }
            for (int g : {1, 13, slab.lens.nent}) {
                EXPECT_NEAR(slab.davg(g, c), davg, 1e-12) << c;
                EXPECT_NEAR(slab.opd(g, c), opd, 1e-9 * std::abs(opd)) << c;
            }
        }
    }
}

// The density law edge cases: a flat lens at the reference density, a linear table that
// covers only part of the densities (its end values beyond it), a log-log table inside the
// densities.
TEST(CalcAero, LawTableForms)
{
    struct Case {
        const char* what;
        int form;
        std::vector<std::array<double, 2>> pts;
        double rho, w, want;  // uniform density, reference, OPD per unit (T / lambda)
    };
    const double a = 2e-4;
    const Case cases[] = {
        {"flat at w", kTableLinlin, {{0.0, a}, {1.0, 3 * a}}, 0.8, 0.8, 0.0},
        {"linlin beyond the table", kTableLinlin, {{0.0, a}, {1.0, 3 * a}}, 4.0, 0.5, 3 * a * 4.0 - 2 * a * 0.5},
        {"loglog inside", kTableLoglog, {{0.1, a}, {10.0, 100 * a}}, 4.0, 1.0, a * 40.0 * 4.0 - a * 10.0 * 1.0},
    };
    for (const Case& c : cases) {
        AeroSlab slab(1, [&](const std::array<double, 3>&, int) { return c.rho; }, 0.0, c.w);
        slab.lawtable(c.form, c.pts);
        slab.run();
        const double want = c.want * kAeT / kAeLambda;
        EXPECT_NEAR(slab.opd(1, 1), want, 1e-6 * std::max(std::abs(want), 1.0)) << c.what;
    }
}

// Tables that cannot give the law stop before the lens's first path, also for a lens without
// steps; the stored values stay untouched.
TEST(CalcAero, LawTablesThatStop)
{
    struct Case {
        const char* what;
        int form;
        std::vector<std::array<double, 2>> pts;
        int steps;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"loglog short of the densities", kTableLoglog, {{1.0, 1e-4}, {2.0, 2e-4}}, 10,
         {"**Fatal Error: failed interpolation on MATAO1         5"}},
        {"loglog, lens without steps", kTableLoglog, {{1.0, 1e-4}, {2.0, 2e-4}}, 0,
         {"**Fatal Error: failed interpolation on MATAO1         5"}},
        {"loglog of one point", kTableLoglog, {{1.0, 1e-4}}, 10, {"**Fatal Error: failed interpolation on MATAO1"}},
        {"loglog through zero", kTableLoglog, {{0.0, 1e-4}, {9.0, 2e-4}}, 10, {"**Fatal Error: failed interpolation on MATAO1"}},
        {"table without points", kTableLinlin, {}, 10, {"density law table has no points", "LenID=       7", "MID=       5", "TID=      40"}},
    };
    for (const Case& c : cases) {
        AeroSlab slab(1, [](const std::array<double, 3>& p, int) { return 0.5 + p[2]; }, 0.0, 1.0);
        slab.lawtable(c.form, c.pts);
        slab.lens.ctx.lenstab.nstep[1] = c.steps;
        const std::string screen = testing::screenofstop(slab.lens.ctx, [&] { slab.run(); });
        for (const std::string& t : c.texts) EXPECT_NE(screen.find(t), std::string::npos) << c.what << ": " << screen;
        EXPECT_EQ(slab.lens.stored(1, 1, 18), 0.0) << c.what;
    }
}

// A lens given by nodes alone: the points are located by the nearest lens nodes (its
// elements are not searched), so a uniform density still gives the closed form, and a
// linear density the mean of the nearest nodes.
TEST(CalcAero, NodeLensGoesThroughTheNearestNodes)
{
    const double k = 1e-4, w = 0.3;
    for (int nctype : {0, 1, 2}) {
        AeroSlab slab(2, [](const std::array<double, 3>&, int c) { return 1.0 + c; }, k, w);
        slab.lens.ctx.lenstab.sel[1] = 3;
        slab.lens.ctx.lenstab.allsel3 = 1;
        slab.lens.ctx.paramcopy.nclos3d = nctype == 2 ? 12 : 8;  // more than eight are cut to eight
        slab.lens.ctx.iparam[28] = nctype;
        slab.lens.ctx.cellgrid = {4, 4, 3};
        slab.lenscells();
        std::fill(slab.lens.g.elemact.begin(), slab.lens.g.elemact.end(), 0);
        testing::TempDir dir;
        auto& ctx = slab.lens.ctx;
        ctx.outopts.diagprt = 1;
        ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown);
        slab.run();
        ctx.io.closeall();
        for (int g = 1; g <= slab.lens.nent; ++g)
            for (int c = 1; c <= 2; ++c) {
                const double want = k * (1.0 + c - w) * kAeT / kAeLambda;
                EXPECT_NEAR(slab.opd(g, c), want, 1e-10 * want) << nctype << " " << g;
            }
        const std::string rep = aero_readfile(dir.file("job.fit"));
        EXPECT_NE(rep.find("\n  Search info:  ncell =       4       4       3    nclos3d=  8\n"), std::string::npos) << rep;
        EXPECT_EQ(rep.find("Point search summary"), std::string::npos) << rep;
    }
}

// A hole in the mesh: the middle layer of elements is not searched. With IGNPNTS YES the
// intervals touching a point in the hole add nothing, so a gas at the reference density
// gives 0 and a uniform density its closed form over the intervals outside the hole.
// Without it the segments fail (stored 0) and the run stops after the lens, also at
// DIAGPRT 0.
TEST(CalcAero, PointsOutsideTheMesh)
{
    const double k = 1e-4, w = 0.9;
    auto hole = [](AeroSlab& slab) {
        for (std::size_t e = 0; e < slab.lens.elems.size(); ++e) {
            const ElemView v = std::as_const(slab.lens.elems)[e];
            double zc = 0.0;
            for (int j = 1; j <= v.nn(); ++j) zc += slab.lens.g.gridxyz[static_cast<std::size_t>(v.grid(j) - 1)][2] / v.nn();
            if (zc > kAeT / 3 && zc < 2 * kAeT / 3) slab.lens.g.elemact[e] = 0;
        }
    };
    {
        AeroSlab slab(1, [&](const std::array<double, 3>&, int) { return w; }, k, w);
        hole(slab);
        slab.lens.ctx.iparam[48] = 1;
        slab.run();
        for (int g = 1; g <= slab.lens.nent; ++g) EXPECT_NEAR(slab.opd(g, 1), 0.0, 1e-12) << g;
    }
    {
        // Steps of 0.2 through a hole from 2/3 to 4/3 (points on its faces are found in the
        // elements beside it): points 4, 5 and 6 are missing, intervals 4 to 7 add nothing.
        const double rho = 2.0;
        AeroSlab slab(1, [&](const std::array<double, 3>&, int) { return rho; }, k, w);
        hole(slab);
        slab.lens.ctx.iparam[48] = 1;
        slab.run();
        const double ds = kAeT / 10;
        EXPECT_NEAR(slab.opd(7, 1), k * (rho - w) * 6 * ds / kAeLambda, 1e-10);
        EXPECT_NEAR(slab.davg(7, 1), rho * 6 / 10, 1e-12);
    }
    for (int diag : {0, 1}) {
        AeroSlab slab(1, [&](const std::array<double, 3>&, int) { return 2.0; }, k, w);
        hole(slab);
        slab.lens.ctx.outopts.diagprt = diag;
        const std::string screen = testing::screenofstop(slab.lens.ctx, [&] { slab.run(); });
        EXPECT_NE(screen.find("**Error: # lenses with integ pnts NOT in FEM=  1\n  **Program can NOT continue"),
                  std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("integ pnts NOT found in lens") != std::string::npos, diag > 0) << screen;
        EXPECT_EQ(slab.lens.stored(7, 1, 9), 0.0);
        EXPECT_EQ(slab.lens.stored(7, 1, 8), 0.0);
        EXPECT_NEAR(slab.lens.stored(7, 1, 18), kAeT * kAeLambda, 1e-15);
    }
}

TEST(CalcAero, ThreadCountDoesNotChangeResults)
{
    auto rho = [](const std::array<double, 3>& p, int c) { return 1.0 + 0.1 * c * p[2] + 0.05 * p[0] * p[1]; };
    AeroSlab one(5, rho, 0.0, 1.0), all(5, rho, 0.0, 1.0);
    for (AeroSlab* s : {&one, &all}) s->lawtable(kTableLinlin, {{0.5, 1e-4}, {1.2, 3e-4}, {2.0, 2e-4}});
    one.run(1);
    all.run(0);
    for (int c = 1; c <= 5; ++c)
        for (int g = 1; g <= one.lens.nent; ++g)
            for (int v : {7, 8, 9, 18}) EXPECT_EQ(one.lens.stored(g, c, v), all.lens.stored(g, c, v)) << c << " " << g;
}

// The report at print level 3: the lens block with the law coefficient, the law table and
// its 1000 resampled rows, the legend and one row per node and case.
TEST(CalcAero, ReportLines)
{
    testing::TempDir dir;
    AeroSlab slab(1, [](const std::array<double, 3>&, int) { return 2.0; }, 0.0, 1.0);
    slab.lawtable(kTableLinlin, {{1.0, 1e-4}, {3.0, 3e-4}});
    slab.lens.ctx.matprop.aocoef[1] = 0.25;
    auto& ctx = slab.lens.ctx;
    ctx.outopts.diagprt = 3;
    ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown);
    std::string screen;
    ctx.io.capturescreen(&screen);
    slab.run();
    ctx.io.capturescreen(nullptr);
    ctx.io.closeall();
    const std::string rep = aero_readfile(dir.file("job.fit"));
    EXPECT_NE(screen.find("  Begin aero integration solid#  ="), std::string::npos) << screen;
    EXPECT_NE(rep.find("\n  Begin aero integration of 3D Solid\n  Lens#       =   1 LenID=       7  #steps =   10"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("   MID=       5   Matao= 2.500E-01\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n  Material prop   MID=        5\n  Material table  TID=       40\n    J         Dens        Index\n"
                       "    1  0.10000E+01  0.10000E-03\n    2  0.30000E+01  0.30000E-03\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n  Minimum density    =  0.10000E+01\n  Maximum density    =  0.20000E+01\n"), std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n  Interpolated table\n    J         Dens        Index\n    1  0.10000E+01  0.10000E-03\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n 1000  0.20000E+01  0.20000E-03\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     Davg= Avg density\n"), std::string::npos) << rep;
    // OPD = (a(2) * 2 - a(1) * 1) T / lambda = (4e-4 - 1e-4) * 4000 = 1.2.
    EXPECT_NE(rep.find("\n      1001   1   0  0.200E+01  0.200E+01  0.120E+01\n"), std::string::npos) << rep;
}

// At print level 4 every path's trace line is followed by its step vector.
TEST(CalcAero, StepVectorTraceLine)
{
    testing::TempDir dir;
    AeroSlab slab(1, [](const std::array<double, 3>&, int) { return 2.0; }, 1e-4, 1.0);
    auto& ctx = slab.lens.ctx;
    ctx.outopts.diagprt = 4;
    ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown);
    std::string screen;
    ctx.io.capturescreen(&screen);
    slab.run();
    ctx.io.capturescreen(nullptr);
    ctx.io.closeall();
    const std::string rep = aero_readfile(dir.file("job.fit"));
    EXPECT_NE(rep.find("\n  id=    1001   delx=    0.0000    0.0000    0.2000\n"), std::string::npos) << rep.substr(0, 4000);
}

// The ray-path plot takes its form from the post-processor: PATRAN bulk data, ANSYS
// commands, any other an empty file and a warning.
TEST(CalcAero, PlotFormFollowsThePostProcessor)
{
    struct Case {
        FeaPost post;
        const char* file;
        const char* first;  // start of the file, "" for an empty file
    } cases[] = {
        {FeaPost::Patran, "job_vray.bdf", "GRID    "},
        {FeaPost::Ansys, "job_vray.prp", "/PREP7"},
        {FeaPost::Femap, "job_vray.bdf", ""},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        AeroSlab slab(1, [](const std::array<double, 3>&, int) { return 2.0; }, 1e-4, 1.0);
        auto& ctx = slab.lens.ctx;
        ctx.runcontrol.feapost = c.post;
        ctx.jobname = dir.file("job");
        ctx.outopts.rviz = 1;
        std::string warn;
        ctx.io.capturescreen(&warn);
        slab.run();
        ctx.io.capturescreen(nullptr);
        ctx.io.closeall();
        const std::string text = aero_readfile(dir.file(c.file));
        if (*c.first == '\0')
            EXPECT_TRUE(text.empty()) << text;
        else
            EXPECT_EQ(text.rfind(c.first, 0), 0u) << text.substr(0, 200);
        const bool warned = warn.find("ray-path plot written for PATRAN and ANSYS post-processors only") != std::string::npos;
        EXPECT_EQ(warned, *c.first == '\0') << warn;
    }
}

}  // namespace
}  // namespace marvex
