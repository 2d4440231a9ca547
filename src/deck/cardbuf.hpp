// The card buffer: one deck line split into the keyword field, the eight small fields
// and the four large fields. Every card handler reads its fields from it.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

inline constexpr std::size_t kCardLen = 500;  // columns kept of a deck line

struct CardBuf {
    std::string line = std::string(kCardLen, ' ');  // always kCardLen characters
    bool large = false;                             // a '*' among the keyword's 8 characters

    // Columns 1-8.
    std::string_view kw() const { return std::string_view(line).substr(0, 8); }
    // Small field i (1..8): columns 9-16, 17-24, ..., 65-72.
    std::string_view f(int i) const { return std::string_view(line).substr(8 + 8 * (i - 1), 8); }
    // Large field i (1..4): columns 9-24, 25-40, 41-56, 57-72.
    std::string_view lf(int i) const { return std::string_view(line).substr(8 + 16 * (i - 1), 16); }
    // Field i of the card's form: small or large.
    std::string_view field(int i, bool largeform) const { return largeform ? lf(i) : f(i); }
    // Columns first..last (1-based, inclusive).
    std::string_view cols(std::size_t first, std::size_t last) const
    {
        return std::string_view(line).substr(first - 1, last - first + 1);
    }
    char col1() const { return line[0]; }
};

// Loads a raw line into the buffer: padded with blanks to 500 columns, cut beyond.
void loadcard(CardBuf& buf, std::string_view raw);

// True when the text holds only blanks.
bool allblank(std::string_view text);

// The text with its letters in upper case: what a keyword or word written in lower case
// would have been.
std::string uppercase(std::string_view text);

// True when `field` holds `word` left-justified and blanks after it (a keyword value or a
// keyword compared as a whole blank-padded field; "" matches a blank field).
bool isword(std::string_view field, std::string_view word);

}  // namespace marvex
