// Displacement exports: each value in the frame its FE program expects (a cylindrical CD,
// the basic system, an ANSYS rotated node), the punch file read back through the engine's
// own punch reader, the line layouts of every file kind, the segment companions, the SPCD
// cards of racking, file names of large case numbers and the stops on bad data.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <filesystem>

#include "reportfixture.hpp"
#include "driver/casephase.hpp"
#include "driver/surfsetup.hpp"
#include "report/writdisp.hpp"

namespace marvex::testing {
namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

// Slot 1 in VCID 7: grid 11 with the cylindrical CD 20 at (6, 8, 1), grid 12 with CD 0
// at (-2, 1, 0), grid 13 of area weight 0; slot 2 in the turned VCID 9: grid 21 with
// CD 0. Case c gives entry e the values (e + c/10) · (1, -2, 3, 1e-3, 2e-3, -3e-3).
struct ExportRun : ReportRun {
    explicit ExportRun(std::int64_t ndt = 2, FeaProg prog = FeaProg::Nastran, FeaPost post = FeaPost::Patran)
    {
        build(2,
              {{1, 11, 6, 8, 1, 0.4, kCyl}, {1, 12, -2, 1, 0, 0.6, 0}, {1, 13, 3, 3, 0, 0.0, 0}, {2, 21, 1, 2, 0, 1.0, 0}},
              ndt);
        g.gridtab[3][4] = kTurned;
        ctx.surftab.vcid[2] = kTurned;
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                const Vec6 v = values(c, e);
                std::copy(v.begin(), v.end(), six(c, e));
            }
        ctx.runcontrol.feaprog = prog;
        ctx.runcontrol.feapost = post;
        ctx.outopts.dis = 1;
    }
    static Vec6 values(std::int64_t c, std::int64_t e)
    {
        const double s = static_cast<double>(e) + 0.1 * static_cast<double>(c);
        return {s, -2 * s, 3 * s, 1e-3 * s, 2e-3 * s, -3e-3 * s};
    }
    void run(int kind) { writdisp(ctx, static_cast<DispExport>(kind), DispExportData{g, ra, tab, stamp}); }
};

// The PATRAN title record: the file's name after "! Marvex: ", within 80 characters.
std::string patrantitle(const std::string& name) { return ("! Marvex: " + name).substr(0, 80); }

// The values of entry e in its CD, by hand: the local r, theta, z axes at grid 11, basic
// axes for grids 12 and 21 (VCID 9 turned: basic = (-v2, v1, v3)).
Vec6 incd(std::int64_t c, std::int64_t e)
{
    const Vec6 v = ExportRun::values(c, e);
    if (e == 1) {
        const double cr = 0.6, sr = 0.8;
        return {cr * v[0] + sr * v[1], -sr * v[0] + cr * v[1], v[2], cr * v[3] + sr * v[4], -sr * v[3] + cr * v[4], v[5]};
    }
    if (e == 4) return {-v[1], v[0], v[2], -v[4], v[3], v[5]};
    return v;
}

std::vector<std::string> punchblock(const std::string& title, const CaseRow& row, std::int64_t c,
                                    const std::vector<std::pair<int, std::int64_t>>& grids, const RunStamp& stamp)
{
    std::vector<std::string> l = {"$TITLE   =" + padto(title, 55), "$SUBTITLE=" + row.subtitle, "$LABEL   =" + row.label,
                                  "$DISPLACEMENTS ",
                                  "$REAL OUTPUT from " + padto(stamp.product, 8) + " " + padto(stamp.version, 20) + " " +
                                      padto(stamp.date, 11) + " " + padto(stamp.time, 8),
                                  fmt("(A,I10)", {"$SUBCASE ID =  ", row.subcase})};
    for (const auto& [id, e] : grids) {
        const Vec6 v = incd(c, e);
        l.push_back(fmt("(2X,I8,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {id, "G", v[0], v[1], v[2]}));
        l.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v[3], v[4], v[5]}));
    }
    return l;
}

