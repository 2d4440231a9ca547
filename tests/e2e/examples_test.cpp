// The worked examples are tests: every folder examples/<name>/ holds a check.txt that says
// which decks to run and which numbers the run must give. Each example is run from a
// scratch copy of its folder through the engine binary, and every line of its check.txt
// is checked:
//   run <deck file>                                         exit status 0 and End-of-Job
//   value <file> <n> <expected> <tolerance> <text>          n-th number after <text>
//   exists <file>                                           the file was written
// A folder without check.txt, or one whose check.txt runs nothing or checks no number,
// fails, so that no example can go unchecked. After the runs, every line that the
// example's README quotes in a code block must be found in the files the runs left (the
// deck and inputs, the report, the written files) or on their screens, by the rules of
// examplequotes.hpp, so that no quote outlives the output it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_read.hpp"
#include "examplequotes.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::examplenumberlength;
using testing::QuoteSource;
using testing::ReadmeQuote;
using testing::runbinary;
using testing::TempDir;

// One line of check.txt that asks for something.
struct ExampleCheckLine {
    enum class Kind { Run, Value, Exists };
    Kind kind = Kind::Run;
    int lineno = 0;
    std::string file;  // the deck of a run, the file of a value or an exists check
    int n = 0;         // value: the n-th number after the text
    double expected = 0.0;
    double tolerance = 0.0;
    std::string text;  // value: the text that ends just before the numbers
};

std::string_view exchk_trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The next blank-separated word of `rest`, which loses it and the blanks before it.
std::string exchk_nextword(std::string_view& rest)
{
    rest = exchk_trimmed(rest);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    std::string word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
}

// Parses one line of check.txt. Returns false for a blank or comment line; a line that asks
// for nothing the test knows sets `error`.
bool exchk_parseline(std::string_view line, int lineno, ExampleCheckLine& out, std::string& error)
{
    error.clear();
    std::string_view rest = exchk_trimmed(line);
    if (rest.empty() || rest.front() == '#') return false;
    out = ExampleCheckLine{};
    out.lineno = lineno;
    const std::string word = exchk_nextword(rest);
    out.file = exchk_nextword(rest);
    if (word == "run" || word == "exists") {
        out.kind = word == "run" ? ExampleCheckLine::Kind::Run : ExampleCheckLine::Kind::Exists;
        if (out.file.empty() || !exchk_trimmed(rest).empty()) error = "'" + word + "' takes one file name";
        return true;
    }
    if (word != "value") {
        error = "unknown check '" + word + "' (run, value or exists)";
        return true;
    }
    out.kind = ExampleCheckLine::Kind::Value;
    const std::string n = exchk_nextword(rest), expected = exchk_nextword(rest), tolerance = exchk_nextword(rest);
    out.text = std::string(exchk_trimmed(rest));
    if (out.text.empty()) {
        error = "'value' takes <file> <n> <expected> <tolerance> <text>";
    } else if (!readint(n, out.n) || out.n < 1) {
        error = "'" + n + "' is not a number position (1, 2, ...)";
    } else if (isblankfield(expected) || !readreal(expected, 0, out.expected)) {
        error = "'" + expected + "' is not a number";
    } else if (isblankfield(tolerance) || !readreal(tolerance, 0, out.tolerance) || out.tolerance < 0.0) {
        error = "'" + tolerance + "' is not a tolerance";
    }
    return true;
}

// Every number of `s`, in order, wherever blanks, commas or other text separate them.
std::vector<double> exchk_numbersin(std::string_view s)
{
    std::vector<double> values;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = examplenumberlength(s, i);
        if (len == 0) {
            ++i;
            continue;
        }
        std::string text(s.substr(i, len));
        std::replace(text.begin(), text.end(), 'd', 'D');
        double v = 0.0;
        if (readreal(text, 0, v)) values.push_back(v);
        i += len;
    }
    return values;
}

