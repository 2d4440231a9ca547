// The maintainers' map (docs/internals.md) against the code: every src/ and tests/ path it
// writes exists, every routine, field and type it names in backticks occurs in the code,
// and its channel table has a row for every channel number of the unit table and of the
// named channel constants. A page that names files and routines cannot go stale unnoticed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace marvex::testing {
namespace {

namespace fs = std::filesystem;

std::string internalsread(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string internalspage()
{
    return internalsread(fs::path(MARVEX_SOURCE_DIR) / "docs" / "internals.md");
}

// The texts between backticks, in page order.
std::vector<std::string> internalsspans(const std::string& page)
{
    std::vector<std::string> spans;
    for (std::size_t at = page.find('`'); at != std::string::npos;) {
        const std::size_t end = page.find('`', at + 1);
        if (end == std::string::npos) break;
        spans.push_back(page.substr(at + 1, end - at - 1));
        at = page.find('`', end + 1);
    }
    return spans;
}

// A path of the checkout whose file must exist.
bool internalsispath(std::string_view span)
{
    return span.starts_with("src/") || span.starts_with("tests/");
}

// A file name or a part of one (`tools/...`, `_opd_grd_`, `check.txt`): no code name.
bool internalsisfilename(std::string_view span)
{
    return span.find('/') != std::string_view::npos || span.front() == '_' ||
           span.ends_with(".txt") || span.ends_with(".md") || span.ends_with(".csv");
}

// A path with a placeholder (`<family>`, `*`) stands for several files and is not checked.
bool internalsplaceholder(std::string_view span)
{
    return span.find_first_of("<>*%") != std::string_view::npos;
}

// The names a span holds that must occur in the code: a call `name(args)` gives its name; a
// span of one word, or of words joined by '.', '::' or an index, gives each word. Card and
// PARAM words (all capitals), shell lines and file names give none.
std::vector<std::string> internalsnames(std::string_view span)
{
    std::vector<std::string> names;
    if (span.empty() || internalsplaceholder(span) || internalsisfilename(span)) return names;
    if (span.front() == '-' || span.front() == '$' || span.front() == '.') return names;
    static const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
    const std::size_t paren = span.find('(');
    if (span.find(' ') != std::string_view::npos && (paren == std::string_view::npos || span.find(' ') < paren))
        return names;
    const std::string head(span.substr(0, paren));
    for (std::sregex_iterator it(head.begin(), head.end(), word), last; it != last; ++it) {
        const std::string w = it->str();
        const bool capitals = w.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        if (!capitals) names.push_back(w);
    }
    return names;
}

bool internalswordchar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier-like words of a text ([A-Za-z_][A-Za-z0-9_]*), found by one pass over its
// characters: the code is megabytes long.
void internalsaddwords(const std::string& text, std::set<std::string>& words)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!internalswordchar(text[i])) {
            ++i;
            continue;
        }
        // A run of word characters; its leading digits start no word ("0x1F" gives "x1F").
        std::size_t end = i;
        while (end < text.size() && internalswordchar(text[end])) ++end;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i < end) words.emplace(text, i, end - i);
        i = end;
    }
}

// Every identifier-like word of the code: the sources, tests and tools, and the build files.
std::set<std::string> internalscodewords()
{
    std::set<std::string> words;
    const fs::path top(MARVEX_SOURCE_DIR);
    for (const char* dir : {"src", "tests", "tools"})
        for (const auto& entry : fs::recursive_directory_iterator(top / dir)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".hpp" || ext == ".py" || ext == ".sh" || ext == ".cmake")
                internalsaddwords(internalsread(entry.path()), words);
        }
    for (const char* file : {"CMakeLists.txt", "Makefile"}) internalsaddwords(internalsread(top / file), words);
    return words;
}

// The channel numbers of the first column of the page's channel table (section 4): single
// numbers, lists "64, 65" and ranges "57-59".
std::set<int> internalschannels(const std::string& page)
{
    std::set<int> units;
    const std::size_t from = page.find("## 4. Channels");
    const std::size_t to = page.find("\n## 5.", from);
    if (from == std::string::npos) return units;
    std::istringstream in(page.substr(from, to == std::string::npos ? std::string::npos : to - from));
    static const std::regex row(R"(^\| ([0-9][0-9, -]*) \|)");
    static const std::regex part(R"(([0-9]+)(-([0-9]+))?)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        const std::string cell = m[1].str();
        for (std::sregex_iterator it(cell.begin(), cell.end(), part), last; it != last; ++it) {
            const int lo = std::stoi((*it)[1].str());
            const int hi = (*it)[3].matched ? std::stoi((*it)[3].str()) : lo;
            for (int u = lo; u <= hi; ++u) units.insert(u);
        }
    }
    return units;
}

