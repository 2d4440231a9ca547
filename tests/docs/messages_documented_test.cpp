// The message reference of the user's guide (docs/messages.md) against the engine's
// sources: every string literal of src/ that reads as a warning or an error text is on the
// page, so the page cannot fall behind the code. The scanner lexes each source file as C++
// (comments, character literals, escapes, raw strings, adjacent literals joined as the
// compiler joins them) and, on a failure, names every missing text with its file and line,
// so that one run tells a writer everything to add.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace marvex::testing {
namespace {

struct MsgDocLiteral {
    std::string text;  // the literal's characters, escapes decoded, adjacent literals joined
    int line = 0;      // the line of its first piece
};

bool msgdoc_identchar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool msgdoc_alnum(char c)
{
    return msgdoc_identchar(c) && c != '_';
}

// The C++ lexer of the scan: only what decides where string literals are.
class MsgDocLexer {
public:
    explicit MsgDocLexer(std::string_view src) : s_(src) {}

    std::vector<MsgDocLiteral> literals()
    {
        while (pos_ < s_.size()) step();
        flush();
        return out_;
    }

private:
    char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    void advance(std::size_t n = 1)
    {
        for (std::size_t k = 0; k < n && pos_ < s_.size(); ++k) {
            if (s_[pos_] == '\n') {
                ++line_;
                linestart_ = true;
            }
            ++pos_;
        }
    }

    void flush()
    {
        if (pending_) out_.push_back(current_);
        pending_ = false;
        current_ = MsgDocLiteral{};
    }

    // A string literal's text: the first piece starts a literal, an adjacent one extends it.
    void add(const std::string& text, int line)
    {
        if (!pending_) {
            current_.text.clear();
            current_.line = line;
            pending_ = true;
        }
        current_.text += text;
    }

    void step()
    {
        const char c = s_[pos_];
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            advance();
            return;
        }
        if (c == '/' && at(pos_ + 1) == '/') {
            while (pos_ < s_.size() && s_[pos_] != '\n') advance();
            return;
        }
        if (c == '/' && at(pos_ + 1) == '*') {
            const std::size_t end = s_.find("*/", pos_ + 2);
            advance((end == std::string_view::npos ? s_.size() : end + 2) - pos_);
            return;
        }
        const bool first = linestart_;
        linestart_ = false;
        if (c == '#' && first) {
            directive();
            return;
        }
        if (c == '"') {
            quoted('"');
            return;
        }
        if (c == '\'') {
            flush();
            quoted('\'');
            return;
        }
        if (msgdoc_identchar(c) && !(c >= '0' && c <= '9')) {
            identifier();
            return;
        }
        if ((c >= '0' && c <= '9') || (c == '.' && at(pos_ + 1) >= '0' && at(pos_ + 1) <= '9')) {
            number();
            return;
        }
        flush();
        advance();
    }

    // #include names a header, not a text; other directives are lexed as code.
    void directive()
    {
        flush();
        std::size_t p = pos_ + 1;
        while (at(p) == ' ' || at(p) == '\t') ++p;
        if (s_.substr(p, 7) == "include") {
            while (pos_ < s_.size() && s_[pos_] != '\n') advance();
            return;
        }
        advance();
    }

    // An identifier, or the encoding prefix of a literal (u8, u, U, L) and the R of a raw
    // string; a prefix joins adjacent literals as the compiler does.
    void identifier()
    {
        std::size_t p = pos_;
        while (msgdoc_identchar(at(p))) ++p;
        const std::string_view id = s_.substr(pos_, p - pos_);
        const char next = at(p);
        const bool encoding = id == "u8" || id == "u" || id == "U" || id == "L";
        const bool raw = id == "R" || id == "u8R" || id == "uR" || id == "UR" || id == "LR";
        if (next == '"' && raw) {
            advance(p - pos_);
            rawstring();
            return;
        }
        if (next == '"' && encoding) {
            advance(p - pos_);
            quoted('"');
            return;
        }
        if (next == '\'' && encoding) {
            flush();
            advance(p - pos_);
            quoted('\'');
            return;
        }
        flush();
        advance(p - pos_);
    }

