// The OASIS, Zemax and comma-separated array files of the array interpolation run on the
// small plate: their headers, value lines and number forms, the refusal of arrays too large
// for a format's fixed fields, the Zemax warnings, the twist pass (in memory and in the
// written file), the rewrite of the nodal results block, the check rows and the plots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "arrays/arrdef.hpp"
#include "arrays/arrfieldcheck.hpp"
#include "arrays/oaswrite.hpp"
#include "arrays/zdattwist.hpp"
#include "arrays/zdatwrite.hpp"
#include "arrays/zgarrwrite.hpp"
#include "run/plotsurfpng.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::Plane;
using testing::Plate;

// Divides the plate's values in the expected OASIS, CSV and check-row numbers; the ZDAT and ZGARR
// point values are compared without it.
constexpr double kGridLambda = 5e-4;

// The lines of a file that do not begin with "!".
std::vector<std::string> gridbody(const std::string& path)
{
    // Empty lines are kept, so a stray blank line in a file changes body.size() and fails the
    // line-count assertions of the tests.
    std::vector<std::string> out;
    for (const std::string& l : testing::readlines(path))
        if (l.empty() || l[0] != '!') out.push_back(l);
    return out;
}

// Commas become blanks before the line is split, so one reader serves blank-separated and
// comma-separated files: "1.5,2.5," gives 1.5 and 2.5. Two fields that touch without a separator
// come out as one token, which shows up as a wrong count.
std::vector<double> gridnumbers(const std::string& line)
{
    std::vector<double> v;
    std::string s = line;
    for (char& c : s)
        if (c == ',') c = ' ';
    std::istringstream in(s);
    for (std::string tok; in >> tok;) {
        // std::stod throws on a word such as GARR or on a value out of range; the token is then
        // dropped and the result is shorter. Callers that index the result therefore assert its
        // size first.
        try {
            v.push_back(std::stod(tok));
        } catch (...) {
        }
    }
    return v;
}

int gridcount(const std::string& s, char c)
{
    int n = 0;
    for (char x : s) n += x == c ? 1 : 0;
    return n;
}

TEST(GridFiles, OasisFileOfTwentyOneByEleven)
{
    Plate p;
    // The four bounds are x from 0 to 4, then y from 4 to 0, so the first row lies at y = 4 and
    // the rows run downwards.
    p.request(datakind::kInput, 21, 11, 0.0, 4.0, 4.0, 0.0, arrfmt::kOasis);
    p.run(datakind::kInput);
    const std::vector<std::string> all = testing::readlines(p.name("_sur_grd_s", 1, ".oas"));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].substr(0, 17), "! Kortelund, Inc.");
    const std::vector<std::string> body = gridbody(p.name("_sur_grd_s", 1, ".oas"));
    // Two header lines, eleven rows of four lines and one closing line, 47 in total. A row takes
    // four lines because its 21 values are written six to a line: 6 + 6 + 6 + 3.
    ASSERT_EQ(body.size(), 2u + 11u * 4u + 1u);
    EXPECT_EQ(body[0], "        239");
    // The steps follow from the bounds and counts: 4 / 20 = 0.2 along x and -4 / 10 = -0.4 along
    // y. The two numbers after them are the first point, x = 0 and y = 4.
    EXPECT_EQ(body[1], " 1   21    11  2.00000E-01 -4.00000E-01  0.00000E+00  4.00000E+00  9.90000E+08");
    const Plane pl = p.planes[0];
    for (int r = 0; r < 11; ++r) {
        std::vector<double> row;
        for (int l = 0; l < 4; ++l) {
            const std::string& line = body[2 + static_cast<std::size_t>(r * 4 + l)];
            // Each value takes 13 columns: 6 x 13 = 78 on the full lines and 3 x 13 = 39 on the
            // last line of a row.
            EXPECT_EQ(line.size(), l < 3 ? 78u : 39u) << line;
            for (double v : gridnumbers(line)) row.push_back(v);
        }
        ASSERT_EQ(row.size(), 21u);
        for (int c = 0; c < 21; ++c) {
            const double want = pl.at(0.2 * c, 4.0 - 0.4 * r) / kGridLambda;
            // A mantissa rounded to five decimals is off by at most 5e-6 of the value, which the
            // relative term covers; the absolute term keeps the comparison possible where the
            // wanted value is zero.
            EXPECT_NEAR(row[static_cast<std::size_t>(c)], want, 6e-6 * std::abs(want) + 1e-12) << r << " " << c;
        }
    }
    EXPECT_EQ(body.back(), " 0 ");
}

