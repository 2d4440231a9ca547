// CORD2R, CORD2C and CORD2S cards of a NASTRAN model file and its include files, in small,
// large and free field. `readcord` gathers them in the order read and builds the run's
// coordinate-system table from them (buildcord).
#pragma once

#include <string_view>

namespace marvex {

struct RunContext;
struct CordCards;
struct ModelWalk;
struct CardLine;
struct CardFields;

// Reads the CORD card whose first line is `line` into definition k of `defs`. Its
// continuation lines come from the same file, comment lines passed over, each in the field
// form its own first columns give; a line that begins a card of its own ends the card and
// is handed back in `lookahead` (true returned). Stops the run on a field it cannot read.
bool readcordcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, CardFields& cf, CordCards& defs, int k,
                  CardLine& lookahead);

// A CORD1 or CORD2 card of any letter: its keyword is CORD, the form digit and one letter.
bool iscord(const CardLine& line);

void readcord(RunContext& ctx);

}  // namespace marvex
