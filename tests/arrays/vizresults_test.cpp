// The array results on the visualisation meshes: the vector file (punch and ANSYS forms,
// with the area-weight block and the eigenvector header), the nodal files of every
// post-processor, the slope variant, and the hand-over of meshes and values to the
// FE-interface library through a recording layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "arrays/vizhandover.hpp"
#include "arrays/vizmesh.hpp"
#include "arrays/vizresults.hpp"
#include "cases/pchfile.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::intvalue;
using testing::IntFile;
using testing::Plane;
using testing::Plate;
using testing::readintgrid;
using testing::readlines;

// Divisor that turns a plane height into the value expected in the nodal files: a height of 1e-3
// becomes 1e-3 / 5e-4 = 2.0.
constexpr double kVizLambda = 5e-4;

// Gives the first n of three fixed planes, one per load case. n must lie in 0..3, because a larger
// n would move the end iterator past the list.
std::vector<Plane> vizplanesof(int n)
{
    const std::vector<Plane> all = {{1e-4, 2e-5, -3e-5}, {-5e-5, 1e-5, 4e-5}, {2e-5, -1e-5, 1e-5}};
    return {all.begin(), all.begin() + n};
}

// The plate with 11 x 9 points from x -1..4 and y 4..0: the first two columns lie beside
// the mesh. Point (col, row) lies at (-1 + (col-1)/2, 4 - (row-1)/2).
struct VizPlate : Plate {
    // The number of planes handed to Plate sets the number of cases, so ncase is bound by the
    // three planes of vizplanesof. The vis flags are stored under the entry number that request
    // returns, so they must follow that call.
    VizPlate(FeaProg prog, FeaPost post, int vis, int ncase = 2) : Plate(5, 4.0, vizplanesof(ncase))
    {
        ctx.runcontrol.feaprog = prog;
        ctx.runcontrol.feapost = post;
        // Eleven points over 5 units and nine over 4 units both give a spacing of 0.5. The y
        // limits run from 4.0 down to 0.0, which puts row 1 at the upper edge.
        const int e = request(datakind::kInput, 11, 9, -1.0, 4.0, 4.0, 0.0);
        ctx.hitreq.vis[static_cast<std::size_t>(e)] = vis;
    }
    // Column 3 gives -1.0 + 0.5 * 2 = 0.0, the first column on the mesh; columns 1 and 2 fall at
    // -1.0 and -0.5.
    static double x(int col) { return -1.0 + 0.5 * (col - 1); }
    static double y(int row) { return 4.0 - 0.5 * (row - 1); }
    std::string file(const std::string& tail) const { return dir.file("job" + tail); }
};

// One block of a punch file as the engine's punch reader sees it, with its data lines.
struct VizPchBlock {
    PchHeader h;
    std::vector<std::string> head;
    std::map<int, std::array<double, 6>> values;  // by node id
    // Node ids in the sequence of the file, which the map loses because it sorts by id.
    std::vector<int> order;
};

