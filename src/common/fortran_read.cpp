// Fixed-column and list-directed reading of numbers and texts.
//
// Numbers are normalised into a plain decimal text (point placed, exponent letter added)
// and converted with std::from_chars, which rounds correctly; nothing here guesses.
#include "common/fortran_read.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/fortran_format_parse.hpp"

namespace marvex {

bool isblankfield(std::string_view field)
{
    for (char c : field) {
        if (c != ' ' && c != '\t' && c != '\0') return false;
    }
    return true;
}

std::string_view column(std::string_view line, std::size_t first, std::size_t width)
{
    if (first < 1 || first > line.size()) return std::string_view();
    return line.substr(first - 1, width);
}

namespace {

// Field text with blanks removed (BN).
std::string squeeze(std::string_view field)
{
    std::string s;
    s.reserve(field.size());
    for (char c : field) {
        if (c != ' ' && c != '\t' && c != '\0') s.push_back(c);
    }
    return s;
}

bool isdig(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool readint(std::string_view field, std::int64_t& out)
{
    std::string s = squeeze(field);
    if (s.empty()) {
        out = 0;
        return true;
    }
    std::size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    unsigned long long mag = 0;
    for (; i < s.size(); ++i) {
        if (!isdig(s[i])) return false;
        unsigned d = static_cast<unsigned>(s[i] - '0');
        if (mag > (9223372036854775808ULL - d) / 10) return false;
        mag = mag * 10 + d;
    }
    if (!neg && mag > 9223372036854775807ULL) return false;
    out = neg ? static_cast<std::int64_t>(0ULL - mag) : static_cast<std::int64_t>(mag);
    return true;
}

bool readint(std::string_view field, int& out)
{
    std::int64_t v = 0;
    if (!readint(field, v)) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool readreal(std::string_view field, int implied_decimals, double& out)
{
    std::string s = squeeze(field);
    if (s.empty()) {
        out = 0.0;
        return true;
    }
    std::size_t i = 0;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    std::string intdigits, fracdigits;
    bool point = false;
    for (; i < s.size() && isdig(s[i]); ++i) intdigits.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        point = true;
        ++i;
        for (; i < s.size() && isdig(s[i]); ++i) fracdigits.push_back(s[i]);
    }
    if (intdigits.empty() && fracdigits.empty()) return false;
    long exponent = 0;
    if (i < s.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (c == 'E' || c == 'D' || c == 'Q') {
            ++i;
        } else if (c != '+' && c != '-') {
            return false;
        }
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            ++i;
        }
        if (i >= s.size()) return false;
        for (; i < s.size(); ++i) {
            if (!isdig(s[i])) return false;
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (eneg) exponent = -exponent;
    }
    if (!point && implied_decimals > 0) {
        // The last d digits of a mantissa written without a point are its fraction.
        auto d = static_cast<std::size_t>(implied_decimals);
        if (intdigits.size() < d) intdigits.insert(0, d - intdigits.size(), '0');
        std::size_t split = intdigits.size() - d;
        fracdigits = intdigits.substr(split);
        intdigits = intdigits.substr(0, split);
    }
    std::string text = (intdigits.empty() ? std::string("0") : intdigits) + "." + fracdigits + "e" + std::to_string(exponent);
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number the engine can use.
        if (exponent < 0) {
            v = 0.0;
        } else {
            return false;
        }
    } else if (res.ec != std::errc()) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

namespace {

using namespace fmtparse;

bool readlogical(std::string_view field, bool& out)
{
    std::string s = squeeze(field);
    std::size_t i = 0;
    if (i < s.size() && s[i] == '.') ++i;
    if (i >= s.size()) return false;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'T') {
        out = true;
        return true;
    }
    if (c == 'F') {
        out = false;
        return true;
    }
    return false;
}

bool store(const FRef& ref, std::string_view text, int implied)
{
    switch (ref.kind) {
    case FRef::Kind::Int:
        return readint(text, *static_cast<int*>(ref.p));
    case FRef::Kind::Int64:
        return readint(text, *static_cast<std::int64_t*>(ref.p));
    case FRef::Kind::Real:
        return readreal(text, implied, *static_cast<double*>(ref.p));
    case FRef::Kind::Str:
        *static_cast<std::string*>(ref.p) = std::string(text);
        return true;
    case FRef::Kind::Logical:
        if (isblankfield(text)) {
            *static_cast<bool*>(ref.p) = false;
            return true;
        }
        return readlogical(text, *static_cast<bool*>(ref.p));
    }
    return false;
}

class FormattedReader {
public:
    FormattedReader(std::string_view line, std::span<const FRef> items) : line_(line), items_(items) {}

    ReadStatus run(const Format& f)
    {
        walk(f.items);
        if (st_.ok && next_ < items_.size()) {
            throw std::invalid_argument("format has fewer data descriptors than items to read");
        }
        return st_;
    }

private:
    bool walk(const std::vector<Node>& nodes)
    {
        for (const Node& n : nodes) {
            if (n.op == Op::Group) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (!walk(n.children)) return false;
                }
                continue;
            }
            if (isdata(n.op)) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (next_ >= items_.size()) return false;
                    if (!item(n, items_[next_])) return false;
                    ++next_;
                }
                continue;
            }
            switch (n.op) {
            case Op::Skip:
            case Op::TabRight:
                pos_ += static_cast<std::size_t>(n.w);
                break;
            case Op::Tab:
                pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0;
                break;
            case Op::TabLeft:
                pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0;
                break;
            case Op::Slash:
                return false;  // one record per call
            case Op::Colon:
                if (next_ >= items_.size()) return false;
                break;
            case Op::Literal:
                pos_ += n.text.size();
                break;
            default:
                break;
            }
        }
        return true;
    }

    std::string_view take(std::size_t w)
    {
        std::string_view f = pos_ < line_.size() ? line_.substr(pos_, w) : std::string_view();
        pos_ += w;
        return f;
    }

    bool item(const Node& n, const FRef& ref)
    {
        std::string_view field;
        if (n.op == Op::Alpha && n.w < 0) {
            field = pos_ < line_.size() ? line_.substr(pos_) : std::string_view();
            pos_ = line_.size();
        } else {
            if (n.w <= 0) throw std::invalid_argument("input descriptor without a width");
            field = take(static_cast<std::size_t>(n.w));
        }
        bool ok;
        if (ref.kind == FRef::Kind::Str && n.op == Op::Alpha && n.w > 0) {
            // Aw keeps the w columns, blank-padded where the record is short.
            std::string s(field);
            s.resize(static_cast<std::size_t>(n.w), ' ');
            *static_cast<std::string*>(ref.p) = s;
            ok = true;
        } else {
            ok = store(ref, field, n.d < 0 ? 0 : n.d);
        }
        if (!ok) {
            st_.ok = false;
            st_.item = static_cast<int>(next_) + 1;
            st_.text = std::string(field);
        }
        return ok;
    }

    std::string_view line_;
    std::span<const FRef> items_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    ReadStatus st_;
};

