// Path integration through a lens solid: a cylindrical lens of 8-node hexahedra (about
// 200,000 nodes, and the same lens with one eighth of the elements), 5,000 entrance
// nodes on its front face, 10 steps per path and 100 generated strain cases.
//
// Counters: "locate_s" and "locate_us_per_point" the point location of every step point
// of every path (one thread, as the frame runs it); "big_over_small" the per-point
// location time of the big lens over the small one (a pass over all elements per point
// would give about 8); "dnde_1thread_s" and "dnde_allcores_s" the whole strain-optic
// integration of the big lens with one thread and with every core; "rejected_fit_mm" and
// "rejected_fit_m" the share of the lens's hexahedra whose polynomial fit fails its check
// when the model is in millimetres and when the same mesh is in metres.
// BM_LensPathDnds: the stress-optic integration of the same big lens (100 stress cases)
// with one thread and with every core ("dnds_1thread_s", "dnds_allcores_s"), the
// strain-optic integration of it in the same run, and "dnds_over_dnde", the ratio of the
// two at every core.
// BM_LensPathThreads: every integrator on the path frame (DNDT one-surface, DNDS, BIRE,
// DNDE, AERO) on the big lens with 20 cases, with one thread and with every core:
// "<sol>_1thread_s", "<sol>_allcores_s", "<sol>_speedup", and "<sol>_same", 1 when the
// values the run stores are the same bit for bit at both thread counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/parallel.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "solids/calcaero.hpp"
#include "solids/calcdnde.hpp"
#include "solids/calcdnds.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/locsolid.hpp"
#include "solids/pathframe.hpp"
#include "solids/solidfit.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr double kLensRadius = 50.0, kLensThick = 20.0;

struct BenchLens {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    int nent = 0;
};

