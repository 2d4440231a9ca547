// Curvature-change fits at production node count: 1,000,000 node entries of one slot (a
// paraboloid cap of vertex radius 1000) whose displacements are a change of radius with
// a small lateral shift, a few cases held in a results array of the fitting run's planes.
// The Newton fit evaluates the changed conic once per node and pass, the radius-and-power
// calculation adds its power fit and on-axis fit; both are linear in nodes x cases.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/droc3d.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rocpower.hpp"
#include "rigidbody/sagdcurv.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kCurvatureNodes = 1000000;
constexpr std::int64_t kCurvatureCases = 4;

struct CurvatureRun {
    RunContext ctx;
    GridArrays g;
    ResultsArray ra;
    RbRes rb;
    CurvRes cr;
};

CurvatureRun& curvature_run()
{
    static std::unique_ptr<CurvatureRun> held;
    if (held) return *held;
    held = std::make_unique<CurvatureRun>();
    CurvatureRun& r = *held;
    setdefaults(r.ctx);
    r.ctx.outopts.diagprt = 0;
    r.ctx.cardcounts.nslot = 1;
    r.ctx.surftab.geomtype[1] = 1;
    r.ctx.surftab.roc[1] = 1000.0;
    r.ctx.surftab.conic[1] = -1.0;
    creategridarrays(r.g, kCurvatureNodes, 1);
    r.g.ngt = kCurvatureNodes;
    r.g.aperrmax[1] = 150.0;
    const double w = 1.0 / static_cast<double>(kCurvatureNodes);
    for (std::int64_t e = 0; e < kCurvatureNodes; ++e) {
        const auto ie = static_cast<std::size_t>(e);
        const double rad = 150.0 * std::sqrt((static_cast<double>(e) + 0.5) / kCurvatureNodes);
        const double t = 2.399963229728653 * static_cast<double>(e);
        const double x = rad * std::cos(t), y = rad * std::sin(t), z = rad * rad / 2000.0;
        r.g.gridtab[ie] = {1, static_cast<int>(e + 1), 0, 0, 0};
        r.g.gridxyz[ie] = {x, y, z, rad, t * 57.29577951308232, x, y, z, rad, 0.0};
        r.g.gridwt[ie] = {w, w, 0.0};
        r.g.gridnorm[ie] = {-x / 1000.0, -y / 1000.0, 1.0};
    }
    std::array<bool, kRecordValues> planes{};
    for (int p = 0; p < 12; ++p) planes[static_cast<std::size_t>(p)] = true;
    createresults(r.ctx, r.ra, kCurvatureNodes, kCurvatureCases, 0, planes, 0);
    r.rb.dist.create(1, kCurvatureCases);
    for (std::int64_t c = 1; c <= kCurvatureCases; ++c)
        for (std::int64_t e = 1; e <= kCurvatureNodes; ++e) {
            const auto& p = r.g.gridxyz[static_cast<std::size_t>(e - 1)];
            const double dr = 0.5 * static_cast<double>(c);
            sixvalues(r.ra, false, c, e)[2] =
                1e-3 + sagdcurv(p[0] - 0.2, p[1], 1000.0 + dr, -1.0).z - sagdcurv(p[0], p[1], 1000.0, -1.0).z;
        }
    return r;
}

void BM_Droc3d(benchmark::State& state)
{
    CurvatureRun& r = curvature_run();
    for (auto _ : state) droc3d(r.ctx, RbMode::Corrected, 1, r.g, r.ra, r.rb, r.cr, {});
    state.SetItemsProcessed(state.iterations() * kCurvatureNodes * kCurvatureCases);
    state.counters["dRoC"] = r.cr.roc3dres(1, 1)[0];
}
BENCHMARK(BM_Droc3d)->Unit(benchmark::kMillisecond);

void BM_Rocpower(benchmark::State& state)
{
    CurvatureRun& r = curvature_run();
    for (auto _ : state) rocpower(r.ctx, RbMode::Corrected, 1, r.g, r.ra, r.rb, r.cr, {});
    state.SetItemsProcessed(state.iterations() * kCurvatureNodes * kCurvatureCases);
    state.counters["dRoC"] = r.cr.roc3dres(1, 1)[0];
}
BENCHMARK(BM_Rocpower)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace marvex
