// The codes every array output shares: the data kinds an array carries (`datakind`, held in records/), the
// array file formats of a HITOUT request (`arrfmt`), the visualisation choices, and what
// each kind is called in the report and in file names.
#pragma once

#include <string_view>

#include "records/datakind.hpp"

namespace marvex {

// `arrfmt`: the file format of a request.
namespace arrfmt {
inline constexpr int kGrdint = 1, kOasis = 2, kZdat = 3, kZgarr = 4, kFem = 5, kCsv = 6;
}

// `vizopt`: what a request adds beside its array file.
namespace vizopt {
inline constexpr int kNone = 0, kDis = 1, kNod = 2, kBoth = 3, kPng = 4;
}

// The 40-character report title of a data kind ("" for a code that has none).
std::string_view arrtitle(int kind);

// The file-name stem of a data kind ("_sur_grd_s", ...; "" for a code that has none).
std::string_view arrstem(int kind);

// The value a no-data point carries in an array of this format: 990000000.0 for GRDINT
// and OASIS, 0.0 for the others.
double nodataval(int fmt);

}  // namespace marvex
