// Fixed-field (NASTRAN 8-column) number formatter.
#include "run/nfield.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The scientific image every exponent form starts from: sign or blank, one digit, the
// point, 21 digits, then the exponent (E and two digits, or a sign and three digits).
struct SciImage {
    std::string text;
    int k = 0;          // decimal exponent
    char sign = '+';    // the exponent's sign as written
};

SciImage sciimage(double b)
{
    SciImage im;
    im.text = fmt_es(b, 28, 21);
    std::string_view ex = std::string_view(im.text).substr(24);  // "E-05" or "-105"
    if (ex[0] == 'E') ex.remove_prefix(1);
    im.sign = ex[0];
    readint(ex, im.k);
    return im;
}

[[noreturn]] void unwritable(RunContext& ctx, double b)
{
    std::string value(rtrim(fmt_es(b, 24, 15, 3)));
    value.erase(0, value.find_first_not_of(' '));
    stoprun(ctx, {" **Error: the value " + value + " cannot be written in a bulk-data field",
                  "   of 8 columns; the output would be unreadable"});
}

// The 8-column short exponent form.
std::string exponentfield(RunContext& ctx, double b)
{
    SciImage im = sciimage(b);
    double e = 0.0;
    readreal(std::string_view(im.text).substr(0, 8), 0, e);  // mantissa truncated to five decimals
    int k = im.k;
    // Carry, so that rounding the mantissa to the digits that fit cannot give 10 (the
    // limits follow the decimals each form keeps).
    const bool short_exp = std::abs(k) < 10;
    const double uppos = short_exp ? 9.99995 : 9.9995;
    const double upneg = short_exp ? -9.9995 : -9.995;
    if (e >= uppos && e <= 10.0) {
        e = 1.0;
        ++k;
    } else if (e >= -10.0 && e <= upneg) {
        e = -1.0;
        ++k;
    }
    int ak = std::abs(k);
    if (ak >= 100) {
        // Below 1e-99 nothing but zero fits the field; zero is the nearest value it holds.
        if (k < 0) return "     0.0";
        unwritable(ctx, b);
    }
    if (ak < 10) {
        std::string f = e > 0 ? fmt_f(e, 6, 4) : fmt_f(e, 6, 3);
        f += im.sign;
        f += static_cast<char>('0' + ak);
        return f;
    }
    std::string f = e > 0 ? fmt_f(e, 5, 3) : fmt_f(e, 5, 2);
    f += im.sign;
    f += fmt_i(ak, 2, 2);
    return f;
}

std::string field8(RunContext& ctx, double& b)
{
    if (b == 0.0) return "     0.0";
    if (b <= -9.999995 && b > -10.0) b = -10.0;
    if (b <= -99.99995 && b > -100.0) b = -100.0;
    if (b >= 99.999995 || b <= -99.999995 || (b > -0.0099995 && b < 0.0099995)) return exponentfield(ctx, b);
    // -0.999994 is a single-precision constant: the snapping limit is that value widened.
    if (b < static_cast<double>(-0.999994f) && b > -1.0) b = -1.0;
    double c = std::fabs(b);
    if (c < 1.0) return fmt_f(b, 8, 6);
    if (c < 10.0) return fmt_f(b, 8, 5);
    return fmt_f(b, 8, 4);
}

// Any other width: the scientific image cut to the field, the mantissa truncated.
std::string fieldw(RunContext& ctx, int w, double b)
{
    SciImage im = sciimage(b);
    int ak = std::abs(im.k);
    if (ak >= 100 && im.k < 0) return padto("0.0", static_cast<std::size_t>(w));
    if (ak >= 100) unwritable(ctx, b);
    std::string expo;
    expo += im.sign;
    expo += ak >= 10 ? fmt_i(ak, 2, 2) : std::string(1, static_cast<char>('0' + ak % 10));
    int mw = w - static_cast<int>(expo.size());
    if (mw < 0) mw = 0;
    std::size_t from = im.text[0] == ' ' ? 1 : 0;  // a positive value gains a digit
    std::string_view mant = std::string_view(im.text).substr(from);
    return padto(mant.substr(0, std::min<std::size_t>(mant.size(), static_cast<std::size_t>(mw))),
                 static_cast<std::size_t>(mw)) + expo;
}

}  // namespace

void nfield(RunContext& ctx, int w, std::span<double> values, std::string& buf)
{
    if (w != 8 && (w < 5 || w > 16)) {
        for (std::string_view line : {"", "*** WARNING FROM SUBROUTINE nfield ***",
                                      "Field Width Too Large - Errors May Occur!!", ""})
            ctx.io.write(ctx.units.screen, line);
    }
    if (w < 1) return;
    const std::size_t width = static_cast<std::size_t>(w);
    for (std::size_t i = 0; i < values.size(); ++i) {
        double& b = values[i];
        if (!std::isfinite(b)) unwritable(ctx, b);
        std::string f = w == 8 ? field8(ctx, b) : fieldw(ctx, w, b);
        std::size_t at = 8 * i;
        if (buf.size() < at + width) buf.resize(at + width, ' ');
        buf.replace(at, width, padto(f, width));
    }
}

}  // namespace marvex