TEST(DisplacementExport, PunchHoldsEachGridInItsDisplacementSystem)
{
    ExportRun run;
    run.ctx.runcontrol.feapost = FeaPost::None;
    run.run(2);
    const auto pch = run.jobfile("_dis.pch");
    std::vector<std::string> want;
    for (std::int64_t c = 1; c <= 2; ++c) {
        auto b = punchblock("INPUT DISPLACEMENTS after radial corr, RB subtraction", run.tab.row(static_cast<int>(c)), c,
                            {{11, 1}, {12, 2}, {21, 4}}, run.stamp);
        want.insert(want.end(), b.begin(), b.end());
    }
    EXPECT_EQ(pch, want);
    // Grid id in columns 3-10, "G" in column 18, values from columns 24, 42 and 60.
    EXPECT_EQ(pch[6].substr(2, 8), "      11");
    EXPECT_EQ(pch[6][17], 'G');
    EXPECT_EQ(pch[6].substr(23, 13), fmt("(1PE13.6)", {incd(1, 1)[0]}));
    EXPECT_EQ(pch[6].substr(59, 13), fmt("(1PE13.6)", {incd(1, 1)[2]}));
    EXPECT_FALSE(run.jobexists("_dis_seg.pch"));  // no segments, no segment file
    EXPECT_FALSE(run.jobexists("_c001.dis"));
}

// The punch file read back as a disturbance file gives the stage's values again, to the
// seven digits written: the reader turns the CD values back into each entry's VCID.
TEST(DisplacementExport, PunchReadsBackThroughThePunchReader)
{
    std::vector<std::string> punch;
    {
        ExportRun run;
        run.ctx.runcontrol.feapost = FeaPost::None;
        run.run(3);
        punch = run.jobfile("_rsd.pch");
    }
    ASSERT_EQ(punch.size(), 2u * (6 + 6));

    // A second run on the same entries reads the file as its disturbance cases.
    ExportRun back(1);
    back.ctx.runcontrol.soltype = SolType::Fit;
    back.ctx.distsel.fea = FeaSel::All;
    back.ctx.iparam[6] = 1;  // NODATA YES: the entry of weight 0 has no line
    back.ctx.dffile.form = DfForm::Single;
    back.ctx.dffile.name = back.input("cases.pch", punch);
    back.tab = CaseTab{};
    back.ctx.io.open(back.ctx.units.scr1, "", FileStatus::Scratch);
    try {
        ASSERT_TRUE(casephase(back.ctx, back.ds));
        resultsphase(back.ctx, back.ds);
    } catch (const RunStop&) {
        FAIL() << back.screen;
    }
    ASSERT_EQ(back.ra.ndt, 2);
    for (std::int64_t c = 1; c <= 2; ++c) {
        EXPECT_EQ(back.tab.row(static_cast<int>(c)).subcase, 100 + c);
        for (std::int64_t e : {1, 2, 4}) {
            const Vec6 want = ExportRun::values(c, e);
            const double* got = back.six(c, e);
            // seven digits of each value written, turned back: a few parts in 1e7 of the vector
            const double tt = 1e-6 * std::hypot(want[0], want[1], want[2]);
            const double tr = 1e-6 * std::hypot(want[3], want[4], want[5]);
            for (std::size_t k = 0; k < 6; ++k)
                EXPECT_NEAR(got[k], want[k], k < 3 ? tt : tr) << "case " << c << " entry " << e << " value " << k;
        }
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(back.six(c, 3)[k], 0.0);  // the entry of weight 0 was not written
    }
}

