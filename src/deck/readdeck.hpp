// The deck reader: turns the input deck named on the command line into the run-wide
// records (records/records.hpp), opening the report at the OUTNAME% card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// Reads the deck named by ctx.args[0] in its four passes (counting, titles, assembly
// names, cards) and applies the end-of-deck processing. Stops the run (RunStop) on a
// missing deck, a deck without a single card, a bad number, an unknown assembly name or
// exceeded table limits. The deck
// stays open on its channel, and its lines stay in ctx.decklines.
void readdeck(RunContext& ctx);

// The same passes over deck lines already in memory (`deckname` names them in messages);
// no deck channel is opened, and a deck without a card is let through. Used by tests and
// tools that build decks themselves.
void readdecklines(RunContext& ctx, std::string_view deckname, std::vector<std::string> lines);

}  // namespace marvex
