// The table of constraint values of a corrected surface on the report: per constraint row
// and disturbance case the value g of the row at the case's final strokes, with "*" for an
// active row (|g| within 0.005) and "V" for a violated one (g above 0.005), six cases to a
// block.
#pragma once

#include <cstdint>

namespace marvex {

struct RunContext;
struct Acecon;

// ncon rows of the table a.values (a.rows × ndt) for ndt cases.
void writeactconstraints(RunContext& ctx, const Acecon& a, int ncon, std::int64_t ndt);

}  // namespace marvex
