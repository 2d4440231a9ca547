// The system-level actuator solution `actsolvesys`: the actuator commands that correct the
// system wavefront error of every load case. The caller has built the n × n system matrix H
// and the right-hand sides F (one column per load case) of H·C = F; this routine checks H
// when both print levels ask for it, solves for all load cases with the solver of the
// per-surface correction, and replaces the commands of each load case that leaves a stroke
// bound (under LIMIT), or of every load case when constraint rows exist, by the bounded
// answer of the deck's method.
#pragma once

#include <cstdint>
#include <vector>

#include "actuators/strokeflag.hpp"

namespace marvex {

struct RunContext;
struct Acecon;

struct ActSolveSysData {
    std::int64_t nl = 0;                 // load cases
    int n = 0;                           // actuators (every actuator case of the run)
    std::int64_t nact0 = 0;              // actuators before the rigid-body augmentation cases
    const std::vector<int>& actids;      // n actuator identifiers
    const std::vector<int>& sel;         // n selection flags: 1 takes part
    std::vector<double>& h;              // n × n system matrix (left as received)
    std::vector<double>& f;              // n × nl: right sides in, commands C out
    const std::vector<double>& refrms;   // nl reference RMS values, printed as the unbounded RMS
    std::vector<StrokeFlag>& flags;      // nl search flags, out
    Acecon& acecon;                      // stroke bounds, constraint rows and their value table
    int ncon = 0;                        // constraint rows in use
};

// Stops the run (exit 1) when H is singular.
void actsolvesys(RunContext& ctx, ActSolveSysData& d);

}  // namespace marvex
