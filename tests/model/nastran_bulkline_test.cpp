// Bulk-data card pieces: field form, fixed fields with implied decimals, free-field lines,
// the format-error stop.
#include "model/nastran_bulkline.hpp"

#include "modeltest.hpp"

namespace marvex {
namespace {

// fieldform searches columns first to last, counted from 1, for the mark after the keyword: an
// asterisk means large fields, a comma free fields, neither small fields. CHEXA has five letters,
// so its range starts at column 6 and a comma in column 6 or 8 counts. In "X,*" both marks lie in
// columns 2 to 3, and the asterisk wins although the comma comes first.
TEST(BulkLine, FieldFormFromTheKeywordColumns)
{
    struct Case {
        const char* line;
        int first, last;
        FieldForm form;
    } cases[] = {
        {"CQUAD4  1", 6, 8, FieldForm::Small},     {"CQUAD4* 1", 6, 8, FieldForm::Large},
        {"CQUAD4,1,2", 6, 8, FieldForm::Free},     {"CHEXA,1,2", 6, 8, FieldForm::Free},
        {"CHEXA*  1", 6, 8, FieldForm::Large},     {"CHEXA  ,1", 6, 8, FieldForm::Free},
        {"GRID*   1", 5, 8, FieldForm::Large},     {"GRID,1,,1.", 5, 8, FieldForm::Free},
        {"CORD2R* 1", 7, 8, FieldForm::Large},     {"CORD2R,1", 7, 8, FieldForm::Free},
        {"CORD2R  1", 7, 8, FieldForm::Small},     {"X,*", 2, 3, FieldForm::Large},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldform(c.line, c.first, c.last), c.form) << c.line;
}

// Without a point the digits are scaled down by the decimals: 1000 with 3 gives 1.0, and blanks
// between digits drop out, so "1 0 0 0" gives the same. A written point overrides the decimals,
// and a sign after the digits starts an exponent: 1.5-3 is 0.0015.
TEST(BulkLine, RealFieldsTakeImpliedDecimalsOnlyWithoutAPoint)
{
    struct Case {
        const char* text;
        int decimals;
        double value;
    } cases[] = {
        {"     100", 2, 1.0},  {"    1000", 3, 1.0}, {"     1.5", 3, 1.5},  {"   1.5-3", 3, 0.0015},
        {"  1.5E+2", 2, 150},  {"        ", 3, 0.0}, {" 1 0 0 0", 3, 1.0}, {"    -.25", 2, -0.25},
    };
    for (const Case& c : cases) {
        // A blank field must set v to 0.0; starting at -99 exposes a value left untouched.
        double v = -99;
        EXPECT_TRUE(realfield(c.text, 1, 8, c.decimals, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    double v = 0;
    EXPECT_FALSE(realfield("    ABC.", 1, 8, 3, v));
    int i = -1;
    EXPECT_TRUE(intfield("        ", 1, 8, i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(intfield("     1.0", 1, 8, i));
}

TEST(BulkLine, FreeFieldLinesGetNineCommas)
{
    // Three commas are there already, so six are added and the 11 characters become 17.
    EXPECT_EQ(freefieldline("GRID,1,,2.0").substr(0, 17), "GRID,1,,2.0,,,,,,");
    std::string nine = "A,1,2,3,4,5,6,7,8,9";
    EXPECT_EQ(freefieldline(nine), marvex::cardline(nine));
    EXPECT_EQ(marvex::cardline("x").size(), 80u);
    EXPECT_EQ(marvex::cardline(std::string(100, 'y')), std::string(80, 'y'));
}

TEST(BulkLine, FormatErrorStopsWithTheItemAndTheLine)
{
    test::ModelRun run;
    run.openreport();
    int code = run.stopcode([&] { formaterror(run.ctx, "nodes", "GRID    ABC"); });
    EXPECT_EQ(code, 1);
    auto lines = test::splitlines(run.screen);
    ASSERT_EQ(lines.size(), 3u);
    // The screen's lines end at their last character that is not a blank; the report keeps
    // the padded item and the 80-column card.
    EXPECT_EQ(lines[0], " **Format Error while reading nodes");
    EXPECT_EQ(lines[1], " **The following line cannot be read");
    EXPECT_EQ(lines[2], " GRID    ABC");
    const auto report = test::splitlines(run.report());
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], " **Format Error while reading nodes          ");
    EXPECT_EQ(report[2], " " + marvex::cardline("GRID    ABC"));
}

}  // namespace
}  // namespace marvex
