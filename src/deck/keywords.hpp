// The keyword table of the deck: each card keyword, in its small and large forms, mapped
// to the handler of its card. Each card family contributes its rows from its own file
// (cards.hpp); adding a card is one row and one handler.
#pragma once

#include <span>
#include <string_view>

#include "deck/reader.hpp"

namespace marvex {

using CardHandler = Next (*)(DeckReader&);

enum class Match {
    Exact,       // the 8 keyword columns equal the row's keyword, blank-padded
    Prefix,      // the keyword begins with the row's text (later columns free; a file-name
                 // card of seven letters takes its name from column 8 on)
    PrefixStar,  // the keyword begins with the row's text and holds a '*' in columns 1-8
};

struct CardRow {
    std::string_view keyword;
    Match match;
    CardHandler handler;
};

// Every row of the table: the rows of all card families, in table order.
std::span<const CardRow> cardrows();

// The handler of the card whose keyword field is `kw` (8 characters), or nullptr when
// no card has that keyword. Exact keywords are found through a map built once; the
// prefix rows are tried after them, longest prefix first.
CardHandler findcard(std::string_view kw);

// The keyword of the table row that `kw` (8 characters) matches, or empty: the card's own
// name, for messages about a keyword written otherwise.
std::string_view cardkeyword(std::string_view kw);

// For a keyword field that names no card: the longest card keyword it begins with, when
// more text follows that keyword directly (a field glued to it, as in AFFILE%act.pch);
// empty otherwise. `kw` is the keyword field without its trailing blanks.
std::string_view gluedkeyword(std::string_view kw);

}  // namespace marvex
