// The quotes of a worked example's README and the lines they are looked for in: the
// rules are in examplequotes.hpp.
#include "examplequotes.hpp"

#include <algorithm>
#include <cctype>

namespace marvex::testing {

namespace {

// Fenced blocks are cut out of a README's lines by readmequotes, and a QuoteSource tells whether
// one quoted line occurs among the lines it was built from. Both sides of that comparison pass
// through the same quotecollapsed and quotemasked, so a change to either form reaches both at
// once. Masking rests on examplenumberlength, which measures one number at a given position and
// leaves the scanning to its caller.
bool exquote_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view exquote_trimmed(std::string_view s)
{
    while (!s.empty() && exquote_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && exquote_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool exquote_isdigitat(std::string_view s, std::size_t i)
{
    // The cast matters because std::isdigit is undefined for a negative char, which a non-ASCII
    // byte can be.
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

std::size_t exquote_digitsfrom(std::string_view s, std::size_t i)
{
    while (exquote_isdigitat(s, i)) ++i;
    return i;
}

// The number of backticks a line (without its leading blanks) starts with.
std::size_t exquote_ticks(std::string_view t)
{
    std::size_t n = 0;
    while (n < t.size() && t[n] == '`') ++n;
    return n;
}

// The kind of a block: from its info string, else from the comment just before it.
ReadmeQuote::Kind exquote_kind(std::string_view info, std::string_view before)
{
    const std::string_view word = info.substr(0, std::min(info.find(' '), info.size()));
    if (word == "sh") return ReadmeQuote::Kind::Unchecked;
    if (before.starts_with("<!--")) {
        const std::string_view note = exquote_trimmed(before.substr(4));
        if (note.starts_with("unchecked")) return ReadmeQuote::Kind::Unchecked;
        if (note.starts_with("masked")) return ReadmeQuote::Kind::Masked;
    }
    return ReadmeQuote::Kind::Exact;
}

std::vector<std::string> exquote_sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

std::size_t examplenumberlength(std::string_view s, std::size_t i)
{
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t intend = exquote_digitsfrom(s, j);
    bool point = false;
    std::size_t end = intend;
    if (end < s.size() && s[end] == '.') {
        point = true;
        end = exquote_digitsfrom(s, end + 1);
    }
    // The point alone moves end one past intend, so "." and "-." give 0, while ".5" has end two
    // past it and counts.
    if (end == intend + (point ? 1 : 0) && intend == j) return 0;  // no digit at all
    std::size_t e = end;
    if (e < s.size() && std::string_view("EeDd").find(s[e]) != std::string_view::npos) {
        ++e;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        // With no digit after the letter the exponent is dropped: "1.5E" falls through to the last
        // return and gives 3.
        if (exquote_isdigitat(s, e)) return exquote_digitsfrom(s, e) - i;
    } else if (point && e < s.size() && (s[e] == '+' || s[e] == '-') && exquote_isdigitat(s, e + 1)) {
        const std::size_t x = exquote_digitsfrom(s, e + 1);
        // In "1.23457-120" the digits run to the end, so all 11 characters are one number; in
        // "0.5-0.7" they stop at a point, so the length is 3 and "-0.7" is left for the next call.
        if (x >= s.size() || s[x] != '.') return x - i;  // a number glued on would have its point
    }
    return end - i;
}

std::string quotecollapsed(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : exquote_trimmed(line)) {
        if (exquote_blank(c)) {
            // back() is valid here: the trimmed line starts with a non-blank, so out already holds
            // a character.
            if (out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string quotemasked(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t len = examplenumberlength(line, i);
        if (len == 0) {
            out.push_back(line[i++]);
            continue;
        }
        out += " # ";
        i += len;
    }
    return quotecollapsed(out);
}

std::vector<ReadmeQuote> readmequotes(const std::vector<std::string>& readme)
{
    std::vector<ReadmeQuote> quotes;
    std::string_view before;  // the last non-blank line outside a block
    std::size_t fence = 0;    // the backticks of the open block, 0 outside one
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const std::string_view t = exquote_trimmed(readme[i]);
        const std::size_t ticks = exquote_ticks(t);
        if (fence == 0) {
            if (ticks >= 3) {
                fence = ticks;
                ReadmeQuote q;
                q.kind = exquote_kind(exquote_trimmed(t.substr(ticks)), before);
                q.lineno = static_cast<int>(i + 1);
                q.closed = false;
                quotes.push_back(std::move(q));
            } else if (!t.empty()) {
                before = t;
            }
            continue;
        }
        // A shorter fence, or one with text after it, stays a quoted line of the open block.
        if (ticks >= fence && exquote_trimmed(t.substr(ticks)).empty()) {
            quotes.back().closed = true;
            fence = 0;
            // The closing fence replaces any earlier comment, so a mark applies to one block only.
            before = t;
            continue;
        }
        quotes.back().lines.emplace_back(static_cast<int>(i + 1), readme[i]);
    }
    return quotes;
}

bool quoteskips(std::string_view quoted)
{
    const std::string q = quotecollapsed(quoted);
    return q.empty() || q == "...";
}

QuoteSource::QuoteSource(const std::vector<std::string>& lines)
{
    std::vector<std::string> exact, masked;
    exact.reserve(lines.size());
    masked.reserve(lines.size());
    for (const std::string& l : lines) {
        exact.push_back(quotecollapsed(l));
        masked.push_back(quotemasked(exact.back()));
    }
    exact_ = exquote_sorted(std::move(exact));
    masked_ = exquote_sorted(std::move(masked));
}

bool QuoteSource::holds(std::string_view quoted, bool masked) const
{
    std::string q = quotecollapsed(quoted);
    // A bare "..." is kept out, since cutting it would leave an empty start that every line
    // matches.
    const bool start = q.size() > 3 && q.ends_with("...");
    if (start) q = quotecollapsed(std::string_view(q).substr(0, q.size() - 3));
    // Masking follows the cut because in "5..." the number would take the first dot and leave "#
    // ..".
    if (masked) q = quotemasked(q);
    const std::vector<std::string>& v = masked ? masked_ : exact_;
    const auto it = std::lower_bound(v.begin(), v.end(), q);
    if (it == v.end()) return false;
    // Lines starting with q sort together from q onwards, so the first one not less than q settles
    // both cases. A start may end inside a number: "0.25..." matches "0.25001".
    return start ? it->starts_with(q) : *it == q;
}

}  // namespace marvex::testing
