// Decimal text read by exact arithmetic (see exactdecimal.hpp).
#include "common/exactdecimal.hpp"

#include <cstdint>

namespace marvex {

namespace {

// Powers of ten that are exact doubles.
constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isdig(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool exactdecimal(const char* p, const char* end, double& out)
{
    std::uint64_t mant = 0;
    int sig = 0, places = 0;
    bool any = false;
    for (; p < end && isdig(*p); ++p) {
        any = true;
        // Leading zeros add nothing to the mantissa and don't count as significant, but after the
        // point they still count as places: "0.00125" gives mant 125 and places 5, so 125 / 10^5.
        if (sig == 0 && *p == '0') continue;
        mant = mant * 10 + static_cast<unsigned>(*p - '0');
        if (++sig > 15) return false;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && isdig(*p); ++p) {
            any = true;
            ++places;
            if (sig == 0 && *p == '0') continue;
            mant = mant * 10 + static_cast<unsigned>(*p - '0');
            if (++sig > 15) return false;
        }
    }
    // Tests any, not sig, because "0.0" is a number with no significant digit, while "." is none.
    if (!any) return false;
    int exponent = 0;
    if (p < end) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        // Refuses "1E" and "1E+"; at most four digits keep the exponent within 9999, so the int
        // can't overflow.
        if (p == end || end - p > 4) return false;
        for (; p < end; ++p) {
            if (!isdig(*p)) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (eneg) exponent = -exponent;
    }
    return exactscaled(mant, exponent - places, out);
}

bool exactscaled(std::uint64_t mant, int e10, double& out)
{
    // Comes before the range test so that "0E99" still reads as zero.
    if (mant == 0) {
        out = 0.0;
        return true;
    }
    if (e10 < -22 || e10 > 22 || mant >= 1000000000000000ULL) return false;
    const auto v = static_cast<double>(mant);
    // Divides for a negative e10 because 10^-k is not an exact double, whereas 10^k is.
    out = e10 >= 0 ? v * kExact10[e10] : v / kExact10[-e10];
    return true;
}

}  // namespace marvex