TEST(DisplacementExport, PatranAndCosmosLineLayouts)
{
    ExportRun run(1);
    run.ctx.runcontrol.feaprog = FeaProg::Cosmos;  // values in the CD as for NASTRAN
    run.tab.row(1).srctype = 6;
    run.tab.row(1).scaleinp = 2.5;
    run.run(2);
    const std::string name = run.dir.file("job_c001.dis");
    const Vec6 v = incd(1, 1);
    const std::vector<std::string> head = {
        patrantitle(name), "        4        0            0.0        0        6",
        "! " + padto("INPUT DISPLACEMENTS after radial corr, RB subtraction", 55),
        "! Loadcase =   1       Lin Comb ID =      101      ScaleInp   = 2.5000E+00"};
    const auto pat = run.jobfile("_c001.dis");
    ASSERT_EQ(pat.size(), 4u + 6);
    EXPECT_EQ(std::vector<std::string>(pat.begin(), pat.begin() + 4), head);
    EXPECT_EQ(pat[4], fmt("(I8,1P,5E13.5)", {11, v[0], v[1], v[2], v[3], v[4]}));
    EXPECT_EQ(pat[5], fmt("(1P,E13.5)", {v[5]}));
    EXPECT_FALSE(run.jobexists("_dis.pch"));  // a COSMOS model has no punch file

    run.ctx.runcontrol.feapost = FeaPost::Cosmos;
    run.run(3);
    const auto cos = run.jobfile("_c001_rsd.dis");
    ASSERT_EQ(cos.size(), 2u + 3);
    EXPECT_EQ(cos[0], "       4       0       6");
    EXPECT_EQ(cos[1], "          t1         t2         t3         r1         r2         r3");
    EXPECT_EQ(cos[2], fmt("(I8,1P,6E11.3)", {11, v[0], v[1], v[2], v[3], v[4], v[5]}));
}

// PATRAN reads its title from a record of 80 characters: the first line names the file
// without trailing blanks and, for a long job path, stops at column 80.
TEST(DisplacementExport, PatranTitleFitsItsRecord)
{
    for (std::size_t len : {4u, 60u, 200u}) {
        ExportRun run(1);
        const std::string sub = std::string(len, 'd');
        std::filesystem::create_directories(run.dir.file(sub));
        run.ctx.jobname = padto(run.dir.file(sub + "/job"), kFileLen);
        run.run(2);
        const auto pat = run.lines(run.dir.file(sub + "/job_c001.dis"));
        ASSERT_GE(pat.size(), 4u) << len;
        EXPECT_EQ(pat[0], patrantitle(run.dir.file(sub + "/job_c001.dis"))) << len;
        EXPECT_LE(pat[0].size(), 80u);
        for (const auto& l : std::vector<std::string>(pat.begin(), pat.begin() + 4)) EXPECT_LE(l.size(), 80u) << l;
    }
}

// ANSYS nodes: the values in the node's rotated frame, Rᵀ·M·t with R from the node angles
// (about z, then the turned x, then the turned y) and M the VCID's axes.
TEST(DisplacementExport, AnsysValuesInTheRotatedNodalFrame)
{
    ExportRun run(1, FeaProg::Ansys, FeaPost::Ansys);
    run.g.gridextra[0] = {90, 0, 0};
    run.g.gridextra[1] = {30, 20, 10};
    run.g.gridextra[3] = {30, 20, 10};
    run.run(2);
    const auto l = run.jobfile("_c001.dis");
    ASSERT_EQ(l.size(), 10u + 6);
    EXPECT_EQ(l[0], " /post1");
    EXPECT_EQ(l[9], " dof,rotz");
    struct Row {
        std::size_t line;
        std::int64_t entry;
        Vec3 ang;
        Eigen::Matrix3d m;
    } rows[] = {{10, 1, {90, 0, 0}, Eigen::Matrix3d::Identity()},
                {12, 2, {30, 20, 10}, Eigen::Matrix3d::Identity()},
                {14, 4, {30, 20, 10}, (Eigen::Matrix3d() << 0, -1, 0, 1, 0, 0, 0, 0, 1).finished()}};
    for (const Row& r : rows) {
        const Eigen::Matrix3d rot = (Eigen::AngleAxisd(r.ang[0] * kDeg, Eigen::Vector3d::UnitZ()) *
                                     Eigen::AngleAxisd(r.ang[1] * kDeg, Eigen::Vector3d::UnitX()) *
                                     Eigen::AngleAxisd(r.ang[2] * kDeg, Eigen::Vector3d::UnitY()))
                                        .toRotationMatrix();
        const Vec6 v = ExportRun::values(1, r.entry);
        const Eigen::Vector3d t = rot.transpose() * r.m * Eigen::Vector3d(v[0], v[1], v[2]);
        const Eigen::Vector3d q = rot.transpose() * r.m * Eigen::Vector3d(v[3], v[4], v[5]);
        const int id = run.g.gridtab[static_cast<std::size_t>(r.entry - 1)][1];
        EXPECT_EQ(l[r.line].substr(0, 16), " dnsol," + fmt_i(id, 8) + ",");
        EXPECT_EQ(l[r.line].substr(15, 7), ",U,  X,");
        EXPECT_EQ(l[r.line + 1].substr(15, 7), ",ROT,X,");
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::stod(l[r.line].substr(22 + 14 * static_cast<std::size_t>(k), 13)), t[k], 2e-6 * std::fabs(t[k]) + 1e-12);
            EXPECT_NEAR(std::stod(l[r.line + 1].substr(22 + 14 * static_cast<std::size_t>(k), 13)), q[k], 2e-6 * std::fabs(q[k]) + 1e-15);
        }
    }
    // (90, 0, 0) by hand: the node's x is the global y.
    const Vec6 v = ExportRun::values(1, 1);
    EXPECT_EQ(l[10], fmt("(1X,A,I8,A,1P,E13.6,A,E13.6,A,E13.6)", {"dnsol,", 11, ",U,  X,", v[1], ",", -v[0], ",", v[2]}));
}