std::vector<std::string> exchk_linesof(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The folders of examples/, sorted: one test each.
std::vector<std::string> exchk_folders()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(MARVEX_SOURCE_DIR) / "examples", ec)) {
        if (e.is_directory()) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the checks of one example in `dir`; failures name the example and the line.
class ExampleCheckRun {
public:
    ExampleCheckRun(std::string name, fs::path dir) : name_(std::move(name)), dir_(std::move(dir)) {}

    // False when a run failed: the checks after it would only repeat the failure.
    bool check(const ExampleCheckLine& c)
    {
        switch (c.kind) {
        case ExampleCheckLine::Kind::Run: return run(c);
        case ExampleCheckLine::Kind::Value: value(c); return true;
        case ExampleCheckLine::Kind::Exists:
            EXPECT_TRUE(fs::exists(dir_ / c.file)) << where(c) << c.file << " was not written";
            return true;
        }
        return true;
    }

    std::string where(const ExampleCheckLine& c) const
    {
        return "examples/" + name_ + "/check.txt:" + std::to_string(c.lineno) + ": ";
    }

    // The screens of the runs so far, in order.
    const std::vector<std::string>& screens() const { return screens_; }

private:
    // Ten significant digits: enough to see a difference, without the noise of binary fractions.
    static std::string shown(double v)
    {
        std::ostringstream out;
        out << std::setprecision(10) << v;
        return out.str();
    }

    bool run(const ExampleCheckLine& c)
    {
        const auto r = runbinary(dir_, {c.file});
        screens_.push_back(r.screen);
        const bool ended = r.screen.find("End-of-Job") != std::string::npos;
        EXPECT_TRUE(r.status == 0 && ended) << where(c) << "the run of " << c.file << " ended with exit status "
                                            << r.status << (ended ? "" : " and no End-of-Job") << "; screen:\n"
                                            << r.screen;
        return r.status == 0 && ended;
    }

    void value(const ExampleCheckLine& c)
    {
        const fs::path file = dir_ / c.file;
        if (!fs::exists(file)) {
            ADD_FAILURE() << where(c) << c.file << " was not written";
            return;
        }
        for (const std::string& line : exchk_linesof(file)) {
            const std::size_t at = line.find(c.text);
            if (at == std::string::npos) continue;
            const std::vector<double> numbers = exchk_numbersin(std::string_view(line).substr(at + c.text.size()));
            if (numbers.size() < static_cast<std::size_t>(c.n)) {
                ADD_FAILURE() << where(c) << c.file << ": the line\n" << line << "\nholds " << numbers.size()
                              << " numbers after \"" << c.text << "\", not " << c.n;
                return;
            }
            const double found = numbers[static_cast<std::size_t>(c.n - 1)];
            EXPECT_LE(std::fabs(found - c.expected), c.tolerance)
                << where(c) << c.file << ": number " << c.n << " after \"" << c.text << "\" is " << shown(found)
                << ", expected " << shown(c.expected) << " +- " << shown(c.tolerance) << ", on the line\n" << line;
            return;
        }
        ADD_FAILURE() << where(c) << "no line of " << c.file << " contains \"" << c.text << "\"";
    }

    std::string name_;
    fs::path dir_;
    std::vector<std::string> screens_;
};

void exchk_addlines(std::string_view text, std::vector<std::string>& lines)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// The lines of every text file in `dir` after the runs (the deck, the inputs, the report
// and the written files), but the README and check.txt, and of the runs' screens.
std::vector<std::string> exchk_runlines(const fs::path& dir, const std::vector<std::string>& screens)
{
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string leaf = e.path().filename().string();
        if (!e.is_regular_file() || leaf == "README.md" || leaf == "check.txt" || leaf.starts_with(".")) continue;
        const std::string text = testing::readfile(e.path());
        if (text.find('\0') == std::string::npos) exchk_addlines(text, lines);  // not a plot or a binary file
    }
    for (const std::string& s : screens) exchk_addlines(s, lines);
    return lines;
}

// Every line the README quotes in a code block is in the run's lines, unless the block is
// marked as no quote; failures name the README line.
void exchk_readmequotes(const std::string& name, const fs::path& readme, const QuoteSource& source)
{
    const std::string where = "examples/" + name + "/README.md:";
    for (const ReadmeQuote& q : testing::readmequotes(exchk_linesof(readme))) {
        if (!q.closed) ADD_FAILURE() << where << q.lineno << ": the code block is not closed";
        if (q.kind == ReadmeQuote::Kind::Unchecked) continue;
        const bool masked = q.kind == ReadmeQuote::Kind::Masked;
        for (const auto& [lineno, text] : q.lines) {
            if (testing::quoteskips(text) || source.holds(text, masked)) continue;
            ADD_FAILURE() << where << lineno << ": the quoted line\n" << text << "\nis in no file of the example's run"
                          << (masked ? " (numbers masked)" : "")
                          << ": quote the fresh run, leave lines out with \"...\", or mark the block as "
                             "examples/README.md says";
        }
    }
}