    // A pp-number: digits, letters, dots, digit separators and exponent signs.
    void number()
    {
        flush();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            const char prev = pos_ > 0 ? s_[pos_ - 1] : '\0';
            if (msgdoc_identchar(c) || c == '.') {
                advance();
            } else if (c == '\'' && msgdoc_alnum(at(pos_ + 1))) {
                advance();
            } else if ((c == '+' || c == '-') && (prev == 'e' || prev == 'E' || prev == 'p' || prev == 'P')) {
                advance();
            } else {
                break;
            }
        }
    }

    static char simpleescape(char c)
    {
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        default: return c;  // \" \' \\ \? and anything unusual stand for themselves
        }
    }

    // A quoted literal from its opening quote; a string (not a character literal) becomes
    // a piece of the current literal. A user-defined suffix ("..."sv) is passed over.
    void quoted(char quote)
    {
        const int line = line_;
        advance();
        std::string text;
        while (pos_ < s_.size() && s_[pos_] != quote && s_[pos_] != '\n') {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) {
                const char e = s_[pos_ + 1];
                if (e == '\n') {  // a line splice
                    advance(2);
                    continue;
                }
                if (e == 'x') {
                    std::size_t p = pos_ + 2;
                    int v = 0;
                    while (std::isxdigit(static_cast<unsigned char>(at(p)))) {
                        const char h = at(p++);
                        v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    }
                    text += static_cast<char>(v);
                    advance(p - pos_);
                    continue;
                }
                if (e >= '0' && e <= '7') {
                    std::size_t p = pos_ + 1;
                    int v = 0;
                    for (int k = 0; k < 3 && at(p) >= '0' && at(p) <= '7'; ++k) v = v * 8 + (at(p++) - '0');
                    text += static_cast<char>(v);
                    advance(p - pos_);
                    continue;
                }
                text += simpleescape(e);
                advance(2);
                continue;
            }
            text += s_[pos_];
            advance();
        }
        advance();  // the closing quote
        if (quote == '"') {
            while (msgdoc_identchar(at(pos_))) advance();
            add(text, line);
        }
    }

    // R"delim( ... )delim" from its opening quote.
    void rawstring()
    {
        const int line = line_;
        advance();
        std::size_t open = s_.find('(', pos_);
        if (open == std::string_view::npos) {
            advance(s_.size() - pos_);
            return;
        }
        const std::string close = ")" + std::string(s_.substr(pos_, open - pos_)) + "\"";
        const std::size_t end = s_.find(close, open + 1);
        const std::size_t stop = end == std::string_view::npos ? s_.size() : end;
        const std::string text(s_.substr(open + 1, stop - open - 1));
        advance((end == std::string_view::npos ? s_.size() : end + close.size()) - pos_);
        while (msgdoc_identchar(at(pos_))) advance();
        add(text, line);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool linestart_ = true;
    bool pending_ = false;
    MsgDocLiteral current_;
    std::vector<MsgDocLiteral> out_;
};

std::vector<MsgDocLiteral> msgdoc_literals(std::string_view src)
{
    return MsgDocLexer(src).literals();
}

std::string msgdoc_trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Runs of blanks and tabs as one blank; line ends are kept.
std::string msgdoc_collapse(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    if (blank) out += ' ';
    return out;
}

bool msgdoc_hasword(std::string_view text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool before = at == 0 || !msgdoc_identchar(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end == text.size() || !msgdoc_identchar(text[end]);
        if (before && after) return true;
    }
    return false;
}

// The rule of the page: a literal that holds "**", one of the words Warning, WARNING,
// Error, ERROR, warning, error, or "NOT found", "not found" or "CANCEL" is a message text.
bool msgdoc_ismessage(std::string_view literal)
{
    const std::string t = msgdoc_trim(literal);
    if (t.find("**") != std::string::npos) return true;
    for (std::string_view w : {"Warning", "WARNING", "Error", "ERROR", "warning", "error"})
        if (msgdoc_hasword(t, w)) return true;
    for (std::string_view w : {"NOT found", "not found", "CANCEL"})
        if (t.find(w) != std::string::npos) return true;
    return false;
}

