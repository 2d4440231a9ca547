// End-of-Job: the last phase of every run that no fatal error stopped. It deletes the
// driver's scratch files, copies the collected warnings into the report, writes the
// closing lines, closes the channels (deleting the intermediate and empty files that are
// not wanted) and releases the driver's working arrays.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void endofjob(RunContext& ctx, DriverState& ds);

}  // namespace marvex
