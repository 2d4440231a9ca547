// End to end through the engine binary: the flat disc whose punched cases are planes asks
// for OASIS, Zemax and comma-separated arrays; a second run takes each written file back in
// as a hit-map case (DHINP) and carries the plane again to the precision of the file's
// number form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;
using GfNode = testing::e2e::DiscNode;

constexpr double kGfRadius = 40.0;
constexpr int kGfRings = 8, kGfSpokes = 96;
const testing::Plane kGfPlane = {1e-4, 2e-6, -3e-6};

std::vector<GfNode> gfnodes() { return testing::e2e::discnodes(kGfRadius, kGfRings, kGfSpokes); }

std::string gfpunch(const std::vector<GfNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = PLANE 1") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                    row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const GfNode& n : nodes) {
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, kGfPlane.at(n.x, n.y));
        p += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", kGfPlane.c, -kGfPlane.b, 0.0);
        p += row(b);
    }
    return p;
}

// A 33 x 33 CENTER array request on surface 1 over the disc, rows from the top down.
std::string gfhitout(const std::string& kind, const std::string& format, const std::string& vis = "")
{
    return cardline({"HITOUT", "1", kind, "SAG", format, "", "", "", "CENTER"}) +
           cardline({"", "33", "33", "-40.", "40.", "40.", "-40.", "", vis}) + cardline({"", "ISO"});
}

std::string gfdeck(const std::string& cases, const std::string& cards)
{
    return "$ flat plate for the grid files\n" + cardline({"OUTNAME%plate"}) + cardline({"SOL", "FIT", "6.328-4", "SAG", "LIN"}) +
           cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
           "MODFILE%plate.bdf\n" + cases + cardline({"DIAGPRT", "NONE"}) + cardline({"SURFACE", "1", "PLATE", "PROP", "0"}) +
           cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
           cardline({"FITPOLY", "1", "ZRN", "2", "2", "40."}) + cardline({"SUBT", "1", "NONE", "NONE"}) +
           cardline({"SURAPER", "1", "ELLI", "40.", "40."}) + cardline({"SUROBST", "1", "ELLI", "5.", "5."}) + cards;
}

testing::BinaryRun gfrun(const std::filesystem::path& dir, const std::string& cases, const std::string& cards)
{
    std::filesystem::create_directories(dir);
    const std::vector<GfNode> nodes = gfnodes();
    writefile(dir / "plate.bdf",
              testing::e2e::discmodel("$ flat plate", nodes, kGfRings, kGfSpokes, [](double, double) { return 0.0; }));
    writefile(dir / "plate.pch", gfpunch(nodes));
    writefile(dir / "plate.dat", gfdeck(cases, cards));
    return runbinary(dir, {"plate.dat"});
}

std::vector<double> gfnumbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The z of every point line of a ZDAT file (after its "!" lines and grid header).
std::vector<double> gfzdatvalues(const std::string& path)
{
    std::vector<double> z;
    bool header = false;
    for (const std::string& l : testing::readlines(path)) {
        if (!l.empty() && l[0] == '!') continue;
        if (!header) {
            header = true;
            continue;
        }
        const std::vector<double> v = gfnumbers(l);
        if (!v.empty()) z.push_back(v[0]);
    }
    return z;
}

double gfx(std::size_t k) { return -kGfRadius + 2.5 * static_cast<double>(k % 33); }
double gfy(std::size_t k) { return kGfRadius - 2.5 * static_cast<double>(k / 33); }

TEST(GridFilesEndToEnd, FilesReadBackAsHitMapsGiveThePlaneAgain)
{
    struct Row {
        const char* format;  // written by the first run, read by the second
        const char* file;
        const char* scale;   // values in waves (OASIS, CSV) or in mm (ZDAT)
        double tol;          // relative to the plane's largest value
    };
    const Row rows[] = {
        {"OASIS", "plate_sur_grd_s001_c001.oas", "", 2e-5},
        {"ZDAT", "plate_sur_grd_s001_c001.dat", "1.", 1e-9},
        {"CSV", "plate_sur_grd_s001_c001.csv", "", 2e-5},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        const std::filesystem::path one = dir.path / (std::string(r.format) + "1"), two = dir.path / (std::string(r.format) + "2");
        const testing::BinaryRun a = gfrun(one, "DFFILE% plate.pch\n", gfhitout("INPUT", r.format));
        ASSERT_EQ(a.status, 0) << a.screen;
        ASSERT_TRUE(std::filesystem::exists(one / r.file));
        const std::string dhinp = cardline({"DHINP", "1", "1", "SAG", r.format, r.scale, "", "", "CENTER"}) +
                                  cardline({"", "33", "33", "-40.", "40.", "40.", "-40."}) + "        first.map\n" +
                                  cardline({"", "YES"});
        std::filesystem::create_directories(two);
        std::filesystem::copy_file(one / r.file, two / "first.map");
        const testing::BinaryRun b =
            gfrun(two, cardline({"DISTYP", "NO", "NONE", "NONE", "NONE", "FILE"}), gfhitout("INPUT", "ZDAT") + dhinp);
        ASSERT_EQ(b.status, 0) << b.screen;
        const std::vector<double> z = gfzdatvalues((two / "plate_sur_grd_s001_c001.dat").string());
        ASSERT_EQ(z.size(), 33u * 33u);
        const double top = std::abs(kGfPlane.at(-40.0, 40.0));
        int compared = 0;
        for (std::size_t k = 0; k < z.size(); ++k) {
            // Points whose faces lie wholly among map pixels with data (away from the rim and
            // the obstruction, where a comma-separated map carries zeros for no data).
            const double rr = std::hypot(gfx(k), gfy(k));
            if (rr < 11.0 || rr > 33.0) continue;
            ++compared;
            EXPECT_NEAR(z[k], kGfPlane.at(gfx(k), gfy(k)), r.tol * top) << k;
        }
        EXPECT_GT(compared, 300);
    }
}

