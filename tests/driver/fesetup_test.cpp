// FE-interface set-up: assembly lists, the library calls and the exchange-file names.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fesetup.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;
using testing::splitlines;

// Assembly names 1..n and one selection set per list of positions.
void assemblies(RunContext& ctx, const std::vector<std::string>& names, const std::vector<std::vector<int>>& sets)
{
    // The tables count from 1 while the vectors count from 0, hence the + 1 on each table index.
    // The numbers inside a set are already 1-based positions in the name table and are copied
    // unchanged.
    AsmNames& a = ctx.asmnames;
    a.nasm = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) a.asmname.set(i + 1, names[i]);
    a.nasmset = static_cast<int>(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        a.asmsetlen[s + 1] = static_cast<int>(sets[s].size());
        for (std::size_t k = 0; k < sets[s].size(); ++k) a.asmset[s + 1][k + 1] = sets[s][k];
    }
}

TEST(Fesetup, RunsOnlyForAbaqusAndSolidWorksWithoutParam98)
{
    // Each row sets both inputs, so one run can serve them all. The interface is turned off by the
    // value 98 in entry 98 of iparam.
    struct Case {
        int feaprog, param98;
        bool expect;
    } cases[] = {{5, 0, true}, {11, 0, true}, {5, 98, false}, {11, 98, false}, {1, 0, false}, {2, 0, false}};
    DriverRun run;
    for (const Case& c : cases) {
        run.ctx.runcontrol.feaprog = static_cast<FeaProg>(c.feaprog);
        run.ctx.iparam[98] = c.param98;
        EXPECT_EQ(fesetupneeded(run.ctx), c.expect) << c.feaprog << " " << c.param98;
    }
}

TEST(Fesetup, AssemblyListsJoinTheTrimmedNamesOfASet)
{
    DriverRun run;
    // Set 3 lists positions 4, 1, 3 and gives "x  y/A/ lead in": the order is that of the set, not
    // of the name table, and leading and inner blanks survive while trailing ones go. Set 0 means
    // no selection and set 4 lies beyond the three defined; both give a blank field of 560
    // characters.
    assemblies(run.ctx, {"A", "B", " lead in", "x  y"}, {{1, 2}, {3}, {4, 1, 3}});
    struct Case {
        int set;
        const char* list;
    } cases[] = {{1, "A/B"}, {2, " lead in"}, {3, "x  y/A/ lead in"}, {0, ""}, {4, ""}};
    for (const Case& c : cases) EXPECT_EQ(assemblylist(run.ctx, c.set, "SURDEF", 1), padto(c.list, 560)) << c.set;
}

TEST(Fesetup, AnAssemblyListLongerThanItsFieldStopsTheRun)
{
    DriverRun run;
    std::vector<std::string> names;
    std::vector<int> set;
    // Ten names of 60 characters and nine slashes make 609 characters, over the limit of 560. Nine
    // names would still fit with 540 + 8 = 548, so it is the tenth that overflows.
    for (int i = 1; i <= 10; ++i) {
        names.emplace_back(60, static_cast<char>('a' + i));
        set.push_back(i);
    }
    assemblies(run.ctx, names, {set});
    run.expectstop([&] { assemblylist(run.ctx, 1, "LENDEF", 7); });
    EXPECT_NE(run.screen.find("assembly names of a card entry exceed 560 characters"), std::string::npos);
    // The card name handed to assemblylist has to come back in the message, so that the user can
    // find the entry.
    EXPECT_NE(run.screen.find("LENDEF"), std::string::npos);
}

// An ABAQUS run whose model and disturbance file is run.odb, with the given exchange files
// in the folder.
struct AbaqusRun : DriverRun {
    // The constructor only names run.odb and does not create it; the flag decides whether run.amvx
    // exists beside it. Of the two range entries the first uses set 1 and the second has no set,
    // and the named entry uses set 2, so joined, empty and single-name lists all occur.
    explicit AbaqusRun(bool exchange)
    {
        ctx.runcontrol.feaprog = FeaProg::Abaqus;
        ctx.filenames.modfile = padto(dir.file("run.odb"), kFileLen);
        ctx.dffile.form = DfForm::Single;
        ctx.dffile.name = ctx.filenames.modfile;
        ctx.affile.given = 0;
        if (exchange) input("run.amvx", {" VERSION 2020R1e"});
        ctx.cardcounts.surdef = 2;
        ctx.surfrange.sid[1] = 1;
        ctx.surfrange.asmset[1] = 1;
        ctx.surfrange.sid[2] = 2;
        ctx.cardcounts.surdef1 = 1;
        ctx.surfcomp.sid[1] = 3;
        ctx.surfcomp.name.set(1, "MIRROR-1");
        ctx.surfcomp.asmset[1] = 2;
        assemblies(ctx, {"Part-1-1", "Part-2-1"}, {{1, 2}, {2}});
    }
};