// The unit factor stays at 2 while the code runs from 0 to 3, so the flag column has to come from
// optunitcode and the lengths from optunitfactor.
TEST(GridFiles, ZdatHeaderNamesTheOpticsUnit)
{
    struct Row {
        int code;
        const char* flag;
    };
    for (const Row& r : {Row{0, "  0"}, Row{1, "  1"}, Row{2, "  2"}, Row{3, "  3"}}) {
        Plate p;
        p.ctx.optunitfactor = 2.0;
        p.ctx.optunitcode = r.code;
        p.request(datakind::kInput, 5, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kZdat);
        p.run(datakind::kInput);
        const std::vector<std::string> body = gridbody(p.name("_sur_grd_s", 1, ".dat"));
        ASSERT_EQ(body.size(), 16u);
        // The steps 4 / 4 = 1 and 4 / 2 = 2 are doubled to 2 and 4. The last two numbers are twice
        // 2, the middle of the 0 to 4 bounds in x and y, not a corner of the array.
        EXPECT_EQ(body[0], std::string("   5     3  0.20000E+01  0.40000E+01") + r.flag + "  0.40000E+01  0.40000E+01");
    }
}

// iparam[14] is left as the fixture sets it; the slope and twist columns must then be exact zeros,
// while z still carries the unit factor.
TEST(GridFiles, ZdatPointLinesWithZeroSlopesByDefault)
{
    Plate p;
    p.ctx.optunitfactor = 2.0;
    p.request(datakind::kInput, 5, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kZdat);
    p.run(datakind::kInput);
    const std::vector<std::string> body = gridbody(p.name("_sur_grd_s", 1, ".dat"));
    ASSERT_EQ(body.size(), 16u);
    for (std::size_t k = 0; k < 15; ++k) {
        const std::string& line = body[k + 1];
        // The first number takes 23 columns and the other three 25 each, two of them separating
        // blanks: 23 + 3 x 25 = 98. The substring below is therefore the whole second field.
        ASSERT_EQ(line.size(), 98u);
        EXPECT_EQ(line.substr(23, 25), "   0.0000000000000000E+00");
        const std::vector<double> v = gridnumbers(line);
        ASSERT_EQ(v.size(), 4u);
        // Points run along x first, then down in y. Point k = 7 is column 2 of row 1, so x = 2 and
        // y = 4 - 2 = 2.
        const double x = static_cast<double>(k % 5), y = 4.0 - 2.0 * static_cast<double>(k / 5);
        EXPECT_NEAR(v[0], 2.0 * p.planes[0].at(x, y), 1e-15);
        EXPECT_EQ(v[1], 0.0);
        EXPECT_EQ(v[2], 0.0);
        EXPECT_EQ(v[3], 0.0);
    }
}

TEST(GridFiles, ZgrdWritesTheZdatContentUnderGrd)
{
    // Runs the same request on a fresh plate with the grd flag set or not, and returns the lines
    // of the file it wrote. The check inside is an EXPECT because a gtest ASSERT returns without a
    // value and cannot stand in a lambda that returns one.
    auto content = [](int grd) {
        Plate p;
        const int e = p.request(datakind::kInput, 5, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kZdat);
        p.ctx.hitreq.grd[static_cast<std::size_t>(e)] = grd;
        p.run(datakind::kInput);
        // With the flag set no .dat file may appear beside the .grd file.
        EXPECT_EQ(std::filesystem::exists(p.name("_sur_grd_s", 1, ".dat")), grd == 0);
        return testing::readlines(p.name("_sur_grd_s", 1, grd == 1 ? ".grd" : ".dat"));
    };
    const std::vector<std::string> dat = content(0), grd = content(1);
    // Two missing or empty files would compare equal, so the first must hold something. The
    // comparison below covers the comment lines too, since readlines keeps them.
    ASSERT_FALSE(dat.empty());
    EXPECT_EQ(dat, grd);
}

TEST(GridFiles, ZgarrBlockWithoutCommentsNumbersItsPointsFromZero)
{
    Plate p;
    p.request(datakind::kInput, 5, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kZgarr);
    p.run(datakind::kInput);
    const std::vector<std::string> all = testing::readlines(p.name("_sur_grd_s", 1, ".zmx"));
    // Counts the raw lines rather than those from gridbody, so a single "!" line would fail here:
    // one GDAT header and 5 x 3 GARR lines make 16.
    ASSERT_EQ(all.size(), 16u);
    EXPECT_EQ(all[0], "GDAT     5     3  1.00000E+00  2.00000E+00  2.00000E+00  2.00000E+00");
    for (std::size_t k = 0; k < 15; ++k) {
        const std::string& line = all[k + 1];
        EXPECT_EQ(line.substr(0, 14), "GARR  " + fmt_i(static_cast<std::int64_t>(k), 6) + "  ") << line;
        // The tag and point number take 14 columns, then come four numbers of 13 columns with two
        // blanks between neighbours: 14 + 52 + 6 = 72.
        EXPECT_EQ(line.size(), 14u + 4u * 13u + 6u);
        // Cutting off the tag leaves the point number in v[0], so z is in v[1], one place later
        // than on a ZDAT line.
        const std::vector<double> v = gridnumbers(line.substr(4));
        ASSERT_EQ(v.size(), 5u);
        const double x = static_cast<double>(k % 5), y = 4.0 - 2.0 * static_cast<double>(k / 5);
        EXPECT_NEAR(v[1], p.planes[0].at(x, y), 1e-6 * std::abs(p.planes[0].at(x, y)) + 1e-15);
    }
    EXPECT_EQ(zgarrline(14, 1.5, 0, 0, 0), "GARR      14   1.500000E+00   0.000000E+00   0.000000E+00   0.000000E+00");
}