// Reads a punch file back with a context of its own, so no setting of the run that wrote it has an
// influence. The engine's reader finds and parses the headers, while the data lines are cut here
// by fixed columns. The writer must have closed its unit before this is called.
std::vector<VizPchBlock> vizreadpunch(const std::string& path)
{
    RunContext rc;
    setdefaults(rc);
    std::string screen;
    rc.io.capturescreen(&screen);
    rc.distsel.fea = FeaSel::All;
    rc.io.open(rc.units.scr1, "", FileStatus::Scratch);
    CaseTab tab;
    createcasetab(rc, tab);
    PchCursor cur;
    cur.file = path;
    cur.unit = rc.units.dist;
    EXPECT_TRUE(rc.io.open(cur.unit, path, FileStatus::Old));
    std::vector<VizPchBlock> out;
    // One pass per block: the title search leaves the cursor at a header, parsepchhdr takes the
    // header lines, and the inner loop collects data up to the next title or the end of the file.
    while (pchnexttitle(rc, cur, kPchLineLen)) {
        VizPchBlock b;
        b.h = parsepchhdr(rc, tab, 0, cur, wantkind::kDisp);
        for (;;) {
            // A pending line is already in cur.line and has to be used before another is read. The
            // short circuit keeps pchread from overwriting it.
            if (!cur.pending && !pchread(rc, cur)) break;
            cur.pending = false;
            // This test must come before the skip of '$' lines below; otherwise a title would pass
            // as a comment and two blocks would run into one. Setting pending hands the title back
            // to the outer loop.
            if (cur.line.rfind("$TIT", 0) == 0) {
                cur.pending = true;
                break;
            }
            if (cur.line.empty() || cur.line[0] == '$') continue;
            // Copied because the next pchread puts the continuation line into the same cur.line.
            const std::string l1 = cur.line;
            EXPECT_TRUE(pchread(rc, cur));
            const std::string l2 = cur.line;
            EXPECT_EQ(l2.substr(0, 6), "-CONT-");
            const int id = std::stoi(l1.substr(2, 8));
            EXPECT_EQ(l1.substr(10, 8), "       G") << l1;
            std::array<double, 6> v{};
            for (std::size_t k = 0; k < 3; ++k) {
                // Values sit in fields 18 wide that begin at offset 18, and the first five
                // characters of a field are passed over: k = 1 reads from 23 + 18 = 41. The first
                // line carries the three translations and the continuation line the three
                // rotations.
                v[k] = std::stod(l1.substr(23 + 18 * k, 13));
                v[3 + k] = std::stod(l2.substr(23 + 18 * k, 13));
            }
            // The assignment below would silently replace an earlier point with the same id, so a
            // duplicate has to be reported here.
            EXPECT_EQ(b.values.count(id), 0u) << id;
            b.values[id] = v;
            b.order.push_back(id);
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Both displacement blocks are compared with the planes the plate was built from, which checks
// node numbering, signs and values in one pass. The weight block that follows is checked
// separately, since it covers a different set of points.
TEST(VizResults, PunchVectorFileReadsBackAtTheMeshNodesWithItsAreaWeights)
{
    VizPlate p(FeaProg::Nastran, FeaPost::Patran, vizopt::kDis);
    p.run(datakind::kInput);
    // The unit is closed before the file is opened a second time for reading, so that the lines
    // written so far are complete on disk.
    p.ctx.io.close(p.ctx.units.vizpch);
    // Only DIS: no nodal file.
    EXPECT_FALSE(std::filesystem::exists(p.file("_sur_viz_c001.nod")));
    const auto blocks = vizreadpunch(p.file("_viz.pch"));
    // Two case blocks and one block of area weights.
    ASSERT_EQ(blocks.size(), 3u);
    const std::vector<Plane> planes = p.planes;
    for (int lc = 1; lc <= 2; ++lc) {
        SCOPED_TRACE(lc);
        const VizPchBlock& b = blocks[static_cast<std::size_t>(lc - 1)];
        EXPECT_EQ(b.h.subcase, 100 + lc);
        // Nine columns on the mesh times nine rows; the 18 points of columns 1 and 2 are left out
        // of the displacement blocks.
        ASSERT_EQ(b.values.size(), 81u);
        for (int row = 1; row <= 9; ++row)
            for (int col = 3; col <= 11; ++col) {
                // The slot number, three digits for the row and three for the column: slot 1, row
                // 2, column 3 becomes 1002003.
                const int id = 1000000 + 1000 * row + col;
                ASSERT_EQ(b.values.count(id), 1u) << id;
                const auto& v = b.values.at(id);
                const Plane& pl = planes[static_cast<std::size_t>(lc - 1)];
                EXPECT_NEAR(v[0], 0.5 * VizPlate::x(col), 1e-6);
                EXPECT_NEAR(v[1], 0.0, 1e-12);
                EXPECT_NEAR(v[2], pl.at(VizPlate::x(col), VizPlate::y(row)), 2e-9);
                // The rotations of a tilted plane are its slopes: about x it is c, and about y it
                // is b with the sign reversed, following the right-hand rule.
                EXPECT_NEAR(v[3], pl.c, 1e-11);
                EXPECT_NEAR(v[4], -pl.b, 1e-11);
            }
    }
    // The area weights: every point once, 1.0 inside and 0.0 beside the mesh.
    const VizPchBlock& w = blocks[2];
    // The weight block comes back unselected although the reader asks for all FE cases, so its
    // subcase number 999999 does not pass for a load case.
    EXPECT_FALSE(w.h.selected);
    EXPECT_EQ(w.h.subcase, 999999);
    ASSERT_EQ(w.order.size(), 99u);
    // k runs along with both loops and gives the place in the file, with columns varying fastest:
    // row 2, column 1 is k = 11.
    for (int row = 1, k = 0; row <= 9; ++row)
        for (int col = 1; col <= 11; ++col, ++k) {
            const int id = 1000000 + 1000 * row + col;
            ASSERT_EQ(w.order[static_cast<std::size_t>(k)], id);
            EXPECT_EQ(w.values.at(id)[2], col >= 3 ? 1.0 : 0.0) << id;
            EXPECT_EQ(w.values.at(id)[0], 0.0);
        }
    const auto lines = readlines(p.file("_viz.pch"));
    // The label must occur once in the whole file, however many case blocks come before it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$LABEL   = Area Wt=1 if grid found, 0 if Not=>outside"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$OLOADS  on interpolated array"), 1);
    EXPECT_EQ(lines.back().substr(0, 6), "-CONT-");
}

TEST(VizResults, EigenvalueCaseGetsTheEigenvectorHeader)
{
    VizPlate p(FeaProg::Nastran, FeaPost::Patran, vizopt::kDis, 1);
    p.cases.dist[0].casekind = CaseKind::Eigen;
    // For this kind of case the step value is a frequency. The header expects the eigenvalue (2 *
    // pi * 1.0)^2 = 39.478418, which is the 3.9478418E+01 checked below.
    p.cases.dist[0].stepval = 1.0;
    p.run(datakind::kInput);
    p.ctx.io.close(p.ctx.units.vizpch);
    const auto lines = readlines(p.file("_viz.pch"));
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[3], "$EIGENVECTOR ");
    EXPECT_EQ(lines[4].substr(0, 29), "$REAL OUTPUT interpolated by ");
    EXPECT_EQ(lines[5], "$SUBCASE ID =         101");
    EXPECT_EQ(lines[6], "$EIGENVALUE =  3.9478418E+01  MODE =   101");
    const auto blocks = vizreadpunch(p.file("_viz.pch"));
    // The single case and the weight block. Reading the header back as Eigen shows that the punch
    // reader recognises the kind from these lines.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].h.casekind, CaseKind::Eigen);
    EXPECT_EQ(blocks[0].values.size(), 81u);
}

TEST(VizResults, AnsysVectorFileHasTwoLinesAtEveryPoint)
{
    VizPlate p(FeaProg::Ansys, FeaPost::Ansys, vizopt::kDis);
    p.run(datakind::kInput);
    p.ctx.io.close(p.ctx.units.vizpch);
    const auto lines = readlines(p.file("_viz.dis"));
    // Two cases, each with 5 command lines and two lines for 99 points, make 406. Unlike the punch
    // blocks this form includes the points beside the mesh and has no weight block.
    ASSERT_EQ(lines.size(), 2u * (5 + 2 * 99));
    const std::vector<std::string> head = {"/POST1", "/NOPR", "RSYS,0", "CSYS,0", "DOF,UX,UY,UZ,ROTX,ROTY,ROTZ"};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), lines.begin()));
    // Point 1001001 is in column 1, beside the mesh, and still has its translation line and its
    // rotation line.
    EXPECT_EQ(lines[5].substr(0, 22), "DNSOL,  1001001,U  ,X,");
    EXPECT_EQ(lines[6].substr(0, 22), "DNSOL,  1001001,ROT,X,");
    // A run with only DIS writes no nodal file and no "/GOPR".
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "/GOPR"), 0);
    EXPECT_FALSE(std::filesystem::exists(p.file("_sur_viz_c001.nod")));
}

