// INCLUDE files of a NASTRAN model. `readinclude` finds the INCLUDE entries of the model
// file and, in turn, of every included file, and checks that each can be opened, so that
// the coordinate, element and grid readers can walk the whole model in a fixed order
// (model file first, then the include files in the order found; see nastran_walk.hpp).
#pragma once

#include <string>
#include <string_view>

#include "common/parallelblocks.hpp"

namespace marvex {

struct RunContext;

// Adds the name characters of one line of an INCLUDE entry to `name`, starting at the
// 1-based column `start` (after the opening apostrophe on the INCLUDE line, at the first
// non-blank column on a continuation line). True when a closing apostrophe ends the name;
// false when the name continues on the next line.
bool includepiece(std::string_view line, int start, std::string& name);

// Fills `inclist` and checks that the include files open; leaves the model channel
// rewound. Stops the run on an entry without an apostrophe, a blank continuation line, an
// include file that cannot be opened and an include file that includes itself (directly
// or through others). A model file reached by its name is scanned in windows and blocks
// of `sizes` on the cores (nastran_linescan.hpp), with the list, the stretches and the
// first stop of the scan line by line; a window of 0 and a model read through its channel
// are walked line by line. The first line that spells INCLUDE in mixed case ("Include"),
// which is not an entry, gets a warning naming its file and line.
void readinclude(RunContext& ctx, TextBlocks sizes = {});

}  // namespace marvex
