// The report <job>.fit: opened for appending, so that each run of a job adds its report
// after the earlier ones, and locked while the run writes it, so that two runs of one job
// started in one folder never mix their lines in it. The second run stops at once, before
// it has opened any other file, and leaves every file of the first run as it was.
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// Connects the report channel to "<job>.fit" (`job`: the job name up to its first blank),
// stores that name in `reportfile` and takes the file's lock.
// Stops the run when the file cannot be opened (" **Error: Report file can NOT be opened:")
// or when another run holds its lock (" **Error: Job <job> is already running in this
// folder:", on the screen only). On a file system without locks the run goes on unlocked.
// Holding the lock, it removes the part files that an ended run of the job (killed, or its
// machine gone) left beside the job's outputs, and names them in the report
// (" **Note: part files that an ended run of this job left were removed:"); the report
// also becomes the channel table's note channel.
void openreport(RunContext& ctx, const std::string& job);

}  // namespace marvex
