// The datum optics files: the CODE V, Zemax (SURF and CB forms) and OSLO texts of one load
// case against the layouts, the empty files of OMACWRT NOSUB, the file names, and the
// conditions under which a run writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "cases/datumfiles.hpp"

namespace marvex::testing {
namespace {

// Writes small rigid motions through writedatumfiles and compares the text for each optics program
// line by line. The fixture sets the conditions under which files are wanted; a test then picks
// the program and, where needed, the unit factor or datum mode before writing, and reads the
// result back by load case number. One motion serves nearly all tests, with a zero in R2 and mixed
// signs elsewhere, so that sign changes and left-out values show. The remaining tests cover file
// naming, closing, emptying, the wanted condition and the stop on surface 0.
struct DatumFileRun : DriverRun {
    DatumFileRun()
    {
        ctx.cardcounts.datum = 1;
        ctx.datummode = 0;
        ctx.outopts.opt = 1;
        ctx.optunitfactor = 1.0;
    }
    // The name's extension follows the optics program, .seq or .zpl for instance, so optprog has
    // to be set before this is called.
    std::vector<std::string> file(int n) { return lines(datumfilename(ctx, n)); }
};

// T1 = 0.001, T2 = -0.002, T3 = 0.0005, R1 = 1e-4, R2 = 0, R3 = -2e-4.
const std::vector<std::array<double, 6>> kMotion = {{1e-3, -2e-3, 5e-4, 1e-4, 0.0, -2e-4}};

// Shared by the expected texts of all three programs; the 5 is the surface number passed to
// writedatumfiles, so a test with another number needs another header.
const std::string kHeader = "! Optic # =   5    OpticLabel=DATUM   ";

TEST(DatumFiles, CodeVSequenceHasAllSixLines)
{
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::Codev;
    writedatumfiles(r.ctx, 5, kMotion);
    // Rotations come in as radians and go out in degrees, and the x tilt changes sign: R1 = 1e-4
    // becomes -5.7296e-3 in ade, while R3 = -2e-4 keeps its sign as -1.1459e-2 in cde. The zero R2
    // still gets its line.
    EXPECT_EQ(r.file(1), (std::vector<std::string>{"!", kHeader, "xde S005   1.000000000000000E-03",
                                                   "yde S005  -2.000000000000000E-03",
                                                   "zde S005   5.000000000000000E-04",
                                                   "ade S005  -5.729577951308232E-03",
                                                   "bde S005   0.000000000000000E+00",
                                                   "cde S005  -1.145915590261646E-02"}));
    EXPECT_EQ(datumfilename(r.ctx, 1), r.dir.file("job") + "_datum_c001.seq");
}

TEST(DatumFiles, OsloScriptLeavesOutZeroValues)
{
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::Oslo;
    writedatumfiles(r.ctx, 5, kMotion);
    // R2 is zero, so there is no TLB line between TLA and TLC; the signs agree with the CODE V
    // sequence.
    EXPECT_EQ(r.file(1), (std::vector<std::string>{"!", kHeader, "DCX( 5, 1.000000000000000E-03);",
                                                   "DCY( 5,-2.000000000000000E-03);",
                                                   "DCZ( 5, 5.000000000000000E-04);",
                                                   "TLA( 5,-5.729577951308232E-03);",
                                                   "TLC( 5,-1.145915590261646E-02);"}));

    // A pure translation gives the single DCX line.
    writedatumfiles(r.ctx, 5, {{1e-3, 0, 0, 0, 0, 0}});
    // The second write goes to the same name and replaces the earlier text; appended lines would
    // make this comparison fail.
    EXPECT_EQ(r.file(1), (std::vector<std::string>{"!", kHeader, "DCX( 5, 1.000000000000000E-03);"}));
}

TEST(DatumFiles, ZemaxMacroInSurfaceAndCoordinateBreakForms)
{
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::Zemax;
    // The factor acts on translations only: T1 = 1e-3 becomes 2e-3, T2 = -2e-3 becomes -4e-3 and
    // T3 = 5e-4 becomes dz = 1e-3, while the tilts stay in plain degrees.
    r.ctx.optunitfactor = 2.0;  // the translations in optics units
    writedatumfiles(r.ctx, 5, kMotion);
    // Here R1 keeps its sign, unlike in the other two programs. The axial shift is not a property
    // of surface 5 but is added to the thickness of surface 4 before it.
    EXPECT_EQ(r.file(1), (std::vector<std::string>{"!", kHeader, "dz = 1.000000000000000E-03", "SURP 005, BOR, 0",
                                                   "SURP 005, BDX,  2.000000000000000E-03",
                                                   "SURP 005, BDY, -4.000000000000000E-03",
                                                   "SURP 005, BTX,  5.729577951308232E-03",
                                                   "SURP 005, BTY,  0.000000000000000E+00",
                                                   "SURP 005, BTZ, -1.145915590261646E-02", "SURP 005, APU, 0",
                                                   "SURP 004, THIC, THIC(004)+dz"}));
    r.ctx.datummode = 1;
    writedatumfiles(r.ctx, 5, kMotion);
    // The coordinate break form carries the same five numbers as parameters 1 to 5, with a fixed 0
    // in parameter 6, and has no BOR or APU line. The dz lines are the same in both forms.
    EXPECT_EQ(r.file(1), (std::vector<std::string>{"!", kHeader, "dz = 1.000000000000000E-03",
                                                   "SURP 005, PARM,  2.000000000000000E-03, 1",
                                                   "SURP 005, PARM, -4.000000000000000E-03, 2",
                                                   "SURP 005, PARM,  5.729577951308232E-03, 3",
                                                   "SURP 005, PARM,  0.000000000000000E+00, 4",
                                                   "SURP 005, PARM, -1.145915590261646E-02, 5", "SURP 005, PARM, 0, 6",
                                                   "SURP 004, THIC, THIC(004)+dz"}));
}

TEST(DatumFiles, OneClosedFilePerLoadCaseAndEmptyFilesForNosub)
{
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::Zemax;
    // A thousand cases reach the point where the three-digit number widens: 1 gives c001, 999
    // gives c999 and 1000 gives c1000.
    std::vector<std::array<double, 6>> motion(1000, kMotion[0]);
    writedatumfiles(r.ctx, 5, motion);
    for (const char* name : {"job_datum_c001.zpl", "job_datum_c002.zpl", "job_datum_c999.zpl", "job_datum_c1000.zpl"})
        EXPECT_TRUE(std::filesystem::exists(r.dir.file(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("job_datum_c1001.zpl")));
    // The files share one macro unit, so each has to be closed before the next is opened, and the
    // last one at the end.
    EXPECT_FALSE(r.ctx.io.isopen(r.ctx.units.macro));

    r.ctx.iparam[42] = 2;  // OMACWRT NOSUB: the files are there and empty
    // The write above left text under these two names, so a size of 0 also shows that old content
    // is removed.
    writedatumfiles(r.ctx, 5, {kMotion[0], kMotion[0]});
    EXPECT_EQ(std::filesystem::file_size(r.dir.file("job_datum_c001.zpl")), 0u);
    EXPECT_EQ(std::filesystem::file_size(r.dir.file("job_datum_c002.zpl")), 0u);
}

TEST(DatumFiles, ConditionsOfARunThatWritesThem)
{
    struct Row {
        const char* what;
        // A lambda without captures converts to this plain function pointer; each one changes only
        // what differs from the fixture's settings.
        void (*set)(RunContext&);
        bool wanted;
    } rows[] = {
        {"DATUM SURF, OUTOPT YES", [](RunContext&) {}, true},
        {"DATUM CB", [](RunContext& c) { c.datummode = 1; }, true},
        {"DATUM NONE", [](RunContext& c) { c.datummode = 2; }, false},
        {"OUTOPT NO", [](RunContext& c) { c.outopts.opt = 0; }, false},
        {"DATUMS only", [](RunContext& c) { c.cardcounts.datum = 0, c.cardcounts.ndatums = 2; }, false},
    };
    for (const Row& row : rows) {
        // A fresh run for each row keeps one row's change from reaching the next.
        DatumFileRun r;
        row.set(r.ctx);
        EXPECT_EQ(datumfileswanted(r.ctx), row.wanted) << row.what;
    }

    // Without an optics program no file is written.
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::None;
    writedatumfiles(r.ctx, 5, kMotion);
    EXPECT_FALSE(std::filesystem::exists(r.dir.file("job_datum_c001")));
}

TEST(DatumFiles, ZemaxDatumOnSurfaceZeroStops)
{
    DatumFileRun r;
    r.ctx.runcontrol.optprog = OptProg::Zemax;
    // The macro for surface n also addresses surface n - 1 for the thickness, and surface 0 has
    // none before it.
    r.expectstop([&] { writedatumfiles(r.ctx, 0, kMotion); });
    EXPECT_NE(r.screen.find("Datum optic surface number cannot be written"), std::string::npos) << r.screen;
}

}  // namespace
}  // namespace marvex
