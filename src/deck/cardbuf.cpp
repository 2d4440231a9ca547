// Card buffer loading, the whole-field keyword compare and the upper-case copy.
#include "deck/cardbuf.hpp"

#include <algorithm>
#include <cctype>

namespace marvex {

void loadcard(CardBuf& buf, std::string_view raw)
{
    std::size_t n = std::min(raw.size(), kCardLen);
    buf.line.replace(0, n, raw.substr(0, n));
    // The two replacements keep the length at 500, which the field views rely on, and a short line
    // leaves no text of the card before it.
    buf.line.replace(n, kCardLen - n, kCardLen - n, ' ');
    buf.large = buf.kw().find('*') != std::string_view::npos;
}

bool allblank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string uppercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isword(std::string_view field, std::string_view word)
{
    // The rest must be blank, so a field holding "FITPOLY " does not match the word "FIT", while
    // "FIT     " does.
    if (field.size() < word.size() || field.substr(0, word.size()) != word) return false;
    return allblank(field.substr(word.size()));
}

}  // namespace marvex
