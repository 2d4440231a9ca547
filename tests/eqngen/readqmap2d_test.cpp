// Surface heat loads from 2-D maps: the loads read back from the SLOAD cards and the nodal
// table against the flux of the map, the report blocks, pixel-centre placement, the file
// pair of each entry, grids without load, unknown surfaces, zero absorptivity, the plot,
// and the stops that leave the earlier entries' files as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "eqngen/readqmap2d.hpp"
#include "run/plotsurfpng.hpp"
#include "qmapplate.hpp"
#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using Qmap2dLines = std::vector<std::string>;

// A plain map file: extent, counts, then rows of value 1 + i + 0.1 j (row i, column j).
Qmap2dLines qmap2dtest_plain(double xs, double xe, double ys, double ye, int nx, int ny)
{
    // The comment line, the extents with z and aux at zero, and the counts come before the values.
    // Row 2, column 3 holds 1 + 2 + 0.3 = 3.3; no two neighbours are equal, so a swap of rows and
    // columns changes the loads.
    Qmap2dLines l = {"! test map", fmt("(6(1X,G14.7))", {xs, xe, ys, ye, 0.0, 0.0}), fmt("(2I6)", {nx, ny})};
    for (int i = 1; i <= ny; ++i) {
        std::string r;
        for (int j = 1; j <= nx; ++j) r += " " + fmt_g(1.0 + i + 0.1 * j, 14, 7);
        l.push_back(r);
    }
    return l;
}

// Sum of the values of a plain map over the samples that satisfy `keep(x, y)`.
template <class Keep>
double qmap2dtest_flux(double xs, double xe, double ys, double ye, int nx, int ny, Keep keep)
{
    // The extent is divided by the count, not by the count minus one, because each sample stands
    // for a whole pixel. From 0 to 20 with 20 columns, dx is 1 and the first centre lies at 0.5.
    const double dx = (xe - xs) / nx, dy = (ye - ys) / ny;
    double s = 0.0;
    for (int i = 1; i <= ny; ++i)
        for (int j = 1; j <= nx; ++j) {
            const double x = xs + dx / 2 + (j - 1) * dx, y = ys + dy / 2 + (i - 1) * dy;
            // The value times the pixel area is the heat of one sample, before scale factor and
            // absorptivity, which the callers apply.
            if (keep(x, y)) s += (1.0 + i + 0.1 * j) * dx * dy;
        }
    return s;
}

// A run on a plate of 10 by 5 cells covering 20 by 10, so cells measure 2 by 2 and there are 11 *
// 6 = 66 grids. Tests add entries first, then call run(), then read the files back through cards()
// and table().
struct Qmap2dRun : testing::DriverRun {
    testing::QmapPlate plate;

