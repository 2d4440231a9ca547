// The Zemax grid sag file of an array (".dat", or ".grd" for the deck word ZGRD; array
// format ZDAT): a grid header "nx ny |dx| |dy| unitflag xdec ydec" with lengths in the
// optics unit the flag names (0 mm, 1 cm, 2 in, 3 m), then one line per point in point
// order with z, dz/dx, dz/dy and d2z/dxdy. The array interpolation run writes its values
// with 16 decimals (23 columns), the hit-map run with 6 (13 columns). No-data points are
// written as value 0 with zero slopes: the format has no no-data marker.
#pragma once

#include <string>

namespace marvex {

struct RunContext;

// The width of a ZDAT (and ZGARR) value field: 1PE23.16 or 1PE13.6.
enum class ZdatForm { Full = 23, Short = 13 };

// The grid header of an array of nx x ny points with FE spacings dx, dy and centre
// (xcentre, ycentre) in FE units; lengths times the FE-to-optics factor. nx and ny wider
// than four digits are written in full after a blank, so the line still reads as a list.
std::string zdatgridheader(const RunContext& ctx, int nx, int ny, double dx, double dy, double xcentre, double ycentre);

// One point line: the four values, two blanks between them.
std::string zdatline(ZdatForm form, double z, double sx, double sy, double twist);

}  // namespace marvex
