// Small field readers that many card handlers share: numbers whose blank field stands for
// a default, the file name of a file-name card, and the assembly selection that starts on
// the line a handler already holds.
#pragma once

#include <string>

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

// The next entry of a list holding `count` entries, or 0 (an element no phase reads) when
// the list is full, after the limit message. A dropped entry is still read into element
// 0, so that its lines are consumed as the card's own.
inline std::size_t newentry(DeckReader& r, int& count, std::size_t capacity, std::string_view name,
                            std::size_t width = 8)
{
    return roomfor(r, count, capacity, name, width) ? static_cast<std::size_t>(++count) : 0;
}

// Columns 9-500 of a file-name card.
inline std::string filenamefield(const DeckReader& r)
{
    return std::string(r.cardbuf.cols(9, kCardLen));
}

// The line in cardbuf, when it is a '%' line with a name in columns 9-72, starts a run of
// assembly-name lines that becomes the selection set stored in `asmset`; the line after
// the run (or the line in cardbuf, when it starts none) goes to the dispatch.
Next selectioninhand(DeckReader& r, int& asmset);

}  // namespace marvex
