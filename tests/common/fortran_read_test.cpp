// Fixed-column and list-directed input.
#include <gtest/gtest.h>

#include "common/fortran_read.hpp"

namespace marvex {

namespace {

// Checks the conversion of text to values at three levels: single fields through readreal and
// readint, fixed-column records through readfmt, and separator-delimited records through readlist
// and listvalues. The field readers return a bool and store through a reference; the record
// readers fill a braced list of variables and return a ReadStatus with ok, the item number and a
// text. Several tests reuse their variables from one read to the next, so the order of the calls
// matters where an item is expected to keep its old value. readlist also accepts a callback that
// supplies further records.
struct RealCase {
    const char* field;
    // Number of implied decimals, used when the field has no point: "12345" with 3 reads as
    // 12.345, while "100." stays 100.
    int d;
    bool ok;
    // Compared only when ok is true; the failing rows carry a filler 0.
    double value;
};

void PrintTo(const RealCase& c, std::ostream* os)
{
    *os << "'" << c.field << "' d=" << c.d;
}

class RealField : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealField, ReadsAsFortranBN)
{
    const RealCase& c = GetParam();
    // No row expects this start value, so a reader that reports success without storing anything
    // fails the test.
    double v = -999.0;
    EXPECT_EQ(readreal(c.field, c.d, v), c.ok) << "'" << c.field << "'";
    if (c.ok) {
        EXPECT_DOUBLE_EQ(v, c.value) << "'" << c.field << "'";
    }
}

// Implied decimals and an exponent combine: "1E3" with d=3 is 0.001 times 1000, or 1.0. A sign
// alone may open the exponent, as in "1.5-3". Blank and empty fields succeed with zero, but an
// exponent without digits, a lone sign and a value too large for a double are failures.
INSTANTIATE_TEST_SUITE_P(
    Table, RealField,
    ::testing::Values(RealCase{"     100", 3, true, 0.1}, RealCase{"    100.", 3, true, 100.0},
                      RealCase{"12345", 3, true, 12.345}, RealCase{"2", 3, true, 0.002},
                      RealCase{"1E3", 3, true, 1.0}, RealCase{"25", 3, true, 0.025},
                      RealCase{"        ", 3, true, 0.0}, RealCase{"", 3, true, 0.0},
                      RealCase{"1.5-3", 3, true, 1.5e-3}, RealCase{" 1.5+3", 3, true, 1500.0},
                      RealCase{"1.5D-3", 3, true, 1.5e-3}, RealCase{"-2.", 3, true, -2.0},
                      RealCase{"1 0 0.", 3, true, 100.0}, RealCase{"-.5E1", 0, true, -5.0},
                      RealCase{"1.5e-3", 3, true, 1.5e-3}, RealCase{"+7", 0, true, 7.0},
                      RealCase{"abc", 3, false, 0}, RealCase{"1.2.3", 3, false, 0},
                      RealCase{"1.5E", 3, false, 0}, RealCase{"-", 3, false, 0},
                      RealCase{"1,5", 3, false, 0}, RealCase{"1.0E999", 0, false, 0}));

TEST(FortranRead, Integers)
{
    int v = -1;
    EXPECT_TRUE(readint("   42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(readint("        ", v));
    EXPECT_EQ(v, 0);
    // Blanks are dropped wherever they stand, even between the sign and the digits.
    EXPECT_TRUE(readint(" - 1 2", v));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(readint("1.0", v));
    EXPECT_FALSE(readint("12a", v));
    EXPECT_FALSE(readint("99999999999", v));  // does not fit 32 bits
    std::int64_t w = 0;
    // The type of the output variable sets the range: the same text that fails for an int fits in
    // 64 bits.
    EXPECT_TRUE(readint("99999999999", w));
    EXPECT_EQ(w, 99999999999LL);
}

// A tab inside a field's text is told from one before or after it: the readers above
// take every tab for a blank, so the deck's readers, whose tab is one column, ask first.
TEST(FortranRead, TabInsideTheText)
{
    struct Case {
        const char* field;
        bool inside;
    };
    // What decides is whether text stands on both sides of the tab; blanks next to it change
    // nothing, and a field of tabs alone has no inside.
    const Case cases[] = {
        {"1\t0     ", true},  {"1\t.     ", true}, {"-\t1.    ", true}, {"1.5\tE-3 ", true}, {" 1 \t 2  ", true},
        {"\t10     ", false}, {"10\t     ", false}, {" \t 10 \t ", false}, {"1 0     ", false}, {"\t\t      ", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tabinside(c.field), c.inside) << "'" << c.field << "'";
}

TEST(FortranRead, FormattedRecord)
{
    std::string kw;
    double a = 0, b = 0;
    int n = 0;
    // The columns split 8, 8, 8, 8. The second field has no point, so F8.3 reads 100 as 0.100,
    // while the third has its own point and stays 100.
    std::string line = "SURFACE      100    100.       7";
    ReadStatus st = readfmt(line, "(A8,2F8.3,I8)", {kw, a, b, n});
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(kw, "SURFACE ");
    EXPECT_DOUBLE_EQ(a, 0.1);
    EXPECT_DOUBLE_EQ(b, 100.0);
    EXPECT_EQ(n, 7);

    // Columns past the end of a short line read as blanks.
    st = readfmt("SOL", "(A8,2F8.3,I8)", {kw, a, b, n});
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(kw, "SOL     ");
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(n, 0);

    // A bad field names its item and text.
    st = readfmt("CARD         1.0     xyz", "(A8,2F8.3)", {kw, a, b});
    EXPECT_FALSE(st.ok);
    // Items count from 1, and the text is the whole eight-column field with its blanks.
    EXPECT_EQ(st.item, 3);
    EXPECT_EQ(st.text, "     xyz");

    std::string rest;
    // 8X passes over the eight columns of "MODFILE%", and A without a width takes the rest of the
    // record, blank included.
    st = readfmt("MODFILE%model file.bdf", "(8X,A)", {rest});
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(rest, "model file.bdf");
}

TEST(FortranRead, ListDirected)
{
    int i = 0, j = 5;
    double x = 0, y = 9;
    std::string s;
    ASSERT_TRUE(readlist("3, ,2.5 'a b'", {i, j, x, s}).ok);  // blank-separated null? no: ", ," is one null
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 5);  // null keeps the old value
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_EQ(s, "a b");

    // The repeat count feeds 7 to both i and j.
    ASSERT_TRUE(readlist("2*7 1.5 /", {i, j, x, y}).ok);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(j, 7);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 9);  // after '/' values keep their old value

    ASSERT_TRUE(readlist("1,,3", {i, j, x}).ok);
    EXPECT_EQ(i, 1);
    // The 7 is left from the read before, since the null between the commas stores nothing.
    EXPECT_EQ(j, 7);
    EXPECT_DOUBLE_EQ(x, 3.0);

    // A read spans records until every item is filled.
    std::vector<std::string> more{"4 5"};
    std::size_t k = 0;
    // Returning false tells readlist that no record is left.
    auto next = [&](std::string& l) {
        if (k >= more.size()) return false;
        l = more[k++];
        return true;
    };
    ASSERT_TRUE(readlist("1 2", {i, j, x, y}, next).ok);
    EXPECT_DOUBLE_EQ(y, 5.0);
    // k has already reached the end of more, so the request for a second value finds no record and
    // the status says so.
    ReadStatus st = readlist("1", {i, j}, next);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.text, "end of file");

    st = readlist("1 x", {i, j});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.item, 2);
}