// The nodal values are checked twice: against the array files of the same run, which shows that
// both outputs agree, and against the plane itself, which would catch an error common to both.
TEST(VizResults, PatranNodalFileHeaderAndTheValuesOfTheArrayFile)
{
    VizPlate p(FeaProg::Nastran, FeaPost::Patran, vizopt::kNod);
    p.run(datakind::kInput);
    p.ctx.io.close(p.ctx.units.arrnod);
    EXPECT_FALSE(std::filesystem::exists(p.file("_viz.pch")));
    for (int lc = 1; lc <= 2; ++lc) {
        SCOPED_TRACE(lc);
        char c[8];
        // The file number is the running case number with three digits, so case 1 gives c001
        // although its FE subcase is 101.
        std::snprintf(c, sizeof c, "%03d", lc);
        const std::string name = p.file(std::string("_sur_viz_c") + c + ".nod");
        const auto lines = readlines(name);
        ASSERT_EQ(lines.size(), 4u + 81u);
        EXPECT_EQ(lines[0], "! Marvex: " + padto(name, 68));
        // The header counts the 99 points of the array, not the 81 lines that follow; the last
        // number is the count of value columns.
        EXPECT_EQ(lines[1], "       99        0            0.0        0        1");
        EXPECT_EQ(lines[2], "! NodCols: 0=Grid, 1=dz");
        EXPECT_EQ(lines[3], fmt("(A,I4,A,I8,A)", {"! Interpolated Loadcase=", lc, "  FEA Case ID=", 100 + lc,
                                                  "  ScaleFactr= 0.0000E+00"}));
        const IntFile one = readintgrid(p.name("_sur_grd_s", lc)), two = readintgrid(p.name("_sur_grd_s", lc, "x2.int"));
        ASSERT_EQ(one.ints.size(), 99u);
        std::size_t at = 4;
        for (int row = 1; row <= 9; ++row)
            for (int col = 3; col <= 11; ++col, ++at) {
                const std::string& l = lines[at];
                // Eight characters of node id and thirteen of value.
                ASSERT_EQ(l.size(), 21u) << l;
                EXPECT_EQ(l.substr(0, 8), fmt("(I8)", {1000000 + 1000 * row + col}));
                const double v = std::stod(l.substr(8));
                // The array file holds every point row by row, so the index counts 11 columns per
                // row, including those beside the mesh: row 2, column 3 is 11 + 2 = 13.
                const double want = intvalue(one, two, static_cast<std::size_t>((row - 1) * 11 + col - 1));
                // The tolerance is relative for values above 1 and stays at 1e-4 below that, so
                // values near zero are not held to an impossibly small limit.
                EXPECT_NEAR(v, want, 1e-4 * std::max(1.0, std::abs(want))) << l;
                EXPECT_NEAR(v, p.planes[static_cast<std::size_t>(lc - 1)].at(VizPlate::x(col), VizPlate::y(row)) / kVizLambda,
                            1e-4);
            }
    }
}