TEST(Fesetup, WithExchangeFilesThePhaseReadsThemThroughTheModelChannel)
{
    AbaqusRun run(true);
    run.ctx.distsel.fea = FeaSel::Names;
    fesetup(run.ctx, run.ds);
    // The extension is exchanged in both names, and the field keeps its full blank-padded length.
    EXPECT_EQ(run.ctx.filenames.modfile, padto(run.dir.file("run.amvx"), kFileLen));
    EXPECT_EQ(run.ctx.dffile.name, padto(run.dir.file("run.amvx"), kFileLen));
    // No actuator file was given, so its name must stay blank and not become a file to look for.
    EXPECT_EQ(run.ctx.affile.name, std::string(kFileLen, ' '));
    // Both result channels now point at 12, the model's channel, because all the results come from
    // the one exchange file.
    EXPECT_EQ(run.ctx.units.dist, 12);
    EXPECT_EQ(run.ctx.units.act, 12);
    EXPECT_EQ(run.ctx.distsel.fea, FeaSel::All);  // a selection by names becomes all cases

    // The range entries' lists are shown on the screen, then the interfacing line.
    std::vector<std::string> screen = splitlines(run.screen);
    ASSERT_EQ(screen.size(), 3u);
    // The 560-character fields end at their last character on the screen.
    EXPECT_EQ(screen[0], " Part-1-1/Part-2-1");
    EXPECT_EQ(screen[1], "");
    EXPECT_EQ(screen[2], "   Interfacing with FEA ...");

    // Range entries first, then the named entries, each with its owner.
    const FeFamilyWork& surf = run.ds.fesetup.surf;
    EXPECT_EQ(surf.njoined, 3);
    EXPECT_EQ(surf.owner, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(surf.lists[2], padto("Part-2-1", 560));
    ASSERT_EQ(surf.clists.count(), 3u);
    // The C strings lie at a fixed stride of 561 bytes, 560 characters and the closing null. Entry
    // 2 starts at 561 and is empty as it has no set; entry 3 starts at 1122 and is free of the
    // padding that lists[2] keeps.
    EXPECT_EQ(std::string(surf.clists.buf.data() + 561), "");
    EXPECT_EQ(std::string(surf.clists.buf.data() + 2 * 561), "Part-2-1");
    // Only the named entry contributes a component name, so this table has one row where the lists
    // have three.
    ASSERT_EQ(surf.names.count(), 1u);
    EXPECT_EQ(std::string(surf.names.buf.data()), "MIRROR-1");
}

TEST(Fesetup, OtherDisturbanceSelectionsStay)
{
    for (FeaSel sel : {FeaSel::None, FeaSel::All, FeaSel::Ranges}) {
        // Built anew for each selection, since fesetup rewrites the file names it starts from.
        AbaqusRun run(true);
        run.ctx.distsel.fea = sel;
        fesetup(run.ctx, run.ds);
        EXPECT_EQ(run.ctx.distsel.fea, sel);
    }
}

TEST(Fesetup, WithoutExchangeFilesTheRunIsCancelled)
{
    AbaqusRun run(false);
    run.expectstop([&] { fesetup(run.ctx, run.ds); });
    std::vector<std::string> rep = run.report();
    // Stops the test here if the report is short, as the checks below index its first three lines.
    ASSERT_GE(rep.size(), 3u);
    EXPECT_EQ(rep[0], "*** EXECUTION CANCELLED ***");
    EXPECT_EQ(rep[1], "");
    // rfind from position 0 is a starts-with test, so blanks that pad the line do not matter.
    EXPECT_EQ(rep[2].rfind(" **Error: Exchange file not found: " + run.dir.file("run.amvx"), 0), 0u);
    EXPECT_NE(run.screen.find("*** EXECUTION CANCELLED ***"), std::string::npos);
    // The deck's names are left as they were.
    EXPECT_EQ(run.ctx.filenames.modfile, padto(run.dir.file("run.odb"), kFileLen));
}

TEST(Fesetup, ANameThatFillsItsFieldIsAnError)
{
    AbaqusRun run(true);
    // The field is filled to its last character, with no blank to mark the end of the name. The
    // exchange file does exist, so the stop cannot come from a missing file.
    run.ctx.filenames.modfile = std::string(kFileLen, 'm');
    run.expectstop([&] { fesetup(run.ctx, run.ds); });
    EXPECT_NE(run.screen.find("MODFILE% name too long for the FE interface"), std::string::npos);
}

}  // namespace
}  // namespace marvex
