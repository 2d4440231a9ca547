// Enclosing-face interpolation at the scale of an interferogram: 256 x 256 points on a
// 50,000-element surface, 100 load cases. The first case locates the points through the
// slot's face index; later cases reuse the located faces and only interpolate. The
// ordered scan over every element (what a search without the index costs per point) is
// timed on a subset of the points and scaled to the whole set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "model/modelrecords.hpp"
#include "surface/faceindex.hpp"
#include "surface/faceinterp.hpp"

namespace marvex {
namespace {

constexpr int kSide = 224;  // 224 x 224 quads = 50,176 elements
constexpr int kPix = 256;
constexpr int kFaceinterpCases = 100;
constexpr int kBuffers = 4;  // distinct case value sets, cycled

struct Surface {
    std::vector<std::array<double, 2>> pos;
    ElemTable elems;
    std::vector<std::array<std::int32_t, 3>> ecell;
    std::vector<std::array<double, 3>> wt;
    CellBox cells;
    std::vector<std::vector<double>> res;
    std::vector<std::array<double, 2>> pts;
};

const Surface& surface()
{
    static const Surface s = [] {
        Surface m;
        const int n = kSide + 1;
        const double h = 100.0 / kSide;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // A gently distorted mesh so that faces are not all alike.
                double x = i * h + 0.15 * h * std::sin(0.37 * j), y = j * h + 0.15 * h * std::cos(0.41 * i);
                if (i == 0 || i == kSide) x = i * h;
                if (j == 0 || j == kSide) y = j * h;
                m.pos.push_back({x, y});
            }
        m.wt.assign(m.pos.size(), {1.0, 1.0, 0.0});
        m.cells = {0.0, 100.0, 0.0, 100.0, 20, 20};
        int eid = 1;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                ElemRec r;
                r.at(1) = 1;
                r.at(2) = 4;
                r.at(3) = eid++;
                r.grid(1) = 1 + i + n * j;
                r.grid(2) = 2 + i + n * j;
                r.grid(3) = 2 + i + n * (j + 1);
                r.grid(4) = 1 + i + n * (j + 1);
                m.elems.push_back(r);
                FaceSearchState st;
                pointcell(m.cells, (i + 0.5) * h, (j + 0.5) * h, st);
                m.ecell.push_back({st.ix, st.iy, 1});
            }
        m.res.resize(kBuffers);
        for (int b = 0; b < kBuffers; ++b) {
            m.res[static_cast<std::size_t>(b)].resize(18 * m.pos.size());
            for (std::size_t e = 0; e < m.pos.size(); ++e)
                for (int c = 0; c < 6; ++c)
                    m.res[static_cast<std::size_t>(b)][18 * e + static_cast<std::size_t>(c)] =
                        1e-3 * (b + 1) * std::sin(0.01 * m.pos[e][0] * (c + 1) + 0.02 * m.pos[e][1]);
            }
        for (int j = 0; j < kPix; ++j)
            for (int i = 0; i < kPix; ++i) m.pts.push_back({(i + 0.5) * 100.0 / kPix, (j + 0.5) * 100.0 / kPix});
        return m;
    }();
    return s;
}

FaceCall casecall(const Surface& s, int lc, int method)
{
    FaceCall call;
    call.method = method;
    call.field = NodeField{s.res[static_cast<std::size_t>(lc % kBuffers)].data(), 18, 6,
                           static_cast<std::int64_t>(s.pos.size())};
    return call;
}

// 100 cases of 65,536 points; counters: seconds per case (all cases), the first case and a
// later case, and their ratio.
void BM_FaceInterpCases(benchmark::State& state)
{
    const Surface& s = surface();
    int method = static_cast<int>(state.range(0));
    FaceIndex ix = buildfaceindex(1, false, s.elems, s.ecell, s.pos, s.wt, s.cells);
    double first = 0.0, later = 0.0, total = 0.0;
    std::int64_t runs = 0;
    std::vector<FaceResult> out;
    for (auto _ : state) {
        FacePoints fp;
        fp.pts = s.pts;
        FaceSearchState st;
        for (int lc = 1; lc <= kFaceinterpCases; ++lc) {
            auto t0 = std::chrono::steady_clock::now();
            faceinterppoints(ix, fp, st, casecall(s, lc, method), out);
            double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (lc == 1) first += dt;
            else later += dt;
            total += dt;
            benchmark::DoNotOptimize(out.data());
        }
        ++runs;
    }
    double r = static_cast<double>(runs);
    state.counters["s_per_case"] = total / (r * kFaceinterpCases);
    state.counters["first_case_s"] = first / r;
    state.counters["later_case_s"] = later / (r * (kFaceinterpCases - 1));
    state.counters["first_over_later"] = (first / r) / (later / (r * (kFaceinterpCases - 1)));
}
BENCHMARK(BM_FaceInterpCases)->Arg(kInterpLinear)->Arg(kInterpIso)->Arg(kInterpCubic)->Unit(benchmark::kSecond)->Iterations(1);

// Building the slot's index (once per slot and geometry).
void BM_FaceIndexBuild(benchmark::State& state)
{
    const Surface& s = surface();
    for (auto _ : state) {
        FaceIndex ix = buildfaceindex(1, false, s.elems, s.ecell, s.pos, s.wt, s.cells);
        benchmark::DoNotOptimize(ix.items.data());
    }
}
BENCHMARK(BM_FaceIndexBuild)->Unit(benchmark::kMillisecond);

// Locating points: with the index, and with the ordered scan over every element (passes
// by search cell, then stored order), and with no search cells at all (every element in
// stored order). Per point; the scans on every 64th point.
void locate(benchmark::State& state, int mode)
{
    const Surface& s = surface();
    const std::vector<std::array<std::int32_t, 3>>* ecell = &s.ecell;
    CellBox cells = s.cells;
    std::vector<std::array<std::int32_t, 3>> none;
    if (mode == 2) {
        none.assign(s.ecell.size(), {0, 0, 0});
        ecell = &none;
        cells.ncx = cells.ncy = 0;
    }
    FaceIndex ix = buildfaceindex(1, false, s.elems, *ecell, s.pos, s.wt, cells);
    std::size_t step = mode == 0 ? 1 : 64;
    std::int64_t n = 0;
    for (auto _ : state) {
        FaceSearchState st;
        for (std::size_t i = 0; i < s.pts.size(); i += step) {
            FaceHit h = mode == 0 ? facelocate(ix, s.pts[i][0], s.pts[i][1], st)
                                  : facelocatescan(ix, s.pts[i][0], s.pts[i][1], st);
            benchmark::DoNotOptimize(h.elem);
            ++n;
        }
    }
    state.SetItemsProcessed(n);
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
void BM_LocateIndexed(benchmark::State& state) { locate(state, 0); }
void BM_LocateOrderedScan(benchmark::State& state) { locate(state, 1); }
void BM_LocateStoredOrderScan(benchmark::State& state) { locate(state, 2); }
BENCHMARK(BM_LocateIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateOrderedScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LocateStoredOrderScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace marvex
