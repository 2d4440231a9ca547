// The trial sets of the Monte Carlo analysis: the draws of every variable, the constraint
// test with its retries and cap, the file <job>_gam.csv (nominal values, every accepted
// set, the statistics of the variables) and the report lines of the constraints, the cap
// and the variable statistics. The accepted sets stay in memory for the later blocks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace marvex {

struct RunContext;
struct McVarList;
struct McSettings;
struct McConTab;

struct McTrials {
    std::int64_t n = 0;     // accepted sets
    std::size_t nvar = 0;
    std::vector<double> x;  // n x nvar, row-major: set i's value of variable j at i * nvar + j
    double at(std::int64_t i, std::size_t j) const { return x[static_cast<std::size_t>(i) * nvar + j]; }
};

// Line 1 and line 2 of <job>_gam.csv on channel `unit`.
void mcwritegamhead(RunContext& ctx, int unit, const McVarList& v);

// The constraint matrix of the report.
void mcreportconstraints(RunContext& ctx, const McConTab& con);

// Draws the N sets of the settings (fewer when the cap is reached), testing each against
// the constraints when `con` is given; writes each accepted set to `unit` and the cap
// message and summary to the report.
McTrials mcdrawtrials(RunContext& ctx, const McSettings& set, const McVarList& v, McConTab* con, std::mt19937_64& gen,
                      int unit);

// The statistics of every variable: lines appended to `unit` and the report table.
void mcvariablestatistics(RunContext& ctx, const McSettings& set, const McVarList& v, const McTrials& t, int unit);

}  // namespace marvex