TEST(VizResults, AnsysNodalFilesNameTheDefaultLabelAndEndEachCase)
{
    VizPlate p(FeaProg::Ansys, FeaPost::Ansys, vizopt::kBoth);
    p.run(datakind::kInput);
    p.ctx.io.close(p.ctx.units.arrnod);
    for (const char* c : {"001", "002"}) {
        const auto lines = readlines(p.file(std::string("_sur_viz_c") + c + ".nod"));
        // Six command lines, 81 points on the mesh and the closing line, which has to appear in
        // the file of either case.
        ASSERT_EQ(lines.size(), 6u + 81u + 1u);
        const std::vector<std::string> head = {"/POST1", "/GRAPHICS,FULL", "NSEL,ALL", "DOF,TE2", "*SET,int_rslt,'TE2'", "/NOPR"};
        EXPECT_TRUE(std::equal(head.begin(), head.end(), lines.begin()));
        EXPECT_EQ(lines[6].substr(0, 21), "DNSOL,  1001003,TE2,,");
        EXPECT_EQ(lines.back(), "/GOPR");
    }
    // A deck label replaces the default.
    VizPlate q(FeaProg::Ansys, FeaPost::Ansys, vizopt::kNod, 1);
    // The label is stored padded to nine characters, yet the commands below must show it without
    // the blanks.
    q.ctx.apltdof[1] = padto("UZ", 9);
    q.run(datakind::kInput);
    q.ctx.io.close(q.ctx.units.arrnod);
    const auto lines = readlines(q.file("_sur_viz_c001.nod"));
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[3], "DOF,UZ");
    EXPECT_EQ(lines[6].substr(0, 20), "DNSOL,  1001003,UZ,,");
}

