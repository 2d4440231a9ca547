// Grid-file interpolation at production size: a grid file of 100,000 small-field GRID
// cards on a surface of 1,000,000 nodes (999 x 999 quadrilateral faces), enclosing-face
// interpolation, a NASTRAN punch file and PATRAN nodal files. The first case is timed with
// the set-up of the call (the file parsed, the points placed and located) and compared
// with a later case, which only evaluates the kept faces and writes its lines. Ten cases
// are held in the results array (a later case costs the same whatever the case count);
// the files go to a temporary folder that is removed afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/gridinterp.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {
namespace {

constexpr int kGridBenchSide = 1000;  // 1000 x 1000 nodes
constexpr double kGridBenchHalf = 50.0;
constexpr int kGridBenchCases = 10;
constexpr int kGridBenchPoints = 100000;

struct GridBenchWorld {
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    CaseTab cases;
};

// Builds the mesh and results on the first call and returns the same object afterwards.
GridBenchWorld& gridbench_world()
{
    static std::unique_ptr<GridBenchWorld> w;
    if (w) return *w;
    w = std::make_unique<GridBenchWorld>();
    const int n = kGridBenchSide;
    // Widened before multiplying, as the array sizes derived from it exceed the int range once
    // scaled by values and cases in bytes.
    const std::int64_t ngt = static_cast<std::int64_t>(n) * n;
    const double h = 2.0 * kGridBenchHalf / (n - 1);
    creategridarrays(w->g, ngt, static_cast<std::int64_t>(n - 1) * (n - 1));
    w->g.ngt = ngt;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Nodes run along x first: i = 2, j = 3 gives k = 3002 and grid number 3003. The
            // element corners below rely on this numbering.
            const auto k = static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * static_cast<std::size_t>(j);
            const double x = -kGridBenchHalf + i * h, y = -kGridBenchHalf + j * h, r = std::hypot(x, y);
            const double t = r > 0.0 ? std::atan2(y, x) * 57.29577951308232 : 0.0;
            w->g.gridtab[k] = {1, static_cast<int>(k) + 1, 0, 0, 0};
            // The same five coordinates are stored twice, so both position sets of a grid agree.
            w->g.gridxyz[k] = {x, y, 0.0, r, t, x, y, 0.0, r, t};
            w->g.gridwt[k] = {1.0, 1.0, 0.0};
            w->g.gridcell[k] = {1, 1, 1};
        }
    w->elems.reserve(static_cast<std::size_t>(n - 1) * (n - 1), static_cast<std::size_t>(n - 1) * (n - 1) * 8);
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            ElemRec r;
            // Taken before the push, so element numbers run from 1 without gaps.
            r.at(1) = 1, r.at(2) = 4, r.at(3) = static_cast<int>(w->elems.size()) + 1;
            // The corners go counter-clockwise from the lower left; the first face has grids 1, 2,
            // 1002 and 1001.
            const int e = 1 + i + n * j;
            r.grid(1) = e, r.grid(2) = e + 1, r.grid(3) = e + 1 + n, r.grid(4) = e + n;
            w->elems.push_back(r);
        }
    w->g.elemcell.assign(w->elems.size(), {1, 1, 1});
    // Replaces the uniform fill with a 20 x 20 binning, in the order the elements were pushed.
    // Integer division gives i = 49 bin 1, i = 50 bin 2 and i = 998 bin 20. The bins must agree
    // with ctx.cellgrid in gridbench_run.
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            w->g.elemcell[static_cast<std::size_t>(i + (n - 1) * j)] = {1 + i * 20 / (n - 1), 1 + j * 20 / (n - 1), 1};
    w->g.surfboxmin[1] = {-kGridBenchHalf, -kGridBenchHalf, 0.0};
    w->g.surfboxmax[1] = {kGridBenchHalf, kGridBenchHalf, 0.0};

    ResultsArray& ra = w->ra;
    ra.ngt = ngt, ra.ndt = kGridBenchCases, ra.nat = 0;
    ra.mxx = kRecordValues * ngt * kGridBenchCases;
    // Only planes 1 to 6 are held, hence the stride of 6 used for both the size and the offsets
    // below.
    ra.slot.fill(-1);
    for (int p = 0; p < 6; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
    ra.stride = 6;
    // 60 million doubles, about 480 MB, set to zero; v[1] and v[5] keep that zero.
    ra.dist.resize(static_cast<std::size_t>(6 * ngt * kGridBenchCases));
    for (std::int64_t lc = 0; lc < kGridBenchCases; ++lc)
        for (std::int64_t e = 0; e < ngt; ++e) {
            const auto& q = w->g.gridxyz[static_cast<std::size_t>(e)];
            double* v = ra.dist.data() + 6 * (lc * ngt + e);
            v[0] = 1e-6 * q[0];
            // The amplitude grows by 1 % per case, so the cases write different numbers while the
            // work stays the same.
            v[2] = 1e-5 * (1.0 + 0.01 * lc) * std::sin(0.07 * q[0]) * std::cos(0.05 * q[1]);
            v[3] = 1e-6 * q[1], v[4] = -1e-6 * q[0];
        }
    for (int lc = 1; lc <= kGridBenchCases; ++lc) {
        CaseRow row;
        row.subcase = lc;
        row.srctype = 1;
        w->cases.dist.push_back(row);
    }
    return *w;
}

