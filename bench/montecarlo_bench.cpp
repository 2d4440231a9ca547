// The Monte Carlo surface evaluation on one slot of 200,000 nodes with 100 variables (each
// scaling its own load case) and the 37 Fringe terms: the projection of the influences
// (onto the nodes' measured direction and through the fit map onto the coefficient parts,
// done once per slot), then 2,000 and 200 trials evaluated in blocks as dense products.
// The trial time should grow with the trial count (about 10 between the two). The
// node-by-node sums per trial are timed on the 200-trial run for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "montecarlo/mcsurface.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "poly/fitsensitivity.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::int64_t kMcBenchNodes = 200000;
constexpr int kMcBenchVars = 100;
constexpr int kMcBenchTerms = 37;

// One shared fixture holds everything the three benchmarks read. The constructor fills the inputs
// and the rigid-body part of lin; project() later adds lin.fit and meas.
struct McBenchSlot {
    RunContext ctx;
    std::string screen;
    GridArrays grids;
    ResultsArray ra;
    RbRes rb;
    McVarList v;
    McCaseMatch match;
    std::vector<double> unit;
    McSettings set;
    FitSensitivity sens;
    TermTab terms;
    McSlotLinear lin;
    McMeasured meas;

    // The order of the steps matters: the result array needs the run settings and sizes, and the
    // rigid-body step at the end reads the grids, results, variables and case matches filled
    // before it.
    McBenchSlot()
    {
        ctx.io.capturescreen(&screen);
        ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
        ctx.runcontrol.dispcomp = DispComp::Norm;  // NORM: every node's own direction
        creategridarrays(grids, kMcBenchNodes, 0);
        grids.ngt = kMcBenchNodes;
        for (std::int64_t e = 0; e < kMcBenchNodes; ++e) {
            const auto se = static_cast<std::size_t>(e);
            // The square root spreads the nodes evenly over the area of a disc of radius 100: node
            // e = 50,000 lies at r = 100 * sqrt(0.25) = 50, so a quarter of the nodes fall inside
            // half the radius. The cast on e keeps the division in floating point.
            const double a = 0.001 * static_cast<double>(e), r = 100.0 * std::sqrt(static_cast<double>(e) / kMcBenchNodes);
            grids.gridtab[se] = {1, static_cast<std::int32_t>(e + 1), 0, 0, 0};
            grids.gridxyz[se] = {r * std::cos(a), r * std::sin(a), 0.0, r, a * 57.29577951308232, 0, 0, 0, 0, 0};
            // Equal weights of 1/200,000 add up to one, so a weighted sum of squares over the slot
            // is already a mean square.
            grids.gridwt[se] = {1.0 / kMcBenchNodes, 1.0, 0.0};
            // The direction tilts slightly from node to node but keeps nearly unit length: 0.01^2
            // + 0.99995^2 is about 1.0000000025.
            grids.gridnorm[se] = {0.01 * std::sin(a), 0.01 * std::cos(a), 0.99995};
        }
        std::array<bool, kRecordValues> planes{};
        planes[0] = planes[1] = planes[2] = true;
        createresults(ctx, ra, kMcBenchNodes, kMcBenchVars, 0, planes, 0);
        // Cases and entries count from 1 here, while the grid arrays above are indexed from 0. One
        // value is set per node and case, 20,000,000 in all, each a sine of both numbers so that
        // no two cases are plain copies.
        for (std::int64_t c = 1; c <= kMcBenchVars; ++c)
            for (std::int64_t e = 1; e <= kMcBenchNodes; ++e) {
                const std::int64_t row = ra.row(ctx, RowGroup::DistFirst, c, e, 0);
                ra.at(row + 3) = 1e-4 * std::sin(0.37 * static_cast<double>(c) + 1e-3 * static_cast<double>(e));
            }
        rb.dist.create(1, kMcBenchVars);
        rb.act.create(1, 1);
        match.dist.resize(kMcBenchVars);
        match.act.resize(kMcBenchVars);
        for (int j = 0; j < kMcBenchVars; ++j) {
            v.id.push_back(j + 1);
            v.name.emplace_back("                ");
            v.nom.push_back(0.0);
            v.var.push_back(1.0);
            v.unc.push_back(1.0);
            // The distribution types alternate, but the benchmark trials are not drawn from them:
            // mcbenchtrials() makes its own numbers.
            v.dist.push_back(j % 2 == 0 ? McDist::Unif : McDist::Norm);
            v.caseid.push_back(j + 1);
            v.kind.push_back(McCaseType::Fea);
            v.kind2.push_back(McVarRef::Diff);
            // Each variable drives exactly one case, with the index shifted by one: variable 0
            // matches case 1 and variable 99 matches case 100.
            match.dist[static_cast<std::size_t>(j)] = {j + 1};
            unit.push_back(1.0);
        }
        terms.nzc = kMcBenchTerms;
        terms.rows.resize(kMcBenchTerms);
        // The rows are made up by integer arithmetic rather than by the term-table builder. For k
        // = 7 the row is {8, 1, 2, 1, 1, 1}; the last flag drops to 0 whenever k is a multiple of
        // 5.
        for (int k = 0; k < kMcBenchTerms; ++k) terms.rows[static_cast<std::size_t>(k)] = {k + 1, k / 6, k % 5, 1, 1, k % 5 > 0 ? 1 : 0};
        sens.slot = 1;
        // Two coefficient parts are kept for every term, so the matrix has 74 rows whatever the
        // flags in the term rows say.
        sens.nzc = 2 * kMcBenchTerms;
        sens.first = 0;
        sens.npts = kMcBenchNodes;
        sens.ncol = static_cast<int>(3 * kMcBenchNodes);
        // The matrix takes 74 x 600,000 doubles, about 355 MB, which dominates the memory of the
        // fixture.
        sens.coefsens.assign(static_cast<std::size_t>(sens.nzc) * static_cast<std::size_t>(sens.ncol), 0.0);
        // Storage is by columns with the coefficient part running fastest, and each node owns
        // three columns. Only the third is filled: part 1 of node 2 goes to 1 + 74 * 8 = 593. The
        // other two columns stay zero, which the node-by-node benchmark relies on when it skips
        // them.
        for (std::int64_t q = 0; q < kMcBenchNodes; ++q)
            for (int p = 0; p < sens.nzc; ++p)
                sens.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(sens.nzc) * static_cast<std::size_t>(3 * q + 2)] =
                    std::cos(0.1 * p + 1e-4 * static_cast<double>(q)) / kMcBenchNodes;
        lin.slot = 1;
        mcslotrigidbody(data(), v, match, unit, 1, lin);
    }
    // The returned struct holds bare pointers into this object, so it is valid only while the
    // fixture lives and stays at the same address.
    McRunData data() const { return McRunData{&grids, &ra, &rb, nullptr}; }

    // The projection of one slot: measured influences and the coefficient parts.
    void project()
    {
        // Repeated calls simply replace lin.fit and meas; the rigid-body part of lin from the
        // constructor is left for the projection and the trials to share.
        lin.fit = mcslotfit(ctx, data(), v, match, unit, set, sens, terms);
        meas = mcmeasured(ctx, data(), v, match, unit, 1, 1, kMcBenchNodes);
    }
};