// A cylinder of n x n x nz hexahedra (the square grid mapped onto the disk), 5,000
// entrance entries on a square grid inside the front face.
void lenspathbench_build(BenchLens& L, int n, int nz, int ncase, SolType sol = SolType::Dnde)
{
    RunContext& ctx = L.ctx;
    ctx.runcontrol.soltype = sol;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.solreals.wavelength = 0.0005;
    ctx.cellgrid = {10, 10, 1};
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.lens = 1;
    ctx.cardcounts.nmat = 1;
    ctx.matprop.matid[1] = 5;
    ctx.matprop.matn[1] = {{{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}}};
    ctx.matprop.eocoef[1] = 0.3;
    ctx.surftab.id[1] = 11, ctx.surftab.id[2] = 12;
    ctx.surftab.matid[1] = 5;
    ctx.surftab.vcid[2] = ctx.surftab.fcid[2] = 100;
    ctx.surftab.normrad[1] = ctx.surftab.normrad[2] = kLensRadius;
    CordEntry e;
    e.id = 100;
    e.origin = {0.0, 0.0, kLensThick};
    appendcord(ctx.cordtab, e);
    ctx.lenstab.id[1] = 1;
    ctx.lenstab.sid1[1] = 1, ctx.lenstab.sid2[1] = 2;
    ctx.lenstab.nstep[1] = 10;
    ctx.lenstab.stol[1] = static_cast<double>(0.01f);

    const int side = 71;  // 71 x 71 = 5041 entrance nodes
    L.nent = side * side;
    const std::int64_t nlens = static_cast<std::int64_t>(n + 1) * (n + 1) * (nz + 1);
    const std::int64_t ngt = L.nent + nlens;
    const std::int64_t nel = static_cast<std::int64_t>(n) * n * nz;
    creategridarrays(L.g, ngt, nel);
    L.g.ngt = ngt;
    const double h = 0.6 * kLensRadius;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const auto r = static_cast<std::size_t>(i + side * j);
            const double x = -h + 2.0 * h * i / (side - 1), y = -h + 2.0 * h * j / (side - 1);
            L.g.gridtab[r] = {1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
            L.g.gridxyz[r] = {x, y, 0.0, std::hypot(x, y), 0.0, x, y, 0.0, std::hypot(x, y), 0.0};
            L.g.gridwt[r] = {1.0, 1.0, 0.0};
        }
    auto at = [&](int i, int j, int k) { return L.nent + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double u = -1.0 + 2.0 * i / n, v = -1.0 + 2.0 * j / n;
                const double x = kLensRadius * u * std::sqrt(1.0 - v * v / 2.0), y = kLensRadius * v * std::sqrt(1.0 - u * u / 2.0);
                const auto r = static_cast<std::size_t>(at(i, j, k));
                L.g.gridtab[r] = {-1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
                L.g.gridxyz[r] = {x, y, kLensThick * k / nz, 0, 0, x, y, kLensThick * k / nz, 0, 0};
            }
    L.g.aperhalfx[1] = L.g.aperhalfy[1] = L.g.aperhalfx[2] = L.g.aperhalfy[2] = 1.0;
    L.g.lensboxmin[1] = {-kLensRadius, -kLensRadius, 0.0};
    L.g.lensboxmax[1] = {kLensRadius, kLensRadius, kLensThick};
    L.g.elemact.resize(static_cast<std::size_t>(nel));
    L.g.elemcell.resize(static_cast<std::size_t>(nel));
    std::array<CellAxis, 3> ax;
    for (std::size_t a = 0; a < 3; ++a) ax[a] = cellaxis(L.g.lensboxmin[1][a], L.g.lensboxmax[1][a], a == 2 ? 1 : 10);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                ElemRec r;
                r.at(1) = -1;
                r.at(2) = 8;
                r.at(3) = static_cast<int>(L.elems.size()) + 1;
                const int c[8] = {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                                  at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                std::array<double, 3> mid{};
                for (int q = 0; q < 8; ++q) {
                    r.grid(q + 1) = c[q] + 1;
                    for (std::size_t a = 0; a < 3; ++a) mid[a] += L.g.gridxyz[static_cast<std::size_t>(c[q])][a] / 8;
                }
                const std::size_t e8 = L.elems.size();
                L.elems.push_back(r);
                L.g.elemact[e8] = 1;
                for (std::size_t a = 0; a < 3; ++a) L.g.elemcell[e8][a] = cellof(ax[a], mid[a], 0);
            }
    if (ncase <= 0) return;
    createresults(ctx, L.ra, ngt, ncase, 0, resultplanes(ctx), 0);
    for (int c = 1; c <= ncase; ++c)
        for (std::int64_t g = L.nent + 1; g <= ngt; ++g) {
            const auto& p = L.g.gridxyz[static_cast<std::size_t>(g - 1)];
            const std::int64_t row = L.ra.row(ctx, RowGroup::DistFirst, c, g, 0);
            const double s = 1e-4 * c;
            L.ra.at(row + 1) = s * (1.0 + p[2] / kLensThick);
            L.ra.at(row + 2) = s * 0.5;
            L.ra.at(row + 3) = s * p[0] / kLensRadius;
            L.ra.at(row + 4) = s * 0.1;
        }
}

// Locates every step point of every path, as the frame does; seconds and points.
double lenspathbench_locate(BenchLens& L, std::int64_t& points)
{
    const SolidMesh mesh{&L.elems, &L.g, std::span<const std::int32_t>(L.g.elemact.data(), L.g.elemact.size())};
    SolidSearch s;
    const auto t0 = std::chrono::steady_clock::now();
    prepsolidsearch(L.ctx, mesh, 1, s);
    points = 0;
    LocResult r;
    for (int e = 0; e < L.nent; ++e) {
        const auto& p = L.g.gridxyz[static_cast<std::size_t>(e)];
        for (int k = 0; k <= 10; ++k) {
            locsolid(L.ctx, s, mesh, 1, {p[0], p[1], kLensThick * k / 10}, r);
            benchmark::DoNotOptimize(r.w[0]);
            ++points;
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double lenspathbench_rejected(const BenchLens& L, double scale)
{
    std::int64_t tried = 0, rejected = 0;
    for (std::size_t k = 0; k < L.elems.size(); k += 37) {
        const ElemView e = L.elems[k];
        Vec3 c[8];
        for (int q = 0; q < 8; ++q) {
            const auto& x = L.g.gridxyz[static_cast<std::size_t>(e.grid(q + 1) - 1)];
            c[q] = {x[0] * scale, x[1] * scale, x[2] * scale};
        }
        SolidFit f;
        solidfitbuild(8, c, f);
        ++tried;
        rejected += f.status != 0 ? 1 : 0;
    }
    return static_cast<double>(rejected) / static_cast<double>(tried);
}

void BM_LensPathDnde(benchmark::State& state)
{
    for (auto _ : state) {
        BenchLens small, big;
        lenspathbench_build(small, 50, 10, 0);
        lenspathbench_build(big, 100, 20, 100);
        std::int64_t ps = 0, pb = 0;
        const double ts = lenspathbench_locate(small, ps);
        const double tb = lenspathbench_locate(big, pb);
        state.counters["locate_s"] = tb;
        state.counters["locate_us_per_point"] = 1e6 * tb / static_cast<double>(pb);
        state.counters["big_over_small"] = (tb / static_cast<double>(pb)) / (ts / static_cast<double>(ps));
        big.ctx.io.capturescreen(nullptr);
        PathFrameData d;
        d.grids = &big.g;
        d.elems = &big.elems;
        d.use = std::span<const std::int32_t>(big.g.elemact.data(), big.g.elemact.size());
        d.results = &big.ra;
        for (int threads : {1, 0}) {
            setthreads(static_cast<std::size_t>(threads));  // 0: every core
            const auto t0 = std::chrono::steady_clock::now();
            calcdnde(big.ctx, d);
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.counters[threads == 1 ? "dnde_1thread_s" : "dnde_allcores_s"] = t;
        }
        state.counters["rejected_fit_mm"] = lenspathbench_rejected(big, 1.0);
        state.counters["rejected_fit_m"] = lenspathbench_rejected(big, 0.001);
    }
}
BENCHMARK(BM_LensPathDnde)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LensPathDnds(benchmark::State& state)
{
    for (auto _ : state) {
        BenchLens big;
        lenspathbench_build(big, 100, 20, 100, SolType::Dnds);
        auto& q = big.ctx.matprop.socoef[1];
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j) q[i][j] = i < 3 && j < 3 ? (i == j ? 0.5e-6 : 3e-6) : (i == j ? -2.5e-6 : 0.0);
        big.ctx.lenstab.evec[1] = {1.0, 0.0};
        PathFrameData d;
        d.grids = &big.g;
        d.elems = &big.elems;
        d.use = std::span<const std::int32_t>(big.g.elemact.data(), big.g.elemact.size());
        d.results = &big.ra;
        d.weights = &big.g;
        double dnde = 0.0, dnds = 0.0;
        for (int threads : {1, 0}) {
            setthreads(static_cast<std::size_t>(threads));  // 0: every core
            auto t0 = std::chrono::steady_clock::now();
            calcdnde(big.ctx, d);
            dnde = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            t0 = std::chrono::steady_clock::now();
            calcdnds(big.ctx, d);
            dnds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.counters[threads == 1 ? "dnde_1thread_s" : "dnde_allcores_s"] = dnde;
            state.counters[threads == 1 ? "dnds_1thread_s" : "dnds_allcores_s"] = dnds;
        }
        state.counters["dnds_over_dnde"] = dnds / dnde;
    }
}
BENCHMARK(BM_LensPathDnds)->Iterations(1)->Unit(benchmark::kSecond);

// The values every path integrator stores (components 7 to 18 of every node record and
// case) and the per-wavelength table, as bytes.
std::vector<unsigned char> lenspathbench_stored(BenchLens& L, const std::vector<double>& opdwvl)
{
    std::vector<double> v;
    for (std::int64_t c = 1; c <= L.ra.ndt; ++c)
        for (std::int64_t g = 1; g <= L.ra.ngt; ++g) {
            const std::int64_t row = L.ra.row(L.ctx, RowGroup::DistSecond, c, g, 0);
            for (int k = 1; k <= 12; ++k) v.push_back(L.ra.get(row + k));
        }
    v.insert(v.end(), opdwvl.begin(), opdwvl.end());
    std::vector<unsigned char> b(v.size() * sizeof(double));
    if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// One integrator of the frame on a freshly built lens with 20 cases at a thread count;
// seconds, and the stored values.
double lenspathbench_once(SolType sol, int threads, std::vector<unsigned char>& stored)
{
    BenchLens L;
    lenspathbench_build(L, 100, 20, 20, sol);
    RunContext& ctx = L.ctx;
    ctx.io.capturescreen(nullptr);
    if (sol == SolType::Dndt) {
        ctx.matprop.matdndt[1][0][0] = 2e-6;
        ctx.matprop.matntyp[1] = IndexRef::Rel;
        ctx.matprop.matnto[1] = 20.0;
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = 500.0;
        ctx.lenstab.tref[1] = 20.0;
        for (std::int64_t c = 1; c <= 20; ++c)
            for (std::int64_t g = L.nent + 1; g <= L.g.ngt; ++g) {
                const auto& p = L.g.gridxyz[static_cast<std::size_t>(g - 1)];
                L.ra.at(L.ra.row(ctx, RowGroup::DistFirst, c, g, 3)) = 20.0 + static_cast<double>(c) * (1.0 + p[0] / 100.0 + p[2] / kLensThick);
            }
    }
    if (sol == SolType::Dnds || sol == SolType::Bire) {
        auto& q = ctx.matprop.socoef[1];
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t j = 0; j < 6; ++j) q[i][j] = i < 3 && j < 3 ? (i == j ? 0.5e-6 : 3e-6) : (i == j ? -2.5e-6 : 0.0);
        ctx.lenstab.evec[1] = {1.0, 0.0};
    }
    PathFrameData d;
    d.grids = &L.g;
    d.elems = &L.elems;
    d.use = std::span<const std::int32_t>(L.g.elemact.data(), L.g.elemact.size());
    d.results = &L.ra;
    d.weights = &L.g;
    setthreads(static_cast<std::size_t>(threads));  // 0: every core
    std::vector<double> opdwvl;
    const auto t0 = std::chrono::steady_clock::now();
    switch (sol) {
    case SolType::Dndt: calcdndt1(ctx, d, opdwvl); break;
    case SolType::Dnds: case SolType::Bire: calcdnds(ctx, d); break;
    case SolType::Aero: calcaero(ctx, d); break;
    default: calcdnde(ctx, d); break;
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    setthreads(0);
    stored = lenspathbench_stored(L, opdwvl);
    return t;
}

void BM_LensPathThreads(benchmark::State& state)
{
    const std::pair<SolType, const char*> sols[] = {
        {SolType::Dndt, "dndt"}, {SolType::Dnds, "dnds"}, {SolType::Bire, "bire"}, {SolType::Dnde, "dnde"}, {SolType::Aero, "aero"}};
    for (auto _ : state) {
        for (const auto& [sol, name] : sols) {
            std::vector<unsigned char> one, all;
            const double t1 = lenspathbench_once(sol, 1, one);
            const double ta = lenspathbench_once(sol, 0, all);
            const std::string n(name);
            state.counters[n + "_1thread_s"] = t1;
            state.counters[n + "_allcores_s"] = ta;
            state.counters[n + "_speedup"] = t1 / ta;
            state.counters[n + "_same"] = one == all ? 1.0 : 0.0;
        }
    }
}
BENCHMARK(BM_LensPathThreads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace marvex