    explicit Qmap2dRun(bool tria = false) : plate(testing::qmapplate(10, 5, 0.0, 0.0, 20.0, 10.0, tria))
    {
        // The 7 passed here is the surface id that Entry uses by default, so an entry without an
        // explicit sid finds the plate.
        testing::qmapplaterun(ctx, plate, 7);
        ctx.runcontrol.soltype = SolType::Sload2d;
    }
    // The defaults let a test name only the fields it cares about in a designated initializer.
    // Note the absorptivity of 0.5: unless overridden, half the flux becomes load.
    struct Entry {
        int lid = 11, sid = 7;
        double h = 1.0, qscale = 1.0, absorb = 0.5;
        int kind = 0, png = 0, ndivx = 1, ndivy = 1, shape = 0;
    };
    void entry(const Entry& x, const std::string& file)
    {
        // The count is raised before it is used as the index, so entries are numbered from 1 and
        // slot 0 stays unused. The same number appears in the output file names.
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.qmap2d);
        Qmap2d& q = ctx.qmap2d;
        q.lid[e] = x.lid, q.sid[e] = x.sid, q.xscale[e] = x.h, q.qscale[e] = x.qscale, q.absorb[e] = x.absorb;
        q.format[e] = x.kind, q.png[e] = x.png, q.int1[e] = x.ndivx, q.int2[e] = x.ndivy, q.shape[e] = x.shape;
        q.file.set(e, file);
    }
    void run() { readqmap2d(ctx, plate.g, plate.elems); }
    // The entry number is written with three digits, so entry 2 gives a stem ending in
    // _sload_s001_c002.
    std::string stem(int n) const { return dir.file("job") + "_sload_s001_c" + fmt_i(n, 3, 3); }

    // The loads of the SLOAD cards by grid id; every card must carry `lid`.
    std::map<int, double> cards(int n, int lid) const
    {
        const Qmap2dLines l = lines(stem(n) + ".bdf");
        std::map<int, double> out;
        EXPECT_FALSE(l.empty());
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded above and an empty map goes back.
        if (l.empty()) return out;
        EXPECT_EQ(l[0], "$surface load from qmap2d");
        for (std::size_t k = 1; k < l.size(); ++k) {
            EXPECT_EQ(l[k].substr(0, 8), "SLOAD   ");
            int cid = 0, gid = 0;
            double v = 0.0;
            // Fields are 8 columns wide: the load set id in 9 to 16, the grid in 17 to 24 and the
            // load in 25 to 32.
            EXPECT_TRUE(readint(column(l[k], 9, 8), cid) && readint(column(l[k], 17, 8), gid) &&
                        readreal(column(l[k], 25, 8), 0, v))
                << l[k];
            EXPECT_EQ(cid, lid);
            EXPECT_LE(l[k].size(), 32u);
            // A second card for the same grid would replace the first, so duplicates show up as a
            // sum that is too small.
            out[gid] = v;
        }
        return out;
    }
    // The rows of the nodal table by grid id, after its four header lines.
    std::map<int, double> table(int n, Qmap2dLines* header = nullptr) const
    {
        const Qmap2dLines l = lines(stem(n) + ".nod");
        std::map<int, double> out;
        EXPECT_GE(l.size(), 4u);
        if (l.size() < 4) return out;
        // The header is optional; a caller that wants only the loads leaves the pointer null.
        if (header) header->assign(l.begin(), l.begin() + 4);
        for (std::size_t k = 4; k < l.size(); ++k) {
            int gid = 0;
            double v = 0.0;
            EXPECT_TRUE(readfmt(l[k], "(I8,E13.5)", {gid, v})) << l[k];
            // The format gives 8 + 13 = 21 characters, so a longer or shorter row means a field
            // has overflowed or been trimmed.
            EXPECT_EQ(l[k].size(), 21u);
            out[gid] = v;
        }
        return out;
    }
    // The value after a report label (the last block that has it).
    double reported(const std::string& label)
    {
        double v = 0.0;
        bool found = false;
        // The scan goes on after a match, so v ends with the last block's value. Integer counts
        // are read as reals too, which serves the count of missed points.
        for (const std::string& l : report())
            if (l.rfind(label, 0) == 0) found = readreal(std::string_view(l).substr(label.size()), 0, v);
        EXPECT_TRUE(found) << label;
        return v;
    }
};

double qmap2dtest_sum(const std::map<int, double>& m)
{
    double s = 0.0;
    for (const auto& [g, v] : m) s += v;
    return s;
}

