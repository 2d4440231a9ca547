// CODE V interface driver on runs built in memory: which sequence files exist for which
// data and cases, and after each dash line the blocks the decision table gives (rigid body,
// polynomial or interferogram, grid attachment), the hit-map requests, the datum slot, the
// path-difference files per lens with their signs, and the case titles of every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "covdriverfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;
using testing::Blocks;
using testing::CovDriverRun;

// The decision table: fit flag 1 with grid link 0, 1, 2; fit flag 0 with 0 and 1.
void covwrite_table(CovDriverRun& t)
{
    for (int s = 1; s <= 5; ++s) t.ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = 1;
    t.ctx.outopts.subtany = 1;
    t.fitzrn(1);
    t.fitzrn(2);
    t.fitzrn(3);
    t.ctx.surftab.hitsel[2] = 1;
    t.ctx.surftab.hitsel[3] = 2;
    t.ctx.surftab.hitsel[5] = 1;
    t.ctx.outopts.hitselany = 1;
    t.hit(102, 1);
    t.hit(103, 3);
    t.hit(105, 1);
    t.ctx.iparam[38] = 1;  // SUBOPT YES
}

TEST(CovWrite, DecisionTableForSagAndNorm)
{
    for (DispComp comp : {DispComp::Sag, DispComp::Norm}) {
        CovDriverRun t;
        t.ctx.runcontrol.dispcomp = comp;
        covwrite_table(t);
        t.covwriterun();
        const std::string p = comp == DispComp::Sag ? "SPS" : "INT";
        const Blocks kind1 = {{"RB", p}, {"RB", p}, {"RB", p, "GRD", "GR2"}, {"RB"}, {"GRD", "GR2"}};
        const Blocks kind2 = {{"RB", p}, {"GRD", "GR2"}, {"RB", p, "GRD", "GR2"}, {"RB"}, {"GRD", "GR2"}};
        const Blocks kind4 = {{"RB"}, {"RB"}, {"RB"}, {"RB"}, {"RB"}};
        std::set<std::string> want;
        for (int lc : {1, 2}) {
            const std::string c = "_c00" + std::to_string(lc) + ".seq";
            want.insert({"job_cov_sur" + c, "job_cov_sur_grd" + c, "job_cov_rbo" + c});
            EXPECT_EQ(t.blocks("job_cov_sur" + c), kind1) << codeof(comp) << c;
            EXPECT_EQ(t.blocks("job_cov_sur_grd" + c), kind2) << codeof(comp) << c;
            EXPECT_EQ(t.blocks("job_cov_rbo" + c), kind4) << codeof(comp) << c;
            // NORM: the interferogram files the sequence files name exist.
            for (int optid : {5, 6, 7})
                EXPECT_EQ(t.exists("job_sur_zrn_s00" + std::to_string(optid) + "_c00" + std::to_string(lc) + ".int"),
                          comp == DispComp::Norm);
        }
        EXPECT_EQ(t.seqfiles(), want) << codeof(comp);
    }
}

TEST(CovWrite, WhichFilesARunHas)
{
    struct KindCase {
        const char* what;
        bool fit, subtract, grid1, xhitout, subopt;
        std::set<std::string> kinds;
    };
    const KindCase cases[] = {
        {"a polynomial", true, false, false, false, false, {"sur"}},
        {"rigid-body subtraction alone", false, true, false, false, false, {"sur"}},
        {"SUBOPT with subtraction", false, true, false, false, true, {"sur", "rbo"}},
        {"SUBOPT without subtraction", true, false, false, false, true, {"sur"}},
        {"a grid of the surface", false, false, true, false, false, {"sur_grd"}},
        {"a grid with XHITOUT YES", false, false, true, true, false, {}},
        {"nothing to write", false, false, false, false, false, {}},
    };
    for (const KindCase& c : cases) {
        CovDriverRun t;
        if (c.fit) t.fitzrn(1);
        if (c.subtract) {
            t.ctx.fitopts.rbsub[2] = 1;
            t.ctx.outopts.subtany = 1;
        }
        if (c.grid1) {
            t.ctx.surftab.hitsel[3] = 1;
            t.ctx.outopts.hitselany = 1;
            t.hit(103, 1);
        }
        t.ctx.paramcopy.xhitout = c.xhitout ? 1 : 0;
        t.ctx.iparam[38] = c.subopt ? 1 : 0;
        t.covwriterun();
        std::set<std::string> want;
        for (const std::string& k : c.kinds)
            for (int lc : {1, 2}) want.insert("job_cov_" + k + "_c00" + std::to_string(lc) + ".seq");
        EXPECT_EQ(t.seqfiles(), want) << c.what;
    }
}

