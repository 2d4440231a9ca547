// Unformatted sequential records for the readers of binary files (OVERFLOW solutions and
// grids): the channel table reads and checks the records, and a record whose markers are
// corrupt stops the run here, naming the file and the record.
#pragma once

#include <vector>

namespace marvex {

struct RunContext;

// Reads the next record of channel `unit`: true for a record, false at the end of the file.
// A corrupt record (markers that disagree, a length past the end of the file) stops the run
// with "corrupted record", the file and the record number, exit status 1.
bool readunfrecord(RunContext& ctx, int unit, std::vector<unsigned char>& record);

}  // namespace marvex
