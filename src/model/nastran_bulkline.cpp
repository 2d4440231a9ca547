// Bulk-data card pieces shared by the NASTRAN readers.
#include "model/nastran_bulkline.hpp"

#include <algorithm>

#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/freefield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_walk.hpp"

namespace marvex {

// Turns raw bulk-data lines into 80-column images, tells their field form, extracts keywords and
// numbers, and builds the messages that stop a run. The form is found in two ways: fieldform looks
// at a given range of columns, contform at the whole line. The stops all end in stoprun, and those
// given a CardLine also say where the line stands.
std::string cardline(std::string_view raw)
{
    return padto(raw, 80);
}

void makecard(std::string& line)
{
    line.resize(80, ' ');
}

FieldForm fieldform(std::string_view line, int first, int last)
{
    bool comma = false;
    for (int c = first; c <= last; ++c) {
        // Columns are 1-based, and one past the end of a short line counts as blank.
        char ch = static_cast<std::size_t>(c) <= line.size() ? line[static_cast<std::size_t>(c - 1)] : ' ';
        // An asterisk decides at once, even after a comma, whereas a comma only counts once the
        // whole range is searched.
        if (ch == '*') return FieldForm::Large;
        if (ch == ',') comma = true;
    }
    return comma ? FieldForm::Free : FieldForm::Small;
}

bool intfield(std::string_view line, int col, int width, int& out)
{
    return fixedint(column(line, static_cast<std::size_t>(col), static_cast<std::size_t>(width)), out);
}

bool realfield(std::string_view line, int col, int width, int decimals, double& out)
{
    return fixedreal(column(line, static_cast<std::size_t>(col), static_cast<std::size_t>(width)), decimals, out);
}

std::string freefieldline(std::string_view line)
{
    // Cutting to 80 columns comes first, so commas beyond column 80 do not count towards the nine.
    std::string s = cardline(line);
    padcomma(s);
    return s;
}

std::string_view cardkeyword(std::string_view card, std::array<char, 8>& buf)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < card.size() && i < 8; ++i) {
        char c = card[i];
        if (c == ' ' || c == ',') break;
        if (c == '*') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        buf[n++] = c;
    }
    // The view points into the caller's buffer, which must outlive it; CQUAD4* and cquad4,10 both
    // give CQUAD4.
    return std::string_view(buf.data(), n);
}

bool startsacard(std::string_view card)
{
    if (card.empty()) return false;
    char c = card[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

FieldForm contform(std::string_view card)
{
    // Here a comma wins over a leading asterisk, the reverse of fieldform.
    if (card.find(',') != std::string_view::npos) return FieldForm::Free;
    return !card.empty() && card[0] == '*' ? FieldForm::Large : FieldForm::Small;
}

std::string numtext(long long v)
{
    // The width starts with one digit plus any sign and grows per further digit: -45 starts at 2
    // and ends at 3.
    int width = v < 0 ? 2 : 1;
    for (long long a = v < 0 ? -v : v; a >= 10; a /= 10) ++width;
    return fmt_i(v, width);
}

void formaterror(RunContext& ctx, std::string_view item, std::string_view line)
{
    std::string head = " **Format Error while reading " + padto(item, 15);
    stoprun(ctx, {head, " **The following line cannot be read", listdirected({cardline(line)})});
}

namespace {

std::string shownline(const CardLine& line)
{
    // A line without tabs is shown as its 80-column image; one with tabs is shown from the raw
    // text, uncut.
    if (line.raw().find('\t') == std::string_view::npos) return listdirected({cardline(line.raw())});
    return " " + visibletabs(line.raw());
}

}  // namespace

void formaterror(RunContext& ctx, std::string_view item, const CardLine& line)
{
    std::string head = " **Format Error while reading " + padto(item, 15);
    stoprun(ctx, {head, " **The following line cannot be read", shownline(line), cardwhere(ctx, line)});
}

void unsupportedline(RunContext& ctx, std::string_view what, const CardLine& line)
{
    stoprun(ctx, {" **Error: " + std::string(what), shownline(line), cardwhere(ctx, line)});
}

}  // namespace marvex
