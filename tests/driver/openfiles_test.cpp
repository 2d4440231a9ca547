// Opening of the input and output files.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/openfiles.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::contains;
using testing::DriverRun;
using testing::splitlines;

TEST(Openfiles, TwoMissingFilesAreBothReportedThenTheRunStopsOnce)
{
    DriverRun run;
    // Two of the three named files are missing. The search goes on after the first failure and the
    // stop comes once at the end, so the user sees the full list in one run.
    run.ctx.cardcounts.modfile = 1;
    run.ctx.filenames.modfile = padto(run.dir.file("nomodel.bdf"), kFileLen);
    run.ctx.grdfile.given = 1;
    run.ctx.grdfile.name = padto(run.dir.file("nogrid.dat"), kFileLen);
    run.ctx.cardcounts.vecfile = 1;
    run.ctx.filenames.vecfile = run.input("vectors.dat");
    run.expectstop([&] { openinputs(run.ctx, run.ds); });
    // The whole report is compared, which also proves that the existing vector file is not
    // mentioned. The report puts an empty line before each message and the screen does not; the
    // GRDFILE text also has one blank more on the screen.
    std::vector<std::string> rep = run.report();
    // Each file by its name, without the blanks of its field, and the system's reason.
    EXPECT_EQ(rep, (std::vector<std::string>{"", "  **Error: MODFILE Model file NOT found:",
                                             " " + run.dir.file("nomodel.bdf"), "   No such file or directory", "",
                                             "  **Error: GRDFILE file NOT found:", " " + run.dir.file("nogrid.dat"),
                                             "   No such file or directory", "",
                                             " **Program stopped due to missing files"}));
    // The screen (a batch job's log) names each missing file too.
    EXPECT_EQ(splitlines(run.screen), (std::vector<std::string>{"  **Error: MODFILE Model file NOT found:",
                                                                 " " + run.dir.file("nomodel.bdf"),
                                                                 "   No such file or directory",
                                                                 "  **Error: GRDFILE  file NOT found:",
                                                                 " " + run.dir.file("nogrid.dat"),
                                                                 "   No such file or directory",
                                                                 " **Program stopped due to missing files"}));
}

TEST(Openfiles, ResultFilesNamingTheModelShareItsChannel)
{
    DriverRun run;
    // One name is used for the model, the disturbance, the actuator and the old results. The equal
    // names lead to one shared channel, 12, and the channels these files would have had of their
    // own stay closed.
    std::string model = run.input("model.bdf");
    run.ctx.cardcounts.modfile = 1;
    run.ctx.filenames.modfile = model;
    run.ctx.dffile.form = DfForm::Single;
    run.ctx.dffile.name = model;
    run.ctx.affile.given = 1;
    run.ctx.affile.name = model;
    run.ctx.cardcounts.oldfile = 1;
    run.ctx.filenames.oldfile = model;
    openinputs(run.ctx, run.ds);
    EXPECT_EQ(run.ctx.units.dist, 12);
    EXPECT_EQ(run.ctx.units.act, 12);
    EXPECT_EQ(run.ctx.units.old, 12);
    for (int unit : {13, 17, 23}) EXPECT_FALSE(run.ctx.io.isopen(unit)) << unit;
}

TEST(Openfiles, FilesOnTheirOwnChannels)
{
    DriverRun run;
    run.ctx.cardcounts.modfile = 1;
    run.ctx.filenames.modfile = run.input("model.bdf");
    run.ctx.dffile.form = DfForm::Single;
    run.ctx.dffile.name = run.input("dist.pch");
    run.ctx.affile.given = 1;
    // Eight names are given but only six different files, as the actuator file repeats the
    // disturbance file and its polynomial file repeats the other polynomial file. Six channels are
    // therefore open, and the two repeated files take 13 and 14.
    run.ctx.affile.name = run.ctx.dffile.name;  // the disturbance file's channel
    run.ctx.cardcounts.oldfile = 1;
    run.ctx.filenames.oldfile = run.input("old.dat");
    run.ctx.distinp.polyfile.given = 1;
    run.ctx.distinp.polyfile.name = run.input("poly.dat");
    run.ctx.actinp.polyfile.given = 1;
    run.ctx.actinp.polyfile.name = run.ctx.distinp.polyfile.name;
    run.ctx.grdfile.given = 1;
    run.ctx.grdfile.name = run.input("grid.dat");
    run.ctx.cardcounts.tabfile = 1;
    run.ctx.filenames.tabfile = run.input("tab.dat");
    openinputs(run.ctx, run.ds);
    const UnitTable& u = run.ctx.units;
    EXPECT_EQ(u.dist, 13);
    EXPECT_EQ(u.act, 13);
    EXPECT_EQ(u.old, 23);
    EXPECT_EQ(u.actpoly, 14);
    for (int unit : {12, 13, 14, 22, 23, 25}) EXPECT_TRUE(run.ctx.io.isopen(unit)) << unit;
    // 17 and 18 stay closed although an actuator file and an actuator polynomial file were given,
    // because both are read through the channel of the file they repeat.
    for (int unit : {17, 18, 21, 24, 27}) EXPECT_FALSE(run.ctx.io.isopen(unit)) << unit;
}