TEST(FortranRead, ScaleFactorAndBlankZeroOnInput)
{
    double a = 0, b = 0;
    // On input a scale factor of 1 divides by ten: "  150" with two implied decimals is 1.50,
    // stored as 0.15. A negative factor multiplies, as in the next read.
    ASSERT_TRUE(readfmt("  150  250", "(1P,2F5.2)", {a, b}).ok);
    EXPECT_EQ(a, 0.15);
    EXPECT_EQ(b, 0.25);
    ASSERT_TRUE(readfmt("  1.5", "(-1P,F7.2)", {a}).ok);
    EXPECT_EQ(a, 15.0);
    ASSERT_TRUE(readfmt("  1.5E1", "(2P,F7.2)", {a}).ok);  // an exponent overrides the scale
    EXPECT_EQ(a, 15.0);
    int i = 0;
    // Under BZ the blanks inside the field count as zeros, so the ten columns read as 0102030405.
    ASSERT_TRUE(readfmt(" 1 2 3 4 5", "(BZ,I10)", {i}).ok);
    EXPECT_EQ(i, 102030405);
    ASSERT_TRUE(readfmt(" 1 2 ", "(BZ,I10)", {i}).ok);  // a trailing blank is a zero
    EXPECT_EQ(i, 1020);
    ASSERT_TRUE(readfmt(" 1 2", "(BZ,I10)", {i}).ok);  // columns past the record are not
    EXPECT_EQ(i, 102);
    // The later BN cancels BZ, so the blank is skipped again.
    ASSERT_TRUE(readfmt("1 2", "(BZ,BN,I3)", {i}).ok);
    EXPECT_EQ(i, 12);
    ASSERT_TRUE(readfmt("1.5E 1", "(BZ,E6.1)", {a}).ok);
    EXPECT_EQ(a, 15.0);
}

