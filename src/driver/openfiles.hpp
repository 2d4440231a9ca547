// Input and output files of a run. Before any model or case data is read the driver opens
// every input file the deck names on its fixed channel and checks that each exists; a run
// with a missing input file stops here once, after every missing file has been reported.
// It then creates the run-wide scratch files and the output files whose switches are on,
// with their header lines. The readers and writers of the later phases use these channels
// without opening them again.
#pragma once

#include <string>

namespace marvex {

struct RunContext;
struct DriverState;

// The binary companion of a text OP4 file: the name up to and including the "." of its
// ".op4x" (or ".OP4X") extension followed by "op2x" ("OP2X") in the same letter case;
// blank-padded to the name's length. Empty when the name has no such extension.
std::string companionname(const std::string& name);

// Opens the input files; stops the run when any is missing or the model exchange file has
// a version the engine does not read.
void openinputs(RunContext& ctx, DriverState& ds);

// Opens the scratch channels 52 and 53 and the output files that the deck asks for.
void openoutputs(RunContext& ctx, const DriverState& ds);

}  // namespace marvex
