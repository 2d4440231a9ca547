// Start-up of one run: from the command line to the exit status.
#pragma once

namespace marvex {

struct RunContext;

// Runs the engine on the command line given and returns the process exit status
// (0 after End-of-Job, 1 after any fatal stop).
int runmain(int argc, char** argv);
// The same on a run context prepared by the caller (tests run engines in-process).
int runmain(RunContext& ctx);

}  // namespace marvex