// The channel numbers the code gives a role: the fields of the unit table (flags of 0 are
// no channels) and every `constexpr int k...Unit = n` constant under src/.
std::set<int> internalscodechannels()
{
    std::set<int> units;
    const fs::path src = fs::path(MARVEX_SOURCE_DIR) / "src";
    const std::string table = internalsread(src / "common" / "unittable.hpp");
    static const std::regex field(R"(\b[a-z0-9]+ = ([0-9]+))");
    for (std::sregex_iterator it(table.begin(), table.end(), field), last; it != last; ++it)
        if (const int u = std::stoi((*it)[1].str()); u > 0) units.insert(u);
    static const std::regex constant(R"(\bk[A-Za-z0-9]*Unit = ([0-9]+)(?![.0-9]))");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::istringstream text(internalsread(entry.path()));
        // Only the lines that can hold such a constant go through the expression.
        for (std::string line; std::getline(text, line);) {
            if (line.find("Unit = ") == std::string::npos) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), constant), last; it != last; ++it)
                if (const int u = std::stoi((*it)[1].str()); u > 0) units.insert(u);
        }
    }
    return units;
}

TEST(InternalsPathsTest, NamesTakenFromSpans)
{
    struct Case {
        const char* span;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"readdeck", {"readdeck"}},
        {"ctx.units.report", {"ctx", "units", "report"}},
        {"surftab.gratslot[s]", {"surftab", "gratslot", "s"}},
        {"forrowblocks(n, body)", {"forrowblocks"}},
        {"Next::Read", {"Next", "Read"}},
        {"RunContext", {"RunContext"}},
        {"SOL", {}},
        {"PARAM OLDROC", {}},
        {"make test", {}},
        {"--help", {}},
        {"<job>.fit", {}},
        {"src/run/stop.hpp", {}},
        {"src/deck/cards_<family>.cpp", {}},
        {"tools/gtest_suites.cmake", {}},
        {"_opd_grd_", {}},
        {"check.txt", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(internalsnames(c.span), c.names) << c.span;
}

TEST(InternalsPathsTest, ChannelCellsGiveTheirNumbers)
{
    const std::string page = "## 4. Channels\n\n| Unit | Name |\n|---|---|\n| 6 | `screen` |\n| 57-59 | x |\n"
                             "| 64, 65 | y |\n| 1200 | z |\n\n## 5. Files\n\n| 7 | not a channel row |\n";
    EXPECT_EQ(internalschannels(page), (std::set<int>{6, 57, 58, 59, 64, 65, 1200}));
}

TEST(InternalsPathsTest, EveryPathOnThePageExists)
{
    const std::string page = internalspage();
    ASSERT_FALSE(page.empty()) << "docs/internals.md cannot be read";
    int checked = 0;
    for (const std::string& span : internalsspans(page)) {
        if (!internalsispath(span) || internalsplaceholder(span)) continue;
        ++checked;
        EXPECT_TRUE(fs::exists(fs::path(MARVEX_SOURCE_DIR) / span)) << "docs/internals.md names " << span
                                                                    << ", which is not there";
    }
    EXPECT_GT(checked, 0);
}

TEST(InternalsPathsTest, EveryNameOnThePageOccursInTheCode)
{
    const std::string page = internalspage();
    ASSERT_FALSE(page.empty()) << "docs/internals.md cannot be read";
    const std::set<std::string> words = internalscodewords();
    std::set<std::string> missing;
    for (const std::string& span : internalsspans(page))
        for (const std::string& name : internalsnames(span))
            if (!words.contains(name)) missing.insert(name);
    EXPECT_TRUE(missing.empty()) << "docs/internals.md names what the code does not have: "
                                 << ::testing::PrintToString(missing);
}

TEST(InternalsPathsTest, ChannelTableHasEveryChannelOfTheCode)
{
    const std::string page = internalspage();
    ASSERT_FALSE(page.empty()) << "docs/internals.md cannot be read";
    const std::set<int> listed = internalschannels(page);
    const std::set<int> code = internalscodechannels();
    ASSERT_FALSE(code.empty());
    for (int u : code) EXPECT_TRUE(listed.contains(u)) << "channel " << u << " has no row in docs/internals.md";
    for (int u : listed) EXPECT_TRUE(code.contains(u)) << "docs/internals.md lists channel " << u << ", which the code does not give a role";
}

}  // namespace
}  // namespace marvex::testing