// Segment entries go to the segment companions of every file kind; the PATRAN companion
// states the count of all entries.
TEST(DisplacementExport, SegmentEntriesGoToTheSegmentFiles)
{
    for (FeaPost post : {FeaPost::Patran, FeaPost::Ansys, FeaPost::Cosmos}) {
        ExportRun run(1, FeaProg::Nastran, post);
        run.ctx.cardcounts.nsurf = 1;
        run.ctx.cardcounts.nseg = 1;
        run.ctx.segtab.parent[1] = 1;
        run.g.segxref[3] = {2, 1, 2, 0};
        run.run(2);
        const auto main = run.jobfile("_c001.dis");
        const auto seg = run.jobfile("_c001_seg.dis");
        const std::size_t head = post == FeaPost::Patran ? 4 : post == FeaPost::Cosmos ? 2 : 10;
        const std::size_t per = post == FeaPost::Cosmos ? 1 : 2;
        EXPECT_EQ(main.size(), head + 2 * per) << codeof(post);
        ASSERT_EQ(seg.size(), head + per) << codeof(post);
        EXPECT_NE(seg[head].find("      21"), std::string::npos) << seg[head];
        for (const auto& l : main) EXPECT_EQ(l.find("      21"), std::string::npos) << l;
        if (post == FeaPost::Patran) {
            EXPECT_EQ(seg[1], main[1]);
            EXPECT_EQ(seg[0], patrantitle(run.dir.file("job_c001_seg.dis")));
            EXPECT_EQ(seg[2], "! " + std::string(55, ' '));
        }
        const auto pch = run.jobfile("_dis.pch");
        const auto segpch = run.jobfile("_dis_seg.pch");
        EXPECT_EQ(pch.size(), 6u + 4);
        ASSERT_EQ(segpch.size(), 6u + 2);
        EXPECT_EQ(segpch[0], "$TITLE   =" + std::string(55, ' '));
        EXPECT_EQ(segpch[6].substr(2, 8), "      21");
    }
}

