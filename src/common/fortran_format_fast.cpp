// Fast writer for E, 1PE, ES and D fields on finite values with the default exponent form.
//
// One std::to_chars conversion in scientific form with the field's number of significant
// digits gives the correctly rounded digits and the decimal exponent (the same conversion
// the general writer uses), and the field is laid out right-justified in a stack buffer:
// sign, mantissa ("0.ddd" for Ew.d, "d.ddd" under 1P or ES), then "E+dd", or "+ddd" when
// the exponent needs three digits. Ew.d drops its optional leading zero when the field is
// too narrow for it; a field that still cannot hold the value is w asterisks.
#include "common/fortran_format_fast.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace marvex::fmtfast {

namespace {

constexpr int kMaxDecimals = 17;
constexpr int kMaxWidth = 64;

}  // namespace

namespace {

// The field in field[0..w): false outside the fast path.
bool fastexpchars(double v, int w, int d, int k, bool plus, char letter, char* field)
{
    if (!std::isfinite(v) || w < 1 || w > kMaxWidth || d > kMaxDecimals) return false;
    if (k == 0) {
        if (d < 1) return false;  // no significant digit left: the general writer's asterisks
    } else if (k != 1 || d < 0) {
        return false;
    }
    const int n = k == 1 ? d + 1 : d;  // significant digits written
    char digits[kMaxDecimals + 2];
    int expo = 0;
    const double av = std::fabs(v);
    if (av == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(n));
    } else {
        // "D.DDDe+XX" (or "De+XX" for one digit): av = D.DDD x 10^XX after rounding.
        char conv[48];
        const auto res = std::to_chars(conv, conv + sizeof conv, av, std::chars_format::scientific, n - 1);
        if (res.ec != std::errc()) return false;
        const char* p = conv;
        digits[0] = *p++;
        if (n > 1) {
            ++p;  // the point
            std::memcpy(digits + 1, p, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        ++p;  // 'e'
        const bool eneg = *p++ == '-';
        int x = 0;
        for (; p < res.ptr; ++p) x = x * 10 + (*p - '0');
        expo = (eneg ? -x : x) + (k == 1 ? 0 : 1);
    }

    const bool neg = std::signbit(v);
    const int signlen = (neg || plus) ? 1 : 0;
    // Mantissa "0." + n digits for k = 0, "D." + n-1 digits for k = 1: d + 2 characters
    // either way; the exponent part is always four.
    int len = signlen + d + 2 + 4;
    bool leadzero = k == 0;
    if (leadzero && len > w) {
        leadzero = false;
        --len;
    }
    if (len > w) {
        std::memset(field, '*', static_cast<std::size_t>(w));
        return true;
    }

    std::memset(field, ' ', static_cast<std::size_t>(w - len));
    char* q = field + (w - len);
    if (neg) {
        *q++ = '-';
    } else if (plus) {
        *q++ = '+';
    }
    if (k == 0) {
        if (leadzero) *q++ = '0';
        *q++ = '.';
        std::memcpy(q, digits, static_cast<std::size_t>(n));
        q += n;
    } else {
        *q++ = digits[0];
        *q++ = '.';
        std::memcpy(q, digits + 1, static_cast<std::size_t>(n - 1));
        q += n - 1;
    }
    const char esign = expo < 0 ? '-' : '+';
    const int a = expo < 0 ? -expo : expo;  // at most 324 for a double
    if (a <= 99) {
        *q++ = letter;
        *q++ = esign;
    } else {
        *q++ = esign;
        *q++ = static_cast<char>('0' + a / 100);
    }
    *q++ = static_cast<char>('0' + a / 10 % 10);
    *q++ = static_cast<char>('0' + a % 10);
    return true;
}

}  // namespace

bool fastexpfield(double v, int w, int d, int k, bool plus, char letter, std::string& out)
{
    char field[kMaxWidth];
    if (!fastexpchars(v, w, d, k, plus, letter, field)) return false;
    out.assign(field, static_cast<std::size_t>(w));
    return true;
}

bool fastexpappend(double v, int w, int d, int k, bool plus, char letter, std::string& out)
{
    char field[kMaxWidth];
    if (!fastexpchars(v, w, d, k, plus, letter, field)) return false;
    out.append(field, static_cast<std::size_t>(w));
    return true;
}

}  // namespace marvex::fmtfast
