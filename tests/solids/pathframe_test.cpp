// The lens path frame on curved and failing lenses: paths that end on a spherical exit
// surface, a layer crossing that cannot be solved, a run of two lenses of which one fails,
// and the outputs of the integrators at one and at several threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "../model/bulkreadback.hpp"
#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "records/polytype.hpp"
#include "slablens_fixture.hpp"
#include "solids/calcdnde.hpp"
#include "solids/calcdnds.hpp"
#include "solids/calcdndt1.hpp"

namespace marvex {
namespace {

using testing::SlabLens;

std::array<double, 6> pathframetest_uniform(const std::array<double, 3>&, int) { return {0.001, 0.001, 0.001, 0, 0, 0}; }

// Sag of a sphere of radius R at radius r.
double pathframetest_sag(double R, double r) { return r * r / R / (1.0 + std::sqrt(1.0 - r * r / (R * R))); }

// A spherical exit surface bending towards the entrance: every path runs from its entrance
// node straight to the exit point above it, its length is |D| = T + sag(r), the OPD of a
// uniform strain scales with that length, and the last point written to the ray-path plot
// lies on the sphere.
TEST(PathFrame, SphericalExitSurfaceEndsEveryPathOnTheSurface)
{
    const double lambda = 0.0005, T = 2.0, R = -4.0, e = 0.001, nc = 1.5 * 0.3;
    testing::TempDir dir;
    SlabLens lens(8, T, 1, pathframetest_uniform);
    lens.ctx.surftab.geomtype[2] = polytype::CONIC;
    lens.ctx.surftab.geomprm[2][1] = R;
    lens.ctx.jobname = (dir.path / "job").string();
    lens.ctx.outopts.rviz = 1;
    calcdnde(lens.ctx, lens.data());
    lens.ctx.io.closeall();

    for (int k = 1; k <= lens.nent; ++k) {
        const auto& p = lens.lenspts[static_cast<std::size_t>(k - 1)];
        const double len = T + pathframetest_sag(R, std::hypot(p[0], p[1]));
        EXPECT_NEAR(lens.stored(k, 1, 18), lambda * len, 1e-12) << k;
        const double opd = -nc * (1.0 - std::pow(1.0 + e, -3.0)) * len;
        EXPECT_NEAR(lens.stored(k, 1, 9), opd, 1e-9 * std::abs(opd)) << k;
    }

    RunContext back;
    test::BulkBack plot = test::readbulkback(back, (dir.path / "job_vray.bdf").string(), false);
    back.io.closeall();
    ASSERT_EQ(plot.grids.size(), 2u * static_cast<std::size_t>(lens.nent));
    for (std::size_t k = 0; k < plot.grids.size(); k += 2) {
        const GridCard& a = plot.grids[k];
        const GridCard& b = plot.grids[k + 1];
        EXPECT_NEAR(a.xyz[2], 0.0, 1e-6) << a.gid;
        EXPECT_NEAR(b.xyz[0], a.xyz[0], 1e-6) << b.gid;
        EXPECT_NEAR(b.xyz[1], a.xyz[1], 1e-6) << b.gid;
        EXPECT_NEAR(b.xyz[2], T + pathframetest_sag(R, std::hypot(b.xyz[0], b.xyz[1])), 1e-5) << b.gid;
    }
}

// A layer crossing that cannot be solved: the exit sphere is drawn in towards the axis and
// the chords of the outer paths pass beyond the radius where the middle layer's conic is
// defined. The segment of the failed crossing and the rest of its path are counted as
// points not found, and the run stops.
TEST(PathFrame, UnsolvableLayerCrossingFailsTheRestOfThePath)
{
    SlabLens lens(8, 2.0, 1, pathframetest_uniform);
    auto& st = lens.ctx.surftab;
    st.geomtype[2] = polytype::CONIC;
    st.geomprm[2][1] = -1.35;
    st.normrad[1] = st.normrad[2] = 1.2;
    lens.g.aperhalfx[2] = lens.g.aperhalfy[2] = 0.9;
    lens.ctx.lenstab.xo[1] = 1;
    lens.ctx.cardcounts.lenxo = 1;
    lens.ctx.outopts.diagprt = 1;
    lens.ctx.io.open(lens.ctx.units.xo1, "", FileStatus::Scratch);
    lens.ctx.io.open(lens.ctx.units.xo2, "", FileStatus::Scratch);
    const std::string screen = testing::screenofstop(lens.ctx, [&] { calcdnde(lens.ctx, lens.data()); });
    // The four corner paths fail at the layer; each counts its two segments.
    std::size_t crossings = 0;
    for (std::size_t at = screen.find("**Error: in asphere calculation in asph"); at != std::string::npos;
         at = screen.find("**Error: in asphere calculation in asph", at + 1))
        ++crossings;
    EXPECT_EQ(crossings, 4u) << screen;
    EXPECT_NE(screen.find("1-(1+k)*c*c*r*r is negative ="), std::string::npos) << screen;
    EXPECT_NE(screen.find("  **Error:# Points NOT found=    8 in solid=  1"), std::string::npos) << screen;
    EXPECT_NE(screen.find("**Error: # solids with points NOT found=  1\n  **Program can NOT continue"), std::string::npos)
        << screen;
}

// Two lenses on one entrance surface, the second with exit points three times as far out
// as its entrance nodes: the first lens ends without a failure, the second counts the
// points it could not find, and the run stops naming one failed solid.
TEST(PathFrame, TwoLensesOneFailing)
{
    SlabLens lens(8, 2.0, 1, pathframetest_uniform);
    auto& ctx = lens.ctx;
    ctx.outopts.diagprt = 1;
    ctx.cardcounts.lens = 2;
    ctx.cardcounts.nslot = 3;
    ctx.surftab.id[3] = 13;
    ctx.surftab.vcid[3] = ctx.surftab.fcid[3] = 100;
    ctx.surftab.normrad[3] = 1.4;
    lens.g.aperhalfx[3] = lens.g.aperhalfy[3] = 3.0;
    ctx.lenstab.id[2] = 8;
    ctx.lenstab.sid1[2] = 1, ctx.lenstab.sid2[2] = 3;
    ctx.lenstab.nstep[2] = 10;
    ctx.lenstab.stol[2] = ctx.lenstab.stol[1];
    lens.g.lensboxmin[2] = lens.g.lensboxmin[1];
    lens.g.lensboxmax[2] = lens.g.lensboxmax[1];
    // The second lens's solid: the same hexahedra under their own ids.
    const std::size_t n = lens.elems.size();
    for (std::size_t k = 0; k < n; ++k) {
        const ElemView v = std::as_const(lens.elems)[k];
        ElemRec r;
        for (int pos = 1; pos <= kElemHeader + v.nn(); ++pos) r.at(pos) = v.at(pos);
        r.at(1) = -2;
        r.at(3) = static_cast<int>(n + k) + 1;
        lens.elems.push_back(r);
    }
    lens.g.elemact.resize(2 * n);
    lens.g.elemcell.resize(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        lens.g.elemact[n + k] = 1;
        lens.g.elemcell[n + k] = lens.g.elemcell[k];
    }
    const std::string screen = testing::screenofstop(ctx, [&] { calcdnde(ctx, lens.data()); });
    // Only the path of the centre node stays inside the second lens's solid.
    EXPECT_NE(screen.find("Begin dnde integration solid#  =           2"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("in solid=  1"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  **Error:# Points NOT found=   24 in solid=  2"), std::string::npos) << screen;
    EXPECT_NE(screen.find("**Error: # solids with points NOT found=  1\n"), std::string::npos) << screen;
}

// What a run of an integrator leaves: the stored values of every node entry and case as
// bytes, the report, the layer records and the per-wavelength table.
struct PathFrameOutputs {
    std::vector<unsigned char> stored;
    std::vector<std::string> report, layers;
    std::vector<double> opdwvl;
};

std::vector<std::string> pathframetest_lines(RunContext& ctx, int unit)
{
    std::vector<std::string> l;
    ctx.io.rewind(unit);
    for (std::string s; ctx.io.read(unit, s);) l.push_back(s);
    return l;
}

PathFrameOutputs pathframetest_run(SolType sol, int threads)
{
    testing::ThreadCount guard(static_cast<std::size_t>(threads));
    // Stresses, strains or temperatures that vary over the lens and between the cases.
    auto field = [](const std::array<double, 3>& x, int c) {
        return std::array<double, 6>{1e-3 * c * (1.0 + x[0]), 2e-4 * x[1], 20.0 + 5.0 * c + 3.0 * x[0] * x[1] + x[2],
                                     1e-4 * x[2], 3e-5 * c, -2e-5 * x[0]};
    };
    SlabLens lens(8, 2.0, 3, field, 0.0, sol);
    RunContext& ctx = lens.ctx;
    ctx.outopts.diagprt = 3;
    ctx.io.capturescreen(nullptr);
    ctx.lenstab.xo[1] = 2;
    ctx.cardcounts.lenxo = 1;
    EXPECT_TRUE(ctx.io.open(ctx.units.report, "", FileStatus::Scratch));
    EXPECT_TRUE(ctx.io.open(ctx.units.xo1, "", FileStatus::Scratch));
    EXPECT_TRUE(ctx.io.open(ctx.units.xo2, "", FileStatus::Scratch));
    PathFrameOutputs out;
    if (sol == SolType::Dndt) {
        ctx.matprop.matdndt[1][0][0] = 2e-6;
        ctx.matprop.matntyp[1] = IndexRef::Rel;
        ctx.matprop.matnto[1] = 20.0;
        ctx.cardcounts.evlwvl = 2;
        ctx.evlwvl.wl[1] = 500.0;
        ctx.evlwvl.wl[2] = 600.0;
        ctx.lenstab.tref[1] = 20.0;
        calcdndt1(ctx, lens.data(), out.opdwvl);
    } else if (sol == SolType::Bire) {
        auto& q = ctx.matprop.socoef[1];
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j) q[i][j] = i < 3 && j < 3 ? (i == j ? 0.5e-6 : 3e-6) : (i == j ? -2.5e-6 : 0.0);
        ctx.lenstab.evec[1] = {1.0, 0.0};
        calcdnds(ctx, lens.data());
    } else {
        calcdnde(ctx, lens.data());
    }
    std::vector<double> v;
    for (std::int64_t c = 1; c <= lens.ra.ndt; ++c)
        for (std::int64_t g = 1; g <= lens.ra.ngt; ++g)
            for (int k = 1; k <= 12; ++k) v.push_back(lens.ra.get(lens.ra.row(ctx, RowGroup::DistSecond, c, g, 0) + k));
    out.stored.resize(v.size() * sizeof(double));
    std::memcpy(out.stored.data(), v.data(), out.stored.size());
    out.report = pathframetest_lines(ctx, ctx.units.report);
    out.layers = pathframetest_lines(ctx, ctx.units.xo1);
    return out;
}

// The paths of a lens are located and summed over the cores: the stored values, the
// report rows, the layer records and the per-wavelength table are the same, byte for byte,
// at one thread and at several.
TEST(PathFrame, OutputsDoNotDependOnTheThreadCount)
{
    for (SolType sol : {SolType::Dnde, SolType::Bire, SolType::Dndt}) {
        const PathFrameOutputs one = pathframetest_run(sol, 1);
        ASSERT_FALSE(one.layers.empty());
        ASSERT_GT(one.report.size(), 75u * 3u);
        for (int threads : {2, 3, 5, 0}) {
            const PathFrameOutputs many = pathframetest_run(sol, threads);
            EXPECT_TRUE(one.stored == many.stored) << static_cast<int>(sol) << " " << threads;
            EXPECT_EQ(one.report, many.report) << static_cast<int>(sol) << " " << threads;
            EXPECT_EQ(one.layers, many.layers) << static_cast<int>(sol) << " " << threads;
            EXPECT_TRUE(one.opdwvl.size() == many.opdwvl.size() &&
                        (one.opdwvl.empty() ||
                         std::memcmp(one.opdwvl.data(), many.opdwvl.data(), one.opdwvl.size() * sizeof(double)) == 0))
                << static_cast<int>(sol) << " " << threads;
        }
    }
}

}  // namespace
}  // namespace marvex