McBenchSlot& mcbenchslot()
{
    // Built on the first call and then kept until the program ends, so the costly setup happens
    // once, and outside the timing loops because callers fetch the slot first.
    static McBenchSlot slot;
    return slot;
}

McTrials mcbenchtrials(std::int64_t n)
{
    McTrials t;
    t.n = n;
    t.nvar = kMcBenchVars;
    // The fixed seed makes every call repeat the same sequence. The block and node-by-node runs at
    // 200 trials therefore see identical numbers, which are also the first 20,000 of the
    // 2,000-trial run.
    std::mt19937_64 g(12345);
    // Shifting by 11 leaves 53 random bits, as many as a double holds exactly. Scaling by 2^-53
    // gives [0, 1), and the last step maps that to [-1, 1).
    for (std::int64_t i = 0; i < n * kMcBenchVars; ++i) t.x.push_back(static_cast<double>(g() >> 11) * 0x1.0p-53 * 2.0 - 1.0);
    return t;
}

void BM_McProjectSlot(benchmark::State& state)
{
    McBenchSlot& s = mcbenchslot();
    for (auto _ : state) {
        s.project();
        benchmark::DoNotOptimize(s.lin.fit.fg.data());
    }
}

void BM_McTrialsInBlocks(benchmark::State& state)
{
    McBenchSlot& s = mcbenchslot();
    // A zero node count means no projection has been made yet, as when a filter runs this
    // benchmark alone. Projecting here keeps that cost out of the timed loop.
    if (s.meas.nw == 0) s.project();
    const McTrials t = mcbenchtrials(state.range(0));
    for (auto _ : state) {
        const McSlotColumns cols = mcslottrials(s.set, t, s.v, s.lin, s.meas, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(cols.values.data());
    }
    state.counters["trials"] = static_cast<double>(t.n);
}

// The sums of each trial taken node by node: the trial's measured displacement at every
// node from every variable, its RMS and peak-to-valley, and every coefficient part.
void BM_McTrialsNodeByNode(benchmark::State& state)
{
    McBenchSlot& s = mcbenchslot();
    if (s.meas.nw == 0) s.project();
    const McTrials t = mcbenchtrials(state.range(0));
    const std::int64_t nw = s.meas.nw;
    const int nzc = s.sens.nzc;
    std::vector<double> e(static_cast<std::size_t>(nw)), c(static_cast<std::size_t>(nzc));
    for (auto _ : state) {
        double check = 0.0;
        for (std::int64_t i = 0; i < t.n; ++i) {
            // The extreme start values make the first node set both the low and the high.
            double ss = 0.0, lo = 1e300, hi = -1e300;
            // Every node walks all 100 variables, which lie nw doubles apart because the
            // influences are stored by columns. With 200,000 nodes and 200 trials this comes to
            // 4e9 multiply-adds.
            for (std::int64_t r = 0; r < nw; ++r) {
                double m = 0.0;
                for (int j = 0; j < kMcBenchVars; ++j)
                    m += s.meas.m[static_cast<std::size_t>(r) + static_cast<std::size_t>(nw) * static_cast<std::size_t>(j)] * t.at(i, static_cast<std::size_t>(j));
                e[static_cast<std::size_t>(r)] = m;
                ss += s.meas.w[static_cast<std::size_t>(r)] * m * m;
                lo = std::min(lo, m);
                hi = std::max(hi, m);
            }
            // The coefficient sums need the complete e of this trial, so they follow the node
            // loop. Row q of e is paired with node q of the sensitivities.
            for (int p = 0; p < nzc; ++p) {
                double v = 0.0;
                for (std::int64_t q = 0; q < nw; ++q)
                    v += s.sens.coefsens[static_cast<std::size_t>(p) + static_cast<std::size_t>(nzc) * static_cast<std::size_t>(3 * q + 2)] *
                         e[static_cast<std::size_t>(q)];
                c[static_cast<std::size_t>(p)] = v;
            }
            // Folding the statistics into one number that is later handed to DoNotOptimize keeps
            // the compiler from discarding them.
            check += std::sqrt(ss) + hi - lo + c[0];
        }
        benchmark::DoNotOptimize(check);
    }
    state.counters["trials"] = static_cast<double>(t.n);
}

}  // namespace

// One iteration is enough at this size, and wall-clock time is reported so that work spread over
// threads is measured as the user would see it.
BENCHMARK(BM_McProjectSlot)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_McTrialsInBlocks)->Arg(2000)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_McTrialsNodeByNode)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace marvex
