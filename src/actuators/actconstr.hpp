// Stroke bounds and constraint set-up of an actuator run. `sizeacecon` is the driver's part:
// it counts the equation rows (the deck's ACEQN rows and the lines of the ACEFILE% file)
// and the region rows of the ACEGEN1 cards, raises the bounded-search method when any row
// exists, states the size of the constraint arrays and creates them. `actconstr` then sets
// the stroke bounds of every actuator case from the AFCASE and AVCASE entries, fills the
// constraint rows (equations first, then region rows) and, on request, lists the matrix.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

struct RunContext;
struct Acecon;
struct ActDerived;
struct CaseTab;

// Counts, sizes and creates the arrays for nat actuator cases and ndt disturbance cases.
// `memlimit` is the memory the arrays may take in bytes (0: no limit known); arrays that do
// not fit stop the run with the bytes needed.
void sizeacecon(RunContext& ctx, ActDerived& derived, Acecon& a, std::int64_t nat, std::int64_t ndt,
                std::uint64_t memlimit);

// Bytes of the five constraint arrays.
std::uint64_t aceconbytes(std::int64_t rows, std::int64_t cols, std::int64_t nact, std::int64_t ndist);

// Stroke bounds of the actuator cases: open, and with LIMIT those of the last AFCASE entry
// (FEA cases) or AVCASE entry (vector-file cases) whose id range holds the case id. A case
// that ends with its lower bound above its upper bound stops the run.
void actbounds(RunContext& ctx, Acecon& a, const CaseTab& tab);

// Bounds, constraint rows and the listing. Returns the number of rows filled.
int actconstr(RunContext& ctx, Acecon& a, const ActDerived& derived, const CaseTab& tab);

}  // namespace marvex
