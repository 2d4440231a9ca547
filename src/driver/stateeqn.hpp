// `stateeqn`: the entry of the modal response of a dynamics run (HARM, RAND, TRAN,
// STATE). It announces the analysis, opens the response files, empties the scratch
// channels 51 and 53, builds the modal rigid-body table, obtains the modal factors (the
// modal set-up, or a modal-factor file) and runs the harmonic and random response or the
// transient response.
#pragma once

namespace marvex {

struct RunContext;
struct DriverState;

void stateeqn(RunContext& ctx, DriverState& ds);

}  // namespace marvex
