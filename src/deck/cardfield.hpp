// A card field as the guide names it. The card pages number the fields of a card line from
// the keyword (field 1, columns 1-8) to field 9 (columns 65-72), and the lines of a card
// from the card line (line 1) on; every message that names a field gives that number and
// the field's columns ("field 8, columns 57-64"), so that a user finds the field in the
// card's table.
//
// A card's large form carries four fields of 16 columns a line: its card line holds fields
// 2-5 of the small form's line 1, its first '*' line fields 6-9, its second '*' line the
// fields 2-5 of line 2, and so on. A handler reads a field by its name (a CardField: card,
// line and field as the page gives them) and the reader finds it on the line in hand in
// either form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/deckrefs.hpp"

namespace marvex {

struct DeckReader;

// A field of a card by the numbers of its page.
struct CardField {
    std::string_view card;  // the card's keyword, as its page heads it
    int line = 1;           // line 1 is the card line
    int field = 0;          // 2..9 (the keyword is field 1)
};

// The field at `position` (1..8 small, 1..4 large) of the card's line `cardline` (0 the
// card line, 1 the next line the card reads, ...).
FieldPlace fieldplace(int cardline, int position, bool large);

// "field 8, columns 57-64"; "line 2 field 3, columns 17-24" for a field after the card
// line.
std::string fieldtext(const FieldPlace& place);

// The line of the card (0 the card line) and the position on it that hold `f` in the
// card's small or large form.
int fieldline(const CardField& f, bool large);
int fieldposition(const CardField& f, bool large);

// The place of field `f` in the form given, for messages about a field not in hand.
FieldPlace fieldplace(const CardField& f, bool large);

}  // namespace marvex
