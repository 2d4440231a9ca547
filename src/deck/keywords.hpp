// The keyword table of the deck: each card keyword, in its small and large forms, mapped
// to the handler of its card. Each card family contributes its rows from its own file
// (cards.hpp); adding a card is one row and one handler. A row names a card once, by its
// small-field keyword, and says which large-field forms the card takes: the starred
// keywords are derived from that, never listed beside it.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/solset.hpp"
#include "deck/reader.hpp"

namespace marvex {

using CardHandler = Next (*)(DeckReader&);

enum class Match {
    Exact,       // the 8 keyword columns equal the row's keyword, blank-padded
    Prefix,      // the keyword begins with the row's text (later columns free; a file-name
                 // card of seven letters takes its name from column 8 on)
    PrefixStar,  // the keyword begins with the row's text and holds a '*' in columns 1-8
};

// The large-field forms a card takes besides its keyword. A keyword with a '*' is the
// large-field form of the card without it, where the card allows that form.
enum class Large {
    None,        // no large-field form
    Star,        // KEYWORD* (the '*' right after the keyword)
    StarSpaced,  // KEYWORD* and KEYWORD * (one blank before the '*')
    AnyStar,     // the keyword with a '*' anywhere in columns 1-8 after it (SOL*, SOL   *)
};

struct CardRow {
    std::string_view keyword;
    Match match;
    CardHandler handler;
    Large large = Large::None;  // in a family's own table; the written forms have None
    SolSet uses = sols::all;    // the solution types that read the card (its page's "Used with:")
};

// The written forms of a family's rows, as the dispatch matches them: each row's keyword
// as it stands, followed by the large-field forms its card takes (KEYWORD* and KEYWORD *
// as exact keywords of 8 columns, or the keyword matched with a '*' after it).
struct CardForms {
    explicit CardForms(std::span<const CardRow> cards);
    CardForms(const CardForms&) = delete;  // the rows view the texts of this object
    CardForms& operator=(const CardForms&) = delete;

    std::deque<std::string> texts;  // the derived keywords, which the rows view
    std::vector<CardRow> rows;
};

// The written forms of the family table `Rows`, derived once.
template <const auto& Rows>
std::span<const CardRow> cardforms()
{
    static const CardForms forms{std::span<const CardRow>(Rows)};
    return forms.rows;
}

// Every written form of the table: the forms of all card families, in table order.
std::span<const CardRow> cardrows();

// The handler of the card whose keyword field is `kw` (8 characters), or nullptr when
// no card has that keyword. Exact keywords are found through a map built once; the
// prefix rows are tried after them, longest prefix first.
CardHandler findcard(std::string_view kw);

// The row of the card whose keyword field is `kw`, or nullptr.
const CardRow* findcardrow(std::string_view kw);

// The keyword of the table row that `kw` (8 characters) matches, or empty: the card's own
// name, for messages about a keyword written otherwise.
std::string_view cardkeyword(std::string_view kw);

// For a keyword field that names no card: the longest card keyword it begins with, when
// more text follows that keyword directly (a field glued to it, as in AFFILE%act.pch);
// empty otherwise. `kw` is the keyword field without its trailing blanks.
std::string_view gluedkeyword(std::string_view kw);

}  // namespace marvex