TEST(Openfiles, SetUpSolutionsOpenNoCaseFiles)
{
    for (int sol : {-1, -4, -5}) {
        DriverRun run;
        run.ctx.runcontrol.soltype = static_cast<SolType>(sol);
        run.ctx.dffile.form = DfForm::Single;
        // This file does not exist, and the five case-file fields below share its name. An attempt
        // to open any of them would stop the run with a message, so the empty screen at the end
        // shows that none was tried.
        run.ctx.dffile.name = padto(run.dir.file("missing.pch"), kFileLen);
        run.ctx.affile.given = 1;
        run.ctx.affile.name = run.ctx.dffile.name;
        run.ctx.distinp.polyfile.given = 1;
        run.ctx.distinp.polyfile.name = run.ctx.dffile.name;
        run.ctx.actinp.polyfile.given = 1;
        run.ctx.actinp.polyfile.name = run.ctx.dffile.name;
        run.ctx.grdfile.given = 1;
        run.ctx.grdfile.name = run.ctx.dffile.name;
        // The vector and dump files are not tied to cases, so they must exist and are opened even
        // for these solution types.
        run.ctx.cardcounts.vecfile = 1;
        run.ctx.filenames.vecfile = run.input("vec.dat");
        run.ctx.cardcounts.dmpfile = 1;
        run.ctx.filenames.dmpfile = run.input("dmp.dat");
        openinputs(run.ctx, run.ds);
        EXPECT_TRUE(run.ctx.io.isopen(21)) << sol;
        EXPECT_TRUE(run.ctx.io.isopen(24)) << sol;
        EXPECT_EQ(run.screen, "") << sol;
    }
}

TEST(Openfiles, CgnsModelsAreNotOpenedHere)
{
    DriverRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Cgns;
    run.ctx.cardcounts.modfile = 1;
    // The file is missing on purpose: if openinputs tried to open it, the run would stop instead
    // of returning.
    run.ctx.filenames.modfile = padto(run.dir.file("flow.cgns"), kFileLen);
    openinputs(run.ctx, run.ds);
    EXPECT_FALSE(run.ctx.io.isopen(12));
}

TEST(Openfiles, TextOp4FilesComeWithTheirBinaryCompanion)
{
    // The 4 becomes a 2 while the letter case, the trailing x and the field length stay. A name
    // without that x has no companion, and the result is empty.
    EXPECT_EQ(companionname(padto("run.op4x", 12)), padto("run.op2x", 12));
    EXPECT_EQ(companionname(padto("a.OP4X", 10)), padto("a.OP2X", 10));
    EXPECT_EQ(companionname(padto("a.op4", 10)), "");

    DriverRun run;
    run.ctx.dffile.form = DfForm::Single;
    // This form is what makes openinputs look for a second file; the companion gets channel 28 of
    // its own beside 13.
    run.ctx.dffile.binform = ResultForm::Op4Text;
    run.ctx.dffile.name = run.input("run.op4x");
    run.input("run.op2x");
    openinputs(run.ctx, run.ds);
    EXPECT_TRUE(run.ctx.io.isopen(13));
    EXPECT_TRUE(run.ctx.io.isopen(28));
}

TEST(Openfiles, AMissingCompanionIsNamedInTheReport)
{
    DriverRun run;
    run.ctx.dffile.form = DfForm::Single;
    run.ctx.dffile.binform = ResultForm::Op4Text;
    // The two op4x files exist and their op2x companions do not, so the failure comes from the
    // companions alone.
    run.ctx.dffile.name = run.input("run.op4x");
    run.ctx.affile.given = 1;
    run.ctx.affile.binform = ResultForm::Op4Text;
    run.ctx.affile.name = run.input("act.op4x");
    run.expectstop([&] { openinputs(run.ctx, run.ds); });
    std::vector<std::string> rep = run.report();
    EXPECT_TRUE(contains(rep, " " + run.dir.file("run.op2x")));
    EXPECT_TRUE(contains(rep, " " + std::string(rtrim(run.ctx.affile.name))));  // the actuator file itself
    // The report and the screen differ in one letter, "dist" here and "Dist" on the screen, so
    // each text is checked in its own spelling.
    EXPECT_TRUE(contains(rep, "  **Error: DFFILE FEA dist file NOT found:"));
    EXPECT_NE(run.screen.find("  **Error: DFFILE FEA Dist file NOT found:"), std::string::npos);
}