TEST(FortranRead, FewerDescriptorsThanItemsIsAStatus)
{
    int i = 0, j = 0, k = 0;
    // The slash asks for a second record and the call supplies just one. The first item has been
    // stored by then.
    ReadStatus st = readfmt("  1  2  3", "(I3/I3)", {i, j});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.item, 2);
    EXPECT_EQ(i, 1);
    st = readfmt("  1  2  3", "(2I3)", {i, j, k});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.item, 3);
    st = readfmt("  1", "(I)", {i});
    EXPECT_FALSE(st.ok);
    // A malformed format comes back as a failed status here, where fmt throws for the same
    // mistake.
    st = readfmt("  1", "(I3", {i});
    EXPECT_FALSE(st.ok);
}

TEST(FortranRead, ListDirectedRejectsWhatFortranRejects)
{
    int i = 5;
    std::string s;
    bool l = false;
    double x = 0;
    for (const char* bad : {"0*5", "0*", "'abc'def", "99999999999*1"}) {
        // The quoted case needs a string variable to reach the check on text after the closing
        // quote; the others go to an integer.
        ReadStatus st = bad[0] == '\'' ? readlist(bad, {s}) : readlist(bad, {i});
        EXPECT_FALSE(st.ok) << bad;
        EXPECT_EQ(st.text, bad);
    }
    EXPECT_FALSE(readlist(".", {l}).ok);
    EXPECT_FALSE(readlist(".", {x}).ok);
    ASSERT_TRUE(readlist(".t", {l}).ok);
    EXPECT_TRUE(l);
    // A large repeat count fills what there is without expanding it.
    int j = 0;
    ASSERT_TRUE(readlist("2000000000*3", {i, j}).ok);
    EXPECT_EQ(j, 3);
}

TEST(FortranRead, ListDirectedStringContinuesOnTheNextRecord)
{
    std::vector<std::string> more{"def ghi' 7", "  "};
    std::size_t k = 0;
    auto next = [&](std::string& line) {
        if (k >= more.size()) return false;
        line = more[k++];
        return true;
    };
    std::string s;
    int i = 0;
    ASSERT_TRUE(readlist("'abc", {s, i}, next).ok);
    // The two pieces of the string join with no blank at the record boundary.
    EXPECT_EQ(s, "abcdef ghi");
    EXPECT_EQ(i, 7);
    // Never closed: the end of the file.
    k = 1;
    // With k at 1 the callback supplies the blank record and then nothing, so the quote stays open
    // until the records end.
    ReadStatus st = readlist("'abc", {s}, next);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.text, "end of file");
}

TEST(FortranRead, ListValuesExpandsRepeats)
{
    bool slash = false;
    // A repeat is written out in full, a null becomes an empty string, and the 9 after the slash
    // is dropped.
    EXPECT_EQ(listvalues("3*0 ,, 'q'/ 9", &slash), (std::vector<std::string>{"0", "0", "0", "", "q"}));
    EXPECT_TRUE(slash);
}

}  // namespace

}  // namespace marvex
