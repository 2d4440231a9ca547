// Parser of Fortran FORMAT texts.
#include "common/fortran_format_parse.hpp"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace marvex::fmtparse {

namespace {

// Turns the text of a Fortran FORMAT into a tree of nodes by recursive descent. Parsing strips an
// optional outer pair of parentheses, then one list routine loops over the items and calls itself
// for each nested group, handing letter descriptors and quoted strings to their own routines. They
// all advance one shared cursor over the text, so each must leave it exactly after what it
// consumed. Malformed input throws std::invalid_argument from wherever it is noticed. Finished
// trees are kept per thread under their text, and callers get references into that cache.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Format parse()
    {
        Format f;
        skipws();
        bool outer = pos_ < s_.size() && s_[pos_] == '(';
        if (outer) ++pos_;
        f.items = parselist(outer ? ')' : '\0');
        if (outer) expect(')');
        // Ends up as the index of the last top-level group, or 0 without one: "(I5,2(F8.2),A)"
        // gives Int, Group, Alpha, hence 1. Nested groups don't count.
        f.reversion = 0;
        for (std::size_t i = 0; i < f.items.size(); ++i) {
            if (f.items[i].op == Op::Group) f.reversion = static_cast<int>(i);
        }
        f.hasdata = hasdata(f.items);
        return f;
    }

private:
    // Descends into groups, so "(1X,2(/,I5))" has data although no top-level item is a data
    // descriptor.
    static bool hasdata(const std::vector<Node>& nodes)
    {
        for (const Node& n : nodes) {
            if (isdata(n.op)) return true;
            if (n.op == Op::Group && hasdata(n.children)) return true;
        }
        return false;
    }

    // Being noreturn, it lets callers use it as a final branch without returning a value. The
    // message quotes the entire format, and readfmt passes it on as its status text.
    [[noreturn]] void fail(const char* why) const
    {
        throw std::invalid_argument(std::string("bad format \"") + std::string(s_) + "\": " + why);
    }

