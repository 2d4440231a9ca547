// The six hit-map file layouts: the header lines of GRDINT, OASIS, ZDAT and ZGARR files,
// the geometry their headers give when the entry asks for it, and the values of every
// layout (GRDINT, OASIS and CSV free-form, ZDAT one value a line, ZGARR keyword-led lines,
// XYD scattered points matched to pixels).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cases/hitmapgrid.hpp"
#include "common/codes.hpp"

namespace marvex {

struct RunContext;

// Reads the header lines of the layout: the first line (comment lines '!' and '$' before
// it passed over), the header line of GRDINT and OASIS, the lines up to "GDAT" of ZGARR
// (the "GDAT" line is the header).
// False at the end of the file. CSV and XYD read nothing.
bool hitheaderlines(RunContext& ctx, int unit, HitFormat format, std::string& first, std::string& header);

// The geometry of a header, written into the entry where the card leaves it zero; "" or
// what is missing or unreadable. X and Y are the slot's largest |x| and |y| in its FCID
// (GRDINT), F the optics length units per FE length unit (ZDAT, ZGARR). The Zemax grids
// (the ZDAT header "nx ny dx dy unit xdec ydec", the ZGARR line "GDAT nx ny dx dy xdec
// ydec") are read as Zemax reads them: the first point line is the upper left point, so
// row 1 is the top row and each row runs from the smallest x; the spacings count by their
// magnitudes.
std::string grdintheader(std::string_view header, HitEntry& e, double X, double Y, LenUnit lenunit);
std::string oasisheader(std::string_view header, HitEntry& e);
std::string zdatheader(std::string_view first, HitEntry& e, double F);
std::string zgarrheader(std::string_view gdat, HitEntry& e, double F);

// Reads the nx·ny values of the layout row by row into grid. The end of the file before
// the last value or a value that is not a number stops the run naming the file.
void readhitvalues(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid);

// XYD points: every pixel whose centre lies within xytol pixel spacings of a point takes
// its value; the others keep the no-data value. The pixels are stored in the entry's own
// order (row 1 at yo, column 1 at xo), the order in which the map is interpolated. Counts of the points read and of the
// pixels filled.
struct XydCounts {
    std::int64_t read = 0, used = 0;
};
XydCounts readxyd(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid);

}  // namespace marvex
