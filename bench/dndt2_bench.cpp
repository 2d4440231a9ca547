// The two-surface thermo-optic integration with a lens temperature polynomial.
//
// BM_Dndt2Poly: calcdndt2 (OPDPRM1 3DP) on a generated plate lens: 71 x 71 = 5,041
// entrance grids with their quadrilateral faces, as many exit grids, 20 steps per ray, a
// polynomial of 37 Fringe Zernike terms times the axial powers 0 to 3 (148 terms), 10
// cases; seconds per case on one thread and on every core ("case_1thread_s",
// "case_allcores_s"; the machine is shared, so "case_1thread_cpu_s" gives the CPU time of
// the one-thread run), and the time of one phasesum at a point ("phasesum_us", and its CPU
// time "phasesum_cpu_us").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>


#include "benchfloor.hpp"
#include "cases/resultsarray.hpp"
#include "common/parallel.hpp"
#include "records/elemtable.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "solids/calcdndt2.hpp"
#include "solids/pathframe.hpp"
#include "solids/phasesum.hpp"
#include "surface/cellindex.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

// Builds a square plate lens in memory, runs the thermo-optic integration on it with one thread
// and with the full thread count, then times the polynomial evaluation by itself. dndt2bench_lens
// fills a fresh Dndt2BenchLens: settings first, then grids and faces, then results, and last the
// polynomial, which passes through a scratch channel. dndt2bench_run lends that struct to
// calcdndt2 through pointers and returns the wall time of the call. BM_Dndt2Poly divides the times
// by the case count and publishes them as counters.
constexpr double kDndt2BenchHalf = 30.0, kDndt2BenchThick = 20.0;
constexpr int kDndt2BenchSide = 71, kDndt2BenchCases = 10;

double dndt2bench_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The 37 Fringe terms: (n, m) with (n + m) / 2 = 0..5, cosine and sine parts, then (12, 0).
std::vector<std::array<int, 3>> dndt2bench_fringe()
{
    std::vector<std::array<int, 3>> t;
    for (int j = 0; j <= 5; ++j)
        for (int m = j; m >= 0; --m) {
            // With j = (n + m) / 2 fixed, m falls from j to 0: j = 2 gives (2, 2), (3, 1) and (4,
            // 0). A group holds 2j + 1 terms, so j = 0..5 gives 36 and the term added after the
            // loop makes 37.
            const int n = 2 * j - m;
            t.push_back({n, m, 0});
            if (m > 0) t.push_back({n, m, 1});
        }
    t.push_back({12, 0, 0});
    return t;
}

struct Dndt2BenchLens {
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    Lens3dPoly poly;
};

