// Formatted output against what a Fortran run-time writes for the same format and value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/fortran_format.hpp"

namespace marvex {

namespace {

// Compares text built by fmt, fmtrecords and listdirected, and by three small string helpers, with
// literal expected strings in which leading and trailing blanks count. Edits of a single real run
// through a parameterized table: each row carries a format, a value and the expected text, and one
// test body checks them all. Integer, text, multi-record and list-directed output sits in plain
// tests because it needs mixed argument lists. fmt returns one string and fmtrecords a vector with
// one element per record, so expectations about where a record ends use the latter.
struct Case {
    const char* format;
    double value;
    const char* expected;
};

// Shown in test names and failure messages instead of the raw bytes of the case.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.format << " " << c.value;
}

class RealEdit : public ::testing::TestWithParam<Case> {};

TEST_P(RealEdit, MatchesFortranOutput)
{
    const Case& c = GetParam();
    EXPECT_EQ(fmt(c.format, {c.value}), c.expected) << c.format << " " << c.value;
}

// Some rows traced: 0.125 is an exact binary tie, so F5.2 gives 0.12. In E12.4, 9.99999 rounds up
// to the next power of ten, so the fraction goes back to 0.1000 and the exponent rises to +02.
// G12.4 prints 1234.5678 in F form with four blanks where an exponent would stand, but 0.01 is
// below 0.1 and takes the E form.
INSTANTIATE_TEST_SUITE_P(
    Table, RealEdit,
    ::testing::Values(
        // F: ties go to even on exact binary values, the leading zero is optional.
        Case{"(F5.2)", 0.125, " 0.12"}, Case{"(F3.0)", 2.5, " 2."}, Case{"(F5.2)", -0.001, "-0.00"},
        Case{"(F8.6)", -0.123457, "-.123457"}, Case{"(F8.6)", 0.123457, "0.123457"},
        Case{"(F4.3)", 0.5, ".500"}, Case{"(F10.3)", 1.0e15, "**********"},
        Case{"(F8.5)", -9.99999, "-9.99999"}, Case{"(F8.4)", 99.99999, "100.0000"},
        // E with and without scale factor, three-digit exponents, Ee.
        Case{"(E12.4)", 1234.5678, "  0.1235E+04"}, Case{"(1PE12.4)", 1234.5678, "  1.2346E+03"},
        Case{"(1PE12.4)", 1.0e-100, "  1.0000-100"}, Case{"(E12.4)", 0.0, "  0.0000E+00"},
        Case{"(E12.4)", -1234.5678, " -0.1235E+04"}, Case{"(0PE12.4)", 9.99999, "  0.1000E+02"},
        Case{"(E10.3E3)", 1.5e200, "0.150E+201"}, Case{"(1PE10.3)", -9.9996, "-1.000E+01"},
        Case{"(1PE17.9)", 0.00123456789, "  1.234567890E-03"},
        // ES, EN, D, G.
        Case{"(ES12.4)", 0.0, "  0.0000E+00"}, Case{"(ES12.4)", 1234.5678, "  1.2346E+03"},
        Case{"(EN12.3)", 12345.0, "  12.345E+03"}, Case{"(D12.4)", 1234.5678, "  0.1235D+04"},
        Case{"(G12.4)", 1234.5678, "   1235.    "}, Case{"(G12.4)", 0.0, "   0.000    "},
        Case{"(G12.4)", 0.01, "  0.1000E-01"}, Case{"(G12.4)", 12345678.0, "  0.1235E+08"},
        Case{"(1PG12.4)", 0.01, "  1.0000E-02"}, Case{"(G15.7)", 1.0, "   1.000000    "},
        Case{"(G25.17)", 0.1, "  0.10000000000000001    "}));

TEST(FortranFormat, IntegerAndCharacterEdits)
{
    // The .3 asks for at least three digits, so 7 becomes 007 and the sign goes in front of the
    // zeros.
    EXPECT_EQ(fmt("(I5.3)", {-7}), " -007");
    EXPECT_EQ(fmt("(I3)", {12345}), "***");
    EXPECT_EQ(fmt("(I3.3)", {7}), "007");
    // Text longer than the field keeps its leftmost characters; shorter text, as in the next line,
    // is pushed to the right.
    EXPECT_EQ(fmt("(A3)", {"abcdef"}), "abc");
    EXPECT_EQ(fmt("(A6,'|')", {"ab"}), "    ab|");
    // T10 puts bcdef in columns 10 to 14, TL3 steps back from column 15 to 12, and Z overwrites
    // the d there.
    EXPECT_EQ(fmt("(A,T10,A,TL3,A)", {"a", "bcdef", "Z"}), "a        bcZef");
    EXPECT_EQ(fmt("(1X,A,I10)", {"n=", std::int64_t{5000000000}}), " n=5000000000");
    EXPECT_EQ(fmt("(L2)", {true}), " T");
}

TEST(FortranFormat, RecordsSlashAndReversion)
{
    EXPECT_EQ(fmtrecords("(1X,A,I5/1X,A)", {"x", 3, "y"}), (std::vector<std::string>{" x    3", " y"}));
    // Each pass takes two items and then starts a new record. The closing 1X only moves the
    // position, so it leaves no trailing blank.
    EXPECT_EQ(fmtrecords("(2(I3,1X))", {1, 2, 3, 4, 5}), (std::vector<std::string>{"  1   2", "  3   4", "  5"}));
    // Reversion returns to the last parenthesised group, not to the start of the format, so the
    // heading appears once.
    EXPECT_EQ(fmtrecords("(' head'/(2I3))", {1, 2, 3}), (std::vector<std::string>{" head", "  1  2", "  3"}));
    // The colon ends output once the items run out; without it, as in the next line, the literal
    // is still written.
    EXPECT_EQ(fmtrecords("(I3,:,' more')", {1}), (std::vector<std::string>{"  1"}));
    EXPECT_EQ(fmt("(I3,' end')", {1}), "  1 end");
    EXPECT_EQ(fmt("(' no items')"), " no items");
    EXPECT_EQ(fmt("(1X,78('-'))"), " " + std::string(78, '-'));
}

TEST(FortranFormat, ListDirectedMatchesGfortranSpacing)
{
    EXPECT_EQ(listdirected({5}), "           5");
    // A number and a text are set apart by a blank, while two neighbouring texts are joined
    // directly, as " ab" below shows.
    EXPECT_EQ(listdirected({"abc", 5, "x"}), " abc           5 x");
    EXPECT_EQ(listdirected({1.0, -2.5e-3}), "   1.0000000000000000       -2.5000000000000001E-003");
    // The five trailing blanks fill the columns that an exponent such as E-003 takes.
    EXPECT_EQ(listdirected({"val=", 1.0}), " val=   1.0000000000000000     ");
    EXPECT_EQ(listdirected({true, std::int64_t{5000000000}}), " T           5000000000");
    EXPECT_EQ(listdirected({0.1, 100.0, 1.0e16, 1.0e-5}),
              "  0.10000000000000001        100.00000000000000        10000000000000000.        "
              "1.0000000000000001E-005");
    EXPECT_EQ(listdirected({"a", "b"}), " ab");
}

TEST(FortranFormat, NonFiniteValuesNeverLookLikeNumbers)
{
    EXPECT_EQ(fmt("(F8.3)", {std::nan("")}), "     NaN");
    EXPECT_EQ(fmt("(E12.4)", {std::numeric_limits<double>::infinity()}), "    Infinity");
}

TEST(FortranFormat, TextHelpers)
{
    EXPECT_EQ(padto("ab", 4), "ab  ");
    EXPECT_EQ(padto("abcdef", 4), "abcd");
    EXPECT_EQ(rtrim("ab  "), "ab");
    EXPECT_EQ(rtrim("   "), "");
    EXPECT_EQ(uptoblank("job name"), "job");
}

// With 1P the shift must act on the decimal digits: 0.95 is stored slightly below 0.95, so it
// becomes 9.49... and gives 9, whereas a binary product of 9.5 would round to 10. G6.3 of zero
// fails because four columns are kept for the blank exponent, leaving two.
TEST(FortranFormat, MendedEditsGiveGfortranResults)
{
    // EN: a rounding carry moves to the next group of three.
    EXPECT_EQ(fmt("(EN12.5)", {9.9999995}), "10.00000E+00");
    EXPECT_EQ(fmt("(EN12.4)", {9.99999e99}), " 10.0000E+99");
    EXPECT_EQ(fmt("(EN12.3)", {0.0999999}), " 100.000E-03");
    // kP with F shifts the decimal digits; an overflow is asterisks.
    EXPECT_EQ(fmt("(1P,F9.0)", {0.95}), "       9.");
    EXPECT_EQ(fmt("(-2P,F8.2)", {1.5}), "    0.02");
    EXPECT_EQ(fmt("(3P,F8.2)", {1.5e300}), "********");
    // G in F form that does not fit, and the narrowest F fields.
    EXPECT_EQ(fmt("(G6.3)", {0.0}), "******");
    EXPECT_EQ(fmt("(F1.0)", {0.4}), "*");
    // The zero stays here because a field needs at least one digit; with a minus sign the text
    // would need three columns.
    EXPECT_EQ(fmt("(F2.0)", {0.4}), "0.");
    EXPECT_EQ(fmt("(F2.0)", {0.6}), "1.");
    EXPECT_EQ(fmt("(F2.0)", {-0.4}), "**");
    // Minimal-width forms and a repeated slash.
    EXPECT_EQ(fmt("(G0)", {1.5}), "1.5000000000000000");
    EXPECT_EQ(fmt("(G0)", {17}), "17");
    EXPECT_EQ(fmt("(G0.3)", {1234.5}), "0.123E+4");
    EXPECT_EQ(fmt("(E0.3)", {-2.5}), "-0.250E+1");
    EXPECT_EQ(fmt("(ES0.3)", {-1.5e-300}), "-1.500E-300");
    // In this minimal-width form an exponent of zero is left out altogether.
    EXPECT_EQ(fmt("(ES0.3)", {3.0}), "3.000");
    EXPECT_EQ(fmtrecords("(I3,2/,I3)", {1, 2}), (std::vector<std::string>{"  1", "", "  2"}));
}

TEST(FortranFormat, ReversionWithoutDataDescriptorFailsAtOnce)
{
    // In each format I5 takes the first item, and the second forces reversion to a group that can
    // consume nothing. Repeating that group would never end, so the call has to throw.
    for (const char* f : {"(I5,(2X))", "(I5,('x'))", "(I5,(/))"}) {
        try {
            fmtrecords(f, {1, 2});
            ADD_FAILURE() << f << " did not fail";
        } catch (const std::invalid_argument& e) {
            // Checking the message keeps an invalid_argument raised for another reason from
            // passing.
            EXPECT_NE(std::string(e.what()).find("Insufficient data descriptors in format after reversion"),
                      std::string::npos);
        }
    }
    // A reversion part with a data descriptor still takes the remaining items.
    EXPECT_EQ(fmtrecords("(I2,(I3))", {1, 2, 3}), (std::vector<std::string>{" 1  2", "  3"}));
}

TEST(FortranFormat, MalformedFormatIsAProgrammingError)
{
    EXPECT_THROW(fmt("(I5", {1}), std::invalid_argument);
    EXPECT_THROW(fmt("(Q5)", {1}), std::invalid_argument);
    // An item whose type does not suit its descriptor throws just as a syntax error does.
    EXPECT_THROW(fmt("(I5)", {"text"}), std::invalid_argument);
}

}  // namespace

}  // namespace marvex
