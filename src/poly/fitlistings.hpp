// The report listings of the linear fit: the slot header, the orthogonality check of H,
// the dumps of H and F, the solution vector, and the extended coefficient tables of PARAM
// E-TABLE. The inverse and solution check lines are written by solvefit (fitsolve.hpp).
#pragma once

#include "poly/fitreportinfo.hpp"
#include "poly/fittypes.hpp"

namespace marvex {

struct RunContext;

void listslotheader(RunContext& ctx, int slot, int sid);
void listorthogonality(RunContext& ctx, const FitSlotResult& res);
void listnormaleqs(RunContext& ctx, const FitSlotResult& res);
void listsolution(RunContext& ctx, const FitSlotResult& res);

// Extended coefficient table of a slot, every case. pass 1 surface data, 2 diffractive
// data; stage 1 or 2; wvl the scale divisor in FE units.
void listetable(RunContext& ctx, const FitRunInfo& run, const FitSlotInfo& slotinfo, int slot,
                int sid, int pass, int stage, double wvl, const FitSlotResult& res);

// The family line text of a report by pass, stage and soltype ("" for none), and the
// following note line ("" for none).
const char* familytext(int pass, int stage, SolType soltype, const char** note);

// Case source label (11 characters) of a source code.
const char* sourcelabel(int source);

}  // namespace marvex