TEST(GridFiles, HitMapZdatLinesUseThirteenColumnFields)
{
    // A number reserves its first column for the sign. The negative value fills it, while the
    // positive ones after it show three blanks: two separators and the empty sign column.
    EXPECT_EQ(zdatline(ZdatForm::Short, -1.25e-3, 0.5, 0.0, 2.0),
              "-1.250000E-03   5.000000E-01   0.000000E+00   2.000000E+00");
    EXPECT_EQ(zdatline(ZdatForm::Full, 1.0, 0.0, 0.0, 0.0).substr(0, 23), " 1.0000000000000000E+00");
}

TEST(GridFiles, ArraysTooLargeForTheirFieldsStopBeforeTheFileIsWritten)
{
    struct Row {
        int fmt, nx, ny;
        const char* ext;
        const char* what;
    };
    // 1001 x 1000 points would need point numbers of seven digits. 10000 x 2 is only 20000 points,
    // so that row trips the limit on points per row by itself, and 2 x 10000 does the same for the
    // OASIS row count.
    const Row rows[] = {
        {arrfmt::kZgarr, 1001, 1000, ".zmx", "ZGARR array of surface SID =       1 has 1001000 points"},
        {arrfmt::kZgarr, 10000, 2, ".zmx", "ZGARR array of surface SID =       1 has 10000 points per row"},
        {arrfmt::kOasis, 2, 10000, ".oas", "OASIS array of surface SID =       1 has 10000 rows"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Plate p;
        p.request(datakind::kInput, r.nx, r.ny, 0.0, 4.0, 4.0, 0.0, r.fmt);
        // The run is expected to stop; the text it put on the screen is returned so that the
        // message can be searched for the format, the surface and the offending count.
        const std::string screen = testing::screenofstop(p.ctx, [&] { p.run(datakind::kInput); });
        EXPECT_NE(screen.find(r.what), std::string::npos) << screen;
        EXPECT_FALSE(std::filesystem::exists(p.name("_sur_grd_s", 1, r.ext)));
    }
    // The largest arrays that fit pass the check.
    Plate p;
    // These calls have no expectation, they just have to return. 1000 x 1000 points are numbered 0
    // to 999999, which still fits six columns, and 9999 is the last count of four digits.
    arrfieldcheck(p.ctx, arrfmt::kZgarr, 1000, 1000, 1);
    arrfieldcheck(p.ctx, arrfmt::kOasis, 9999, 9999, 1);
    arrfieldcheck(p.ctx, arrfmt::kZdat, 20000, 20000, 1);
}

TEST(GridFiles, ZdatCountsWiderThanFourDigitsStayReadableAsAList)
{
    Plate p;
    // Calls the header routine directly, as writing 12345 x 20000 points would be far too large
    // for a test.
    const std::string h = zdatgridheader(p.ctx, 12345, 20000, 1.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(h.substr(0, 14), " 12345   20000");
    // Five-digit counts push the later fields to the right, so they no longer sit in fixed
    // columns, but seven blank-separated numbers can still be read.
    EXPECT_EQ(gridnumbers(h).size(), 7u);
}

TEST(GridFiles, ZemaxWarningsOncePerCaseAndTheArrayIsStillWritten)
{
    struct Row {
        int geom, aspmaxn;
        OptProg optprog;
        int lines;  // warning lines per case
        const char* text;
    };
    // Geometry 30 appears on both sides: it warns with aspmaxn 0 and is silent with 16. Geometry 2
    // is repeated with another optics program to show that the warning depends on the target as
    // well as on the surface.
    const Row rows[] = {
        {2, 0, OptProg::Zemax, 2, "   for geometry type of surface SID=           1"},
        {3, 0, OptProg::Zemax, 2, "   for geometry type of surface SID=           1"},
        {40, 0, OptProg::Zemax, 2, "   for geometry type of surface SID=           1"},
        {30, 0, OptProg::Zemax, 3, "   for surfaces = ODD asph or asph order >16"},
        {32, 18, OptProg::Zemax, 3, "   for surfaces = ODD asph or asph order >16"},
        {30, 16, OptProg::Zemax, 0, ""},
        {1, 0, OptProg::Zemax, 0, ""},
        {2, 0, OptProg::Codev, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.geom) + " " + std::to_string(r.aspmaxn) + " " + std::to_string(codeof(r.optprog)));
        // Two coefficient sets make two cases, which is where the factors of 2 in the expectations
        // below come from.
        Plate p(5, 4.0, {{1e-4, 2e-5, -3e-5}, {-5e-5, 1e-5, 4e-5}});
        p.ctx.runcontrol.optprog = r.optprog;
        p.ctx.surftab.geomtype[1] = r.geom;
        p.ctx.surftab.aspmaxn[1] = r.aspmaxn;
        p.request(datakind::kInput, 5, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kZdat);
        p.run(datakind::kInput);
        const std::vector<std::string> warn = p.warnings();
        int head = 0, text = 0;
        for (const std::string& l : warn) {
            head += l == "  **Warning: Zemax does not support arrays" ? 1 : 0;
            // An empty text would be found in every line, so the first character is tested before
            // the search.
            text += *r.text && l.find(r.text) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(static_cast<int>(warn.size()), 2 * r.lines);
        EXPECT_EQ(head, r.lines > 0 ? 2 : 0);
        if (*r.text) {
            EXPECT_EQ(text, 2);
        }
        // Looking for the file of the second case shows that the warnings of neither case ended
        // the run.
        EXPECT_TRUE(std::filesystem::exists(p.name("_sur_grd_s", 2, ".dat")));
    }
}

TEST(GridFiles, CsvRowsAreOneLineEachEndingWithAComma)
{
    struct Row {
        int nx, ny;
    };
    // The row of 600 values makes a line of 600 x 13 = 7800 characters, which would reveal a wrap
    // at some line length; the short row covers the ordinary case.
    for (const Row& r : {Row{4, 3}, Row{600, 2}}) {
        SCOPED_TRACE(r.nx);
        Plate p;
        p.request(datakind::kInput, r.nx, r.ny, 0.0, 4.0, 4.0, 0.0, arrfmt::kCsv);
        p.run(datakind::kInput);
        const std::vector<std::string> all = testing::readlines(p.name("_sur_grd_s", 1, ".csv"));
        ASSERT_EQ(all.size(), static_cast<std::size_t>(r.ny));
        for (int j = 0; j < r.ny; ++j) {
            const std::string& l = all[static_cast<std::size_t>(j)];
            EXPECT_EQ(gridcount(l, ','), r.nx);
            EXPECT_EQ(l.back(), ',');
            // Twelve columns of number and one comma per value, the last value included.
            EXPECT_EQ(l.size(), 13u * static_cast<std::size_t>(r.nx));
            const std::vector<double> v = gridnumbers(l);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(r.nx));
            // x is that of the last column, which comes out as 4 for either width, to match
            // v.back(). With three rows, j = 1 gives y = 4 - 4 / 2 = 2.
            const double y = 4.0 - 4.0 * j / (r.ny - 1), x = 4.0 * (r.nx - 1) / (r.nx - 1);
            const double want = p.planes[0].at(x, y) / kGridLambda;
            EXPECT_NEAR(v.back(), want, 6e-6 * std::abs(want));
        }
    }
}

// Check rows of each format: the tag line, then per format the row or point lines.
TEST(GridFiles, CheckRowsByFormat)
{
    struct Row {
        int fmt, nx;
        std::vector<std::size_t> lengths;  // after the tag line, for the first row
        std::size_t total;                 // lines after the tag
    };
    // A value takes 16 columns. Row formats put six on a line and end it with a comma if the row
    // goes on: 6 x 16 + 1 = 97, then 2 x 16 = 32 for eight values, so three rows make 6 lines.
    // ZDAT writes one line of 4 x 16 = 64 per point, 24 in total, and ZGARR adds nothing after the
    // tag.
    const Row rows[] = {
        {arrfmt::kOasis, 8, {97, 32}, 6},
        {arrfmt::kCsv, 8, {97, 32}, 6},
        {arrfmt::kGrdint, 8, {97, 32}, 6},
        {arrfmt::kZdat, 8, {64, 64}, 24},
        {arrfmt::kZgarr, 8, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fmt);
        Plate p;
        p.ctx.iparam[100] = 1;
        const std::string check = p.dir.file("job.check");
        // The check unit has to be open before the run writes to it, and it is closed again before
        // the file is read so that buffered lines reach the disk.
        p.ctx.io.open(p.ctx.units.check, check, FileStatus::Unknown);
        p.request(datakind::kInput, r.nx, 3, 0.0, 4.0, 4.0, 0.0, r.fmt);
        p.run(datakind::kInput);
        p.ctx.io.close(p.ctx.units.check);
        const std::vector<std::string> all = testing::readlines(check);
        ASSERT_EQ(all.size(), 1 + r.total);
        EXPECT_EQ(all[0], "$ HITOUT         1       1");
        for (std::size_t k = 0; k < r.lengths.size(); ++k) EXPECT_EQ(all[1 + k].size(), r.lengths[k]) << all[1 + k];
        if (r.fmt != arrfmt::kZdat && r.fmt != arrfmt::kZgarr) {
            // The trailing comma marks a row that continues on the next line; the line that ends
            // the row must not have one.
            EXPECT_EQ(all[1].back(), ',');
            EXPECT_NE(all[2].back(), ',');
            const std::vector<double> v = gridnumbers(all[1]);
            ASSERT_EQ(v.size(), 6u);
            const double want = p.planes[0].at(0.0, 4.0) / kGridLambda;
            EXPECT_NEAR(v[0], want, 1e-8 * std::abs(want));
        }
    }
}

// z = a x + b y + c x y with its exact slopes: d2z/dxdy = c at every point with data.
struct TwistCase {
    const char* name;
    int nx, ny;
    double dy;                    // sign: rows downwards or upwards
    std::vector<int> masked;      // points without data
    std::vector<int> zero;        // points whose twist cannot be formed
};

TEST(GridFiles, TwistOfABilinearSurfaceIsItsCrossCoefficient)
{
    // sx = a + c y and sy = b + c x are linear, so any difference quotient, central or one-sided,
    // gives c up to round-off. This is why edge points and the grid of two columns can be held to
    // 1e-13.
    const double a = 0.3, b = -0.2, c = 0.05, dx = 0.5;
    const TwistCase rows[] = {
        {"full, rows downwards", 5, 4, -0.25, {}, {}},
        {"full, rows upwards", 5, 4, 0.25, {}, {}},
        {"masked corner region", 5, 4, -0.25, {0, 1, 5, 6}, {}},
        {"two columns", 2, 4, 0.25, {}, {}},
        // Point 2 of the middle row has no data at 1 and 3: its x part cannot be formed.
        // The points beside them lack a neighbour with data across one direction as well.
        {"x neighbours without data", 5, 3, 0.25, {6, 8}, {1, 3, 5, 7, 9, 11, 13}},
    };
    for (const TwistCase& r : rows) {
        SCOPED_TRACE(r.name);
        const std::size_t n = static_cast<std::size_t>(r.nx * r.ny);
        std::vector<std::uint8_t> mask(n, 0);
        for (int k : r.masked) mask[static_cast<std::size_t>(k)] = 1;
        std::vector<double> sx(n), sy(n);
        for (std::size_t k = 0; k < n; ++k) {
            const double x = 1.0 + dx * static_cast<double>(k % static_cast<std::size_t>(r.nx));
            const double y = -2.0 + r.dy * static_cast<double>(k / static_cast<std::size_t>(r.nx));
            // Masked points get slope 0, which does not fit the surface. If the pass used one as a
            // neighbour, the difference would contain a or b and miss c clearly.
            sx[k] = mask[k] ? 0.0 : a + c * y;
            sy[k] = mask[k] ? 0.0 : b + c * x;
        }
        TwistGrid g;
        // dy keeps its sign. For rows running downwards both the slope difference and dy are
        // negative; a magnitude here would turn that part of the twist to -c.
        g.nx = r.nx, g.ny = r.ny, g.dx = dx, g.dy = r.dy;
        g.mask = mask, g.sx = sx, g.sy = sy;
        const std::vector<double> tw = zdattwist(g);
        ASSERT_EQ(tw.size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            bool zero = mask[k] != 0;
            // In the last case point 1 is in the first row and its one y neighbour, 6, is masked;
            // point 5 is at the left edge and its one x neighbour is 6 as well. Both must give 0
            // rather than half a twist.
            for (int z : r.zero) zero = zero || static_cast<std::size_t>(z) == k;
            EXPECT_NEAR(tw[k], zero ? 0.0 : c, 1e-13) << k;
        }
    }
}

// The plate carries z = a + b x + c y + d x y with its rotations; a ZDAT array with
// ZEROSLP NO gets the twist d / fo in the file's units at every point with data.
TEST(GridFiles, ZdatFileCarriesTheTwistInItsUnits)
{
    const double a = 1e-4, b = 2e-5, c = -3e-5, d = 4e-6, fo = 2.0;
    struct Row {
        double y0, y1;
        double x0;
    };
    // The first two rows swap the y bounds and must give the same file order; the third starts at
    // x = -1, beside the plate, to include points without data.
    for (const Row& r : {Row{4.0, 0.0, 0.0}, Row{0.0, 4.0, 0.0}, Row{4.0, 0.0, -1.0}}) {
        SCOPED_TRACE(r.y0 + r.x0);
        Plate p;
        for (std::int64_t e = 1; e <= p.g.ngt; ++e) {
            const auto& q = p.g.gridxyz[static_cast<std::size_t>(e - 1)];
            const double x = q[0], y = q[1];
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 3)) = a + b * x + c * y + d * x * y;
            // Rotation about x is dz/dy and rotation about y is -dz/dx, hence the minus sign in
            // the next line. Slopes are stored directly as angles: near 3e-5 the tangent differs
            // by about 1e-14, far inside the 1e-12 allowed on the slopes.
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 4)) = c + d * x;
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 5)) = -(b + d * y);
        }
        p.ctx.iparam[14] = 0;
        p.ctx.optunitfactor = fo;
        p.request(datakind::kInput, 9, 5, r.x0, 4.0, r.y0, r.y1, arrfmt::kZdat);
        p.run(datakind::kInput);
        const std::vector<std::string> body = gridbody(p.name("_sur_grd_s", 1, ".dat"));
        ASSERT_EQ(body.size(), 46u);
        const double dx = (4.0 - r.x0) / 8.0, dy = (r.y1 - r.y0) / 4.0;
        for (std::size_t k = 0; k < 45; ++k) {
            const std::vector<double> v = gridnumbers(body[k + 1]);
            ASSERT_EQ(v.size(), 4u);
            // Zemax files run from the top row down, whatever the order of the bounds.
            const double x = r.x0 + dx * static_cast<double>(k % 9);
            const double y = std::max(r.y0, r.y1) - std::abs(dy) * static_cast<double>(k / 9);
            // With x0 = -1 the step is 0.625, so the columns at -1 and -0.375 miss the plate and
            // are written as exact zeros. The small margin keeps a point at the edge x = 0 from
            // being skipped through round-off.
            if (x < -1e-9) {
                EXPECT_EQ(v, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
                continue;
            }
            EXPECT_NEAR(v[0], fo * (a + b * x + c * y + d * x * y), 1e-15);
            EXPECT_NEAR(v[1], b + d * y, 1e-12);
            EXPECT_NEAR(v[2], c + d * x, 1e-12);
            // z is a length and is multiplied by fo, slopes have no unit and stay as they are, and
            // the twist is one over a length and is divided: 4e-6 / 2 = 2e-6.
            EXPECT_NEAR(v[3], d / fo, 1e-6 * d) << k;
        }
    }
}

