// The Zemax lens-file grid block of an array (".zmx", array format ZGARR): a "GDAT" line
// with nx, ny, the spacings and the centre in optics units, then one "GARR" line per point
// in point order, numbered from 0, with z, dz/dx, dz/dy and d2z/dxdy in 13-column fields.
// No comment header; no-data points are written as value 0 with zero slopes.
#pragma once

#include <cstdint>
#include <string>

namespace marvex {

struct RunContext;

// The "GDAT" line of an array of nx x ny points with FE spacings dx, dy and centre
// (xcentre, ycentre) in FE units. The caller has checked the fields (arrfieldcheck).
std::string zgarrheader(const RunContext& ctx, int nx, int ny, double dx, double dy, double xcentre, double ycentre);

// The "GARR" line of point number `point` (counted from 0).
std::string zgarrline(std::int64_t point, double z, double sx, double sy, double twist);

}  // namespace marvex
