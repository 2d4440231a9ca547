// Heat loads inside a lens: a square-section lens of 8-node hexahedra (about 510,000 nodes,
// and the same lens with one eighth of the elements).
//
// BM_VoxelLoads: a FRED voxel grid of 100 x 100 x 100 (and 50 x 50 x 50 on the small lens)
// handed to the lens nodes by CELL and by ELEM, the whole `qvoxload` of one entry (reading
// the voxel file and writing the load files included), on one thread. Counters "cell_s",
// "elem_s" and the ratios "cell_big_over_small", "elem_big_over_small" (about 8 when the
// work is linear); "elem_allcores_s" the ELEM entry of the big lens on every core, whose
// point location runs over the cores, and "elem_same" 1 when its loads equal those of the
// one-thread run bit for bit.
// BM_MapSlab: the volume integral of one slab, a 500 x 500 map with 10 steps per ray through
// the big lens (177 x 177 through the small one), on one thread: "slab_s" and
// "slab_big_over_small".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "deck/setdefaults.hpp"
#include "eqngen/lensgeom.hpp"
#include "eqngen/qvoxload.hpp"
#include "records/cordtab.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "solids/locsolid.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr double kVolHalf = 50.0, kVolThick = 20.0;

struct VolBenchLens {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    std::filesystem::path dir;
};

