// The OASIS grid file of an array (".oas", array format OASIS): after the "!" comment
// header, a line with the point count plus 8, a line " 1 " with nx, ny, the spacings, the
// first point and the no-data value 990000000.0, then each row's values six to a line, and
// a closing line " 0 ". Lengths are in FE units; the values are those of the array's
// points (no-data points carry 990000000.0). Both array runs write it.
#pragma once

#include <span>
#include <string>

namespace marvex {

struct RunContext;

// A value as the OASIS file writes it: a blank and 1PE12.5.
std::string oasvalue(double v);

// The two header lines of an array of nx x ny points with spacings dx, dy and first point
// (x0, y0). The caller has checked that nx and ny fit their four columns (arrfieldcheck).
void oasheader(RunContext& ctx, int unit, int nx, int ny, double dx, double dy, double x0, double y0);

// One completed row: its values, six to a line.
void oasrow(RunContext& ctx, int unit, std::span<const double> row);

// The closing line after the last row.
void oasfinish(RunContext& ctx, int unit);

}  // namespace marvex
