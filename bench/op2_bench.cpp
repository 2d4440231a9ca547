// Conversion speed of a large OP2 file: 1,000,000 grids x 10 static subcases of
// displacements (4-byte words, data records of 4093 words so that entries straddle
// records), converted to punch text. The same bytes are also read by
// `cat` in the same run; the counters give both times and their ratio. "cpu_s",
// "floor_cpu_s" and "vs_floor_cpu" give the conversion in CPU seconds against a memchr
// pass over the same file (benchfloor.hpp), which the load of a shared machine does not blur.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "../tests/results/op2writer.hpp"
#include "benchfloor.hpp"
#include "run/runcontext.hpp"
#include "results/op2convert.hpp"

extern char** environ;

namespace marvex {
using marvex::testing::Op2Writer;
using marvex::testing::Words;

namespace {

constexpr int kGrids = 1000000;
constexpr int kOp2Subcases = 10;

const std::string& bigop2()
{
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / ("marvex_bench_" + std::to_string(::getpid()) + ".op2")).string();
        std::FILE* f = std::fopen(p.c_str(), "wb");
        Op2Writer w;
        w.out = f;
        w.label();
        w.header("OUGV1");
        Words rec;
        for (int sc = 1; sc <= kOp2Subcases; ++sc) {
            w.logical(w.ident(1, 1, 0, sc, w.I(0), w.I(0), 8, "BENCH"));
            w.key(1);
            w.data({w.I(0)});
            rec.clear();
            for (int g = 1; g <= kGrids; ++g) {
                double v[6] = {g * 1e-6, -g * 2e-6, 0.5, 1e-3 * sc, 0.0, -7.25};
                w.resultentry(rec, g, 1, v);
                if (rec.size() >= 4093) {
                    Words part(rec.begin(), rec.begin() + 4093);
                    w.key(4093);
                    w.data(part);
                    rec.erase(rec.begin(), rec.begin() + 4093);
                }
            }
            if (!rec.empty()) {
                w.key(static_cast<std::int64_t>(rec.size()));
                w.data(rec);
            }
            w.key(w.endkey--);
        }
        w.endblock();
        w.endfile();
        w.flush();
        std::fclose(f);
        // The name is kept in a plain array for the exit handler: the string `path` is
        // destroyed before the handler runs (it was registered first), so the handler
        // must not read it.
        static char name[4096] = {};
        if (p.size() < sizeof name) {
            p.copy(name, p.size());
            std::atexit([] { std::remove(name); });
        }
        return p;
    }();
    return path;
}

// Seconds taken by `cat file > /dev/null`.
double catseconds(const std::string& file)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string arg0 = "cat";
    std::vector<char*> argv{arg0.data(), const_cast<char*>(file.c_str()), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "cat", &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    return std::chrono::duration<double>(t1 - t0).count();
}

// Argument 1: every grid listed (10,000,000 data lines written); 0: a list of one grid
// that is not in the file (the whole file is still read and every entry looked up, but
// only the case headers are written), which separates reading from writing the text.
void BM_Op2Convert1Mx10(benchmark::State& state)
{
    const std::string& file = bigop2();
    std::vector<int> ids(state.range(0) ? kGrids : 1);
    std::iota(ids.begin(), ids.end(), state.range(0) ? 1 : kGrids + 1);
    double cat = 0.0, conv = 0.0, convcpu = 0.0, floorcpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        cat += catseconds(file);
        floorcpu += benchfloor::floorcpu(file);
        RunContext ctx;
        Op2Stream s;
        op2open(ctx, s, file);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = benchfloor::cpuseconds();
        int basic = 0;
        readop2(ctx, kOp2Disp, s, 63, basic, ids);
        ctx.io.flush(63);
        convcpu += benchfloor::cpuseconds() - c0;
        conv += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        op2close(s);
        ctx.io.closeall();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["convert_s"] = conv / n;
    state.counters["cat_s"] = cat / n;
    state.counters["ratio"] = conv / cat;
    state.counters["cpu_s"] = convcpu / n;
    state.counters["floor_cpu_s"] = floorcpu / n;
    state.counters["vs_floor_cpu"] = convcpu / floorcpu;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_Op2Convert1Mx10)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

}  // namespace marvex