// Writes the cards in eight-column fields. The fixed seed gives the same points on each run.
void gridbench_file(const std::filesystem::path& file)
{
    std::mt19937_64 gen(11);
    // Coordinates stay within 49 of a mesh that reaches 50, so each point has an enclosing face,
    // and -49.000 fits the eight columns.
    std::uniform_real_distribution<double> u(-0.98 * kGridBenchHalf, 0.98 * kGridBenchHalf);
    std::ofstream out(file);
    for (int k = 1; k <= kGridBenchPoints; ++k)
        out << "GRID    " << fmt_i(k, 8) << "       0" << fmt_f(u(gen), 8, 3) << fmt_f(u(gen), 8, 3) << "      0.       0\n";
}

// The times of the first case (with the set-up) and of the mean later case, in seconds.
std::pair<double, double> gridbench_run(GridBenchWorld& w, const std::filesystem::path& dir)
{
    // A new context for each run, so no unit or setting carries over from an earlier one.
    RunContext ctx;
    setdefaults(ctx);
    ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
    // The job name includes the temporary folder, padded to the fixed file-name length.
    ctx.jobname = padto((dir / "bench").string(), kFileLen);
    ctx.solreals.wavelength = 6.328e-4;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.runcontrol.feapost = FeaPost::Patran;
    // Same 20 x 20 division as the elemcell values of the world.
    ctx.cellgrid = {20, 20, 1};
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1, ctx.surftab.opticid[1] = 1, ctx.surftab.sign[1] = 1;
    ctx.cardcounts.hitout = 1;
    HitReq& r = ctx.hitreq;
    r.sid[1] = 1, r.kind[1] = datakind::kInput, r.format[1] = arrfmt::kFem;
    // The id range is wide enough to take in all 100,000 grids of the file.
    r.interp[1] = InterpMethod::Iso, r.idfirst[1] = 1, r.idlast[1] = 99999999;
    ctx.grdfile.given = 1;
    // Opened as an existing file, so gridbench_file must have run first.
    ctx.io.open(ctx.units.grd, (dir / "grid.bdf").string(), FileStatus::Old);
    ArrTables t;
    // The tables only point at the world, which has to outlive them.
    t.grids = &w.g, t.elems = &w.elems, t.results = &w.ra, t.cases = &w.cases;
    GridInterpCall call;
    const auto t0 = std::chrono::steady_clock::now();
    // call carries the state from begin through each case to end, so these calls must keep this
    // order.
    gridinterpbegin(ctx, datakind::kInput, t, call);
    gridinterpcase(ctx, t, call, 1);
    const auto t1 = std::chrono::steady_clock::now();
    for (int lc = 2; lc <= kGridBenchCases; ++lc) gridinterpcase(ctx, t, call, lc);
    const auto t2 = std::chrono::steady_clock::now();
    // Ending the call and closing the units come after the last clock reading and count in neither
    // time.
    gridinterpend(ctx, call);
    ctx.io.closeall();
    return {std::chrono::duration<double>(t1 - t0).count(),
            std::chrono::duration<double>(t2 - t1).count() / (kGridBenchCases - 1)};
}

void BM_GridInterp(benchmark::State& state)
{
    GridBenchWorld& w = gridbench_world();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("marvex_gridinterp_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    gridbench_file(dir / "grid.bdf");
    std::pair<double, double> s{};
    // s keeps the last run only; with one iteration that is the whole measurement.
    for (auto _ : state) s = gridbench_run(w, dir);
    std::filesystem::remove_all(dir);
    // These counters come from the clock readings inside gridbench_run, while the reported
    // benchmark time also includes its preparation and closing.
    state.counters["first_case_s"] = s.first;
    state.counters["later_case_s"] = s.second;
    state.counters["later_over_first"] = s.second / s.first;
}
BENCHMARK(BM_GridInterp)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace marvex