TEST(ReadQmap2d, LoadsReadBackSumToTheFluxOnTheMesh)
{
    struct Case {
        // The misses follow from the overlap: a map from -10 to 10 with 20 columns has 10 of them
        // off the plate, and 10 rows make 100 points.
        const char* name;
        bool tria;
        double xs, xe;
        int misses;
    } cases[] = {
        {"quadrilaterals", false, 0.0, 20.0, 0},
        {"triangles", true, 0.0, 20.0, 0},
        {"half outside", false, -10.0, 10.0, 100},
        {"half outside, triangles", true, 10.0, 30.0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Qmap2dRun r(c.tria);
        r.entry({.qscale = 3.0, .absorb = 0.5}, r.input("m1.txt", qmap2dtest_plain(c.xs, c.xe, 0.0, 10.0, 20, 10)));
        r.run();
        const double scale = 3.0 * 0.5;
        const double all = scale * qmap2dtest_flux(c.xs, c.xe, 0.0, 10.0, 20, 10, [](double, double) { return true; });
        // Pixel centres lie at half-integers, so none falls on the plate's edge and the strict
        // comparison leaves no doubtful sample.
        const double on = scale * qmap2dtest_flux(c.xs, c.xe, 0.0, 10.0, 20, 10,
                                                  [](double x, double) { return x > 0.0 && x < 20.0; });
        const double qin = r.reported("  Input*scale*absorption    =");
        const double qfe = r.reported("  Total FE surface load     =");
        EXPECT_NEAR(qin, all, 1e-5 * all);
        EXPECT_NEAR(qfe, on, 1e-5 * all);
        // What is missing from the surface load must be exactly the heat of the points off the
        // plate. Two rounded report values are subtracted, hence the doubled tolerance.
        EXPECT_NEAR(qin - qfe, all - on, 2e-5 * all);
        EXPECT_EQ(r.reported("  Points not found in FE    ="), c.misses);
        const std::map<int, double> cards = r.cards(1, 11);
        const std::map<int, double> rows = r.table(1);
        EXPECT_NEAR(qmap2dtest_sum(cards), on, 1e-5 * on);
        EXPECT_NEAR(qmap2dtest_sum(rows), on, 1e-5 * on);
        ASSERT_EQ(cards.size(), rows.size());
        // Equal sizes do not prove equal grids, but at() throws for a grid the table lacks, so
        // differing ids fail the test as well.
        for (const auto& [g, v] : cards) EXPECT_NEAR(rows.at(g), v, 1e-5 * std::fabs(v)) << g;
    }
}

TEST(ReadQmap2d, MapBlockAndPixelCentres)
{
    // The dimension factor applies to lengths only. Two pixels over 0 to 10 give spacing 5 with
    // centres 2.5 and 7.5; a factor of 0.1 turns these into 0.5, 0.25 and 0.75.
    for (double h : {1.0, 0.1}) {
        SCOPED_TRACE(h);
        Qmap2dRun r;
        r.entry({.h = h, .qscale = 2.0}, r.input("m.txt", qmap2dtest_plain(0.0, 10.0, 0.0, 10.0, 2, 2)));
        r.run();
        const std::string d = h == 1.0 ? "  5.00000E+00" : "  5.00000E-01";
        const std::string a = h == 1.0 ? "  2.50000E+00" : "  2.50000E-01";
        const std::string b = h == 1.0 ? "  7.50000E+00" : "  7.50000E-01";
        const Qmap2dLines want = {"",
                            "  Qmap2D number             =    1",
                            "  Load case number          =   11",
                            "  Surface SID               =    7",
                            "  Number data points: nx,ny =    2            2",
                            "  Dimensions to pixel centers",
                            "  Size of Spacing:    dx,dy =" + d + d,
                            "  Starting Point:     xo,yo =" + a + a,
                            "  Ending Point:       xe,ye =" + b + b,
                            "  No data value             =  0.00000E+00",
                            "  HitMap dimension scaled by=" + fmt_e(h, 13, 5, 0, 1),
                            "  HitMap heat inpt scaled by=  2.00000E+00",
                            "  Surface absorptivity      =  5.00000E-01",
                            "",
                            "",
                            "  Interpolation results LID =   11",
                            "  Surface SID               =    7"};
        const Qmap2dLines rep = r.report();
        // The size is asserted before the slice is taken, since the iterators below would
        // otherwise run past the end.
        ASSERT_GE(rep.size(), 2 + want.size());
        EXPECT_EQ(Qmap2dLines(rep.begin() + 2, rep.begin() + 2 + static_cast<std::ptrdiff_t>(want.size())), want);
        EXPECT_EQ(rep[0], "");
        EXPECT_EQ(rep[1], "  Begin read input Qmap2D files");
    }
}

TEST(ReadQmap2d, TwoEntriesOnOneSurfaceGiveTwoFilePairs)
{
    Qmap2dRun r;
    r.entry({.lid = 11}, r.input("left.txt", qmap2dtest_plain(0.0, 10.0, 0.0, 10.0, 10, 10)));
    r.entry({.lid = 12, .qscale = 4.0}, r.input("right.txt", qmap2dtest_plain(10.0, 20.0, 0.0, 10.0, 10, 10)));
    r.run();
    // Both maps have the same size and the same values by index, so one flux serves for both; the
    // right one is multiplied by its factor of 4.
    const double flux = 0.5 * qmap2dtest_flux(0.0, 10.0, 0.0, 10.0, 10, 10, [](double, double) { return true; });
    const std::map<int, double> left = r.cards(1, 11), right = r.cards(2, 12);
    EXPECT_NEAR(qmap2dtest_sum(left), flux, 1e-5 * flux);
    EXPECT_NEAR(qmap2dtest_sum(right), 4.0 * flux, 4e-5 * flux);
    // Grid 1001 + i + 11 j sits at x = 2 i: each file holds only its own half.
    for (const auto& [g, v] : left) EXPECT_LE((g - 1001) % 11, 5) << g;
    // Column 5, at x = 10, is the seam and may appear in both files. Grid 1017 gives 16 % 11 = 5.
    for (const auto& [g, v] : right) EXPECT_GE((g - 1001) % 11, 5) << g;
    EXPECT_EQ(r.table(1).size(), left.size());
    EXPECT_EQ(r.table(2).size(), right.size());
}

TEST(ReadQmap2d, GridsWithoutLoadAreLeftOutWhileTheHeaderCountsEveryNode)
{
    Qmap2dRun r;
    // The map covers 4 by 2, that is two cells side by side, whose corners are 3 * 2 = 6 grids.
    r.entry({.sid = 7}, r.input("corner.txt", qmap2dtest_plain(0.0, 4.0, 0.0, 2.0, 4, 2)));
    r.run();
    Qmap2dLines header;
    const std::map<int, double> rows = r.table(1, &header);
    // The 66 is the node count of the whole surface, although only six rows follow.
    EXPECT_EQ(header, (Qmap2dLines{"! Marvex Qmap2D: sid=       7  lid=      11",
                             "       66        0            0.0        0        1", "!Cols: 0=Grid, 1=sload", "! "}));
    const std::map<int, double> cards = r.cards(1, 11);
    EXPECT_EQ(cards.size(), 6u);  // the corners of the two elements under the map
    EXPECT_EQ(rows.size(), cards.size());
    for (const auto& [g, v] : rows) EXPECT_NE(v, 0.0) << g;
}

TEST(ReadQmap2d, ZeroAbsorptivityWritesEmptyFilesAndAWarning)
{
    Qmap2dRun r;
    // With no absorbed heat every load is zero, so both files are still created but hold only
    // their header lines.
    r.entry({.absorb = 0.0}, r.input("m.txt", qmap2dtest_plain(0.0, 10.0, 0.0, 10.0, 2, 2)));
    r.run();
    EXPECT_EQ(testing::DriverRun::lines(r.stem(1) + ".bdf"), Qmap2dLines{"$surface load from qmap2d"});
    EXPECT_TRUE(r.table(1).empty());
    EXPECT_EQ(r.reported("  Input*scale*absorption    ="), 0.0);
    // The warning unit stands at its end after writing, so it is rewound before being read back.
    r.ctx.io.rewind(r.ctx.units.warn);
    std::string warn;
    for (std::string l; r.ctx.io.read(r.ctx.units.warn, l);) warn += l + "\n";
    // The message spans two lines, which is why the loop above joins them with line breaks again.
    EXPECT_NE(warn.find("QMAP2D entry 1 (sid=7, lid=11) has absorptivity 0\n    and carries no load"), std::string::npos)
        << warn;
}

TEST(ReadQmap2d, PlotOnlyWhenAsked)
{
    for (int png : {1, 0}) {
        SCOPED_TRACE(png);
        Qmap2dRun r;
        r.entry({.png = png}, r.input("m.txt", qmap2dtest_plain(0.0, 20.0, 0.0, 10.0, 8, 4)));
        r.run();
        PlotRunInfo info;
        info.jobname = r.ctx.jobname;
        info.soltype = SolType::Sload2d;
        // The name is built by the plot code's own function; the next check on its ending keeps a
        // wrong name from passing as a missing plot.
        const std::string name = plotfilename(info, -10, 1, 1, 0, 0);
        EXPECT_NE(name.find("_sload2d_s001_c001_hit_qmap2d.png"), std::string::npos) << name;
        EXPECT_EQ(fs::exists(name), png == 1) << name;
        // The scratch unit must be closed in both cases, with or without a plot.
        EXPECT_FALSE(r.ctx.io.isopen(kPlotScratchUnit));
    }
}

TEST(ReadQmap2d, NoEntriesWritesOnlyTheOpeningAndClosingLines)
{
    Qmap2dRun r;
    r.run();
    // An empty list of entries is valid input: the run does not stop, and no map block appears
    // between the two lines.
    EXPECT_EQ(r.report(), (Qmap2dLines{"", "  Begin read input Qmap2D files", "", "  End read input Qmap2D files", "",
                                 "  " + std::string(78, '-')}));
    EXPECT_NE(r.screen.find("  Begin Read 2D Qmaps\n"), std::string::npos) << r.screen;
}

TEST(ReadQmap2d, StopsKeepTheFilesOfTheEntriesDone)
{
    // In both cases the first entry is good and the second one stops the run, once on opening its
    // map and once because a nine-digit id exceeds eight columns.
    struct Case {
        const char* name;
        int lid;
        bool missing;
        const char* says;
    } cases[] = {
        {"missing map file", 12, true, " **Error: the hit-map file can NOT be opened: "},
        {"load set id too wide", 123456789, false, " **Error: QMAP2D load set id 123456789 does not fit the 8-column field of SLOAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Qmap2dRun r;
        const std::string map = r.input("m.txt", qmap2dtest_plain(0.0, 10.0, 0.0, 10.0, 2, 2));
        r.entry({}, map);
        r.entry({.lid = c.lid}, c.missing ? padto(r.dir.file("gone.txt"), kFileLen) : map);
        const std::string screen = testing::screenofstop(r.ctx, [&] { r.run(); });
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
        // The first entry's four pixels, centred at 2.5 and 7.5 in each direction, lie in four
        // separate cells, so its files must hold a good number of grids. Matching counts in both
        // files show that neither was cut short by the stop.
        const std::size_t ncards = r.cards(1, 11).size();
        EXPECT_GE(ncards, 8u);
        EXPECT_EQ(r.table(1).size(), ncards);
    }
}

}  // namespace
}  // namespace marvex
