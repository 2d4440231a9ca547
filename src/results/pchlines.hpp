// The punch text that the OP2 and OP4 converters write for the punch readers: the title
// lines, result headers and data lines of each converted case. The readers accept these
// lines as they accept those of a NASTRAN punch file (no continuation lines, no sequence
// numbers; data lines are read list-directed).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace marvex {

struct RunContext;
class ChannelTable;

// Prepares the output channel of converted text: closed, opened anew as a scratch file
// and rewound; a scratch file that cannot be created stops the run.
void pchopen(RunContext& ctx, int unit);

// "$TITLE   =", "$SUBTITLE=" and "$LABEL   =", each with its 60-character text.
void pchtitles(ChannelTable& io, int unit, std::string_view title, std::string_view subtitle, std::string_view label);

// A result-kind line ("$DISPLACEMENTS  ", ...), "$REAL OUTPUT    " and the subcase line.
void pchresult(ChannelTable& io, int unit, std::string_view kind, long long subcase);
// "$EIGENVALUE = " (E14.7) and "  MODE =" (I6).
void pcheigen(ChannelTable& io, int unit, double eigenvalue, long long mode);
// "$LOAD FACTOR =  " (1PE14.7).
void pchloadfactor(ChannelTable& io, int unit, double factor);

// A converted data line: the grid (I8) and six values, each after a comma, in 1PE14.6
// (width 14) or 1PE22.15 (width 22).
void pchdataline(ChannelTable& io, int unit, long long grid, std::span<const double, 6> values, int width);

}  // namespace marvex