// Kind 4 writes the motion with polynomial flag 1: an XY fit's constant term stays out of
// the z decenter there, while kind 1 carries it with the polynomial.
TEST(CovWrite, RigidBodyFileTakesNoPolynomialPiston)
{
    CovDriverRun t;
    t.fitslot(1, 40, 2, 2, 20.0, [](int p, int) { return p == 0 ? 2.0 : 0.0; });
    t.ctx.outopts.fitany = 1;
    t.ctx.fitopts.rbsub[1] = 1;
    t.ctx.outopts.subtany = 1;
    t.ctx.iparam[38] = 1;
    t.covwriterun();
    auto zde = [&](const std::string& leaf) {
        for (const std::string& l : t.lines(t.path(leaf)))
            if (l.rfind("zde S005", 0) == 0) return testing::seqvalue(l);
        return -1.0;
    };
    EXPECT_NEAR(zde("job_cov_sur_c002.seq"), 2.0 * 6.328e-4, 1e-15);
    EXPECT_EQ(zde("job_cov_rbo_c002.seq"), 0.0);
}

TEST(CovWrite, HitMapLoopByDataKind)
{
    struct LoopCase {
        const char* what;
        int datakind, rbsub, powsub;
        std::vector<std::string> blocks;
    };
    const LoopCase cases[] = {
        {"diffractive data", 9, 1, 0, {}},
        {"modified data with SUBT ALL", 2, 1, 0, {"RB", "GRD", "GR2"}},
        {"modified data with ROC1D", 2, -1, 3, {"RB", "GRD", "GR2"}},
        {"modified data without subtraction", 2, -1, 0, {"GRD", "GR2"}},
        {"input data", 1, 1, 0, {"GRD", "GR2"}},
    };
    for (const LoopCase& c : cases) {
        CovDriverRun t;
        t.ctx.surftab.hitsel[5] = 1;
        t.ctx.outopts.hitselany = 1;
        t.ctx.outopts.subtany = 1;
        t.ctx.fitopts.rbsub[5] = c.rbsub;
        t.ctx.fitopts.powsub[5] = c.powsub;
        t.hit(105, c.datakind);
        t.covwriterun();
        for (const char* leaf : {"job_cov_sur_c001.seq", "job_cov_sur_grd_c001.seq"}) {
            const Blocks b = t.blocks(leaf);
            ASSERT_EQ(b.size(), 5u) << c.what;  // the datum slot is skipped
            EXPECT_EQ(b[4], c.blocks) << c.what << " " << leaf;
            EXPECT_EQ(b[0], std::vector<std::string>{"RB"}) << c.what;
        }
    }
}

// A surface of optic number 0 would be addressed as S000, CODE V's object surface: its
// commands are left out, with one warning naming its SID.
TEST(CovWrite, OpticNumberZeroIsPassedOverWithAWarning)
{
    CovDriverRun t;
    t.ctx.outopts.subtany = 1;
    t.ctx.surftab.opticid[2] = 0;
    t.covwriterun();
    for (int lc : {1, 2}) {
        const std::string leaf = "job_cov_sur_c00" + std::to_string(lc) + ".seq";
        EXPECT_EQ(t.blocks(leaf).size(), 4u) << leaf;  // slots 1, 3, 4, 5
        for (const std::string& l : t.lines(t.path(leaf))) EXPECT_EQ(l.find("S000"), std::string::npos) << l;
    }
    int warned = 0;
    for (const std::string& w : t.warnings()) warned += w == "   NO commands written for SID=         102" ? 1 : 0;
    EXPECT_EQ(warned, 1);
}

