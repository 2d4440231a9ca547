// The report listings of the linear fit: the slot header, the orthogonality check of H,
// the dumps of H and F, the solution vector, and the extended coefficient tables of PARAM
// E-TABLE. The inverse and solution check lines are written by solvefit (fitsolve.hpp).
// The listings take the channel table and the report's unit, not the run: they write
// nothing else, and each does nothing while that channel is closed.
#pragma once

#include "poly/fitreportinfo.hpp"
#include "poly/fittypes.hpp"

namespace marvex {

class ChannelTable;

void listslotheader(ChannelTable& io, int unit, int slot, int sid);
void listorthogonality(ChannelTable& io, int unit, const FitSlotResult& res);
void listnormaleqs(ChannelTable& io, int unit, const FitSlotResult& res);
void listsolution(ChannelTable& io, int unit, const FitSlotResult& res);

// Extended coefficient table of a slot, every case. pass 1 surface data, 2 diffractive
// data; stage 1 or 2; wvl the scale divisor in FE units.
void listetable(ChannelTable& io, int unit, const FitRunInfo& run, const FitSlotInfo& slotinfo, int slot,
                int sid, int pass, int stage, double wvl, const FitSlotResult& res);

// The family line text of a report by pass, stage and soltype ("" for none), and the
// following note line ("" for none).
const char* familytext(int pass, int stage, SolType soltype, const char** note);

// Case source label (11 characters) of a source code.
const char* sourcelabel(int source);

}  // namespace marvex
