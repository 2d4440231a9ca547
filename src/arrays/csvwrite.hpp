// The comma-separated grid table of an array (".csv", array format CSV), which a
// spreadsheet or a script reads as one row of the array per line: no header, each value in
// 1PE12.5 followed by a comma, a whole row on one line whatever its length. A value whose
// exponent needs three digits keeps its exponent letter (one mantissa digit less), so every
// field reads as a number. No-data points are written as 0.
#pragma once

#include <span>

namespace marvex {

struct RunContext;

// Writes one completed row of the array to channel `unit`.
void csvwrite(RunContext& ctx, int unit, std::span<const double> row);

}  // namespace marvex
