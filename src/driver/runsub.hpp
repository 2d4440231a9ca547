// The engine as a routine of a host program: a structural optimiser evaluates an external
// design response by calling `runsub` with its current displacements. The call never ends
// the host's process: a stop of the run closes the run's files and comes back as status 1.
#pragma once

#include <cstdint>

extern "C" {

// restartflag  above 0: restore the run from its database (the usual call); 0: run the deck
//              named by words 2..n like the command line.
// result       receives the response value of a completed run (0 when the run stopped).
// sizes        three words: the count of `ints`, the count of `values`, the count n of words.
// ints         the host's integer words; the second is the offset of this evaluation's first
//              value in `values`.
// values       translations of every grid entry of the surfaces, per case and block.
// words        n words of 8 characters, back to back: word 1 the design-response id as
//              text, words 2..n the path of the run database.
// Returns 0 when the run completed and 1 when it stopped.
int runsub(std::int32_t restartflag, double* result, const std::int32_t* sizes, const std::int32_t* ints,
           const double* values, const char* words);
}
