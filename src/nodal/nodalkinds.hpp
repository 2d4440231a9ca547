// The run kinds of the nodal result files and their texts: which of the thirteen result
// columns holds what for a fitting run, the diffractive pass of a run with gratings, and
// each path-integration solution type, and the names, legends, titles and descriptions
// the post-processor formats write for them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/codes.hpp"

namespace marvex {

enum class NodKind { Fit = 0, Diff, Dndt, Dnds, Bire, Dnde, Aero };

inline constexpr int kNodCols = 13;

// The kind of the first pass of a run of this solution type.
NodKind nodkindof(SolType sol);

// Short column name (at most 10 characters), columns 1..13; the universal files take the
// DNDT name "AreaW" for column 13 (unvnames).
std::string_view nodshortname(NodKind k, int col);
std::string_view nodunvname(NodKind k, int col);
// ANSYS parameter name of a column (the part before the first blank is used).
std::string_view nodresultname(NodKind k, int col);
// Column description handed to the FE-interface library.
std::string_view noddescription(NodKind k, int col);

// PATRAN legend line (line 3 of a nodal file).
std::string nodpatranlegend(NodKind k);
// COSMOS title line (line 2): 10 blanks and the names of columns 3..12, 11 columns each.
std::string nodcosmostitle(NodKind k);
// FEMAP title line: quoted, blank-filled names separated by commas.
std::string nodfemaptitle(NodKind k);
// ANSYSMCH title line: the long names separated by commas.
std::string nodmechtitle(NodKind k);

// File-name stem of a pass: "_dif_c", "_opd_c", "_bir_c" or "_sur_c".
std::string_view nodstem(NodKind k);

// The case number of a file name: three digits with leading zeros, all digits above 999.
std::string nodcasetag(std::int64_t c);

}  // namespace marvex
