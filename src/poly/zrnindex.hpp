// Zernike term numbering (`zrnindex`): the number that a term of a surface's term table
// carries in the convention of a reader or an optics program.
//
// Numberings: Noll (Zemax standard Zernike, unit-RMS terms), Fringe (37 terms), extended
// Fringe (72 terms) and the standard numbering by order (CODE V and OSLO standard Zernike,
// unit-magnitude terms). Pure functions.
#pragma once

#include "shapes/termtab.hpp"

namespace marvex {

// The numbering convention of the Zernike terms.
enum class ZrnNumbering { Standard = 1, Noll = 2, Fringe = 3, ExtFringe = 4 };
constexpr int codeof(ZrnNumbering z) { return static_cast<int>(z); }

// Number of the term (n, m) with part 0 (cosine) or 1 (sine). maxorder, the slot's largest
// radial order, bounds the Noll and standard numbering. A term the convention does not
// hold gives 0 under the Fringe numberings, and (maxorder+1)(maxorder+2)/2 (0 for a negative
// maxorder) under the others.
int zrnnumber(int n, int m, int part, int maxorder, ZrnNumbering code);

// The same for row j (1-based) of a term table.
int zrnindex(const TermTab& tab, int j, int maxorder, int part, ZrnNumbering code);

}  // namespace marvex