// A Zemax grid file as Zemax reads it: the spacings of its header (magnitudes) and, per
// point line in file order, z, slope X, slope Y and twist; the first line is the upper
// left point, lines run along x, then down.
struct ZemaxGrid {
    int nx = 0, ny = 0;
    double dx = 0.0, dy = 0.0;
    std::vector<std::array<double, 4>> pts;
    // c picks the column of the point line, i counts along x and j counts lines downwards. With nx
    // = 7, at(0, 2, 1) is the z of the tenth point line, pts[9].
    double at(int c, int i, int j) const { return pts[static_cast<std::size_t>(j * nx + i)][static_cast<std::size_t>(c)]; }
};

ZemaxGrid zemaxgrid(const std::string& path, bool zgarr)
{
    ZemaxGrid g;
    bool header = false;
    for (const std::string& l : testing::readlines(path)) {
        if (l.empty() || l[0] == '!') continue;
        std::vector<double> v = gridnumbers(l.substr(4 * zgarr));
        if (!header) {
            header = true;
            g.nx = static_cast<int>(v[0]), g.ny = static_cast<int>(v[1]);
            // Signs are dropped because direction is taken from the order of the lines, not from
            // the header.
            g.dx = std::abs(v[2]), g.dy = std::abs(v[3]);
            continue;
        }
        // Removing the point number makes z the first entry, so both formats are stored alike.
        if (zgarr) v.erase(v.begin());
        g.pts.push_back({v[0], v[1], v[2], v[3]});
    }
    return g;
}

