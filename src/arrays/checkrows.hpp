// The rows the array runs copy into the check file `<job>.check` when PARAM CHECK is
// positive, so that the numbers of every array file can be compared in one place: the
// "$ HITOUT  " tag of each array (written where the array's files are opened), the values
// of each row of a GRDINT, OASIS or CSV array, and the value, slopes and twist of each point
// of a ZDAT array. ZGARR arrays add nothing beyond the tag.
#pragma once

#include <span>

namespace marvex {

struct RunContext;

// Whether check rows are written: PARAM CHECK positive and the check file open.
bool checkrowson(const RunContext& ctx);

// One completed row of an array: its values in 1PE16.8, six to a line; a line holding six
// values ends with a comma, the row's last line holds the rest without one.
void checkrowvalues(RunContext& ctx, std::span<const double> row);

// One point of a ZDAT array: value, slope X, slope Y and twist in 1PE16.8 on one line.
void checkpointvalues(RunContext& ctx, double z, double sx, double sy, double twist);

}  // namespace marvex
