// The lines of an applied-load ($OLOAD) block of a NASTRAN punch file, as every reader of
// such blocks takes them: a data line holds the grid id in columns 1-10 and three load
// components in the 18-column fields 19-36, 37-54 and 55-72 (NASTRAN writes E13.6 in the
// last 13 columns of each); the "-" continuation line after it holds the three moments in
// the same fields.
#pragma once

#include <array>
#include <string_view>

namespace marvex {

// The three components of a data or continuation line; false when one is not a number.
bool oloadcomponents(std::string_view line, std::array<double, 3>& v);

// The grid id of a data line (columns 1-10); false when it is not an integer.
bool oloadgrid(std::string_view line, int& grid);

}  // namespace marvex
