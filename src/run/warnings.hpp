// The warnings section of the report and the copy of scratch tables into a report.
//
// Warnings found anywhere in a run go at once, line by line, to the warnings scratch file
// (channel 50, see writewarn); printwarn moves them into the report under a framed heading
// at End-of-Job, and the stop helper (warnbeforestop, stop.hpp) does the same before the
// lines of any stop, so that the warnings that explain a stop are not lost. The warnings
// file is gone afterwards; writewarn then sends a late warning to the report itself.
// copyscr moves a table composed on a scratch file into a report.
#pragma once

#include <cstddef>
#include <string_view>

namespace marvex {

class ChannelTable;
struct RunContext;

// True for the first line of a warning (or of another message) in the warnings file: its
// first character that is not a blank is '*' (" **Warning: ...", "  **Warning: ...").
bool warninghead(std::string_view line);

// Writes the framed WARNINGS heading to channel `report` and copies the warnings file
// (channel `warnunit`) below it as 80-character lines, then deletes the warnings file.
// Returns the number of warnings copied (their first lines, see warninghead).
int printwarn(RunContext& ctx, int warnunit, int report);

// The number of warnings in the warnings file on channel `warnunit`, and of its lines; the
// file stays open.
struct WarnCount {
    int warnings = 0;
    std::size_t lines = 0;
};
WarnCount countwarnings(ChannelTable& io, int warnunit);

// Writes the first `maxlines` lines of the warnings file to channel `to` (then one line
// saying how many lines more the file holds) and deletes the file.
void listwarnings(ChannelTable& io, int warnunit, int to, std::size_t maxlines);

// Copies the scratch file on channel `scratch` from its start into channel `report` as
// 80-character lines; the scratch file stays open, positioned at its end.
void copyscr(ChannelTable& io, int scratch, int report);

}  // namespace marvex
