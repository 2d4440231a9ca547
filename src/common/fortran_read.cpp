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

#include "common/exactdecimal.hpp"
#include "common/fixedfield.hpp"
#include "common/fortran_format_parse.hpp"

namespace marvex {

bool isblankfield(std::string_view field)
{
    for (char c : field) {
        if (c != ' ' && c != '\t' && c != '\0') return false;
    }
    return true;
}

bool tabinside(std::string_view field)
{
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::size_t last = field.find_last_not_of(" \t");
    return field.substr(first, last - first + 1).find('\t') != std::string_view::npos;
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

bool fortread_isdig(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Integer fields are parsed in place by the allocation-free scanner; both give the same
// value on every form, so there is one integer parser.
bool readint(std::string_view field, std::int64_t& out) { return fixedint(field, out); }

bool readint(std::string_view field, int& out) { return fixedint(field, out); }

namespace {

// A real field with d implied decimals and input scale factor k: a number written
// without an exponent is divided by 10^k (applied to its decimal exponent, so the value
// stays correctly rounded: "150" under 1P with F5.2 reads 0.15).
bool readscaled(std::string_view field, int implied_decimals, int scale, double& out)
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
    for (; i < s.size() && fortread_isdig(s[i]); ++i) intdigits.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        point = true;
        ++i;
        for (; i < s.size() && fortread_isdig(s[i]); ++i) fracdigits.push_back(s[i]);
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
            if (!fortread_isdig(s[i])) return false;
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (eneg) exponent = -exponent;
    } else {
        exponent -= scale;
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

}  // namespace

bool readreal(std::string_view field, int implied_decimals, double& out)
{
    return readscaled(field, implied_decimals, 0, out);
}

namespace {

// BZ: blanks after the first non-blank character of a field are zeros ("1 2 " is 1020).
// Columns past the end of a short record are not part of the field and stay out.
std::string blankzero(std::string_view field)
{
    std::string s(field);
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return s;
    for (std::size_t i = first; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i] == '\t') s[i] = '0';
    }
    return s;
}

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

bool store(const FRef& ref, std::string_view text, int implied, int scale = 0)
{
    switch (ref.kind) {
    case FRef::Kind::Int:
        return readint(text, *static_cast<int*>(ref.p));
    case FRef::Kind::Int64:
        return readint(text, *static_cast<std::int64_t*>(ref.p));
    case FRef::Kind::Real:
        return readscaled(text, implied, scale, *static_cast<double*>(ref.p));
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

    ReadStatus run(const fmtparse::Format& f)
    {
        walk(f.items);
        if (st_.ok && next_ < items_.size()) {
            // One record per call: the format ended, or reached a '/', with items left.
            fail("format has fewer data descriptors than items to read");
        }
        return st_;
    }

private:
    bool walk(const std::vector<fmtparse::Node>& nodes)
    {
        for (const fmtparse::Node& n : nodes) {
            if (n.op == fmtparse::Op::Group) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (!walk(n.children)) return false;
                }
                continue;
            }
            if (fmtparse::isdata(n.op)) {
                for (int r = 0; r < n.repeat; ++r) {
                    if (next_ >= items_.size()) return false;
                    if (!item(n, items_[next_])) return false;
                    ++next_;
                }
                continue;
            }
            switch (n.op) {
            case fmtparse::Op::Skip:
            case fmtparse::Op::TabRight:
                pos_ += static_cast<std::size_t>(n.w);
                break;
            case fmtparse::Op::Tab:
                pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0;
                break;
            case fmtparse::Op::TabLeft:
                pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0;
                break;
            case fmtparse::Op::Slash:
                return false;  // one record per call
            case fmtparse::Op::Colon:
                if (next_ >= items_.size()) return false;
                break;
            case fmtparse::Op::Literal:
                pos_ += n.text.size();
                break;
            case fmtparse::Op::Scale:
                scale_ = n.w;
                break;
            case fmtparse::Op::BlankNull:
                blankzero_ = false;
                break;
            case fmtparse::Op::BlankZero:
                blankzero_ = true;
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

    bool item(const fmtparse::Node& n, const FRef& ref)
    {
        std::string_view field;
        if (n.op == fmtparse::Op::Alpha && n.w < 0) {
            field = pos_ < line_.size() ? line_.substr(pos_) : std::string_view();
            pos_ = line_.size();
        } else {
            if (n.w <= 0) {
                fail("input descriptor without a width");
                return false;
            }
            field = take(static_cast<std::size_t>(n.w));
        }
        std::string zeroed;
        if (blankzero_ && ref.kind != FRef::Kind::Str && ref.kind != FRef::Kind::Logical) {
            zeroed = blankzero(field);
            field = zeroed;
        }
        bool ok;
        if (ref.kind == FRef::Kind::Str && n.op == fmtparse::Op::Alpha && n.w > 0) {
            // Aw keeps the w columns, blank-padded where the record is short.
            std::string s(field);
            s.resize(static_cast<std::size_t>(n.w), ' ');
            *static_cast<std::string*>(ref.p) = s;
            ok = true;
        } else {
            ok = store(ref, field, n.d < 0 ? 0 : n.d, scale_);
        }
        if (!ok) fail(field);
        return ok;
    }

    void fail(std::string_view text)
    {
        st_.ok = false;
        st_.item = static_cast<int>(next_) + 1;
        st_.text = std::string(text);
    }

    std::string_view line_;
    std::span<const FRef> items_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    int scale_ = 0;
    bool blankzero_ = false;
    ReadStatus st_;
};

// One value of a list-directed record, with its repeat count (r*v). A value gfortran
// rejects (a zero repeat count, text glued to a closing quote) is kept as its raw text
// and marked bad, so that no reader takes it for something else.
struct ListToken {
    std::string text;
    std::int64_t repeat = 1;
    bool null = false;
    bool bad = false;
};

// How the scan of one record ended.
enum class ListEnd { Record, Slash, OpenQuote };

// A quoted string still open at the end of a record; it continues at the start of the
// next record, joined without a blank.
struct ListState {
    char quote = 0;
    std::string text;
    std::int64_t repeat = 1;
};

bool listblank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a quoted string from line[i] on (just after the opening quote or at the start of a
// continuation record). Returns true when its closing quote was found.
bool quoted(std::string_view line, std::size_t& i, char q, std::string& text)
{
    const std::size_t n = line.size();
    while (i < n) {
        if (line[i] == q) {
            if (i + 1 < n && line[i + 1] == q) {
                text.push_back(q);
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        text.push_back(line[i++]);
    }
    return false;
}

// Splits one record into list-directed values.
ListEnd tokenize(std::string_view line, std::vector<ListToken>& out, ListState& state)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    bool expect = true;  // no value since the last separator
    auto endvalue = [&](std::size_t start, ListToken tok) {
        // After a value: a separator or the end of the record must follow.
        if (i < n && !listblank(line[i]) && line[i] != ',' && line[i] != '/') {
            while (i < n && !listblank(line[i]) && line[i] != ',' && line[i] != '/') ++i;
            tok = ListToken{std::string(line.substr(start, i - start)), 1, false, true};
        }
        out.push_back(std::move(tok));
        expect = false;
        while (i < n && listblank(line[i])) ++i;
        if (i < n && line[i] == ',') {
            ++i;
            expect = true;
        }
    };
    if (state.quote) {
        char q = state.quote;
        if (!quoted(line, i, q, state.text)) return ListEnd::OpenQuote;
        ListToken tok{std::move(state.text), state.repeat, false, false};
        state = ListState{};
        endvalue(0, std::move(tok));
        expect = true;
    }
    while (true) {
        while (i < n && listblank(line[i])) ++i;
        if (i >= n) return ListEnd::Record;
        char c = line[i];
        if (c == ',') {
            if (expect) out.push_back(ListToken{"", 1, true, false});
            expect = true;
            ++i;
            continue;
        }
        if (c == '/') return ListEnd::Slash;
        // A value, possibly r*value or r* (nulls), possibly quoted.
        const std::size_t start = i;
        std::int64_t repeat = 1;
        std::size_t j = i;
        while (j < n && fortread_isdig(line[j])) ++j;
        if (j > i && j < n && line[j] == '*') {
            repeat = 0;
            bool fits = true;
            for (std::size_t k = i; k < j; ++k) {
                repeat = repeat * 10 + (line[k] - '0');
                if (repeat > std::numeric_limits<int>::max()) {
                    fits = false;
                    break;
                }
            }
            i = j + 1;
            if (!fits || repeat == 0) {
                // A repeat count must be a positive integer.
                while (i < n && !listblank(line[i]) && line[i] != ',' && line[i] != '/') ++i;
                endvalue(start, ListToken{std::string(line.substr(start, i - start)), 1, false, true});
                continue;
            }
            if (i >= n || listblank(line[i]) || line[i] == ',' || line[i] == '/') {
                endvalue(start, ListToken{"", repeat, true, false});
                continue;
            }
        }
        std::string text;
        if (line[i] == '\'' || line[i] == '"') {
            char q = line[i++];
            if (!quoted(line, i, q, text)) {
                state.quote = q;
                state.text = std::move(text);
                state.repeat = repeat;
                return ListEnd::OpenQuote;
            }
        } else {
            while (i < n && !listblank(line[i]) && line[i] != ',' && line[i] != '/') text.push_back(line[i++]);
        }
        endvalue(start, ListToken{std::move(text), repeat, false, false});
    }
}

}  // namespace

ReadStatus readfmt(std::string_view line, std::string_view format, std::initializer_list<FRef> items)
{
    const fmtparse::Format* f = nullptr;
    try {
        f = &fmtparse::cachedformat(format);
    } catch (const std::invalid_argument& e) {
        ReadStatus st;
        st.ok = false;
        st.item = 1;
        st.text = e.what();
        return st;
    }
    return FormattedReader(line, std::span<const FRef>(items.begin(), items.size())).run(*f);
}

namespace {

// The common record of a result file: plain numbers separated by blanks or single commas,
// enough of them for every item. Such a record is read in place, each value straight from
// the line; the text of every value is exactly the text the full reader below would take
// for it, so the values are the same. Anything else (a null value, a slash, a repeat
// count, a quote, a record that runs out, a value that does not convert) makes this return
// false, and the full reader then reads the record from its start: the items this one has
// set it sets again to the same values, and it gives the status of what went wrong.
bool listsep(char c) { return listblank(c) || c == ',' || c == '/'; }

// A real value written as digits with an optional point and E exponent, converted by
// from_chars alone (the full reader builds the same number as text and converts it with
// from_chars too, so both round alike). False for any other form and for a value out of
// range; those take the full conversion.
bool plainreal(std::string_view text, double& out)
{
    if (text.size() > 64) return false;  // keeps the exponent far from the full reader's cap
    const char* p = text.data();
    const char* end = p + text.size();
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        ++p;
    }
    if (p == end || !(fortread_isdig(*p) || *p == '.')) return false;  // no second sign, no inf or nan
    double v = 0.0;
    if (exactdecimal(p, end, v)) {
        out = neg ? -v : v;
        return true;
    }
    auto res = std::from_chars(p, end, v);
    if (res.ec != std::errc() || res.ptr != end) return false;
    out = neg ? -v : v;
    return true;
}

bool plainlist(std::string_view line, std::span<const FRef> items)
{
    const char* p = line.data();
    const char* end = p + line.size();
    for (const FRef& ref : items) {
        while (p < end && listblank(*p)) ++p;
        const char* start = p;
        while (p < end && !listsep(*p)) ++p;
        if (p == start) return false;  // the record ends, or a null value or a slash
        const std::string_view text(start, static_cast<std::size_t>(p - start));
        if (text[0] == '\'' || text[0] == '"' || text.find('*') != std::string_view::npos) return false;
        if (ref.kind == FRef::Kind::Real) {
            if (!plainreal(text, *static_cast<double*>(ref.p)) && !store(ref, text, 0)) return false;
        } else if (!store(ref, text, 0)) {
            return false;
        }
        while (p < end && listblank(*p)) ++p;
        if (p < end && *p == ',') ++p;
    }
    return true;
}

}  // namespace

ReadStatus readlist(std::string_view line, std::span<const FRef> items,
                    const std::function<bool(std::string&)>& next_record)
{
    if (plainlist(line, items)) return ReadStatus{};
    ReadStatus st;
    std::size_t next = 0;
    std::string buffer(line);
    ListState state;
    auto failed = [&](std::string text) {
        st.ok = false;
        st.item = static_cast<int>(next) + 1;
        st.text = std::move(text);
        return st;
    };
    while (next < items.size()) {
        std::vector<ListToken> toks;
        ListEnd end = tokenize(buffer, toks, state);
        for (const ListToken& t : toks) {
            if (next >= items.size()) break;
            if (t.bad) return failed(t.text);
            for (std::int64_t r = 0; r < t.repeat && next < items.size(); ++r) {
                if (!t.null && !store(items[next], t.text, 0)) return failed(t.text);
                ++next;
            }
        }
        if (end == ListEnd::Slash || next >= items.size()) break;
        if (!next_record || !next_record(buffer)) return failed("end of file");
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
    ListState state;
    ListEnd end = tokenize(line, toks, state);
    if (slash_seen) *slash_seen = end == ListEnd::Slash;
    std::vector<std::string> out;
    out.reserve(toks.size());
    // Repeats are expanded up to a bound far above any record's item count; a larger
    // count comes back as its raw text, a value no caller converts, instead of exhausting
    // memory.
    constexpr std::int64_t kMaxExpanded = std::int64_t{1} << 24;
    for (auto& t : toks) {
        if (t.repeat > kMaxExpanded) {
            out.push_back(std::to_string(t.repeat) + "*" + t.text);
            continue;
        }
        for (std::int64_t r = 0; r < t.repeat; ++r) out.push_back(t.text);
    }
    // A string left open at the end of the line is kept as its raw text: it is no value.
    if (end == ListEnd::OpenQuote) out.push_back(std::string(1, state.quote) + state.text);
    return out;
}

}  // namespace marvex
