// In-place integer and real fields.
#include "common/fixedfield.hpp"

#include <charconv>
#include <cstring>
#include <cstddef>
#include <limits>

#include "common/fortran_read.hpp"

namespace marvex {

namespace {

inline bool skipped(char c) { return c == ' ' || c == '\t' || c == '\0'; }
inline bool fixedfield_isdig(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that are exact doubles.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The first character of [p, end) that is not skipped (blanks eight at a time first: the
// wide fields of large-field cards are mostly blanks).
inline const char* skipblanks(const char* p, const char* end)
{
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (w != kBlanks) break;
        p += 8;
    }
    while (p < end && skipped(*p)) ++p;
    return p;
}

// The field without its blanks, in `buf` (at most `cap` characters); -1 when longer.
int squeezeinto(std::string_view field, char* buf, int cap)
{
    int n = 0;
    for (char c : field) {
        if (skipped(c)) continue;
        if (n == cap) return -1;
        buf[n++] = c;
    }
    return n;
}

// The usual field read where it stands: a sign, digits and a point in one run, at most 15
// significant digits and no exponent, then blanks. The value is the one the full path gives
// such a field (the same division by an exact power of ten). False when the field is not
// of this kind (out untouched).
inline bool fixedreal_plain(std::string_view field, int decimals, double& out)
{
    const char* p = field.data();
    const char* end = p + field.size();
    p = skipblanks(p, end);
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        ++p;
    }
    unsigned long long mant = 0;
    int sig = 0, ndig = 0, nfrac = 0;
    bool point = false;
    auto digit = [&](char c) {
        if (sig > 0 || c != '0') {
            if (sig < 16) mant = mant * 10 + static_cast<unsigned>(c - '0');
            ++sig;
        }
        ++ndig;
    };
    while (p < end && fixedfield_isdig(*p)) digit(*p++);
    if (p < end && *p == '.') {
        point = true;
        ++p;
        while (p < end && fixedfield_isdig(*p)) {
            digit(*p++);
            ++nfrac;
        }
    }
    while (p < end && skipped(*p)) ++p;
    const int places = point ? nfrac : (decimals > 0 ? decimals : 0);
    if (p == end && ndig > 0 && sig <= 15 && (mant == 0 || places <= 22)) {
        double v = static_cast<double>(mant);
        if (mant != 0) v = v / kPow10[places];
        out = neg ? -v : v;
        return true;
    }
    return false;
}

constexpr int kRealCap = 96;

// A real field without its blanks, taken apart: sign, integer digits s[intfrom, intto),
// point, fraction digits s[fracfrom, fracto) and exponent.
struct RealParts {
    char s[kRealCap];
    int n = 0;
    bool neg = false, point = false;
    int intfrom = 0, intto = 0, fracfrom = 0, fracto = 0;
    long exponent = 0;
};

// The exponent from s[i] on: a letter E, D or Q with an optional sign, or a sign alone;
// false when it is not one.
bool fixedreal_exponent(RealParts& r, int i)
{
    const char* s = r.s;
    const int n = r.n;
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
        ++i;
    } else if (c != '+' && c != '-') {
        return false;
    }
    bool eneg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        eneg = s[i] == '-';
        ++i;
    }
    if (i >= n) return false;
    long exponent = 0;
    for (; i < n; ++i) {
        if (!fixedfield_isdig(s[i])) return false;
        if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    r.exponent = eneg ? -exponent : exponent;
    return true;
}

// The parts of the n squeezed characters in r.s (n > 0); false when they are no number.
bool fixedreal_parts(RealParts& r)
{
    const char* s = r.s;
    const int n = r.n;
    int i = 0;
    if (s[0] == '+' || s[0] == '-') {
        r.neg = s[0] == '-';
        i = 1;
    }
    r.intfrom = i;
    while (i < n && fixedfield_isdig(s[i])) ++i;
    r.intto = i;
    r.fracfrom = r.fracto = i;
    if (i < n && s[i] == '.') {
        r.point = true;
        ++i;
        r.fracfrom = i;
        while (i < n && fixedfield_isdig(s[i])) ++i;
        r.fracto = i;
    }
    if (r.intto == r.intfrom && r.fracto == r.fracfrom) return false;
    if (i < n) return fixedreal_exponent(r, i);
    return true;
}

// The digits (integer then fraction digits) times 10^(exponent - places), where places are
// the fraction digits or the implied ones, when there are at most 15 significant digits and
// the power of ten is exact. False when not (out untouched).
bool fixedreal_scaled(const RealParts& r, int decimals, double& out)
{
    const int places = r.point ? r.fracto - r.fracfrom : (decimals > 0 ? decimals : 0);
    const long e10 = r.exponent - places;
    unsigned long long mant = 0;
    int sig = 0;
    bool small = true;
    for (int k = r.intfrom; k < r.fracto && small; ++k) {
        if (k == r.intto) k = r.fracfrom;  // the point
        if (k >= r.fracto) break;
        char c = r.s[k];
        if (sig == 0 && c == '0') continue;
        mant = mant * 10 + static_cast<unsigned>(c - '0');
        small = ++sig <= 15;
    }
    if (!(small && (mant == 0 || (e10 >= -22 && e10 <= 22)))) return false;
    double v = static_cast<double>(mant);
    if (mant != 0) v = e10 >= 0 ? v * kPow10[e10] : v / kPow10[-e10];
    out = r.neg ? -v : v;
    return true;
}

// Any other value: the same text that readreal builds, so from_chars sees the same number.
bool fixedreal_text(const RealParts& r, std::string_view field, int decimals, double& out)
{
    const char* s = r.s;
    const int intfrom = r.intfrom, intto = r.intto;
    const int nint = intto - intfrom;
    char text[kRealCap + 48];
    int t = 0;
    auto put = [&](char c) { text[t++] = c; };
    if (!r.point && decimals > 0) {
        // The last `decimals` digits of the mantissa are its fraction.
        int d = decimals;
        int pad = nint < d ? d - nint : 0;
        int split = nint < d ? 0 : nint - d;
        if (split == 0) put('0');
        for (int k = 0; k < split; ++k) put(s[intfrom + k]);
        put('.');
        if (pad > kRealCap) return readreal(field, decimals, out);
        for (int k = 0; k < pad; ++k) put('0');
        for (int k = split; k < nint; ++k) put(s[intfrom + k]);
    } else {
        if (nint == 0) put('0');
        for (int k = intfrom; k < intto; ++k) put(s[k]);
        put('.');
        for (int k = r.fracfrom; k < r.fracto; ++k) put(s[k]);
    }
    put('e');
    auto [ep, eec] = std::to_chars(text + t, text + sizeof text, r.exponent);
    if (eec != std::errc()) return readreal(field, decimals, out);
    double v = 0.0;
    auto res = std::from_chars(text, ep, v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number the engine can use.
        if (r.exponent < 0) {
            v = 0.0;
        } else {
            return false;
        }
    } else if (res.ec != std::errc()) {
        return false;
    }
    out = r.neg ? -v : v;
    return true;
}

}  // namespace