    void skipws()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }

    void expect(char c)
    {
        skipws();
        if (pos_ >= s_.size() || s_[pos_] != c) fail("unbalanced parentheses");
        ++pos_;
    }

    bool peekdigit()
    {
        skipws();
        return pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]));
    }

    // Blanks between digits are skipped, so "1 2" reads as 12. The cursor ends on the next
    // non-blank character.
    int number()
    {
        skipws();
        int v = 0;
        bool any = false;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            // Checked before multiplying, so nine digits pass (at most 999999999, which fits an
            // int) and a tenth significant digit fails instead of overflowing.
            if (v > 99999999) fail("number too large");
            v = v * 10 + (s_[pos_] - '0');
            ++pos_;
            any = true;
            skipws();
        }
        if (!any) fail("number expected");
        return v;
    }

    // Returns -1 for an absent number, which keeps it distinct from a written 0.
    int optnumber() { return peekdigit() ? number() : -1; }

    char upper()
    {
        skipws();
        if (pos_ >= s_.size()) fail("unexpected end");
        return static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_++])));
    }

    // Reads items until the closing parenthesis, which it leaves for the caller's expect(), or
    // until the end of the text when close is '\0'.
    std::vector<Node> parselist(char close)
    {
        std::vector<Node> out;
        for (;;) {
            skipws();
            if (pos_ >= s_.size()) {
                if (close) fail("missing ')'");
                return out;
            }
            char c = s_[pos_];
            if (c == ')') {
                if (!close) fail("unbalanced ')'");
                return out;
            }
            // Commas are merely skipped, so they are optional between items: "1PE14.6" yields a
            // Scale node with w = 1, then an Exp node with w = 14 and d = 6.
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == '/') {
                ++pos_;
                Node n;
                n.op = Op::Slash;
                out.push_back(n);
                continue;
            }
            if (c == ':') {
                ++pos_;
                Node n;
                n.op = Op::Colon;
                out.push_back(n);
                continue;
            }
            if (c == '\'' || c == '"') {
                out.push_back(literal(c));
                continue;
            }
            bool neg = false;
            if (c == '-' || c == '+') {
                neg = c == '-';
                ++pos_;
            }
            // The number comes before the letter that gives it meaning: a scale factor for P, a
            // width for X, a character count for H, otherwise a repeat count. Each branch picks
            // its own default for -1.
            int rep = optnumber();
            skipws();
            if (pos_ >= s_.size()) fail("unexpected end");
            // Only peeks at the letter, since descriptor() reads it again itself.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])));
            if (c == '/') {  // r/ : r record ends
                ++pos_;
                Node n;
                n.op = Op::Slash;
                n.repeat = rep < 0 ? 1 : rep;
                out.push_back(n);
                continue;
            }
            if (c == 'P') {  // kP scale factor
                ++pos_;
                Node n;
                n.op = Op::Scale;
                // The sign matters here: "-2P" stores -2, and a bare "P" stores 0.
                n.w = (rep < 0 ? 0 : rep) * (neg ? -1 : 1);
                out.push_back(n);
                continue;
            }
            if (c == '(') {
                ++pos_;
                Node n;
                n.op = Op::Group;
                n.repeat = rep < 0 ? 1 : rep;
                n.children = parselist(')');
                expect(')');
                out.push_back(std::move(n));
                continue;
            }
            if (c == 'X') {
                ++pos_;
                Node n;
                n.op = Op::Skip;
                n.w = rep < 0 ? 1 : rep;
                out.push_back(n);
                continue;
            }
            if (c == 'H') {  // nH Hollerith
                ++pos_;
                // The negative test must come first, because -1 cast to size_t would be huge. The
                // bounds test rejects "5Habc", which substr would otherwise silently shorten.
                if (rep < 0 || pos_ + static_cast<std::size_t>(rep) > s_.size()) fail("bad H descriptor");
                Node n;
                n.op = Op::Literal;
                // Copied raw, without skipping blanks, since they count as characters: "3Ha b"
                // gives "a b".
                n.text = std::string(s_.substr(pos_, static_cast<std::size_t>(rep)));
                pos_ += static_cast<std::size_t>(rep);
                out.push_back(n);
                continue;
            }
            Node n = descriptor();
            n.repeat = rep < 0 ? 1 : rep;
            out.push_back(std::move(n));
        }
    }

    // Expects the cursor on the opening quote. A doubled quote stands for one, so 'it''s' becomes
    // it's, while the other kind of quote is ordinary text.
    Node literal(char q)
    {
        ++pos_;
        Node n;
        n.op = Op::Literal;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated string");
            char c = s_[pos_++];
            if (c == q) {
                if (pos_ < s_.size() && s_[pos_] == q) {
                    n.text.push_back(q);
                    ++pos_;
                    continue;
                }
                break;
            }
            n.text.push_back(c);
        }
        return n;
    }

    Node descriptor()
    {
        Node n;
        char c = upper();
        // Shared tail of the real descriptors: optional width, optional ".d", optional "Ee". Parts
        // left out stay -1.
        auto wd = [&](bool needd) {
            n.w = optnumber();
            skipws();
            if (pos_ < s_.size() && s_[pos_] == '.') {
                ++pos_;
                n.d = number();
            } else if (needd && n.w != 0) {
                n.d = -1;
            }
            skipws();
            // The E belongs to this descriptor only if a digit follows at once. "E10.3E3" sets e =
            // 3, whereas in "E10.3ES12.4" the second E starts a new descriptor.
            if (pos_ < s_.size() && std::toupper(static_cast<unsigned char>(s_[pos_])) == 'E' &&
                pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
                ++pos_;
                n.e = number();
            }
        };
        switch (c) {
        case 'I':
            n.op = Op::Int;
            n.w = optnumber();
            skipws();
            if (pos_ < s_.size() && s_[pos_] == '.') {
                ++pos_;
                n.m = number();
            }
            break;
        case 'F':
            n.op = Op::Fixed;
            wd(true);
            break;
        case 'E': {
            skipws();
            char nx = pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
            if (nx == 'S') {
                ++pos_;
                n.op = Op::Sci;
            } else if (nx == 'N') {
                ++pos_;
                n.op = Op::Eng;
            } else {
                n.op = Op::Exp;
            }
            wd(true);
            break;
        }
        case 'D':
            n.op = Op::DExp;
            wd(true);
            break;
        case 'G':
            n.op = Op::Gen;
            wd(true);
            break;
        case 'A':
            n.op = Op::Alpha;
            n.w = optnumber();
            break;
        case 'L':
            n.op = Op::Logical;
            n.w = optnumber();
            break;
        case 'T': {
            skipws();
            char nx = pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
            if (nx == 'L') {
                ++pos_;
                n.op = Op::TabLeft;
            } else if (nx == 'R') {
                ++pos_;
                n.op = Op::TabRight;
            } else {
                n.op = Op::Tab;
            }
            // The column or distance is mandatory, unlike the widths of A, L and I, so a bare "T"
            // throws.
            n.w = number();
            break;
        }
        case 'S': {
            skipws();
            char nx = pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_]))) : '\0';
            if (nx == 'P') {
                ++pos_;
                n.op = Op::SignPlus;
            } else {
                // S and SS give the same node; the second S is consumed so that it isn't parsed as
                // another descriptor.
                if (nx == 'S') ++pos_;
                n.op = Op::SignDefault;
            }
            break;
        }
        case 'B':  // BN / BZ: input only
        {
            char nx = upper();
            if (nx != 'N' && nx != 'Z') fail("unknown descriptor B");
            n.op = nx == 'N' ? Op::BlankNull : Op::BlankZero;
            break;
        }
        default:
            fail("unknown edit descriptor");
        }
        return n;
    }

    // Not owned, so the text must outlive the parser. Nodes copy their literal text, which lets
    // the resulting Format outlive it.
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

// The cache is thread_local, so it needs no lock, and a returned reference is valid only while the
// calling thread lives. Entries are never evicted, so memory grows with the number of distinct
// texts. The key is the exact text: "(I5)" and "(i5)" are parsed separately.
const Format& cachedformat(std::string_view text)
{
    thread_local std::unordered_map<std::string, std::unique_ptr<Format>> cache;
    auto it = cache.find(std::string(text));
    if (it != cache.end()) return *it->second;
    // A malformed text throws here, before anything is stored, so it is parsed again and throws
    // again on each call.
    auto f = std::make_unique<Format>(Parser(text).parse());
    // Taken before the move empties f; the Format stays at the same heap address when the map
    // rehashes.
    const Format& ref = *f;
    cache.emplace(std::string(text), std::move(f));
    return ref;
}


}  // namespace marvex::fmtparse
