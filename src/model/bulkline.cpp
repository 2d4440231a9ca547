// Bulk-data card pieces shared by the NASTRAN readers.
#include "model/bulkline.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/freefield.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"

namespace marvex {

// Cuts and classifies the text of bulk-data lines. Lines are brought to an 80-column image, their
// leading columns tell the field layout, and numbers are taken from them by 1-based column and
// width. A line that cannot be read ends in formaterror, which does not return.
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
        // Columns past the end of the line count as blank, so a short line needs no padding first;
        // `first` must be at least 1.
        char ch = static_cast<std::size_t>(c) <= line.size() ? line[static_cast<std::size_t>(c - 1)] : ' ';
        // A '*' decides at once while a comma is only remembered, so "GRID,1*" is Large although
        // its comma comes first.
        if (ch == '*') return FieldForm::Large;
        if (ch == ',') comma = true;
    }
    return comma ? FieldForm::Free : FieldForm::Small;
}

bool intfield(std::string_view line, int col, int width, int& out)
{
    return readint(column(line, static_cast<std::size_t>(col), static_cast<std::size_t>(width)), out);
}

bool realfield(std::string_view line, int col, int width, int decimals, double& out)
{
    return readreal(column(line, static_cast<std::size_t>(col), static_cast<std::size_t>(width)), decimals, out);
}

std::string freefieldline(std::string_view line)
{
    std::string s = cardline(line);
    padcomma(s);
    return s;
}

std::string numtext(long long v)
{
    int width = v < 0 ? 2 : 1;
    // One more column per further digit: -120 starts at width 2, grows to 4 as a goes 120, 12, 1,
    // and prints unpadded.
    for (long long a = v < 0 ? -v : v; a >= 10; a /= 10) ++width;
    return fmt_i(v, width);
}

void formaterror(RunContext& ctx, std::string_view item, std::string_view line)
{
    std::string head = " **Format Error while reading " + padto(item, 15);
    stoprun(ctx, {head, " **The following line cannot be read", listdirected({cardline(line)})});
}

}  // namespace marvex
