// What each data kind of an array output is called in the report and in file names, and
// the no-data value of each file format. The codes themselves (`datakind`, the HITOUT
// formats `arrfmt` and visualisation choices `vizopt`) are held in records/.
#pragma once

#include <string_view>

#include "records/datakind.hpp"
#include "records/rec_output.hpp"

namespace marvex {

// The 40-character report title of a data kind ("" for a code that has none).
std::string_view arrtitle(int kind);

// The file-name stem of a data kind ("_sur_grd_s", ...; "" for a code that has none).
std::string_view arrstem(int kind);

// The value a no-data point carries in an array of this format: 990000000.0 for GRDINT
// and OASIS, 0.0 for the others.
double nodataval(int fmt);

}  // namespace marvex
