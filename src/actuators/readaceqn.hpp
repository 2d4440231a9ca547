// Constraint equations on actuator strokes (`readaceqn`): ACEQN cards of the deck (small and
// large field) and the lines of the constraint file named by ACEFILE% become rows of the
// constraint matrix in the one form the bounded searches use, Σ A(r,k)·x(k) + A(r,nat+1) ≤ 0,
// each equation divided by |RHS| when |RHS| > 1e-6, greater-than rows negated and equalities
// stored as two rows. The driver sizes the matrix from row counts made by the same per-line
// routines that the fill uses (aceqnheaderrows, aceqnlinerows), and the fill stops rather than
// write past the counted rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;
struct Acecon;
struct CaseTab;

// Rows a deck line starts as an ACEQN header: 0 when it is no header, 2 for an equality, 1
// otherwise.
int aceqnheaderrows(std::string_view line);

// Rows a constraint-file line gives: 0 for a line without fields, 2 when its second field is
// a word beginning with "EQ", 1 otherwise.
int aceqnlinerows(std::string_view line);

// Rows of the constraint file open on the constraint channel, read from its start.
int countaceqnfile(RunContext& ctx);

// Fills rows 1.. of the matrix from the deck (source Data or Both) and then from the
// constraint file open on the constraint channel (File or Both); `limit` is the number of equation
// rows counted. Returns the number of rows filled. Format errors of the file are reported
// on the report as they are met and stop the run at the end of the file.
int readaceqn(RunContext& ctx, DataSource source, Acecon& a, int nat, const CaseTab& tab, int limit);

// The terms of the deck's ACEQN equations: the deck line of each term line (1-based), the
// id range of the actuator cases it names and the source code of the cases (a word the
// line does not take keeps the source of the term before it, FEA before any). The driver
// judges them against the run's actuator cases once they are read.
struct AceqnTermRef {
    std::int64_t line = 0;
    int first = 0, last = 0;
    int code = 0;
};
std::vector<AceqnTermRef> aceqndeckterms(RunContext& ctx);

}  // namespace marvex