class ExampleFolder : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleFolder, RunsAndGivesItsCheckedNumbers)
{
    const std::string name = GetParam();
    const fs::path src = fs::path(MARVEX_SOURCE_DIR) / "examples" / name;
    const fs::path checkfile = src / "check.txt";
    ASSERT_TRUE(fs::exists(checkfile)) << "examples/" << name
                                       << " has no check.txt: every example says which numbers show that it works";
    const fs::path readme = src / "README.md";
    ASSERT_TRUE(fs::exists(readme)) << "examples/" << name << " has no README.md";
    TempDir dir;
    fs::copy(src, dir.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // A run appends to its report: the reports of runs made in the example's own folder stay out.
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().extension() == ".fit") fs::remove(e.path());
    ExampleCheckRun example(name, dir.path);
    int runs = 0, values = 0, lineno = 0;
    for (const std::string& line : exchk_linesof(checkfile)) {
        ExampleCheckLine c;
        std::string error;
        if (!exchk_parseline(line, ++lineno, c, error)) continue;
        if (!error.empty()) {
            ADD_FAILURE() << example.where(c) << error << ": " << line;
            continue;
        }
        runs += c.kind == ExampleCheckLine::Kind::Run;
        values += c.kind == ExampleCheckLine::Kind::Value;
        if (!example.check(c)) return;
    }
    EXPECT_GT(runs, 0) << "examples/" << name << "/check.txt runs no deck";
    EXPECT_GT(values, 0) << "examples/" << name << "/check.txt checks no number";
    exchk_readmequotes(name, readme, QuoteSource(exchk_runlines(dir.path, example.screens())));
}

std::string exchk_testname(const ::testing::TestParamInfo<std::string>& info)
{
    std::string s = info.param;
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFolder, ::testing::ValuesIn(exchk_folders()), exchk_testname);

