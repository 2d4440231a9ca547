// The system active control at production size: 1,000,000 node entries on five slots (disc
// patches of 200,000 entries each), 20 disturbance cases and 50 actuators. Timed: the
// influence fits of every slot (each actuator's sag fitted with the slot's ZRN polynomial
// of orders 8, 8) and the corrected surface data (every entry and case gets the
// stroke-weighted actuator values and the restored rigid-body motions). Alongside, in the
// same run and on the same array, one plain pass reading the six values of every
// disturbance record, the floor that any phase walking the results array pays. The array
// holds only the planes the correction touches (block 1, values 9, 13 and 14).
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cmath>
#include <memory>

#include "cases/resultsarray.hpp"
#include "deck/setdefaults.hpp"
#include "fitviews/fittypes.hpp"
#include "fitviews/resultsview.hpp"
#include "poly/fitslot.hpp"
#include "poly/normaleq.hpp"
#include "poly/polyfit.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/actpolyfit.hpp"
#include "syswfe/sysactmath.hpp"

namespace marvex {

namespace {

// Builds one large synthetic system in memory and times three kinds of work on it: a plain read of
// the disturbance records, the influence fits and the corrected data. sysactbench_run makes the
// system on its first call and returns the same object afterwards, so the benchmarks share one
// results array and anything one of them changes is seen by the next. Slots, cases, actuators and
// entries are numbered from 1 in the results and rigid-body tables, but from 0 in the grid arrays,
// the slot vectors and the stroke matrix.
constexpr std::int64_t kSysActBenchNodes = 1000000;
constexpr int kSysActBenchSlots = 5, kSysActBenchCases = 20, kSysActBenchActs = 50;
constexpr double kSysActBenchRadius = 150.0;

struct SysActBenchRun {
    RunContext ctx;
    GridArrays g;
    ResultsArray ra;
    RbSet distrb, actrb;
    std::vector<PolyFitSlot> slots;
    std::vector<FitSlotResult> fits;
    std::vector<int> sel = std::vector<int>(kSysActBenchActs, 1);
    // One element more than there are slots, sized for slot numbers that start at 1.
    std::vector<int> rbsub = std::vector<int>(kSysActBenchSlots + 1, 1);
    Eigen::MatrixXd c;
};

// The set-up fills 70 million records (50 actuators and 20 cases over 1,000,000 entries), so it is
// done once per process. Each benchmark calls this ahead of its loop, which keeps the set-up out
// of the timings.
SysActBenchRun& sysactbench_run()
{
    static std::unique_ptr<SysActBenchRun> held;
    if (held) return *held;
    held = std::make_unique<SysActBenchRun>();
    SysActBenchRun& r = *held;
    setdefaults(r.ctx);
    r.ctx.outopts.diagprt = 0;
    r.ctx.solreals.wavelength = 6.328e-4;
    creategridarrays(r.g, kSysActBenchNodes, kSysActBenchSlots);
    r.g.ngt = kSysActBenchNodes;
    const std::int64_t per = kSysActBenchNodes / kSysActBenchSlots;
    std::array<bool, kRecordValues> planes{};
    for (int p = 0; p < 6; ++p) planes[static_cast<std::size_t>(p)] = true;
    // Indices here start at 0, so 8, 12 and 13 are the values 9, 13 and 14; the loop above adds
    // the six values of each record.
    planes[8] = planes[12] = planes[13] = true;
    createresults(r.ctx, r.ra, kSysActBenchNodes, kSysActBenchCases, kSysActBenchActs, planes, 0);
    for (int s = 1; s <= kSysActBenchSlots; ++s) {
        PolyFitSlot ps;
        ps.input.slot = s;
        ps.input.family = FitFamily{10, kSysActBenchRadius, 0.0, 0.0, false};
        ps.input.a = ps.input.b = 8;
        // Offset of the slot's first entry, counted from 0: 0 for slot 1, 200,000 for slot 2.
        ps.points.first = (s - 1) * per;
        for (std::int64_t i = 0; i < per; ++i) {
            const std::int64_t e = (s - 1) * per + i;
            const auto ie = static_cast<std::size_t>(e);
            // The square root gives every point the same share of the disc's area, which is what
            // the equal weights of 1 / per below assume. The radii run from about 0.24 for the
            // first point to just under 150 for the last, and each point is turned about 137.5
            // degrees from the one before.
            const double rad = kSysActBenchRadius * std::sqrt((static_cast<double>(i) + 0.5) / static_cast<double>(per));
            const double t = 2.399963229728653 * static_cast<double>(i);
            const double x = rad * std::cos(t), y = rad * std::sin(t);
            r.g.gridtab[ie] = {s, static_cast<int>(e + 1), 0, 0, 0};
            r.g.gridxyz[ie] = {x, y, 0.0, rad, t * 57.29577951308232, x, y, 0.0, rad, 0.0};
            r.g.gridnorm[ie] = {0.0, 0.0, 1.0};
            ps.points.x.push_back(x);
            ps.points.y.push_back(y);
            ps.points.z.push_back(0.0);
            ps.points.w.push_back(1.0 / static_cast<double>(per));
        }
        FitSlotResult fit;
        FitSettings set;
        set.mxz = 200;
        // The order matters: fitterms sets up the terms, fitcolumns takes them to give the
        // columns, and nfit is the number of those columns. No fit is run here, so fitted is set
        // by hand.
        fitterms(r.ctx, set, ps.input, false, fit);
        fitcolumns(fit.terms, fit.columns, fit.places);
        fit.nfit = static_cast<int>(fit.columns.size());
        fit.fitted = true;
        r.slots.push_back(std::move(ps));
        r.fits.push_back(std::move(fit));
    }
    for (std::int64_t a = 1; a <= kSysActBenchActs; ++a)
        for (std::int64_t e = 1; e <= kSysActBenchNodes; ++e) {
            double* u = sixvalues(r.ra, true, a, e);
            const auto& p = r.g.gridxyz[static_cast<std::size_t>(e - 1)];
            // The bump is centred at x = 3 * (a % 7), y = -2 * (a % 5); actuator 8 sits at (3,
            // -6). The centres repeat after 35 actuators, so 36 to 50 have the same shapes as 1 to
            // 15.
            const double dx = p[0] - 3.0 * static_cast<double>(a % 7), dy = p[1] + 2.0 * static_cast<double>(a % 5);
            u[2] = 1e-3 * std::exp(-(dx * dx + dy * dy) / 2000.0);
            u[3] = 1e-6 * dy;
            u[4] = -1e-6 * dx;
        }
    // Every disturbance record holds values, so that the pass reads real pages.
    for (std::int64_t d = 1; d <= kSysActBenchCases; ++d)
        for (std::int64_t e = 1; e <= kSysActBenchNodes; ++e) {
            double* u = sixvalues(r.ra, false, d, e);
            // The values depend on the entry but not on the case: the third value of entry
            // 1,000,000 is 3e-4 + 1e-3 = 1.3e-3 in each case.
            for (int k = 0; k < 6; ++k) u[k] = 1e-4 * static_cast<double>(k + 1) + 1e-9 * static_cast<double>(e);
        }
    r.distrb.create(kSysActBenchSlots, kSysActBenchCases);
    r.actrb.create(kSysActBenchSlots, kSysActBenchActs);
    for (int s = 1; s <= kSysActBenchSlots; ++s) {
        for (int d = 1; d <= kSysActBenchCases; ++d) r.distrb.at(s, d) = {1e-3 * s, -1e-3 * d, 2e-3, 1e-5, -2e-5, 3e-5};
        for (int a = 1; a <= kSysActBenchActs; ++a) r.actrb.at(s, a) = {1e-4 * a, 2e-4, -1e-4 * s, 1e-6, 2e-6 * a, -1e-6};
    }
    r.c.resize(kSysActBenchActs, kSysActBenchCases);
    // Rows are actuators and columns are cases. The sine gives strokes of both signs, within -1 to
    // 1.
    for (int a = 0; a < kSysActBenchActs; ++a)
        for (int d = 0; d < kSysActBenchCases; ++d) r.c(a, d) = std::sin(0.3 * a + 0.7 * d);
    return r;
}

void BM_SysActInfluenceFits(benchmark::State& state)
{
    SysActBenchRun& r = sysactbench_run();
    std::vector<double> coef, pct;
    for (auto _ : state) {
        for (int s = 0; s < kSysActBenchSlots; ++s) {
            // Reset before each call, so that every slot starts from ones and not from what the
            // previous slot's fit left there.
            pct.assign(kSysActBenchActs, 1.0);
            const auto ss = static_cast<std::size_t>(s);
            actpolyfit(r.ctx, ActPolyFitInput{r.slots[ss], r.fits[ss], r.ra, r.g, r.sel}, coef, pct);
        }
        benchmark::DoNotOptimize(coef.data());
    }
    // Each slot fits 50 actuators over its 200,000 entries, so the five slots together make 50
    // million items per iteration.
    state.SetItemsProcessed(state.iterations() * kSysActBenchNodes * kSysActBenchActs);
}

void BM_SysActCorrectedData(benchmark::State& state)
{
    SysActBenchRun& r = sysactbench_run();
    for (auto _ : state) {
        syscorrectdata(r.ra, SysCorrectInput{r.g, kSysActBenchSlots, false, r.rbsub, r.distrb, r.actrb, r.sel, r.c});
        benchmark::DoNotOptimize(r.ra.dist.data());
    }
    state.SetItemsProcessed(state.iterations() * kSysActBenchNodes * kSysActBenchCases);
}

void BM_SysActResultsPass(benchmark::State& state)
{
    SysActBenchRun& r = sysactbench_run();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::int64_t c = 1; c <= kSysActBenchCases; ++c)
            for (std::int64_t e = 1; e <= kSysActBenchNodes; ++e) {
                const double* u = sixvalues(r.ra, false, c, e);
                sum += u[0] + u[1] + u[2] + u[3] + u[4] + u[5];
            }
        // Handing over the sum keeps the compiler from dropping the loops, whose result is not
        // used otherwise.
        benchmark::DoNotOptimize(sum);
    }
    // The same item count as in BM_SysActCorrectedData, so the two item rates can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * kSysActBenchNodes * kSysActBenchCases);
}

}  // namespace

// Benchmarks run in the order they are registered. The correction is last because it works on the
// shared results array; one registered after it would find the array as the correction left it.
BENCHMARK(BM_SysActResultsPass)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysActInfluenceFits)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysActCorrectedData)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace marvex
