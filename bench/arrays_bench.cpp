// The array interpolation run at production size: a 512 x 512 interferogram array of the
// fit residual (enclosing-face interpolation) and of the fitted polynomials (37 Fringe
// Zernike terms) on a surface of 1,000,000 nodes, 100 cases, on the linear path. Each run
// is timed for one case (the points placed, located and, for the polynomials, the basis
// evaluated) and for all 100 cases; a later case is the difference spread over the other
// 99. The files are written to a temporary folder and removed afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "arrays/arrinterp.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "poly/fitslot.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "records/polytype.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr int kArraysSide = 1000;  // 1000 x 1000 nodes
constexpr double kHalf = 50.0;
constexpr int kCases = 100;
constexpr int kArraysPix = 512;

struct World {
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    CaseTab cases;
    std::vector<FitSlotResult> fits;
};

World& world()
{
    static std::unique_ptr<World> w;
    if (w) return *w;
    w = std::make_unique<World>();
    const std::int64_t ngt = static_cast<std::int64_t>(kArraysSide) * kArraysSide;
    const double h = 2.0 * kHalf / (kArraysSide - 1);
    creategridarrays(w->g, ngt, static_cast<std::int64_t>(kArraysSide - 1) * (kArraysSide - 1));
    w->g.ngt = ngt;
    for (int j = 0; j < kArraysSide; ++j)
        for (int i = 0; i < kArraysSide; ++i) {
            const auto k = static_cast<std::size_t>(i) + static_cast<std::size_t>(kArraysSide) * static_cast<std::size_t>(j);
            const double x = -kHalf + i * h, y = -kHalf + j * h, r = std::hypot(x, y);
            const double t = r > 0.0 ? std::atan2(y, x) * 57.29577951308232 : 0.0;
            w->g.gridtab[k] = {1, static_cast<int>(k) + 1, 0, 0, 0};
            w->g.gridxyz[k] = {x, y, 0.0, r, t, x, y, 0.0, r, t};
            w->g.gridwt[k] = {1.0, 1.0, 0.0};
            w->g.gridcell[k] = {1, 1, 1};
        }
    w->elems.reserve(static_cast<std::size_t>(kArraysSide - 1) * (kArraysSide - 1), static_cast<std::size_t>(kArraysSide - 1) * (kArraysSide - 1) * 8);
    for (int j = 0; j + 1 < kArraysSide; ++j)
        for (int i = 0; i + 1 < kArraysSide; ++i) {
            ElemRec r;
            r.at(1) = 1, r.at(2) = 4, r.at(3) = static_cast<int>(w->elems.size()) + 1;
            const int e = 1 + i + kArraysSide * j;
            r.grid(1) = e, r.grid(2) = e + 1, r.grid(3) = e + 1 + kArraysSide, r.grid(4) = e + kArraysSide;
            w->elems.push_back(r);
        }
    // The NCELL grid of 20 x 20 cells over the surface.
    w->g.elemcell.assign(w->elems.size(), {1, 1, 1});
    for (int j = 0; j + 1 < kArraysSide; ++j)
        for (int i = 0; i + 1 < kArraysSide; ++i)
            w->g.elemcell[static_cast<std::size_t>(i + (kArraysSide - 1) * j)] = {1 + i * 20 / (kArraysSide - 1), 1 + j * 20 / (kArraysSide - 1), 1};
    w->g.surfboxmin[1] = {-kHalf, -kHalf, 0.0};
    w->g.surfboxmax[1] = {kHalf, kHalf, 0.0};

    // The results array holds the six displacement values of each record.
    ResultsArray& ra = w->ra;
    ra.ngt = ngt, ra.ndt = kCases, ra.nat = 0;
    ra.mxx = kRecordValues * ngt * kCases;
    ra.slot.fill(-1);
    for (int p = 0; p < 6; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    ra.stride = 6;
    ra.dist.resize(static_cast<std::size_t>(6 * ngt * kCases));
    for (std::int64_t lc = 0; lc < kCases; ++lc)
        for (std::int64_t e = 0; e < ngt; ++e) {
            const auto& q = w->g.gridxyz[static_cast<std::size_t>(e)];
            double* v = ra.dist.data() + 6 * (lc * ngt + e);
            const double a = 1e-5 * (1.0 + 0.01 * lc);
            v[2] = a * std::sin(0.07 * q[0] + 0.003 * lc) * std::cos(0.05 * q[1]);
            v[3] = 1e-6 * q[1], v[4] = -1e-6 * q[0];
        }
    for (int lc = 1; lc <= kCases; ++lc) {
        CaseRow row;
        row.subcase = lc;
        row.srctype = 1;
        w->cases.dist.push_back(row);
    }

    // Fringe Zernike, 37 terms, random coefficients per case.
    RunContext ctx;
    setdefaults(ctx);
    FitSlotInput in;
    in.sid = 1;
    in.family = FitFamily{polytype::ZFR, kHalf, 0.0, 0.0, false};
    in.a = 12, in.b = 5;
    FitSlotResult res;
    fitterms(ctx, FitSettings{}, in, false, res);
    res.fitted = true;
    res.nzc = res.terms.matsize;
    res.ncases = kCases;
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    res.coef.resize(static_cast<std::size_t>(res.nzc) * kCases);
    for (double& c : res.coef) c = u(gen);
    w->fits = {res};
    return *w;
}

// One array run of data kind `kind` over `ncases` cases; returns seconds.
double arrayrun(World& w, int kind, int ncases, const std::filesystem::path& dir)
{
    RunContext ctx;
    setdefaults(ctx);
    ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
    ctx.jobname = padto((dir / "bench").string(), kFileLen);
    ctx.solreals.wavelength = 6.328e-4;
    ctx.runcontrol.lenunit = LenUnit::Mm;
    ctx.optunitfactor = 1.0;
    ctx.cellgrid = {20, 20, 1};
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1, ctx.surftab.opticid[1] = 1, ctx.surftab.sign[1] = 1;
    ctx.surftab.fitflag[1] = 1;
    ctx.fitopts.fittype[1] = polytype::ZFR;
    ctx.fitopts.normrad[1] = kHalf;
    ctx.cardcounts.hitout = 1;
    HitReq& r = ctx.hitreq;
    r.sid[1] = 1, r.kind[1] = kind, r.format[1] = arrfmt::kGrdint, r.nx[1] = kArraysPix, r.ny[1] = kArraysPix;
    r.x0[1] = -kHalf, r.x1[1] = kHalf, r.y0[1] = kHalf, r.y1[1] = -kHalf;
    r.interp[1] = InterpMethod::Iso, r.place[1] = 2;
    w.ra.ndt = ncases;
    w.ra.mxx = kRecordValues * w.ra.ngt * ncases;
    ArrTables t;
    t.grids = &w.g, t.elems = &w.elems, t.results = &w.ra, t.fits = &w.fits, t.cases = &w.cases;
    const auto t0 = std::chrono::steady_clock::now();
    arrinterp(ctx, kind, t);
    ctx.io.closeall();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    w.ra.ndt = kCases;
    w.ra.mxx = kRecordValues * w.ra.ngt * kCases;
    return s;
}

// Counters: the first case, a later case (the whole call less the first case, over 99) and
// the whole call of 100 cases, in seconds; and their ratio.
void BM_ArrayRun(benchmark::State& state)
{
    World& w = world();
    const int kind = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("marvex_arrays_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    double first = 0.0, whole = 0.0;
    for (auto _ : state) {
        first = arrayrun(w, kind, 1, dir);
        whole = arrayrun(w, kind, kCases, dir);
    }
    std::filesystem::remove_all(dir);
    const double later = (whole - first) / (kCases - 1);
    state.counters["first_case_s"] = first;
    state.counters["later_case_s"] = later;
    state.counters["whole_call_s"] = whole;
    state.counters["later_over_first"] = later / first;
}
BENCHMARK(BM_ArrayRun)->Arg(datakind::kFitResidual)->Arg(datakind::kPolynomials)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace marvex
