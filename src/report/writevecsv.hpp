// The vector tables (`writevecsv`): for every disturbance case, surface slot and grid
// entry, the six motion components (Tx, Ty, Tz, Rx, Ry, Rz in the surface frame) that the
// first group of the results array holds at the moment of the call, as a comma-separated
// table. The deck's OUTVEC card selects the data kinds; the driver calls this where each
// kind's data are ready (the stages update the group in place).
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
struct CaseTab;

// File suffix ("_inp_vec.csv", ...) of data kind 1, 2, 4 or 5; "" for another kind.
std::string_view vecsvsuffix(int kind);

// Writes <job><suffix> for data kind `kind` on channel 36 (closed, opened and closed
// again); kind 0 (or a kind without a table) writes nothing and leaves the channel alone.
void writevecsv(RunContext& ctx, int kind, int nslot, const GridArrays& g, const ResultsArray& ra,
                const CaseTab& cases);

}  // namespace marvex
