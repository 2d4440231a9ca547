// Lines of the converted punch text (see pchlines.hpp).
#include "results/pchlines.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void pchopen(RunContext& ctx, int unit)
{
    // Closing first ends the channel's earlier connection, so a new conversion starts on an empty
    // file instead of following the previous one's lines.
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, "", FileStatus::Scratch, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: scratch file of converted results cannot be created: " + why});
    ctx.io.rewind(unit);
}

void pchtitles(ChannelTable& io, int unit, std::string_view title, std::string_view subtitle, std::string_view label)
{
    io.write(unit, "$TITLE   =" + padto(title, 60));
    io.write(unit, "$SUBTITLE=" + padto(subtitle, 60));
    io.write(unit, "$LABEL   =" + padto(label, 60));
}

void pchresult(ChannelTable& io, int unit, std::string_view kind, long long subcase)
{
    io.write(unit, kind);
    io.write(unit, "$REAL OUTPUT    ");
    io.write(unit, "$SUBCASE ID =    " + fmt_i(subcase, 8));
}

void pcheigen(ChannelTable& io, int unit, double eigenvalue, long long mode)
{
    // No scale factor is passed here, unlike for load factors and data lines: 1234.5678 prints as
    // 0.1234568E+04, where those print 1.234 and so on with E+03.
    io.write(unit, "$EIGENVALUE = " + fmt_e(eigenvalue, 14, 7) + "  MODE =" + fmt_i(mode, 6));
}

void pchloadfactor(ChannelTable& io, int unit, double factor)
{
    io.write(unit, "$LOAD FACTOR =  " + fmt_e(factor, 14, 7, 0, 1));
}

void pchdataline(ChannelTable& io, int unit, long long grid, std::span<const double, 6> values, int width)
{
    std::string line;
    // Room for the whole line at once: 146 characters at width 22, 98 at width 14.
    line.reserve(8 + 6 * (1 + static_cast<std::size_t>(width)));
    line += fmt_i(grid, 8);
    const int digits = width == 22 ? 15 : 6;
    // Zeros are most of the rotations of solid models: their text is formatted once.
    static const std::string zero14 = fmt_e(0.0, 14, 6, 0, 1), zero22 = fmt_e(0.0, 22, 15, 0, 1);
    for (double v : values) {
        // The comma is needed because a negative value in 1PE22.15 fills all 22 columns, so
        // neighbouring numbers would otherwise run together when read list-directed.
        line += ',';
        // Negative zero also equals 0.0, so the sign bit is tested to send it to fmt_e instead of
        // giving it the text of positive zero.
        if (v == 0.0 && !std::signbit(v)) {
            line += width == 22 ? zero22 : zero14;
        } else {
            line += fmt_e(v, width, digits, 0, 1);
        }
    }
    io.write(unit, line);
}

}  // namespace marvex
