// The flow-model conversions on a block of realistic size: a structured CGNS zone of
// 40 x 40 x 40 points with its Density (conversion, then the element read-back for a lens
// and a surface), and the same block as an OVERFLOW grid and Q file.
#include <benchmark/benchmark.h>
#include <cgnslib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/setdefaults.hpp"
#include "model/cgns_convert.hpp"
#include "model/cgns_elements.hpp"
#include "model/overflow_convert.hpp"

namespace marvex {
namespace fs = std::filesystem;

namespace {

// Points along each edge of the block, so 40 gives 64,000 points and 39 x 39 x 39 = 59,319 cells.
// Both file writers and the items-per-second figures take their sizes from it.
constexpr int kN = 40;

fs::path benchdir()
{
    // The static initialiser runs once, so every call in the process gets the same folder; the
    // process id in the name keeps runs at the same time apart.
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("marvex_cgns_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Indices count from 1. The i term in y shears the block: i = 2, j = 3 gives y = 0.6 + 0.02 =
// 0.62. Both file writers call this, so the two formats describe the same geometry.
double coordinate(int c, int i, int j, int k)
{
    return c == 0 ? 0.1 * i : c == 1 ? 0.2 * j + 0.01 * i : 0.3 * k;
}

std::string blockcgns()
{
    std::string path = (benchdir() / "block.cgns").string();
    // The library may enter a benchmark function several times while it settles the iteration
    // count, and two benchmarks share this block, so it is written only once.
    if (fs::exists(path)) return path;
    int fn = 0, b = 0, z = 0, c = 0, s = 0, f = 0;
    cg_open(path.c_str(), CG_MODE_WRITE, &fn);
    cg_base_write(fn, "Base", 3, 3, &b);
    // Three triples, as CGNS wants for a structured zone: points, cells (one fewer per direction)
    // and boundary points, which are zero here.
    cgsize_t size[9] = {kN, kN, kN, kN - 1, kN - 1, kN - 1, 0, 0, 0};
    cg_zone_write(fn, b, "Block", size, CGNS_ENUMV(Structured), &z);
    std::vector<double> v(static_cast<std::size_t>(kN) * kN * kN);
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int axis = 0; axis < 3; ++axis) {
        std::size_t p = 0;
        // i runs fastest, the Fortran order CGNS expects: point (i, j, k) lands at (i-1) + 40(j-1)
        // + 1600(k-1).
        for (int k = 1; k <= kN; ++k)
            for (int j = 1; j <= kN; ++j)
                for (int i = 1; i <= kN; ++i) v[p++] = coordinate(axis, i, j, k);
        cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[axis], v.data(), &c);
    }
    // A different density at each point, from 1.2 up to 1.263999, in the same point order as the
    // coordinates.
    for (std::size_t p = 0; p < v.size(); ++p) v[p] = 1.2 + 1e-6 * static_cast<double>(p);
    cg_sol_write(fn, b, z, "FlowSolution", CGNS_ENUMV(Vertex), &s);
    cg_field_write(fn, b, z, s, CGNS_ENUMV(RealDouble), "Density", v.data(), &f);
    cg_close(fn);
    return path;
}

void blockoverflow(std::string& grid, std::string& q)
{
    grid = (benchdir() / "block.grd").string();
    q = (benchdir() / "block.q").string();
    // Both files must be there; if either is absent, both are written again.
    if (fs::exists(grid) && fs::exists(q)) return;
    std::ofstream g(grid);
    g << "1\n" << fmt("(3I6)", {kN, kN, kN}) << "\n";
    int col = 0;
    // Breaks the line after every fourth value; the count carries on across the axes and into the
    // integers that follow.
    auto put = [&](const std::string& s) {
        g << s << (++col % 4 == 0 ? "\n" : "");
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 1; k <= kN; ++k)
            for (int j = 1; j <= kN; ++j)
                for (int i = 1; i <= kN; ++i) put(fmt("(1P,E18.10)", {coordinate(axis, i, j, k)}));
    for (int p = 0; p < kN * kN * kN; ++p) put(" 1");
    g << "\n";
    std::ofstream out(q, std::ios::binary);
    // Frames a record as Fortran unformatted output does, with its byte length before and after
    // the data: the five-word record is written as 20, 20 bytes, 20.
    auto record = [&](const std::vector<std::int32_t>& words) {
        auto n = static_cast<std::uint32_t>(4 * words.size());
        out.write(reinterpret_cast<const char*>(&n), 4);
        out.write(reinterpret_cast<const char*>(words.data()), n);
        out.write(reinterpret_cast<const char*>(&n), 4);
    };
    record({1});
    record({kN, kN, kN, 5, 0});
    record({0});
    std::vector<std::int32_t> words(static_cast<std::size_t>(5) * kN * kN * kN);
    for (std::size_t p = 0; p < words.size(); ++p) {
        float v = 1.2f + 1e-6f * static_cast<float>(p);
        // Copies the bits of the float into the integer word, since record() takes only 32-bit
        // integers; a cast would cut 1.2 down to 1.
        std::memcpy(&words[p], &v, 4);
    }
    record(words);
}

void cgnsbench_setup(RunContext& ctx)
{
    setdefaults(ctx);
    ctx.jobname = padto((benchdir() / "job").string(), 492);
    ctx.io.open(ctx.units.report, (benchdir() / "job.fit").string(), FileStatus::Replace);
    ctx.io.open(ctx.units.cfdscr, (benchdir() / "job_cfd.temp").string(), FileStatus::Replace);
    ctx.io.open(ctx.units.densscr, (benchdir() / "job_dens.temp").string(), FileStatus::Replace);
    // One lens (id 7) on element 100 and one surface (id 1) on element 101. The entries sit at
    // index 1, and the ids in the range tables must match those in the lens and surface tables.
    ctx.cardcounts.lens = 1;
    ctx.lenstab.id[1] = 7;
    ctx.lenstab.sel[1] = 1;
    ctx.cardcounts.lendef = 1;
    ctx.lensrange.lensid[1] = 7;
    ctx.lensrange.first[1] = 100;
    ctx.lensrange.last[1] = 100;
    ctx.cardcounts.nslot = 1;
    ctx.surftab.id[1] = 1;
    ctx.surftab.seltype[1] = 1;
    ctx.cardcounts.surdef = 1;
    ctx.surfrange.sid[1] = 1;
    ctx.surfrange.first[1] = 101;
    ctx.surfrange.last[1] = 101;
}

// One conversion of the block per iteration, in a run of its own.
template <class Convert>
void conversions(benchmark::State& state, const std::string& model, const std::string& dist, Convert convert)
{
    // The set-up and the closing of the files are inside the timed loop, so the figure covers a
    // whole run and not the conversion alone.
    for (auto _ : state) {
        RunContext ctx;
        cgnsbench_setup(ctx);
        ctx.filenames.modfile = padto(model, 492);
        ctx.dffile.name = padto(dist, 492);
        CfdCounts counts;
        convert(ctx, counts);
        benchmark::DoNotOptimize(counts.elems);
        // The next iteration opens the same paths again with Replace, so this run's units are
        // closed first.
        ctx.io.closeall();
    }
    state.SetItemsProcessed(state.iterations() * kN * kN * kN);
}

void BM_CgnsConvert(benchmark::State& state)
{
    const std::string file = blockcgns();
    // One CGNS file holds both the coordinates and the density, so it serves as model and as
    // disturbance file.
    conversions(state, file, file, [](RunContext& ctx, CfdCounts& counts) { readcgns(ctx, counts); });
}
BENCHMARK(BM_CgnsConvert)->Unit(benchmark::kMillisecond);

void BM_CgnsElementReadBack(benchmark::State& state)
{
    const std::string file = blockcgns();
    RunContext ctx;
    cgnsbench_setup(ctx);
    ctx.filenames.modfile = padto(file, 492);
    ctx.dffile.name = ctx.filenames.modfile;
    CfdCounts counts;
    // Converted once, outside the timed loop; the loop then measures only the read-back, and its
    // item count is in elements rather than points.
    readcgns(ctx, counts);
    for (auto _ : state) {
        readelemcgns(ctx, counts.elems);
        std::size_t kept = ctx.model.keptrecs.ints();
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * counts.elems);
}
BENCHMARK(BM_CgnsElementReadBack)->Unit(benchmark::kMillisecond);

void BM_FlowConvert(benchmark::State& state)
{
    std::string grid, q;
    blockoverflow(grid, q);
    conversions(state, grid, q, [](RunContext& ctx, CfdCounts& counts) { readflow(ctx, counts); });
}
BENCHMARK(BM_FlowConvert)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace marvex
