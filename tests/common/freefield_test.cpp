// Free-field token scanner and comma padding.
#include <gtest/gtest.h>

#include "common/freefield.hpp"

namespace marvex {

namespace {

// Steps nextfield along a line and checks what padcomma does to a whole card. The position and
// delimiter column are state that the caller keeps and passes back by reference, so scan holds
// them across its calls and stores their values after each call beside the token. One expected row
// therefore shows both the token and the place where the next call starts. Columns count from 1,
// and an end of 0 marks an empty token.
struct Tok {
    int start, end, length;
    bool eol;
    int kind;
    int pos, delim;
    bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{start " << t.start << " end " << t.end << " len " << t.length << " eol " << t.eol << " kind "
              << t.kind << " pos " << t.pos << " delim " << t.delim << "}";
}

std::vector<Tok> scan(std::string_view line, int count)
{
    std::vector<Tok> out;
    // The first call of a line needs these start values; resetting them between calls would return
    // the same token again.
    int pos = 1, delim = 0;
    for (int i = 0; i < count; ++i) {
        FieldToken t = nextfield(line, pos, delim);
        out.push_back({t.start, t.end, t.length, t.eol, codeof(t.kind), pos, delim});
    }
    return out;
}

TEST(Nextfield, BlankLineEndsAtOnce)
{
    EXPECT_EQ(scan("", 1), (std::vector<Tok>{{1, 0, 0, true, 0, 1, 0}}));
    EXPECT_EQ(scan(std::string(500, ' '), 1), (std::vector<Tok>{{1, 0, 0, true, 0, 1, 0}}));
}

TEST(Nextfield, LeadingCommaGivesAnEmptyToken)
{
    // The comma in column 1 ends an empty token that is not the end of the line. The 5 is then
    // delimited by column 3, just past the text, which acts as a blank.
    EXPECT_EQ(scan(",5", 3), (std::vector<Tok>{
                                 {1, 0, 0, false, 0, 2, 1},
                                 {2, 2, 1, false, 1, 4, 3},
                                 {4, 0, 0, true, 0, 4, 3},
                             }));
}

TEST(Nextfield, TwoCommasEncloseAnEmptyTokenButABlankAbsorbsThem)
{
    EXPECT_EQ(scan("a,,b", 3), (std::vector<Tok>{
                                   {1, 1, 1, false, 0, 3, 2},
                                   {3, 0, 0, false, 0, 4, 3},
                                   {4, 4, 1, false, 0, 6, 5},
                               }));
    // The blank in column 2 ends the token, and the blanks and commas up to column 6 are swallowed
    // with it, so b comes next.
    EXPECT_EQ(scan("a , , b", 2), (std::vector<Tok>{
                                      {1, 1, 1, false, 0, 7, 6},
                                      {7, 7, 1, false, 0, 9, 8},
                                  }));
}

TEST(Nextfield, TokenKinds)
{
    // Code 1 is an integer, 2 a real and 0 anything else. Only a lower-case e makes an exponent.
    const std::pair<const char*, int> cases[] = {
        {"12", 1}, {"-12", 1}, {"+3", 1}, {"1.5e3", 2}, {"1.5", 2}, {"-.5e-3", 2},
        {"1.5E3", 0}, {"ABC", 0}, {"1.5d3", 0}, {"x1", 0},
    };
    for (const auto& [text, kind] : cases) {
        int pos = 1, delim = 0;
        EXPECT_EQ(codeof(nextfield(std::string("  ") + text + "  ", pos, delim).kind), kind) << text;
    }
}

TEST(Nextfield, TokenRunningToColumn500IsReturnedThenTheEnd)
{
    std::string line(495, ' ');
    line += "12345";
    EXPECT_EQ(scan(line, 2), (std::vector<Tok>{
                                 {496, 500, 5, false, 1, 501, 500},
                                 {501, 0, 0, true, 0, 501, 500},
                             }));
}

TEST(Nextfield, ColumnsPast500AreNotRead)
{
    std::string line(500, ' ');
    line += "99";
    EXPECT_TRUE(scan(line, 1)[0].eol);
}

TEST(Padcomma, AppendsCommasUpToNine)
{
    // The result is the length up to the last nonblank, before padding. Three commas are present,
    // so six are added.
    std::string line = "GRID,1,,2.0";
    EXPECT_EQ(padcomma(line), 11);
    EXPECT_EQ(line, "GRID,1,,2.0,,,,,,");
}

TEST(Padcomma, NineCommasChangeNothing)
{
    std::string line = "A,1,2,3,4,5,6,7,8,9   ";
    EXPECT_EQ(padcomma(line), 19);
    EXPECT_EQ(line, "A,1,2,3,4,5,6,7,8,9   ");
}

TEST(Padcomma, BlankCardCountsAsEightyColumns)
{
    std::string line(80, ' ');
    EXPECT_EQ(padcomma(line), 80);
    // Nine commas go after column 80: build 89 commas, then blank the first 80.
    std::string expect(89, ',');
    expect.replace(0, 80, 80, ' ');
    EXPECT_EQ(line, expect);
}

TEST(Padcomma, TrailingBlanksAreOverwritten)
{
    // The tail begins after column 80 and is not counted in the length of 8. Eight commas replace
    // blanks in columns 9 to 16, so nothing shifts.
    std::string line = "CORD2R,5" + std::string(72, ' ') + "tail";
    EXPECT_EQ(padcomma(line), 8);
    EXPECT_EQ(line.substr(0, 17), "CORD2R,5,,,,,,,, ");
    EXPECT_EQ(line.substr(80), "tail");
}

}  // namespace

}  // namespace marvex