void dndt2bench_lens(Dndt2BenchLens& P)
{
    RunContext& ctx = P.ctx;
    ctx.runcontrol.soltype = SolType::Dndt;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.solreals.wavelength = 0.0005;
    ctx.cellgrid = {10, 10, 1};
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.lens = 1;
    ctx.cardcounts.nmat = 1;
    ctx.matprop.matid[1] = 5;
    ctx.matprop.matn[1][0][0] = 1.5168;
    ctx.matprop.matdndt[1][0][0] = 2e-6;
    ctx.matprop.matntyp[1] = IndexRef::Rel;
    ctx.matprop.matnto[1] = 20.0;
    ctx.cardcounts.evlwvl = 1;
    ctx.evlwvl.wl[1] = 587.56;
    ctx.opdopt.tempfit = TempSource::Poly3d;
    ctx.opdopt.dndtmeth = DndtMethod::Surf2;
    ctx.opdopt.nstep = 10;
    // The float literal is widened, giving about 0.0099999998 instead of the double 0.01.
    ctx.rparam[8] = static_cast<double>(0.01f);
    ctx.paramcopy.omitpth = 1;
    auto& st = ctx.surftab;
    st.id[1] = 11, st.id[2] = 12;
    st.matid[1] = 5;
    // Slot 2 refers to the system with id 100 added below, whose origin lies at z = 20. Its grids
    // can therefore carry z = 0, just as those of slot 1.
    st.vcid[2] = st.fcid[2] = 100;
    // 30 sqrt(2) = 42.43 is the distance to a corner of the square, so the normalised radius stays
    // within 1 at the grids.
    st.normrad[1] = st.normrad[2] = kDndt2BenchHalf * std::sqrt(2.0);
    CordEntry e;
    e.id = 100;
    e.origin = {0.0, 0.0, kDndt2BenchThick};
    appendcord(ctx.cordtab, e);
    ctx.lenstab.id[1] = 1;
    ctx.lenstab.sid1[1] = 1, ctx.lenstab.sid2[1] = 2;
    ctx.lenstab.nstep[1] = 20;
    ctx.lenstab.tref[1] = 20.0;
    ctx.fitopts.fittype[1] = polytype::ZFR;
    ctx.fitopts.normrad[1] = kDndt2BenchHalf * std::sqrt(2.0);
    ctx.fitopts.fit3dzlen[1] = kDndt2BenchThick;

    const int side = kDndt2BenchSide, nent = side * side;
    const std::int64_t ngt = 2 * nent + 8;
    const int nf = (side - 1) * (side - 1);
    creategridarrays(P.g, ngt, nf);
    P.g.ngt = ngt;
    const CellAxis cx = cellaxis(-kDndt2BenchHalf, kDndt2BenchHalf, 10);
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                // Zero-based row with x running fastest: s = 1, i = 0, j = 1 gives 5041 + 71 =
                // 5112, and the grid number stored is one higher.
                const auto r = static_cast<std::size_t>(s * nent + i + side * j);
                const double x = -kDndt2BenchHalf + 2.0 * kDndt2BenchHalf * i / (side - 1);
                const double y = -kDndt2BenchHalf + 2.0 * kDndt2BenchHalf * j / (side - 1);
                const double rr = std::hypot(x, y), th = std::atan2(y, x) * 57.29577951308232;
                P.g.gridtab[r] = {s + 1, static_cast<std::int32_t>(r + 1), 0, 0, 0};
                P.g.gridxyz[r] = {x, y, 0.0, rr, th, x, y, 0.0, rr, th};
                P.g.gridwt[r] = {1.0 / nent, 1.0, 0.0};
                P.g.gridcell[r] = {cellof(cx, x, 0), cellof(cx, y, 0), 1};
            }
    // A few lens nodes for the material temperature range.
    for (int k = 0; k < 8; ++k) {
        const auto r = static_cast<std::size_t>(2 * nent + k);
        P.g.gridtab[r] = {-1, 900000 + k, 0, 0, 0};
        // The three bits of k choose the corner: k = 5 gives x = 30, y = -30, z = 20.
        P.g.gridxyz[r] = {(k & 1) ? kDndt2BenchHalf : -kDndt2BenchHalf, (k & 2) ? kDndt2BenchHalf : -kDndt2BenchHalf,
                          (k & 4) ? kDndt2BenchThick : 0.0, 0, 0, 0, 0, 0, 0, 0};
    }
    for (int s = 1; s <= 2; ++s) {
        P.g.aperrmax[static_cast<std::size_t>(s)] = kDndt2BenchHalf * std::sqrt(2.0);
        P.g.surfboxmin[static_cast<std::size_t>(s)] = {-kDndt2BenchHalf, -kDndt2BenchHalf, 0.0};
        P.g.surfboxmax[static_cast<std::size_t>(s)] = {kDndt2BenchHalf, kDndt2BenchHalf, 0.0};
    }
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            ElemRec r;
            r.at(1) = 1;
            r.at(2) = 4;
            r.at(3) = static_cast<int>(P.elems.size()) + 1;
            // Grid numbers count from 1 and go round the quadrilateral: the first face is 1, 2,
            // 73, 72. They stay within the first 5,041 rows, so the faces belong to the entrance
            // surface.
            const int c1 = i + side * j + 1;
            r.grid(1) = c1, r.grid(2) = c1 + 1, r.grid(3) = c1 + side + 1, r.grid(4) = c1 + side;
            const std::size_t at = P.elems.size();
            P.elems.push_back(r);
            P.g.elemact[at] = 1;
            const double xc = -kDndt2BenchHalf + 2.0 * kDndt2BenchHalf * (i + 0.5) / (side - 1);
            const double yc = -kDndt2BenchHalf + 2.0 * kDndt2BenchHalf * (j + 0.5) / (side - 1);
            P.g.elemcell[at] = {cellof(cx, xc, 0), cellof(cx, yc, 0), 1};
        }
    createresults(ctx, P.ra, ngt, kDndt2BenchCases, 0, resultplanes(ctx), 0);
    // Case 2 puts 20, 30 and 40 on successive nodes, since k % 3 cycles through 0, 1, 2. The range
    // of case c is 20 to 20 + 10c.
    for (int c = 1; c <= kDndt2BenchCases; ++c)
        for (int k = 0; k < 8; ++k) P.ra.at(P.ra.row(ctx, RowGroup::DistFirst, c, 2 * nent + k + 1, 3)) = 20.0 + 5.0 * c * (k % 3);

    // The polynomial: 37 Fringe terms times zeta^0..3, coefficients of every case.
    const auto fringe = dndt2bench_fringe();
    std::vector<std::array<int, 6>> terms;
    // Each row is term number, n, m, axial power, cosine flag, sine flag; the sine part of (1, 1)
    // becomes 3, 1, 1, 0, 0, 1 at power 0. The axial power is the outer loop, and the coefficients
    // below follow the same term order.
    for (int L = 0; L <= 3; ++L)
        for (std::size_t k = 0; k < fringe.size(); ++k)
            terms.push_back({static_cast<int>(k) + 1, fringe[k][0], fringe[k][1], L, fringe[k][2] == 0 ? 1 : 0, fringe[k][2]});
    ctx.poly3d.nlenfit = 1;
    ctx.poly3d.mxz3d = static_cast<int>(terms.size());
    const int u = ctx.units.poly3dscr;
    ctx.io.open(u, "", FileStatus::Scratch);
    ctx.io.writelist(u, {1, static_cast<int>(terms.size())});
    std::string line;
    for (const auto& t : terms)
        for (int v : t) line += " " + std::to_string(v);
    ctx.io.write(u, line);
    line.clear();
    // The case index runs fastest within a term. Coefficients run from 5 (first term, case 10)
    // down to 0.5 / 148 = 0.003378, so the six decimals of std::to_string keep at least four
    // significant digits.
    for (std::size_t j = 0; j < terms.size(); ++j)
        for (int c = 1; c <= kDndt2BenchCases; ++c) line += " " + std::to_string(c * 0.5 / (1.0 + static_cast<double>(j)));
    ctx.io.write(u, line);
    readlens3dpoly(ctx, 1, kDndt2BenchCases, P.poly);
}