// z = a + b x + c y + d x y on the plate, with its rotations, laid onto ZDAT and ZGARR
// arrays whose bounds run either way, and onto a rotated array: differences of the z
// column, with the points placed as Zemax places them (y growing upwards, so down the file
// y falls), equal the slope and twist columns.
TEST(GridFiles, ZemaxColumnsAgreeWithTheZColumnAsZemaxPlacesIt)
{
    const double a = 1e-4, b = 2e-5, c = -3e-5, d = 4e-6;
    struct Row {
        const char* name;
        double x0, x1, y0, y1, rot;
    };
    const Row rows[] = {
        {"rows downwards", 0.5, 3.5, 3.5, 0.5, 0.0},
        {"rows upwards", 0.5, 3.5, 0.5, 3.5, 0.0},
        {"columns towards smaller x", 3.5, 0.5, 0.5, 3.5, 0.0},
        {"rotated 30 degrees", 1.5, 2.5, 0.5, 1.5, 30.0},
    };
    for (const int format : {arrfmt::kZdat, arrfmt::kZgarr})
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (format == arrfmt::kZdat ? " ZDAT" : " ZGARR"));
            Plate p;
            for (std::int64_t e = 1; e <= p.g.ngt; ++e) {
                const auto& q = p.g.gridxyz[static_cast<std::size_t>(e - 1)];
                const double x = q[0], y = q[1];
                p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 3)) = a + b * x + c * y + d * x * y;
                // The arctangent makes the tangent of the stored rotation equal the slope exactly,
                // so the slope columns can be compared with differences of z without an error from
                // small angles.
                p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 4)) = std::atan(c + d * x);
                p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 5)) = -std::atan(b + d * y);
            }
            p.ctx.iparam[14] = 0;  // ZEROSLP NO
            const int e = p.request(datakind::kInput, 7, 5, r.x0, r.x1, r.y0, r.y1, format);
            p.ctx.hitreq.angle[static_cast<std::size_t>(e)] = r.rot;
            p.run(datakind::kInput);
            const ZemaxGrid g = zemaxgrid(p.name("_sur_grd_s", 1, format == arrfmt::kZdat ? ".dat" : ".zmx"),
                                          format == arrfmt::kZgarr);
            ASSERT_EQ(g.pts.size(), 35u);
            int compared = 0;
            for (int j = 1; j + 1 < g.ny; ++j)
                for (int i = 1; i + 1 < g.nx; ++i) {
                    // Zemax's y grows upwards: line j + 1 lies below line j.
                    const double zx = (g.at(0, i + 1, j) - g.at(0, i - 1, j)) / (2.0 * g.dx);
                    const double zy = (g.at(0, i, j - 1) - g.at(0, i, j + 1)) / (2.0 * g.dy);
                    const double zxy = (g.at(0, i + 1, j - 1) - g.at(0, i - 1, j - 1) - g.at(0, i + 1, j + 1) +
                                        g.at(0, i - 1, j + 1)) / (4.0 * g.dx * g.dy);
                    // To the precision of the file: six digits of the header's spacings, seven
                    // of the ZGARR values.
                    EXPECT_NEAR(g.at(1, i, j), zx, 1e-4 * std::abs(zx)) << i << "," << j;
                    EXPECT_NEAR(g.at(2, i, j), zy, 1e-4 * std::abs(zy)) << i << "," << j;
                    EXPECT_NEAR(g.at(3, i, j), zxy, 1e-4 * std::abs(d)) << i << "," << j;
                    ++compared;
                }
            // Guards against a header with wrong counts, for which the loops could run short and
            // compare little or nothing: 7 x 5 points have 5 x 3 interior ones.
            EXPECT_EQ(compared, 15);
            // The upper left point is the first line whatever the order of the bounds.
            const double t = r.rot * 0.017453292519943295;
            // The corner is chosen in the array's own axes and rotated afterwards. For the 30
            // degree row (1.5, 1.5) becomes about (0.549, 2.049) on the plate.
            const double xa = std::min(r.x0, r.x1), ya = std::max(r.y0, r.y1);
            const double xs = xa * std::cos(t) - ya * std::sin(t), ys = xa * std::sin(t) + ya * std::cos(t);
            const double z00 = a + b * xs + c * ys + d * xs * ys;
            EXPECT_NEAR(g.at(0, 0, 0), z00, 1e-6 * std::abs(z00));
        }
}