bool fixedint(std::string_view field, std::int64_t& out)
{
    const char* p = field.data();
    const char* end = p + field.size();
    p = skipblanks(p, end);
    if (p == end) {
        out = 0;
        return true;
    }
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        ++p;
    }
    // The usual field: digits in one run (at most 18, which cannot overflow), then blanks.
    {
        const char* q = p;
        std::int64_t v = 0;
        while (q < end && q - p < 18 && fixedfield_isdig(*q)) v = v * 10 + (*q++ - '0');
        if (q > p && (q == end || !fixedfield_isdig(*q))) {
            const char* r = q;
            while (r < end && skipped(*r)) ++r;
            if (r == end) {
                out = neg ? -v : v;
                return true;
            }
        }
    }
    unsigned long long mag = 0;
    bool any = false;
    for (; p < end; ++p) {
        char c = *p;
        if (skipped(c)) continue;
        if (!fixedfield_isdig(c)) return false;
        auto d = static_cast<unsigned>(c - '0');
        if (mag > (9223372036854775808ULL - d) / 10) return false;
        mag = mag * 10 + d;
        any = true;
    }
    if (!any) return false;
    if (!neg && mag > 9223372036854775807ULL) return false;
    out = neg ? static_cast<std::int64_t>(0ULL - mag) : static_cast<std::int64_t>(mag);
    return true;
}

bool fixedint(std::string_view field, int& out)
{
    std::int64_t v = 0;
    if (!fixedint(field, v)) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool fixedreal(std::string_view field, int decimals, double& out)
{
    if (fixedreal_plain(field, decimals, out)) return true;
    RealParts r;
    r.n = squeezeinto(field, r.s, kRealCap);
    if (r.n < 0) return readreal(field, decimals, out);  // a field wider than any card's
    if (r.n == 0) {
        out = 0.0;
        return true;
    }
    if (!fixedreal_parts(r)) return false;
    if (fixedreal_scaled(r, decimals, out)) return true;
    return fixedreal_text(r, field, decimals, out);
}

}  // namespace marvex
