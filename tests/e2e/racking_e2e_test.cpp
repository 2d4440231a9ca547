// End to end through the engine binary: a segmented mirror of two square segments on a
// NASTRAN model, racked by two load cases that move each segment rigidly its own way.
// The run ends at End-of-Job with status 0 and writes the racking tables and the racking
// exports (punch, SPCD cards and PATRAN files, with their segment twins); the segments'
// relative motions differ by exactly the difference of the motions given, and the
// segment exports hold nothing but rounding once each segment's own motion is removed. A
// segment that reports in an offset, turned fit frame racks in that frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::card;
using testing::e2e::cardline;

struct RackGrid {
    int id;
    double x, y;
};

// Segment 21 of property 1 (grids 101-104), segment 22 of property 2 (grids 201-204), a
// square of 10 each, in the vertex frame CORD2R 7 (basic axes, origin (10, 0, 0)).
const std::vector<RackGrid> kGrids = {{101, 0, 0},  {102, 10, 0}, {103, 10, 10}, {104, 0, 10},
                                      {201, 20, 0}, {202, 30, 0}, {203, 30, 10}, {204, 20, 10}};

// The fit frame CORD2R 9 of segment 22 when asked for: origin (25, 5, 0) of the vertex
// frame, turned 30 degrees about its z axis (the X-Z point written to the field's digits).
constexpr double kFitOrigin[3] = {25.0, 5.0, 0.0};
const std::string kFitXPoint[2] = {"25.86603", "5.5"};

std::string rackmodel(bool fitframe = false)
{
    std::string m = "$ two segments\n" + cardline({"CORD2R", "7", "0", "10.", "0.", "0.", "10.", "0.", "1."}) +
                    cardline({"", "11.", "0.", "0."}) +
                    (fitframe ? cardline({"CORD2R", "9", "7", "25.", "5.", "0.", "25.", "5.", "1."}) +
                                    cardline({"", kFitXPoint[0], kFitXPoint[1], "0."})
                              : std::string()) +
                    cardline({"PSHELL", "1", "1", "1."}) +
                    cardline({"PSHELL", "2", "1", "1."}) + cardline({"MAT1", "1", "7.+4", "", ".17"});
    for (const RackGrid& g : kGrids)
        m += cardline({"GRID", std::to_string(g.id), "7", testing::e2e::num(g.x), testing::e2e::num(g.y), "0."});
    m += cardline({"CQUAD4", "1", "1", "101", "102", "103", "104"});
    m += cardline({"CQUAD4", "2", "2", "201", "202", "203", "204"});
    return m + "ENDDATA\n";
}

// The rigid motion of each segment in each case: T1 T2 T3 R1 R2 R3 about the VCID origin.
std::array<double, 6> motion(int subcase, bool second)
{
    if (subcase == 1) return second ? std::array<double, 6>{0.002, -0.001, 0.004, 1e-4, -5e-5, 2e-5}
                                    : std::array<double, 6>{0.001, 0.0, -0.002, -2e-5, 3e-5, 0.0};
    return second ? std::array<double, 6>{-0.003, 0.001, 0.0, 0.0, 1e-4, -1e-5}
                  : std::array<double, 6>{0.0, 0.002, 0.001, 5e-5, 0.0, 4e-5};
}

std::string rackpunch()
{
    std::string p;
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    for (int sub : {1, 2}) {
        p += row("$TITLE   = RACK " + std::to_string(sub)) + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
             row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(sub));
        for (const RackGrid& g : kGrids) {
            const auto m = motion(sub, g.id > 200);
            const double u[3] = {m[0] - m[5] * g.y, m[1] + m[5] * g.x, m[2] + m[3] * g.y - m[4] * g.x};
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", g.id, u[0], u[1], u[2]);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", m[3], m[4], m[5]);
            p += row(b);
        }
    }
    return p;
}

std::vector<std::string> datalines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '$') out.push_back(l);
    return out;
}

std::vector<double> numbers(const std::string& line)
{
    std::vector<double> v;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        if (f.find_first_not_of(' ') != std::string::npos) v.push_back(std::stod(f));
    return v;
}