TEST(VizResults, CosmosAndFemapNodalLines)
{
    VizPlate p(FeaProg::Cosmos, FeaPost::Cosmos, vizopt::kNod, 1);
    p.run(datakind::kInput);
    p.ctx.io.close(p.ctx.units.arrnod);
    auto lines = readlines(p.file("_sur_viz_c001.nod"));
    ASSERT_EQ(lines.size(), 2u + 81u);
    // As in the PATRAN header, the count is that of the whole array, 99, while 81 lines of values
    // follow.
    EXPECT_EQ(lines[0], "      99       0       1");
    EXPECT_EQ(lines[1], "          Interp_Val");
    EXPECT_EQ(lines[2].substr(0, 8), "       3");  // COSMOS running numbers
    // Eight characters of node number and eleven of value.
    EXPECT_EQ(lines[2].size(), 19u);

    VizPlate q(FeaProg::Nastran, FeaPost::Femap, vizopt::kNod, 1);
    q.run(datakind::kInput);
    q.ctx.io.close(q.ctx.units.arrnod);
    lines = readlines(q.file("_sur_viz_c001.csv"));
    ASSERT_EQ(lines.size(), 1u + 81u);
    EXPECT_EQ(lines[0], "\"Node  \",\"Interp_val\"");
    EXPECT_EQ(lines[1].substr(0, 9), " 1001003,");
    // A comma also follows the last value of the line.
    EXPECT_EQ(lines[1].back(), ',');
}

// A run of flat slots 1..nslot (ids 1..nslot) whose writer is driven point by point.
struct VizDirect : Plate {
    // The three zero planes serve only to provide three cases. Surface ids and slot numbers start
    // at 1, whereas cases.dist starts at 0; the steps 11, 12 and 13 differ from the case numbers
    // so that a mix-up of the two shows.
    VizDirect(FeaProg prog, FeaPost post, int nslot) : Plate(3, 2.0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})
    {
        ctx.runcontrol.feaprog = prog;
        ctx.runcontrol.feapost = post;
        ctx.cardcounts.nslot = nslot;
        for (int s = 1; s <= nslot; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = s;
        for (int lc = 1; lc <= 3; ++lc) cases.dist[static_cast<std::size_t>(lc - 1)].step = 10 + lc;
    }
    void ask(int sid, int nx, int ny, int vis, int format = arrfmt::kGrdint)
    {
        // The limits give a spacing of 1 in both directions, so column col lies at x = col - 1.
        const int e = request(datakind::kInput, nx, ny, 0.0, nx - 1.0, 0.0, ny - 1.0, format, sid);
        ctx.hitreq.vis[static_cast<std::size_t>(e)] = vis;
    }
};

TEST(VizResults, FemapLineOfAPointOnSlotTwo)
{
    VizDirect d(FeaProg::Nastran, FeaPost::Femap, 2);
    d.ask(2, 3, 2, vizopt::kNod);
    // The plan is built from the requests made so far, so ask has to come first. The writer is
    // then driven in a nested order: results, case, slot, points, and the matching ends in
    // reverse.
    const VizPlan p = vizplan(d.ctx, VizRunKind{datakind::kInput, false});
    VizResultsOpts o;
    o.cases = &d.cases;
    VizResults r = vizresultsbegin(d.ctx, p, o);
    for (int lc = 1; lc <= 2; ++lc) {
        vizcasebegin(d.ctx, r, lc);
        vizslotbegin(d.ctx, r, 2);
        VizPointValues v;
        v.inside = true;
        v.value = 1.25e-3;
        // Slot 2, column 3, row 1 gives node 2001003.
        vizpoint(d.ctx, r, 2, 3, 1, v);
        // The second point lies outside and must leave no line, so the file ends up with its
        // header and one point.
        v.inside = false;
        vizpoint(d.ctx, r, 2, 1, 2, v);
        vizslotend(d.ctx, r, 2);
        vizcaseend(d.ctx, r);
    }
    vizresultsend(d.ctx, r);
    d.ctx.io.close(d.ctx.units.arrnod);
    for (const char* c : {"001", "002"}) {
        const auto lines = readlines(d.dir.file(std::string("job_sur_viz_c") + c + ".csv"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], " 2001003, 1.25000E-03,");
    }
}

