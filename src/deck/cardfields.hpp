// Small field readers that many card handlers share: numbers whose blank field stands for
// a default, and the assembly selection that starts on the line a handler already holds.
// The list entries and file names of the cards are in deck/cardentry.hpp.
#pragma once

#include <string>

#include "deck/cardentry.hpp"
#include "deck/reader.hpp"

namespace marvex {

// Field i of the card's form, or `dflt` when the field's text is blank.
inline int ivalor(DeckReader& r, int i, bool large, int dflt)
{
    return blankf(r, i, large) ? dflt : ival(r, i, large);
}

inline double rvalor(DeckReader& r, int i, bool large, double dflt)
{
    return blankf(r, i, large) ? dflt : rval(r, i, large);
}

// The line in cardbuf, when it is a '%' line with a name in columns 9-72, starts a run of
// assembly-name lines that becomes the selection set stored in `asmset`; the line after
// the run (or the line in cardbuf, when it starts none) goes to the dispatch.
Next selectioninhand(DeckReader& r, int& asmset);

}  // namespace marvex