// The engine's own Zemax grids read back with the geometry of their headers (DHINP with
// zero extents and YES for the header geometry): whichever way the first run's y bounds
// ran, the field comes back as it was written, its Y tilt with its sign.
TEST(GridFilesEndToEnd, ZemaxGridsReadBackWithTheirHeaderGeometry)
{
    struct Row {
        const char* format;
        const char* file;
        const char* y0;
        const char* y1;
    };
    const Row rows[] = {
        {"ZDAT", "plate_sur_grd_s001_c001.dat", "40.", "-40."},
        {"ZDAT", "plate_sur_grd_s001_c001.dat", "-40.", "40."},
        {"ZGARR", "plate_sur_grd_s001_c001.zmx", "-40.", "40."},
    };
    TempDir dir;
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.format) + " " + r.y0);
        const std::filesystem::path one = dir.path / ("a" + std::to_string(n)), two = dir.path / ("b" + std::to_string(n));
        ++n;
        const std::string request = cardline({"HITOUT", "1", "INPUT", "SAG", r.format, "", "", "", "CENTER"}) +
                                    cardline({"", "33", "33", "-40.", "40.", r.y0, r.y1}) + cardline({"", "ISO"});
        const testing::BinaryRun a = gfrun(one, "DFFILE% plate.pch\n", request);
        ASSERT_EQ(a.status, 0) << a.screen;
        const std::string dhinp = cardline({"DHINP", "1", "1", "SAG", r.format, "1.", "", "", "CENTER"}) +
                                  cardline({"", "", "", "", "", "", ""}) + "        first.map\n" + cardline({"", "YES"});
        std::filesystem::create_directories(two);
        std::filesystem::copy_file(one / r.file, two / "first.map");
        const testing::BinaryRun b =
            gfrun(two, cardline({"DISTYP", "NO", "NONE", "NONE", "NONE", "FILE"}), gfhitout("INPUT", "ZDAT") + dhinp);
        ASSERT_EQ(b.status, 0) << b.screen;
        const std::vector<double> z = gfzdatvalues((two / "plate_sur_grd_s001_c001.dat").string());
        ASSERT_EQ(z.size(), 33u * 33u);
        const double top = std::abs(kGfPlane.at(-40.0, 40.0));
        int compared = 0;
        for (std::size_t k = 0; k < z.size(); ++k) {
            const double rr = std::hypot(gfx(k), gfy(k));
            if (rr < 11.0 || rr > 33.0) continue;
            ++compared;
            EXPECT_NEAR(z[k], kGfPlane.at(gfx(k), gfy(k)), 1e-5 * top) << k;
        }
        EXPECT_GT(compared, 300);
    }
}

TEST(GridFilesEndToEnd, ZdatWithSlopesTwistAndPlots)
{
    TempDir dir;
    const testing::BinaryRun a = gfrun(dir.path, "DFFILE% plate.pch\n",
                                       gfhitout("INPUT", "ZGRD", "PNG") + cardline({"PARAM", "ZEROSLP", "NO"}));
    ASSERT_EQ(a.status, 0) << a.screen;
    const std::vector<std::string> lines = testing::readlines((dir.path / "plate_sur_grd_s001_c001.grd").string());
    std::size_t points = 0;
    bool header = false;
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == '!') continue;
        const std::vector<double> v = gfnumbers(l);
        if (!header) {
            header = true;
            EXPECT_EQ(v, (std::vector<double>{33, 33, 2.5, 2.5, 0, 0, 0}));
            continue;
        }
        ASSERT_EQ(v.size(), 4u);
        if (v[0] == 0.0) continue;  // no data
        ++points;
        EXPECT_NEAR(v[1], kGfPlane.b, 1e-12);
        EXPECT_NEAR(v[2], kGfPlane.c, 1e-12);
        EXPECT_NEAR(v[3], 0.0, 1e-12);
    }
    EXPECT_GT(points, 600u);
    for (const char* plot : {"dz-fea", "slopex", "slopey", "twstxy"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / ("plate_sur_plt_s001_c001_hit_" + std::string(plot) + ".png"))) << plot;
}

}  // namespace
}  // namespace marvex
