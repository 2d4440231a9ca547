// OSLO interface driver on runs built in memory: one command file per case with its
// header, a separator and the rigid-body commands for every slot but the datum, the
// polynomial (SAG) or interferogram file (NORM) of the fitted slots, the lenses of the
// path-difference runs, the case-table lines, the names with wavelength passes and cases
// above 999.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "optics/oslowrite.hpp"
#include "oslofixture.hpp"
#include "zmxrunfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Eighty characters with no blank after the slashes. The rule inside the header is "// " and 77
// dashes, equally long but a different string, so blocks() does not split there.
const std::string kOsloDash = "//" + std::string(78, '-');

struct OsloDriverRun : testing::ZmxDriverRun {
    OsloDriverRun()
    {
        // Job names are held in a field of fixed length, hence the padding. The part "plate" leads
        // all output names tested below.
        ctx.jobname = padto(dir.file("plate"), kFileLen);
        ctx.solreals.wavelength = 6.33e-4;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.soltype = SolType::Fit;
        for (int s = 1; s <= 4; ++s) ctx.fitopts.subcid[static_cast<std::size_t>(s)] = -1;
        for (int s = 1; s <= 4; ++s) ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = 1;
    }
    // The value encodes slot, place and case, so a mix-up of any of them changes the number. The
    // case index c starts at 0: slot 2, place 0 gives 2e-3 in case 1 and 2.01e-3 in case 2.
    void fitzfr(int s) { fitslot(s, 12, 4, 2, 20.0, [s](int p, int c) { return 1e-3 * s + 1e-4 * p + 1e-5 * c; }); }
    void fitzrn(int s) { fitslot(s, 10, 2, 2, 20.0, [s](int p, int c) { return 1e-3 * s + 1e-4 * p + 1e-5 * c; }); }
    void oslo(int wvl = 0) { oslowrite(ctx, run(), wvl); }
    // Reads a command file back from the run's directory and checks its syntax on the way, so each
    // test that opens a file this way also checks its form.
    Lines scp(const std::string& leaf) const
    {
        const Lines l = lines(path(leaf));
        testing::expectsclsyntax(l, leaf);
        return l;
    }
    // The lines after each separator.
    static std::vector<Lines> blocks(const Lines& l)
    {
        std::vector<Lines> out;
        for (const std::string& s : l) {
            if (s == kOsloDash) {
                out.emplace_back();
                continue;
            }
            if (!out.empty()) out.back().push_back(s);
        }
        return out;
    }
};

TEST(OsloWrite, FileNames)
{
    OsloDriverRun t;
    EXPECT_EQ(std::filesystem::path(osloscpname(t.ctx, 7, 0)).filename(), "plate_osl_c007.scp");
    // The case number is padded to three digits and grows beyond that instead of being cut.
    EXPECT_EQ(std::filesystem::path(osloscpname(t.ctx, 1000, 0)).filename(), "plate_osl_c1000.scp");
    t.ctx.runcontrol.soltype = SolType::Dndt;
    EXPECT_EQ(std::filesystem::path(osloscpname(t.ctx, 12, 3)).filename(), "plate_osl_c012.scp");  // one wavelength
    // The wavelength suffix depends on there being several wavelengths and not on the pass number
    // alone: the same arguments gave no suffix before this count was set.
    t.ctx.cardcounts.evlwvl = 3;
    EXPECT_EQ(std::filesystem::path(osloscpname(t.ctx, 12, 3)).filename(), "plate_osl_c012_w03.scp");
}

