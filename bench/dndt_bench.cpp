// The thermo-optic integration on generated data.
//
// BM_DndtMaterial: the net index change table of one lens and one wavelength at 1001
// temperatures for a Schott material ("table_s"), and the same table's integrals with each
// abscissa searched from the first interval ("search_s"), in the same run; "speedup" is
// their ratio.
// BM_Dndt1Plate: calcdndt1 on a plate lens of 20-node hexahedra (about 190,000 nodes),
// 5,041 entrance nodes, 20 steps per path, with 1 and with 100 temperature cases, on one
// thread and on every core ("c1_1thread_s", "c100_1thread_s", "c1_allcores_s",
// "c100_allcores_s") and the ratios of the 100-case run to the 1-case run
// ("ratio_1thread", "ratio_allcores"). The point location runs once per point, whatever
// the number of cases.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/parallel.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "solids/calcdndt1.hpp"
#include "solids/locsolid.hpp"
#include "solids/opticmat.hpp"
#include "solids/pathframe.hpp"
#include "solids/solidfit.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

// Times two parts of the thermo-optic calculation on data made in memory. BM_DndtMaterial fills
// one lens's index change table, then repeats the integrals from a derivative table it prepares
// itself, both from the coefficients in kDndtBenchSchott. BM_Dndt1Plate builds a hexahedral plate
// with dndtbench_plate and passes it to dndtbench_run, which lends its arrays to calcdndt1 and
// returns the wall time. dndtbench_material supplies the material settings to both and has to run
// before the solve.
constexpr double kDndtBenchHalf = 50.0, kDndtBenchThick = 20.0;
const std::array<double, 6> kDndtBenchSchott = {1.86e-6, 1.31e-8, -1.37e-11, 4.34e-7, 6.27e-10, 170.0};

void dndtbench_material(RunContext& ctx)
{
    ctx.runcontrol.soltype = SolType::Dndt;
    ctx.cardcounts.nmat = 1;
    ctx.matprop.matid[1] = 5;
    ctx.matprop.matn[1][0][0] = 1.5168;
    ctx.matprop.matntyp[1] = IndexRef::Rel;
    ctx.matprop.matnto[1] = 20.0;
    ctx.matprop.totabty[1] = TableForm::Sellm;
    ctx.matprop.totabid[1] = 3;
    ctx.cardcounts.sellm = 1;
    ctx.sellmtab.id[1] = 3;
    ctx.sellmtab.c[1] = kDndtBenchSchott;
    ctx.cardcounts.evlwvl = 1;
    ctx.evlwvl.wl[1] = 587.56;
}

double dndtbench_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DndtMaterial(benchmark::State& state)
{
    for (auto _ : state) {
        RunContext ctx;
        dndtbench_material(ctx);
        auto t0 = std::chrono::steady_clock::now();
        DndtTable t;
        calctabdndt(ctx, 1, 1001, -40.0, 120.0, 20.0, 587.56, 1.5168, false, t);
        const double fast = dndtbench_since(t0);
        benchmark::DoNotOptimize(t.delta.back());
        // The same net change integrals with every abscissa searched from the first interval.
        std::vector<double> dndt(t.temp.size());
        // The derivatives are filled in before the clock is restarted, so search_s covers the
        // integrals alone, while table_s covers the whole calctabdndt call.
        for (std::size_t k = 0; k < t.temp.size(); ++k) {
            int fail = 0;
            schottdndt(kDndtBenchSchott, 1.5168, t.temp[k], 20.0, 587.56, dndt[k], fail);
        }
        t0 = std::chrono::steady_clock::now();
        double check = 0.0;
        // Every integral starts again at 20 and ends at its own table temperature, so nothing is
        // carried from one to the next.
        for (double temp : t.temp) {
            int fail = 0;
            check += intdndt(t.temp, dndt, TableForm::Linlin, 20.0, temp, 1000, fail, false);
        }
        const double slow = dndtbench_since(t0);
        benchmark::DoNotOptimize(check);
        state.counters["table_s"] = fast;
        state.counters["search_s"] = slow;
        state.counters["speedup"] = slow / fast;
    }
}
BENCHMARK(BM_DndtMaterial)->Unit(benchmark::kMillisecond)->Iterations(1);

// Model handed to calcdndt1 by pointer, so it must outlive the call. The first nent grid rows are
// entrance nodes and the rest are lens nodes.
struct DndtBenchPlate {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    int nent = 0;
};

