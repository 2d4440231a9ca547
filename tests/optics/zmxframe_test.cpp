// The Zemax macro frame and the grid import: file names by kind (widened numbers, the
// Monte Carlo directory, the wavelength part), the header lines of each kind with the case
// lines and the prompt loop, and the eight lines that load a grid file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "optics/zmxgrid.hpp"
#include "optics/zmxopen.hpp"
#include "opticsfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Each call of frame() builds the ZmxFrame from the current caselines, so a test sets them before
// open(). The maker, product and version texts have their full field widths here, 15, 8 and 20
// characters, which the stamp line depends on.
struct ZmxFrameRun : testing::OpticsRun {
    std::vector<CaseLine> caselines;
    ZmxFrame frame() const
    {
        return ZmxFrame{"Kortelund, Inc.", " Marvex ", "Version = 26.1      ", "16-Dec-2026", "21:13:45", caselines};
    }
    void setjob(const std::string& name) { ctx.jobname = padto(dir.file(name), kFileLen); }
    // Closes the macro unit before reading the file back, and finds the file by asking
    // zmxmacroname with the same arguments, so the name zmxopen uses must agree with it.
    Lines open(int kind, int lc, int wvl = 0)
    {
        zmxopen(ctx, frame(), static_cast<OptFileKind>(kind), lc, wvl, {padto("Title", 60), padto("Sub", 60), padto("Label", 60)});
        ctx.io.close(ctx.units.macro);
        return lines(zmxmacroname(ctx, static_cast<OptFileKind>(kind), lc, wvl));
    }
};

TEST(ZmxOpen, FileNamesByKind)
{
    ZmxFrameRun t;
    auto leaf = [&](int kind, int lc, int wvl) {
        return std::filesystem::path(zmxmacroname(t.ctx, static_cast<OptFileKind>(kind), lc, wvl)).filename().string();
    };
    // The job name counts up to its first blank: "opt bench" gives the stem "opt".
    t.setjob("opt bench");
    EXPECT_EQ(leaf(1, 12, 0), "opt_zmx_sur_c012.zpl");
    t.setjob("mirror");
    EXPECT_EQ(leaf(2, 7, 0), "mirror_zmx_sur_grd_c007.zpl");
    EXPECT_EQ(leaf(4, 7, 0), "mirror_zmx_rbo_c007.zpl");
    EXPECT_EQ(leaf(21, 7, 2), "mirror_zmx_dif_c007.zpl");
    EXPECT_EQ(leaf(12, 7, 2), "mirror_zmx_opd_grd_c007.zpl");  // one wavelength: no part
    // With three wavelengths in a Dndt run the path-difference grid and the diffractive grid names
    // gain a part of at least two digits: 2 gives w02, 120 gives w120.
    t.ctx.runcontrol.soltype = SolType::Dndt;
    t.ctx.cardcounts.evlwvl = 3;
    EXPECT_EQ(leaf(12, 7, 2), "mirror_zmx_opd_grd_c007_w02.zpl");
    EXPECT_EQ(leaf(22, 7, 120), "mirror_zmx_dif_grd_c007_w120.zpl");
    EXPECT_EQ(leaf(1, 1000, 0), "mirror_zmx_sur_c1000.zpl");  // widened, not asterisks
    // A trial file has a six-digit step number in place of the case part and lies in a directory
    // named after the job.
    const std::filesystem::path mc(zmxmacroname(t.ctx, OptFileKind::Trial, 42, 0));
    EXPECT_EQ(mc.filename().string(), "mirror_zmx_mc000042.zpl");
    EXPECT_EQ(mc.parent_path().filename().string(), "mirror_montedir");
}

TEST(ZmxOpen, SurfaceMacroHeader)
{
    ZmxFrameRun t;
    t.ctx.titles.count = 1;
    t.ctx.titles.line.set(1, "Telescope run");
    // Tag 0 puts a line in the header of each case, another number in that case alone.
    t.caselines = {{"case line for all", 0}, {"case line for 3", 3}};
    const std::string dashes = "! " + std::string(78, '-');
    // maker in columns 3-17, product 24-31, version 33-52, date from column 60, time 73-80
    const std::string stamp = "! Kortelund, Inc." + std::string(6, ' ') + " Marvex " + " " + "Version = 26.1      " +
                              std::string(7, ' ') + "16-Dec-2026" + "  " + "21:13:45";
    const Lines l = t.open(1, 3);
    // Titles follow "! " but case lines follow a bare "!", so an 80-character text makes a line of
    // 82 in the first and 81 in the second.
    const Lines want = {"! " + padto("Telescope run", 80),
                        stamp,
                        dashes,
                        "! RB motion expressed in optics units=mm and degrees",
                        "! Normalization radii expressed in optics units=mm",
                        "! Polynomials normalized & numbered by ZEMAX convention",
                        "! Rigid-body Z motion represented as THIC command",
                        dashes,
                        "!" + padto("case line for all", 80),
                        "!" + padto("case line for 3", 80),
                        dashes,
                        "! " + padto("Title", 60),
                        "! " + padto("Sub", 60),
                        "! " + padto("Label", 60),
                        "! Loadcase (LID) =   3"};
    EXPECT_EQ(l, want);
    const Lines two = t.open(1, 2);  // the line tagged 3 is not in case 2
    EXPECT_EQ(testing::countlines(two, "!" + padto("case line for 3", 80)), 0);
    EXPECT_EQ(testing::countlines(two, "!" + padto("case line for all", 80)), 1);
}

