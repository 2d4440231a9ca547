// Punch real fields read by exact arithmetic give the bits of the fixed-field reader on
// every form, and the check without conversion accepts exactly the fields they read:
// printed E13.6 and E14.6 values of every size, signed zeros, and the forms left to the
// fixed-field reader (no point, implied decimals, blanks inside, D and letterless
// exponents, long mantissas, wide exponents, junk).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "results/punchfield.hpp"
#include "common/fixedfield.hpp"

namespace marvex {
namespace {

void punchfield_expectsame(const std::string& field, int decimals)
{
    double a = -7.25, b = -7.25;
    const bool oka = punchreal(field, decimals, a);
    if (field.find('\t') != std::string::npos) {
        // A tab is refused in a results field, where the fixed-field reader takes it for a blank.
        EXPECT_FALSE(oka) << "'" << field << "'";
        EXPECT_FALSE(punchreadable(field, decimals)) << "'" << field << "'";
        EXPECT_EQ(a, -7.25);
        return;
    }
    const bool okb = fixedreal(field, decimals, b);
    ASSERT_EQ(oka, okb) << "'" << field << "'";
    EXPECT_EQ(punchreadable(field, decimals), oka) << "'" << field << "'";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << "'" << field << "' " << a << " " << b;
}

TEST(PunchField, EveryFormGivesTheFixedFieldValue)
{
    const char* fields[] = {
        " 1.234567E-03", "-1.234567E-03", " 0.000000E+00", "-0.000000E+00", "  1.234567E+03", "1.234567E+3",
        "1.234567e-03", "+1.5E2",        "1.5",           "-1.",           ".5",             "-.5E1",
        "12345",        "-12",           "1 . 5E2",       "1.5D-3",        "1.5-3",          "1.5+3",
        "1.5Q2",        "1.2345678901234567E0",           "123456789012345.E7", "0.000000000000000000000000001E0",
        "1.5E99999",    "1.5E-400",      "1.5E400",       "1.5E",          "1.5E+",          "E5",
        "-",            "",              "             ", "1.5E2x",        "abc",            "1.5\t",
        "\t1.5E2",      "1.5E2  3",      "--1.5",         "1.5E--2",       "9.999999E+22",   "1.0E+23",
        "1.0E-22",      "1.0E-23",       "4.503599627370497E15", "9007199254740993.",
        "1.5E+99",      "-1.5E-99",      "1.5E+999",      "1.5e5",         "1.5E 5",         "1.5 E5",
        "1.5E+5 ",      " 1.5E+5x",      "1.5.5",         "+.E5",          "1.E+05",         "123456789012345678901234567890.5E+99",
        " 9.999999E+99", "-9.000001E-99", " 1.234567E-0x", " 1.23456:E-03", " 1.2345/7E-03", "+1.234567E-03",
        " 1,234567E-03", " 1.234567D-03", " 1.234567E*03", "11.234567E-03", " 1.234567E-03x", " 1.23456\xff" "E-03",
        "\xff" "1.234567E-03", " 1.234567E\xc0" "03", " 1.2345\xb7" "7E-03", " 1.234567E-0\xfa", " 1.23456 E-03", " 1.234567E- 3",
    };
    for (const char* f : fields)
        for (int d : {0, 6, 7}) punchfield_expectsame(f, d);
}

TEST(PunchField, PrintedValuesReadBackTheSame)
{
    std::mt19937_64 gen(34);
    std::uniform_real_distribution<double> mag(-40.0, 40.0), unit(-1.0, 1.0);
    char text[64];
    for (int k = 0; k < 20000; ++k) {
        double v = unit(gen) * std::pow(10.0, mag(gen));
        if (k % 100 == 0) v = 0.0;
        if (k % 101 == 0) v = -0.0;
        const char* form = k % 3 == 0 ? "%13.6E" : k % 3 == 1 ? "%14.6E" : "%22.15E";
        std::snprintf(text, sizeof text, form, v);
        punchfield_expectsame(text, 6);
    }
}

// A punch value line's fields are its three 18-column fields: NASTRAN's E13.6 values,
// which fill the last 13 columns of each, read as from those 13 columns; values written
// wider fill more of the field and are read whole; anything else in the field is refused.
TEST(PunchField, ValueFieldsAreReadWhole)
{
    double v[3] = {0, 0, 0};
    const std::string nastran = "       101       G      1.234567E-03     -2.500000E+01      0.000000E+00";
    ASSERT_TRUE(punchvalues(nastran, v));
    for (int k = 0; k < 3; ++k) {
        double narrow = 0;
        ASSERT_TRUE(punchreal(nastran.substr(23 + 18 * static_cast<std::size_t>(k), 13), 6, narrow));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v[k]), std::bit_cast<std::uint64_t>(narrow)) << k;
    }
    char wide[100];
    std::snprintf(wide, sizeof wide, "%10d       G%18.10E%18.10E%18.10E", 101, 3.0E-03, -0.125, 12.5);
    ASSERT_TRUE(punchvalues(wide, v));
    EXPECT_EQ(v[0], 3.0E-03);
    EXPECT_EQ(v[1], -0.125);
    EXPECT_EQ(v[2], 12.5);
    std::snprintf(wide, sizeof wide, "-CONT-            %18.10E%18.10E%18.10E", 1e-9, 2e-9, -3e-9);
    ASSERT_TRUE(punchvalues(wide, v));
    EXPECT_EQ(v[2], -3e-9);
    // A short line: the fields past its end are blank and read 0.
    ASSERT_TRUE(punchvalues("-CONT-                  1.000000E+00", v));
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 0.0);
    for (std::size_t at : {18u, 20u, 40u, 58u}) {
        std::string bad = nastran;
        bad[at] = 'x';
        EXPECT_FALSE(punchvalues(bad, v)) << at;
    }
}

