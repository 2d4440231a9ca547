// The surface data table (`colstats`): the values of one data kind at every weighted
// surface node, one row per node (grid id, vertex-frame position, weight) and one column
// per disturbance case, written through the matrix writer with the column statistics
// below the rows. The deck's OUTDATA card selects the kind; the driver calls this once
// the kind's values are in the results array.
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;

// Value (1-18) of a node's record that holds data kind `kind` (1-6); 0 for another kind.
int colstatsvalue(int kind);

// Writes <job>_data_NN[_wNN].csv for data kind `kind` on the geometry channel. An OUTDATA
// column count of 0 becomes 200 for the rest of the run. date and time head the files;
// iwave is the evaluation-wavelength index of the call.
void colstats(RunContext& ctx, int kind, const GridArrays& g, const ResultsArray& ra, std::string_view date,
              std::string_view time, int iwave);

}  // namespace marvex