std::string rackdeck(const std::string& more = "")
{
    return "$ racking of a two-segment mirror\n" + cardline({"OUTNAME%rack"}) + cardline({"SOL", "RACK"}) +
           cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + "MODFILE%rack.bdf\nDFFILE% rack.pch\n" +
           cardline({"DIAGPRT", "STD"}) + cardline({"OUTDIS", "YES"}) + cardline({"OUTSPCD", "YES"}) +
           cardline({"SURFACE", "1", "MIRROR", "SEGMENT", "7"}) + cardline({"SURGEOM", "1", "FLAT"}) +
           cardline({"SEGMENT", "1", "21", "SEGA", "PROP"}) + cardline({"SEGDEF", "21", "1"}) +
           cardline({"SEGMENT", "1", "22", "SEGB", "PROP"}) + cardline({"SEGDEF", "22", "2"}) + more;
}

TEST(RackingEndToEnd, SegmentedMirrorRacksToEndOfJob)
{
    TempDir dir;
    writefile(dir.path / "rack.bdf", rackmodel());
    writefile(dir.path / "rack.pch", rackpunch());
    writefile(dir.path / "rack.dat", rackdeck());
    const auto run = runbinary(dir.path, {"rack.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("Entered writracknod"), std::string::npos) << run.screen;
    for (const char* f : {"rack_rack_seg.csv", "rack_rack_nod.csv", "rack_rack.pch", "rack_rack_seg.pch", "rack_rack.spc",
                          "rack_rack_seg.spc", "rack_c001_rack.dis", "rack_c001_rack_seg.dis", "rack_c002_rack.dis"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / f)) << f;

    // Segment minus parent, per case and segment: the two segments' rows differ by the
    // difference of their motions.
    const auto seg = datalines(readfile(dir.path / "rack_rack_seg.csv"));
    ASSERT_EQ(seg.size(), 4u);
    for (int c = 0; c < 2; ++c) {
        const auto a = numbers(seg[static_cast<std::size_t>(2 * c)]);
        const auto b = numbers(seg[static_cast<std::size_t>(2 * c + 1)]);
        ASSERT_EQ(a.size(), 9u);
        EXPECT_EQ(a[0], 21);
        EXPECT_EQ(b[0], 22);
        EXPECT_EQ(a[1], c + 1);
        const auto ma = motion(c + 1, false), mb = motion(c + 1, true);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(b[3 + k] - a[3 + k], mb[k] - ma[k], 2e-9) << "case " << c + 1;
    }

    // Each segment's own motion removed: its nodes' exports hold only rounding.
    const auto segpch = datalines(readfile(dir.path / "rack_rack_seg.pch"));
    ASSERT_EQ(segpch.size(), 2u * 8 * 2);
    for (const auto& l : segpch)
        for (std::size_t col : {23u, 41u, 59u}) EXPECT_LT(std::fabs(std::stod(l.substr(col, 13))), 1e-8) << l;
    const auto spc = datalines(readfile(dir.path / "rack_rack.spc"));
    EXPECT_EQ(spc.size(), 2u * 8 * 6);
    if (!spc.empty()) {
        EXPECT_EQ(spc[0].substr(0, 8), "SPCD*   ");
    }
    const auto nod = datalines(readfile(dir.path / "rack_rack_nod.csv"));
    EXPECT_EQ(nod.size(), 2u * 8);
    const std::string report = readfile(dir.path / "rack.fit");
    EXPECT_NE(report.find("SEGMENT RACKING = Segment RB - Parent RB"), std::string::npos);
}

// Segment 22 reports in its own fit frame, offset and turned 30 degrees: its racking row is
// the motion of the fit frame's origin in the fit frame's axes, Cᵀ(T + R × d) and Cᵀ R,
// of the relative motion (T, R) that segment 21's row (in the vertex frame) gives with the
// motions put in; the C column reads 1, in the file and in the report's table.
TEST(RackingEndToEnd, SegmentInItsFitFrameRacksInThatFrame)
{
    TempDir dir;
    writefile(dir.path / "rack.bdf", rackmodel(true));
    writefile(dir.path / "rack.pch", rackpunch());
    writefile(dir.path / "rack.dat", rackdeck(cardline({"SEGOFF", "22", "0.", "0.", "CID", "9", "FCID"})));
    const auto run = runbinary(dir.path, {"rack.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto seg = datalines(readfile(dir.path / "rack_rack_seg.csv"));
    ASSERT_EQ(seg.size(), 4u);
    const double t = std::atan2(std::stod(kFitXPoint[1]) - kFitOrigin[1], std::stod(kFitXPoint[0]) - kFitOrigin[0]);
    const double c = std::cos(t), sn = std::sin(t);
    const std::string report = readfile(dir.path / "rack.fit");
    for (int k = 0; k < 2; ++k) {
        const auto a = numbers(seg[static_cast<std::size_t>(2 * k)]);
        const auto b = numbers(seg[static_cast<std::size_t>(2 * k + 1)]);
        ASSERT_EQ(b.size(), 9u);
        EXPECT_EQ(a[2], 0);
        EXPECT_EQ(b[2], 1);
        // Segment 22 relative to the parent, in the vertex frame.
        const auto ma = motion(k + 1, false), mb = motion(k + 1, true);
        double rel[6];
        for (std::size_t i = 0; i < 6; ++i) rel[i] = mb[i] - ma[i] + a[3 + i];
        const double* d = kFitOrigin;
        const double moved[3] = {rel[0] + rel[4] * d[2] - rel[5] * d[1], rel[1] + rel[5] * d[0] - rel[3] * d[2],
                                 rel[2] + rel[3] * d[1] - rel[4] * d[0]};
        const double want[6] = {c * moved[0] + sn * moved[1], -sn * moved[0] + c * moved[1], moved[2],
                                c * rel[3] + sn * rel[4],     -sn * rel[3] + c * rel[4],     rel[5]};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(b[3 + i], want[i], 2e-6 * std::fabs(want[i]) + 2e-9) << "case " << k + 1 << " value " << i;
        char row[40];
        std::snprintf(row, sizeof row, "      22%4d 1", k + 1);
        EXPECT_NE(report.find(row), std::string::npos) << row;
    }
}

// Segment 22 names the turned fit frame 9 on a SEGOFF card with field 4 blank (SAG) and no
// offsets: such a slot is fitted in its vertex frame, so the racking row is the motion in
// the VCID (the same as that of segment 21's frame, plus the difference of the motions put
// in), and one warning names the surface, the FCID given, the frame used and field 4 CID;
// the report's fit-frame line shows the frame used.
TEST(RackingEndToEnd, FitFrameNamedWithoutOffsetsIsWarnedAndTheVertexFrameUsed)
{
    TempDir dir;
    writefile(dir.path / "rack.bdf", rackmodel(true));
    writefile(dir.path / "rack.pch", rackpunch());
    writefile(dir.path / "rack.dat", rackdeck(cardline({"SEGOFF", "22", "0.", "0.", "", "9", "FCID"})));
    const auto run = runbinary(dir.path, {"rack.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto seg = datalines(readfile(dir.path / "rack_rack_seg.csv"));
    ASSERT_EQ(seg.size(), 4u);
    for (int k = 0; k < 2; ++k) {
        const auto a = numbers(seg[static_cast<std::size_t>(2 * k)]);
        const auto b = numbers(seg[static_cast<std::size_t>(2 * k + 1)]);
        ASSERT_EQ(b.size(), 9u);
        const auto ma = motion(k + 1, false), mb = motion(k + 1, true);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(b[3 + i] - a[3 + i], mb[i] - ma[i], 2e-9) << "case " << k + 1;
    }
    const std::string report = readfile(dir.path / "rack.fit");
    const std::string warn = " **Warning: the fit frame named for surface SID 22 is not used";
    const std::size_t at = report.find(warn);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.find(warn, at + 1), std::string::npos);
    for (const char* l : {"   SEGOFF gives FCID 9 with field 4 SAG and no offsets:", "   the surface is fitted in its VCID 7 instead",
                          "   to fit in FCID 9, give CID in field 4 of SEGOFF"})
        EXPECT_NE(report.find(l, at), std::string::npos) << l;
    // the surface summary of segment 22 names the frame its fit used
    const std::size_t s22 = report.find("SID =       22     #Node");
    ASSERT_NE(s22, std::string::npos) << report;
    EXPECT_NE(report.find("  Fitting Coord: FCID =        7", s22), std::string::npos) << report;
}

}  // namespace
}  // namespace marvex
