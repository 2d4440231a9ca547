// Punch real fields by exact arithmetic, with fixedreal for every other form.
#include "cases/punchfield.hpp"

#include <cstdint>

#include "common/fixedfield.hpp"

namespace marvex {

namespace {

// Reads a real field in one correctly rounded step where it can: the digits become an integer,
// which is multiplied or divided once by a power of ten from this table. Powers up to 1e22 are
// exact in a double, so only that last operation rounds. Fields outside these bounds go to
// fixedreal.
constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool isdig(char c) { return c >= '0' && c <= '9'; }

// The field's value when it has the plain printed form; false to leave it to fixedreal.
bool plainfield(std::string_view field, double& out)
{
    const char* p = field.data();
    const char* end = p + field.size();
    while (p < end && *p == ' ') ++p;
    while (end > p && end[-1] == ' ') --end;
    if (p == end) return false;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    std::uint64_t mant = 0;
    int sig = 0, places = 0, digits = 0;
    for (; p < end && isdig(*p); ++p, ++digits) {
        // Leading zeros use up none of the 15 digits, yet after the point they still count in
        // places: 0.00123 gives mant 123, places 5.
        if (sig == 0 && *p == '0') continue;
        mant = mant * 10 + static_cast<unsigned>(*p - '0');
        ++sig;
    }
    if (p == end || *p != '.') return false;  // without a point the implied decimals count
    for (++p; p < end && isdig(*p); ++p, ++digits, ++places) {
        if (sig == 0 && *p == '0') continue;
        mant = mant * 10 + static_cast<unsigned>(*p - '0');
        ++sig;
    }
    // Fifteen digits stay below 2^53, so mant converts to double exactly.
    if (digits == 0 || sig > 15) return false;
    int exponent = 0;
    if (p < end) {
        if (*p != 'E' && *p != 'e') return false;
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        // Four exponent digits at most, so the int cannot overflow.
        if (p == end || end - p > 4) return false;
        for (; p < end; ++p) {
            if (!isdig(*p)) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (eneg) exponent = -exponent;
    }
    // -1.234567E-03 gives mant 1234567 and e10 = -3 - 6 = -9, hence -(1234567 / 1e9).
    const int e10 = exponent - places;
    double v = 0.0;
    // A zero skips the range test, so 0.0E-99 is still taken here.
    if (mant != 0) {
        if (e10 < -22 || e10 > 22) return false;
        v = static_cast<double>(mant);
        v = e10 >= 0 ? v * kExact10[e10] : v / kExact10[-e10];
    }
    out = neg ? -v : v;
    return true;
}

}  // namespace

bool punchreal(std::string_view field, int decimals, double& out)
{
    return plainfield(field, out) || fixedreal(field, decimals, out);
}

}  // namespace marvex
