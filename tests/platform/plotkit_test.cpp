// The plotting layer: the call sequence of a colour-map plot, what lands on the page, and
// the faults of callers that the layer refuses.
#include "platform/plotkit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "../support/pngimage.hpp"
#include "../support/tempdir.hpp"

namespace marvex::plotkit {
namespace {

using marvex::testing::pixel;
using marvex::testing::PngImage;
using marvex::testing::readpng;
using marvex::testing::tableposition;
using marvex::testing::TempDir;

// Axis system of the engine's plots: 1700 x 1700 units with its lower-left corner at
// (400, 1850), x and y from -1 to 1.
constexpr double kX0 = 400, kY0 = 1850, kLen = 1700;
// x from -1 to 1 becomes page units: x = 0 gives 400 + 0.5 x 1700 = 1250.
double pagex(double x) { return kX0 + (x + 1.0) / 2.0 * kLen; }
// Page y grows downwards, so the share is subtracted: y = 1 gives 1850 - 1700 = 150, the top edge.
double pagey(double y) { return kY0 - (y + 1.0) / 2.0 * kLen; }

// The call sequence shared by the tests. File name and format must be set before disini, and the
// axis system after it; calls on the wrong side of disini throw. Nothing reaches the disk until
// disfin.
void openpage(PlotKit& kit, const std::string& file, bool smooth = true)
{
    setfil(kit, file);
    metafl(kit, "PNG");
    scrmod(kit, "REVERS");
    filmod(kit, "DELETE");
    disini(kit);
    axspos(kit, 400, 1850);
    axslen(kit, 1700, 1700);
    shdmod(kit, smooth ? "SMOOTH" : "FLAT", "SURFACE");
    name(kit, "X/RNORM", "X");
    name(kit, "Y/RNORM", "Y");
    labels(kit, "exp", "z");
    labdig(kit, 3, "z");
}

// A unit square from (-1,-1) to (1,1) split into two triangles, z rising with x.
struct Square {
    std::vector<double> x{-1, 1, 1, -1}, y{-1, -1, 1, 1}, z{0, 10, 10, 0};
    // Corner numbers count from 1. The first triangle, 1-2-3, is the lower-right half and the
    // second, 1-3-4, the upper-left half.
    std::vector<int> i1{1, 1}, i2{2, 3}, i3{3, 4};
};

// Draws the square on a page of its own with the colour axis za..ze and decodes the file.
PngImage plotsquare(const TempDir& dir, const Square& s, bool smooth = true, double za = 0, double ze = 10)
{
    std::string file = dir.file("square.png");
    PlotKit kit;
    openpage(kit, file, smooth);
    // Each axis takes its lower and upper end, the first label and the label step. With za equal
    // to ze the colour step becomes 0 and graf3 refuses the axes.
    graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, 0.2, za, ze, za, (ze - za) / 10);
    crvtri(kit, s.x, s.y, s.z, s.i1, s.i2, s.i3);
    endgrf(kit);
    // The image is written here, so reading the file has to come afterwards.
    EXPECT_TRUE(disfin(kit));
    return readpng(file);
}

bool dark(PngImage::Px p) { return p.r < 100 && p.g < 100 && p.b < 100; }

TEST(PlotKit, ColourMapOfTrianglesFollowsZAcrossThePage)
{
    TempDir dir;
    PngImage img = plotsquare(dir, Square{});
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.width, kPixelWidth);
    EXPECT_EQ(img.height, kPixelHeight);
    EXPECT_EQ(img.at(5, 5), (PngImage::Px{255, 255, 255})) << "reversed mode gives a white page";

