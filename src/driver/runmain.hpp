// Start-up of one run: from the command line to the exit status.
#pragma once

#include <functional>

namespace marvex {

struct RunContext;

// Runs the engine on the command line given and returns the process exit status: 0 after
// End-of-Job, 1 after any fatal stop and after a deck with an input error.
int runmain(int argc, char** argv);

// The same on a run context prepared by the caller (ctx.args holds the deck name); tests
// run engines in-process this way. `afterchecks`, when given, is called once the deck has
// been read and checked, just before the driver starts.
int runmain(RunContext& ctx, const std::function<void(RunContext&)>& afterchecks = {});

}  // namespace marvex