void vol3dbench_build(VolBenchLens& L, int n, int nz)
{
    RunContext& ctx = L.ctx;
    setdefaults(ctx);
    ctx.runcontrol.soltype = SolType::Sload3d;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.cellgrid = {n / 2, n / 2, std::max(1, nz / 5)};
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.lens = 1;
    ctx.surftab.id[1] = 11, ctx.surftab.id[2] = 12;
    ctx.surftab.vcid[2] = 100;
    CordEntry e;
    e.id = 100;
    e.origin = {0.0, 0.0, kVolThick};
    appendcord(ctx.cordtab, e);
    ctx.lenstab.id[1] = 1;
    ctx.lenstab.sid1[1] = 1, ctx.lenstab.sid2[1] = 2;
    ctx.lenstab.stol[1] = static_cast<double>(0.01f);

    const std::int64_t ngt = static_cast<std::int64_t>(n + 1) * (n + 1) * (nz + 1);
    const std::int64_t nel = static_cast<std::int64_t>(n) * n * nz;
    creategridarrays(L.g, ngt, nel);
    L.g.ngt = ngt;
    L.g.lensboxmin[1] = {-kVolHalf, -kVolHalf, 0.0};
    L.g.lensboxmax[1] = {kVolHalf, kVolHalf, kVolThick};
    std::array<CellAxis, 3> ax;
    const int cells[3] = {ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz};
    for (std::size_t a = 0; a < 3; ++a) ax[a] = cellaxis(L.g.lensboxmin[1][a], L.g.lensboxmax[1][a], cells[a]);
    auto at = [&](int i, int j, int k) { return i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double x = -kVolHalf + 2.0 * kVolHalf * i / n, y = -kVolHalf + 2.0 * kVolHalf * j / n, z = kVolThick * k / nz;
                const auto r = static_cast<std::size_t>(at(i, j, k));
                L.g.gridtab[r] = {-1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
                L.g.gridxyz[r] = {x, y, z, 0, 0, x, y, z, 0, 0};
                const double c[3] = {x, y, z};
                for (std::size_t a = 0; a < 3; ++a) L.g.gridcell[r][a] = cellof(ax[a], c[a], 0);
            }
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
    L.dir = std::filesystem::temp_directory_path() / ("marvex_vol3dbench_" + std::to_string(n));
    std::filesystem::create_directories(L.dir);
    ctx.jobname = padto((L.dir / "job").string(), kFileLen);
}

// One VOX3D entry of nv^3 voxels over the lens, method 1 CELL or 2 ELEM; seconds.
double vol3dbench_vox(VolBenchLens& L, int nv, int method)
{
    const std::string file = (L.dir / "vox.txt").string();
    {
        std::ofstream out(file);
        for (int k = 0; k < nv; ++k)
            for (int j = 0; j < nv; ++j) {
                for (int i = 0; i < nv; ++i) out << ' ' << (1.0 + 0.001 * ((i + j + k) % 7));
                out << '\n';
            }
    }
    RunContext& ctx = L.ctx;
    ctx.cardcounts.vox3d = 1;
    Vox3d& v = ctx.vox3d;
    v.lid[1] = 1, v.lens[1] = 1, v.xscale[1] = 1.0, v.qscale[1] = 1.0, v.format[1] = VoxFormat::Fred, v.interp[1] = static_cast<VoxInterp>(method), v.cid[1] = 0;
    v.ncell[1] = {nv, nv, nv};
    v.start[1] = {-kVolHalf, -kVolHalf, 0.0};
    v.end[1] = {kVolHalf, kVolHalf, kVolThick};
    v.file.set(1, file);
    const auto t0 = std::chrono::steady_clock::now();
    qvoxload(ctx, L.g, L.elems);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string vol3dbench_read(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The slab from the entrance face to the exit face for an np x np map over the lens.
double vol3dbench_slab(VolBenchLens& L, int np)
{
    RunContext& ctx = L.ctx;
    std::vector<double> v1(static_cast<std::size_t>(np) * np, 1.0), v2(v1.size(), 0.9);
    LensSlab lens;
    lens.lens = 1;
    lens.vcid1 = 0, lens.vcid2 = 100;
    lens.thick = kVolThick;
    lens.vabs = 0.005;
    lens.nstep = 10;
    const double d = 2.0 * kVolHalf / np;
    LensPlane p1;
    p1.role = LensPlaneRole::Entrance;
    p1.nx = p1.ny = np;
    p1.xc = p1.yc = -kVolHalf + d / 2;
    p1.dx = p1.dy = d;
    p1.v = v1;
    LensPlane p2 = p1;
    p2.role = LensPlaneRole::Exit;
    p2.zeta = 1.0;
    p2.v = v2;
    std::vector<double> load(static_cast<std::size_t>(L.g.ngt), 0.0);
    const SolidMesh mesh{&L.elems, &L.g, std::span<const std::int32_t>(L.g.elemact.data(), L.g.elemact.size())};
    SolidSearch search;
    LensVolTotals t;
    const auto t0 = std::chrono::steady_clock::now();
    prepsolidsearch(ctx, mesh, 1, search);
    lensgeom(ctx, mesh, search, lens, p1, p2, load, t);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_VoxelLoads(benchmark::State& state)
{
    VolBenchLens big, small;
    vol3dbench_build(big, 100, 50);
    vol3dbench_build(small, 50, 25);
    double cb = 0, eb = 0, cs = 0, es = 0, ea = 0;
    bool same = false;
    const std::string loads = (big.dir / "job_sload_L001_c001.bdf").string();
    for (auto _ : state) {
        setthreads(1);
        cb = vol3dbench_vox(big, 100, 1);
        eb = vol3dbench_vox(big, 100, 2);
        const std::string one = vol3dbench_read(loads);
        cs = vol3dbench_vox(small, 50, 1);
        es = vol3dbench_vox(small, 50, 2);
        setthreads(0);
        ea = vol3dbench_vox(big, 100, 2);
        same = one == vol3dbench_read(loads);
    }
    state.counters["cell_s"] = cb;
    state.counters["elem_s"] = eb;
    state.counters["elem_allcores_s"] = ea;
    state.counters["elem_same"] = same ? 1.0 : 0.0;
    state.counters["cell_big_over_small"] = cb / cs;
    state.counters["elem_big_over_small"] = eb / es;
    std::filesystem::remove_all(big.dir);
    std::filesystem::remove_all(small.dir);
}
BENCHMARK(BM_VoxelLoads)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MapSlab(benchmark::State& state)
{
    VolBenchLens big, small;
    vol3dbench_build(big, 100, 50);
    vol3dbench_build(small, 50, 25);
    double b = 0, s = 0;
    for (auto _ : state) {
        b = vol3dbench_slab(big, 500);
        s = vol3dbench_slab(small, 177);
    }
    state.counters["slab_s"] = b;
    state.counters["slab_big_over_small"] = b / s;
    std::filesystem::remove_all(big.dir);
    std::filesystem::remove_all(small.dir);
}
BENCHMARK(BM_MapSlab)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace marvex
