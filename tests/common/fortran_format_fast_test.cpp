// The fast exponent-field writer against the general writer: for every value it takes it
// must give the same field byte for byte. Random doubles over the whole exponent range,
// denormals, powers of ten and their neighbours, and values on and next to the rounding
// boundary of the field's digit count (9.9999995 at 7 digits, ties at the last digit).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_format_fast.hpp"

namespace marvex {
namespace {

// One field: w, d, scale factor (0 for E, 1 for 1PE), ES, letter, SP.
struct ExpField {
    const char* name;
    int w;
    int d;
    int k;
    bool sci;
    char letter;
    bool plus;
};

// Significant digits the field writes.
int fortranformatfast_sigdigits(const ExpField& f) { return f.k == 1 || f.sci ? f.d + 1 : f.d; }

std::string general(const ExpField& f, double v)
{
    return f.sci ? fmtfast::generalsci(v, f.w, f.d, -1, f.letter, f.plus)
                 : fmtfast::generalexp(v, f.w, f.d, -1, f.k, f.letter, f.plus);
}

// Values that stress a field with n significant digits.
std::vector<double> testvalues(int n, std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> decexp(-320, 307);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::vector<double> out;
    out.reserve(count + 64);
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0, -0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), 9.9999995, 0.99999995,
                     9.9999999999999995, 1.0, 0.1, 1e100, 1e-100, 1e99, 9.9999995e99, 9.99999949e-100}) {
        out.push_back(v);
    }
    while (out.size() < count) {
        double v = 0.0;
        switch (kind(rng)) {
        case 0: {  // any finite bit pattern: every binary exponent, denormals included
            do {
                v = std::bit_cast<double>(rng());
            } while (!std::isfinite(v));
            break;
        }
        case 1:  // denormal
            v = std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFULL);
            break;
        case 2:  // decimal mantissa at any decimal exponent
            v = mant(rng) * std::pow(10.0, decexp(rng));
            break;
        case 3: {  // a power of ten and the doubles next to it
            v = std::pow(10.0, decexp(rng));
            const int step = static_cast<int>(rng() % 3);
            if (step == 1) v = std::nextafter(v, inf);
            if (step == 2) v = std::nextafter(v, 0.0);
            break;
        }
        default: {  // half a unit of the last digit written: a tie or a carry, and its neighbours
            const double scale = std::pow(10.0, n - 1);
            double m = std::floor(mant(rng) * scale);
            if (rng() % 4 == 0) m = 10.0 * scale - 1.0;  // 99...9.5: carries to the next power
            v = (m + 0.5) / scale * std::pow(10.0, decexp(rng) % 300);
            const int step = static_cast<int>(rng() % 3);
            if (step == 1) v = std::nextafter(v, inf);
            if (step == 2) v = std::nextafter(v, 0.0);
            break;
        }
        }
        if (!std::isfinite(v)) continue;
        if (rng() & 1) v = -v;
        out.push_back(v);
    }
    return out;
}

// Runs the fields over the values; reports the first few differences.
void comparefields(const std::vector<ExpField>& fields, std::size_t count)
{
    std::uint64_t seed = 11;
    for (const ExpField& f : fields) {
        int failures = 0;
        for (double v : testvalues(fortranformatfast_sigdigits(f), count, seed++)) {
            std::string fast;
            const bool taken = fmtfast::fastexpfield(v, f.w, f.d, f.sci ? 1 : f.k, f.plus, f.letter, fast);
            const std::string want = general(f, v);
            if (!taken || fast != want) {
                char hex[64];
                std::snprintf(hex, sizeof hex, "%a", v);
                ADD_FAILURE() << f.name << " of " << hex << ": fast \"" << fast << "\" (taken " << taken
                              << "), general \"" << want << "\"";
                if (++failures == 5) break;
            }
        }
    }
}

TEST(FortranFormatFast, BulkResultFieldsMatchTheGeneralWriter)
{
    comparefields({{"1PE14.6", 14, 6, 1, false, 'E', false},
                   {"1PE22.15", 22, 15, 1, false, 'E', false},
                   {"1PE16.8", 16, 8, 1, false, 'E', false},
                   {"E16.9", 16, 9, 0, false, 'E', false},
                   {"1PE24.14", 24, 14, 1, false, 'E', false},
                   {"E12.4", 12, 4, 0, false, 'E', false},
                   {"ES15.8", 15, 8, 0, true, 'E', false}},
                  75000);
}

