// The linear polynomial fit at production size: 37 Fringe Zernike terms at 1,000,000 node
// entries of a disc, for 1 and for 100 cases. Each phase is timed on its own (basis, normal
// equations, solve with the inverse check, residual statistics), then the whole slot fit;
// the basis is built once per slot and does not grow with the cases.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "run/runcontext.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitresidual.hpp"
#include "poly/fitslot.hpp"
#include "poly/fitsolve.hpp"
#include "poly/normaleq.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kPolyFitNodes = 1000000;

// Inputs and prepared terms for one slot size. cases.data points into the data vector of the same
// object, so copying a Slot would leave the copy looking at the original's values.
struct Slot {
    FitSlotInput in;
    FitPoints pts;
    FitSlotResult terms;
    FitBasis basis;
    std::vector<double> data;
    FitCaseData cases;
    int ncases = 0;
};

// A disc of kNodes points (sunflower layout), Fringe Zernike 37 terms, data of ncases
// cases made from random coefficients.
Slot& slotfor(int ncases)
{
    // One slot is cached, keyed by its case count. The benchmark library may call a function
    // several times while it settles on an iteration count, and those calls then reuse the data.
    static std::unique_ptr<Slot> held;
    if (held && held->ncases == ncases) return *held;
    // The old slot is released before the new one is built so that both are never in memory
    // together; 100 cases alone need 800 MB of data. References from earlier calls end here.
    held.reset();
    auto s = std::make_unique<Slot>();
    s->ncases = ncases;
    s->in.sid = 1;
    s->in.family = FitFamily{12, 1.0, 0.0, 0.0, false};
    s->in.a = 12, s->in.b = 5;
    s->pts.x.resize(kPolyFitNodes), s->pts.y.resize(kPolyFitNodes), s->pts.z.assign(kPolyFitNodes, 0.0);
    s->pts.w.assign(kPolyFitNodes, 1.0 / kPolyFitNodes);
    const double golden = 2.399963229728653;
    for (std::int64_t j = 0; j < kPolyFitNodes; ++j) {
        // Equal area per point on the unit disc: the radius runs from about 0.0007 at j = 0 to
        // just under 1.
        double r = std::sqrt((j + 0.5) / kPolyFitNodes), th = j * golden;
        s->pts.x[static_cast<std::size_t>(j)] = r * std::cos(th);
        s->pts.y[static_cast<std::size_t>(j)] = r * std::sin(th);
    }
    RunContext ctx;
    FitSettings set;
    // The steps form a chain: the terms give the columns, and the columns give the basis from
    // which the data is made.
    fitterms(ctx, set, s->in, false, s->terms);
    std::vector<int> places;
    fitcolumns(s->terms.terms, s->terms.columns, places);
    FitBasis b;
    buildbasis(s->in.family, s->terms.columns, s->pts, false, b);
    const int nc = b.ncol;
    Eigen::MatrixXd C = Eigen::MatrixXd::Random(nc, ncases);
    // The count is widened before multiplying; 1,000,000 points by 100 cases gives 100,000,000
    // values.
    s->data.resize(static_cast<std::size_t>(kPolyFitNodes) * ncases);
    Eigen::Map<Eigen::MatrixXd> D(s->data.data(), kPolyFitNodes, ncases);
    // Each case is an exact combination of the basis columns, so a correct fit recovers C and
    // leaves residuals of rounding size. noalias() writes the product straight into the data
    // without a temporary matrix.
    D.noalias() = Eigen::Map<const Eigen::MatrixXd>(b.b.data(), kPolyFitNodes, nc) * C;
    s->cases.ncases = ncases;
    s->cases.scale = 1.0;
    // Points of a case lie 1 apart and cases lie 1,000,000 apart, matching the column layout of D.
    // Moving the unique_ptr below leaves the Slot where it is, so the pointer stays good.
    s->cases.data = CaseView{s->data.data(), 1, kPolyFitNodes};
    held = std::move(s);
    return *held;
}

void BM_PolyFitBasis(benchmark::State& state)
{
    Slot& s = slotfor(1);
    for (auto _ : state) {
        // A new basis in each pass means that allocating its storage is part of the measured time.
        FitBasis b;
        buildbasis(s.in.family, s.terms.columns, s.pts, false, b);
        benchmark::DoNotOptimize(b.b.data());
    }
    state.counters["terms"] = static_cast<double>(s.terms.columns.size());
    // The factor 1e-9 turns seconds into nanoseconds. With 37 columns the base is 0.037, so a pass
    // of 0.1 s reads as about 2.7 ns per term and point.
    state.counters["ns_per_term_point"] = benchmark::Counter(
        static_cast<double>(kPolyFitNodes) * static_cast<double>(s.terms.columns.size()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PolyFitNormalEquations(benchmark::State& state)
{
    Slot& s = slotfor(static_cast<int>(state.range(0)));
    FitBasis b;
    buildbasis(s.in.family, s.terms.columns, s.pts, false, b);
    // Declared outside the loop so that later passes can reuse the storage.
    std::vector<double> H, F;
    for (auto _ : state) {
        normaleqs(b, s.pts, s.cases, 0.0, 0.0, H, F);
        benchmark::DoNotOptimize(H.data());
    }
}

void BM_PolyFitSolve(benchmark::State& state)
{
    Slot& s = slotfor(static_cast<int>(state.range(0)));
    RunContext ctx;
    FitSettings set;
    FitSlotResult res = s.terms;
    FitBasis b;
    // The normal equations are prepared once, untimed, and stay unchanged in res.
    normaleqsfor(set, s.in, s.pts, s.cases, res, b);
    for (auto _ : state) {
        // The solve writes into its result, so every pass needs its own copy. The copy and the row
        // check are included in the time.
        FitSlotResult r = res;
        hrowcheck(r);
        solvefit(ctx, 1, 1, 0, 1.0, true, r);
        benchmark::DoNotOptimize(r.coef.data());
    }
}

void BM_PolyFitResiduals(benchmark::State& state)
{
    Slot& s = slotfor(static_cast<int>(state.range(0)));
    RunContext ctx;
    FitSettings set;
    FitSlotResult res = s.terms;
    FitBasis b;
    normaleqsfor(set, s.in, s.pts, s.cases, res, b);
    hrowcheck(res);
    // The residuals need solved coefficients, so the whole solution is completed before timing
    // starts; b still holds the basis from normaleqsfor().
    solvefit(ctx, 1, 1, 0, 1.0, true, res);
    for (auto _ : state) {
        FitSlotResult r = res;
        fitresiduals(s.in.family.type, 1, b, s.pts, s.cases, r);
        benchmark::DoNotOptimize(r.termstats.data());
    }
}

void BM_PolyFitWholeSlot(benchmark::State& state)
{
    Slot& s = slotfor(static_cast<int>(state.range(0)));
    RunContext ctx;
    FitSettings set;
    for (auto _ : state) {
        // Starting from an empty result and basis makes each pass carry the full cost of the slot,
        // with nothing taken over from the phases timed above.
        FitSlotResult res;
        FitBasis b;
        fitslot(ctx, set, s.in, s.pts, s.cases, false, res, b);
        benchmark::DoNotOptimize(res.coef.data());
    }
}

// The minimum time of one second gathers more passes for a steadier figure.
BENCHMARK(BM_PolyFitBasis)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
// Going from 1 to 100 cases and back makes slotfor() rebuild its data at each change, which
// lengthens the run but not the reported times.
BENCHMARK(BM_PolyFitNormalEquations)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PolyFitSolve)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PolyFitResiduals)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PolyFitWholeSlot)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace marvex
