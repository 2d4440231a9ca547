// The path-difference summary table (`sumtable`) of the path-integration runs: one line of
// statistics per lens and disturbance case over the grids of the lens's first surface
// (weighted RMS, peak-to-valley, maximum, minimum and weighted average, in waves), to the
// report and, when OUTSUM2 and OUTSUM1 are on, to `<job>_sum2.csv` (by lens) and
// `<job>_sum1.csv` (by case), of the path difference or of the birefringence. Every call appends its own block, so a
// thermo-optic run with several evaluation wavelengths gets one block per wavelength.
//
// Statistics, over the grids of the surface whose area weight w is above 0, in grid-entry
// order: Avg = sum of w v, RMS = sqrt(sum of w v^2) (weighted sums, not normalised by the
// weight total), Max, Min, P-V = Max - Min. On a surface of fewer than two grids, or at a
// grid of weight exactly 1.0, the scan stops and that grid's value alone gives the line
// (RMS |v|, P-V 0). A surface without a weighted grid gives RMS 0, Avg 0, Max -1e20,
// Min 1e20 and P-V -2e20.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct RunStamp;

// What a summary table holds: the path difference (value 9 of each grid's record) or the
// birefringence (value 17).
enum class PathSum : int {
    Opd = 1,
    Bire = 2,
};

struct SumStats {
    double rms = 0.0, pv = -2e20, max = -1e20, min = 1e20, avg = 0.0;
};

// The statistics of one lens (first surface slot `slot`) and case lc; `entries` are the
// slot's grid entries (1-based) in entry order. A value beyond the
// results array stops the run with the capacity message.
SumStats sumstats(RunContext& ctx, PathSum kind, const GridArrays& g, const ResultsArray& ra,
                  const std::int32_t* entries, std::int64_t nentries, std::int64_t lc);

// One call: the report block and the table lines of every lens and case.
void sumtable(RunContext& ctx, PathSum kind, const GridArrays& g, const ResultsArray& ra, const RunStamp& stamp);

}  // namespace marvex
