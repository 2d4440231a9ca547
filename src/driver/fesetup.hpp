// FE-interface set-up: for ABAQUS and SolidWorks Simulation models the engine reads
// exchange files (extension "amvx") in place of the FE program's own files. This step
// hands the deck's file names and every FE selection of the deck (with their assembly
// lists) to the FE-interface library, reports its messages, and then points the model,
// disturbance and actuator names at the exchange files, all read through the model
// channel. It runs after the input-error branch and before the input files are opened.
#pragma once

#include <string>

namespace marvex {

struct RunContext;
struct DriverState;

// True when the run prepares exchange files: the FE program is ABAQUS (5) or SolidWorks
// Simulation (11) and PARAM 98 is not 98.
bool fesetupneeded(const RunContext& ctx);

// The assembly list of one selection set: the set's assembly names without their
// trailing blanks, joined by "/", blank-padded to 560 characters; blank for set 0. A list
// that would exceed 560 characters stops the run with a message naming the card entry
// (`what` and `owner`).
std::string assemblylist(RunContext& ctx, int setno, const char* what, int owner);

// The set-up step (runs only when fesetupneeded).
void fesetup(RunContext& ctx, DriverState& ds);

}  // namespace marvex