// Path-difference files per lens: first and second surface with OPDPRM1 SURF2; the fitted
// path differences with their sign turned, the birefringence with its own.
TEST(CovWrite, PathDifferenceFilesPerLens)
{
    for (SolType sol : {SolType::Dnde, SolType::Bire}) {
        CovDriverRun t;
        t.ctx.runcontrol.soltype = sol;
        t.ctx.runcontrol.dispcomp = DispComp::Sag;  // not read on these runs
        t.ctx.cardcounts.lens = 2;
        t.ctx.lenstab.sid1[1] = 1, t.ctx.lenstab.sid2[1] = 2;
        t.ctx.lenstab.sid1[2] = 3, t.ctx.lenstab.sid2[2] = 4;
        t.ctx.opdopt.dndtmeth = DndtMethod::Surf2;
        for (int s = 1; s <= 4; ++s) t.fitzrn(s);
        t.ctx.fitopts.rbsub[1] = 1;  // no motion in these files
        t.ctx.outopts.subtany = 1;
        t.covwriterun();
        EXPECT_EQ(t.seqfiles(), (std::set<std::string>{"job_cov_opd_c001.seq", "job_cov_opd_c002.seq"}));
        const Blocks b = t.blocks("job_cov_opd_c002.seq");
        EXPECT_EQ(b, Blocks(4, {"INT"}));
        const std::string stem = sol == SolType::Bire ? "job_bir_zrn_s" : "job_opd_zrn_s";
        const double scale = sol == SolType::Bire ? 6328.0 : -1.0;
        for (int s = 1; s <= 4; ++s) {
            const testing::CovIntFile f = testing::readintfile(t.lines(t.path(stem + "00" + std::to_string(4 + s) + "_c002.int")));
            ASSERT_TRUE(f.ok) << s;
            // Place 0 is the piston's cosine, place 2 the x tilt's.
            EXPECT_NEAR(f.values[0], scale * (1e-3 * s + 1e-5), 1e-12) << s;
            EXPECT_NEAR(f.values[1], scale * (1e-3 * s + 2e-4 + 1e-5), 1e-12) << s;
        }
    }
}

TEST(CovWrite, FirstSurfacesOnlyWithSurf1)
{
    CovDriverRun t;
    t.ctx.runcontrol.soltype = SolType::Dnds;
    t.ctx.cardcounts.lens = 2;
    t.ctx.lenstab.sid1[1] = 1, t.ctx.lenstab.sid2[1] = 2;
    t.ctx.lenstab.sid1[2] = 3, t.ctx.lenstab.sid2[2] = 4;
    t.ctx.opdopt.dndtmeth = DndtMethod::Surf1;
    t.fitzrn(1);
    t.ctx.surftab.hitsel[3] = 1;
    t.ctx.outopts.hitselany = 1;
    t.hit(103, 6);
    t.hit(103, 8);
    t.covwriterun();
    EXPECT_EQ(t.blocks("job_cov_opd_c001.seq"), (Blocks{{"INT"}, {"GRD", "GRD"}}));
    EXPECT_EQ(t.blocks("job_cov_opd_grd_c001.seq"), (Blocks{{"INT"}, {"GRD", "GRD"}}));
}

// XHITOUT YES: no grid file of the surfaces, while the path-difference grid files are kept.
TEST(CovWrite, XhitoutDropsKind2AndKeepsKind12)
{
    CovDriverRun surf;
    surf.ctx.surftab.hitsel[1] = 1;
    surf.ctx.outopts.hitselany = 1;
    surf.ctx.paramcopy.xhitout = 1;
    surf.hit(101, 1);
    surf.covwriterun();
    EXPECT_TRUE(surf.seqfiles().empty());

    CovDriverRun lens;
    lens.ctx.runcontrol.soltype = SolType::Dnds;
    lens.ctx.cardcounts.lens = 1;
    lens.ctx.lenstab.sid1[1] = 1;
    lens.ctx.surftab.hitsel[1] = 1;
    lens.ctx.outopts.hitselany = 1;
    lens.ctx.paramcopy.xhitout = 1;
    lens.hit(101, 6);
    lens.covwriterun();
    EXPECT_EQ(lens.seqfiles(), (std::set<std::string>{"job_cov_opd_grd_c001.seq", "job_cov_opd_grd_c002.seq"}));
    // No grid files exist: the attachment writes nothing.
    EXPECT_EQ(lens.blocks("job_cov_opd_grd_c002.seq"), Blocks(1));
    const Lines l = lens.lines(lens.path("job_cov_opd_grd_c002.seq"));
    EXPECT_TRUE(testing::contains(l, "! " + padto("Case 2", 60)));
    EXPECT_FALSE(testing::contains(l, "! " + padto("Case 1", 60)));
}

}  // namespace
}  // namespace marvex