TEST(Openfiles, ExchangeFileVersions)
{
    // The label is read at a fixed place, right after the 9 characters of " VERSION ", so one
    // extra blank already spoils it, while text behind a complete label does no harm. The last row
    // gives its length of 19 explicitly, because the literal holds a null byte that would
    // otherwise end the string.
    struct Case {
        std::vector<std::string> lines;
        bool ok;
    } cases[] = {
        {{" VERSION 2010R2B"}, true},
        {{" VERSION 2020R1e   extra"}, true},
        {{" VERSION  2010R2B"}, false},  // written from column 11
        {{" VERSION 2009R1"}, false},
        {{"NODES"}, false},              // no version line: 2009R1
        {{}, false},                     // an empty file
        {{" VERSION 2010"}, false},      // cut short in its label
        {{std::string(" VERSION\0 2010R2B\x01\xff", 19)}, false},  // binary bytes
    };
    for (const Case& c : cases) {
        DriverRun run;
        run.ctx.runcontrol.feaprog = FeaProg::Abaqus;
        run.ctx.cardcounts.modfile = 1;
        run.ctx.filenames.modfile = run.input("run.amvx", c.lines);
        if (c.ok) {
            openinputs(run.ctx, run.ds);
            // For an accepted version openinputs returns and writes nothing to the screen.
            EXPECT_EQ(run.screen, "");
            continue;
        }
        run.expectstop([&] { openinputs(run.ctx, run.ds); });
        std::vector<std::string> rep = run.report();
        // The message names 2020R1e for each refused file, although 2010R2B is accepted too, and
        // the run ends with the same closing line as for missing files.
        EXPECT_EQ(rep, (std::vector<std::string>{"", " **Error: AMVX file is NOT version 2020R1e    ", "",
                                                 " **Program stopped due to missing files"}));
    }
}

TEST(Openfiles, ASecondFileNeverTakesTheModelChannel)
{
    // After the FE-interface set-up every result file reads through the model channel; an
    // exchange file of another name must not displace the model's.
    DriverRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Abaqus;
    run.ctx.cardcounts.modfile = 1;
    run.ctx.filenames.modfile = run.input("model.amvx", {" VERSION 2020R1e"});
    run.ctx.dffile.form = DfForm::Single;
    run.ctx.dffile.name = run.input("dist.amvx", {" VERSION 2020R1e"});
    // This is the state fesetup leaves behind. The preset 12 may stay only if the disturbance file
    // is the model file; here the names differ, so openinputs has to move it to 13.
    run.ctx.units.dist = run.ctx.units.act = 12;
    openinputs(run.ctx, run.ds);
    EXPECT_EQ(run.ctx.io.name(12), run.dir.file("model.amvx"));
    EXPECT_EQ(run.ctx.units.dist, 13);
    EXPECT_EQ(run.ctx.io.name(13), run.dir.file("dist.amvx"));
}

TEST(Openfiles, InternalMeshingFlag)
{
    DriverRun run;
    run.ctx.cardcounts.nslot = 2;
    // The mark is put on the second of two slots, so the search has to go past the first one.
    run.ctx.surftab.seltype[2] = 5;
    openinputs(run.ctx, run.ds);
    EXPECT_EQ(run.ds.meshflag, 1);
    DriverRun lens;
    lens.ctx.cardcounts.lens = 1;
    // Without any surface slot, a lens entry with the same selection value must raise the flag by
    // itself.
    lens.ctx.lenstab.sel[1] = 5;
    openinputs(lens.ctx, lens.ds);
    EXPECT_EQ(lens.ds.meshflag, 1);
}

TEST(Openfiles, WithoutSwitchesOnlyTheScratchChannelsOpen)
{
    DriverRun run;
    openoutputs(run.ctx, run.ds);
    // These two channels need no switch. The list below names output channels that must stay
    // closed until their option is set.
    EXPECT_TRUE(run.ctx.io.isopen(52));
    EXPECT_TRUE(run.ctx.io.isopen(53));
    for (int unit : {41, 45, 48, 49, 57, 58, 59, 64, 65, 66, 67, 81, 82, 404}) EXPECT_FALSE(run.ctx.io.isopen(unit));
}

