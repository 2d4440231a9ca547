// The quotes of a worked example's README, for the examples test: every fenced code block
// of examples/<name>/README.md quotes the example's own files (its deck, its inputs, the
// report and the files of its run, the screen), and each of its lines must be found in them
// after a fresh run, so that a quote cannot go stale. The rules, as examples/README.md
// gives them to whoever writes an example:
//   - lines are compared with the blanks at their ends dropped and every run of blanks
//     inside made one blank;
//   - a line "..." leaves lines out; a line ending in "..." is the start of a line;
//   - a block whose info string is `sh` is a command, and a block right after the comment
//     `<!-- unchecked: why -->` is checked against nothing;
//   - a block right after `<!-- masked: why -->` quotes a run that draws random numbers:
//     every number of it and of the files counts as the same.
// The numbers are those the examples test reads from its files (examplenumberlength).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvex::testing {

// The length of the number that starts at s[i] (0 when none does): an optional sign,
// digits with an optional decimal point, and an exponent written with E or D, or without a
// letter after a decimal point ("1.23457-120", as Fortran writes three-digit exponents).
std::size_t examplenumberlength(std::string_view s, std::size_t i);

// The line without blanks (and tabs, carriage returns) at its ends and with each run of
// blanks inside made one blank.
std::string quotecollapsed(std::string_view line);

// The collapsed line with every number made "#", set off by one blank on each side, so
// that "1.0-2.0" and "1.0 -2.0" mask alike.
std::string quotemasked(std::string_view line);

// One fenced code block of a README.
struct ReadmeQuote {
    enum class Kind { Exact, Masked, Unchecked };
    Kind kind = Kind::Exact;
    int lineno = 0;                                  // the line of the opening fence
    bool closed = true;                              // false: the README ends inside it
    std::vector<std::pair<int, std::string>> lines;  // README line number and text
};

// The fenced code blocks of a README (its lines), with the kind their info string or the
// comment before them gives.
std::vector<ReadmeQuote> readmequotes(const std::vector<std::string>& readme);

// True for a quoted line that only says that lines are left out, or a blank line.
bool quoteskips(std::string_view quoted);

// The lines of the files of a run, in the forms the quotes are compared in.
class QuoteSource {
public:
    explicit QuoteSource(const std::vector<std::string>& lines);
    // Whether the quoted line, as the README writes it, is one of the lines (or the start
    // of one, when it ends in "..."); with `masked` the numbers count as the same.
    bool holds(std::string_view quoted, bool masked) const;

private:
    std::vector<std::string> exact_, masked_;  // sorted, for exact and prefix look-ups
};

}  // namespace marvex::testing
