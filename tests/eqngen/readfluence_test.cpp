// The hit-map reader: plain grid files and fluence maps with their header forms, scaling,
// bilinear refinement (also of single-row and single-column maps), the header echo, and
// every failure with its message naming the file (and line) and exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "eqngen/readfluence.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

using FluenceLines = std::vector<std::string>;

// A detector position line with its value in columns 19-29.
std::string fluencetest_det(const char* axis, const std::string& value)
{
    // For a one-letter axis the label is already 18 characters long, which puts the value in
    // column 19. The second padding fills the field to its full 11 columns.
    return padto(std::string("Detector ") + axis + "       :", 18) + padto(value, 11);
}

// A fluence map: header lines, the "Units" line, two lines after it, and rows of values
// each headed by its row number.
FluenceLines fluencetest_map(const FluenceLines& header, const std::vector<std::vector<double>>& rows, const FluenceLines& after = {"", "   1  2"})
{
    FluenceLines l = {"Listing of Incoherent Irradiance Data", "File : C:\\optics\\telescope.zmx", "Title: test"};
    l.insert(l.end(), header.begin(), header.end());
    l.push_back("Total Power     :  1.2345E+00 Watts");
    l.push_back("Units           :  Watts/Millimeters^2");
    l.insert(l.end(), after.begin(), after.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string r = std::to_string(i + 1);
        // Four decimals are written, so values meant to be compared after reading must be
        // representable in that many digits.
        for (double v : rows[i]) r += "  " + fmt_e(v, 12, 4, 0, 1);
        l.push_back(r);
    }
    return l;
}

// One input file with its request and the map expected back. The counts, extents and values are
// those after scaling and refinement, not those in the file.
struct FluenceReadCase {
    const char* name;
    int kind;
    FluenceLines file;
    double scale;
    int ndivx, ndivy;
    std::int64_t nx, ny;
    std::array<double, 6> ext;  // xs, xe, ys, ye, z, aux
    std::vector<double> v;
};