TEST(OsloWrite, HeaderOfASurfaceRun)
{
    OsloDriverRun t;
    t.ctx.titles.count = 1;
    t.ctx.titles.line.set(1, "PLATE TEST");
    // The second value is the case that the line belongs to, and 0 stands for lines that go into
    // the file of each case.
    t.caselines = {{"heading one", 0}, {"heading two", 0}, {"case one line", 1}, {"case two line", 2}};
    t.oslo();
    for (int lc : {1, 2}) {
        const Lines l = t.scp("plate_osl_c00" + std::to_string(lc) + ".scp");
        ASSERT_GE(l.size(), 12u);
        // Records of at most 80 characters, without trailing blanks.
        EXPECT_EQ(l[0], "//PLATE TEST");
        EXPECT_EQ(l[1], "//Kortelund, Inc.       Marvex  Version = 26.1             16-Dec-2026  21:13:45");
        EXPECT_EQ(l[2], "//RB motion expressed in optic units=mm and degrees");
        EXPECT_EQ(l[3], "//Normalization radii expressed in optics units=mm");
        EXPECT_EQ(l[4], "// " + std::string(77, '-'));
        EXPECT_EQ(l[5], "//heading one");
        EXPECT_EQ(l[6], "//heading two");
        // The line of the other case must not appear, and the separator directly after this one
        // confirms that it does not.
        EXPECT_EQ(l[7], std::string("//") + (lc == 1 ? "case one line" : "case two line"));
        EXPECT_EQ(l[8], kOsloDash);
        EXPECT_EQ(l[9], "//Case " + std::to_string(lc));
        for (const std::string& line : l) EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(l[12], "//Loadcase (LID)=   " + std::to_string(lc));
    }
}

TEST(OsloWrite, EverySlotButTheDatumGetsItsMotion)
{
    OsloDriverRun t;
    t.oslo();
    const Lines l = t.scp("plate_osl_c001.scp");
    const std::vector<Lines> b = OsloDriverRun::blocks(l);
    ASSERT_EQ(b.size(), 4u);  // the title separator, then slots 1 to 3
    for (int s = 1; s <= 3; ++s) {
        const Lines& block = b[static_cast<std::size_t>(s)];
        ASSERT_FALSE(block.empty());
        // Slot s carries the optic number 4 + s, so slots 1 to 3 appear as optics 5 to 7.
        EXPECT_EQ(block[0], "//Optic ID=   " + std::to_string(4 + s) + "    Optic Label=" + padto("M" + std::to_string(s), 16));
    }
    EXPECT_EQ(b[1][2], "DCX( 5, 1.000000000000000E-02);");
    // A slot without motion still gets its separator and the two comment lines, which keeps block
    // s matched to slot s.
    EXPECT_EQ(b[2].size(), 2u);  // no motion in case 1
    // The fixture's run has two cases, so no third file may appear.
    EXPECT_FALSE(t.exists("plate_osl_c003.scp"));
}

// Optic number 0 is OSLO's object surface: the slot's commands are left out, with one
// warning naming its SID.
TEST(OsloWrite, OpticNumberZeroIsPassedOverWithAWarning)
{
    OsloDriverRun t;
    t.ctx.surftab.opticid[2] = 0;
    // The slot is also given a fit, so that both kinds of output, rigid-body commands and the
    // polynomial, have to be held back.
    t.fitzfr(2);
    t.oslo();
    for (int lc : {1, 2}) {
        const Lines l = t.scp("plate_osl_c00" + std::to_string(lc) + ".scp");
        // The separator of the slot is left out as well, not just its commands.
        EXPECT_EQ(OsloDriverRun::blocks(l).size(), 3u);  // the title separator, slots 1 and 3
        for (const std::string& line : l) {
            EXPECT_EQ(line.find("GTO  0;"), std::string::npos) << line;
            EXPECT_EQ(line.find("( 0,"), std::string::npos) << line;
        }
    }
    int warned = 0;
    for (const std::string& w : t.warnings()) warned += w.find("NO commands written for SID=") != std::string::npos ? 1 : 0;
    // The count covers the run with both cases, so a warning repeated for case 2 would fail.
    EXPECT_EQ(warned, 1);
}

