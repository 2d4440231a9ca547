// Reading the card pages of the guide (see cardtables_guide.hpp).
#include "cardtables_guide.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "deck/codes.hpp"

namespace marvex::testing {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, not an error, so such a page simply adds no
// cards.
std::vector<std::string> guide_lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // Where getline leaves the carriage return of a CRLF page, it would stay on the keyword
        // and guide_cardheading would reject the heading.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string guide_trim(std::string_view s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

// The trim comes after the backticks are gone, so blanks just inside them go too.
std::string guide_nobackticks(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '`') out += c;
    return guide_trim(out);
}

// A cell is stored when the bar after it is met: the text before the first bar and after the last
// one is dropped. "| 2 | 9-16 | ID |" gives "2", "9-16" and "ID".
std::vector<std::string> guide_cells(std::string_view row)
{
    std::vector<std::string> cells;
    std::string cell;
    bool first = true;
    for (char c : row) {
        if (c == '|') {
            if (!first) cells.push_back(guide_trim(cell));
            first = false;
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// A card section's heading: "## KEYWORD", the keyword in upper case, digits, '%' and '*'.
bool guide_cardheading(std::string_view line, std::string& card)
{
    if (line.rfind("## ", 0) != 0) return false;
    std::string kw = guide_trim(line.substr(3));
    // A keyword fills at most the 8 columns of its field; a longer or mixed-case heading is an
    // ordinary section. The output argument is written only on success.
    if (kw.empty() || kw.size() > 8) return false;
    for (char c : kw)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '%' ||
              c == '*'))
            return false;
    card = kw;
    return true;
}

// The line of the card a field table describes, from the text since the table before it:
// "Line 2", "Line 2, optional", "Lines 2, 3 and 4" name it; else the card line for the
// first table, and the line after the previous table's otherwise.
int guide_tableline(const std::string& between, int tables, int lastline)
{
    static const std::regex mention(R"((^|\n)Lines? (\d+))");
    std::smatch m;
    int line = 0;
    for (auto it = std::sregex_iterator(between.begin(), between.end(), mention); it != std::sregex_iterator(); ++it)
        line = std::stoi((*it)[2]);
    if (line > 0) return line;
    return tables == 0 ? 1 : lastline + 1;
}

// Walks the page once as a small state machine. The order of the tests matters: fences come first,
// so that headings and table bars inside an example are kept as card text and not parsed.
void guide_readpage(Guide& g, const fs::path& path)
{
    const std::string page = path.stem().string();
    const std::vector<std::string> lines = guide_lines(path);
    GuideCard* card = nullptr;
    std::string between;  // the text since the last table of the section
    int tables = 0, lastline = 1;
    bool intable = false, incode = false, inused = false;
    int tableline = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const int docline = static_cast<int>(i) + 1;
        if (l.rfind("```", 0) == 0) {
            incode = !incode;
            if (incode && card) card->examples.emplace_back();
            continue;
        }
        if (incode) {
            if (card) card->examples.back().push_back(l);
            continue;
        }
        std::string kw;
        if (guide_cardheading(l, kw)) {
            g.cards.push_back({page, kw, docline, {}, {}});
            // The pointer goes into a vector that may reallocate when it grows, so it is taken
            // anew after each push_back and nothing else may add to g.cards while it is in use.
            card = &g.cards.back();
            between.clear();
            tables = 0;
            lastline = 1;
            intable = inused = false;
            continue;
        }
        if (l.rfind("## ", 0) == 0) {
            card = nullptr;  // a section of the page that is no card
            continue;
        }
        if (!card) continue;
        // The paragraph runs until a blank line, "See also:" or a table row. The line that ends it
        // falls through to the tests below, so a field table directly after it is still
        // recognised.
        if (inused) {
            if (guide_trim(l).empty() || l.rfind("See also:", 0) == 0 || l.rfind("|", 0) == 0) {
                inused = false;
            } else {
                card->usedwith += " " + guide_trim(l);
                continue;
            }
        }
        if (l.rfind("Used with:", 0) == 0) {
            card->usedwith = guide_trim(l.substr(10));
            inused = true;
            continue;
        }
        if (l.rfind("| Field | Columns | Value |", 0) == 0) {
            tableline = guide_tableline(between, tables, lastline);
            ++tables;
            lastline = tableline;
            intable = true;
            between.clear();
            continue;
        }
        if (intable) {
            // The first line after the table falls through into the text between tables, since it
            // may itself name the line of the next one.
            if (l.rfind("|", 0) != 0) {
                intable = false;
            } else {
                const std::vector<std::string> cells = guide_cells(l);
                // Skips the "---" separator and rows that do not start with a field number. stoi
                // stops at the first non-digit, so a row for fields "4-9" is recorded under field
                // 4 alone.
                if (cells.size() >= 5 && !cells[0].empty() && std::isdigit(static_cast<unsigned char>(cells[0][0]))) {
                    const int field = std::stoi(cells[0]);
                    g.fields.push_back({page, card->card, tableline, field, guide_nobackticks(cells[2]), cells[4], docline});
                }
                continue;
            }
        }
        // The newline keeps each line's start visible to guide_tableline, which accepts a mention
        // only there.
        between += l + "\n";
    }
}