TEST(ReadFluence, FilesScalingAndRefinement)
{
    // Six numbers come first (four extents, z, aux), then nx and ny, then the values row by row
    // with x running fastest.
    const FluenceLines plain3x2 = {"0. 10. 0. 5. 2.5 7.", "3 2", "1 3 5", "2 4 6"};
    std::vector<std::vector<double>> rows10(10, std::vector<double>{1.0, 2.0});
    std::vector<double> v10;
    for (int i = 0; i < 10; ++i) v10.insert(v10.end(), {1.0, 2.0});
    // Refinement turns n samples into (n - 1) * ndiv + 1, so 3 with ndivx 2 becomes 5, while a
    // single sample stays single whatever the division. Scale multiplies values and leaves extents
    // alone. Fluence extents are the detector position plus and minus half the size: X 1 with
    // width 4 gives -1 to 3, and an absent position counts as 0. A detector field of 10000 without
    // a point reads as 1.0. Row numbers are dropped, and lines after Units no longer count as
    // header.
    const std::vector<FluenceReadCase> cases = {
        {"three comment lines", kHitMapPlain, {"! map of M1", "! made by hand", "!", "0. 10. 0. 5. 2.5 7.", "3 2", "1 3 5", "2 4 6"},
         1.0, 1, 1, 3, 2, {0, 10, 0, 5, 2.5, 7}, {1, 3, 5, 2, 4, 6}},
        {"line breaks anywhere", kHitMapPlain, {"-1. 1.", "-2. 2. 0. 0.", "2, 2", "1.5", "2.5 3.5", "4.5"},
         1.0, 1, 1, 2, 2, {-1, 1, -2, 2, 0, 0}, {1.5, 2.5, 3.5, 4.5}},
        {"scale 2", kHitMapPlain, plain3x2, 2.0, 1, 1, 3, 2, {0, 10, 0, 5, 2.5, 7}, {2, 6, 10, 4, 8, 12}},
        {"ndivx 2", kHitMapPlain, plain3x2, 1.0, 2, 1, 5, 2, {0, 10, 0, 5, 2.5, 7}, {1, 2, 3, 4, 5, 2, 3, 4, 5, 6}},
        {"scale 2 then ndivx 2", kHitMapPlain, plain3x2, 2.0, 2, 1, 5, 2, {0, 10, 0, 5, 2.5, 7}, {2, 4, 6, 8, 10, 4, 6, 8, 10, 12}},
        {"ndivx 2 ndivy 2", kHitMapPlain, {"0 1 0 1 0 0", "2 2", "1 3", "5 7"}, 1.0, 2, 2, 3, 3, {0, 1, 0, 1, 0, 0},
         {1, 2, 3, 3, 4, 5, 5, 6, 7}},
        {"single row refined in x only", kHitMapPlain, {"0 4 0 1 0 0", "3 1", "0 4 8"}, 1.0, 2, 3, 5, 1, {0, 4, 0, 1, 0, 0},
         {0, 2, 4, 6, 8}},
        {"single column refined in y only", kHitMapPlain, {"0 1 0 4 0 0", "1 3", "0", "4", "8"}, 1.0, 3, 2, 1, 5,
         {0, 1, 0, 4, 0, 0}, {0, 2, 4, 6, 8}},
        {"fluence, single blanks", kHitMapFluence,
         fluencetest_map({"Size 4.000 W X 4.000 H Millimeters, Pixels 2 W X 2 H, Total Hits = 100000",
                          fluencetest_det("X", " 1.0000"), fluencetest_det("Y", "-2.0000"), fluencetest_det("Z", " 3.0000")},
                         {{1.0, 2.0}, {3.0, 4.0}}),
         1.0, 1, 1, 2, 2, {-1, 3, -4, 0, 3, 0}, {1, 2, 3, 4}},
        {"fluence, double blanks", kHitMapFluence,
         fluencetest_map({"Size  4.000 W X  4.000 H Millimeters, Pixels  2 W X  2 H, Total Hits = 100000",
                          fluencetest_det("X", " 1.0000"), fluencetest_det("Y", "-2.0000")},
                         {{1.0, 2.0}, {3.0, 4.0}}),
         1.0, 1, 1, 2, 2, {-1, 3, -4, 0, 0, 0}, {1, 2, 3, 4}},
        {"fluence, implied decimals", kHitMapFluence,
         fluencetest_map({"Size 4.000 W X 4.000 H Millimeters, Pixels 2 W X 2 H", fluencetest_det("X", "     10000")},
                         {{1.0, 2.0}, {3.0, 4.0}}),
         1.0, 1, 1, 2, 2, {-1, 3, -2, 2, 0, 0}, {1, 2, 3, 4}},
        {"fluence, fields of different lengths", kHitMapFluence,
         fluencetest_map({"Size 1.0 W X 0.125 H Millimeters, Pixels 2 W X 10 H, Total Hits = 1"}, rows10), 1.0, 1, 1, 2, 10,
         {-0.5, 0.5, -0.0625, 0.0625, 0, 0}, v10},
        {"fluence, no detector lines", kHitMapFluence,
         fluencetest_map({"Size 2.0 W X 6.0 H Millimeters, Pixels 2 W X 2 H"}, {{1.0, 2.0}, {3.0, 4.0}}), 3.0, 1, 1, 2, 2,
         {-1, 1, -3, 3, 0, 0}, {3, 6, 9, 12}},
        {"fluence, look-alike lines after Units", kHitMapFluence,
         fluencetest_map({"Size 2.0 W X 2.0 H Millimeters, Pixels 2 W X 2 H"}, {{1.0, 2.0}, {3.0, 4.0}},
                         {"Size 9.0 W X 9.0 H Millimeters, Pixels 9 W X 9 H", fluencetest_det("X", " 5.0000")}),
         1.0, 1, 1, 2, 2, {-1, 1, -1, 1, 0, 0}, {1, 2, 3, 4}},
        {"fluence, row over two lines", kHitMapFluence,
         {"Size 2.0 W X 2.0 H, Pixels 3 W X 2 H", "Units: W/mm^2", "", "", "1 1.0 2.0", "3.0", "2 4.0 5.0 6.0"}, 1.0, 1, 1, 3, 2,
         {-1, 1, -1, 1, 0, 0}, {1, 2, 3, 4, 5, 6}},
    };
    for (const FluenceReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own run, so files, open units and screen text of one case cannot
        // reach the next.
        testing::DriverRun run;
        FluenceRequest rq;
        rq.kind = c.kind;
        rq.scale = c.scale;
        rq.ndivx = c.ndivx;
        rq.ndivy = c.ndivy;
        rq.fname = run.input("map.txt", c.file);
        const HitMap m = readfluence(run.ctx, rq);
        EXPECT_EQ(m.nx, c.nx);
        EXPECT_EQ(m.ny, c.ny);
        const std::array<double, 6> got = {m.xs, m.xe, m.ys, m.ye, m.z, m.aux};
        for (std::size_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(got[k], c.ext[k]) << "extent value " << k;
        // The size is asserted because the loop below indexes both vectors. A mismatch ends the
        // whole test, including the cases still to come.
        ASSERT_EQ(m.v.size(), c.v.size());
        for (std::size_t k = 0; k < c.v.size(); ++k) EXPECT_DOUBLE_EQ(m.v[k], c.v[k]) << "value " << k;
    }
}

TEST(ReadFluence, ValuesReadReappearUnchangedAfterRefinement)
{
    testing::DriverRun run;
    HitMap m;
    m.nx = 3, m.ny = 2;
    // Values such as 0.1 and 1/3 have no exact binary form, and the magnitudes differ widely, so
    // recomputing a sample by interpolation could show up in the last bits.
    m.v = {0.1, 1.0 / 3.0, 7.7e-9, -2.5, 1e5, 3.14159};
    // The copy is taken first because refinement replaces the values inside m.
    const std::vector<double> a = m.v;
    // The refinement is called directly, without a file, so that no text conversion can alter the
    // numbers. The counts become (3 - 1) * 3 + 1 = 7 and (2 - 1) * 4 + 1 = 5.
    refinehitmap(run.ctx, m, 3, 4, "m");
    ASSERT_EQ(m.nx, 7);
    ASSERT_EQ(m.ny, 5);
    // Indices of at() start at 1, row first. Old samples sit at every fourth row and every third
    // column: i = 1, j = 2 is at(5, 7) and must equal a[5] bit for bit.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.at(1 + 4 * i, 1 + 3 * j), a[static_cast<std::size_t>(3 * i + j)]);
}

TEST(ReadFluence, FluenceHeaderIsEchoedOnlyWhenAsked)
{
    const FluenceLines file = fluencetest_map({"Size 2.0 W X 2.0 H Millimeters, Pixels 2 W X 2 H"}, {{1.0, 2.0}, {3.0, 4.0}});
    for (int echo : {1, 0}) {
        SCOPED_TRACE(echo);
        testing::DriverRun run;
        FluenceRequest rq;
        rq.kind = kHitMapFluence;
        rq.echo = echo;
        rq.fname = run.input("map.txt", file);
        // The returned map is ignored; only what the reader writes to the report matters here.
        readfluence(run.ctx, rq);
        const FluenceLines rep = run.report();
        if (echo == 0) {
            // Without the echo nothing at all may be written, not even the opening and closing
            // lines.
            EXPECT_TRUE(rep.empty());
            continue;
        }
        FluenceLines want = {"", "", "  Begin read of Zemax fluence Map", "  Header info from input file listed below"};
        // The echo covers the header through the Units line: three fixed lines, Size, Total Power
        // and Units make six. Each is padded to 132 columns after two blanks.
        for (std::size_t k = 0; k < 6; ++k) want.push_back("  " + padto(file[k], 132));
        want.push_back("  End file header info");
        EXPECT_EQ(rep, want);
    }
}

TEST(ReadFluence, FailuresNameTheFileAndStop)
{
    struct Case {
        const char* name;
        int kind;
        FluenceLines file;  // empty: no file
        int ndivx;
        std::vector<std::string> says;  // on the screen; "@" stands for the file name
    } cases[] = {
        {"missing file", kHitMapPlain, {}, 1, {" **Error: the hit-map file can NOT be opened: @"}},
        {"value not a number", kHitMapPlain, {"0 1 0 1 0 0", "2 2", "1 x", "3 4"}, 1,
         {" **Error: \"x\" is not a number in hit-map file @, line 3"}},
        {"header not a number", kHitMapPlain, {"0 1 0 one 0 0", "2 2", "1 2 3 4"}, 1,
         {" **Error: \"one\" is not a number in hit-map file @, line 1"}},
        {"count not an integer", kHitMapPlain, {"0 1 0 1 0 0", "2 2.5", "1 2 3 4"}, 1,
         {" **Error: \"2.5\" is not a number in hit-map file @, line 2"}},
        {"plain file ends early", kHitMapPlain, {"0 1 0 1 0 0", "2 2", "1 2", "3"}, 1,
         {"  **Error, hit end-of-file reading hitmap", " **Error: hit-map file @ ends after line 4 before its grid is complete"}},
        {"plain file ends in its header", kHitMapPlain, {"! only a comment", "0 1 0 1"}, 1,
         {"  **Error, hit end-of-file reading hitmap", " **Error: hit-map file @ ends after line 2"}},
        {"count below 1", kHitMapPlain, {"0 1 0 1 0 0", "0 2", "1 2"}, 1,
         {" **Error: hit-map grid counts nx=0, ny=2 (each must be 1 or more) in hit-map file @, line 2"}},
        {"fluence rows end early", kHitMapFluence, fluencetest_map({"Size 2.0 W X 2.0 H, Pixels 2 W X 2 H"}, {{1.0, 2.0}}), 1,
         {"  **Error, hit end-of-file reading hitmap", " **Error: hit-map file @ ends after line 9"}},
        {"fluence without Units", kHitMapFluence, {"Size 2.0 W X 2.0 H, Pixels 2 W X 2 H", "1 1 2", "2 3 4"}, 1,
         {" **Error: the fluence map has no \"Units\" line ending its header: hit-map file @"}},
        {"fluence without Size", kHitMapFluence, {"Title", "Units W/mm^2", "", "", "1 1 2", "2 3 4"}, 1,
         {" **Error: the fluence map has no \"Size\" line giving its size and pixels: hit-map file @"}},
        {"Size without Pixels", kHitMapFluence, {"Title", "Size 2.0 W X 2.0 H Millimeters", "Units W/mm^2", "", "", "1 1 2"}, 1,
         {" **Error: the \"Size\" line has no \"Pixels\" field in hit-map file @, line 2"}},
        {"Pixels below 1", kHitMapFluence, {"Size 2.0 W X 2.0 H, Pixels 0 W X 2 H", "Units W/mm^2", "", ""}, 1,
         {" **Error: hit-map grid counts nx=0, ny=2 (each must be 1 or more) in hit-map file @, line 1"}},
        {"Size not a number", kHitMapFluence, {"Size wide W X 2.0 H, Pixels 2 W X 2 H", "Units W/mm^2", "", ""}, 1,
         {" **Error: \"wide\" is not a number in hit-map file @, line 1"}},
        {"Size without W X", kHitMapFluence, {"Size 2.0 by 2.0, Pixels 2 W X 2 H", "Units W/mm^2", "", ""}, 1,
         {" **Error: the \"Size\" field does not read \"<width> W X <height>\" in hit-map file @, line 1"}},
        {"detector not a number", kHitMapFluence,
         {"Size 2.0 W X 2.0 H, Pixels 2 W X 2 H", fluencetest_det("Y", " centre"), "Units W/mm^2", "", ""}, 1,
         {" **Error: \" centre    \" is not a number in hit-map file @, line 2"}},
        {"fluence value not a number", kHitMapFluence, {"Size 2.0 W X 2.0 H, Pixels 2 W X 1 H", "Units", "", "", "1 1.0 bad"}, 1,
         {" **Error: \"bad\" is not a number in hit-map file @, line 5"}},
        {"divisions below 1", kHitMapPlain, {"0 1 0 1 0 0", "2 2", "1 2 3 4"}, 0,
         {" **Error: hit-map divisions ndivx=0, ndivy=1 (each must be 1 or more) for hit-map file @"}},
        {"grid too large for memory", kHitMapPlain, {"0 1 0 1 0 0", "4000000000 4000000000", "1"}, 1,
         {" **Error: the hit map is too large", "   hit-map file @"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::DriverRun run;
        FluenceRequest rq;
        rq.kind = c.kind;
        rq.ndivx = c.ndivx;
        // An empty list means the path is only named and never created, which produces the open
        // failure. It is padded by hand to the full file-name length.
        rq.fname = c.file.empty() ? padto(run.dir.file("nomap.txt"), kFileLen) : run.input("map.txt", c.file);
        // The request holds a padded name, whereas the messages show it without trailing blanks,
        // so the expected text needs the trimmed form.
        const std::string name(rtrim(rq.fname));
        // The reader is expected to stop the run, so it is called through a helper that takes the
        // call as a lambda and hands back the screen text.
        const std::string screen = testing::screenofstop(run.ctx, [&] { readfluence(run.ctx, rq); });
        // Each expected text is copied because the placeholder is replaced in it. The texts are
        // searched for one by one, so their order on the screen is not checked.
        for (std::string want : c.says) {
            if (const auto at = want.find('@'); at != std::string::npos) want.replace(at, 1, name);
            EXPECT_NE(screen.find(want), std::string::npos) << want << "\n" << screen;
        }
    }
}

TEST(ReadFluence, AnotherKindReadsNothing)
{
    testing::DriverRun run;
    FluenceRequest rq;
    rq.kind = 2;
    // The file is a valid plain map of one value, so an empty result can only come from the kind.
    rq.fname = run.input("map.txt", {"0 1 0 1 0 0", "1 1", "5"});
    const HitMap m = readfluence(run.ctx, rq);
    EXPECT_EQ(m.nx, 0);
    EXPECT_TRUE(m.v.empty());
    // The unit must not be open either, so a caller has nothing to close after an unknown kind.
    EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.hitmap));
}

}  // namespace
}  // namespace marvex
