// The array visualisation mesh: numbering, coordinate systems and the card and command
// layouts of NASTRAN, ANSYS, COSMOS and the ABAQUS scratch blocks, and the numbering limits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "arrays/vizmesh.hpp"
#include "common/angles.hpp"
#include "common/fortran_read.hpp"
#include "records/cordtab.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::Plate;
using testing::readlines;

// A run with `nslot` flat surface slots (ids 1..nslot) in the given systems.
struct VizMeshFix : Plate {
    // Slots start in the basic system; a test that needs another one sets vcid and fcid
    // afterwards. Systems 5 and 6 are in the table even when no slot refers to them.
    explicit VizMeshFix(FeaProg prog, int nslot = 3) : Plate(3, 2.0)
    {
        ctx.runcontrol.feaprog = prog;
        ctx.cardcounts.nslot = nslot;
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = s, ctx.surftab.vcid[ss] = 0, ctx.surftab.fcid[ss] = 0;
        }
        // System 5: axes turned 90 degrees about Z, origin (10, 20, 30); system 6: X and Z
        // swapped into the basic Y and X, origin (1, 2, 3).
        CordEntry c5;
        // m holds the X, Y and Z axes one after the other in basic components. Here X = (0, 1, 0)
        // and Y = (-1, 0, 0), so the local point (1, 0, 0) lies at basic (10, 21, 30).
        c5.id = 5, c5.m = {0, 1, 0, -1, 0, 0, 0, 0, 1}, c5.origin = {10.0, 20.0, 30.0};
        appendcord(ctx.cordtab, c5);
        CordEntry c6;
        // X = (0, 1, 0), Y = (0, 0, 1) and Z = (1, 0, 0), so the local point (1, 0, 0) lies at
        // basic (1, 3, 3).
        c6.id = 6, c6.m = {0, 1, 0, 0, 0, 1, 1, 0, 0}, c6.origin = {1.0, 2.0, 3.0};
        appendcord(ctx.cordtab, c6);
    }

    // Adds an array request of nx points per row and ny rows on surface sid. The returned index
    // lets a test set further fields of the same request, such as its angle.
    int ask(int sid, int nx, int ny, double x0, double x1, double y0, double y1, int vis = vizopt::kNod,
            int format = arrfmt::kGrdint)
    {
        const int e = request(datakind::kInput, nx, ny, x0, x1, y0, y1, format, sid);
        ctx.hitreq.vis[static_cast<std::size_t>(e)] = vis;
        return e;
    }

    // Plans the mesh first and then writes it from that plan, which is returned so that a test can
    // compare its counts with the file.
    VizPlan write()
    {
        VizPlan p = vizplan(ctx, VizRunKind{datakind::kInput, false});
        vizmeshwrite(ctx, p);
        // The mesh file is closed here because file() reads it back by its path. The ABAQUS
        // scratch unit is left open; those tests rewind it and read on.
        ctx.io.close(ctx.units.arrbdf);
        return p;
    }

    std::vector<std::string> file(const std::string& ext) { return readlines(dir.file("job_viz" + ext)); }
};