TEST(FortranFormatFast, NarrowSignedAndLongFieldsMatchTheGeneralWriter)
{
    // Fields that lose their optional leading zero or fall to asterisks, SP, the D letter,
    // one significant digit and the most digits the fast writer takes.
    comparefields({{"E9.4", 9, 4, 0, false, 'E', false},
                   {"E10.4", 10, 4, 0, false, 'E', false},
                   {"1PE10.4", 10, 4, 1, false, 'E', false},
                   {"1PE5.0", 5, 0, 1, false, 'E', false},
                   {"E7.1", 7, 1, 0, false, 'E', false},
                   {"SP,1PE14.6", 14, 6, 1, false, 'E', true},
                   {"SP,E11.4", 11, 4, 0, false, 'E', true},
                   {"D14.6", 14, 6, 0, false, 'D', false},
                   {"E25.17", 25, 17, 0, false, 'E', false},
                   {"1PE26.17", 26, 17, 1, false, 'E', false},
                   {"ES24.17", 24, 17, 0, true, 'E', false}},
                  10000);
}

TEST(FortranFormatFast, FormattedWritesUseTheSameFields)
{
    // The descriptor path and the single-field helpers give the general writer's fields.
    for (double v : testvalues(7, 2000, 5)) {
        const std::string pe = fmtfast::generalexp(v, 14, 6, -1, 1, 'E', false);
        EXPECT_EQ(fmt_e(v, 14, 6, 0, 1), pe);
        EXPECT_EQ(fmt("(1X,1P,E14.6)", {v}), " " + pe);
        EXPECT_EQ(fmt_es(v, 15, 8), fmtfast::generalsci(v, 15, 8, -1, 'E', false));
        EXPECT_EQ(fmt("(E12.4)", {v}), fmtfast::generalexp(v, 12, 4, -1, 0, 'E', false));
    }
}

TEST(FortranFormatFast, CasesOutsideTheFastPathAreDeclined)
{
    // Non-finite values, the minimal width, other scale factors and more than 17 decimals
    // stay with the general writer.
    struct Case {
        double v;
        int w, d, k;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{inf, 14, 6, 1}, Case{-inf, 14, 6, 0}, Case{std::nan(""), 14, 6, 1},
                          Case{1.5, 0, 3, 0}, Case{1.5, 14, 6, 2}, Case{1.5, 14, 6, -1}, Case{1.5, 30, 18, 1},
                          Case{1.5, 10, 0, 0}}) {
        std::string out = "unchanged";
        EXPECT_FALSE(fmtfast::fastexpfield(c.v, c.w, c.d, c.k, false, 'E', out)) << c.w << "." << c.d << " k=" << c.k;
        EXPECT_EQ(out, "unchanged");
    }
}

// The integer fields laid out in place give the field the rules of Iw and Iw.m describe:
// the magnitude's digits, zeros up to m, the sign (and + under SP), right-justified in w,
// w asterisks when they do not fit, only the sign (blanks) for 0 under Iw.0; minimal
// width (I0) and long forms too.
TEST(FortranFormatFast, IntegerFieldsFollowTheirRules)
{
    auto expected = [](std::int64_t v, int w, int m, bool plus) {
        const unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        std::string digits = std::to_string(mag);
        if (m == 0 && v == 0) digits.clear();
        if (m > static_cast<int>(digits.size())) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
        const std::string s = (v < 0 ? "-" : plus ? "+" : "") + digits;
        if (w <= 0) return s;
        if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
        return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
    };
    const std::int64_t values[] = {0, 1, -1, 7, -7, 42, 99999999, 100000000, -9999999, 1234567890123LL,
                                   std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t v : values)
        for (int w : {0, 1, 3, 8, 16, 22, 30})
            for (int m : {-1, 0, 1, 3, 7, 20, 30}) {
                if (m > w && w > 0) continue;
                EXPECT_EQ(fmt_i(v, w, m), expected(v, w, m, false)) << v << " I" << w << "." << m;
                if (w > 0 && m >= 0) {
                    const std::string form = "(SP,I" + std::to_string(w) + "." + std::to_string(m) + ")";
                    EXPECT_EQ(fmt(form, {v}), expected(v, w, m, true)) << v << " " << form;
                }
            }
}

}  // namespace
}  // namespace marvex