// The slope-form nodal lines of a ZDAT array's visualisation mesh (PATRAN and FEMAP) carry
// the twist of the pass, as the grid file does, not the twist of the point's own rotation.
TEST(GridFiles, ZdatNodalLinesCarryTheTwistOfThePass)
{
    const double a = 1e-4, b = 2e-5, c = -3e-5, d = 4e-6, fo = 2.0;
    for (const FeaPost post : {FeaPost::Patran, FeaPost::Femap}) {
        SCOPED_TRACE(codeof(post));
        Plate p;
        p.ctx.runcontrol.feaprog = FeaProg::Nastran;
        p.ctx.runcontrol.feapost = post;
        for (std::int64_t e = 1; e <= p.g.ngt; ++e) {
            const auto& q = p.g.gridxyz[static_cast<std::size_t>(e - 1)];
            const double x = q[0], y = q[1];
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 3)) = a + b * x + c * y + d * x * y;
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 4)) = c + d * x;
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 5)) = -(b + d * y);
            // A decoy: tan 0.01 is about 0.01, thousands of times the expected d / fo = 2e-6, so a
            // line built from this rotation fails at once.
            p.ra.at(p.ra.row(p.ctx, RowGroup::DistFirst, 1, e, 6)) = 0.01;  // its own twist would be tan 0.01
        }
        p.ctx.iparam[14] = 0;
        p.ctx.optunitfactor = fo;
        const int e = p.request(datakind::kInput, 9, 5, -1.0, 4.0, 4.0, 0.0, arrfmt::kZdat);
        p.ctx.hitreq.vis[static_cast<std::size_t>(e)] = vizopt::kNod;
        p.run(datakind::kInput);
        // Closing the unit flushes the nodal lines before the file is read.
        p.ctx.io.close(p.ctx.units.arrnod);
        const bool patran = post == FeaPost::Patran;
        const std::vector<std::string> lines = testing::readlines(p.dir.file(patran ? "job_sur_viz_c001.nod" : "job_sur_viz_c001.csv"));
        const std::size_t head = patran ? 4 : 1;
        // Columns 1 and 2 (x -1 and -0.375) lie beside the plate: 7 x 5 points with data.
        ASSERT_EQ(lines.size(), head + 35);
        for (std::size_t k = head; k < lines.size(); ++k) {
            std::string l = lines[k];
            std::replace(l.begin(), l.end(), ',', ' ');
            std::istringstream in(l);
            long id = 0;
            double z = 0.0, sx = 0.0, sy = 0.0, tw = 0.0;
            ASSERT_TRUE(in >> id >> z >> sx >> sy >> tw) << l;
            // The last three digits of the id are the column and the three before them the row,
            // both counted from 1. An id ending in 002003 is row 2, column 3: x = -1 + 0.625 x 2 =
            // 0.25 and y = 3.
            const int col = static_cast<int>(id % 1000), row = static_cast<int>((id / 1000) % 1000);
            const double x = -1.0 + 0.625 * (col - 1), y = 4.0 - 1.0 * (row - 1);
            EXPECT_GE(col, 3) << l;
            EXPECT_NEAR(z, fo * (a + b * x + c * y + d * x * y), 1e-5 * std::abs(z) + 1e-15) << l;
            EXPECT_NEAR(sx, b + d * y, 1e-5 * std::abs(b + d * y)) << l;
            EXPECT_NEAR(sy, c + d * x, 1e-5 * std::abs(c + d * x)) << l;
            EXPECT_NEAR(tw, d / fo, 1e-5 * d) << l;
        }
    }
}

