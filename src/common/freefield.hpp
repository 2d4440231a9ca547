// Free-field bulk-data lines: the token scanner of the free-field readers (equation and
// actuator lines) and the comma padding that lets a free-field card be read with the
// fixed-card reader.
#pragma once

#include <string>
#include <string_view>

namespace marvex {

// Columns scanned by nextfield: the line buffer of the free-field readers.
inline constexpr int kFreeFieldColumns = 500;

// What a token looks like: an integer (only 0-9 + -), a real (also 'e' and '.'), or
// anything else (also an empty token).
enum class TokenKind : int {
    Other = 0,
    Integer = 1,
    Real = 2,
};

constexpr int codeof(TokenKind k) { return static_cast<int>(k); }

// One token found by nextfield. Columns are 1-based; an empty token has end 0, length 0.
struct FieldToken {
    int start = 0;
    int end = 0;
    int length = 0;
    bool eol = false;  // the line holds nothing more
    TokenKind kind = TokenKind::Other;
};

// Scans the next token of a free-field line from column pos. Fields are separated by
// commas and/or blanks: two commas enclose an empty token, while a blank delimiter absorbs
// the blanks and commas that follow it. delim is the column of the delimiter that ended the
// previous token and is updated; pos becomes the column where the next scan begins.
// Columns past the end of `line` (up to 500) are blank. A token that runs to column 500 is
// returned whole; the next call then reports the end of the line.
FieldToken nextfield(std::string_view line, int& pos, int& delim);

// Appends commas after the last non-blank of columns 1-80 of a free-field card so that it
// holds nine commas (nothing when it already holds nine or more). Returns that trimmed
// length (80 for a blank line).
int padcomma(std::string& line);

}  // namespace marvex
