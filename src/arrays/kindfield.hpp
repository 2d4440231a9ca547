// The node values an array of one data kind interpolates, for one case, as a view into the
// run's own tables in their own layouts: the displacement kinds read values 1-6 of block 1
// from the planes the results array holds, the path difference of the path-integration runs
// (OPD) value 9 of the record, the diffractive kind column 3 (the path difference) of the
// diffractive table, whose columns run fastest.
#pragma once

#include <cstdint>

#include "surface/faceinterpdata.hpp"

namespace marvex {

struct RunContext;
struct ResultsArray;
struct DiffTab;

// The field of data kind `kind` (1-6 or 9) in disturbance case lc (1-based). A case beyond
// the results array stops the run with the capacity message of numrow; a diffractive table
// that is missing or too small, and any other kind, give an empty field (every value 0).
NodeField kindfield(RunContext& ctx, const ResultsArray& ra, const DiffTab* dt, int kind, std::int64_t lc);

}  // namespace marvex
