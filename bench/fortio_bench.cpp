// Throughput of the Fortran-style field reader and edit-descriptor writer: every deck,
// model and result line of a run passes through them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_format_fast.hpp"
#include "common/fortran_read.hpp"

namespace marvex {

namespace {

// Builds n input fields by cycling through four shapes, so a quarter of the reads take each form:
// fixed point, exponent, bare digits and an exponent without its letter. The fixed seed gives the
// same fields on each run, which keeps timings comparable.
std::vector<std::string> realfields(std::size_t n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1000.0, 1000.0);
    std::vector<std::string> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        switch (i % 4) {
        // Width 8 just holds the longest usual value here, such as -999.999.
        case 0: out.push_back(fmt("(F8.3)", {u(rng)})); break;
        case 1: out.push_back(fmt("(1PE16.8)", {u(rng)})); break;
        // No decimal point: under Fortran rules a field read with three implied decimals takes
        // these digits as 12.345.
        case 2: out.push_back("   12345"); break;
        // Fortran input also accepts an exponent without the letter E, so this stands for 1.5E-3;
        // the trailing blanks are part of the case.
        default: out.push_back(" 1.5-3  "); break;
        }
    }
    return out;
}

void BM_ReadReal(benchmark::State& state)
{
    // The fields are made before the timing loop, so their formatting is not measured.
    std::vector<std::string> fields = realfields(4096);
    double sum = 0.0;
    for (auto _ : state) {
        for (const std::string& f : fields) {
            double v = 0.0;
            readreal(f, 3, v);
            // Summing makes each read contribute to a result that is used after the loop; without
            // that the compiler could drop work.
            sum += v;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * fields.size()));
}
BENCHMARK(BM_ReadReal);

void BM_ReadCardFormatted(benchmark::State& state)
{
    // Seven fields of eight columns, 56 in all, matching A8, 2I8, 3F8.3 and I8. Moving one
    // character shifts the fields after it.
    std::string line = "GRID         101       0  1.2345 -2.3456  3.4567       0";
    std::string kw;
    int id = 0, cp = 0, cd = 0;
    double x = 0, y = 0, z = 0;
    for (auto _ : state) {
        // The targets stand in descriptor order and must agree in type: a string for A, integers
        // for I, doubles for F. The reals carry their own decimal points, so the .3 does not scale
        // them.
        readfmt(line, "(A8,2I8,3F8.3,I8)", {kw, id, cp, x, y, z, cd});
        benchmark::DoNotOptimize(x);
    }
    // Counts the six numbers of the card; the keyword is left out of the rate.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 6));
}
BENCHMARK(BM_ReadCardFormatted);

void BM_Write1PE(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    std::vector<double> values(4096);
    for (double& v : values) v = u(rng);
    std::size_t total = 0;
    for (auto _ : state) {
        // Adding up the lengths uses each returned string, and the total is handed to
        // DoNotOptimize after the loop.
        for (double v : values) total += fmt_e(v, 15, 6, 0, 1).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_Write1PE);

// Result values as a converted result file holds them: any sign, magnitudes over many
// decades.
std::vector<double> resultvalues()
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> expo(-12, 8);
    std::vector<double> values(4096);
    // The decade is drawn separately from the mantissa so that small and large magnitudes are
    // equally common: -3.2 with exponent -5 gives -3.2e-5. A single uniform draw would leave
    // nearly all values near the top decade.
    for (double& v : values) v = mant(rng) * std::pow(10.0, expo(rng));
    return values;
}

// The punch data fields, 1PE14.6 and 1PE22.15: Arg is the width.
void BM_WritePunchField(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    // Width 22 leaves no spare column for a negative value: sign, digit, point, 15 decimals and a
    // four-character exponent make 22. Any other width gets six decimals, which takes 13 of the 14
    // columns.
    const int d = w == 22 ? 15 : 6;
    std::vector<double> values = resultvalues();
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : values) total += fmt_e(v, w, d, 0, 1).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_WritePunchField)->Arg(14)->Arg(22);

// The same fields through the general writer alone, the cost without the fast path.
void BM_WritePunchFieldGeneral(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int d = w == 22 ? 15 : 6;
    // The generator is seeded the same way on each call, so these are the very values
    // BM_WritePunchField formats, and the two timings can be compared width by width.
    std::vector<double> values = resultvalues();
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : values) total += fmtfast::generalexp(v, w, d, -1, 1, 'E', false).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_WritePunchFieldGeneral)->Arg(14)->Arg(22);

void BM_Write1PERecord(benchmark::State& state)
{
    std::vector<FArg> args;
    // The arguments are built once outside the loop; the timing covers formatting and the creation
    // of the record string.
    for (int i = 0; i < 6; ++i) args.emplace_back(1.2345e-3 * (i + 1));
    for (auto _ : state) {
        // One blank and six 12-column fields give a 73-character record.
        std::string rec = fmt("(1X,6(1PE12.5))", std::span<const FArg>(args));
        benchmark::DoNotOptimize(rec);
    }
    // Counts values, not records, so the rate can be set against the single-value writers.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 6));
}
BENCHMARK(BM_Write1PERecord);

void BM_WriteF(benchmark::State& state)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1e4, 1e4);
    std::vector<double> values(4096);
    // Even -9999.9999 needs only 10 of the 12 columns, so no value overflows its field.
    for (double& v : values) v = u(rng);
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : values) total += fmt_f(v, 12, 4).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_WriteF);

}  // namespace

}  // namespace marvex
