// The case scratch record (`casescr`): one record per (case, node-surface entry) on the
// case scratch channel of its mode (51 disturbances, 52 actuators), written by every case
// reader and read back by the results-array fill and the load combinations. Items: the
// case index, the entry index and the six values T1 T2 T3 R1 R2 R3 in the entry's slot
// VCID. The records are unformatted (the channel table's sequential records): they are
// the engine's own scratch data, read back bit for bit, and a run writes millions of them.
// Every writer and reader of these channels goes through the two routines below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

struct RunContext;

struct CaseRec {
    int lc = 0;
    std::int64_t entry = 0;
    std::array<double, 6> v{};
};

void putcaserec(RunContext& ctx, int unit, const CaseRec& rec);

// Many records at once (a block of a punch case): the channel holds the same records as
// after one putcaserec each.
void putcaserecs(RunContext& ctx, int unit, std::span<const CaseRec> recs);

// A motion into the record: translations times tfac, rotations times rfac.
inline void setmotion(CaseRec& rec, const std::array<double, 6>& motion, double tfac, double rfac)
{
    for (std::size_t c = 0; c < 3; ++c) {
        rec.v[c] = motion[c] * tfac;
        rec.v[c + 3] = motion[c + 3] * rfac;
    }
}

// Reads the next record; false at the end of the channel. A record of another length
// stops the run (the channel does not hold case records).
bool getcaserec(RunContext& ctx, int unit, CaseRec& rec);

// Reads the next records, at most `max` (at least 1), into `recs` and gives their number,
// 0 at the end of the channel. The records and the stops are those of getcaserec.
std::size_t getcaserecs(RunContext& ctx, int unit, std::vector<CaseRec>& recs, std::size_t max);

}  // namespace marvex
