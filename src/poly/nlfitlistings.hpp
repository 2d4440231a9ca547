// The screen lines, report listings and scratch records of the nonlinear-path fit. Several
// texts differ in small ways from those of the linear fit, so they are all kept here.
// Each takes the channel table and the unit it writes, not the run; the listings do
// nothing while their channel is closed.
#pragma once

#include <vector>

#include "poly/fitreportinfo.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

class ChannelTable;

// Slot header: a blank line, the dash rule, then "Begin NL Poly Fit of Surface =".
void nllistheader(ChannelTable& io, int unit, int slot, int sid);

// Orthogonality table of a case's compressed normal matrix (heading also when nfit is 0):
// per place J the compressed term row, the diagonal, the largest off-diagonal and their
// ratio.
void nllistorthogonality(ChannelTable& io, int unit, const FitSlotResult& res);

// Rows of a square matrix of order n (column-major), eight values per line.
void nllistmatrix(ChannelTable& io, int unit, const std::vector<double>& a, int n);

// The solution vector of case c (A and B of every term, in waves).
void nllistsolution(ChannelTable& io, int unit, const FitSlotResult& res, int c);

// TABLE-INPUT-E of a slot: per case the banner, titles, family line, case block, the
// input statistics and one row per term.
void nllistetable(ChannelTable& io, int unit, const FitRunInfo& run, const FitSlotInfo& si, int slot, int sid,
                  double wvl, const FitSlotResult& res);

// Coefficient records of a slot (every case, every term, field 11 = 0).
void nlwriterecords(ChannelTable& io, int unit, int sid, const FitSlotResult& res);

}  // namespace marvex
