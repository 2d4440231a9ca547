// One hit map as the hit-map reader works on it: the entry of the deck (with the values a
// file header supplies), the pixel geometry derived from its extents, and the bilinear or
// triangle interpolation of the scaled map at a point of the map's coordinate system.
#pragma once

#include <string>
#include <vector>

#include "records/rec_cases.hpp"

namespace marvex {

// A hit-map entry (DHINP or AHINP) as read and completed.
struct HitEntry {
    int hiid = 0, sid = 0;
    DispComp comp = DispComp::Sag;
    HitFormat format = HitFormat::Grdint;
    double scale = 1.0, nodata = 32767.0, xytol = 0.05;
    HitPlace pixmode = HitPlace::Default;
    int nx = 0, ny = 0;
    double xo = 0.0, xe = 0.0, yo = 0.0, ye = 0.0;
    int cid = 0;
    HitVis viz = HitVis::None;
    int hdrgeom = 0;
    std::string file;
};

// Pixel geometry in the map's system: spacings (with their sign), centres of the first
// column and row, and the outer edges.
struct HitGeom {
    int nx = 0, ny = 0;
    double dx = 0.0, dy = 0.0;
    double x1 = 0.0, y1 = 0.0;  // centres of column 1 and row 1
    double xlo = 0.0, xhi = 0.0, ylo = 0.0, yhi = 0.0;
};

// The geometry of the entry; "" or what makes it unusable (fewer than two pixels along an
// axis, a zero spacing), for a message that names the file.
std::string hitgeometry(const HitEntry& e, HitGeom& geo);

// The no-data threshold of the scaled map.
double hitnodatalim(const HitEntry& e);

// The map value at (p, q): false when the point lies beyond the outer edges or fewer than
// three corners of its cell hold data. grid holds ny rows of nx scaled values.
struct HitSample {
    int i = 0, j = 0, nvalid = 0;
    bool valid[4] = {false, false, false, false};
    double u = 0.0, v = 0.0;
};
bool hitinterp(const HitGeom& geo, const std::vector<double>& grid, double nodatalim, double p, double q,
               double& value, HitSample& s);

}  // namespace marvex