// The quoted strings of a Fortran edit-descriptor format such as
// "(2X,'**Warning: mode#=',I5,' freq disp=',F8.3)": what the format writes. A string is
// quoted with ' or ", and its quote doubled stands for itself. Empty when the literal is no
// such format.
std::vector<std::string> msgdoc_formatstrings(std::string_view literal)
{
    std::vector<std::string> out;
    const std::string t = msgdoc_trim(literal);
    if (t.size() < 2 || t.front() != '(' || t.back() != ')' || t.find_first_of("'\"") == std::string::npos) return out;
    std::string text;
    char quote = 0;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        const char c = t[i];
        if (quote == 0) {
            if (c == '\'' || c == '"') quote = c;
            continue;
        }
        if (c == quote && i + 2 < t.size() && t[i + 1] == quote) {
            text += c;
            ++i;
        } else if (c == quote) {
            out.push_back(text);
            text.clear();
            quote = 0;
        } else {
            text += c;
        }
    }
    return out;
}

std::vector<std::string> msgdoc_textpieces(std::string_view literal);

// The pieces of a message text that the page must hold: the text split at printf
// conversions (the reason of " **Error: run stopped: %s") and line ends, each trimmed; a
// piece of asterisks, blanks and punctuation alone needs nothing. A Fortran format gives
// the pieces of the strings it writes.
std::vector<std::string> msgdoc_pieces(std::string_view literal)
{
    const std::vector<std::string> strings = msgdoc_formatstrings(literal);
    if (strings.empty()) return msgdoc_textpieces(literal);
    std::vector<std::string> out;
    for (const std::string& s : strings)
        for (std::string& p : msgdoc_textpieces(s)) out.push_back(std::move(p));
    return out;
}

std::vector<std::string> msgdoc_textpieces(std::string_view literal)
{
    std::vector<std::string> out;
    std::string piece;
    auto done = [&] {
        std::string t = msgdoc_collapse(msgdoc_trim(piece));
        if (std::any_of(t.begin(), t.end(), msgdoc_alnum)) out.push_back(t);
        piece.clear();
    };
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '\n') {
            done();
            continue;
        }
        if (c == '%') {
            std::size_t j = i + 1;
            while (j < literal.size() && ((literal[j] >= '0' && literal[j] <= '9') || literal[j] == '.')) ++j;
            if (j < literal.size() && std::string_view("sdifge").find(literal[j]) != std::string_view::npos) {
                done();
                i = j;
                continue;
            }
        }
        piece += c;
    }
    done();
    return out;
}

// The pieces of a message text that the page (blanks collapsed) does not hold.
std::vector<std::string> msgdoc_absent(std::string_view literal, const std::string& page)
{
    std::vector<std::string> out;
    for (const std::string& p : msgdoc_pieces(literal))
        if (page.find(p) == std::string::npos) out.push_back(p);
    return out;
}

// Literals that the rule calls messages but that are not messages: a keyword or heading
// written into an output file, a table's column title. Each names its file under src/, the
// start of the literal (trimmed; adjacent literals count as one, so a long heading is
// named by its first words) and why it is no message. Every line must still match a
// literal of its file (a test below checks it), so the list cannot outlive the code.
struct MsgDocExclusion {
    const char* file;
    const char* start;
    const char* why;
};

const std::vector<MsgDocExclusion> kMsgDocExclusions = {
    {"arrays/surfplot.cpp", "Node Position Error", "title of the quantity an OUTPLOT MAX plot shows"},
    {"nodal/nodalkinds.cpp", "Error", "column name of the nodal result files (node position error)"},
    {"nodal/nodalkinds.cpp", "Z Error", "column legend of the nodal result files"},
    {"nodal/nodalkinds.cpp", "Node Id,Raw FEA Z Disp,", "column header line of the ANSYSMCH nodal CSV files"},
    {"solids/fit3dreport.cpp", "\"Node  \",\"T-input", "column header of the 3-D temperature residual files"},
    {"actuators/actreport.cpp", "**bounded", "column label of the stroke table"},
    {"syswfe/sysactreport.cpp", "**TABLE-ACTUATION", "tag line of the system actuation table"},
    {"syswfe/sysactreport.cpp", "**bounded", "column label of the system stroke table"},
    {"eqngen/polycards.cpp", "**2", "the square in a DEQATN equation written to the equation file"},
};