TEST(Openfiles, OutputFilesWithTheirHeaderLines)
{
    DriverRun run;
    run.ctx.titles.count = 1;
    // The title is written behind "$ " and padded to 80 characters, so its own leading blank
    // remains and the line starts with "$" and two blanks.
    run.ctx.titles.line.set(1, " Mirror run");
    run.ctx.iparam[100] = 1;
    run.ctx.outopts.cof2 = 1;
    run.ctx.outopts.sum1 = 1;
    run.ctx.outopts.sub = 1;
    run.ctx.runcontrol.soltype = SolType::Slump;
    run.ctx.iparam[12] = 1;
    run.ctx.runcontrol.feaprog = FeaProg::Nastran;
    run.ctx.outopts.cord = 1;
    openoutputs(run.ctx, run.ds);
    // Closing writes out what is still buffered; the files are read back by name afterwards.
    run.ctx.io.closeall();
    const std::string title = "$ " + padto(" Mirror run", 80);
    // The time stamp is compared as literal text, so the run has to take it from a fixed clock.
    // The headers differ by file: this one has the version line alone, cof2 has the title and a
    // version line, sum1 and the slump deck have the title alone, and the slump vector file has
    // two fixed remarks.
    EXPECT_EQ(DriverRun::lines(run.dir.file("job.check")),
              (std::vector<std::string>{"$ Version = 2020R1e     16-DEC-2026  21:13:45"}));
    EXPECT_EQ(DriverRun::lines(run.dir.file("job_cof2.csv")),
              (std::vector<std::string>{
                  title, "$ Kortelund, Inc.       Marvex  Version = 2020R1e          16-DEC-2026  21:13:45"}));
    EXPECT_EQ(DriverRun::lines(run.dir.file("job_sum1.csv")), (std::vector<std::string>{title}));
    EXPECT_EQ(DriverRun::lines(run.dir.file("job_slmp.bdf")), (std::vector<std::string>{title}));
    EXPECT_EQ(DriverRun::lines(run.dir.file("job_slmp.vec")),
              (std::vector<std::string>{"$ Vec File of slumping dz in slumping CID",
                                        "$ For MESH surfaces, slumping CID = FCID"}));
    for (const char* name : {"job.subseq", "job_mesh.txt", "job_cord_rel.bdf", "job_cord_abs.bdf"})
        EXPECT_TRUE(std::filesystem::exists(run.dir.file(name))) << name;
    // Asking for cof2 and sum1 must not create the other members of their families.
    for (const char* name : {"job_cof1.csv", "job_cof3.csv", "job_sum2.csv", "job_cor1.csv", "job_cor2.csv"})
        EXPECT_FALSE(std::filesystem::exists(run.dir.file(name))) << name;
}

TEST(Openfiles, AnOutputFileThatCannotBeCreatedStopsTheRunNamingItAndTheReason)
{
    // A folder in the file's place: the system refuses the file, and the stop says why.
    const struct {
        const char* file;
        // Captureless lambdas convert to this plain function pointer, so each row carries the one
        // switch that asks for its file.
        void (*ask)(RunContext&);
    } cases[] = {
        {"job.check", [](RunContext& ctx) { ctx.iparam[100] = 1; }},
        {"job_cof1.csv", [](RunContext& ctx) { ctx.outopts.cof1 = 1; }},
    };
    for (const auto& c : cases) {
        DriverRun run;
        c.ask(run.ctx);
        // Made before openoutputs runs, since the open fails only if the name is already taken by
        // a folder.
        std::filesystem::create_directory(run.dir.file(c.file));
        run.expectstop([&] { openoutputs(run.ctx, run.ds); });
        // The exact comparison shows that the first refused file ends the run, with the system's
        // own reason as the last line.
        EXPECT_EQ(splitlines(run.screen),
                  (std::vector<std::string>{" **Error: output file cannot be created:", " " + run.dir.file(c.file),
                                            "   Is a directory"}))
            << c.file;
    }
}

TEST(Openfiles, SlumpFilesForMeshedSurfacesButNotForMeshRuns)
{
    DriverRun run;
    // The flag is set directly here, where openinputs would otherwise derive it from the surface
    // and lens selections. The same flag opens channel 45 in an ordinary run and leaves it closed
    // when the solution type is Mesh.
    run.ds.meshflag = 1;
    openoutputs(run.ctx, run.ds);
    EXPECT_TRUE(run.ctx.io.isopen(45));
    DriverRun mesh;
    mesh.ds.meshflag = 1;
    mesh.ctx.runcontrol.soltype = SolType::Mesh;
    openoutputs(mesh.ctx, mesh.ds);
    EXPECT_FALSE(mesh.ctx.io.isopen(45));
}

}  // namespace
}  // namespace marvex
