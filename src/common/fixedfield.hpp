// Fixed-column number fields read in place: the integer and real fields of bulk-data cards
// and of other column-formatted files, scanned where they stand in the line without
// copying the field or building any string.
//
// The values are exactly those of readint and readreal (fortran_read.hpp) on every form:
// blanks, tabs and NULs inside a field are ignored (BN), a blank field is 0, a real written
// without a point takes `decimals` implied decimals, the exponent may be written with E, D,
// Q or no letter ("1.5-3"). A plain decimal of up to 15 digits is converted by one exact
// division (correctly rounded, so the same double as from_chars gives); anything else goes
// through from_chars on a small stack buffer.
#pragma once

#include <cstdint>
#include <string_view>

namespace marvex {

// One integer field; false when it is not an integer of that size.
bool fixedint(std::string_view field, int& out);
bool fixedint(std::string_view field, std::int64_t& out);

// One real field with `decimals` implied decimal places; false when it is not a number.
bool fixedreal(std::string_view field, int decimals, double& out);

}  // namespace marvex