// Racking with OUTSPCD only: the SPCD* cards of every case, the set id the running case
// number, the punch header's subcase the case id; no punch or post-processor files.
TEST(DisplacementExport, SpcdCardsOfTheRackingDisplacements)
{
    ExportRun run(2);
    run.ctx.outopts.dis = 0;
    run.ctx.outopts.spcd = 1;
    run.ctx.cardcounts.nsurf = 1;
    run.ctx.cardcounts.nseg = 1;
    run.ctx.segtab.parent[1] = 1;
    run.g.segxref[3] = {2, 1, 2, 0};
    run.run(6);
    EXPECT_FALSE(run.jobexists("_rack.pch"));
    EXPECT_FALSE(run.jobexists("_c001_rack.dis"));
    const auto spc = run.jobfile("_rack.spc");
    ASSERT_EQ(spc.size(), 2u * (6 + 12));
    EXPECT_EQ(spc[0], "$TITLE   =" + padto("RACKING DISPLACEMENTS after Parent RB subtracted", 55));
    EXPECT_EQ(spc[5], "$SUBCASE ID =         101");
    EXPECT_EQ(spc[18 + 5], "$SUBCASE ID =         102");
    for (int c = 1; c <= 6; ++c) {
        const std::string& l = spc[18 + 6 + static_cast<std::size_t>(c - 1)];
        EXPECT_EQ(l.substr(0, 8), "SPCD*   ");
        EXPECT_EQ(l.substr(8, 16), fmt_i(2, 16));     // set id: the second case
        EXPECT_EQ(l.substr(24, 16), fmt_i(11, 16));   // grid
        EXPECT_EQ(l.substr(40, 16), fmt_i(c, 16));    // component
        EXPECT_EQ(l.substr(56, 3), "   ");
        EXPECT_EQ(l.substr(59), fmt("(1PE13.6)", {incd(2, 1)[static_cast<std::size_t>(c - 1)]}));
    }
    const auto seg = run.jobfile("_rack_seg.spc");
    ASSERT_EQ(seg.size(), 2u * (6 + 6));
    EXPECT_EQ(seg[0], "$TITLE   =" + padto("RACKING DISPLACEMENTS after Segment RB subtracted", 55));
    EXPECT_EQ(seg[6].substr(24, 16), fmt_i(21, 16));
}

TEST(DisplacementExport, TitlesAndNamesOfEachKind)
{
    struct Row {
        int kind;
        const char* post;
        const char* punch;
        const char* title;
    } rows[] = {{2, "_c001.dis", "_dis.pch", "INPUT DISPLACEMENTS after radial corr, RB subtraction"},
                {3, "_c001_rsd.dis", "_rsd.pch", "INPUT DISPLACEMENTS after ALL polynomials subtracted"},
                {4, "_c001.dis", "_dis.pch", "DISPLACEMENTS after ACTUATOR correction"},
                {5, "_c001_rsd.dis", "_rsd.pch", "DISPLACEMENTS after ACTUATOR & ALL polynomials subtract"},
                {6, "_c001_rack.dis", "_rack.pch", "RACKING DISPLACEMENTS after Parent RB subtracted"}};
    for (const Row& r : rows) {
        ExportRun run(1);
        run.run(r.kind);
        EXPECT_EQ(run.jobfile(r.post)[2], "! " + padto(r.title, 55)) << r.kind;
        EXPECT_EQ(run.jobfile(r.punch)[0], "$TITLE   =" + padto(r.title, 55)) << r.kind;
        EXPECT_FALSE(run.jobexists("_rack.spc"));
    }
}

TEST(DisplacementExport, CaseNumbersAbove999KeepAllTheirDigits)
{
    ReportRun run;
    run.build(1, {{1, 11, 1, 0, 0, 1.0, 0}}, 1000);
    run.ctx.runcontrol.feapost = FeaPost::Cosmos;
    run.ctx.outopts.dis = 1;
    writdisp(run.ctx, DispExport::Modified, DispExportData{run.g, run.ra, run.tab, run.stamp});
    EXPECT_TRUE(run.jobexists("_c001.dis"));
    EXPECT_TRUE(run.jobexists("_c999.dis"));
    EXPECT_TRUE(run.jobexists("_c1000.dis"));
}

TEST(DisplacementExport, BadDataStopsTheRun)
{
    {
        ExportRun run(1);
        run.g.gridtab[1][3] = 55;  // a CD not in the table
        run.expectstop([&] { run.run(2); });
        EXPECT_NE(run.screen.find("***COORDINATE SYSTEM NOT FOUND, CID=          55"), std::string::npos) << run.screen;
    }
    {
        ExportRun run(1, FeaProg::Ansys, FeaPost::Ansys);
        run.g.gridtab[0][4] = 56;  // a VCID not in the table
        run.expectstop([&] { run.run(2); });
        EXPECT_NE(run.screen.find("***COORDINATE SYSTEM NOT FOUND, CID=          56"), std::string::npos) << run.screen;
    }
    {
        ExportRun run(1);
        run.g.gridtab[1][1] = 123456789;
        run.expectstop([&] { run.run(2); });
        EXPECT_NE(run.screen.find(" **Error: Grid id too wide for the displacement export"), std::string::npos) << run.screen;
    }
}

}  // namespace
}  // namespace marvex::testing
