// The warning for a deck real written without a decimal point (see nopoint.hpp).
#include "run/nopoint.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Inner blanks and tabs go as well as outer ones, so "1 000" gives "1000".
std::string nopoint_compact(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

bool readwithimpliedpoint(std::string_view text, double value, int implied)
{
    return implied > 0 && value != 0.0 && !isblankfield(text) && text.find('.') == std::string_view::npos;
}

std::string withpoint(std::string_view text)
{
    std::string t = nopoint_compact(text);
    // A leading sign is stepped over, then the digits: "-15-3" has its point put at index 3 and
    // becomes "-15.-3". Text with no digits there gets the point straight after the sign, or at
    // the front.
    std::size_t at = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
    t.insert(at, ".");
    return t;
}

void nopointwarn(RunContext& ctx, std::int64_t line, std::string_view card, std::string_view place,
                 std::string_view text, double value, int implied)
{
    // This test must come before the insert below, or a field that needs no warning would use up
    // the one warning of its line.
    if (!readwithimpliedpoint(text, value, implied)) return;
    // The insert fails when the line number is already in the set, so just the first such field of
    // a line is named.
    if (!ctx.nopointlines.insert(line).second) return;
    const std::string where = " **Warning: line " + fmt_i(line, 0) + ", " + std::string(rtrim(card)) + " " +
                              std::string(place) + ": no decimal point";
    // Read again with no implied decimals to get the number as written: "1000" gives 1000.0 here,
    // while three implied decimals gave 1.0.
    double meant = 0.0;
    readreal(text, 0, meant);
    const std::string read = "   \"" + visibletabs(nopoint_compact(text)) + "\" read as " + fmt_short(value) + " (" +
                             fmt_i(implied, 0) + " implied decimals);";
    const std::string write = "write \"" + withpoint(text) + "\" for " + fmt_short(meant);
    std::vector<std::string> lines{where};
    // The added 1 is the blank that joins the two halves.
    if (read.size() + 1 + write.size() <= 80) {
        lines.push_back(read + " " + write);
    } else {
        lines.push_back(read);
        lines.push_back("   " + write);
    }
    for (const std::string& l : lines) writewarn(ctx, l);
}

}  // namespace marvex
