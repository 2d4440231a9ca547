// The restart of a design-response evaluation: a host program calls the engine (`runsub`)
// with a design-response id, the path of the run database and its current displacements.
// The driver restores the run from the database instead of reading a deck, model and
// result files, builds the cases from the host's values and runs the analysis from the
// case phase on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;
struct DriverState;

// What the host passed: `restartflag` (above 0 restores the run from the database), its
// integer words (the second is the offset of this evaluation's first value), its values
// and its 8-character words (word 1 the design-response id, words 2..n the database path).
struct Dr3Host {
    int restartflag = 0;
    std::span<const std::int32_t> ints;
    std::span<const double> values;
    std::vector<std::string> words;
};

// The database path of the host's words 2..n, placed one after another (at most 492
// characters; a longer path stops the run), without the blanks after its last character.
std::string dr3hostpath(RunContext& ctx, const std::vector<std::string>& words);

// Restart set-up: opens and reads the database, finds the EQNEXT entry of the host's id
// (the last one carrying it), sets the solution type and case counts from it, opens the
// report on the restored job name and re-derives the surface set-up values the database
// does not keep. The run-wide records then hold what the writing run held when it wrote
// the database, apart from what the entry overrides.
void dr3restartsetup(RunContext& ctx, DriverState& ds);

// Restart set-up and case phase: opens and reads the database, finds the EQNEXT entry of
// the host's id (the last one carrying it), sets the solution type and case counts from
// it, re-derives the surface set-up values the database does not keep, and builds the
// cases and the results array from the host's values. False when the run goes to
// End-of-Job.
bool dr3restart(RunContext& ctx, DriverState& ds);

}  // namespace marvex