// One slot of a slope format makes the shared file carry slope columns for both slots. The slot
// without slopes must then fill them with zeros, or its lines would have fewer columns than the
// header announces.
TEST(VizResults, OneSlopeFormFileForSlotsOfTwoFormats)
{
    for (const FeaPost post : {FeaPost::Patran, FeaPost::Femap}) {
        SCOPED_TRACE(static_cast<int>(post));
        VizDirect d(FeaProg::Nastran, post, 2);
        d.ask(1, 2, 2, vizopt::kNod, arrfmt::kZdat);
        d.ask(2, 2, 2, vizopt::kNod, arrfmt::kGrdint);
        const VizPlan p = vizplan(d.ctx, VizRunKind{datakind::kInput, false});
        EXPECT_TRUE(p.slopevariant);
        VizResultsOpts o;
        o.cases = &d.cases;
        VizResults r = vizresultsbegin(d.ctx, p, o);
        vizcasebegin(d.ctx, r, 1);
        for (int s = 1; s <= 2; ++s) {
            vizslotbegin(d.ctx, r, s);
            VizPointValues v;
            v.inside = true;
            v.value = 0.5;
            // Both slots receive the same slopes, so the zeros expected for slot 2 come from the
            // writer and not from the input.
            v.slopes = {0.1, 0.2, 0.3};
            for (int row = 1; row <= 2; ++row)
                for (int col = 1; col <= 2; ++col) vizpoint(d.ctx, r, s, col, row, v);
            vizslotend(d.ctx, r, s);
        }
        vizcaseend(d.ctx, r);
        d.ctx.io.close(d.ctx.units.arrnod);
        const bool patran = post == FeaPost::Patran;
        const auto lines = readlines(d.dir.file(patran ? "job_sur_viz_c001.nod" : "job_sur_viz_c001.csv"));
        const std::size_t head = patran ? 4 : 1;
        // Two slots of four points each. Slot 2 therefore starts at head + 4.
        ASSERT_EQ(lines.size(), head + 8);
        if (patran) {
            // The header adds up the points of both slots, 4 + 4 = 8, and gives four value
            // columns.
            EXPECT_EQ(lines[1], "        8        0            0.0        0        4");
            EXPECT_EQ(lines[2], "! NodCols: 0=Grid, 1=dz, 2=slpx, 3=slpy, 4=twist");
            EXPECT_EQ(lines[head], " 1001001  5.00000E-01  1.00000E-01  2.00000E-01  3.00000E-01");
            EXPECT_EQ(lines[head + 4], " 2001001  5.00000E-01  0.00000E+00  0.00000E+00  0.00000E+00");
        } else {
            EXPECT_EQ(lines[0], "\"Node  \",\"Interp_val\",\"Slope X   \",\"Slope Y   \",\"Twist     \"");
            EXPECT_EQ(lines[head], " 1001001, 5.00000E-01, 1.00000E-01, 2.00000E-01, 3.00000E-01,");
            EXPECT_EQ(lines[head + 4], " 2001001, 5.00000E-01, 0.00000E+00, 0.00000E+00, 0.00000E+00,");
        }
    }
}

struct VizRecorder {
    struct Mesh {
        int sid, cid;
        std::vector<int> ids, elems;
        std::vector<double> x;
    };
    struct Res {
        int caseid, step, sid;
        std::vector<int> ids;
        std::vector<double> values;
    };
    std::vector<Mesh> meshes;
    std::vector<Res> results;
    std::vector<char> order;  // 'm' or 'r'
    std::vector<int> statuses;

