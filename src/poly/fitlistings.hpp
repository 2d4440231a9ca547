// The report listings of the linear fit: the slot header, the orthogonality check of H,
// the dumps of H and F, the solution vector, and the extended coefficient tables of PARAM
// E-TABLE. The inverse and solution check lines are written by solvefit (fitsolve.hpp).
// The listings take the channel table and the report's unit, not the run: they write
// nothing else, and each does nothing while that channel is closed.
#pragma once

#include <string>
#include <string_view>

#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;

// The rule lines that frame the fit listings (the nonlinear path's listings use them too).
extern const std::string kFitDashRule;
extern const std::string kFitEqualRule;

void listslotheader(ChannelTable& io, int unit, int slot, int sid);
void listorthogonality(ChannelTable& io, int unit, const FitSlotResult& res);
// The slot banner of a fit listing: a blank line, the dash rule, then `title` (a format
// taking the slot number and the SID).
void listslotbanner(ChannelTable& io, int unit, std::string_view title, int slot, int sid);
// The orthogonality check of H: the common heading ending with `columns` (the rest of the
// format: the column titles), then one row per fitted column written with `rowformat`.
void listorthogtable(ChannelTable& io, int unit, const FitSlotResult& res, std::string_view columns,
                     std::string_view rowformat);
void listnormaleqs(ChannelTable& io, int unit, const FitSlotResult& res);
void listsolution(ChannelTable& io, int unit, const FitSlotResult& res);

// Extended coefficient table of a slot, every case. pass 1 surface data, 2 diffractive
// data; stage 1 or 2; wvl the scale divisor in FE units.
void listetable(ChannelTable& io, int unit, const FitRunInfo& run, const FitSlotInfo& slotinfo, int slot,
                int sid, int pass, int stage, double wvl, const FitSlotResult& res);

// The family line text of a report by pass, stage and soltype ("" for none), and the
// following note line ("" for none).
const char* familytext(int pass, int stage, SolType soltype, const char** note);

}  // namespace marvex