// A plate of n x n x nz 20-node hexahedra over [-50, 50]^2 x [0, 20], 71 x 71 entrance
// nodes on its front face, the temperature of case c 20 + c (1 + x/100 + z/20).
void dndtbench_plate(DndtBenchPlate& P, int n, int nz, int ncase)
{
    RunContext& ctx = P.ctx;
    dndtbench_material(ctx);
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.solreals.wavelength = 0.0005;
    ctx.cellgrid = {10, 10, 1};
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.lens = 1;
    ctx.surftab.id[1] = 11, ctx.surftab.id[2] = 12;
    ctx.surftab.matid[1] = 5;
    // The exit slot gets no grids of its own here; it is placed by system 100, whose origin is at
    // z = 20.
    ctx.surftab.vcid[2] = ctx.surftab.fcid[2] = 100;
    ctx.surftab.normrad[1] = ctx.surftab.normrad[2] = kDndtBenchHalf;
    CordEntry e;
    e.id = 100;
    e.origin = {0.0, 0.0, kDndtBenchThick};
    appendcord(ctx.cordtab, e);
    ctx.lenstab.id[1] = 1;
    ctx.lenstab.sid1[1] = 1, ctx.lenstab.sid2[1] = 2;
    ctx.lenstab.nstep[1] = 20;
    ctx.lenstab.tref[1] = 20.0;
    ctx.lenstab.stol[1] = static_cast<double>(0.01f);

    // Nodes: the corners, then one per element edge (shared between elements).
    std::vector<std::array<double, 3>> pts;
    // Index into pts with i fastest, matching the push order of the loops below. For n = 60,
    // corner(0, 1, 0) is 61 and corner(0, 0, 1) is 3721. It holds because the corners go in before
    // any edge node.
    auto corner = [&](int i, int j, int k) { return i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                pts.push_back({-kDndtBenchHalf + 2.0 * kDndtBenchHalf * i / n, -kDndtBenchHalf + 2.0 * kDndtBenchHalf * j / n,
                               kDndtBenchThick * k / nz});
    std::map<std::pair<int, int>, int> mids;
    auto mid = [&](int a, int b) {
        // Ordering the pair makes edge (a, b) and edge (b, a) the same key, so neighbouring
        // elements share one node instead of getting two at the same place.
        const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
        auto it = mids.find(key);
        if (it != mids.end()) return it->second;
        const auto& p = pts[static_cast<std::size_t>(a)];
        const auto& q = pts[static_cast<std::size_t>(b)];
        // p and q refer into pts. The new point is worked out before push_back can move the
        // storage, but neither may be used afterwards.
        pts.push_back({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
        const int id = static_cast<int>(pts.size()) - 1;
        mids.emplace(key, id);
        return id;
    };
    std::vector<std::array<int, 20>> els;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // The four corners at level k + 1 come first, then the four at level k, both in
                // the same sense. kHexEdges counts these from 1, hence the - 1 when the edges are
                // looked up.
                const int c[8] = {corner(i, j, k + 1), corner(i + 1, j, k + 1), corner(i + 1, j + 1, k + 1), corner(i, j + 1, k + 1),
                                  corner(i, j, k),     corner(i + 1, j, k),     corner(i + 1, j + 1, k),     corner(i, j + 1, k)};
                std::array<int, 20> el{};
                for (int q = 0; q < 8; ++q) el[static_cast<std::size_t>(q)] = c[q];
                int q = 8;
                for (const auto& ed : kHexEdges) el[static_cast<std::size_t>(q++)] = mid(c[ed[0] - 1], c[ed[1] - 1]);
                els.push_back(el);
            }

    const int side = 71;
    P.nent = side * side;
    const auto nlens = static_cast<std::int64_t>(pts.size());
    const std::int64_t ngt = P.nent + nlens;
    creategridarrays(P.g, ngt, static_cast<std::int64_t>(els.size()));
    P.g.ngt = ngt;
    const double h = 0.6 * kDndtBenchHalf;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const auto r = static_cast<std::size_t>(i + side * j);
            const double x = -h + 2.0 * h * i / (side - 1), y = -h + 2.0 * h * j / (side - 1);
            P.g.gridtab[r] = {1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
            P.g.gridxyz[r] = {x, y, 0.0, std::hypot(x, y), 0.0, x, y, 0.0, std::hypot(x, y), 0.0};
            P.g.gridwt[r] = {1.0, 1.0, 0.0};
        }
    // Point k becomes row nent + k and grid number nent + k + 1. The element records below use the
    // same offset, so point 0 is grid 5042 in both.
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const auto r = static_cast<std::size_t>(P.nent) + k;
        const auto& p = pts[k];
        P.g.gridtab[r] = {-1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
        P.g.gridxyz[r] = {p[0], p[1], p[2], 0, 0, p[0], p[1], p[2], 0, 0};
    }
    P.g.lensboxmin[1] = {-kDndtBenchHalf, -kDndtBenchHalf, 0.0};
    P.g.lensboxmax[1] = {kDndtBenchHalf, kDndtBenchHalf, kDndtBenchThick};
    P.g.elemact.resize(els.size());
    P.g.elemcell.resize(els.size());
    std::array<CellAxis, 3> ax;
    for (std::size_t a = 0; a < 3; ++a) ax[a] = cellaxis(P.g.lensboxmin[1][a], P.g.lensboxmax[1][a], a == 2 ? 1 : 10);
    for (const auto& el : els) {
        ElemRec r;
        r.at(1) = -1;
        r.at(2) = 20;
        r.at(3) = static_cast<int>(P.elems.size()) + 1;
        std::array<double, 3> c{};
        for (int q = 0; q < 20; ++q) {
            r.grid(q + 1) = P.nent + el[static_cast<std::size_t>(q)] + 1;
            // The eight corners alone give the centre, since the edge nodes are midpoints and
            // would not shift the mean. The first element's centre is x = -49.167, z = 0.833 on
            // the 60 x 12 plate.
            if (q < 8)
                for (std::size_t a = 0; a < 3; ++a) c[a] += pts[static_cast<std::size_t>(el[static_cast<std::size_t>(q)])][a] / 8;
        }
        const std::size_t at = P.elems.size();
        P.elems.push_back(r);
        P.g.elemact[at] = 1;
        for (std::size_t a = 0; a < 3; ++a) P.g.elemcell[at][a] = cellof(ax[a], c[a], 0);
    }
    createresults(ctx, P.ra, ngt, ncase, 0, resultplanes(ctx), 0);
    for (int c = 1; c <= ncase; ++c)
        for (std::int64_t gi = P.nent + 1; gi <= ngt; ++gi) {
            const auto& p = P.g.gridxyz[static_cast<std::size_t>(gi - 1)];
            P.ra.at(P.ra.row(ctx, RowGroup::DistFirst, c, gi, 3)) = 20.0 + c * (1.0 + p[0] / 100.0 + p[2] / kDndtBenchThick);
        }
}

double dndtbench_run(DndtBenchPlate& P, int threads)
{
    PathFrameData d;
    d.grids = &P.g;
    d.elems = &P.elems;
    d.use = std::span<const std::int32_t>(P.g.elemact.data(), P.g.elemact.size());
    d.results = &P.ra;
    d.weights = &P.g;
    // The thread count is changed outside the timed stretch and put back to 0 afterwards, so the
    // one-thread setting does not carry over into later runs.
    setthreads(static_cast<std::size_t>(threads));  // 0: every core
    std::vector<double> opdwvl;
    const auto t0 = std::chrono::steady_clock::now();
    calcdndt1(P.ctx, d, opdwvl);
    const double t = dndtbench_since(t0);
    setthreads(0);
    benchmark::DoNotOptimize(opdwvl.back());
    return t;
}

void BM_Dndt1Plate(benchmark::State& state)
{
    for (auto _ : state) {
        std::array<std::array<double, 2>, 2> secs{};  // [cases 1 / 100][one thread / all cores]
        for (int which = 0; which < 2; ++which) {
            // Declared inside the loop so that the 1-case plate is freed before the 100-case plate
            // is built. Both thread settings run on the same plate.
            DndtBenchPlate P;
            dndtbench_plate(P, 60, 12, which == 0 ? 1 : 100);
            // Lens nodes only: 48,373 corners plus 139,812 edge nodes, 188,185 for the 60 x 60 x
            // 12 plate.
            state.counters["nodes"] = static_cast<double>(P.g.ngt - P.nent);
            for (int t = 0; t < 2; ++t) secs[static_cast<std::size_t>(which)][static_cast<std::size_t>(t)] = dndtbench_run(P, t == 0 ? 1 : 0);
        }
        state.counters["c1_1thread_s"] = secs[0][0];
        state.counters["c100_1thread_s"] = secs[1][0];
        state.counters["c1_allcores_s"] = secs[0][1];
        state.counters["c100_allcores_s"] = secs[1][1];
        // A ratio near 1 means the work shared by the cases dominates; near 100 would mean the
        // time grows in step with the case count.
        state.counters["ratio_1thread"] = secs[1][0] / secs[0][0];
        state.counters["ratio_allcores"] = secs[1][1] / secs[0][1];
    }
}
BENCHMARK(BM_Dndt1Plate)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace marvex