TEST(GridFiles, PngPlotsOfZdatAndZgarrArrays)
{
    struct Row {
        int fmt;
        int zeroslp;
        std::vector<int> codes;   // plots written
        std::vector<int> absent;  // plots not written
    };
    // Codes 101 to 103 are expected for ZDAT with iparam[14] at 0. The same format with 1, and
    // ZGARR even with 0, must give the main plot alone.
    const Row rows[] = {
        {arrfmt::kZdat, 0, {datakind::kInput, 101, 102, 103}, {}},
        {arrfmt::kZdat, 1, {datakind::kInput}, {101, 102, 103}},
        {arrfmt::kZgarr, 0, {datakind::kInput}, {101, 102, 103}},
        {arrfmt::kOasis, 1, {datakind::kInput}, {}},
        {arrfmt::kGrdint, 1, {datakind::kInput}, {}},
        {arrfmt::kCsv, 0, {datakind::kInput}, {101}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.fmt) + " " + std::to_string(r.zeroslp));
        Plate p;
        p.ctx.iparam[14] = r.zeroslp;
        const int e = p.request(datakind::kInput, 9, 9, 0.0, 4.0, 4.0, 0.0, r.fmt);
        p.ctx.hitreq.vis[static_cast<std::size_t>(e)] = vizopt::kPng;
        p.run(datakind::kInput);
        // The expected names come from plotfilename with the job name of this run, so the test
        // does not repeat the naming rule.
        PlotRunInfo run;
        run.jobname = p.ctx.jobname;
        for (int code : r.codes)
            EXPECT_TRUE(std::filesystem::exists(plotfilename(run, code, 1, 1, 0, r.fmt))) << code;
        for (int code : r.absent)
            EXPECT_FALSE(std::filesystem::exists(plotfilename(run, code, 1, 1, 0, r.fmt))) << code;
        // The scratch unit must be closed once the run is over, also when several plots were
        // written one after another.
        EXPECT_FALSE(p.ctx.io.isopen(kPlotScratchUnit));
    }
}

}  // namespace
}  // namespace marvex
