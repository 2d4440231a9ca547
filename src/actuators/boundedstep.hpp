// The per-case bounded step of the correction run: after the unbounded solve of a surface,
// each disturbance case whose unbounded strokes leave a stroke bound (under LIMIT), or every
// case when constraint rows exist, is handed to the bounded-search method of the deck
// (MAXVAL: the clamp, ADSOPT or DOTOPT: the optimiser drivers) and its strokes replaced by
// the bounded answer. Also the check of the objective routine at ACTDIAG 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actuators/strokeflag.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct GridArrays;
struct Acecon;
struct ActDerived;
struct ActCaseStats;

// The optimiser settings (the OPTPRM values by name) as the bounded searches list them in
// the report.
void writeoptsettings(RunContext& ctx);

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

// The per-case search over any set of load cases: a surface's disturbance cases or the
// load cases of the system-level solution. Flags are set for every case (1, or 2 when a
// selected actuator 1..nact0 leaves a bound under LIMIT); searched cases get the bounded
// strokes of the deck's method in their column of c.
struct BoundedCaseSet {
    int n = 0;                             // actuators
    std::int64_t ncases = 0;               // load cases (columns of f0 and c)
    std::int64_t nact0 = 0;                // actuators before the rigid-body augmentation
    const std::vector<int>& sel;           // selection flags (index k-1)
    const std::vector<double>& lower;      // stroke bounds (index k-1)
    const std::vector<double>& upper;
    const std::vector<double>& h0;         // n × n normal matrix
    const std::vector<double>& f0;         // n × ncases right sides
    std::vector<double>& c;                // n × ncases strokes: unbounded in, final out
    const std::vector<double>& refrms;     // per case: reference RMS, its square the constant term
    std::vector<StrokeFlag>& flags;        // per case, out
    Acecon& acecon;                        // constraint rows and their value table (ncases columns)
    int ncon = 0;                          // constraint rows in use
    int actdiag = 0;                       // actuator print level
    std::string where;                     // names the surface or the system in warnings
    bool methodlines = false;              // write the "ADS NLP approach" / "DOT NLP approach" lines
};

void boundedloadcases(RunContext& ctx, BoundedCaseSet& s);

}  // namespace marvex
