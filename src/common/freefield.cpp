// Free-field token scanner and comma padding.
#include "common/freefield.hpp"

#include <algorithm>

namespace marvex {

namespace {

char freefield_at(std::string_view line, int col)
{
    // Only columns from 1 up may be asked for: column 0 would wrap to a huge index and read as a
    // blank.
    std::size_t i = static_cast<std::size_t>(col - 1);
    return i < line.size() ? line[i] : ' ';
}

// Judges by characters alone, so a lone "-" is an Integer; the kind does not promise that the text
// converts.
TokenKind tokenkind(std::string_view tok)
{
    // all_of is true for an empty range, so without this test an empty token would count as an
    // Integer.
    if (tok.empty()) return TokenKind::Other;
    auto intchar = [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; };
    if (std::all_of(tok.begin(), tok.end(), intchar)) return TokenKind::Integer;
    if (std::all_of(tok.begin(), tok.end(), [&](char c) { return intchar(c) || c == 'e' || c == '.'; })) return TokenKind::Real;
    return TokenKind::Other;
}

}  // namespace

FieldToken nextfield(std::string_view line, int& pos, int& delim)
{
    constexpr int last = kFreeFieldColumns;
    FieldToken tok;
    int c = std::max(pos, 1);
    while (c <= last && freefield_at(line, c) == ' ') ++c;
    if (c > last) {
        // The token keeps end 0 and length 0, and pos returns to just after the last delimiter, so
        // a repeated call reports the end again.
        tok.start = pos;
        tok.eol = true;
        pos = delim + 1;
        return tok;
    }
    // In "a,,b" the first token leaves pos at 3, where this comma gives an empty token and moves
    // pos to 4.
    if (freefield_at(line, c) == ',') {
        tok.start = pos;
        delim = c;
        pos = c + 1;
        return tok;
    }

    tok.start = c;
    int e = c;
    while (e <= last && freefield_at(line, e) != ' ' && freefield_at(line, e) != ',') ++e;
    tok.end = e - 1;
    if (e > last) {
        delim = last;
    } else if (freefield_at(line, e) == ',') {
        delim = e;
    } else {
        int n = e;
        while (n <= last && (freefield_at(line, n) == ' ' || freefield_at(line, n) == ',')) ++n;
        // In "12 , 34" the run of delimiters covers columns 3 to 5, so delim is 5 and the next
        // scan starts at 6. If the run reaches column 500, delim stays on its first blank.
        delim = n > last ? e : n - 1;
    }
    pos = delim + 1;
    tok.length = tok.end - tok.start + 1;
    std::size_t from = static_cast<std::size_t>(tok.start - 1);
    std::string_view text = from < line.size() ? line.substr(from, static_cast<std::size_t>(tok.length)) : std::string_view{};
    tok.kind = tokenkind(text);
    return tok;
}

int padcomma(std::string& line)
{
    constexpr int cols = 80;
    int commas = 0;
    int j = 0;
    for (int c = 1; c <= cols; ++c) {
        char ch = freefield_at(line, c);
        if (ch == ',') ++commas;
        if (ch != ' ') j = c;
    }
    if (j == 0) j = cols;
    if (commas <= 8) {
        std::size_t need = static_cast<std::size_t>(j + 9 - commas);
        // The line must be long enough before the loop writes by index. With the last non-blank in
        // column 10 and 3 commas, columns 11 to 16 take the six that are lacking.
        if (line.size() < need) line.resize(need, ' ');
        for (int c = j + 1; c <= j + 9 - commas; ++c) line[static_cast<std::size_t>(c - 1)] = ',';
    }
    return j;
}

}  // namespace marvex
