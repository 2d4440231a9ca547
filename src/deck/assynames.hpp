// Assembly-name sets: the deck's '%' lines after the cards that select FE nodes or
// elements name assemblies of the model; the names are collected once into `asmnames`
// and each run of '%' lines becomes a numbered selection set.
#pragma once

#include <span>
#include <string>

#include "deck/reader.hpp"

namespace marvex {

struct AsmNames;

// Pre-pass over the whole deck: adds every distinct name quoted on the '%' lines after
// the scanned selection cards to asmnames, in order of first appearance. Returns the
// number of distinct names that found no room in the table (0 normally).
int scanassynames(std::span<const std::string> lines, AsmNames& names);

// Reads the run of '%' lines that starts with the line in cardbuf into a selection set and
// returns its number (an identical earlier set's number when there is one; 0 when the
// name table is empty, in which case no line is read). On return cardbuf holds the first
// line after the run, unless the deck ended (the reader's position is then at its end).
// A name not in the table stops the run.
int readassyset(DeckReader& r, bool& gotline);

// The look-ahead of a card that accepts an assembly selection: reads the line after the
// card; when it is a '%' line with a name in columns 9-72, reads the run of '%' lines into
// a selection set whose number goes to `asmset`. The line that ends the card is handed
// to the dispatch.
Next followselection(DeckReader& r, int& asmset);

// The same for the cards whose first '%' line carries their own 64-character name:
// when the line after the card is a '%' line, its columns 9-72 go to `name`, `asmset`
// becomes 0 and a selection run may follow; any other line goes to the dispatch.
Next namethenselection(DeckReader& r, std::string& name, int& asmset);

}  // namespace marvex
