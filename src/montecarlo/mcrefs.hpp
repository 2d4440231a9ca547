// The load cases that the Monte Carlo cards name, checked once the run's cases are made:
// a variable whose case no case source gave would be left out of every trial, and a
// nominal case that names nothing would leave the nominal state at zero, with the run
// ending as if all were well.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct CaseTab;

// True when the Monte Carlo stage will run (FIT and ACT runs with MONTE YES and trials).
bool montecarlowillrun(const RunContext& ctx);

// Stops the run at the first MCVAR card (field 7, the case id, with the type of field 8)
// or MONTE nominal case (fields 3 and 4) that matches none of the ndt disturbance cases
// (and, in ACT runs, the nat actuator cases) of `tab`, naming the card, the field and the
// id. A nominal type NONE or ALL names no case and is not checked.
void checkmcrefs(RunContext& ctx, const CaseTab& tab, std::int64_t ndt, std::int64_t nat);

}  // namespace marvex