TEST(ZmxOpen, KindsWithoutUnitLinesAndThePathDifferenceHeader)
{
    ZmxFrameRun t;
    t.caselines = {{"note", 0}};
    const Lines rbo = t.open(4, 1);
    EXPECT_EQ(testing::countlines(rbo, "! Rigid-body Z motion represented as THIC command"), 0);
    EXPECT_EQ(testing::countlines(rbo, "!" + padto("note", 80)), 0);
    EXPECT_EQ(rbo.back(), "! Loadcase (LID) =   1");
    // With one wavelength the header takes this value, printed nine wide with three decimals; with
    // more, it takes the entry of evlwvl.wl that the wavelength argument selects.
    t.ctx.solreals.wavelength_nm = 632.8;
    const Lines opd = t.open(11, 1);
    // Guards the index size() - 2 below, which would wrap around on a shorter list.
    ASSERT_GE(opd.size(), 2u);
    EXPECT_EQ(opd[opd.size() - 2], "! Wavelength=  632.800 nm");
    EXPECT_EQ(opd.back(), "! The above wavelength must be used in optical model when using this file");
    EXPECT_EQ(testing::countlines(opd, "!" + padto("note", 80)), 1);
    const Lines dif = t.open(21, 1);
    EXPECT_EQ(dif.back(), "! Loadcase (LID) =   1");
    t.ctx.cardcounts.evlwvl = 2;  // more than one wavelength: the listed one
    t.ctx.evlwvl.wl[2] = 1064.0;
    const Lines w2 = t.open(12, 1, 2);
    EXPECT_EQ(w2[w2.size() - 2], "! Wavelength= 1064.000 nm");
    // The comma expression creates job_montedir before open() runs, because the trial macro is
    // written inside it.
    const Lines mc = (std::filesystem::create_directory(t.dir.file("job_montedir")), t.open(3, 42));
    EXPECT_EQ(mc.back(), "! MonteCarlo Step=      42");
}

// Under ZEMAX1 YES the surface and rigid-body macros declare and fill surf_pntr; the
// path-difference and diffractive macros end with their header.
TEST(ZmxOpen, PromptLoopInTheSurfaceAndRigidBodyKinds)
{
    // Same settings as the loop below, yet each line must be a "!" comment: no ZPL statement may
    // follow the header in these kinds.
    for (int kind : {11, 12, 21, 22}) {
        ZmxFrameRun t;
        t.ctx.iparam[1] = 1;
        t.ctx.cardcounts.nslot = 12;
        for (const std::string& line : t.open(kind, 1)) EXPECT_EQ(line.front(), '!') << kind << ": " << line;
    }
    for (int kind : {1, 2, 4}) {
        ZmxFrameRun t;
        t.ctx.iparam[1] = 1;
        // The slot count becomes the loop bound in "num_mvx_surf = 12".
        t.ctx.cardcounts.nslot = 12;
        const Lines l = t.open(kind, 1);
        ASSERT_GE(l.size(), 8u);
        const Lines tail(l.end() - 8, l.end());
        EXPECT_EQ(tail, (Lines{"Declare surf_pntr,integer, 1,999", "num_mvx_surf = 12", "format 2 int",
                               "for i_mvx_surf = 1,num_mvx_surf,1",
                               "prompt_string$ = \"Select Marvex surface number \" + $str(i_mvx_surf)",
                               "input prompt_string$, current_surf", "surf_pntr(i_mvx_surf)=current_surf", "next"}))
            << kind;
        // Counts the prompt line as it stands in the file, each escaped quote as one character: 17
        // up to the text, 31 for the quoted text, 3 for " + " and 16 for the $str call.
        EXPECT_EQ(tail[4].size(), 67u);
    }
}

TEST(ZmxOpen, AFileThatCannotBeOpenedStopsTheRun)
{
    ZmxFrameRun t;
    // No directory "nodir" is made, so the open fails and the run must stop with its message on
    // the screen.
    t.setjob("nodir/job");
    t.expectstop([&] { t.open(1, 1); });
    EXPECT_NE(t.screen.find(" **Error: Zemax macro file cannot be opened"), std::string::npos);
}

