// The 8-column bulk-data number formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "run/nfield.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
using marvex::testing::screenofstop;
using marvex::testing::splitlines;

namespace {

// Formats single values through nfield and compares the text of the field, character by character,
// with what a bulk-data card should hold. The helper hands nfield a one-element span over a local
// copy, so a value that nfield snaps is lost on return; the tests of write-back and field spacing
// therefore call nfield directly on a vector. Values that cannot be written end in a stop, whose
// screen text is captured and searched.
std::string nfield_field(RunContext& ctx, double v, int w = 8)
{
    std::string buf;
    double x = v;
    nfield(ctx, w, {&x, 1}, buf);
    return buf;
}

struct FieldCase {
    double value;
    const char* text;
};

TEST(Nfield, EightColumnForms)
{
    // A minus sign costs one digit: 123456.7 gives 1.2346+5, its negative -1.235+5. Rounding picks
    // the form near a band edge, so -99.99994 stays fixed while -99.99996 turns into -1.000+2.
    const FieldCase cases[] = {
        {0.0, "     0.0"},      {-0.0, "     0.0"},     {1.0, " 1.00000"},     {-1.0, "-1.00000"},
        {0.5, "0.500000"},      {-0.123457, "-.123457"}, {1.234567, " 1.23457"}, {-9.999994, "-9.99999"},
        {12.34567, " 12.3457"}, {-99.99994, "-99.9999"}, {99.99999, "100.0000"}, {-0.9999999, "-1.00000"},
        {-9.9999999, "-10.0000"}, {99.999996, "1.0000+2"}, {1.0e-5, "1.0000-5"}, {-2.5e-12, "-2.50-12"},
        {9.99996e-4, "1.0000-3"}, {9.9996e+10, "1.000+11"}, {123456.7, "1.2346+5"}, {-123456.7, "-1.235+5"},
        {1.2346e-12, "1.235-12"}, {-1.23e15, "-1.23+15"}, {-99.99996, "-1.000+2"}, {-9.99996e5, "-1.000+6"},
        {0.0099994, "9.9994-3"}, {-0.0099994, "-9.999-3"}, {9.99951e-10, "1.0000-9"}, {1e99, "1.000+99"},
        {1e-99, "1.000-99"},
    };
    RunContext ctx;
    for (const auto& c : cases) EXPECT_EQ(nfield_field(ctx, c.value), c.text) << c.value;
}

TEST(Nfield, FixedFormDownToTheExponentLimit)
{
    RunContext ctx;
    // 0.0099994 still takes the exponent form, 9.9994-3; this value, just above it, must already
    // be fixed, with no exponent sign in the field.
    std::string f = nfield_field(ctx, 0.0099995);
    EXPECT_EQ(f.substr(0, 2), "0.") << f;
    EXPECT_EQ(f.find_first_of("+-"), std::string::npos) << f;
}

TEST(Nfield, SnappedValuesAreStoredBack)
{
    RunContext ctx;
    // The first three values round up to a power of ten and come back changed; 0.25 fits its field
    // and must come back as it was.
    std::vector<double> v{-0.9999999, -9.9999999, -99.99996, 0.25};
    std::string buf;
    nfield(ctx, 8, v, buf);
    EXPECT_EQ(buf, "-1.00000-10.0000-1.000+20.250000");
    EXPECT_EQ(v, (std::vector<double>{-1.0, -10.0, -100.0, 0.25}));
}

TEST(Nfield, FieldsAreEightApartAndOtherCharactersStay)
{
    RunContext ctx;
    // Fields start at columns 0 and 8 even when they are 6 wide, so two filler characters survive
    // after the first field and ten after the second.
    std::string buf(24, '#');
    std::vector<double> v{1.0, 2.0};
    nfield(ctx, 6, v, buf);
    EXPECT_EQ(buf.substr(0, 6), "1.00+0");
    EXPECT_EQ(buf.substr(6, 2), "##");
    EXPECT_EQ(buf.substr(8, 6), "2.00+0");
    EXPECT_EQ(buf.substr(14), "##########");
}

TEST(Nfield, OtherWidthsTruncateTheScientificImage)
{
    RunContext ctx;
    EXPECT_EQ(nfield_field(ctx, 1.0, 10), "1.000000+0");
    // The digits are cut, not rounded: rounding would end this field in 1.23457.
    EXPECT_EQ(nfield_field(ctx, -1.23456789, 10), "-1.23456+0");
    EXPECT_EQ(nfield_field(ctx, 1.23456789e-12, 12), "1.2345678-12");
}

TEST(Nfield, WidthOutsideFiveToSixteenWarnsAndWritesAnyway)
{
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    EXPECT_EQ(nfield_field(ctx, 1.5, 20), "1.5000000000000000+0");
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{"", "*** WARNING FROM SUBROUTINE nfield ***",
                                                           "Field Width Too Large - Errors May Occur!!", ""}));
}

TEST(Nfield, MagnitudesBelowTheShortExponentRangeWriteZero)
{
    RunContext ctx;
    // The minus sign goes too: a negative value that underflows gives the same text as 0.0.
    EXPECT_EQ(nfield_field(ctx, -2e-100), "     0.0");
    EXPECT_EQ(nfield_field(ctx, 1e-300), "     0.0");
}

TEST(Nfield, UnwritableValuesStopNamingTheValue)
{
    // 9.99996e99 lies below 1e100 but rounds to 1.000+100 at three decimals, an exponent of three
    // digits. The message shows the value before that rounding.
    const FieldCase cases[] = {
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {1e100, "1.000000000000000E+100"},
        {9.99996e99, "9.999960000000000E+099"},
    };
    for (const auto& c : cases) {
        RunContext ctx;
        std::string screen = screenofstop(ctx, [&] { nfield_field(ctx, c.value); });
        EXPECT_NE(screen.find(std::string("value ") + c.text + " cannot be written"), std::string::npos) << screen;
    }
}

}  // namespace

}  // namespace marvex
