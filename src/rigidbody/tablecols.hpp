// The leading columns of the report's rigid-body, curvature and summary tables: the surface
// id in 8 columns, then the case number in 4. A case number of 1000 or more would run into
// the surface id ("11000" for surface 1, case 1000) or turn to asterisks; it keeps one
// blank before it and takes the columns its digits need, as the file names do, so a row
// of a run with many cases still reads as two numbers.
#pragma once

#include <cstdint>
#include <string>

namespace marvex {

// Iw when the value leaves a blank in front of it; otherwise a blank and all its digits.
std::string spacedint(std::int64_t v, int w);

// The surface id (I8) and the case number (I4, widened as above).
std::string sidcasecols(std::int64_t sid, std::int64_t lc);

}  // namespace marvex
