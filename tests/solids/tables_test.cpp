// The table routines: the table file reader (comments, blank lines, interleaved tables,
// long lines, the format-error stop, the missing TABFILE% card), the deck's TABLE entries,
// the forms of tabinterp and the direct indexing of tabinterpu.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "run/runcontext.hpp"
#include "solids/tables.hpp"

namespace marvex {
namespace {

// Writes the given text to a temporary file and opens it on the table unit of its own run. Members
// are destroyed in reverse order, so ctx goes before the directory that holds its open file.
struct TablesFile {
    testing::TempDir dir;
    RunContext ctx;
    explicit TablesFile(const std::string& text)
    {
        const std::string name = dir.file("tables.dat");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the run opens it.
        std::ofstream(name) << text;
        EXPECT_TRUE(ctx.io.open(ctx.units.tab, name, FileStatus::Old));
    }
};

const std::string kTablesText = "$ tables of the run\n"
                                "! another comment, with words\n"
                                "\n"
                                "7  1.0  10.0\n"
                                "8, 0.5, 99, extra items ignored\n"
                                "7, 2.0, 20.0\n"
                                "   \n"
                                "8 0.75\n"  // a line of another table needs only its id
                                "7  3.0  " + std::string(150 - 8, ' ') + "  45.0\n"  // past column 150: not read
                                "7  4.0  40.0  " + std::string(140, ' ') + "junk beyond column 150\n";

TEST(Tables, TableFileGathersOneTableAcrossCommentsBlanksAndOtherTables)
{
    TablesFile f(kTablesText + "7  5.0  50.0\n");
    std::vector<double> x, y;
    // Lines of other tables are read for their id only: the "7 3.0" line, whose ordinate lies
    // beyond column 150, does not matter to table 9, which the file does not hold.
    EXPECT_EQ(gathertable(f.ctx, kTableSourceTabfile, 9, x, y), 0);
    // A table that is not found returns 0 points but leaves vectors of length 1, so callers must
    // go by the returned count and not by the vector size.
    EXPECT_EQ(x.size(), 1u);

    TablesFile g("$ c\n\n7  1.0  10.0\n8, 0.5, 99, extra\n7, 2.0, 20.0\n8 0.75\n7  4.0  40.0  " + std::string(140, ' ') +
                 "junk\n");
    ASSERT_EQ(gathertable(g.ctx, kTableSourceTabfile, 7, x, y), 3);
    EXPECT_EQ(x, (std::vector<double>{1.0, 2.0, 4.0}));
    EXPECT_EQ(y, (std::vector<double>{10.0, 20.0, 40.0}));
    // Count only, and a capacity shorter than the table.
    double cx[2] = {0, 0}, cy[2] = {0, 0};
    // Counting returns the full length and leaves the arrays untouched. Each call gives 3 again,
    // so a read does not depend on where the previous one left the file.
    EXPECT_EQ(readtable(g.ctx, TableRead::Count, kTableSourceTabfile, 7, cx, cy), 3);
    EXPECT_EQ(cx[0], 0.0);
    // Filling stops at the capacity of 2 but still returns 3, which lets a caller notice that its
    // arrays were too short.
    EXPECT_EQ(readtable(g.ctx, TableRead::Fill, kTableSourceTabfile, 7, cx, cy), 3);
    EXPECT_EQ(cx[1], 2.0);
    EXPECT_EQ(cy[1], 20.0);
    EXPECT_EQ(readtable(g.ctx, TableRead::Fill, 5, 7, cx, cy), 0);  // an unknown source reads nothing
}

TEST(Tables, FormatErrorsStopWithTheLineOnTheScreen)
{
    struct Case {
        std::string text;
        int id;
        std::string bad;
    };
    // The first case shows that reading goes on to the end of the file after the wanted table. In
    // the last one the ordinate lies beyond column 150, so the line counts as incomplete and is
    // shown as "7  3.0" without its trailing blanks.
    const Case cases[] = {
        {"7 1.0 10.0\nTemperature versus index\n", 7, "Temperature versus index"},  // after the wanted table
        {"8 1 2\n7 1.0 oops\n", 7, "7 1.0 oops"},
        {"7 1.0\n", 7, "7 1.0"},
        {kTablesText, 7, "7  3.0"},
    };
    for (const Case& c : cases) {
        TablesFile f(c.text);
        std::vector<double> x, y;
        const std::string screen = testing::screenofstop(f.ctx, [&] { gathertable(f.ctx, kTableSourceTabfile, c.id, x, y); });
        const auto lines = testing::splitlines(screen);
        ASSERT_EQ(lines.size(), 3u) << screen;
        // The screen lines end at their last character that is not a blank.
        EXPECT_EQ(lines[0], " **Format Error while reading table");
        EXPECT_EQ(lines[1], " **The following line cannot be read");
        EXPECT_EQ(lines[2], " " + c.bad);
    }
}

TEST(Tables, TabfileTableWithoutTabfileCardStops)
{
    RunContext ctx;
    std::vector<double> x, y;
    // No table file was opened on this run, so the request has to stop; the message names the
    // missing card and the table id, right-aligned behind at least six blanks.
    const std::string screen = testing::screenofstop(ctx, [&] { gathertable(ctx, kTableSourceTabfile, 12, x, y); });
    EXPECT_NE(screen.find("TABFILE%"), std::string::npos);
    EXPECT_NE(screen.find("      12"), std::string::npos);
}

TEST(Tables, DeckTableEntriesInDeckOrder)
{
    RunContext ctx;
    // Entry e holds the point (e, 10 e), with entries counted from 1. Table 3 owns entries 1, 3
    // and 4, so its points come out as 1, 3, 4 with table 4's entry skipped.
    const int ids[] = {3, 4, 3, 3};
    for (int e = 1; e <= 4; ++e) {
        ctx.tabdata.id[static_cast<std::size_t>(e)] = ids[e - 1];
        ctx.tabdata.x[static_cast<std::size_t>(e)] = e;
        ctx.tabdata.y[static_cast<std::size_t>(e)] = 10.0 * e;
    }
    ctx.cardcounts.table = 4;
    std::vector<double> x, y;
    ASSERT_EQ(gathertable(ctx, kTableSourceData, 3, x, y), 3);
    EXPECT_EQ(x, (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(y, (std::vector<double>{10, 30, 40}));
    EXPECT_EQ(gathertable(ctx, kTableSourceData, 5, x, y), 0);
    // The entries stay in the arrays, but the card count decides how many are looked at, so a
    // count of 0 finds nothing.
    ctx.cardcounts.table = 0;
    EXPECT_EQ(gathertable(ctx, kTableSourceData, 3, x, y), 0);
}

TEST(Tables, TabinterpForms)
{
    const std::vector<double> x3{1, 2, 4}, y3{10, 20, 40};
    const std::vector<double> xs{1, 2, 2, 3}, ys{1, 2, 5, 6};  // a step at 2
    const std::vector<double> x1{2}, y1{7};
    const std::vector<double> xz{0, 1}, yz{0, 1};
    const std::vector<double> xn{-1, 1}, yn{1, 2};
    const std::vector<double> xl{1, 100}, yl{1, 10000};
    struct Case {
        const char* what;
        const std::vector<double>& x;
        const std::vector<double>& y;
        int form;
        double xq, want;
        int fail;
    };
    // At the step the value before the jump wins: 2.0 gives 2, while 2.5 lies between (2, 5) and
    // (3, 6) and gives 5.5. LOGLOG at 10 is halfway between 1 and 100 in logarithms, hence 100.
    // Ends that have no logarithm fall back to the straight line, 0.5 and 1.5, and still report
    // failure; outside the range the result is 0.
    const Case cases[] = {
        {"CONST", x3, y3, kTableConst, 3.0, 10.0, 0},
        {"LINLIN at a point", x3, y3, kTableLinlin, 2.0, 20.0, 0},
        {"LINLIN between", x3, y3, kTableLinlin, 3.0, 30.0, 0},
        {"LINLIN at a step", xs, ys, kTableLinlin, 2.0, 2.0, 0},
        {"LINLIN after a step", xs, ys, kTableLinlin, 2.5, 5.5, 0},
        {"LINLIN below", x3, y3, kTableLinlin, 0.0, 10.0, 0},
        {"LINLIN above", x3, y3, kTableLinlin, 9.0, 40.0, 0},
        {"LINLIN one point", x1, y1, kTableLinlin, -5.0, 7.0, 0},
        {"LOGLOG inside", xl, yl, kTableLoglog, 10.0, 100.0, 0},
        {"LOGLOG outside", xl, yl, kTableLoglog, 200.0, 0.0, 1},
        {"LOGLOG one point", x1, y1, kTableLoglog, 2.0, 0.0, 1},
        {"LOGLOG zero end", xz, yz, kTableLoglog, 0.5, 0.5, 1},
        {"LOGLOG negative end", xn, yn, kTableLoglog, 0.0, 1.5, 1},
        {"unknown form", x3, y3, 7, 2.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1, a value no case expects, shows that tabinterp sets the flag on success
        // too.
        int fail = -1;
        const double got = tabinterp(c.x, c.y, static_cast<TableForm>(c.form), c.xq, fail);
        // The tolerance is relative for expected values above 1 and absolute below, so an expected
        // 0 can still be compared.
        EXPECT_NEAR(got, c.want, 1e-12 * std::max(1.0, std::abs(c.want))) << c.what;
        EXPECT_EQ(fail, c.fail) << c.what;
        EXPECT_FALSE(std::isnan(got)) << c.what;
    }
}

TEST(Tables, TabinterpuMatchesLinearInterpolationAndCountsOutsideValues)
{
    const int n = 11;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = 2.0 + 0.5 * i;
        y[static_cast<std::size_t>(i)] = std::sin(x[static_cast<std::size_t>(i)]);
    }
    int below = 0, above = 0;
    double slope = 0.0;
    // The step 0.0625 is a power of two, so the sum has no rounding error and the loop reaches the
    // last abscissa 7.0 exactly.
    for (double xq = 2.0; xq <= 7.0; xq += 0.0625) {
        int fail = 0;
        const double want = tabinterp(x, y, TableForm::Linlin, xq, fail);
        EXPECT_NEAR(tabinterpu(x, y, xq, slope, below, above), want, 1e-12) << xq;
    }
    EXPECT_EQ(below + above, 0);
    EXPECT_DOUBLE_EQ(tabinterpu(x, y, 7.0, slope, below, above), y[10]);
    // The last point belongs to the interval before it, so the slope there is that of points 9 and
    // 10.
    EXPECT_NEAR(slope, (y[10] - y[9]) / 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(tabinterpu(x, y, 2.0, slope, below, above), y[0]);
    EXPECT_EQ(below + above, 0);
    // Outside the table the end interval is extended as a straight line instead of holding the end
    // value as LINLIN does. For 8.0 the distance is taken from x[9] = 6.5, which gives the factor
    // 1.5.
    EXPECT_NEAR(tabinterpu(x, y, 1.0, slope, below, above), y[0] - 1.0 * (y[1] - y[0]) / 0.5, 1e-12);
    EXPECT_NEAR(tabinterpu(x, y, 8.0, slope, below, above), y[9] + 1.5 * (y[10] - y[9]) / 0.5, 1e-12);
    EXPECT_NEAR(tabinterpu(x, y, 9.0, slope, below, above), y[9] + 2.5 * (y[10] - y[9]) / 0.5, 1e-12);
    // The counters add up over calls and are not reset by tabinterpu: one value lay below, and 8.0
    // and 9.0 lay above. The two end points themselves counted as inside.
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 2);
    // A single point, or a spacing as small as 1e-8, gives no usable interval: the first ordinate
    // is returned, and the abscissa 0.0 left of xf is not counted as below.
    const std::vector<double> x1{3.0}, y1{4.0}, xf{1.0, 1.0 + 1e-8}, yf{5.0, 6.0};
    EXPECT_EQ(tabinterpu(x1, y1, 9.0, slope, below, above), 4.0);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(tabinterpu(xf, yf, 0.0, slope, below, above), 5.0);
    EXPECT_EQ(below, 1);
}

}  // namespace
}  // namespace marvex
