// The card pages of the user's guide (docs/cards/*.md) as the tests of the deck's tables
// read them: every card section ("## KEYWORD"), its field tables with the line of the card
// each describes, its "Used with:" line, its examples, and the phrases of the card
// reference page that name groups of solution types. The guide is the oracle of the deck's
// tables of references, words and uses (deck/cardtables.hpp).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/solset.hpp"

namespace marvex::testing {

struct GuideField {
    std::string page;    // "surface" for docs/cards/surface.md
    std::string card;    // the section's keyword
    int line = 1;        // the card's line the table describes
    int field = 0;       // the field number of the table's row
    std::string value;   // the Value column, backticks removed
    std::string meaning;
    int docline = 0;     // the line of the page, for messages
};

struct GuideCard {
    std::string page;
    std::string card;
    int docline = 0;
    std::string usedwith;  // the text after "Used with:", lines joined; empty when none
    std::vector<std::vector<std::string>> examples;  // the code blocks of the section
};

struct Guide {
    std::vector<GuideCard> cards;
    std::vector<GuideField> fields;
    // The phrases of the "Used with" table of docs/cards/README.md and their types.
    std::vector<std::pair<std::string, SolSet>> phrases;
    std::vector<std::string> problems;  // what the reading could not make sense of
};

// The whole guide, read once.
const Guide& guide();

// The solution types a "Used with:" text names: every `SOL X` in it and every phrase of
// the table (the longest first). `unknown` gets the `SOL X` words that name no type.
SolSet guideuses(const Guide& g, std::string_view text, std::vector<std::string>* unknown = nullptr);

// The first example of `card` on its page that holds a line of the card: the example's
// lines up to and including that card's last line (its continuation and '%' lines), so
// that the cards it needs stand before it, and the index of the card's own line. No lines
// when no example shows it.
struct GuideExample {
    std::vector<std::string> lines;
    std::size_t cardline = 0;
};
GuideExample guideexample(const Guide& g, std::string_view card);

// The row of the card's field table, or null.
const GuideField* guidefield(const Guide& g, std::string_view card, int line, int field);

}  // namespace marvex::testing
