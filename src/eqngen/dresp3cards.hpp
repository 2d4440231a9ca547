// External design responses for NASTRAN optimisation. For every active EQNEXT entry
// `writdresp3` appends to the equation bulk data (channel 35) the DRESP1 displacement
// responses of the entry's surface grids, one set per load case, and a DRESP3 entry that
// lists them with the DRESP2 ids and a USRDATA text naming the design-response id and the
// run database; the subcase blocks of the load cases go to `<job>_dr3.cc`. It fills the id
// columns of the EQNEXT tables and the first four words of `dr3layout`, which the run
// database keeps for the later evaluation.
#pragma once

#include <string>

namespace marvex {

struct RunContext;
struct GridArrays;

// Writes the design-response cards of every active EQNEXT entry. `ccunit` is the open
// channel of `<job>_dr3.cc`. Ids that do not fit their fields, duplicate DRESP1 ids, an
// id equal to a design-response id and a USRDATA text longer than seven lines stop the run.
void writdresp3(RunContext& ctx, const GridArrays& g, int ccunit);

// The EQNEXT summary of the report, written after `writdresp3`.
void writeqnextsummary(RunContext& ctx);

// The USRDATA text of design-response id `dr3id`: the id as eight digits, the job name up to
// its first blank and "_dr3.sdb".
std::string dr3usrdata(int dr3id, const std::string& jobname);

}  // namespace marvex