    // Along the middle row the colour's place in the table is x's share of the range.
    int py = pixel(pagey(0.1));
    // Starts below every place in the table, so the first comparison holds and the loop then
    // proves that the colour rises strictly with x.
    double last = -1.0;
    for (double xv : {-0.9, -0.5, 0.0, 0.5, 0.9}) {
        double distance = 0.0;
        // The distance tells how far the pixel is from the nearest table colour; without its limit
        // a white or black pixel would also yield some place in the table. For x = 0.5 the place
        // should be 1.5/2 = 0.75.
        double t = tableposition(img.at(pixel(pagex(xv)), py), &distance);
        EXPECT_LT(distance, 40.0) << "x=" << xv;
        EXPECT_NEAR(t, (xv + 1.0) / 2.0, 0.05) << "x=" << xv;
        EXPECT_GT(t, last);
        last = t;
    }
    // Colour bar right of the axis system: the low end at its bottom, the high end at its top.
    int barx = pixel(kX0 + kLen + 90 + 45);
    // Both samples lie 5 units inside the ends of the bar, so the places 0 and 1 are met only to
    // within 0.02.
    EXPECT_NEAR(tableposition(img.at(barx, pixel(kY0 - 5))), 0.0, 0.02);
    EXPECT_NEAR(tableposition(img.at(barx, pixel(kY0 - kLen + 5))), 1.0, 0.02);
    // The frame of the axis system is drawn in black.
    EXPECT_TRUE(dark(img.at(pixel(kX0), pixel(kY0 - kLen / 2))));
}

TEST(PlotKit, FlatShadingGivesEachTriangleTheColourOfItsMeanZ)
{
    TempDir dir;
    PngImage img = plotsquare(dir, Square{}, false);
    ASSERT_TRUE(img.ok);
    // Lower-right triangle (corners z 0, 10, 10): one colour at 2/3 of the range.
    PngImage::Px a = img.at(pixel(pagex(0.8)), pixel(pagey(-0.8)));
    PngImage::Px b = img.at(pixel(pagex(0.2)), pixel(pagey(-0.6)));
    EXPECT_EQ(a, b);
    EXPECT_NEAR(tableposition(a), 2.0 / 3.0, 0.02);
}

TEST(PlotKit, EmptyColourRangeDrawsNeitherAxesNorTriangles)
{
    TempDir dir;
    Square s;
    s.z = {2, 2, 2, 2};
    // The refused graf3 must not make the following crvtri and endgrf throw: a surface of constant
    // z still ends in a readable file, a blank page.
    PngImage img = plotsquare(dir, s, true, 2, 2);
    ASSERT_TRUE(img.ok);
    EXPECT_TRUE(img.onecolour());
}

TEST(PlotKit, TextLinesAndHeaderAreWrittenWhereAsked)
{
    TempDir dir;
    std::string file = dir.file("text.png");
    PlotKit kit;
    openpage(kit, file);
    messag(kit, "Marvex: some title", 400, 50);
    // The 51 blanks push the text right. Were they trimmed, it would start at 400 and ink the
    // stretch that has to stay empty below.
    std::string columns(51, ' ');
    columns.append("Units=waves");
    messag(kit, columns, 400, 2000);
    paghdr(kit, "Marvex  ", "job", HeaderCorner::UpperRight, HeaderDir::Horizontal);
    ASSERT_TRUE(disfin(kit));
    PngImage img = readpng(file);
    ASSERT_TRUE(img.ok);
    // Tells whether a rectangle given in page units holds at least one dark pixel; its right and
    // lower edges are excluded.
    auto inked = [&](double ux0, double uy0, double ux1, double uy1) {
        for (int y = pixel(uy0); y < pixel(uy1); ++y) {
            for (int x = pixel(ux0); x < pixel(ux1); ++x) {
                if (dark(img.at(x, y))) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(400, 50, 800, 100)) << "first text line";
    EXPECT_FALSE(inked(400, 2000, 1400, 2050)) << "the blanks of a text line keep their width";
    EXPECT_TRUE(inked(1400, 2000, 2200, 2050)) << "text after the blanks";
    EXPECT_TRUE(inked(2300, 0, 2970, 50)) << "page header in the upper-right corner";
    EXPECT_FALSE(inked(0, 300, 2970, 1900)) << "no axis system was asked for";
}

TEST(PlotKit, TrianglesWithoutFiniteCornersAreLeftOut)
{
    TempDir dir;
    Square s;
    // Point 2 belongs to the lower-right triangle only, so that half stays white while the other
    // is still coloured.
    s.z[1] = std::nan("");
    PngImage img = plotsquare(dir, s);
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.at(pixel(pagex(0.8)), pixel(pagey(-0.8))), (PngImage::Px{255, 255, 255}));
    EXPECT_NE(img.at(pixel(pagex(-0.8)), pixel(pagey(0.8))), (PngImage::Px{255, 255, 255}));
}

TEST(PlotKit, AFileThatCannotBeWrittenIsReported)
{
    TempDir dir;
    PlotKit kit;
    // Opening the page raises nothing for a missing folder; the failure comes back as the result
    // of disfin, and the folder isn't created.
    openpage(kit, dir.file("no/such/folder/plot.png"));
    EXPECT_FALSE(disfin(kit));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no/such/folder/plot.png")));
}

TEST(PlotKit, AxisSystemWithAnEmptyRangeIsRefused)
{
    TempDir dir;
    PlotKit kit;
    openpage(kit, dir.file("range.png"));
    EXPECT_FALSE(graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, 0.2, 2, 2, 2, 0));
    // endgrf is needed even after a refused graf3, as a second graf3 without it throws. The axis
    // system accepted last is left open, and disfin still succeeds.
    endgrf(kit);
    EXPECT_FALSE(graf3(kit, 1, -1, -1, 0.2, -1, 1, -1, 0.2, 0, 1, 0, 0.1)) << "x range reversed";
    endgrf(kit);
    EXPECT_FALSE(graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, -0.2, 0, 1, 0, 0.1)) << "negative y step";
    endgrf(kit);
    EXPECT_TRUE(graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, 0.2, 0, 1, 0, 0.1));
    EXPECT_TRUE(disfin(kit));
}

