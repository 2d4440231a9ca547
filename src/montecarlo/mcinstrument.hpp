// The instrument-level trial results of the Monte Carlo analysis: the line of sight,
// accumulated over the surfaces from their trial rigid-body motions, and the system
// wavefront error, superposed from the term values that the system wavefront-error stage
// left on its scratch channel for every load case.
#pragma once

#include <cstdint>
#include <vector>

#include "montecarlo/mcblocks.hpp"

namespace marvex {

struct RunContext;
struct McVarList;
struct McSettings;
struct McCaseMatch;
struct McTrials;

// The line-of-sight block from the accumulated quantities q1..q8 of the nominal state and
// of every trial (N x 8, row-major): LI-Tx, LI-Ty, LI-Tv, LO-Rx, LO-Ry, LO-Rv.
McBlock mclosblock(const std::vector<double>& q0, const std::vector<double>& q, std::int64_t n);

// The system wavefront-error data of the first linear optics model on the scratch channel.
struct McWfeData {
    int m = 0;      // term values per case (rows)
    int l = 0;      // term labels (term pairs)
    int ncols = 0;  // load cases
    std::vector<double> coef;  // m x ncols, column-major
    std::vector<int> terms;    // m x 6, column-major: k, n, m, sym, cosine flag, sine flag
    std::vector<double> zwt;   // m scale factors
};

// Reads the channel from its start; false (with a warning) when it holds no model.
bool mcreadwfe(RunContext& ctx, int unit, McWfeData& out);

// The wavefront block: SYS_WFE and one column per term label, no nominal line.
McBlock mcwfeblock(const McWfeData& w, const McSettings& set, const McTrials& t, const McVarList& v,
                   const McCaseMatch& match, const std::vector<double>& unit);

// The report headers of the two blocks (DIAGPRT above 0).
void mcreportlosheader(RunContext& ctx);
void mcreportwfeheader(RunContext& ctx);

}  // namespace marvex