// The table of the card reference page that names the groups of solution types:
// | Phrase | Solution types |, the types written as `SOL X`.
void guide_readphrases(Guide& g, const fs::path& path)
{
    const std::vector<std::string> lines = guide_lines(path);
    bool intable = false;
    for (const std::string& l : lines) {
        if (l.rfind("| Phrase | Solution types |", 0) == 0) {
            intable = true;
            continue;
        }
        if (!intable) continue;
        if (l.rfind("|", 0) != 0) break;
        const std::vector<std::string> cells = guide_cells(l);
        if (cells.size() < 2 || cells[0].rfind("---", 0) == 0) continue;
        std::vector<std::string> unknown;
        // An empty guide has no phrases, so a group can be defined only by `SOL X` words, not
        // through another group.
        Guide none;
        const SolSet set = guideuses(none, cells[1], &unknown);
        for (const std::string& u : unknown) g.problems.push_back("README.md phrase \"" + cells[0] + "\": no type " + u);
        g.phrases.emplace_back(guide_nobackticks(cells[0]), set);
    }
    // Longest first, because guideuses blanks each phrase it finds: a short phrase contained in a
    // longer one would otherwise consume part of it and the longer would no longer match.
    std::sort(g.phrases.begin(), g.phrases.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

Guide guide_read()
{
    Guide g;
    const fs::path dir = fs::path(MARVEX_SOURCE_DIR) / "docs" / "cards";
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".md" && e.path().filename() != "README.md") pages.push_back(e.path());
    // Directory order is unspecified; sorting fixes which page comes first when guideexample or
    // guidefield takes the first match.
    std::sort(pages.begin(), pages.end());
    for (const fs::path& p : pages) guide_readpage(g, p);
    guide_readphrases(g, dir / "README.md");
    return g;
}

}  // namespace

// The guide is read on the first call and kept until the program ends, so pointers from guidefield
// into it stay valid. A missing directory throws from that call.
const Guide& guide()
{
    static const Guide g = guide_read();
    return g;
}

// Group phrases are resolved first, then the single `SOL X` words left in the text. Unmatched
// words go to `unknown`, or are ignored when it is null.
SolSet guideuses(const Guide& g, std::string_view textin, std::vector<std::string>* unknown)
{
    std::string text = guide_nobackticks(textin);
    SolSet set;
    for (const auto& [phrase, members] : g.phrases) {
        for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at)) {
            set = set | members;
            // Blanks of equal length keep the phrase from matching again, which ends the loop, and
            // keep the words on either side from running together.
            text.replace(at, phrase.size(), std::string(phrase.size(), ' '));
        }
    }
    static const std::regex sol(R"(\bSOL ([A-Z0-9]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sol); it != std::sregex_iterator(); ++it) {
        const std::string word = (*it)[1];
        bool found = false;
        for (const WordCode& w : soltypewords)
            if (!w.word.empty() && w.word == word) {
                set = set | SolSet{static_cast<SolType>(w.code)};
                found = true;
            }
        if (!found && unknown) unknown->push_back(word);
    }
    return set;
}

// Returns the first example holding the card, cut after the card's own continuation lines. The
// cards before it stay, and the result has no lines when no example shows the card.
GuideExample guideexample(const Guide& g, std::string_view card)
{
    auto iscard = [&](const std::string& l) {
        // The blank after the keyword keeps LENDEF from matching a LENDEF1 line. It also means
        // that "OUTJONESYES", with its word glued on, is not found as OUTJONES.
        return l.size() >= card.size() && l.compare(0, card.size(), card) == 0 &&
               (l.size() == card.size() || l[card.size()] == ' ');
    };
    auto iscontinuation = [](const std::string& l) {
        return l.empty() || l[0] == ' ' || l[0] == '%' || l[0] == '*' || l[0] == '+' || l[0] == '$';
    };
    for (const GuideCard& c : g.cards) {
        if (c.card != card) continue;
        for (const std::vector<std::string>& ex : c.examples) {
            for (std::size_t i = 0; i < ex.size(); ++i) {
                if (!iscard(ex[i])) continue;
                std::size_t end = i + 1;
                while (end < ex.size() && iscontinuation(ex[end]) && ex[end].rfind("$", 0) != 0) ++end;
                GuideExample out;
                // The ruler line of an example ("$--1--->") is no card.
                for (std::size_t k = 0; k < end; ++k) {
                    if (ex[k].rfind("$", 0) == 0) continue;
                    // The index counts the lines kept, not those of the page: with a ruler, a
                    // SURFACE card and then the LENS card sought, i is 2 but cardline is 1.
                    if (k == i) out.cardline = out.lines.size();
                    out.lines.push_back(ex[k]);
                }
                return out;
            }
        }
    }
    return {};
}

// Null means the guide has no such row. The pointer refers into g.fields and lasts only as long as
// that vector is unchanged.
const GuideField* guidefield(const Guide& g, std::string_view card, int line, int field)
{
    for (const GuideField& f : g.fields)
        if (f.card == card && f.line == line && f.field == field) return &f;
    return nullptr;
}

}  // namespace marvex::testing
