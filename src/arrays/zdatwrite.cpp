// Zemax grid sag files (see zdatwrite.hpp).
#include "arrays/zdatwrite.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// nx or ny in four columns, or in full after a blank when wider.
std::string zdat_count(int n)
{
    const std::string f = fmt_i(n, 4);
    return f.find('*') == std::string::npos ? f : " " + fmt_i(n, 0);
}

// Form B: a blank and E12.5 (mantissa between 0.1 and 1).
std::string zdat_formb(double v) { return " " + fmt_e(v, 12, 5); }

}  // namespace

std::string zdatgridheader(const RunContext& ctx, int nx, int ny, double dx, double dy, double xcentre, double ycentre)
{
    const double fo = ctx.optunitfactor;
    return zdat_count(nx) + "  " + zdat_count(ny) + zdat_formb(std::abs(dx * fo)) + zdat_formb(std::abs(dy * fo)) +
           fmt_i(ctx.optunitcode, 3) + zdat_formb(xcentre * fo) + zdat_formb(ycentre * fo);
}

std::string zdatline(ZdatForm form, double z, double sx, double sy, double twist)
{
    const int w = static_cast<int>(form), d = form == ZdatForm::Full ? 16 : 6;
    std::string line = fmt_e(z, w, d, 0, 1);
    for (double v : {sx, sy, twist}) {
        line += "  ";
        line += fmt_e(v, w, d, 0, 1);
    }
    return line;
}

}  // namespace marvex
