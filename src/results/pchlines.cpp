// Lines of the converted punch text (see pchlines.hpp).
#include "results/pchlines.hpp"

#include "common/fortran_format.hpp"
#include "common/runcontext.hpp"

namespace marvex {

void pchtitles(RunContext& ctx, int unit, std::string_view title, std::string_view subtitle, std::string_view label)
{
    ctx.io.write(unit, "$TITLE   =" + padto(title, 60));
    ctx.io.write(unit, "$SUBTITLE=" + padto(subtitle, 60));
    ctx.io.write(unit, "$LABEL   =" + padto(label, 60));
}

void pchresult(RunContext& ctx, int unit, std::string_view kind, long long subcase)
{
    ctx.io.write(unit, kind);
    ctx.io.write(unit, "$REAL OUTPUT    ");
    ctx.io.write(unit, "$SUBCASE ID =    " + fmt_i(subcase, 8));
}

void pcheigen(RunContext& ctx, int unit, double eigenvalue, long long mode)
{
    ctx.io.write(unit, "$EIGENVALUE = " + fmt_e(eigenvalue, 14, 7) + "  MODE =" + fmt_i(mode, 6));
}

void pchloadfactor(RunContext& ctx, int unit, double factor)
{
    ctx.io.write(unit, "$LOAD FACTOR =  " + fmt_e(factor, 14, 7, 0, 1));
}

void pchdataline(RunContext& ctx, int unit, long long grid, std::span<const double, 6> values, int width)
{
    std::string line;
    line.reserve(8 + 6 * (1 + static_cast<std::size_t>(width)));
    line += fmt_i(grid, 8);
    const int digits = width == 22 ? 15 : 6;
    for (double v : values) {
        line += ',';
        line += fmt_e(v, width, digits, 0, 1);
    }
    ctx.io.write(unit, line);
}

}  // namespace marvex