TEST(OsloWrite, SagRunsWritePolynomialsAndNormRunsInterferograms)
{
    for (DispComp disp : {DispComp::Sag, DispComp::Norm}) {
        OsloDriverRun t;
        t.ctx.runcontrol.dispcomp = disp;
        t.fitzfr(2);
        t.oslo();
        for (int lc : {1, 2}) {
            const std::vector<Lines> b = OsloDriverRun::blocks(t.scp("plate_osl_c00" + std::to_string(lc) + ".scp"));
            ASSERT_EQ(b.size(), 4u);
            // Two comment lines come first. With SAG, 3 + 37 polynomial lines are added, giving 42
            // lines in case 1 and 46 in case 2 with its four motion lines; with NORM the block has
            // 2 and 6.
            const Lines& slot2 = b[2];
            const bool gto = std::find(slot2.begin(), slot2.end(), "GTO  6;") != slot2.end();
            EXPECT_EQ(gto, disp == DispComp::Sag) << codeof(disp);
            // Case 2 moves slot 2: DCY, DCZ, TLC and RCO.
            EXPECT_EQ(slot2.size(), 2u + (lc == 2 ? 4u : 0u) + (disp == DispComp::Sag ? 3u + 37u : 0u)) << codeof(disp);
            // The name holds the optic number of slot 2, which is 6, and the case number, both in
            // three digits.
            const std::string intleaf = "plate_sur_zfr_s006_c00" + std::to_string(lc) + ".int";
            EXPECT_EQ(t.exists(intleaf), disp == DispComp::Norm) << intleaf;
            if (disp == DispComp::Norm) {
                t.ctx.io.flush(t.ctx.units.intfile);  // the last file stays open until the end of the job
                const std::vector<double> v = testing::expectintform(t.zpl(intleaf), intleaf);
                ASSERT_EQ(v.size(), 37u);
                EXPECT_NEAR(v[0], 2e-3 + 1e-5 * (lc - 1), 1e-9);
            }
        }
    }
}

TEST(OsloWrite, PathDifferenceRunsWriteOneInterferogramPerLens)
{
    for (int nlens : {0, 1}) {
        OsloDriverRun t;
        t.ctx.runcontrol.soltype = SolType::Dnde;
        t.ctx.cardcounts.lens = nlens;
        // The lens refers to slot 3, whose optic number 7 appears in the file name. The entry is
        // also set when the lens count is 0, where it must have no effect.
        t.ctx.lenstab.sid1[1] = 3;
        t.fitzrn(3);
        t.oslo();
        const Lines l = t.scp("plate_osl_c002.scp");
        EXPECT_EQ(std::count(l.begin(), l.end(), kOsloDash), 1 + nlens) << nlens;
        // Without a lens the file ends with the case heading. With one it ends with a bare
        // separator, since the data goes into the interferogram file and no command follows.
        EXPECT_EQ(l.back(), nlens == 0 ? "//Loadcase (LID)=   2" : kOsloDash);
        // The note on motion units belongs to surface runs and must be absent here, as no
        // rigid-body commands are written.
        for (const std::string& s : l) EXPECT_EQ(s.find("RB motion"), std::string::npos);
        EXPECT_EQ(t.exists("plate_opd_zrn_s007_c002.int"), nlens == 1);
        t.ctx.io.flush(t.ctx.units.intfile);
        if (nlens == 1) testing::expectintform(t.zpl("plate_opd_zrn_s007_c002.int"), "lens");
    }
}

// A case above 999 gets its command file like every other case.
TEST(OsloWrite, CaseAbove999GetsItsFile)
{
    OsloDriverRun t;
    t.ncase = 1000;
    // The motion and curvature tables are created again for the new number of cases before the
    // run, so that an entry exists for case 1000.
    t.rb.create(4, t.ncase);
    t.curv.create(4, t.ncase);
    // Slot 1 gets a y decentre of 0.5 in the last case, which makes the file recognizable by its
    // DCY line and not just by its name.
    t.rb.at(1, 1000) = {0, 0.5, 0, 0, 0, 0};
    t.oslo();
    const Lines l = t.scp("plate_osl_c1000.scp");
    // The case number fills its four columns completely, so no blank is left after the equals
    // sign.
    EXPECT_NE(std::find(l.begin(), l.end(), "//Loadcase (LID)=1000"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "DCY( 5, 5.000000000000000E-01);"), l.end());
}

}  // namespace
}  // namespace marvex
