// Per-trial optics program files of the Monte Carlo analysis: the directory
// <job>_montedir, made afresh, and one CODE V sequence file or Zemax macro per trial with
// every surface slot's trial rigid-body motion and, where the slot's polynomial goes to the
// optics program, its trial polynomial (oriented cosine and sine coefficients in waves).
#pragma once

#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct McSettings;
struct McTrials;
struct McVarList;
struct McSlotLinear;
struct ZmxRun;

// The directory name "<job>_montedir".
std::string mcmontedir(const RunContext& ctx);

// Writes the files of every trial through the optics writers in their Monte Carlo mode
// (kind 3). With an optics program other than CODE V or Zemax nothing is written and one
// warning says so.
void mcopticsfiles(RunContext& ctx, const McSettings& set, const McTrials& t, const McVarList& v,
                   const std::vector<McSlotLinear>& slots, const ZmxRun& run);

}  // namespace marvex