std::vector<std::string> vizstarting(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<std::string> out;
    // Matches at the start of a line only. A head padded to eight characters asks for the whole
    // card name, while a bare one such as "GRID" accepts whatever follows.
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

double vizfield(const std::string& l, std::size_t at, std::size_t w = 8)
{
    double v = 0.0;
    // A line that ends before the field gives an empty text, where substr would throw for a start
    // beyond the end. A field that cannot be read fails the test and shows the line.
    EXPECT_TRUE(readreal(l.size() > at ? std::string_view(l).substr(at, w) : std::string_view(), 0, v)) << l;
    return v;
}

// A rectangular system as a CORD2R card defines it: origin A, Z towards B, X in the plane
// of C.
struct VizCard {
    Vec3 o, x, y, z;
    Vec3 basic(const Vec3& p) const
    {
        Vec3 b;
        for (std::size_t i = 0; i < 3; ++i) b[i] = o[i] + x[i] * p[0] + y[i] * p[1] + z[i] * p[2];
        return b;
    }
};

// Rebuilds a system from its two card lines as eight-character fields: A and B stand on the first
// line from column 24 on, C on the continuation after its leading field.
VizCard vizcard(const std::string& l1, const std::string& l2)
{
    const Vec3 a{vizfield(l1, 24), vizfield(l1, 32), vizfield(l1, 40)};
    const Vec3 b{vizfield(l1, 48), vizfield(l1, 56), vizfield(l1, 64)};
    const Vec3 c{vizfield(l2, 8), vizfield(l2, 16), vizfield(l2, 24)};
    auto sub = [](const Vec3& p, const Vec3& q) { return Vec3{p[0] - q[0], p[1] - q[1], p[2] - q[2]}; };
    auto unit = [](Vec3 v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return Vec3{v[0] / n, v[1] / n, v[2] / n};
    };
    auto cross = [](const Vec3& p, const Vec3& q) {
        return Vec3{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
    };
    VizCard k;
    k.o = a;
    k.z = unit(sub(b, a));
    // C needs only to lie in the XZ plane, off the Z axis. With A = (0, 0, 0), B = (0, 0, 1) and C
    // = (1, 0, 1), Z is (0, 0, 1), Y becomes (0, 1, 0) and X becomes (1, 0, 0).
    k.y = unit(cross(k.z, sub(c, a)));
    // Y and Z are unit vectors at right angles, so their product needs no scaling.
    k.x = cross(k.y, k.z);
    return k;
}

// The same transformation as VizCard::basic, but from the table entry. It gives the expected
// position without relying on the cards in the file.
Vec3 vizbasic(const CordEntry& c, const Vec3& p)
{
    Vec3 b;
    for (std::size_t i = 0; i < 3; ++i) b[i] = c.origin[i] + c.axis(static_cast<int>(i), 0) * p[0] + c.axis(static_cast<int>(i), 1) * p[1] +
                                              c.axis(static_cast<int>(i), 2) * p[2];
    return b;
}

TEST(VizMesh, NastranNumberingCardsAndNodesAtTheArrayPoints)
{
    struct Case {
        const char* name;
        int vcid, fcid;
        std::vector<int> cords;  // CORD2R ids in order
    };
    // A card is expected once for each system in use, with the vertex system first; equal ids
    // share one card and the basic system needs none.
    const std::vector<Case> cases = {{"FCID equal to VCID", 5, 5, {5}},
                                     {"FCID other than VCID", 5, 6, {5, 6}},
                                     {"basic system", 0, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VizMeshFix f(FeaProg::Nastran);
        f.ctx.surftab.vcid[3] = c.vcid, f.ctx.surftab.fcid[3] = c.fcid;
        // 4 x 3 points at x 0..3, y 0..2 on slot 3, turned 30 degrees.
        const int e = f.ask(3, 4, 3, 0.0, 3.0, 0.0, 2.0);
        f.ctx.hitreq.angle[static_cast<std::size_t>(e)] = 30.0;
        const VizPlan p = f.write();
        EXPECT_EQ(p.nodes, 12);
        const auto lines = f.file(".bdf");
        const auto cords = vizstarting(lines, "CORD2R  ");
        ASSERT_EQ(cords.size(), c.cords.size());
        std::vector<VizCard> cards;
        for (std::size_t k = 0; k < cords.size(); ++k) {
            // The second number is 0: each system is defined directly against the basic one, not
            // against another card.
            EXPECT_EQ(cords[k].substr(8, 16), fmt("(2I8)", {c.cords[k], 0}));
            const auto at = std::find(lines.begin(), lines.end(), cords[k]);
            // The continuation must follow its card directly, so make sure there is a next line
            // before reading it.
            ASSERT_NE(at + 1, lines.end());
            EXPECT_EQ((at + 1)->substr(0, 8), "+       ");
            cards.push_back(vizcard(*at, *(at + 1)));
        }
        const auto grids = vizstarting(lines, "GRID    ");
        ASSERT_EQ(grids.size(), 12u);
        // The array points are laid out in the FCID system. A null pointer stands for the basic
        // system, where no transformation is needed.
        const CordEntry* fsys = c.fcid > 0 ? &f.ctx.cordtab.entries[static_cast<std::size_t>(findcord(f.ctx.cordtab, c.fcid))] : nullptr;
        const double ca = std::cos(30.0 * kDegToRad), sa = std::sin(30.0 * kDegToRad);
        for (int row = 1, k = 0; row <= 3; ++row)
            for (int col = 1; col <= 4; ++col, ++k) {
                const std::string& g = grids[static_cast<std::size_t>(k)];
                // Slot, row and column make up the number: slot 3, row 1, column 1 is 3001001 and
                // the last node is 3003004.
                EXPECT_EQ(g.substr(8, 8), fmt("(I8)", {3000000 + 1000 * row + col}));
                // The system of the node's position, and in the next check that of its
                // displacements. Both are the vertex system, even where FCID differs.
                EXPECT_EQ(g.substr(16, 8), fmt("(I8)", {c.vcid}));
                EXPECT_EQ(g.substr(48, 8), fmt("(I8)", {c.vcid}));
                const Vec3 local{vizfield(g, 24), vizfield(g, 32), vizfield(g, 40)};
                // Coordinates in the file refer to the first card's system. They are taken back to
                // basic here, so that VCID and FCID may differ and still be compared.
                const Vec3 node = cards.empty() ? local : cards[0].basic(local);
                const double xa = col - 1.0, ya = row - 1.0;
                // The array is turned within its own plane: the point (1, 0) at 30 degrees becomes
                // (0.866, 0.5).
                const Vec3 pf{xa * ca - ya * sa, xa * sa + ya * ca, 0.0};
                const Vec3 want = fsys != nullptr ? vizbasic(*fsys, pf) : pf;
                // The tolerance leaves room for the digits lost in eight-character fields, both on
                // the node and on the system's card.
                for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(node[i], want[i], 2e-4) << g;
            }
        const auto quads = vizstarting(lines, "CQUAD4  ");
        ASSERT_EQ(quads.size(), 6u);
        for (int m = 1; m <= 6; ++m) {
            const std::string& q = quads[static_cast<std::size_t>(m - 1)];
            // Elements are numbered on from the slot's million without regard to rows, and their
            // property number is the slot, 3.
            EXPECT_EQ(q.substr(8, 16), fmt("(2I8)", {3000000 + m, 3}));
        }
        // The corners run round the element: along row 1, then back along row 2. Taking row 2 in
        // the same direction would cross the sides.
        EXPECT_EQ(quads[0].substr(24), fmt("(4I8)", {3001001, 3001002, 3002002, 3002001}));
    }
}

TEST(VizMesh, OnlyRequestsThatCountAreMeshedWithTheGeometryOfTheLaterOne)
{
    VizMeshFix f(FeaProg::Nastran);
    // This request is why slot 1 gets a mesh. The next one asks for PNG only, yet it supplies the
    // points: 2 x 2 gives four nodes and one element instead of nine and four.
    f.ask(1, 3, 3, 0.0, 2.0, 0.0, 2.0, vizopt::kNod);
    f.ask(1, 2, 2, 0.0, 1.0, 0.0, 1.0, vizopt::kPng);          // later: its geometry
    f.ask(2, 3, 3, 0.0, 2.0, 0.0, 2.0, vizopt::kPng);          // PNG only: no mesh
    f.ask(3, 3, 3, 0.0, 2.0, 0.0, 2.0, vizopt::kNod, arrfmt::kFem);  // FEM: never served
    const VizPlan p = f.write();
    EXPECT_TRUE(p.slots[1].meshed);
    EXPECT_FALSE(p.slots[2].meshed);
    EXPECT_FALSE(p.slots[3].meshed);
    EXPECT_EQ(p.nodes, 4);
    EXPECT_EQ(vizstarting(f.file(".bdf"), "GRID").size(), 4u);
    EXPECT_EQ(vizstarting(f.file(".bdf"), "CQUAD4").size(), 1u);
}

TEST(VizMesh, VertexSystemTheFileCannotDefineGetsNoMeshAndAWarning)
{
    // Neither number is the id of a system the fixture added; -5 checks that the sign is not
    // dropped to reach system 5.
    for (const int vcid : {-5, 9}) {
        SCOPED_TRACE(vcid);
        VizMeshFix f(FeaProg::Nastran);
        f.ctx.surftab.vcid[2] = vcid;
        f.ask(2, 3, 3, 0.0, 2.0, 0.0, 2.0);
        const VizPlan p = f.write();
        EXPECT_FALSE(p.slots[2].meshed);
        EXPECT_TRUE(vizstarting(f.file(".bdf"), "GRID").empty());
        // The run goes on, and the warning names the surface that was left out.
        const auto w = f.warnings();
        ASSERT_GE(w.size(), 2u);
        EXPECT_NE(w[1].find("surface SID =       2"), std::string::npos);
    }
}

TEST(VizMesh, CosmosRunningNumbersAndCoordinatesThatDoNotFitTheirField)
{
    VizMeshFix f(FeaProg::Cosmos, 2);
    f.ask(1, 2, 2, 0.0, 1.0, 0.0, 1.0);
    // The ends of this x range need more than the eight characters of a coordinate field with four
    // decimals: -1500.2500 takes ten.
    f.ask(2, 4, 3, -1500.25, 12000.125, 0.0, 25.0);
    const VizPlan p = f.write();
    // 2 x 2 nodes of slot 1 and 4 x 3 of slot 2, numbered through without a gap.
    EXPECT_EQ(p.nodes, 16);
    const auto lines = f.file(".gfm");
    for (const std::string& l : lines) {
        if (l.rfind("C*", 0) != 0) {
            // Fortran formats fill a field with asterisks when a number does not fit. The lines
            // starting with "C*" are comments and are left out of the check.
            EXPECT_EQ(l.find('*'), std::string::npos) << l;
        }
    }
    EXPECT_EQ(vizstarting(lines, "C*  Viz nodes & elem for surface=   2").size(), 1u);
    const auto nd = vizstarting(lines, "ND,");
    const auto el = vizstarting(lines, "EL,");
    ASSERT_EQ(nd.size(), 16u);
    ASSERT_EQ(el.size(), 7u);
    EXPECT_EQ(nd[4].substr(0, 9), "ND,     5");
    EXPECT_EQ(nd[15].substr(0, 9), "ND,    16");
    // The first element of slot 2 follows the single one of slot 1. With four nodes to a row, node
    // 9 lies above 5 and node 10 above 6.
    EXPECT_EQ(el[1], "EL,     2,SF,0,4,     5,     6,    10,     9,0,0,0,0,0,0");
    EXPECT_EQ(el[6].substr(0, 9), "EL,     7");
    // Node 5 at (-1500.25, 0); node 12 at (12000.125, 12.5).
    auto fields = [](const std::string& l) {
        std::vector<std::string> out;
        std::size_t a = 0;
        // Blanks and empty pieces are kept, so the checks below can compare the exact width of a
        // field and the number of fields.
        for (std::size_t b; (b = l.find(',', a)) != std::string::npos; a = b + 1) out.push_back(l.substr(a, b - a));
        out.push_back(l.substr(a));
        return out;
    };
    // Slot 2 starts at node 5, and its second row is 9 to 12. Node 12 is therefore the right end
    // of the middle row, at y = 12.5.
    const auto n5 = fields(nd[4]), n12 = fields(nd[11]);
    EXPECT_NE(n5[2].find('E'), std::string::npos);
    // The exponent form must give back the full value. Only the field that overflows changes; y
    // keeps its fixed decimals.
    EXPECT_DOUBLE_EQ(std::stod(n5[2]), -1500.25);
    EXPECT_DOUBLE_EQ(std::stod(n12[2]), 12000.125);
    EXPECT_EQ(n12[3], " 12.5000");
    EXPECT_EQ(n5[3], "  0.0000");
    EXPECT_EQ(n5.size(), 11u);
}

TEST(VizMesh, AnsysCommandsWithTheVertexSystemActiveForTheNodes)
{
    VizMeshFix f(FeaProg::Ansys, 2);
    f.ctx.surftab.vcid[2] = 5, f.ctx.surftab.fcid[2] = 6;
    f.ask(2, 3, 2, 0.0, 2.0, 0.0, 1.0);
    f.write();
    const auto lines = f.file(".prp");
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "/PREP7");
    EXPECT_EQ(lines[1], "CSYS,  0");
    // Three keypoints define system 5: its origin, the origin plus the X axis (10, 21, 30) and the
    // origin plus the Y axis (9, 20, 30).
    EXPECT_EQ(lines[2], "K,       1,  1.0000000000E+01,  2.0000000000E+01,  3.0000000000E+01");
    EXPECT_EQ(lines[3], "K,       2,  1.0000000000E+01,  2.1000000000E+01,  3.0000000000E+01");
    EXPECT_EQ(lines[4], "K,       3,  9.0000000000E+00,  2.0000000000E+01,  3.0000000000E+01");
    EXPECT_EQ(lines[5], "CSKP,       5, CART, 1, 2, 3");
    // The keypoints serve only to define the system; once they are deleted, the numbers 1 to 3 are
    // free for the next one.
    EXPECT_EQ(lines[6], "KDELE, 1, 3");
    EXPECT_EQ(lines[7], "CSYS,       5");
    EXPECT_EQ(lines[11], "CSKP,       6, CART, 1, 2, 3");
    EXPECT_EQ(lines[13], "CSYS,       6");
    // Node coordinates are read in the active system. Without this return to the vertex system,
    // the nodes would be placed in system 6, which was activated last.
    EXPECT_EQ(lines[14], "CSYS,       5");
    EXPECT_EQ(lines[15].substr(0, 12), "N,  2001001,");
    EXPECT_EQ(vizstarting(lines, "N,").size(), 6u);
    const auto et = std::find(lines.begin(), lines.end(), "ET,           2,PLANE42");
    ASSERT_NE(et, lines.end());
    // Type and real constant number apply to the elements that follow, so they must be set before
    // the first EN. Both take the slot number.
    EXPECT_EQ(*(et + 1), "TYPE,           2");
    EXPECT_EQ(*(et + 2), "R,              2,1.0");
    EXPECT_EQ(*(et + 3), "REAL,           2");
    EXPECT_EQ(*(et + 4), "EN,  2000001,  2001001,  2001002,  2002002,  2002001");
    EXPECT_EQ(vizstarting(lines, "EN,").size(), 2u);
}

TEST(VizMesh, AnsysNodeCoordinatesBeyondTheirFieldTurnToExponents)
{
    VizMeshFix f(FeaProg::Ansys, 1);
    // 123456.5 with five decimals needs twelve characters, two more than the field has.
    f.ask(1, 2, 2, 0.0, 123456.5, 0.0, 1.0);
    f.write();
    const auto n = vizstarting(f.file(".prp"), "N,");
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0], "N,  1001001,   0.00000,   0.00000,   0.00000");
    // Only the coordinate that does not fit is written with an exponent and a wider field; the
    // zeros beside it keep the normal form.
    EXPECT_EQ(n[1], "N,  1001002,  1.2345650000E+05,   0.00000,   0.00000");
}

