// Hit-map visualisation: the NASTRAN, ANSYS and COSMOS meshes of a map with their node
// and element numbering, the post-processor result files, the coordinate system card,
// large maps, runs without a visualisation format, file names, and the PNG plot of a map
// read through the hit-map reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/pngimage.hpp"
#include "capfixture.hpp"
#include "cases/hitviz.hpp"
#include "cases/readhitmap.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing {
namespace {

namespace fs = std::filesystem;

// Writes a small constant map through hitvizopen and hitvizwrite and compares the mesh and result
// files with the layouts of three finite element programs. VizRun builds the map entry, its
// geometry and its values; a test may then change the program, the coordinate system or single
// pixels before calling write, and reads the files back by suffix. The last test takes the longer
// path instead, from a text map through readhitmap to the files or the PNG plot.
struct VizRun : CapRun {
    HitEntry e;
    HitGeom geo;
    std::vector<double> grid;

    VizRun(int nx = 3, int ny = 2)
    {
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.runcontrol.feapost = FeaPost::Patran;
        ctx.solreals.wavelength = 0.5;
        e.hiid = 1;
        e.nx = nx, e.ny = ny, e.xo = 0, e.xe = 10.0 * (nx - 1), e.yo = 0, e.ye = 5.0 * (ny - 1), e.scale = 1.0;
        // The geometry is worked out from the entry here, so the map's size goes in through the
        // constructor; changing nx or the extent later would leave geo and grid behind.
        EXPECT_EQ(hitgeometry(e, geo), "");
        grid.assign(static_cast<std::size_t>(nx * ny), 2.0);
    }
    std::vector<std::string> write(int mode = 1, int slot = 4)
    {
        EXPECT_TRUE(hitvizopen(ctx, mode, e.hiid));
        hitvizwrite(ctx, e, slot, geo, grid, hitnodatalim(e));
        // Both channels are closed before a test reads the files, so that the lines are complete
        // on disk.
        ctx.io.close(ctx.units.arrbdf);
        ctx.io.close(ctx.units.arrnod);
        return {};
    }
    std::vector<std::string> file(const std::string& suffix) { return lines(dir.file("job" + suffix)); }
};

int countprefix(const std::vector<std::string>& l, const std::string& p)
{
    int n = 0;
    // Each comparison adds 0 or 1; a line shorter than the prefix does not match.
    for (const auto& s : l) n += s.compare(0, p.size(), p) == 0;
    return n;
}

TEST(HitViz, NastranMeshOfAThreeByTwoMapOnSlotFour)
{
    VizRun r;
    // Values run along a row first: with three columns, row 2 and column 2 give index 3 * 1 + 1 =
    // 4.
    r.grid[4] = 32767.0;  // row 2, column 2 has no data
    r.write();
    const auto bdf = r.file("_vis_dh001.bdf");
    ASSERT_FALSE(bdf.empty());
    EXPECT_EQ(bdf[0], "$ Input HitMap Visualization model files");
    EXPECT_EQ(countprefix(bdf, "CORD2R"), 0);  // hitcid 0
    // Node ids are slot * 1000000 + row * 1000 + column, so slot 4, row 1, column 1 is 4001001.
    // All six nodes are written, even the one without data, because the elements need it as a
    // corner.
    EXPECT_EQ(bdf[1].substr(0, 24), "GRID     4001001       0");
    EXPECT_EQ(bdf[6].substr(0, 16), "GRID     4002003");
    // Corners go round the cell, along row 1 and back along row 2; a row-by-row order would give a
    // crossed quad.
    EXPECT_EQ(bdf[7], fmt("(A,6I8)", {"CQUAD4  ", 4000001, 4, 4001001, 4001002, 4002002, 4002001}));
    EXPECT_EQ(bdf[8], fmt("(A,6I8)", {"CQUAD4  ", 4000002, 4, 4001002, 4001003, 4002003, 4002002}));
    const auto nod = r.file("_vis_dh001.nod");
    ASSERT_EQ(nod.size(), 4U + 5U);  // the pixel without data has no line
    EXPECT_EQ(nod[0], "! Hitmap Input nodal file");
    // The 6 counts the nodes of the mesh, not the five value lines that follow.
    EXPECT_EQ(nod[1], fmt("(I9,8X,A,12X,A,8X,A,8X,A)", {6, "0", "0.0", "0", "1"}));
    EXPECT_EQ(nod[3], "! Surface=       4");
    EXPECT_EQ(nod[4], fmt("(I8,1PE13.5)", {4001001, 4.0}));  // 2 waves of 0.5
}

TEST(HitViz, LargeMapsAndCoordinateSystems)
{
    // Column 1000 does not fit the three digits kept for it: row 1, column 1000 would get the id
    // of row 2, column 0. Such a map is numbered straight through from 1.
    VizRun r(1000, 2);
    r.e.cid = 7;
    CordEntry c;
    c.id = 7;
    c.origin = {1, 2, 3};
    // The entry names system 7 by id only, so the system has to be in the table before write.
    appendcord(r.ctx.cordtab, c);
    r.write();
    const auto bdf = r.file("_vis_dh001.bdf");
    EXPECT_EQ(countprefix(bdf, "CORD2R"), 1);
    EXPECT_EQ(bdf[1].substr(0, 24), "CORD2R         7       0");
    EXPECT_EQ(bdf[2].substr(0, 8), "+       ");
    // The CORD2R card takes two lines, which moves the first node from index 1 to index 3.
    EXPECT_EQ(bdf[3].substr(0, 24), "GRID           1       7");
    EXPECT_EQ(countprefix(bdf, "GRID"), 2000);
    EXPECT_EQ(countprefix(bdf, "CQUAD4"), 999);
    // One row of cells gives 999 elements. The last joins columns 999 and 1000, whose nodes in row
    // 2 are 1000 + 999 and 1000 + 1000.
    EXPECT_EQ(bdf.back(), fmt("(A,6I8)", {"CQUAD4  ", 999, 4, 999, 1000, 2000, 1999}));
}

TEST(HitViz, AnsysAndCosmosFilesAndRunsWithoutAFormat)
{
    {
        VizRun r;
        r.ctx.runcontrol.feaprog = FeaProg::Ansys;
        r.ctx.runcontrol.feapost = FeaPost::Ansys;
        // Mode 2 changes the name from dh to ah, and slot 1 makes the first node 1001001.
        r.write(2, 1);
        const auto prp = r.file("_vis_ah001.prp");
        ASSERT_GE(prp.size(), 3U);
        EXPECT_EQ(prp[0], " /PREP7");
        EXPECT_EQ(prp[2].substr(0, 12), "N,  1001001,");
        EXPECT_EQ(countprefix(prp, "EN,"), 2);
        const auto nod = r.file("_vis_ah001.nod");
        EXPECT_EQ(nod[0], " /post1");
        EXPECT_EQ(nod[6], fmt("(A,I9,A,1PE13.5)", {"dnsol,", 1001001, ",temp,,", 4.0}));
    }
    {
        VizRun r;
        r.ctx.runcontrol.feaprog = FeaProg::Cosmos;
        r.ctx.runcontrol.feapost = FeaPost::Cosmos;
        r.write();
        const auto gfm = r.file("_vis_dh001.gfm");
        EXPECT_EQ(gfm[0], "C* Viz Nodes in hitmat coord sys =   0");
        // COSMOS nodes count from 1 even on this small map, without the slot in the number.
        EXPECT_EQ(gfm[1].substr(0, 9), "ND,     1");
        EXPECT_EQ(countprefix(gfm, "EL,"), 2);
        const auto nod = r.file("_vis_dh001.nod");
        EXPECT_EQ(nod[0], fmt("(3I8)", {6, 0, 1}));
        EXPECT_EQ(nod[2], fmt("(I8,1PE11.3)", {1, 4.0}));
    }
    {
        VizRun r;
        r.ctx.runcontrol.feaprog = FeaProg::Abaqus;  // ABAQUS: no visualisation format
        EXPECT_FALSE(hitvizopen(r.ctx, 1, 1));
        EXPECT_FALSE(fs::exists(r.dir.file("job_vis_dh001.nod")));
    }
    VizRun r;
    // Three digits are a minimum: 7 is padded to 007, while 12345 is written in full.
    EXPECT_EQ(hitvizstem(r.ctx, 1, 12345), r.dir.file("job") + "_vis_dh12345");
    EXPECT_EQ(hitvizstem(r.ctx, 2, 7), r.dir.file("job") + "_vis_ah007");
}

TEST(HitViz, ReaderWritesTheVisualisationFilesAndThePlot)
{
    for (HitVis viz : {HitVis::Files, HitVis::Png}) {
        CapRun r;
        r.ctx.distsel.hit = DataSource::Data;
        r.ctx.runcontrol.feaprog = FeaProg::Nastran;
        r.ctx.runcontrol.feapost = FeaPost::Patran;
        std::vector<std::string> l;
        for (int j = 0; j < 11; ++j) {
            std::string line;
            // Values rise from 0 to 0.001 * (10 + 20) = 0.03 across the map, so the plot has a
            // full range to colour.
            for (int i = 0; i < 11; ++i) line += " " + std::to_string(0.001 * (i + 2 * j));
            l.push_back(line);
        }
        r.input("map.csv", l);
        HitInp& h = r.ctx.distinp.hitinp;
        r.ctx.cardcounts.dhinp = 1;
        h.lid[1] = 1, h.sid[1] = kCapSid, h.format[1] = HitFormat::Csv, h.wavelength[1] = 1.0, h.nodata[1] = 32767.0;
        // The extent of 30 each way goes past the cap's outermost ring at radius 25.
        h.nx[1] = 11, h.ny[1] = 11, h.x0[1] = -30, h.x1[1] = 30, h.y0[1] = -30, h.y1[1] = 30;
        h.cid[1] = -kCapSid, h.vis[1] = viz;
        h.file.set(1, r.dir.file("map.csv"));
        readhitmap(r.ctx, r.tab, r.ds.grids, 1);
        if (viz == HitVis::Files) {
            EXPECT_EQ(countprefix(r.lines(r.dir.file("job_vis_dh001.bdf")), "GRID"), 121);
            // This run asks for files only, so the plot checks below are left to the PNG run.
            continue;
        }
        const PngImage img = readpng(r.dir.file("job_sur_plt_s001_h001_hit_dh-inp.png"));
        ASSERT_TRUE(img.ok);
        EXPECT_FALSE(img.onecolour());
        // The map runs over the whole colour table: its low and its high colours are drawn.
        double lo = 1.0, hi = 0.0;
        for (int y = 0; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3) {
                double d = 0.0;
                const double t = tableposition(img.at(x, y), &d);
                // Pixels too far from the table's colours are left out, so they cannot widen the
                // range found.
                if (d > 2.0) continue;
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
        EXPECT_LT(lo, 0.1);
        EXPECT_GT(hi, 0.9);
    }
}

}  // namespace
}  // namespace marvex