double dndt2bench_run(Dndt2BenchLens& P, int threads)
{
    PathFrameData d;
    d.grids = &P.g;
    d.elems = &P.elems;
    d.use = std::span<const std::int32_t>(P.g.elemact.data(), P.g.elemact.size());
    d.results = &P.ra;
    d.weights = &P.g;
    // Set before the clock starts and reset after it is read, so changing the thread count is not
    // timed.
    setthreads(static_cast<std::size_t>(threads));  // 0: every core
    std::vector<double> opdwvl;
    const auto t0 = std::chrono::steady_clock::now();
    calcdndt2(P.ctx, d, opdwvl);
    const double t = dndt2bench_since(t0);
    setthreads(0);
    return t;
}

void BM_Dndt2Poly(benchmark::State& state)
{
    for (auto _ : state) {
        // Set-up happens inside the benchmark loop, so the time the library reports includes it;
        // the counters are the figures to read.
        Dndt2BenchLens P;
        dndt2bench_lens(P);
        double c0 = benchfloor::cpuseconds();
        state.counters["case_1thread_s"] = dndt2bench_run(P, 1) / kDndt2BenchCases;
        state.counters["case_1thread_cpu_s"] = (benchfloor::cpuseconds() - c0) / kDndt2BenchCases;
        state.counters["case_allcores_s"] = dndt2bench_run(P, 0) / kDndt2BenchCases;
        PhaseSumWork w;
        double sum = 0.0;
        const int n = 200000;
        const auto t0 = std::chrono::steady_clock::now();
        c0 = benchfloor::cpuseconds();
        for (int k = 0; k < n; ++k) {
            const double a = 0.001 * k;
            double T = 0.0;
            Vec3 g{};
            // The point circles at radius 20 while z moves between 5 and 15, which keeps it inside
            // the plate, and the case number cycles through 1 to 10.
            phasesum(P.poly, 1 + k % kDndt2BenchCases, {20.0 * std::cos(a), 20.0 * std::sin(a), 10.0 + 5.0 * std::sin(3.0 * a)}, T, g, w);
            sum += T + g[0];
        }
        state.counters["phasesum_us"] = dndt2bench_since(t0) / n * 1e6;
        state.counters["phasesum_cpu_us"] = (benchfloor::cpuseconds() - c0) / n * 1e6;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Dndt2Poly)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace marvex
