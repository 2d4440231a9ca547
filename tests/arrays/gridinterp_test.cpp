// Grid-file interpolation on the small plate of the array tests (T1 = x/2, T3 = a + b x
// + c y with its rotations): the grid file's points in every NASTRAN card form, their
// frames, ranges and misses, the punch and listing files, the nodal files of each
// post-processor, the request rules and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "arrfixture.hpp"
#include "arrays/gridfile.hpp"
#include "arrays/gridinterp.hpp"
#include "../support/cordentry.hpp"

namespace marvex::testing {
namespace {

// Radians per degree, for the sector test, which places its points by angle on a circle.
constexpr double kGridTestDeg = 0.017453292519943295;
// The run stamp of the plate's tables as the headers carry it.
const std::string kGridTestStamp = " Marvex  " + padto("Version = test", 20) + " 16-DEC-2026 21:13:45";

// One grid point as read back from a punch file: translations in values 0 to 2, rotations in
// values 3 to 5. `lines` counts the punch lines met for the point, so a test can demand exactly
// one translation line and one continuation line.
struct GridTestPunchPoint {
    std::array<double, 6> v{};
    int lines = 0;
};

// The points of a punch file by grid id: the translation line ("G" in column 18) and its
// "-CONT-" line, fields at columns 24, 42 and 60.
std::map<int, GridTestPunchPoint> gridtest_punchpoints(const std::vector<std::string>& lines)
{
    // The map is keyed by grid id alone, so a point that occurs in several case blocks keeps the
    // values of the last block while its line count goes on growing. Given a whole two-case file
    // the function therefore returns case 2; a test that wants case 1 has to pass the first block
    // by itself.
    std::map<int, GridTestPunchPoint> out;
    int id = 0;
    for (const std::string& l : lines) {
        // The third field starts at index 23 + 36 = 59 and takes 13 characters, so it ends at 72.
        // Header lines that are shorter or have no G in that column fall through.
        if (l.size() >= 72 && l[17] == 'G') {
            id = std::stoi(l.substr(2, 8));
            for (int k = 0; k < 3; ++k) out[id].v[static_cast<std::size_t>(k)] = std::stod(l.substr(23 + 18 * k, 13));
            ++out[id].lines;
        } else if (l.rfind("-CONT-", 0) == 0 && id != 0) {
            // A continuation line carries no grid id of its own, so it belongs to the translation
            // line read last. With id still 0 no point has been met and the line is ignored.
            for (int k = 0; k < 3; ++k) out[id].v[static_cast<std::size_t>(3 + k)] = std::stod(l.substr(23 + 18 * k, 13));
            ++out[id].lines;
        }
    }
    return out;
}

// The plate with the settings a grid-file run needs. By default it carries two cases with
// different planes, so that values taken from the wrong case show up in the comparisons.
struct GridTestPlate : Plate {
    explicit GridTestPlate(std::vector<Plane> cs = {{1e-4, 2e-5, -3e-5}, {-2e-4, 1e-5, 4e-5}}, bool bare = false)
        : Plate(5, 4.0, std::move(cs), bare)
    {
        // NASTRAN settles the card form in which the grid file is read, PATRAN the form of the
        // nodal files. Tests of other programs overwrite these after construction and before the
        // run.
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.runcontrol.feapost = FeaPost::Patran;
        ctx.outopts.diagprt = 1;
    }
    // Must be called before rungrid, since it sets the mark that a grid file was given and opens
    // the channel it is read from. A failed ASSERT here ends this helper but not the test that
    // called it.
    void gridfile(const std::string& text)
    {
        writefile("grid.dat", text);
        ctx.grdfile.given = 1;
        ASSERT_TRUE(ctx.io.open(ctx.units.grd, dir.file("grid.dat"), FileStatus::Old));
    }
    void writefile(const std::string& name, const std::string& text)
    {
        std::ofstream(dir.file(name)) << text;
    }
    // Adds a request in the FEM format, whose map size and bounds stay zero because the points
    // come from the grid file. Returns the entry number in the request table, which a test needs
    // to change that entry afterwards. The id limits are inclusive: 2 to 3 selects points 2 and 3.
    int fem(int kind, int first = 1, int last = 99999999)
    {
        const int e = request(kind, 0, 0, 0.0, 0.0, 0.0, 0.0, arrfmt::kFem);
        ctx.hitreq.idfirst[static_cast<std::size_t>(e)] = first;
        ctx.hitreq.idlast[static_cast<std::size_t>(e)] = last;
        return e;
    }
    // The report is flushed so that a test can read its file while the channel is still open.
    void rungrid(int kind)
    {
        gridinterp(ctx, kind, tables());
        ctx.io.flush(ctx.units.report);
    }
    std::vector<std::string> file(const std::string& name) { return readlines(dir.file(name)); }
    // The six components of the plate's field at (x, y) in case lc.
    std::array<double, 6> field(int lc, double x, double y) const
    {
        // Cases count from 1, the planes from 0. The rotations are the slopes of T3: R1 = dT3/dy =
        // c and R2 = -dT3/dx = -b. Case 1 at (1.5, 2) gives T1 = 0.75, T3 = 1e-4 + 3e-5 - 6e-5 =
        // 7e-5, R1 = -3e-5 and R2 = -2e-5.
        const Plane& p = planes[static_cast<std::size_t>(lc - 1)];
        return {0.5 * x, 0.0, p.at(x, y), p.c, -p.b, 0.0};
    }
};

// Builds a small-field card: each field takes eight columns, so the position in the list fixes the
// column. Fields left off the end are simply absent, as the Z value is in cards that stop after Y.
std::string gridtest_card8(const std::vector<std::string>& f)
{
    std::string s;
    for (const std::string& x : f) s += padto(x, 8);
    return s;
}

// One file mixes small-field, large-field, comma and tab cards, so a reader that mistakes one form
// for another loses or shifts a point. Nine GRID cards go in: 700 is dropped by its id and 8 has
// no value, which leaves seven points in the output.
TEST(GridInterp, NastranCardsInEveryFormGiveTheFieldAtEveryPoint)
{
    GridTestPlate p;
    // A cylindrical system about the basic z axis for the displacement frame of two points.
    addcord(p.ctx.cordtab, 5, CordKind::Cyl, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    p.gridfile("$ grid points\n" + gridtest_card8({"GRID", "1", "0", "1.5", "2.0", "0.", "0"}) + "\n" +
               gridtest_card8({"GRID", "2", "0", "1000", "1.", "0."}) + "\n" +  // "1000" reads 1.0 (three implied decimals)
               "GRID*   3               0               2.5             0.5\n"
               "$ a comment between the two lines of a large-field card\n"
               "*       0.              0\n"
               "GRID,4,,3.,3.,0.\n"                                   // empty CP, no CD: both 0
               + gridtest_card8({"Grid", "5", "0", ".5", ".5", "0."}) + "\n" + // keywords in any case
               "GRID\t6\t0\t2.2\t1.1\t0.\t5\n" +                      // tabs; cylindrical CD
               gridtest_card8({"GRID", "700", "0", "1.", "1.", "0."}) + "\n" + // outside the id range
               gridtest_card8({"GRID", "8", "0", "5.", "5.", "0."}) + "\n" +   // outside the mesh
               gridtest_card8({"GRID", "9", "0", "3.", "1.", "0.", "5"}) + "\n" + gridtest_card8({"CQUAD4", "1", "1", "1", "2", "3", "4"}) +
               "\n");
    // The upper limit of 500 is what keeps point 700 out; its position (1, 1) lies on the plate
    // and is the same as that of point 2.
    p.fem(datakind::kInput, 1, 500);
    p.rungrid(datakind::kInput);

    // Expected points as x, y and the displacement system, not z: 5 marks the two points whose
    // components are written in the cylindrical system. Ids 700 and 8 are left out on purpose, and
    // the size check below fails if either appears.
    const std::map<int, std::array<double, 3>> where = {{1, {1.5, 2.0, 0}}, {2, {1.0, 1.0, 0}}, {3, {2.5, 0.5, 0}},
                                                        {4, {3.0, 3.0, 0}}, {5, {0.5, 0.5, 0}}, {6, {2.2, 1.1, 5}},
                                                        {9, {3.0, 1.0, 5}}};
    const std::vector<std::string> pch = p.file("job_fe1.pch");
    // Two case blocks of seven points each.
    int blocks = 0;
    for (const std::string& l : pch) blocks += l.rfind("$SUBCASE ID =  ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(blocks, 2);
    // Both case blocks have the same length, so the first half of the file is exactly case 1.
    // Passing the whole file would let case 2 overwrite it.
    const std::map<int, GridTestPunchPoint> got = gridtest_punchpoints(std::vector<std::string>(pch.begin(), pch.begin() + static_cast<long>(pch.size() / 2)));
    ASSERT_EQ(got.size(), where.size());
    for (const auto& [id, w] : where) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(got.count(id));
        EXPECT_EQ(got.at(id).lines, 2);
        std::array<double, 6> f = p.field(1, w[0], w[1]);
        // Translations and rotations turn by the same angle, that of the point itself about the z
        // axis. Point 9 at (3, 1) has t = 18.43 degrees, so T1 = 1.5 becomes 1.423 radial and
        // -0.474 tangential, while T3 and the third rotation stay as they are.
        if (w[2] == 5) {
            // radial, tangential and axial components
            const double t = std::atan2(w[1], w[0]), c = std::cos(t), s = std::sin(t);
            f = {c * f[0] + s * f[1], -s * f[0] + c * f[1], f[2], c * f[3] + s * f[4], -s * f[3] + c * f[4], f[5]};
        }
        // The relative part allows for the rounding of numbers written in 13 columns; the tiny
        // absolute part keeps the bound above zero for components whose expected value is 0.
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(got.at(id).v[k], f[k], 1e-6 * std::abs(f[k]) + 1e-18) << k;
    }
    const std::string rep = [&] {
        std::string s;
        for (const std::string& l : p.report()) s += l + "\n";
        return s;
    }();
    // The total leaves out points outside the id range but includes those without a value: nine
    // cards less point 700 are 8, of which point 8 is the one NODATA point.
    EXPECT_NE(rep.find("Total Grid points  =       8"), std::string::npos) << rep;
    EXPECT_NE(rep.find("Number NODATA pts  =       1"), std::string::npos) << rep;
    EXPECT_NE(p.screen.find("End Grid Interpolation"), std::string::npos);

    // The nodal file of case 2: the PATRAN header counts its node lines.
    const std::vector<std::string> nod = p.file("job_fe1_c002.nod");
    // Four header lines and one line per point that got a value; the 7 in the second header line
    // has to agree with this count.
    ASSERT_EQ(nod.size(), 4u + where.size());
    EXPECT_EQ(nod[0], "! " + padto(p.dir.file("job_fe1_c002.nod"), 63));
    EXPECT_EQ(nod[1], "        7        0            0.0        0        1");
    EXPECT_EQ(nod[2], "! NodCols: 0=Grid, 1=Interp_Val");
    EXPECT_EQ(nod[3], "! Loadcase=   2    Subcase=     102");
    // The nodal file holds T3 alone. For point 1 in case 2 it is -2e-4 + 1.5e-5 + 8e-5 = -1.05e-4.
    EXPECT_EQ(nod[4], fmt("(I8,1PE13.5)", {1, p.field(2, 1.5, 2.0)[2]}));
}

// The two angles tell a mirrored sector from a turned one: turning by quarter circles would bring
// 100 degrees to 10 and -30 to 60, whereas mirroring gives 180 - 100 = 80 and 360 - 330 = 30.
TEST(GridInterp, PointsOfEachSectorOfASymmetricModelTakeTheModelledSector)
{
    GridTestPlate p;
    p.ctx.runcontrol.nseg = 4;
    auto at = [](double deg) { return std::array<double, 2>{2.0 * std::cos(deg * kGridTestDeg), 2.0 * std::sin(deg * kGridTestDeg)}; };
    const auto a = at(100.0), b = at(-30.0);
    p.gridfile("GRID," + std::to_string(1) + ",0," + fmt_e(a[0], 16, 9) + "," + fmt_e(a[1], 16, 9) + ",0.\n" + "GRID,2,0," +
               fmt_e(b[0], 16, 9) + "," + fmt_e(b[1], 16, 9) + ",0.\n");
    p.fem(datakind::kInput);
    p.rungrid(datakind::kInput);
    const std::map<int, GridTestPunchPoint> got = gridtest_punchpoints(p.file("job_fe1.pch"));
    ASSERT_EQ(got.size(), 2u);
    // 100 degrees lies in sector 2 and is taken at 80; -30 in sector 4, taken at 30.
    const auto m1 = at(80.0), m2 = at(30.0);
    // The whole file was read, so the values are those of case 2. At 80 degrees T3 is about
    // -1.18e-4, and the tolerance of 1e-10 leaves room for the rounding of the coordinates and of
    // the printed value.
    EXPECT_NEAR(got.at(1).v[2], p.field(2, m1[0], m1[1])[2], 1e-10);
    EXPECT_NEAR(got.at(2).v[2], p.field(2, m2[0], m2[1])[2], 1e-10);
}

// The later request replaces the earlier one as a whole; their id ranges are not joined. Point 1
// is selected by the first request and must be missing, although it lies on the plate.
TEST(GridInterp, TheLaterRequestOfASurfaceIsTheOneUsed)
{
    GridTestPlate p;
    p.gridfile(gridtest_card8({"GRID", "1", "0", "1.", "1."}) + "\n" + gridtest_card8({"GRID", "2", "0", "2.", "1."}) + "\n" +
               gridtest_card8({"GRID", "3", "0", "3.", "1."}) + "\n");
    p.fem(datakind::kInput, 1, 1);
    p.fem(datakind::kInput, 2, 3);
    // This is the last request in the table, so a search that ignored the kind would pick it and
    // write point 1 alone.
    p.fem(datakind::kModified, 1, 1);  // another kind: not this call's
    p.rungrid(datakind::kInput);
    const std::map<int, GridTestPunchPoint> got = gridtest_punchpoints(p.file("job_fe1.pch"));
    EXPECT_EQ(got.count(1), 0u);
    EXPECT_EQ(got.count(2), 1u);
    EXPECT_EQ(got.count(3), 1u);
    EXPECT_FALSE(std::ifstream(p.dir.file("job_fe2.pch")).good());
}

// The second run checks that the warning is not repeated. The fallback is stored in the request
// itself, which the test sees as the method changed from Cubic to Nclos with a count of 3.
TEST(GridInterp, ASurfaceWithoutElementsWarnsOnceAndTakesTheThreeClosestNodes)
{
    GridTestPlate p({{1e-4, 2e-5, -3e-5}, {-2e-4, 1e-5, 4e-5}}, true);
    p.gridfile(gridtest_card8({"GRID", "1", "0", "1.", "2."}) + "\n" + gridtest_card8({"GRID", "2", "0", "3.", "3."}) + "\n");
    const int e = p.fem(datakind::kInput);
    p.ctx.hitreq.interp[static_cast<std::size_t>(e)] = InterpMethod::Cubic;  // CUBIC
    p.rungrid(datakind::kInput);
    p.rungrid(datakind::kInput);
    int warned = 0;
    for (const std::string& l : p.warnings()) warned += l.find("has NO elements") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(p.ctx.hitreq.interp[static_cast<std::size_t>(e)], InterpMethod::Nclos);
    EXPECT_EQ(p.ctx.hitreq.nclos[static_cast<std::size_t>(e)], 3);
    const std::map<int, GridTestPunchPoint> got = gridtest_punchpoints(p.file("job_fe1.pch"));
    ASSERT_EQ(got.size(), 2u);
    // Point 1 at (1, 2) in case 2 gives -2e-4 + 1e-5 + 8e-5 = -1.1e-4, a number that prints
    // without rounding, hence the tight tolerance. Point 2 is checked for its presence only.
    EXPECT_NEAR(got.at(1).v[2], p.field(2, 1.0, 2.0)[2], 1e-12);  // a node: its own value
}

TEST(GridInterp, NodalFilesOfEachPostProcessor)
{
    // What one post-processor should find: the file name, whose ending differs for FEMAP, the
    // header lines and the line of the single point. An empty point line means that no point line
    // is expected, as in the ABAQUS row.
    struct Row {
        FeaPost post;
        const char* name;
        std::vector<std::string> head;
        std::string point;  // the line of grid 1
    };
    // T3 of case 1 at (1, 2): 1e-4 + 2e-5 - 6e-5 = 6e-5, the number spelled out in the ANSYS row.
    const double v = 1e-4 + 2e-5 * 1.0 - 3e-5 * 2.0;
    const Row rows[] = {
        {FeaPost::Ansys, "job_fe1_c001.nod",
         {"/POST1", "/GRAPHICS,FULL", "NSEL,ALL", "DOF,UZ", "*SET,int_rslt,'UZ'", "/NOPR"},
         "DNSOL,1,UZ,,6.00000E-05"},
        {FeaPost::Cosmos, "job_fe1_c001.nod", {"       0       0       1", "          Interp_Val"}, fmt("(I8,1PE11.3)", {1, v})},
        {FeaPost::Femap, "job_fe1_c001.csv", {"\"Node  \",\"Interp_val\""}, fmt("(I8,A,1PE12.5)", {1, ",", v})},
        {FeaPost::Abaqus, "job_fe1_c001.nod", {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name + std::to_string(static_cast<int>(r.post)));
        GridTestPlate p;
        p.ctx.runcontrol.feapost = r.post;
        // The label set here has to come back in three places of the ANSYS file: the DOF line, the
        // *SET line and the DNSOL line of the point.
        p.ctx.apltdof[1] = padto("UZ", 9);
        p.gridfile(gridtest_card8({"GRID", "1", "0", "1.", "2."}) + "\n");
        p.fem(datakind::kInput);
        p.rungrid(datakind::kInput);
        std::vector<std::string> want = r.head;
        if (!r.point.empty()) want.push_back(r.point);
        // The whole file is compared, so a surplus line fails the test just as a missing one does.
        EXPECT_EQ(p.file(r.name), want);
    }
    // Without an APLTDOF card the ANSYS files take the first label of the default set.
    GridTestPlate p;
    EXPECT_EQ(gridreslabel(p.ctx), "TE2");
}

TEST(GridInterp, ExchangeListingsOfAnsysAndAbaqusModels)
{
    for (FeaProg prog : {FeaProg::Ansys, FeaProg::Abaqus}) {
        SCOPED_TRACE(static_cast<int>(prog));
        GridTestPlate p;
        p.ctx.runcontrol.feaprog = prog;
        // The ANSYS text opens with heading lines that must be skipped, and the ABAQUS text
        // separates its values by commas on one line and by blanks on the next. The point after
        // END in the ANSYS text must not be read.
        p.gridfile(prog == FeaProg::Ansys ? " LIST ALL SELECTED NODES.\n NODE OUTPUT\n  1  1. 2. 0. 0. 0. 0.\n 2 3.0 3.0 0.0 0.0 0.0 0.0\n END\n  3 1. 1. 0. 0. 0. 0.\n"
                                          : "1, 1., 2., 0., 0., 0., 0.\n2 3. 3. 0. 0 0 0\n END\n");
        p.fem(datakind::kInput);
        p.rungrid(datakind::kInput);
        const std::vector<std::string> l = p.file("job_fe1.amvx");
        // One opening line, two cases of five header lines and two point lines, and one closing
        // line: 16 in all. A point 3 taken from behind END would make it 18.
        ASSERT_EQ(l.size(), 1u + 2u * 7u + 1u);
        EXPECT_EQ(l[0], " NODAL DISPLACEMENTS");
        EXPECT_EQ(l[1], " $--- " + kGridTestStamp);
        EXPECT_EQ(l[2], " $$--  Marvex interpolated displacements");
        EXPECT_EQ(l[3], " LINEAR STATIC");
        EXPECT_EQ(l[4], " REAL");
        EXPECT_EQ(l[5], "  101    0  101");
        const std::array<double, 6> f = p.field(1, 1.0, 2.0);
        EXPECT_EQ(l[6], fmt("(1X,I8,6(1PE16.8))", {1, f[0], f[1], f[2], f[3], f[4], f[5]}));
        EXPECT_EQ(l.back(), " END NODAL DISPLACEMENTS");
    }
}

// Case 1 is turned into an eigenvector while case 2 stays static, so one file shows both headers.
// Case 1 takes seven header lines and two point lines, case 2 six and two, which makes 17; case 2
// thus starts at index 9.
TEST(GridInterp, CaseHeadersOfThePunchFile)
{
    GridTestPlate p;
    p.cases.dist[0].casekind = CaseKind::Eigen;
    p.cases.dist[0].stepval = 1.0;
    p.gridfile(gridtest_card8({"GRID", "1", "0", "1.", "2."}) + "\n");
    p.fem(datakind::kInput);
    p.rungrid(datakind::kInput);
    const std::vector<std::string> l = p.file("job_fe1.pch");
    ASSERT_EQ(l.size(), 17u);
    EXPECT_EQ(l[0], "$TITLE   =" + padto("PLANE CASE", 60));
    EXPECT_EQ(l[3], "$EIGENVECTOR ");
    EXPECT_EQ(l[4], "$REAL OUTPUT interpolated by " + kGridTestStamp);
    EXPECT_EQ(l[5], "$SUBCASE ID =         101");
    // The eigenvalue comes from the step value as a frequency f: (2 pi f) squared, which is
    // 39.47842 for f = 1.
    EXPECT_EQ(l[6], "$EIGENVALUE =  0.3947842E+02  MODE =   101");
    EXPECT_EQ(l[12], "$DISPLACEMENTS ");
    EXPECT_EQ(l[14], "$SUBCASE ID =         102");
}

// The deck's check of the HITOUT cards names each FEM request of a deck without a grid
// file (its surface and file card row); the interpolation then writes nothing.
TEST(GridInterp, RequestsWithoutAGridFileWriteNothing)
{
    // No call of gridfile here, so the mark that a grid file was given is not set. The run must
    // then stay silent as well as write nothing, even with two requests.
    GridTestPlate p;
    p.fem(datakind::kInput);
    p.fem(datakind::kInput);
    p.rungrid(datakind::kInput);
    EXPECT_TRUE(p.warnings().empty());
    EXPECT_FALSE(std::ifstream(p.dir.file("job_fe1.pch")).good());
    EXPECT_FALSE(std::ifstream(p.dir.file("job_fe1_c001.nod")).good());
}

TEST(GridInterp, UnreadablePointLinesStopNamingFileAndLine)
{
    struct Row {
        FeaProg prog;
        const char* text;
        const char* line;
    };
    const Row rows[] = {
        {FeaProg::Nastran, "$ c\nGRID    1       0       1.x     2.\n", "line 2"},
        {FeaProg::Nastran, "GRID*   3               0               2.5             0.5\nGRID    1\n", "line 2"},
        {FeaProg::Abaqus, "1, 1., 2., 0.\n", "line 1"},
        {FeaProg::Cosmos, "                 X-Co\n 1 1. abc 0.\n", "line 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        GridTestPlate p;
        p.ctx.runcontrol.feaprog = r.prog;
        p.gridfile(r.text);
        p.fem(datakind::kInput);
        const std::string screen = screenofstop(p.ctx, [&] { p.rungrid(datakind::kInput); });
        EXPECT_NE(screen.find("grid.dat, " + std::string(r.line)), std::string::npos) << screen;
    }
}

// Calls the reader directly on a scratch channel, so no plate, request or results are needed.
TEST(GridInterp, CosmosListsTakeTheirSystemFromTheCoordLine)
{
    RunContext ctx;
    ctx.io.open(40, "", FileStatus::Scratch);
    // The word starts in column 32 and the padding to 48 puts the system number in column 49; the
    // columns matter, so build this line by width and not by eye.
    const std::string coord = padto(std::string(31, ' ') + "Coord", 48) + "3";
    const std::string xco = std::string(17, ' ') + "X-Co";
    for (const std::string& l : {std::string("header"), coord, xco, std::string(" 11 1. 2. 3."), std::string("*"),
                                 std::string(" 12 1. 2. 3.")})
        ctx.io.write(40, l);
    std::vector<GridFilePoint> pts = readgridfile(ctx, 40, FeaProg::Cosmos);
    // The points begin after the "X-Co" heading and end at the line with the asterisk, so point 12
    // behind it is not read.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].id, 11);
    EXPECT_EQ(pts[0].cp, 3);
    // Without a "Coord" line: the basic system.
    ctx.io.close(40);
    ctx.io.open(40, "", FileStatus::Scratch);
    // Here the list is ended by an "Elem" line in place of the asterisk.
    for (const std::string& l : {xco, std::string(" 11 1. 2. 3."), std::string("  Elem")}) ctx.io.write(40, l);
    pts = readgridfile(ctx, 40, FeaProg::Cosmos);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].cp, 0);
    EXPECT_EQ(pts[0].xyz[2], 3.0);
}

}  // namespace
}  // namespace marvex::testing
