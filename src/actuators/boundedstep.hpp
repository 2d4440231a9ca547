// The per-case bounded step of the correction run: after the unbounded solve of a surface,
// each disturbance case whose unbounded strokes leave a stroke bound (under LIMIT), or every
// case when constraint rows exist, is handed to the bounded-search method of the deck
// (MAXVAL: the clamp, ADSOPT or DOTOPT: the optimiser drivers) and its strokes replaced by
// the bounded answer. Also the check of the objective routine at ACTDIAG 4.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct ResultsArray;
struct GridArrays;
struct Acecon;
struct ActDerived;
struct ActCaseStats;

struct BoundedStepData {
    int slot = 0, sid = 0;
    std::int64_t nact0 = 0;                // cases read before the rigid-body augmentation
    const std::vector<int>& sel;           // selection flags (index k-1)
    const std::vector<double>& lower;      // stroke bounds (index k-1)
    const std::vector<double>& upper;
    const std::vector<double>& h0;         // nat × nat normal matrix
    const std::vector<double>& f0;         // nat × ndt right sides
    std::vector<double>& c;                // nat × ndt strokes: unbounded in, final out
    std::vector<ActCaseStats>& stats;      // per case: reference RMS (rms[0], FE units) in, flag out
    Acecon& acecon;
    const ActDerived& derived;
    // For the objective check: the results array and the surface's entries.
    const ResultsArray& ra;
    const GridArrays& grids;
    std::int64_t first = 0, count = 0;
};

void boundedcases(RunContext& ctx, BoundedStepData& d);

}  // namespace marvex