// A tab in a results field is refused wherever it stands: in place of a blank before, inside
// or after the number, or where it pushed the exponent out of the field; the integer and
// real fields of the other readers refuse it alike, and read every field without one as
// the fixed-field reader does.
TEST(PunchField, ATabInAResultsFieldIsRefused)
{
    double v[3] = {0, 0, 0};
    const std::string nastran = "       501       G      0.000000E+00      0.000000E+00     -6.328000E-05";
    ASSERT_TRUE(punchvalues(nastran, v));
    EXPECT_EQ(v[2], -6.328000E-05);
    std::string pushed = nastran;
    pushed.insert(pushed.find("E-05"), "\t");  // the exponent moves past column 72
    EXPECT_FALSE(punchvalues(pushed, v));
    for (const char* f : {"\t-6.328000E-05", "     -6.328000E-05\t", "   -6.328000\tE-05", "\t\t\t1.0", "1\t"}) {
        double r = 5.0;
        EXPECT_FALSE(punchreal(f, 6, r)) << f;
        EXPECT_FALSE(punchreadable(f, 6)) << f;
        EXPECT_FALSE(resultreal(f, 6, r)) << f;
        EXPECT_EQ(r, 5.0) << f;
    }
    for (const char* f : {"\t501", "501\t", "  5\t01"}) {
        int i = 7;
        std::int64_t l = 7;
        EXPECT_FALSE(resultint(f, i)) << f;
        EXPECT_FALSE(resultint(f, l)) << f;
    }
    int i = 0;
    std::int64_t l = 0;
    double r = 0.0;
    EXPECT_TRUE(resultint("       501", i));
    EXPECT_EQ(i, 501);
    EXPECT_TRUE(resultint("  5 01 ", l));
    EXPECT_EQ(l, 501);
    EXPECT_TRUE(resultint("", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(resultreal("   100", 3, r));
    EXPECT_EQ(r, 0.1);
    EXPECT_TRUE(resultreal(" 1.5-3", 0, r));
    EXPECT_EQ(r, 1.5e-3);
    EXPECT_FALSE(resultint("5x", i));
    EXPECT_TRUE(hastab("a\tb"));
    EXPECT_FALSE(hastab(""));
    EXPECT_FALSE(hastab("       501       G"));
}

}  // namespace
}  // namespace marvex
