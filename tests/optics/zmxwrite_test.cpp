// The Zemax interface driver on a run built in memory: which macros exist for which data,
// one per case; the separator of every slot but the datum; polynomial and grid surfaces in
// the surface and grid macros; path-difference macros per lens and per wavelength; and the
// macro-language syntax of every file written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "zmxrunfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;
using testing::ZmxDriverRun;

const std::string kZmxWriteSeparator = "! " + std::string(78, '-');

void zmxwrite_checkall(const ZmxDriverRun& t, bool bynumber = true)
{
    for (const std::string& f : t.zplfiles()) testing::expectzplsyntax(t.lines(f), f, bynumber);
}

struct ZmxKindCase {
    const char* what;
    bool poly, subtract, grid1, xhitout, subopt;
    std::set<std::string> kinds;  // file kinds written for each case
};

TEST(ZmxWrite, WhichMacrosARunHas)
{
    const ZmxKindCase cases[] = {
        {"a polynomial", true, true, false, false, false, {"sur"}},
        {"rigid-body subtraction alone", false, true, false, false, false, {"sur"}},
        {"nothing to write", false, false, false, false, false, {}},
        {"a grid of the surface", false, false, true, false, false, {"sur_grd"}},
        {"a grid with XHITOUT", false, false, true, true, false, {}},
        {"SUBOPT with subtraction", true, true, false, false, true, {"sur", "rbo"}},
        {"SUBOPT without subtraction", true, false, false, false, true, {"sur"}},
    };
    for (const ZmxKindCase& c : cases) {
        ZmxDriverRun t;
        for (int s = 1; s <= 4; ++s) t.ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = c.subtract ? 1 : -1;
        t.ctx.fitopts.rbsub[4] = 1;  // the datum never counts
        if (c.poly) t.fitslot(1, 10, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
        if (c.grid1) t.ctx.surftab.hitsel[3] = 1;
        t.ctx.paramcopy.xhitout = c.xhitout ? 1 : 0;
        t.ctx.iparam[38] = c.subopt ? 1 : 0;
        t.write();
        for (const char* kind : {"sur", "sur_grd", "rbo"})
            for (int lc : {1, 2}) {
                const std::string leaf = "job_zmx_" + std::string(kind) + "_c00" + std::to_string(lc) + ".zpl";
                EXPECT_EQ(t.exists(leaf), c.kinds.count(kind) == 1) << c.what << " " << leaf;
            }
        EXPECT_EQ(t.zplfiles().size(), 2 * c.kinds.size()) << c.what;
        zmxwrite_checkall(t);
    }
}

// Every slot but the datum gets its separator, also when nothing else is written for it.
TEST(ZmxWrite, EverySlotButTheDatumHasItsSeparator)
{
    ZmxDriverRun t;
    t.ctx.paramcopy.omacwrt = Omacwrt::NoSub;  // NOSUB: no rigid-body lines
    t.fitslot(1, 10, 2, 2, 20.0, [](int p, int c) { return 0.01 * (p + c); });
    t.write();
    const Lines l = t.zpl("job_zmx_sur_c001.zpl");
    std::size_t loadcase = 0;
    while (loadcase < l.size() && l[loadcase].rfind("! Loadcase (LID) =", 0) != 0) ++loadcase;
    ASSERT_LT(loadcase, l.size());
    std::vector<std::size_t> seps;
    for (std::size_t i = loadcase; i < l.size(); ++i)
        if (l[i] == kZmxWriteSeparator) seps.push_back(i);
    ASSERT_EQ(seps.size(), 3u);
    EXPECT_EQ(seps[2], l.size() - 1);         // slot 3: nothing but its separator
    EXPECT_EQ(seps[1] + 1, seps[2]);          // slot 2 likewise
    EXPECT_EQ(l[seps[0] + 1], "B$=\"SZERNSAG\"");  // slot 1: its polynomial
    EXPECT_EQ(l[loadcase], "! Loadcase (LID) =   1");
    zmxwrite_checkall(t);
}

// A surface with a polynomial and a grid of its own data: the polynomial in the surface
// macro, the grid (with the motion taken out before it was made) in the grid macro.
TEST(ZmxWrite, PolynomialInTheSurfaceMacroGridInTheGridMacro)
{
    ZmxDriverRun t;
    t.fitslot(3, 10, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    t.ctx.surftab.hitsel[3] = 1;
    t.ctx.cardcounts.hitout = 3;
    t.ctx.hitreq.sid[1] = 103, t.ctx.hitreq.kind[1] = 2;  // modified data
    t.ctx.hitreq.sid[2] = 103, t.ctx.hitreq.kind[2] = 9;  // diffractive: not imported here
    t.ctx.hitreq.sid[3] = 102, t.ctx.hitreq.kind[3] = 2;  // another surface
    t.rb.at(3, 1) = {0.5, 0, 0, 0, 0, 0};
    t.write();
    const Lines sur = t.zpl("job_zmx_sur_c001.zpl");
    EXPECT_EQ(testing::countlines(sur, "SURP 007,TYPE,B$"), 1);
    EXPECT_EQ(testing::countlines(sur, "IMPORTEXTRADATA   7, C$"), 0);
    const Lines grd = t.zpl("job_zmx_sur_grd_c001.zpl");
    EXPECT_EQ(testing::countlines(grd, "SURP 007,TYPE,B$"), 1);  // the grid's type line
    EXPECT_EQ(testing::countlines(grd, "B$=\"GRID_SAG\""), 1);
    EXPECT_EQ(testing::countlines(grd, "B$=\"SZERNSAG\""), 0);
    EXPECT_EQ(testing::countlines(grd, "IMPORTEXTRADATA   7, C$"), 1);
    EXPECT_EQ(testing::countlines(grd, "B$ = \"job_sur_grd_s007_c001.dat\""), 1);
    EXPECT_EQ(testing::countlines(grd, "SURP 007, BDX,  5.000000000000000E-01"), 1);
    zmxwrite_checkall(t);
}

// A residual grid goes on top of the polynomial in the surface macro.
TEST(ZmxWrite, ResidualGridFollowsThePolynomial)
{
    ZmxDriverRun t;
    t.fitslot(1, 10, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    t.ctx.surftab.hitsel[1] = 2;
    t.write();
    const Lines sur = t.zpl("job_zmx_sur_c002.zpl");
    std::size_t type = 0, grid = 0;
    for (std::size_t i = 0; i < sur.size(); ++i) {
        if (sur[i] == "B$=\"SZERNSAG\"") type = i;
        if (sur[i] == "B$=\"GRID_SAG\"") grid = i;
    }
    EXPECT_GT(type, 0u);
    EXPECT_GT(grid, type);
    EXPECT_EQ(testing::countlines(sur, "B$ = \"job_sur_grd_s005_c002.dat\""), 1);
    EXPECT_FALSE(t.exists("job_zmx_sur_grd_c001.zpl"));
    zmxwrite_checkall(t);
}

TEST(ZmxWrite, MotionLinesPerCaseAndCombinedSurfaces)
{
    ZmxDriverRun t;
    t.groups[2] = -1;  // slot 2 moves with slot 1
    t.write();
    const Lines c1 = t.zpl("job_zmx_sur_c001.zpl");
    EXPECT_EQ(testing::countlines(c1, "SURP 005, BDX,  1.000000000000000E-02"), 1);
    const Lines c2 = t.zpl("job_zmx_sur_c002.zpl");
    EXPECT_EQ(testing::countlines(c2, "SURP 005, BDX,  1.000000000000000E-02"), 0);
    EXPECT_EQ(testing::countlines(c2, "! Optic # =   6    Optic Label=M2              "), 0);
    EXPECT_EQ(testing::countlines(c2, kZmxWriteSeparator), 2 + 3);  // header's two, then the three slots
    zmxwrite_checkall(t);
}

// With ZEMAX1 YES every macro carries the prompt loop before any surf_pntr line, and no
// rigid-body or polynomial line addresses a surface by number.
TEST(ZmxWrite, SurfPntrMacros)
{
    ZmxDriverRun t;
    t.ctx.iparam[1] = 1;
    t.ctx.iparam[38] = 1;
    t.ctx.paramcopy.check = 1;
    t.fitslot(1, 10, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    t.fitslot(2, 40, 2, 2, 20.0, [](int p, int) { return 0.001 * p; });
    t.ctx.surftab.roc[3] = 500.0, t.ctx.surftab.geomtype[3] = 1, t.ctx.fitopts.powsub[3] = 3;
    t.curv.rocres(3, 1)[0] = 0.5;
    t.write();
    EXPECT_EQ(t.zplfiles().size(), 4u);
    zmxwrite_checkall(t, false);
    const Lines c1 = t.zpl("job_zmx_sur_c001.zpl");
    EXPECT_EQ(testing::countlines(c1, "SURP surf_pntr(003), CURV,  1.998001998001998E-03"), 1);
}

TEST(ZmxWrite, PathDifferenceMacrosPerLensAndWavelength)
{
    ZmxDriverRun t;
    t.ctx.runcontrol.soltype = SolType::Dndt;
    t.ctx.cardcounts.lens = 1;
    t.ctx.lenstab.sid1[1] = 1, t.ctx.lenstab.sid2[1] = 2;
    t.ctx.opdopt.dndtmeth = DndtMethod::Surf2;  // OPDPRM1 SURF2
    t.ctx.cardcounts.evlwvl = 3;
    t.fitslot(1, 11, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    t.fitslot(2, 11, 2, 2, 20.0, [](int p, int) { return 0.02 * p; });
    for (int w = 1; w <= 3; ++w) t.write(w);
    for (int w = 1; w <= 3; ++w)
        for (int lc : {1, 2}) {
            const Lines l = t.zpl("job_zmx_opd_c00" + std::to_string(lc) + "_w0" + std::to_string(w) + ".zpl");
            EXPECT_EQ(testing::countlines(l, kZmxWriteSeparator), 1 + 2);  // the header's one, then surfaces 1 and 2
            EXPECT_EQ(testing::countlines(l, "SURP 005,TYPE,B$"), 1);
            EXPECT_EQ(testing::countlines(l, "SURP 006,TYPE,B$"), 1);
            EXPECT_EQ(testing::countlines(l, "B$=\"SZERNPHA\""), 2);
            for (const std::string& line : l) EXPECT_EQ(line.find("BDX"), std::string::npos);
        }
    EXPECT_EQ(t.zplfiles().size(), 6u);
    zmxwrite_checkall(t);

    ZmxDriverRun first;  // SURF1: the first surface of each lens alone
    first.ctx.runcontrol.soltype = SolType::Dnds;
    first.ctx.cardcounts.lens = 1;
    first.ctx.lenstab.sid1[1] = 1, first.ctx.lenstab.sid2[1] = 2;
    first.fitslot(1, 11, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    first.fitslot(2, 11, 2, 2, 20.0, [](int p, int) { return 0.02 * p; });
    first.write();
    const Lines l = first.zpl("job_zmx_opd_c001.zpl");
    EXPECT_EQ(testing::countlines(l, "SURP 005,TYPE,B$"), 1);
    EXPECT_EQ(testing::countlines(l, "SURP 006,TYPE,B$"), 0);
}

// Path-difference macros have no prompt loop, so with ZEMAX1 YES they still address their
// lens surfaces by number: no line names the undeclared surf_pntr.
TEST(ZmxWrite, PathDifferenceMacrosAddressByNumberUnderSurfPntr)
{
    ZmxDriverRun t;
    t.ctx.iparam[1] = 1;
    t.ctx.runcontrol.soltype = SolType::Dnds;
    t.ctx.cardcounts.lens = 1;
    t.ctx.lenstab.sid1[1] = 1, t.ctx.lenstab.sid2[1] = 2;
    t.fitslot(1, 11, 2, 2, 20.0, [](int p, int) { return 0.01 * p; });
    t.write();
    const Lines l = t.zpl("job_zmx_opd_c001.zpl");
    EXPECT_EQ(testing::countlines(l, "SURP 005,TYPE,B$"), 1);
    for (const std::string& line : l) EXPECT_EQ(line.find("surf_pntr"), std::string::npos) << line;
}

}  // namespace
}  // namespace marvex