TEST(VizMesh, AbaqusBlocksCarryOneFrameLineAndEndMarkers)
{
    VizMeshFix f(FeaProg::Abaqus, 2);
    f.ctx.surftab.vcid[2] = 5, f.ctx.surftab.fcid[2] = 6;
    f.ask(1, 2, 2, 0.0, 1.0, 0.0, 1.0);
    f.ask(2, 3, 1, 0.0, 2.0, 0.0, 0.0, vizopt::kDis);
    f.write();
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("job_viz.bdf")));
    std::vector<std::string> l;
    f.ctx.io.rewind(f.ctx.units.arrscr);
    for (std::string s; f.ctx.io.read(f.ctx.units.arrscr, s);) l.push_back(s);
    // The ten lines are the slot, its frame, the counts, four nodes, one element and the two end
    // markers.
    ASSERT_EQ(l.size(), 1u + 1 + 1 + 4 + 1 + 1 + 1);  // slot 1 only: an array of one row is refused
    EXPECT_EQ(l[0], "       1");
    int cid = -1;
    std::array<double, 15> fr{};
    ASSERT_TRUE(readfmt(l[1], "(I8,15E23.15)", {cid, fr[0], fr[1], fr[2], fr[3], fr[4], fr[5], fr[6], fr[7], fr[8], fr[9],
                                                 fr[10], fr[11], fr[12], fr[13], fr[14]}));
    EXPECT_EQ(cid, 0);
    // Three numbers of translation, the X, Y and Z axes, and the origin. For the basic system
    // these are zeros, the unit axes and zeros, so an exact comparison is possible.
    const std::array<double, 15> basic{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(fr, basic);
    EXPECT_EQ(l[2], "       4       1");
    // Node numbers have no slot part here: row 1, column 1 is 1001 rather than 1001001.
    EXPECT_EQ(l[3].substr(0, 8), "    1001");
    EXPECT_EQ(l[7], "       1    1001    1002    2002    2001");
    EXPECT_EQ(l[8], "ENDARR");
    EXPECT_EQ(l[9], "ENDMOD");
}