    // The functions keep a pointer to this recorder, so it must stay in place for as long as the
    // layer is used. They copy the ids and values, which lets the tests examine them after the
    // hand-over.
    VizFeaLayer layer()
    {
        VizFeaLayer l;
        l.mesh = [this](const VizMeshCall& c) {
            meshes.push_back({c.sid, c.cid, {c.nodeid.begin(), c.nodeid.end()}, {c.elemid.begin(), c.elemid.end()},
                              {c.x.begin(), c.x.end()}});
            order.push_back('m');
            return 0;
        };
        l.results = [this](const VizResultsCall& c) {
            results.push_back({c.caseid, c.step, c.sid, {c.nodeid.begin(), c.nodeid.end()}, {c.values.begin(), c.values.end()}});
            order.push_back('r');
            return 1;
        };
        l.status = [this](int s) { statuses.push_back(s); };
        return l;
    }
};

// Values are put on a scratch unit while the cases are written, and vizhandover later passes them
// on after the meshes. The test covers a surface that asks for no nodal values and one that asks
// but has no point on the mesh.
TEST(VizResults, AbaqusMeshesAndCaseValuesGoToTheLibraryInOrder)
{
    struct Case {
        const char* name;
        int vis2;
        std::size_t nresults;
    };
    // Three cases with one surface give 3 result calls; with both surfaces they give 6, even
    // though the second has nothing to report.
    for (const Case& c : {Case{"second surface DIS", vizopt::kDis, 3}, Case{"second surface NOD, no inside point", vizopt::kNod, 6}}) {
        SCOPED_TRACE(c.name);
        VizDirect d(FeaProg::Abaqus, FeaPost::Abaqus, 2);
        d.ask(1, 2, 2, vizopt::kNod);
        d.ask(2, 3, 2, c.vis2);
        // The job name and the nodal file name are noted here and compared at the end, since the
        // hand-over must leave both as they were.
        const std::string job = d.ctx.jobname;
        const VizPlan p = vizplan(d.ctx, VizRunKind{datakind::kInput, false});
        vizmeshwrite(d.ctx, p);
        const std::string nodname = viznodname(p, 1, 0);
        VizResultsOpts o;
        o.cases = &d.cases;
        VizResults r = vizresultsbegin(d.ctx, p, o);
        for (int lc = 1; lc <= 3; ++lc) {
            vizcasebegin(d.ctx, r, lc);
            for (int s = 1; s <= 2; ++s) {
                vizslotbegin(d.ctx, r, s);
                const ArrDef& def = p.slots[static_cast<std::size_t>(s)].def;
                for (int row = 1; row <= def.ny; ++row)
                    for (int col = 1; col <= def.nx; ++col) {
                        VizPointValues v;
                        // Slot 1 keeps three of its four points and slot 2 keeps none.
                        v.inside = s == 1 && !(row == 2 && col == 2);
                        // The value tells where it came from: case 2, column 1, row 2 gives 2 +
                        // 0.001 + 0.02 = 2.021.
                        v.value = lc + 0.001 * col + 0.01 * row;
                        vizpoint(d.ctx, r, s, col, row, v);
                    }
                vizslotend(d.ctx, r, s);
            }
            vizcaseend(d.ctx, r);
        }
        vizresultsend(d.ctx, r);
        VizRecorder rec;
        vizhandover(d.ctx, rec.layer());
        EXPECT_FALSE(d.ctx.io.isopen(d.ctx.units.arrscr));
        ASSERT_EQ(rec.meshes.size(), 2u);
        ASSERT_EQ(rec.results.size(), c.nresults);
        // Both meshes have to arrive before the first results that refer to them.
        EXPECT_EQ(std::string(rec.order.begin(), rec.order.begin() + 3), "mmr");
        EXPECT_EQ(rec.meshes[0].sid, 1);
        // The ids given to the library have no slot part, 1000 * row + column, because the surface
        // id is passed beside them. The node outside the mesh, 2002, is still part of this list.
        EXPECT_EQ(rec.meshes[0].ids, (std::vector<int>{1001, 1002, 2001, 2002}));
        EXPECT_EQ(rec.meshes[0].elems, std::vector<int>{1});
        EXPECT_EQ(rec.meshes[1].sid, 2);
        EXPECT_EQ(rec.meshes[1].ids.size(), 6u);
        EXPECT_EQ(rec.meshes[1].x, (std::vector<double>{0, 1, 2, 0, 1, 2}));
        // Result calls per case, 1 or 2. With 2, call k = 3 belongs to case 3 / 2 + 1 = 2 and to
        // the second surface.
        const std::size_t per = c.nresults / 3;
        for (std::size_t k = 0; k < c.nresults; ++k) {
            const auto& res = rec.results[k];
            const int lc = static_cast<int>(k / per) + 1;
            EXPECT_EQ(res.caseid, 100 + lc);
            EXPECT_EQ(res.step, 10 + lc);
            if (k % per == 0) {
                EXPECT_EQ(res.sid, 1);
                EXPECT_EQ(res.ids, (std::vector<int>{1001, 1002, 2001}));
                EXPECT_DOUBLE_EQ(res.values[2], lc + 0.001 + 0.02);
            } else {
                EXPECT_EQ(res.sid, 2);
                // A surface without inside points is still reported, with empty lists.
                EXPECT_TRUE(res.ids.empty());
            }
        }
        // One status for each mesh and each results call.
        EXPECT_EQ(rec.statuses.size(), 2 + c.nresults);
        EXPECT_EQ(d.ctx.jobname, job);
        EXPECT_EQ(viznodname(p, 1, 0), nodname);
    }
}