std::string msgdoc_read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path msgdoc_root()
{
    return std::filesystem::path(MARVEX_SOURCE_DIR);
}

std::string msgdoc_page()
{
    return msgdoc_collapse(msgdoc_read(msgdoc_root() / "docs" / "messages.md"));
}

// Every .cpp and .hpp file under src/, by its path relative to src/, in name order.
std::vector<std::string> msgdoc_sourcefiles()
{
    std::vector<std::string> files;
    const std::filesystem::path src = msgdoc_root() / "src";
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".cpp" || ext == ".hpp") files.push_back(e.path().lexically_relative(src).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool msgdoc_matches(const MsgDocExclusion& x, std::string_view file, std::string_view literal)
{
    const std::string start = msgdoc_collapse(msgdoc_trim(x.start));
    return file == x.file && !start.empty() && msgdoc_collapse(msgdoc_trim(literal)).starts_with(start);
}

bool msgdoc_excluded(std::span<const MsgDocExclusion> list, std::string_view file, std::string_view literal)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const MsgDocExclusion& x) { return msgdoc_matches(x, file, literal); });
}

TEST(MessagesDocumentedTest, LexerFindsLiteralsAsTheCompilerSeesThem)
{
    struct Case {
        const char* name;
        const char* src;
        std::vector<std::pair<std::string, int>> want;
    };
    const Case cases[] = {
        {"comments hide quotes", "// \"not\" a literal\nint a; /* \"nor\n this\" */ f(\"yes\");",
         {{"yes", 3}}},
        {"escaped quotes", R"(f(" **Error: \"x\" is \\ bad\n");)", {{" **Error: \"x\" is \\ bad\n", 1}}},
        {"character literals", "c = '\"'; d = '\\''; s = \"after\";", {{"after", 1}}},
        {"adjacent literals join", "f(\" **Warning: one \"\n  \"two\" /* c */ \"three\");",
         {{" **Warning: one twothree", 1}}},
        {"separate literals stay apart", "f(\"a\", \"b\");", {{"a", 1}, {"b", 1}}},
        {"raw strings", "s = R\"x(a \"quoted\" ) text)x\"; t = u8R\"(b)\";", {{"a \"quoted\" ) text", 1}, {"b", 1}}},
        {"identifiers ending in R", "f(CQUADR, \"q\");", {{"q", 1}}},
        {"includes are no texts", "#include \"run/error.hpp\"\n  #  include <x>\nconst char* m = \"m\";", {{"m", 3}}},
        {"digit separators", "n = 1'000'000; s = \"x\";", {{"x", 1}}},
        {"encoding prefixes and suffixes", "a = u8\"p\" L\"q\"; b = \"r\"sv;", {{"pq", 1}, {"r", 1}}},
        {"hex and octal escapes", "s = \"\\x41\\102C\";", {{"ABC", 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, int>> got;
        for (const MsgDocLiteral& l : msgdoc_literals(c.src)) got.emplace_back(l.text, l.line);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(MessagesDocumentedTest, RuleTellsMessagesFromOtherTexts)
{
    struct Case {
        const char* literal;
        bool message;
    };
    const Case cases[] = {
        {" **Error, cannot find grid=", true},  {"  Warning: Grids with NO data are NOT used", true},
        {" File ", false},                      {" not found.", true},
        {"*** EXECUTION CANCELLED ***", true},  {"Errors", false},
        {"run/warnings.hpp", false},            {"error_code", false},
        {"an error", true},                     {"(A,I8)", false},
        {"HitMap file NOT found:", true},       {"**", true},
    };
    for (const Case& c : cases) EXPECT_EQ(msgdoc_ismessage(c.literal), c.message) << c.literal;
}

TEST(MessagesDocumentedTest, PageHoldsTextsWithBlanksCollapsed)
{
    const std::string page = msgdoc_collapse("```text\n **Error:   MODFILE Model file NOT found:\n <file>\n"
                                             " **Error: run stopped: <reason>\n```\n");
    EXPECT_TRUE(msgdoc_absent("  **Error: MODFILE Model file NOT found:", page).empty());
    EXPECT_TRUE(msgdoc_absent(" **Error: MODFILE  Model file", page).empty());
    EXPECT_TRUE(msgdoc_absent(" **Error: run stopped: %s\n", page).empty());
    EXPECT_TRUE(msgdoc_absent("  ******************************", page).empty());
    EXPECT_EQ(msgdoc_absent(" **Error: DFFILE FEA dist file NOT found:", page),
              (std::vector<std::string>{"**Error: DFFILE FEA dist file NOT found:"}));
    EXPECT_EQ(msgdoc_pieces("a %d b\nc OUTNAME% card"), (std::vector<std::string>{"a", "b", "c OUTNAME% card"}));
}

TEST(MessagesDocumentedTest, FortranFormatsGiveTheStringsTheyWrite)
{
    EXPECT_EQ(msgdoc_pieces("(2X,'**Warning: mode#=',I5,' freq disp=',F8.3)"),
              (std::vector<std::string>{"**Warning: mode#=", "freq disp="}));
    EXPECT_EQ(msgdoc_pieces("(/,2X,'can''t continue')"), (std::vector<std::string>{"can't continue"}));
    EXPECT_EQ(msgdoc_pieces("(2X,\"**Error: NOT found in solid\",\" Grid=\",I8)"),
              (std::vector<std::string>{"**Error: NOT found in solid", "Grid="}));
    EXPECT_TRUE(msgdoc_pieces("(/,'**',A15)").empty());
    EXPECT_EQ(msgdoc_pieces("(see the card) **Error"), (std::vector<std::string>{"(see the card) **Error"}));
}

TEST(MessagesDocumentedTest, ExclusionNamesItsFileAndTheStartOfTheLiteral)
{
    const MsgDocExclusion list[] = {{"nodal/heads.cpp", "Node Id,Raw  Error", "a CSV column title"}};
    EXPECT_TRUE(msgdoc_excluded(list, "nodal/heads.cpp", "  Node Id,Raw Error <waves>,Area"));
    EXPECT_FALSE(msgdoc_excluded(list, "nodal/other.cpp", "Node Id,Raw Error <waves>,Area"));
    EXPECT_FALSE(msgdoc_excluded(list, "nodal/heads.cpp", " **Error: Node Id,Raw Error"));
}

TEST(MessagesDocumentedTest, EveryMessageOfTheSourcesIsOnThePage)
{
    const std::string page = msgdoc_page();
    ASSERT_FALSE(page.empty()) << "docs/messages.md is missing or empty";
    std::ostringstream missing;
    int count = 0;
    for (const std::string& file : msgdoc_sourcefiles()) {
        const std::string src = msgdoc_read(msgdoc_root() / "src" / file);
        for (const MsgDocLiteral& l : msgdoc_literals(src)) {
            if (!msgdoc_ismessage(l.text) || msgdoc_excluded(kMsgDocExclusions, file, l.text)) continue;
            for (const std::string& piece : msgdoc_absent(l.text, page)) {
                missing << "  src/" << file << ":" << l.line << ": \"" << piece << "\"\n";
                ++count;
            }
        }
    }
    EXPECT_EQ(count, 0) << count << " message texts of the sources are not on docs/messages.md (add an entry "
                        << "that shows each, or, for a text that is no message, a line to kMsgDocExclusions):\n"
                        << missing.str();
}

TEST(MessagesDocumentedTest, EveryExclusionIsAMessageLiteralOfItsFile)
{
    for (const MsgDocExclusion& x : kMsgDocExclusions) {
        const std::string src = msgdoc_read(msgdoc_root() / "src" / x.file);
        bool found = false;
        for (const MsgDocLiteral& l : msgdoc_literals(src))
            found = found || (msgdoc_ismessage(l.text) && msgdoc_matches(x, x.file, l.text));
        EXPECT_TRUE(found) << "the exclusion \"" << x.start << "\" of src/" << x.file
                           << " starts no message literal of that file: remove it";
    }
}

}  // namespace
}  // namespace marvex::testing
