// The deck lines of a card, found after the deck has been read: a phase that stops on what
// a card names can then say where the card stands, although the records keep no lines.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

// The deck lines (1-based, in deck order) of the cards that the reader hands to the handler
// of `keyword` (its other spellings and large-field form included, and the cards that
// share the handler, as SEGRB shares that of SURRB) whose field 1 holds the integer `id`.
std::vector<std::int64_t> cardlinesof(const RunContext& ctx, std::string_view keyword, int id);

}  // namespace marvex