TEST(PlotKit, CallsOutOfSequenceOrUnknownOptionsAreRefused)
{
    TempDir dir;
    Square s;
    {
        // The failed disini leaves the page unopened, which is why axspos afterwards is refused as
        // well.
        PlotKit kit;
        setfil(kit, dir.file("a.png"));
        EXPECT_THROW(disini(kit), std::logic_error) << "no file format";
        EXPECT_THROW(metafl(kit, "GIF"), std::logic_error);
        EXPECT_THROW(axspos(kit, 1, 1), std::logic_error) << "before DISINI";
    }
    {
        PlotKit kit;
        openpage(kit, dir.file("b.png"));
        // No graf3 at all is a fault of the caller and throws, unlike a graf3 refused for its
        // range, after which crvtri just draws nothing.
        EXPECT_THROW(crvtri(kit, s.x, s.y, s.z, s.i1, s.i2, s.i3), std::logic_error) << "no GRAF3";
        EXPECT_THROW(labels(kit, "LOG", "z"), std::logic_error);
        EXPECT_THROW(name(kit, "W", "W"), std::logic_error);
        EXPECT_THROW(paghdr(kit, "a", "b", static_cast<HeaderCorner>(5), HeaderDir::Horizontal), std::logic_error);
        EXPECT_THROW(setfil(kit, "c.png"), std::logic_error) << "after DISINI";
        // This call is valid and opens the axis system, which makes the next one a repeat without
        // endgrf.
        graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, 0.2, 0, 10, 0, 1);
        EXPECT_THROW(graf3(kit, -1, 1, -1, 0.2, -1, 1, -1, 0.2, 0, 10, 0, 1), std::logic_error);
        std::vector<int> bad{5, 1};
        EXPECT_THROW(crvtri(kit, s.x, s.y, s.z, bad, s.i2, s.i3), std::logic_error) << "corner 5 of 4 points";
        // The refused calls leave the kit usable: the page can still be finished and written.
        EXPECT_TRUE(disfin(kit));
    }
}

TEST(PlotKit, ColourTableRunsFromColdToHotAndClamps)
{
    Rgb lo = colourof(0.0), hi = colourof(1.0);
    EXPECT_GT(lo.b, lo.r);
    EXPECT_GT(hi.r, hi.b);
    // Places outside 0 to 1 take the colour of the nearer end, and a NaN takes the cold end, so a
    // lookup never leaves the table.
    Rgb below = colourof(-3.0), above = colourof(7.0), nan = colourof(std::nan(""));
    EXPECT_EQ(below.r, lo.r);
    EXPECT_EQ(above.r, hi.r);
    EXPECT_EQ(nan.b, lo.b);
}

}  // namespace
}  // namespace marvex::plotkit
