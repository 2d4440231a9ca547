// The case scratch record (`casescr`): one text record per (case, node-surface entry) on
// the case scratch channel of its mode (51 disturbances, 52 actuators), written by every
// case reader and read back by the results-array fill. Free format: the case index, the
// entry index and the six values T1 T2 T3 R1 R2 R3 in the entry's slot VCID, written with
// enough digits that reading them back gives the same doubles.
#pragma once

#include <array>
#include <cstdint>

namespace marvex {

struct RunContext;

struct CaseRec {
    int lc = 0;
    std::int64_t entry = 0;
    std::array<double, 6> v{};
};

void putcaserec(RunContext& ctx, int unit, const CaseRec& rec);

// Reads the next record; false at the end of the channel. A record that cannot be read
// stops the run naming the channel's line (the readers write every record themselves, so
// this means a damaged scratch file).
bool getcaserec(RunContext& ctx, int unit, CaseRec& rec);

}  // namespace marvex
