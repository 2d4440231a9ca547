// Hit-map cases on a spherical cap of 81 nodes: one analytic plane written in each of the
// six layouts comes back at the nodes to interpolation accuracy; header geometry, normal
// component, maps of one id, nodes without data and their weights (disturbances only),
// the pixel geometry and interpolation rules, and the stops on bad maps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "capfixture.hpp"
#include "cases/hitmapgrid.hpp"
#include "cases/readhitmap.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing {
namespace {

// A plane is reproduced exactly by linear and bilinear interpolation, so the tests can compare
// node values to about 1e-12. At the first pixel (-30, -25) it is 0.01 - 0.06 + 0.075 = 0.025.
double readhitmap_plane(double x, double y) { return 0.01 + 0.002 * x - 0.003 * y; }

// A 13 x 11 map over x -30..30, y -25..25 (pixel centres 5 apart).
constexpr int kNx = 13, kNy = 11;
// Pixel numbers count from 1: px(1) = -30, px(7) = 0 and px(13) = 30.
double px(int i) { return -30.0 + 5.0 * (i - 1); }
double py(int j) { return -25.0 + 5.0 * (j - 1); }

// Writes the map with i running fastest and no header. Columns from nodatafrom on hold the nodata
// value: the default 99 lies beyond the 13 columns and blanks none, 10 blanks x = 15 and up, and 1
// blanks the whole map.
std::vector<std::string> freevalues(double nodata = 0.0, int nodatafrom = 99)
{
    std::vector<std::string> l;
    std::string line;
    int n = 0;
    for (int j = 1; j <= kNy; ++j)
        for (int i = 1; i <= kNx; ++i) {
            line += fmt("(1X,1PE16.8)", {i >= nodatafrom ? nodata : readhitmap_plane(px(i), py(j))});
            // Six values go on a line. The 143 values fill 23 lines and leave 5 over, which the
            // check after the loops writes out as a short last line.
            if (++n % 6 == 0) l.push_back(line), line.clear();
        }
    if (!line.empty()) l.push_back(line);
    return l;
}

// Each layout gets its own header, and Csv and Xyd get none. All of them carry the same plane on
// the same pixels, so one set of expected node values serves for every layout.
std::vector<std::string> readhitmap_layout(HitFormat format)
{
    std::vector<std::string> l;
    switch (format) {
    // The WVL and SSZ values here must not affect the result while the entry's flag is 0: the
    // layout test still expects the card's scale of 2.
    case HitFormat::Grdint: l = {"Plane test map", "GRD 13 11 SUR WVL 0.6328 SSZ 1 NDA 32767"}; break;
    case HitFormat::Oasis: l = {"Oasis plane", "1 13 11 5.0 5.0 -30.0 -25.0 32767"}; break;
    case HitFormat::Zdat: l = {"13 11 5.0 5.0 0 0.0 0.0"}; break;
    case HitFormat::Zgarr: l = {"ZGARR plane", "GSIZ 13 11", "gdat"}; break;
    default: break;
    }
    // These two layouts hold one pixel per line, with further numbers behind the value. A reader
    // that took those numbers as data would shift every later pixel.
    if (format == HitFormat::Zdat || format == HitFormat::Zgarr) {
        int n = 0;
        for (int j = 1; j <= kNy; ++j)
            for (int i = 1; i <= kNx; ++i)
                l.push_back((format == HitFormat::Zgarr ? "DATA" + std::to_string(++n) + " " : std::string()) +
                            fmt("(1PE16.8)", {readhitmap_plane(px(i), py(j))}) + (format == HitFormat::Zdat ? " 7 8" : " 9"));
        return l;
    }
    if (format == HitFormat::Xyd) {
        // The third A in the format needs a text of its own, hence the empty string after the
        // value.
        for (int j = 1; j <= kNy; ++j)
            for (int i = 1; i <= kNx; ++i) l.push_back(fmt("(3(1PE16.8,A))", {px(i), ",", py(j), ",", readhitmap_plane(px(i), py(j)), ""}));
        return l;
    }
    for (const std::string& s : freevalues()) l.push_back(s);
    return l;
}

struct HitRun : CapRun {
    // Switches on hit-map data for disturbances only; a test of actuator maps has to set
    // actctl.hit as well.
    HitRun() { ctx.distsel.hit = DataSource::Data; }
    // An entry of the 13 x 11 map with the card giving the grid.
    std::size_t entry(int hiid, HitFormat format, const std::string& file, double scale = 2.0, int mode = 1)
    {
        // Mode 1 fills the disturbance cards, any other mode the actuator cards.
        HitInp& h = (mode == 1 ? ctx.distinp : ctx.actinp).hitinp;
        // A reference, so the increment below also raises the card count in the context. The first
        // entry gets k = 1 and slot 0 stays unused.
        int& n = mode == 1 ? ctx.cardcounts.dhinp : ctx.cardcounts.ahinp;
        auto k = static_cast<std::size_t>(++n);
        h.lid[k] = hiid, h.sid[k] = kCapSid, h.comp[k] = DispComp::Sag, h.format[k] = format;
        // The wavelength field carries the scale factor. The param value goes through float first,
        // so it is the single-precision 0.05 and not the double one.
        h.wavelength[k] = scale, h.nodata[k] = 32767.0, h.param[k] = static_cast<double>(0.05f), h.grid[k] = HitPlace::Center;
        // With Center the extents are the positions of the outer pixel centres, so the spacing is
        // 60 / 12 = 5 in x and 50 / 10 = 5 in y, matching px and py.
        h.nx[k] = kNx, h.ny[k] = kNy, h.x0[k] = -30, h.x1[k] = 30, h.y0[k] = -25, h.y1[k] = 25;
        // Flag 0 keeps the geometry given on this card. Tests that want it from the file's header
        // set the flag to 1 afterwards.
        h.cid[k] = -kCapSid, h.vis[k] = HitVis::None, h.flag[k] = 0;
        h.file.set(k, dir.file(file));
        return k;
    }
};

TEST(ReadHitMap, EveryLayoutOfAPlaneComesBackAtTheNodes)
{
    for (HitFormat format : {HitFormat::Grdint, HitFormat::Oasis, HitFormat::Zdat, HitFormat::Zgarr, HitFormat::Csv, HitFormat::Xyd}) {
        HitRun r;
        r.input("map.dat", readhitmap_layout(format));
        r.entry(5, format, "map.dat");
        readhitmap(r.ctx, r.tab, r.ds.grids, 1);
        ASSERT_EQ(r.ctx.casecnt.ndt, 1) << codeof(format);
        const CaseRow& c = r.tab.row(1);
        EXPECT_EQ(c.subcase, 5);
        EXPECT_EQ(c.srctype, srctype::kHit);
        EXPECT_EQ(rtrim(c.title), "Interferogram Input to Surface");
        EXPECT_DOUBLE_EQ(c.scaleinp, 2.0);
        // The subtitle comes from the line before the header line and the label from the header
        // line itself; layouts without a header leave the subtitle blank.
        if (format == HitFormat::Grdint) { EXPECT_EQ(rtrim(c.subtitle), "Plane test map"); }
        if (format == HitFormat::Oasis) { EXPECT_EQ(rtrim(c.label), "1 13 11 5.0 5.0 -30.0 -25.0 32767"); }
        if (format == HitFormat::Csv || format == HitFormat::Xyd) { EXPECT_EQ(rtrim(c.subtitle), ""); }
        auto rec = r.records();
        ASSERT_EQ(rec.size(), 81U) << codeof(format);
        for (std::int64_t e = 1; e <= 81; ++e) {
            const auto v = at(rec, 1, e);
            EXPECT_NEAR(v[2], 2.0 * readhitmap_plane(r.xyz(e)[0], r.xyz(e)[1]), 1e-12) << "layout " << codeof(format) << " entry " << e;
            // A sag map moves the node along the third component only, so the first stays exactly
            // zero.
            EXPECT_EQ(v[0], 0.0);
        }
        // Every node found data, so the weights keep their even share of 1/81.
        EXPECT_DOUBLE_EQ(r.ds.grids.gridwt[40][0], 1.0 / 81.0);
    }
}

TEST(ReadHitMap, GrdintHeaderGivesGridExtentsNoDataAndScale)
{
    HitRun r;
    r.ctx.runcontrol.lenunit = LenUnit::Mm;  // MM
    std::vector<std::string> l = {"Header geometry", "GRD   13    11 WFR WVL 0.5 SSZ 2 NDA 32767"};
    for (const std::string& s : freevalues()) l.push_back(s);
    r.input("hdr.int", l);
    const std::size_t k = r.entry(6, HitFormat::Grdint, "hdr.int");
    HitInp& h = r.ctx.distinp.hitinp;
    h.flag[k] = 1;
    // Cleared so that the sizes and extents checked after the call can only have come from the
    // file and the surface.
    h.nx[k] = h.ny[k] = 0;
    h.x0[k] = h.x1[k] = h.y0[k] = h.y1[k] = 0.0;
    readhitmap(r.ctx, r.tab, r.ds.grids, 1);
    EXPECT_EQ(h.nx[k], 13);
    EXPECT_EQ(h.ny[k], 11);
    // The GRD line gives no extents, so the map is stretched over the surface's own half widths,
    // taken from nodemax.
    const double X = r.ds.grids.nodemax[1][5], Y = r.ds.grids.nodemax[1][6];
    EXPECT_DOUBLE_EQ(h.x0[k], -X);
    EXPECT_DOUBLE_EQ(h.y0[k], Y);  // row 1 is the top row
    EXPECT_DOUBLE_EQ(h.y1[k], -Y);
    // WVL 0.5 over SSZ 2 gives 0.25, the 1000 goes with the mm lens unit, and the last 2 is for
    // WFR data: s = 0.000125.
    const double s = 0.5 / 2.0 / 1000.0 / 2.0;  // wavefront data are halved
    EXPECT_DOUBLE_EQ(h.wavelength[k], s);
    // The card's scale is still reported in the case row, but the header's scale has replaced it
    // in the data: the node values below contain s and no factor of 2.
    EXPECT_DOUBLE_EQ(r.tab.row(1).scaleinp, 2.0);  // the card's scale
    // The map now spans -X..X and Y..-Y: pixel (i, j) holds plane(px(i), py(j)).
    const double dx = 2 * X / 12, dy = -2 * Y / 10;
    auto rec = r.records();
    for (std::int64_t e : {1, 20, 60}) {
        // Fractional pixel steps from the first pixel: x = -X gives fi = 0 and x = X gives fi =
        // 12, which the plane sees as -30 and 30. Since dy is negative, fj grows from the top row
        // downwards.
        const double fi = (r.xyz(e)[0] + X) / dx, fj = (r.xyz(e)[1] - Y) / dy;
        EXPECT_NEAR(at(rec, 1, e)[2], s * readhitmap_plane(-30 + 5 * fi, -25 + 5 * fj), 1e-12) << e;
    }
}

// Zemax grids read as Zemax reads them, with the geometry from the header: the first point
// line is the upper left point (largest y), rows run along x and then down, and the
// header's spacings count by their magnitudes.
TEST(ReadHitMap, ZemaxHeadersPutTheFirstRowAtTheTop)
{
    struct Row {
        HitFormat format;
        std::string header;
    };
    // The first two rows differ only in the sign of the spacings and must give the same map.
    const Row rows[] = {
        {HitFormat::Zdat, "13 11 5.0 5.0 0 0.0 0.0"},
        {HitFormat::Zdat, "13 11 -5.0 -5.0 0 0.0 0.0"},
        {HitFormat::Zgarr, "GDAT 13 11 5.0 5.0 0.0 0.0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        HitRun run;
        std::vector<std::string> l = {r.header};
        int n = 0;
        for (int j = 1; j <= kNy; ++j)
            for (int i = 1; i <= kNx; ++i) {
                // Line j = 1 holds the values for y = +25, the reverse of readhitmap_layout, where
                // the first row lies at y = -25. An unflipped read would show up as a wrong sign
                // in the y term.
                const double v = readhitmap_plane(px(i), -py(j));  // the top row first
                // The point numbers start at 0 here but at 1 in readhitmap_layout, and the word
                // before them differs too, so the reader cannot depend on either.
                l.push_back((r.format == HitFormat::Zgarr ? "GARR " + std::to_string(n++) + " " : std::string()) +
                            fmt("(1PE23.16)", {v}) + " 0 0 0");
            }
        run.input("zmx.map", l);
        const std::size_t k = run.entry(3, r.format, "zmx.map", 1.0);
        HitInp& h = run.ctx.distinp.hitinp;
        h.flag[k] = 1;
        h.nx[k] = h.ny[k] = 0;
        h.x0[k] = h.x1[k] = h.y0[k] = h.y1[k] = 0.0;
        readhitmap(run.ctx, run.tab, run.ds.grids, 1);
        EXPECT_EQ(h.nx[k], kNx);
        EXPECT_EQ(h.ny[k], kNy);
        // The header centres the map on its offsets 0, 0: 12 spacings of 5 span 60, so x runs from
        // -30 to 30, and 10 spacings span 50.
        EXPECT_DOUBLE_EQ(h.x0[k], -30.0);
        EXPECT_DOUBLE_EQ(h.x1[k], 30.0);
        // y0 belongs to the first row, so it is the larger of the two values.
        EXPECT_DOUBLE_EQ(h.y0[k], 25.0);
        EXPECT_DOUBLE_EQ(h.y1[k], -25.0);
        auto rec = run.records();
        ASSERT_EQ(rec.size(), 81U);
        for (std::int64_t e = 1; e <= 81; ++e)
            EXPECT_NEAR(at(rec, 1, e)[2], readhitmap_plane(run.xyz(e)[0], run.xyz(e)[1]), 1e-12) << e;
    }
}

// Scattered points carry their positions: the map comes back the same whichever way the
// entry's extents run.
TEST(ReadHitMap, XydPointsKeepTheirPlacesWhicheverWayTheExtentsRun)
{
    struct Row {
        double x0, x1, y0, y1;
    };
    for (const Row& b : {Row{-30, 30, -25, 25}, Row{-30, 30, 25, -25}, Row{30, -30, 25, -25}}) {
        // The sums -55, -5 and 55 are all different, so a failure message shows which row of
        // extents was in use.
        SCOPED_TRACE(b.y0 + b.x0);
        HitRun run;
        run.input("pts.xyd", readhitmap_layout(HitFormat::Xyd));
        const std::size_t k = run.entry(1, HitFormat::Xyd, "pts.xyd", 1.0);
        HitInp& h = run.ctx.distinp.hitinp;
        // Only the directions change; the file stays the same. Placing points by their order in
        // the file instead of their coordinates would mirror the plane in the reversed cases.
        h.x0[k] = b.x0, h.x1[k] = b.x1, h.y0[k] = b.y0, h.y1[k] = b.y1;
        readhitmap(run.ctx, run.tab, run.ds.grids, 1);
        auto rec = run.records();
        ASSERT_EQ(rec.size(), 81U);
        for (std::int64_t e = 1; e <= 81; ++e)
            EXPECT_NEAR(at(rec, 1, e)[2], readhitmap_plane(run.xyz(e)[0], run.xyz(e)[1]), 1e-12) << e;
    }
}

// The interferogram files of the array runs: the geometry line before the "GRD" line in
// the present 80-character form (seven values 1PE11.4) and in the earlier 91-character
// form (1PE13.5) both read with the geometry from the "GRD" header.
TEST(ReadHitMap, GrdintFilesOfBothGeometryLineForms)
{
    // In the 1PE11.4 form a negative number fills its whole field, so the last values run together
    // as "0.0000E+00-1.0000E-03-1.0000E+00" and cannot be split at blanks.
    const std::string forms[] = {
        fmt("(7(1PE11.4))", {-30.0, 30.0, 25.0, -25.0, 0.0, -1e-3, -1.0}),
        fmt("(7(1PE13.5))", {-30.0, 30.0, 25.0, -25.0, 0.0, -1e-3, -1.0}),
    };
    for (const std::string& geometry : forms) {
        SCOPED_TRACE(geometry.size());
        HitRun run;
        // The GRD line is the fourth line here and the second in the other tests, so it has to be
        // found by its content and not by its position.
        std::vector<std::string> l = {"! Plane test", "!    X-start      X-end", geometry,
                                      "GRD  13  11 SUR WVL  6.32800E-01 SSZ  1.00000E+00 NDA 32767 XSC  1.20000E+00"};
        for (const std::string& v : freevalues()) l.push_back(v);
        run.input("geo.int", l);
        const std::size_t k = run.entry(2, HitFormat::Grdint, "geo.int", 1.0);
        run.ctx.distinp.hitinp.flag[k] = 1;
        readhitmap(run.ctx, run.tab, run.ds.grids, 1);
        // The line just before GRD becomes the subtitle, cut to 60 characters, even when it holds
        // numbers and not a title.
        EXPECT_EQ(rtrim(run.tab.row(1).subtitle), rtrim(geometry.substr(0, 60)));
        EXPECT_EQ(run.records().size(), 81U);
    }
}

TEST(ReadHitMap, NormalComponentActsAlongTheNodeNormal)
{
    HitRun r;
    r.input("map.csv", readhitmap_layout(HitFormat::Csv));
    const std::size_t k = r.entry(1, HitFormat::Csv, "map.csv");
    r.ctx.distinp.hitinp.comp[k] = DispComp::Norm;
    readhitmap(r.ctx, r.tab, r.ds.grids, 1);
    auto rec = r.records();
    // Index 70 is entry 71, since gridnorm counts from 0 and xyz and the records count from 1.
    const auto& n = r.ds.grids.gridnorm[70];
    // The plane times the entry's default scale of 2 is the length of the displacement, which the
    // normal then splits into components.
    const double v = 2.0 * readhitmap_plane(r.xyz(71)[0], r.xyz(71)[1]);
    EXPECT_NEAR(at(rec, 1, 71)[0], v * n[0], 1e-14);
    EXPECT_NEAR(at(rec, 1, 71)[2], v * n[2], 1e-14);
}

TEST(ReadHitMap, MapsOfOneIdFormOneCase)
{
    HitRun r;
    r.input("map.csv", readhitmap_layout(HitFormat::Csv));
    r.entry(9, HitFormat::Csv, "map.csv", 1.0);
    // Shares id 9 with the entry before it, so the two maps add up in one case: 1 + 3 = 4 times
    // the plane at each node. Id 10 starts the second case.
    r.entry(9, HitFormat::Csv, "map.csv", 3.0);
    r.entry(10, HitFormat::Csv, "map.csv", 1.0);
    readhitmap(r.ctx, r.tab, r.ds.grids, 1);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ctx.casecnt.dhit, 2);
    auto rec = r.records();
    EXPECT_NEAR(at(rec, 1, 33)[2], 4.0 * readhitmap_plane(r.xyz(33)[0], r.xyz(33)[1]), 1e-12);
}

TEST(ReadHitMap, NodesWithoutDataLoseTheirDisturbanceWeightOnly)
{
    for (int mode : {1, 2}) {
        HitRun r;
        if (mode == 2) r.ctx.actctl.hit = DataSource::Data;
        std::vector<std::string> l = {"half a map", "GRD 13 11"};
        for (const std::string& s : freevalues(32767.0, 10)) l.push_back(s);  // no data from x = 15 on
        r.input("half.int", l);
        r.entry(2, HitFormat::Grdint, "half.int", 1.0, mode);
        readhitmap(r.ctx, r.tab, r.ds.grids, mode);
        const GridArrays& g = r.ds.grids;
        double sum1 = 0.0, sum2 = 0.0;
        int zero = 0;
        for (std::int64_t e = 1; e <= 81; ++e) {
            const auto& w = g.gridwt[static_cast<std::size_t>(e - 1)];
            sum1 += w[0], sum2 += w[1];
            // Only cells that reach the no-data columns (x = 15 on) can lose their data.
            if (w[0] == 0.0) {
                ++zero;
                // Column 9 lies at x = 10 and column 10, the first without data, at x = 15. A node
                // at x = 10 or less is surrounded by valid pixels and must keep its weight.
                EXPECT_GT(r.xyz(e)[0], 10.0);
            }
        }
        if (mode == 1) {
            EXPECT_GT(zero, 0);
            // The weights still sum to 1 although some are now zero, so the remaining ones must
            // average more than 1/81.
            EXPECT_NEAR(sum1, 1.0, 1e-12);
            EXPECT_NEAR(sum2, 1.0, 1e-12);
            const auto rep = r.report();
            bool listed = false;
            for (const auto& line : rep) listed = listed || line.find("***NO data found for Grid =") != std::string::npos;
            EXPECT_TRUE(listed);
        } else {
            EXPECT_EQ(zero, 0);  // actuator maps leave the fit weights alone
            EXPECT_DOUBLE_EQ(g.gridwt[80][0], 1.0 / 81.0);
            // The actuator case takes its number from the entry's id, 2.
            EXPECT_EQ(r.tab.actrow(1).actsub, 2);
            EXPECT_EQ(r.ctx.casecnt.ahit, 1);
        }
    }
}

TEST(ReadHitMap, PixelGeometryOfCentreAndCornerExtents)
{
    HitEntry e;
    e.nx = 11, e.ny = 11, e.xo = 0, e.xe = 10, e.yo = 0, e.ye = 10;
    HitGeom g;
    // An empty string means that the geometry was accepted; otherwise the return value is the
    // error text.
    ASSERT_EQ(hitgeometry(e, g), "");
    // Centre extents hold nx - 1 = 10 spacings over 0..10, so dx = 1, and the map reaches half a
    // pixel past the outer centres, to -0.5 and 10.5.
    EXPECT_DOUBLE_EQ(g.dx, 1.0);
    EXPECT_DOUBLE_EQ(g.xlo, -0.5);
    EXPECT_DOUBLE_EQ(g.xhi, 10.5);
    e.pixmode = HitPlace::Corner;
    ASSERT_EQ(hitgeometry(e, g), "");
    // Corner extents hold nx = 11 whole pixels over the same width, so the first centre lies half
    // a pixel inside, at 5/11, and the edges are the extents themselves.
    EXPECT_DOUBLE_EQ(g.dx, 10.0 / 11.0);
    EXPECT_DOUBLE_EQ(g.x1, 5.0 / 11.0);
    EXPECT_DOUBLE_EQ(g.xlo, 0.0);
    EXPECT_DOUBLE_EQ(g.xhi, 10.0);
    // One column of centres has no spacing, as nx - 1 would be zero.
    e.pixmode = HitPlace::Center, e.nx = 1;
    EXPECT_NE(hitgeometry(e, g), "");
    // Enough columns again, but both ends now lie at x = 0, so the map has no width.
    e.nx = 11, e.xe = 0;
    EXPECT_NE(hitgeometry(e, g), "");
}

TEST(ReadHitMap, InterpolationOnCellsWithMissingCorners)
{
    HitEntry e;
    e.nx = 2, e.ny = 2, e.xo = 0, e.xe = 1, e.yo = 0, e.ye = 1, e.scale = 1.0;
    HitGeom g;
    ASSERT_EQ(hitgeometry(e, g), "");
    const double lim = hitnodatalim(e);
    // Corners c1 (0,0), c2 (1,0), c3 (1,1), c4 (0,1) of the plane 1 + 2x + 3y.
    const std::vector<double> full = {1.0, 3.0, 4.0, 6.0};  // rows j = 1, 2
    double v = 0.0;
    HitSample s;
    ASSERT_TRUE(hitinterp(g, full, lim, 0.25, 0.5, v, s));
    EXPECT_NEAR(v, 1 + 0.5 + 1.5, 1e-14);
    struct Case {
        int missing;
        double p, q;
    };
    // Each point lies inside the triangle of the three corners that remain. Without c4, for
    // example, (0.7, 0.2) is below the diagonal from c1 to c3, and the plane gives 1 + 1.4 + 0.6 =
    // 3.
    for (const Case& c : {Case{3, 0.7, 0.2}, Case{0, 0.7, 0.6}, Case{1, 0.2, 0.7}, Case{2, 0.3, 0.2}}) {
        std::vector<double> grid = full;
        const std::size_t at[] = {0, 1, 3, 2};  // c1..c4 in row order
        grid[at[c.missing]] = 32767.0;
        ASSERT_TRUE(hitinterp(g, grid, lim, c.p, c.q, v, s)) << c.missing;
        EXPECT_EQ(s.nvalid, 3);
        EXPECT_NEAR(v, 1 + 2 * c.p + 3 * c.q, 1e-12) << c.missing;  // a plane is exact on the triangle
    }
    // Only c2 and c3 are left, and two corners do not define a plane, so no value may be returned.
    std::vector<double> two = {32767.0, 3.0, 32767.0, 6.0};
    EXPECT_FALSE(hitinterp(g, two, lim, 0.5, 0.5, v, s));
    // The outer pixel edge is at x = 1.5, half a spacing beyond the last centre.
    EXPECT_FALSE(hitinterp(g, full, lim, 1.6, 0.5, v, s));  // beyond the outer edge
    ASSERT_TRUE(hitinterp(g, full, lim, 1.4, 0.0, v, s));     // in the outer band: the nearest column
    // The value is held at the last column, 1 + 2 = 3, and not extrapolated to 3.8.
    EXPECT_NEAR(v, 3.0, 1e-14);
}

TEST(ReadHitMap, BadMapsStopNamingTheFile)
{
    struct Bad {
        const char* what;
        HitFormat format;
        std::vector<std::string> lines;
        int nx;
        const char* message;
    };
    std::vector<std::string> nodata = {"t", "h"};
    for (const std::string& s : freevalues(32767.0, 1)) nodata.push_back(s);
    // Three of the 143 values needed.
    std::vector<std::string> shortmap = {"t", "h", "1 2 3"};
    std::vector<std::string> xyd = readhitmap_layout(HitFormat::Xyd);
    // The nearest centres are half a spacing away in x and in y, far beyond the entry's tolerance
    // of 0.05, so this point is never used.
    xyd.push_back("2.5, 2.5, 1.0");  // between pixel centres
    const Bad cases[] = {
        {"header missing", HitFormat::Grdint, {"only the title"}, kNx, "end of file before the header lines"},
        {"zgarr without gdat", HitFormat::Zgarr, {"t", "x"}, kNx, "end of file before the header lines"},
        {"no node has data", HitFormat::Grdint, nodata, kNx, "no node of surface 10"},
        {"centre map of one column", HitFormat::Csv, readhitmap_layout(HitFormat::Csv), 1, "at least 2 pixels"},
        {"end of file in the values", HitFormat::Oasis, shortmap, kNx, "End-of-File before all data read"},
        {"bad value", HitFormat::Csv, {"1 2 x"}, kNx, "HitMap value cannot be read"},
        {"xyd point unused", HitFormat::Xyd, xyd, kNx, "NOT all input hitmap data used"},
    };
    for (const Bad& c : cases) {
        HitRun r;
        r.input("bad.map", c.lines);
        const std::size_t k = r.entry(1, c.format, "bad.map");
        // Replaces the size set by entry; only the one-column case differs from kNx.
        r.ctx.distinp.hitinp.nx[k] = c.nx;
        r.expectstop([&] { readhitmap(r.ctx, r.tab, r.ds.grids, 1); });
        EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.what << "\n" << r.screen;
        EXPECT_NE(r.screen.find("bad.map"), std::string::npos) << c.what;
    }
    // No input call here, so the entry names a file that does not exist.
    HitRun missing;
    missing.entry(1, HitFormat::Csv, "none.map");
    missing.expectstop([&] { readhitmap(missing.ctx, missing.tab, missing.ds.grids, 1); });
    EXPECT_NE(missing.screen.find("**Error: HitMap file NOT found:"), std::string::npos);
    HitRun nosurf;
    nosurf.input("map.csv", readhitmap_layout(HitFormat::Csv));
    const std::size_t k = nosurf.entry(1, HitFormat::Csv, "map.csv");
    // The file is good this time; only the surface id is changed, to one that is not found.
    nosurf.ctx.distinp.hitinp.sid[k] = 12;
    nosurf.expectstop([&] { readhitmap(nosurf.ctx, nosurf.tab, nosurf.ds.grids, 1); });
    EXPECT_NE(nosurf.screen.find("**Error: Hit Inp Surface NOT found SID="), std::string::npos);
}

TEST(ReadHitMap, XydToleranceOfHalfAPixelFillsNeighbours)
{
    HitRun r;
    std::vector<std::string> l = readhitmap_layout(HitFormat::Xyd);
    r.input("pts.xyd", l);
    const std::size_t k = r.entry(1, HitFormat::Xyd, "pts.xyd");
    r.ctx.distinp.hitinp.param[k] = 0.5;
    // Every point lies on a centre; with tolerance 0.5 it also reaches the centres one
    // spacing away, so later points overwrite and uses exceed the points read.
    readhitmap(r.ctx, r.tab, r.ds.grids, 1);
    bool counted = false;
    for (const auto& line : r.report()) counted = counted || line.find("Number data pts used") != std::string::npos;
    EXPECT_TRUE(counted);
}

}  // namespace
}  // namespace marvex