TEST(VizMesh, AbaqusFrameOfAVertexSystem)
{
    VizMeshFix f(FeaProg::Abaqus, 1);
    f.ctx.surftab.vcid[1] = 5, f.ctx.surftab.fcid[1] = 5;
    f.ask(1, 2, 2, 0.0, 1.0, 0.0, 1.0);
    f.write();
    f.ctx.io.rewind(f.ctx.units.arrscr);
    std::string head, frame;
    // The first line is the slot header; it has to be read to reach the frame on the second.
    ASSERT_TRUE(f.ctx.io.read(f.ctx.units.arrscr, head));
    ASSERT_TRUE(f.ctx.io.read(f.ctx.units.arrscr, frame));
    int cid = 0;
    std::array<double, 15> fr{};
    ASSERT_TRUE(readfmt(frame, "(I8,15E23.15)", {cid, fr[0], fr[1], fr[2], fr[3], fr[4], fr[5], fr[6], fr[7], fr[8], fr[9],
                                                 fr[10], fr[11], fr[12], fr[13], fr[14]}));
    EXPECT_EQ(cid, 5);
    // t = (X.O, Y.O, Z.O) with X = (0, 1, 0), Y = (-1, 0, 0), Z = (0, 0, 1), O = (10, 20, 30).
    const std::array<double, 15> want{20, -10, 30, 0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
    for (std::size_t k = 0; k < 15; ++k) EXPECT_DOUBLE_EQ(fr[k], want[k]) << k;
}

TEST(VizMesh, NumberingLimitsStopBeforeAnyFile)
{
    struct Case {
        const char* name;
        FeaProg prog;
        int slot, nx, ny;
        const char* limit;
    };
    // Point 1001 of row 1 would get 1000 + 1001 = 2001, the number of row 2, column 1. Row 1001 of
    // slot 1 would reach 2001001, the first node of slot 2. Slot 100 would need nine digits.
    const std::vector<Case> cases = {
        {"1001 points per row", FeaProg::Nastran, 1, 1001, 2, "at most 1000 points per row, 1000 rows"},
        {"1001 rows", FeaProg::Abaqus, 1, 2, 1001, "at most 1000 points per row, 1000 rows"},
        {"slot 100 of a NASTRAN model", FeaProg::Nastran, 100, 2, 2, "more than the eight digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run gets as many slots as the case's slot number, so that slot 100 exists and only
        // its numbering can stop the run.
        VizMeshFix f(c.prog, c.slot);
        f.ask(c.slot, c.nx, c.ny, 0.0, 1.0, 0.0, 1.0);
        const std::string screen = testing::screenofstop(f.ctx, [&] { f.write(); });
        EXPECT_NE(screen.find(fmt("(A,I8)", {"surface SID =", c.slot})), std::string::npos) << screen;
        EXPECT_NE(screen.find(fmt("(A,I8,A,I8,A)", {"the array has", c.nx, " points per row and", c.ny, " rows"})),
                  std::string::npos);
        EXPECT_NE(screen.find(c.limit), std::string::npos) << screen;
        // The limits are tested before the mesh file is opened, so a stopped run leaves no partial
        // file behind.
        EXPECT_FALSE(std::filesystem::exists(f.dir.file("job_viz.bdf")));
    }
    // COSMOS numbers run on and take a 1001-wide array.
    VizMeshFix f(FeaProg::Cosmos, 1);
    f.ask(1, 1001, 2, 0.0, 1.0, 0.0, 1.0);
    // Two rows of 1001 nodes. The running numbers have no row part that could overlap.
    EXPECT_EQ(f.write().nodes, 2002);
}

}  // namespace
}  // namespace marvex