TEST(VizResults, AbaqusModelWithAnotherPostProcessorHandsOverTheMeshesOnly)
{
    VizDirect d(FeaProg::Abaqus, FeaPost::Patran, 1);
    d.ask(1, 2, 2, vizopt::kNod);
    const VizPlan p = vizplan(d.ctx, VizRunKind{datakind::kInput, false});
    vizmeshwrite(d.ctx, p);
    VizResultsOpts o;
    o.cases = &d.cases;
    VizResults r = vizresultsbegin(d.ctx, p, o);
    vizcasebegin(d.ctx, r, 1);
    vizslotbegin(d.ctx, r, 1);
    VizPointValues v;
    v.inside = true;
    vizpoint(d.ctx, r, 1, 1, 1, v);
    vizslotend(d.ctx, r, 1);
    vizcaseend(d.ctx, r);
    vizresultsend(d.ctx, r);
    VizRecorder rec;
    vizhandover(d.ctx, rec.layer());
    // The model decides whether the mesh goes to the library and the post-processor whether the
    // values do. The inside point written above must therefore not turn up as a result.
    EXPECT_EQ(rec.meshes.size(), 1u);
    EXPECT_TRUE(rec.results.empty());
}

TEST(VizResults, AbaqusPostProcessorWithAnotherModelWarnsOnce)
{
    VizPlate p(FeaProg::Nastran, FeaPost::Abaqus, vizopt::kNod);
    p.run(datakind::kInput);
    const auto w = p.warnings();
    // The plate has two cases, so a warning issued per case would be counted twice.
    EXPECT_EQ(std::count(w.begin(), w.end(), " **Warning: the array values for the ABAQUS post-processor are not written:"), 1);
    EXPECT_FALSE(p.ctx.io.isopen(p.ctx.units.arrscr));
}

TEST(VizResults, ArrayRunHandsTheAbaqusMeshAndEveryCaseToTheLayer)
{
    VizPlate p(FeaProg::Abaqus, FeaPost::Abaqus, vizopt::kNod, 3);
    VizRecorder rec;
    const VizFeaLayer layer = rec.layer();
    ArrTables t = p.tables();
    // The tables hold the address of the layer, so the layer and its recorder must live until
    // arrinterp returns.
    t.fealayer = &layer;
    const std::string job = p.ctx.jobname;
    arrinterp(p.ctx, datakind::kInput, t);
    ASSERT_EQ(rec.meshes.size(), 1u);
    // The mesh has all 99 points of the array, while the results below have the 81 on the plate,
    // starting with row 1, column 3 as node 1003.
    EXPECT_EQ(rec.meshes[0].ids.size(), 99u);
    ASSERT_EQ(rec.results.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rec.results[k].caseid, 101 + static_cast<int>(k));
        EXPECT_EQ(rec.results[k].ids.size(), 81u);
        EXPECT_EQ(rec.results[k].ids[0], 1003);
    }
    EXPECT_EQ(p.ctx.jobname, job);
    EXPECT_FALSE(std::filesystem::exists(p.file("_viz.bdf")));
}

}  // namespace
}  // namespace marvex
