// The fixed fields of the OASIS and Zemax lens-file grid formats: nx and ny of an OASIS
// file and of a "GDAT" line have four columns, the point number of a "GARR" line six
// (arrays of at most 1,000,000 points). How the readers of those programs take a wider
// field is not known, so an array that does not fit is refused before its file is opened.
#pragma once

namespace marvex {

struct RunContext;

// Stops the run when an array of nx x ny points of format fmt on the surface with id sid
// does not fit the fixed fields of its format; returns for every array that fits and for
// the formats without such fields.
void arrfieldcheck(RunContext& ctx, int fmt, int nx, int ny, int sid);

}  // namespace marvex
