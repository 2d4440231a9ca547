// Fast writer for E, 1PE, ES and D fields on finite values with the default exponent form.
//
// The correctly rounded digits and the decimal exponent come from the value scaled by an
// exact power of ten, whenever that rounding is certain (up to 12 digits, away from a half
// of the last digit); otherwise from one std::to_chars conversion
// in scientific form with the field's number of significant digits (the same conversion
// the general writer uses). The field is laid out right-justified in a stack buffer:
// sign, mantissa ("0.ddd" for Ew.d, "d.ddd" under 1P or ES), then "E+dd", or "+ddd" when
// the exponent needs three digits. Ew.d drops its optional leading zero when the field is
// too narrow for it; a field that still cannot hold the value is w asterisks.
#include "common/fortran_format_fast.hpp"

#include <charconv>
#include <cmath>
#include <bit>
#include <cstdint>
#include <cstring>

namespace marvex::fmtfast {

namespace {

constexpr int kMaxDecimals = 17;
constexpr int kMaxWidth = 64;
constexpr std::size_t kBlankRun = 32;
constexpr char kBlanks[kBlankRun + 1] = "                                ";

// Digits of up to 12 significant figures straight from the value scaled by an exact power
// of ten, for the fields written by the million (equation cards, result tables).
constexpr int kScaledMaxDigits = 12;
constexpr int kScaledMaxPower = 22;  // 10^22 is the last power of ten a double holds exactly

constexpr double kScaledPow10[kScaledMaxPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

struct DigitPairs {
    char c[200];
    constexpr DigitPairs() : c{}
    {
        for (int i = 0; i < 100; ++i) {
            c[2 * i] = static_cast<char>('0' + i / 10);
            c[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// The n significant digits of av (finite, > 0) correctly rounded, and the decimal exponent of
// the first. The product (or quotient) of av and an exact power of ten is rounded once, so
// below 10^12 its error is under 1e-4. Whenever the part below the last digit lies within
// 1e-3 of a half, where that error could decide the rounding (ties included), or the value
// is out of the powers' range, it returns false and the caller converts the value exactly.
bool scaleddigits(double av, int n, char* digits, int& x)
{
    if (n < 1 || n > kScaledMaxDigits) return false;
    const auto bits = std::bit_cast<std::uint64_t>(av);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0) return false;  // denormal
    // av lies in [2^e2, 2^(e2+1)): a first guess of its decimal exponent, off by one at most
    const int e2 = biased - 1023;
    int e10 = static_cast<int>(std::floor(static_cast<double>(e2) * 0.30102999566398120));
    for (int tries = 0; tries < 3; ++tries) {
        const int s = (n - 1) - e10;
        if (s < -kScaledMaxPower || s > kScaledMaxPower) return false;
        const double scaled = s >= 0 ? av * kScaledPow10[s] : av / kScaledPow10[-s];
        if (scaled < kScaledPow10[n - 1]) {
            --e10;
            continue;
        }
        if (scaled >= kScaledPow10[n]) {
            ++e10;
            continue;
        }
        auto q = static_cast<std::uint64_t>(scaled);
        const double part = scaled - static_cast<double>(q);
        if (std::fabs(part - 0.5) < 1e-3) return false;
        if (part > 0.5) ++q;
        if (static_cast<double>(q) == kScaledPow10[n]) {
            q /= 10;
            ++e10;
        }
        // two digits per step: half the chain of divisions
        int i = n;
        for (; i >= 2; i -= 2) {
            const auto r = static_cast<std::size_t>(q % 100);
            q /= 100;
            std::memcpy(digits + i - 2, kDigitPairs.c + 2 * r, 2);
        }
        if (i == 1) digits[0] = static_cast<char>('0' + q);
        x = e10;
        return true;
    }
    return false;
}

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
        int x = 0;
        if (!scaleddigits(av, n, digits, x)) {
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
            for (; p < res.ptr; ++p) x = x * 10 + (*p - '0');
            if (eneg) x = -x;
        }
        expo = x + (k == 1 ? 0 : 1);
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

    if (static_cast<std::size_t>(w) <= kBlankRun) {
        std::memcpy(field, kBlanks, kBlankRun);  // a fixed-size copy: no call for the usual widths
    } else {
        std::memset(field, ' ', static_cast<std::size_t>(w - len));
    }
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
