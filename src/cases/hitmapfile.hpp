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

namespace marvex {

struct RunContext;

// Reads the header lines of the layout: the first line (comment lines '!' and '$' before
// it passed over), the header line of GRDINT and OASIS, the lines up to "GDAT" of ZGARR.
// False at the end of the file. CSV and XYD read nothing.
bool hitheaderlines(RunContext& ctx, int unit, int format, std::string& first, std::string& header);

// The geometry of a header, written into the entry where the card leaves it zero; "" or
// what is missing or unreadable. X and Y are the slot's largest |x| and |y| in its FCID
// (GRDINT), F the optics length units per FE length unit (ZDAT).
std::string grdintheader(std::string_view header, HitEntry& e, double X, double Y, int lenunit);
std::string oasisheader(std::string_view header, HitEntry& e);
std::string zdatheader(std::string_view first, HitEntry& e, double F);

// Reads the nx·ny values of the layout row by row into grid. The end of the file before
// the last value or a value that is not a number stops the run naming the file.
void readhitvalues(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid);

// XYD points: every pixel whose centre lies within xytol pixel spacings of a point takes
// its value; the others keep the no-data value. Counts of the points read and of the
// pixels filled.
struct XydCounts {
    std::int64_t read = 0, used = 0;
};
XydCounts readxyd(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid);

}  // namespace marvex
