// The state-space matrix files `<job>_ss_matA.csv` .. `<job>_ss_matD.csv`: one line per
// matrix row, every value written 1PE16.8 and followed by a comma, no header. A row stays
// on one line however long it is, so a reader of header-less matrix files sees the
// matrix's own shape. Rows are produced one at a time by the caller, so no matrix is held
// whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace marvex {

struct RunContext;

// Appends v written 1PE16.8 (three-digit exponents keep their letter) and a comma.
void ssappendvalue(std::string& line, double v);

// Writes <job><suffix> (replacing a file of that name) on the matrix channel: nrows lines
// of ncols values, fill(r, row) setting row r (1-based) in row[0 .. ncols-1], which holds
// zeros on entry. The file stays open on the channel. Returns the bytes written.
std::int64_t sswritematrix(RunContext& ctx, const std::string& suffix, std::int64_t nrows, std::int64_t ncols,
                           const std::function<void(std::int64_t, double*)>& fill);

}  // namespace marvex
