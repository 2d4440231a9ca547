// Enclosing-face interpolation at the scale of an interferogram: 256 x 256 points on a
// 50,000-element surface (quadrilaterals, or the same mesh split into triangles), 100 load
// cases. The first case locates the points through the slot's face index; later cases
// reuse the located faces and only interpolate; ISO and CUBIC reuse the element matrices
// they formed in the first case, and their later cases are compared with LINEAR's. The
// ordered scan over every element (what a search without the index costs per point) is
// timed on a subset of the points and scaled to the whole set.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "benchfloor.hpp"
#include "records/modelrecords.hpp"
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
    ElemTable tris;  // each quadrilateral split along its diagonal
    std::vector<std::array<std::int32_t, 3>> ecelltri;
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
                for (int half = 0; half < 2; ++half) {
                    ElemRec t;
                    t.at(1) = 1;
                    t.at(2) = 3;
                    t.at(3) = 2 * (eid - 1) + half;
                    t.grid(1) = r.grid(1);
                    t.grid(2) = half == 0 ? r.grid(2) : r.grid(3);
                    t.grid(3) = half == 0 ? r.grid(3) : r.grid(4);
                    m.tris.push_back(t);
                    m.ecelltri.push_back({st.ix, st.iy, 1});
                }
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

FaceCall casecall(const Surface& s, int lc, InterpMethod method)
{
    FaceCall call;
    call.method = method;
    call.field = NodeField{s.res[static_cast<std::size_t>(lc % kBuffers)].data(), 18, 6,
                           static_cast<std::int64_t>(s.pos.size())};
    return call;
}

// 100 cases of 65,536 points with a fresh index; returns the CPU seconds of the first case
// and of all later cases (CPU time: the machine the benchmarks run on is shared).
std::array<double, 2> timecases(const Surface& s, const ElemTable& elems,
                                const std::vector<std::array<std::int32_t, 3>>& ecell, InterpMethod method)
{
    FaceIndex ix = buildfaceindex(1, false, elems, ecell, s.pos, s.wt, s.cells);
    std::array<double, 2> t{};
    std::vector<FaceResult> out;
    FacePoints fp;
    fp.pts = s.pts;
    FaceSearchState st;
    for (int lc = 1; lc <= kFaceinterpCases; ++lc) {
        const double t0 = benchfloor::cpuseconds();
        faceinterppoints(ix, fp, st, casecall(s, lc, method), out);
        t[lc == 1 ? 0 : 1] += benchfloor::cpuseconds() - t0;
        benchmark::DoNotOptimize(out.data());
    }
    return t;
}

// Arguments: the method and the face kind (4 quadrilaterals, 3 triangles). Counters:
// seconds per case (all cases), the first case and a later case, their ratio, and a later
// case against a later case of LINEAR on the same faces (timed in the same run).
void BM_FaceInterpCases(benchmark::State& state)
{
    const Surface& s = surface();
    const auto method = static_cast<InterpMethod>(state.range(0));
    const bool tria = state.range(1) == 3;
    const ElemTable& elems = tria ? s.tris : s.elems;
    const auto& ecell = tria ? s.ecelltri : s.ecell;
    double first = 0.0, later = 0.0, linear = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const std::array<double, 2> t = timecases(s, elems, ecell, method);
        first += t[0];
        later += t[1];
        state.PauseTiming();
        linear += timecases(s, elems, ecell, InterpMethod::Linear)[1];
        state.ResumeTiming();
        ++runs;
    }
    const double r = static_cast<double>(runs), n = r * (kFaceinterpCases - 1);
    state.counters["s_per_case"] = (first + later) / (r * kFaceinterpCases);
    state.counters["first_case_s"] = first / r;
    state.counters["later_case_s"] = later / n;
    state.counters["first_over_later"] = (first / r) / (later / n);
    state.counters["later_over_linear"] = later / linear;
}
BENCHMARK(BM_FaceInterpCases)
    ->ArgsProduct({{codeof(InterpMethod::Linear), codeof(InterpMethod::Iso), codeof(InterpMethod::Cubic)}, {4, 3}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