TEST(ZmxGrid, ImportLinesOfASurfaceGrid)
{
    ZmxFrameRun t;
    t.setjob("mirror");
    // Optics number 5 appears three ways: zero-filled in "SURP 005" and "s005", blank-filled to
    // three places after IMPORTEXTRADATA. The load case 3 gives "c003".
    t.ctx.surftab.opticid[1] = 5;
    t.ctx.surftab.hitsel[1] = 1;
    zmxgrid(t.ctx, 3, 1, 0, ZmxGridKind::Surface);
    EXPECT_EQ(t.macro(), (Lines{"! ", "B$=\"GRID_SAG\"", "SURP 005,TYPE,B$", "SURP 005,PARM,1,0", "A$ = $MACROPATH()",
                                "B$ = \"mirror_sur_grd_s005_c003.dat\"", "C$ = A$ + \"\\\\\" + B$", "IMPORTEXTRADATA   5, C$"}));
    // Two backslashes must reach the macro between the quotes; with a single one the line would
    // have 18 characters.
    EXPECT_EQ(std::string("C$ = A$ + \"\\\\\" + B$").size(), 19u);
}

TEST(ZmxGrid, DiffractiveAndPathDifferenceGridsArePhaseGrids)
{
    ZmxFrameRun t;
    t.setjob("mirror");
    t.ctx.surftab.opticid[1] = 5;
    // The surface addressed in the macro is difoptic, 12, while the grid file keeps the number of
    // opticid, 5. The request comes from hitdiff here, not from hitsel.
    t.ctx.surftab.difoptic[1] = 12;
    t.ctx.surftab.hitdiff[1] = 1;
    zmxgrid(t.ctx, 3, 1, 0, ZmxGridKind::Diffractive);
    const Lines l = t.macro();
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[1], "B$=\"GRID_PHA\"");
    EXPECT_EQ(l[2], "SURP 012,TYPE,B$");
    EXPECT_EQ(l[5], "B$ = \"mirror_dif_grd_s005_c003.dat\"");
    EXPECT_EQ(l[7], "IMPORTEXTRADATA  12, C$");
    ZmxFrameRun opd;
    opd.setjob("lens");
    // In a Dndt run the Surface kind also yields a phase grid, named "opd" instead of "sur" and
    // with the wavelength part. The numbers 1234 and 1000 have four digits to show that the
    // three-place fields widen.
    opd.ctx.runcontrol.soltype = SolType::Dndt;
    opd.ctx.cardcounts.evlwvl = 3;
    opd.ctx.surftab.opticid[1] = 1234;
    opd.ctx.surftab.hitsel[1] = 1;
    zmxgrid(opd.ctx, 1000, 1, 2, ZmxGridKind::Surface);
    const Lines o = opd.macro();
    ASSERT_EQ(o.size(), 8u);
    EXPECT_EQ(o[1], "B$=\"GRID_PHA\"");
    EXPECT_EQ(o[2], "SURP 1234,TYPE,B$");
    EXPECT_EQ(o[5], "B$ = \"lens_opd_grd_s1234_c1000_w02.dat\"");
    EXPECT_EQ(o[7], "IMPORTEXTRADATA 1234, C$");
}

// In a fitting run the grid writers name a surface's grid file by its optics surface
// number, with PARAM COVFNAM YES and a surface name too: the macro imports that file.
TEST(ZmxGrid, NamedSurfaceOfAFittingRunImportsTheNumberedGridFile)
{
    ZmxFrameRun t;
    t.setjob("mirror");
    t.ctx.iparam[56] = 1;  // COVFNAM YES
    t.ctx.surftab.opticid[1] = 5;
    t.ctx.surftab.longname.set(1, "PM");
    t.ctx.surftab.longnamelen[1] = 2;
    t.ctx.surftab.hitsel[1] = 1;
    // zmxgridname and the import line of zmxgrid are both checked, since the macro has to name the
    // file that the grid writers produce. The surface name "PM" must appear in neither.
    EXPECT_EQ(zmxgridname(t.ctx, 3, 1, 0, ZmxGridKind::Surface), "mirror_sur_grd_s005_c003.dat");
    zmxgrid(t.ctx, 3, 1, 0, ZmxGridKind::Surface);
    EXPECT_EQ(testing::countlines(t.macro(), "B$ = \"mirror_sur_grd_s005_c003.dat\""), 1);
}

TEST(ZmxGrid, NothingWithoutAGridOrWithSubOnly)
{
    // No grid is requested for this slot, so not even the leading "! " line is written. The other
    // two runs do set hitsel, to 2, and are silenced by SubOnly and by xhitout.
    ZmxFrameRun none;
    zmxgrid(none.ctx, 1, 1, 0, ZmxGridKind::Surface);
    EXPECT_TRUE(none.macro().empty());
    ZmxFrameRun subonly;
    subonly.ctx.surftab.hitsel[1] = 2;
    subonly.ctx.paramcopy.omacwrt = Omacwrt::SubOnly;
    zmxgrid(subonly.ctx, 1, 1, 0, ZmxGridKind::Surface);
    EXPECT_TRUE(subonly.macro().empty());
    ZmxFrameRun xhit;
    xhit.ctx.surftab.hitsel[1] = 2;
    xhit.ctx.paramcopy.xhitout = 1;
    zmxgrid(xhit.ctx, 1, 1, 0, ZmxGridKind::Surface);
    EXPECT_TRUE(xhit.macro().empty());
}

}  // namespace
}  // namespace marvex
