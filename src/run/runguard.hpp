// The one place where the faults of the lower floors become the run's stop. The channel
// table, the text windows and the plotting layer cannot stop a run (they stand below
// run/); they throw what went wrong, and a run entry (runmain, runsub) runs its whole body
// through guardedrun, which turns each fault into the stop of stoprun:
//  - TextReadError, a read of a named file that failed: " **Error: Read error in file ...";
//  - FileIoError, a write, flush or close that failed, or a scratch read that failed or
//    came up short: the file (or the scratch channel, its role and its folder) and the
//    system's reason;
//  - RunInterrupted, a signal taken: " **Run interrupted by signal SIGINT", exit status
//    128 + the signal's number;
//  - any other failure (memory refused): its text on the standard error output, status 1.
// Every one of them abandons the outputs the run did not complete and names them last.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace marvex {

struct FileIoError;
struct RunContext;
struct UnitTable;

// Runs `body` and gives its exit status, or that of the stop it ended in.
int guardedrun(RunContext& ctx, const std::function<int()>& body);

// The lines of the stop for a failed write or scratch read.
std::vector<std::string> fileioerrorlines(const UnitTable& units, const FileIoError& e);

// What a scratch channel holds, for the stop that names it ("" for a number without a
// scratch role).
std::string scratchrole(const UnitTable& units, int unit);

// The stop of an interrupted run.
[[noreturn]] void stopinterrupted(RunContext& ctx, int signo);

// The check of the temporary folder at the start of a run: a TMPDIR (or /tmp) that cannot
// hold a scratch file stops the run here, naming the folder and the system's reason.
void checktempfolder(RunContext& ctx);

}  // namespace marvex
