// The open of an output file that a phase creates on a channel of its own, with the one
// stop of a file that cannot be created: " **Error: output file cannot be created:", the
// name, and the system's reason on the line after it ("Permission denied", "Is a
// directory", "No space left on device").
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// Opens `name` on `unit` with status unknown (created, or written over when complete), or
// stops the run naming the file and the reason.
void openoutput(RunContext& ctx, int unit, const std::string& name);

}  // namespace marvex
