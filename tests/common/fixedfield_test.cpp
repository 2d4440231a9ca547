// In-place fixed-column fields: the same values, bit for bit, and the same refusals as the
// formatted reader's integer and real fields, on every form a card field takes.
#include "common/fixedfield.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "common/fortran_read.hpp"

namespace marvex {
namespace {

// Both readers on one field: the same success and, when read, the same bits.
void fixedfield_expectsame(const std::string& field, int decimals)
{
    // Outputs are compared only after both readers accept, so what a refused read leaves in them
    // goes unchecked.
    double a = -7.0, b = -7.0;
    bool oka = readreal(field, decimals, a);
    bool okb = fixedreal(field, decimals, b);
    ASSERT_EQ(oka, okb) << "'" << field << "' d=" << decimals;
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    if (oka) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << "'" << field << "' d=" << decimals;
    }
    // Every field also goes through the integer readers, real forms such as "1.5" included, where
    // the two must still agree on accepting or refusing.
    int ia = -7, ib = -7;
    bool inta = readint(field, ia);
    bool intb = fixedint(field, ib);
    ASSERT_EQ(inta, intb) << "'" << field << "'";
    if (inta) {
        EXPECT_EQ(ia, ib) << "'" << field << "'";
    }
}

TEST(FixedField, EveryCardFormGivesTheFormattedReadersValue)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, so it tests rounding; -2147483648
    // and 2147483648 sit on either side of the 32-bit int limit.
    const char* fields[] = {
        "",          "        ",   "0",          "-0",          "+0.",        "1",          "   -12345",
        "1.",        ".5",         "-.25",       "1.5",         "1.5-3",      "1.5+3",      "-1.5-03",
        "1.5E+2",    "1.5e2",      "2.D-1",      "2.d-1",       "3Q2",        "100",        "1000",
        "1 0 0 0",   "\t1.5\t",    "1.23456789012345678", "123456789012345678", "0.1",  "0.3",
        "1.7976931348623157+308",  "1.0E+400",   "1.0E-400",   "4.9E-324",   "2.2250738585072014E-308",
        "9007199254740993",        "9007199254740993.",        "12345678901234567890",     "-2147483648",
        "2147483648", "ABC.",       "1.5E",       "1.5E+",      "1.5x",       "+",          "-",
        ".",         "1..2",       "1.5-",       "1-",          "--1",        "1.5E+2.0",   "  7.25",
        "-1.E-22",   "1.E23",      "123456789012345.", "1234567890123456.", "0.000000000000000000001",
    };
    for (const char* f : fields) {
        // The decimals count matters for fields without a point: under Fortran's Fw.d rule "100"
        // with d = 2 reads as 1.0.
        for (int d : {0, 2, 3, 7}) fixedfield_expectsame(f, d);
    }
}

TEST(FixedField, RandomFieldsAgreeWithTheFormattedReader)
{
    std::mt19937 rng(12345);
    // Repeated characters are weights: 16 of the 30 are digits, so many strings come close to
    // valid numbers.
    const std::string alphabet = "0123456789000111   ..+-+-eEdD\t";
    std::uniform_int_distribution<std::size_t> len(0, 16), pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> dec(0, 4);
    for (int i = 0; i < 200000; ++i) {
        std::string f;
        // A drawn length of 0 skips the loop and tests the empty field.
        for (std::size_t n = len(rng); n > 0; --n) f.push_back(alphabet[pick(rng)]);
        fixedfield_expectsame(f, dec(rng));
        // A failed ASSERT leaves only the helper, so the loop must stop itself; EXPECT mismatches
        // let it continue.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace marvex