// One value of a list-directed record.
struct ListToken {
    std::string text;
    bool null = false;
};

// Splits one record into list-directed values; returns false when a '/' ended the record.
bool tokenize(std::string_view line, std::vector<ListToken>& out)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t' || line[k] == '\r'; };
    bool expect = true;  // no value since the last separator
    while (true) {
        while (i < n && blank(i)) ++i;
        if (i >= n) return true;
        char c = line[i];
        if (c == ',') {
            if (expect) out.push_back(ListToken{"", true});
            expect = true;
            ++i;
            continue;
        }
        if (c == '/') return false;
        // A value, possibly r*value or r* (nulls), possibly quoted.
        std::string text;
        std::size_t start = i;
        int repeat = 1;
        std::size_t j = i;
        while (j < n && isdig(line[j])) ++j;
        if (j > i && j < n && line[j] == '*') {
            repeat = std::stoi(std::string(line.substr(i, j - i)));
            i = j + 1;
            if (i >= n || blank(i) || line[i] == ',' || line[i] == '/') {
                for (int r = 0; r < repeat; ++r) out.push_back(ListToken{"", true});
                expect = false;
                goto separator;
            }
        }
        (void)start;
        if (line[i] == '\'' || line[i] == '"') {
            char q = line[i++];
            while (i < n) {
                if (line[i] == q) {
                    if (i + 1 < n && line[i + 1] == q) {
                        text.push_back(q);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text.push_back(line[i++]);
            }
        } else {
            while (i < n && !blank(i) && line[i] != ',' && line[i] != '/') text.push_back(line[i++]);
        }
        for (int r = 0; r < repeat; ++r) out.push_back(ListToken{text, false});
        expect = false;
    separator:
        while (i < n && blank(i)) ++i;
        if (i < n && line[i] == ',') {
            ++i;
            expect = true;
        } else {
            expect = true;
        }
    }
}

}  // namespace

ReadStatus readfmt(std::string_view line, std::string_view format, std::initializer_list<FRef> items)
{
    return FormattedReader(line, std::span<const FRef>(items.begin(), items.size())).run(cachedformat(format));
}

ReadStatus readlist(std::string_view line, std::span<const FRef> items,
                    const std::function<bool(std::string&)>& next_record)
{
    ReadStatus st;
    std::size_t next = 0;
    std::string buffer(line);
    while (next < items.size()) {
        std::vector<ListToken> toks;
        bool more = tokenize(buffer, toks);
        for (const ListToken& t : toks) {
            if (next >= items.size()) break;
            if (!t.null && !store(items[next], t.text, 0)) {
                st.ok = false;
                st.item = static_cast<int>(next) + 1;
                st.text = t.text;
                return st;
            }
            ++next;
        }
        if (!more || next >= items.size()) break;
        if (!next_record || !next_record(buffer)) {
            st.ok = false;
            st.item = static_cast<int>(next) + 1;
            st.text = "end of file";
            return st;
        }
    }
    return st;
}

ReadStatus readlist(std::string_view line, std::initializer_list<FRef> items,
                    const std::function<bool(std::string&)>& next_record)
{
    return readlist(line, std::span<const FRef>(items.begin(), items.size()), next_record);
}

std::vector<std::string> listvalues(std::string_view line, bool* slash_seen)
{
    std::vector<ListToken> toks;
    bool more = tokenize(line, toks);
    if (slash_seen) *slash_seen = !more;
    std::vector<std::string> out;
    out.reserve(toks.size());
    for (auto& t : toks) out.push_back(std::move(t.text));
    return out;
}

}  // namespace marvex
