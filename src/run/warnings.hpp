// The warnings section of the report and the copy of scratch tables into a report.
//
// Warnings found anywhere in a run go at once, line by line, to the warnings scratch file
// (channel 50, see writewarn); printwarn moves them into the report under a framed heading
// at End-of-Job, or just before a fatal stop of a reader so that the warnings found so far
// are not lost. The warnings file is gone afterwards; writewarn then sends a late warning
// to the report itself. copyscr moves a table composed on a scratch file into a report.
#pragma once

namespace marvex {

class ChannelTable;
struct RunContext;

// Writes the framed WARNINGS heading to channel `report` and copies the warnings file
// (channel `warnunit`) below it as 80-character lines, then deletes the warnings file.
void printwarn(RunContext& ctx, int warnunit, int report);

// Copies the scratch file on channel `scratch` from its start into channel `report` as
// 80-character lines; the scratch file stays open, positioned at its end.
void copyscr(ChannelTable& io, int scratch, int report);

}  // namespace marvex
