// List-directed records of plain numbers are read in place; every other record goes
// through the full list-directed reader. These tests read each record both ways (the full
// reader is reached by handing it the same record as a continuation of an empty one) and
// ask for the same status and the same bits in every item.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_read.hpp"

namespace marvex {
namespace {

// Three items of each kind the result readers use, with distinct starting values so that
// an item left alone shows.
struct Items {
    std::int64_t id = -11;
    int n = -12;
    double a = -13.5, b = -14.5, c = -15.5;
};

ReadStatus readlistplain_readboth(const std::string& line, Items& items, bool full)
{
    auto refs = {FRef(items.id), FRef(items.n), FRef(items.a), FRef(items.b), FRef(items.c)};
    if (!full) return readlist(line, refs);
    bool given = false;
    auto next = [&](std::string& rec) {
        if (given) return false;
        rec = line;
        given = true;
        return true;
    };
    return readlist("", refs, next);
}

void readlistplain_expectsame(const std::string& line)
{
    Items fast, full;
    const ReadStatus sf = readlistplain_readboth(line, fast, false);
    const ReadStatus ss = readlistplain_readboth(line, full, true);
    ASSERT_EQ(sf.ok, ss.ok) << "'" << line << "'";
    EXPECT_EQ(sf.item, ss.item) << "'" << line << "'";
    // The full reader reports a record that runs out as "end of file" once it has asked
    // for the next record; the one-record read here has nothing more to give either way.
    EXPECT_EQ(sf.text, ss.text) << "'" << line << "'";
    EXPECT_EQ(fast.id, full.id) << "'" << line << "'";
    EXPECT_EQ(fast.n, full.n) << "'" << line << "'";
    for (auto [x, y] : {std::pair{fast.a, full.a}, std::pair{fast.b, full.b}, std::pair{fast.c, full.c}})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y)) << "'" << line << "'";
}

TEST(ReadListPlain, EveryValueFormGivesTheFullReadersValue)
{
    const char* reals[] = {
        "0",       "-0",        "+0.",        "-0.0",      "1",         "1.",         ".5",        "-.25",
        "+.5",     "1.5",       "1.5E3",      "1.5e-3",    "1.5E+03",   "-1.5e-03",   "1.5D3",     "1.5d-3",
        "1.5Q2",   "1.5-3",     "1.5+3",      "1e0",       "1.e5",      ".5e1",       "1e308",     "1.7976931348623157e308",
        "1e309",   "1e-400",    "4.9e-324",   "2.2250738585072011e-308",  "1e-320",    "0e999999",  "1e99999999",
        "0.1",     "0.30000000000000004",     "123456789012345678901234567890", "9007199254740993",
        "1.00000000000000011102230246251565404236316680908203125",         "1.0000000000000001110223024625156540423631668090820312500000000001",
        ".",       "-",         "+",          "e5",        "1e",        "1e+",        "1.2.3",     "--1",
        "+-1",     "inf",       "nan",        "0x10",      "1,5",       "12a",        "1 5",       "1/5",
    };
    for (const char* r : reals) {
        readlistplain_expectsame(std::string("7 8 ") + r + " 2.5 -3.25");
        readlistplain_expectsame(std::string("7,8,") + r + ",2.5,-3.25");
        readlistplain_expectsame(std::string("7 8 1.0 2.5 ") + r);
        readlistplain_expectsame(std::string(r) + " 8 1.0 2.5 3.5");
        readlistplain_expectsame(std::string("7 ") + r + " 1.0 2.5 3.5");
    }
}

TEST(ReadListPlain, EveryRecordShapeGivesTheFullReadersItems)
{
    const char* lines[] = {
        "1 2 3.5 4.5 5.5",         "  1  2  3.5  4.5  5.5  ",     "1,2,3.5,4.5,5.5",       "1 , 2 ,3.5, 4.5 ,5.5",
        "\t1\t2\t3.5\t4.5\t5.5\r", "1 2 3.5 4.5 5.5 6.5 junk'",   "1 2 3.5 4.5 5.5,,",     "1 2 3.5 4.5 5.5 /",
        "1,,3.5,4.5,5.5",          ",2,3.5,4.5,5.5",              "1 2 3.5 /",             "1 2 / 4.5 5.5",
        "1 2 2*3.5 5.5",           "1 2 3*",                      "1 2 0*3 4 5",           "1 2 3.5 4.5",
        "",                        "   ",                         "1 2.5 3 4 5",           "1.0 2 3 4 5",
        "1 2 '3.5' 4.5 5.5",       "1 2 3.5'x' 4.5 5.5",          "99999999999 2 3 4 5",   "1 99999999999 3 4 5",
        "-9223372036854775808 1 2 3 4",                           "9223372036854775808 1 2 3 4",
        "1 2 3.5 4.5 5.5,",        "1 2 3.5, ,5.5",
    };
    for (const char* l : lines) readlistplain_expectsame(l);
    readlistplain_expectsame(std::string("1 2 3\0" "5 4 5", 11));  // a NUL inside a value
}

TEST(ReadListPlain, PrintedDoublesReadBackTheSame)
{
    std::mt19937_64 gen(20261217);
    std::uniform_int_distribution<std::uint64_t> bits;
    const char* forms[] = {"%.17g", "%.6E", "%.15E", "%.9f", "%g", "%.3e"};
    char text[3][64];
    for (int k = 0; k < 3000; ++k) {
        for (auto& t : text) {
            double v = std::bit_cast<double>(bits(gen));
            if (!std::isfinite(v)) v = 1.0;
            std::snprintf(t, sizeof t, forms[k % 6], v);
        }
        readlistplain_expectsame(std::to_string(k) + " " + std::to_string(k % 97) + " " + text[0] + "," + text[1] + " " + text[2]);
    }
}

// Values of the size results have, printed as the FE programs print them: most of them
// are read by exact arithmetic (15 digits or fewer, a power of ten up to 22), the rest by
// from_chars, and either way they match the full reader to the bit.
TEST(ReadListPlain, PrintedResultValuesReadBackTheSame)
{
    std::mt19937_64 gen(34);
    std::uniform_real_distribution<double> mag(-17.0, 17.0), unit(-1.0, 1.0);
    const char* forms[] = {"%.6E", "%.14E", "%.15E", "%.16E", "%.10f", "%g", "%.4e", "%.15g"};
    char text[3][64];
    for (int k = 0; k < 4000; ++k) {
        for (auto& t : text) {
            double v = unit(gen) * std::pow(10.0, mag(gen));
            if (k % 50 == 0) v = 0.0;
            if (k % 51 == 0) v = -0.0;
            std::snprintf(t, sizeof t, forms[k % 8], v);
        }
        readlistplain_expectsame(std::to_string(k) + " " + std::to_string(k % 97) + " " + text[0] + "," + text[1] + " " + text[2]);
    }
    for (const char* r : {"1.000000E-06", "-0.000000E+00", "123456789012345", "1234567890123456", "0.000000000000000000001",
                          "1e22", "1e23", "1e-22", "1e-23", "9007199254740993e0", "100000000000000000000000e-2",
                          "4503599627370497.5", "0.1e-21", "12345678901234.5e8"})
        readlistplain_expectsame(std::string("7 8 ") + r + " 2.5 -3.25");
}

}  // namespace
}  // namespace marvex
