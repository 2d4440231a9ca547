// The system wavefront plots: file names by stage, model and case; the wavefront handed
// to the plotting layer in the normalisation of the printed coefficients; the PNG files of
// both plot routines; and the plot mesh as NASTRAN bulk data, read back through the
// engine's own bulk-data reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "../model/bulkreadback.hpp"
#include "../support/pngimage.hpp"
#include "syswfe/plotwfe.hpp"
#include "syswfefixture.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex::testing {
namespace {

// The job name ends at its first blank. Cases are padded to three digits and models to two, and
// larger numbers simply grow. A combined stage says COMB only when the model number is 0; with
// model 2 it gives L02.
TEST(WfePlots, FileNamesByStageModelAndCase)
{
    struct Name {
        bool mesh;
        WfeStage stage;
        int lomno, icase;
        const char* want;
    };
    const Name names[] = {
        {false, WfeStage::Input, 1, 1, "job_wfe_c001_L01.png"},
        {false, WfeStage::Corrected, 3, 12, "job_wfe_c012_L03_corr.png"},
        {false, WfeStage::Combined, 0, 5, "job_wfe_c005_COMB.png"},
        {false, WfeStage::CombinedCorr, 0, 5, "job_wfe_c005_COMB_corr.png"},
        {false, WfeStage::Combined, 2, 5, "job_wfe_c005_L02.png"},
        {false, WfeStage::Input, 100, 1000, "job_wfe_c1000_L100.png"},
        {true, WfeStage::Input, 7, 3, "job_wfe_c003_mesh_L07.png"},
        {true, WfeStage::Corrected, 7, 3, "job_wfe_c003_mesh_L07_corr.png"},
        {true, WfeStage::Combined, 0, 3, "job_wfe_c003_mesh_COMB.png"},
        {true, WfeStage::CombinedCorr, 0, 3, "job_wfe_c003_mesh_COMB_corr.png"},
        {true, WfeStage::Input, 100, 1000, "job_wfe_c1000_mesh_L100.png"},
    };
    for (const Name& n : names) EXPECT_EQ(wfeplotname("job other", n.mesh, n.stage, n.lomno, n.icase), n.want);
    // Case 1000 and case 100 of model 1 never share a name.
    EXPECT_NE(wfeplotname("job", false, WfeStage::Input, 1, 1000), wfeplotname("job", false, WfeStage::Input, 1, 100));
}

// RMS-normalised Zernike terms (ZRN1): sqrt(n + 1) R for m = 0, sqrt(2(n + 1)) R cos(m t)
// otherwise; the amplitude form (ZRN) is R itself.
TEST(WfePlots, PlottedWavefrontIsTheNormalisedTerm)
{
    // One term to plot alone, with the factor its type puts on the bare Zernike polynomial.
    struct Term {
        int type, n, m;
        bool sine;
        double norm;
    };
    const Term terms[] = {{11, 2, 0, false, std::sqrt(3.0)}, {11, 2, 2, false, std::sqrt(6.0)}, {11, 3, 1, true, std::sqrt(8.0)},
                          {10, 2, 2, false, 1.0}, {10, 3, 1, true, 1.0}};
    for (const Term& t : terms) {
        SCOPED_TRACE(std::to_string(t.type) + " " + std::to_string(t.n) + " " + std::to_string(t.m));
        SysWfeRun r;
        // The fit has to be set before columns() and wfeplotmesh are called, and N = 3 is needed
        // for the terms with n = 3.
        r.ctx.sysopt.fitwfe = t.type;
        r.ctx.sysopt.fitn = 3;
        r.ctx.sysopt.fitm = 3;
        const SysColumns cols = r.columns();
        int col = 0;
        for (int k = 1; k <= cols.nzpsys; ++k)
            if (cols.n(k) == t.n && cols.m(k) == t.m) col = 2 * k - (t.sine ? 0 : 1);
        // A term that was not found leaves col at 0, and the index col - 1 below would be out of
        // range.
        ASSERT_GT(col, 0);
        std::vector<double> coef(static_cast<std::size_t>(cols.ncol), 0.0);
        coef[static_cast<std::size_t>(col - 1)] = 0.5;
        const WfePlotMesh mesh = wfeplotmesh(r.ctx);
        const std::vector<double> v = wfeplotvalues(mesh, cols, coef, 1);
        ASSERT_EQ(v.size(), mesh.xyz.size());
        for (std::size_t i = 0; i < mesh.xyz.size(); ++i) {
            // At the centre the angle has no meaning, but atan2(0, 0) gives 0 and the radial part
            // of the terms with m > 0 is 0 there, so the comparison holds.
            const double x = mesh.xyz[i][0], y = mesh.xyz[i][1], rr = std::hypot(x, y), th = std::atan2(y, x);
            double radial = 0.0;
            // The radial polynomials written out by hand, independent of the code under test. Each
            // is 1 at the rim, for example 3 - 2 for n = 3, m = 1.
            if (t.n == 2 && t.m == 0) radial = 2 * rr * rr - 1;
            if (t.n == 2 && t.m == 2) radial = rr * rr;
            if (t.n == 3 && t.m == 1) radial = 3 * rr * rr * rr - 2 * rr;
            const double ang = t.m == 0 ? 1.0 : t.sine ? std::sin(t.m * th) : std::cos(t.m * th);
            EXPECT_NEAR(v[i], 0.5 * t.norm * radial * ang, 1e-12) << x << " " << y;
        }
    }
}

// Two load cases with one term each, so that their plots are not flat.
struct WfePlotRun : SysWfeRun {
    SysColumns cols;
    std::vector<double> coef;
    WfePlotRun()
    {
        // The job name carries the temporary directory, so the plots are written there and go away
        // with it.
        ctx.jobname = dir.file("job");
        cols = columns();
        // The cases lie one after the other, ncol values each: column k of case c is at (c - 1) *
        // ncol + k - 1. Index 4 is therefore column 5 of case 1, and ncol + 6 is column 7 of case
        // 2.
        coef.assign(static_cast<std::size_t>(cols.ncol) * 2, 0.0);
        coef[4] = 0.3;                                                // case 1: defocus
        coef[static_cast<std::size_t>(cols.ncol) + 6] = 0.2;          // case 2: astigmatism
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }
};

TEST(WfePlots, PlotWfeWritesOnePngPerCase)
{
    WfePlotRun r;
    plotwfe(r.ctx, WfeStage::Input, 2, r.cols, r.coef, 1.0, 3);
    for (const char* name : {"job_wfe_c001_L03.png", "job_wfe_c002_L03.png"}) {
        SCOPED_TRACE(name);
        const PngImage img = readpng(r.dir.file(name));
        ASSERT_TRUE(img.ok);
        // A picture of a single colour would mean that a file was written but nothing drawn.
        EXPECT_FALSE(img.onecolour());
    }
    EXPECT_FALSE(r.exists("job_wfe.bdf"));
    // A flat wavefront (all coefficients 0) still gives its page.
    std::fill(r.coef.begin(), r.coef.end(), 0.0);
    // With equal values over the whole mesh the colour scale has no range, and the plot must still
    // be finished.
    plotwfe(r.ctx, WfeStage::Combined, 1, r.cols, r.coef, 1.0, 0);
    EXPECT_TRUE(readpng(r.dir.file("job_wfe_c001_COMB.png")).ok);
}

TEST(WfePlots, PlotMeshBulkDataFile)
{
    struct Prog {
        FeaProg prog;
        int outfp;
        bool written;
    };
    // The mesh file needs both NASTRAN as the finite element program and iparam[55] set to 1; the
    // other two runs each lack one of them.
    for (const Prog& p : {Prog{FeaProg::Nastran, 1, true}, Prog{FeaProg::Ansys, 1, false}, Prog{FeaProg::Nastran, 0, false}}) {
        WfePlotRun r;
        r.ctx.runcontrol.feaprog = p.prog;
        r.ctx.iparam[55] = p.outfp;
        plotwfe(r.ctx, WfeStage::Input, 1, r.cols, r.coef, 1.0, 1);
        ASSERT_EQ(r.exists("job_wfe.bdf"), p.written);
        if (!p.written) continue;
        // The mesh is built again from the same settings, which gives the counts to expect in the
        // file.
        const WfePlotMesh mesh = wfeplotmesh(r.ctx);
        const std::vector<std::string> lines = splitlines(SysWfeRun::slurp(r.dir.file("job_wfe.bdf")));
        const std::size_t ne = mesh.elems.size(), nn = mesh.xyz.size();
        // One line per card, with the triangles ahead of the grid points, and nothing else in the
        // file.
        ASSERT_EQ(lines.size(), ne + nn);
        for (std::size_t i = 0; i < ne; ++i) EXPECT_EQ(lines[i].substr(0, 8), "CTRIA3  ");
        for (std::size_t i = ne; i < ne + nn; ++i) {
            EXPECT_EQ(lines[i].substr(0, 8), "GRID    ");
            // Six fields of 8 characters: the card name, the id, the coordinate system and three
            // coordinates.
            EXPECT_EQ(lines[i].size(), 48u);
        }
        // The engine's reader reads every card back.
        RunContext back;
        const test::BulkBack b = test::readbulkback(back, r.dir.file("job_wfe.bdf"), false);
        ASSERT_EQ(b.grids.size(), nn);
        ASSERT_EQ(b.elems.size(), ne);
        std::map<int, Vec3> at;
        for (const GridCard& g : b.grids) {
            // The mesh is the unit disk; the margin allows for coordinates rounded to fit 8
            // characters.
            EXPECT_LE(std::hypot(g.xyz[0], g.xyz[1]), 1.0 + 1e-5);
            EXPECT_EQ(g.cp, 0);
            // Kept by id because the elements name their corners by grid id, not by position in
            // the file.
            at[g.gid] = g.xyz;
        }
        double area = 0.0;
        for (const NasElemCard& e : b.elems) {
            EXPECT_EQ(e.pid, 1);
            // at() throws when an element names a grid that is not in the file, so a broken
            // reference fails the test.
            const Vec3 a = at.at(e.g[0]), bb = at.at(e.g[1]), c = at.at(e.g[2]);
            // Half the cross product of two edges; the absolute value makes the sum independent of
            // the order of the corners.
            area += 0.5 * std::fabs((bb[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (bb[1] - a[1]));
        }
        // The triangles must cover the unit disk once. Straight edges cut off a little at the rim,
        // hence the one percent; a missing or doubled part of the mesh would exceed it.
        EXPECT_NEAR(area, std::numbers::pi, 0.01 * std::numbers::pi);
        // Written again unchanged by a later call.
        const std::string first = SysWfeRun::slurp(r.dir.file("job_wfe.bdf"));
        // Another model number gives new plots but the same mesh, so the file must not grow or
        // change.
        plotwfe(r.ctx, WfeStage::Input, 1, r.cols, r.coef, 1.0, 2);
        EXPECT_EQ(SysWfeRun::slurp(r.dir.file("job_wfe.bdf")), first);
    }
}

TEST(WfePlots, MeshPlotsNameTheStage)
{
    WfePlotRun r;
    // Turns on the plots made by wfemesh, whose names carry "mesh" and so stay apart from those of
    // plotwfe.
    r.ctx.sysopt.wfemesh = 1;
    std::vector<double> rms(4, 0.0);
    wfemesh(r.ctx, WfeStage::Input, 2, r.cols, r.coef, 1.0, 4, rms);
    // Model number 0 with the combined stage gives the COMB names, so these files do not overwrite
    // those of model 4.
    wfemesh(r.ctx, WfeStage::Combined, 2, r.cols, r.coef, 1.0, 0, rms);
    for (const char* name : {"job_wfe_c001_mesh_L04.png", "job_wfe_c002_mesh_L04.png", "job_wfe_c001_mesh_COMB.png",
                             "job_wfe_c002_mesh_COMB.png"}) {
        SCOPED_TRACE(name);
        const PngImage img = readpng(r.dir.file(name));
        ASSERT_TRUE(img.ok);
        EXPECT_FALSE(img.onecolour());
    }
}

}  // namespace
}  // namespace marvex::testing
