// Fields of the comma-separated tables and the case numbers of export file names.
#include <gtest/gtest.h>

#include "report/reportfields.hpp"

namespace marvex {
namespace {

// Pins the exact text from csvreal, csvint and casedigits: reals fill their width exactly, while
// integers and case numbers outgrow theirs rather than lose digits.
TEST(ReportFields, CommaSeparatedRealsKeepTheirExponentLetter)
{
    struct Row {
        double v;
        // A three-digit exponent takes its extra column from the decimals: with w = 16 and d = 9,
        // 1.5e-120 shows eight decimals, keeping both the E and the width.
        int w, d;
        const char* want;
    } rows[] = {
        {1.25e-3, 16, 9, " 1.250000000E-03"},  {-1.25e-3, 16, 9, "-1.250000000E-03"},
        {0.0, 16, 9, " 0.000000000E+00"},      {1.5e-120, 16, 9, " 1.50000000E-120"},
        {-2.5e150, 16, 9, "-2.50000000E+150"}, {-1e20, 13, 6, "-1.000000E+20"},
        {3.0e-200, 13, 6, " 3.00000E-200"},    {0.5, 12, 5, " 5.00000E-01"},
    };
    for (const Row& r : rows) EXPECT_EQ(csvreal(r.v, r.w, r.d), r.want) << r.v;
}

TEST(ReportFields, WideIntegersAndCaseNumbersKeepAllTheirDigits)
{
    EXPECT_EQ(csvint(42, 5), "   42");
    // The width is only a minimum: six digits asked for in 5 columns come back as six characters.
    EXPECT_EQ(csvint(123456, 5), "123456");
    EXPECT_EQ(csvint(-1234, 4), "-1234");
    EXPECT_EQ(casedigits(7), "007");
    EXPECT_EQ(casedigits(999), "999");
    EXPECT_EQ(casedigits(1000), "1000");
    EXPECT_EQ(casedigits(123456), "123456");
}

}  // namespace
}  // namespace marvex