// The numbers of a line as Fortran and the optics programs write them.
TEST(ExampleChecks, FindsTheNumbersOfALineAsFortranWritesThem)
{
    struct Case {
        const char* text;
        std::vector<double> numbers;
    } cases[] = {
        {"     3  2  0   Power (Defocus)     0.31612     0.0", {3, 2, 0, 0.31612, 0.0}},
        {"  1   1 0 -5.866E-07 -8.716E-21  1.000E-04-3.552E-20", {1, 1, 0, -5.866e-7, -8.716e-21, 1e-4, -3.552e-20}},
        {"1.5D+00,.25, 12;-7", {1.5, 0.25, 12, -7}},
        {"  1.23457-120  2.5+003", {1.23457e-120, 2.5e3}},
        {"xde S003   1.000000000000000E-03", {3, 1e-3}},
        {"SURP 003,EDVA, 5.773502691896258E-04,    6", {3, 5.773502691896258e-4, 6}},
        {"R-B Ar= 6.7086E+04 at 1.5E", {6.7086e4, 1.5}},
        {"range 0.5-0.7 and 12-3", {0.5, -0.7, 12, -3}},
        {"no numbers here", {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = exchk_numbersin(c.text);
        ASSERT_EQ(got.size(), c.numbers.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.numbers[i]) << c.text << " #" << i + 1;
    }
}

TEST(ExampleChecks, ReadsTheLinesOfCheckTxt)
{
    ExampleCheckLine c;
    std::string error;
    EXPECT_FALSE(exchk_parseline("   ", 1, c, error));
    EXPECT_FALSE(exchk_parseline("# value x 1 2 3 text", 2, c, error));

    ASSERT_TRUE(exchk_parseline("run  mirror.dat ", 3, c, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.kind, ExampleCheckLine::Kind::Run);
    EXPECT_EQ(c.file, "mirror.dat");

    ASSERT_TRUE(exchk_parseline("value mirror.fit 2 .25 1.0D-4   3  2  0   Power (Defocus)  ", 4, c, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.kind, ExampleCheckLine::Kind::Value);
    EXPECT_EQ(c.lineno, 4);
    EXPECT_EQ(c.file, "mirror.fit");
    EXPECT_EQ(c.n, 2);
    EXPECT_DOUBLE_EQ(c.expected, 0.25);
    EXPECT_DOUBLE_EQ(c.tolerance, 1e-4);
    EXPECT_EQ(c.text, "3  2  0   Power (Defocus)");  // blanks inside kept, ends dropped

    ASSERT_TRUE(exchk_parseline("exists mirror_cof1.csv", 5, c, error));
    EXPECT_EQ(c.kind, ExampleCheckLine::Kind::Exists);
    EXPECT_EQ(c.file, "mirror_cof1.csv");

    const char* bad[] = {"check mirror.fit", "run", "run a.dat b.dat", "value mirror.fit 0 1 1 text",
                         "value mirror.fit 1 one 1 text", "value mirror.fit 1 1 -1 text", "value mirror.fit 1 1 1"};
    for (const char* line : bad) {
        ASSERT_TRUE(exchk_parseline(line, 6, c, error)) << line;
        EXPECT_NE(error, "") << line;
    }
}


// The code blocks of a README and what each is checked against.
TEST(ExampleChecks, ReadsTheQuotesOfAReadme)
{
    const std::vector<std::string> readme = {
        "The report:",                   // 1
        "",                              // 2
        "```",                           // 3
        "  Total =  1.0",                // 4
        "```",                           // 5
        "```sh",                         // 6
        "cd examples/fit",               // 7
        "```",                           // 8
        "<!-- unchecked: a CODE V command -->",  // 9
        "```",                           // 10
        "IN fold.seq",                   // 11
        "```",                           // 12
        "- in a list:",                  // 13
        "  <!-- masked: random draws -->",  // 14
        "",                              // 15
        "  ````",                        // 16
        "  ```",                         // 17
        "    seed = 5",                  // 18
        "  ````",                        // 19
        "```",                           // 20
        "open",                          // 21
    };
    const std::vector<ReadmeQuote> q = testing::readmequotes(readme);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].kind, ReadmeQuote::Kind::Exact);
    EXPECT_EQ(q[0].lineno, 3);
    ASSERT_EQ(q[0].lines.size(), 1u);
    EXPECT_EQ(q[0].lines[0].first, 4);
    EXPECT_EQ(q[0].lines[0].second, "  Total =  1.0");
    EXPECT_EQ(q[1].kind, ReadmeQuote::Kind::Unchecked);
    EXPECT_EQ(q[2].kind, ReadmeQuote::Kind::Unchecked);
    EXPECT_EQ(q[3].kind, ReadmeQuote::Kind::Masked);
    ASSERT_EQ(q[3].lines.size(), 2u);  // a shorter fence inside a longer one is a line
    EXPECT_EQ(q[3].lines[1].second, "    seed = 5");
    EXPECT_TRUE(q[3].closed);
    EXPECT_EQ(q[4].kind, ReadmeQuote::Kind::Exact);  // the comment was two blocks before
    EXPECT_FALSE(q[4].closed);
}

// A quoted line against the lines of a run: blanks collapsed, "..." for the rest of a
// line, numbers masked only where asked.
TEST(ExampleChecks, FindsAQuotedLineInTheRun)
{
    const QuoteSource run({"     3  2  0   Power (Defocus)     0.25000     0.0      0.0000      0.0000      ",
                           "    0.0000, 0.00000E+00, 1.00000E-04, 9.64110E-39, 0.0",
                           "  Random seed        = 50846353",
                           "   RB-T3       1.388E-23-1.562E-22",
                           "\tTab\tline\r"});
    struct Case {
        const char* quoted;
        bool masked, found;
    } cases[] = {
        {"3  2  0   Power (Defocus)     0.25000     0.0      0.0000      0.0000", false, true},
        {"       3 2 0 Power (Defocus) 0.25000 0.0 0.0000 0.0000", false, true},
        {"     3  2  0   Power (Defocus)     0.25001     0.0      0.0000      0.0000", false, false},
        {"     3  2  0   Power (Defocus)     0.25000     0.0", false, false},  // a cut line needs "..."
        {"     3  2  0   Power (Defocus)     0.25000     0.0  ...", false, true},
        {"    0.0000, 0.00000E+00, 1.00000E-04,  ...", false, true},
        {"    0.0000, 0.00000E+00, 2.00000E-04,  ...", false, false},
        {"  Random seed        = 12345", false, false},
        {"  Random seed        = 12345", true, true},
        {"  Random seed        : 12345", true, false},
        {"   RB-T3      -1.388E-23  1.562E-22", true, true},  // a sign glued on or set off
        {"Tab line", false, true},
        {"Power (Defocus)", false, false},  // a quote is a whole line or its start
    };
    for (const Case& c : cases) EXPECT_EQ(run.holds(c.quoted, c.masked), c.found) << c.quoted;
    EXPECT_TRUE(testing::quoteskips("   ...  "));
    EXPECT_TRUE(testing::quoteskips("  "));
    EXPECT_FALSE(testing::quoteskips("... the rest"));
}
}  // namespace
}  // namespace marvex
