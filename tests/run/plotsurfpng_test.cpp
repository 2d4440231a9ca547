// PNG surface plots of arrays: file names, the plot of a masked array, the arrays that give
// no plot or no surface, and what the plot leaves of the run's channels.
#include "run/plotsurfpng.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/pngimage.hpp"
#include "../support/tempdir.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {
namespace {

using testing::pixel;
using testing::PngImage;
using testing::readpng;
using testing::tableposition;
using testing::TempDir;

// Writes the rows of an array to the plot scratch file as the array outputs do.
void writerows(RunContext& ctx, const std::vector<double>& z, int nx, int ny)
{
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails on
    // the missing rows.
    ASSERT_TRUE(ctx.io.open(kPlotScratchUnit, "", FileStatus::Scratch));
    for (int j = 0; j < ny; ++j) {
        std::vector<FArg> row;
        // x runs fastest: point (k, j) is element j * nx + k, the same order the mask uses.
        for (int k = 0; k < nx; ++k) row.emplace_back(z[static_cast<std::size_t>(j * nx + k)]);
        // One write per row of the array, so each row starts a new record; the five values of the
        // fixture's rows fit in one line of six.
        ctx.io.write(kPlotScratchUnit, "(1X,1P,6E12.5)", std::span<const FArg>(row));
    }
}

std::vector<std::string> plotsurfpng_readall(RunContext& ctx, int unit)
{
    std::vector<std::string> lines;
    // Reading starts at the first record wherever the last write left the channel, and ends with
    // the channel at its end.
    ctx.io.rewind(unit);
    std::string line;
    while (ctx.io.read(unit, line)) lines.push_back(line);
    return lines;
}

// The fixture holds one plot request that the tests alter before they call plot(). dir is declared
// ahead of ctx and so is destroyed after it, which keeps the folder in place while ctx still has
// job.fit open there.
struct PlotCase : ::testing::Test {
    TempDir dir;
    RunContext ctx;
    PlotRunInfo run;
    SurfPlotRequest req;
    std::vector<int> mask;
    std::vector<double> z;

    void SetUp() override
    {
        ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
        ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Replace));
        // The job name carries the folder, so the plot lands in the temporary directory beside the
        // report.
        run.jobname = dir.file("job");
        run.lenabbr = "mm";
        // A 5 x 5 array with its corners outside the aperture, z rising along x and y.
        req.kind = datakind::kInput;
        req.id = 12;
        req.icase = 3;
        req.nx = 5;
        req.ny = 5;
        req.dx = 2.5;
        req.dy = 2.5;
        mask.assign(25, 0);
        // Indices are j * 5 + k, so 20 is the point k = 0, j = 4.
        for (int p : {0, 4, 20, 24}) mask[static_cast<std::size_t>(p)] = 1;
        z.resize(25);
        for (int j = 0; j < 5; ++j) {
            // z runs from -2.0e-3 at (0, 0) to 4.0e-3 at (4, 4), both masked corners, so a colour
            // range that wrongly took in masked points would be wider than the one expected.
            for (int k = 0; k < 5; ++k) z[static_cast<std::size_t>(j * 5 + k)] = 1.0e-3 * (k + 0.5 * j) - 2.0e-3;
        }
    }
    void plot()
    {
        // The mask is handed over here and not in SetUp, so a test can change mask, z or the
        // spacing first and still use this call.
        req.mask = mask;
        writerows(ctx, z, req.nx, req.ny);
        plotsurfpng(ctx, run, req);
    }
    // The name is worked out from run and req as they stand at the call, so after a change of job
    // name it gives the new path.
    std::string file() const { return plotfilename(run, req.kind, req.id, req.icase, req.iwave, req.unitcode); }
};

TEST_F(PlotCase, MaskedArrayIsDrawnAsAColourMapOfZ)
{
    // A point of mask 2 keeps its value but stays out of the colour range.
    mask[12] = 2;
    // With 5.0 in the colour range, the other points would crowd into its lowest 0.1 percent and
    // fail the comparison below.
    z[12] = 5.0;
    plot();
    // The name is spelled out here because file() takes it from plotfilename and would follow a
    // change there unnoticed.
    ASSERT_EQ(file(), dir.file("job_sur_plt_s012_c003_hit_dz-fea.png"));
    PngImage img = readpng(file());
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.width, plotkit::kPixelWidth);
    EXPECT_EQ(img.height, plotkit::kPixelHeight);
    EXPECT_FALSE(img.onecolour());

    // Each point of a drawn cell shows the colour of its z within the range of the mask-0
    // points, -1.5e-3 at (0, 1) to 3.5e-3 at (4, 3); x and y of point (k, j) are (k - 2) / 2
    // and (j - 2) / 2, placed on the axis system of 1700 units at (400, 1850).
    const double zmin = -1.5e-3, zmax = 3.5e-3;
    // Cell (ck, cj) has point (ck, cj) as its low corner, so both indices run from 0 to 3. One
    // masked point is enough to leave a cell out: the corners remove one cell each and the centre
    // removes four, which leaves 8 of 16.
    auto drawn = [&](int ck, int cj) {
        if (ck < 0 || cj < 0 || ck > 3 || cj > 3) return false;
        for (int p : {cj * 5 + ck, cj * 5 + ck + 1, cj * 5 + ck + 5, cj * 5 + ck + 6}) {
            if (mask[static_cast<std::size_t>(p)] != 0) return false;
        }
        return true;
    };
    int checked = 0;
    for (int j = 0; j < 5; ++j) {
        for (int k = 0; k < 5; ++k) {
            // Sample a few units from the point into a cell that is drawn.
            for (auto [ck, cj] : {std::pair{k, j}, std::pair{k - 1, j}, std::pair{k, j - 1}, std::pair{k - 1, j - 1}}) {
                if (!drawn(ck, cj)) continue;
                // The sample moves four units into the chosen cell, to the right when the cell
                // starts at k and to the left otherwise. Point (1, 0) with cell (1, 0) gives ux =
                // 400 + 425 + 4 = 829.
                double ux = 400 + (k / 4.0) * 1700 + (ck == k ? 4 : -4);
                // Page units grow downwards while j grows upwards, hence the reversed signs: j = 0
                // lies at 1850 and j = 4 at 150.
                double uy = 1850 - (j / 4.0) * 1700 + (cj == j ? -4 : 4);
                // Point (1, 0) has z = -1.0e-3, so its position is 0.5e-3 / 5.0e-3 = 0.1. The
                // four-unit shift within a 425-unit cell changes this by less than 0.003, well
                // inside the tolerance of 0.03.
                double expect = (z[static_cast<std::size_t>(j * 5 + k)] - zmin) / (zmax - zmin);
                double distance = 0.0;
                double t = tableposition(img.at(pixel(ux), pixel(uy)), &distance);
                EXPECT_LT(distance, 30.0) << "k=" << k << " j=" << j;
                EXPECT_NEAR(t, expect, 0.03) << "k=" << k << " j=" << j;
                ++checked;
                // One sample per point is enough; without the break, checked would count cells
                // around points and not points.
                break;
            }
        }
    }
    EXPECT_EQ(checked, 20);  // every point but the four corners and the centre
    // The masked corner cells stay white.
    EXPECT_EQ(img.at(pixel(400 + 100), pixel(1850 - 100)), (PngImage::Px{255, 255, 255}));
}

TEST_F(PlotCase, AllMaskedArrayWritesNoFile)
{
    // With no point of mask 0 there is neither a surface nor a colour range, and not even an empty
    // page is expected.
    mask.assign(25, 1);
    plot();
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PlotCase, FlatArrayWritesThePageWithoutSurface)
{
    // A constant z gives a range of zero width to scale by. Unlike the fully masked array, this
    // one still yields a file, a white page of the usual size.
    z.assign(25, 0.25);
    plot();
    PngImage img = readpng(file());
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.width, plotkit::kPixelWidth);
    EXPECT_TRUE(img.onecolour());
    EXPECT_EQ(img.at(0, 0), (PngImage::Px{255, 255, 255}));
}

TEST_F(PlotCase, PlotsThatCannotBeMadeLeaveAWarningAndNoFile)
{
    struct Case {
        const char* what;
        double spacing;
        const char* job;
        const char* warning;
    };
    // Spacing 0 puts the 25 points on one spot, so there is no radius to normalise by; the second
    // case has a sound array and fails only when the file is to be written.
    const Case cases[] = {
        {"all points at one x and y", 0.0, "job", " **Warning: no PNG plot created, normalising radius RNORM is 0"},
        {"folder of the file missing", 2.5, "missing/job", " **Warning: PNG plot could not be written:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the warning channel again in each round starts it empty, so the count of two
        // lines below covers this case alone.
        ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
        req.dx = c.spacing;
        req.dy = c.spacing;
        run.jobname = dir.file(c.job);
        plot();
        EXPECT_FALSE(std::filesystem::exists(file()));
        std::vector<std::string> warn = plotsurfpng_readall(ctx, ctx.units.warn);
        ASSERT_EQ(warn.size(), 2u);
        EXPECT_EQ(warn[0], c.warning);
        EXPECT_EQ(warn[1], ("   " + file()).substr(0, 80));  // warning lines hold 80 characters
    }
}

TEST_F(PlotCase, TooLongJobNameIsReportedAndGivesNoPlot)
{
    // One character over the limit of 160. This message goes to the report, not to the warning
    // channel.
    run.jobname = std::string(161, 'j');
    plot();
    EXPECT_FALSE(std::filesystem::exists(file()));
    std::vector<std::string> report = plotsurfpng_readall(ctx, ctx.units.report);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], "");
    EXPECT_EQ(report[1], "  ***jobname length too long for png fplots");
    EXPECT_EQ(report[2], "     length= 161  limit=160 characters");
}

TEST_F(PlotCase, ChannelsOfOtherFilesStayOpenWhereTheyWere)
{
    // Each channel is left between its two records, so its position can be checked as well as its
    // being open.
    for (int unit : {15, 16, 17}) {
        ASSERT_TRUE(ctx.io.open(unit, "", FileStatus::Scratch));
        ctx.io.write(unit, "first");
        ctx.io.write(unit, "second");
        ctx.io.rewind(unit);
        std::string line;
        ASSERT_TRUE(ctx.io.read(unit, line));
    }
    plot();
    ASSERT_TRUE(std::filesystem::exists(file()));
    for (int unit : {15, 16, 17}) {
        std::string line;
        ASSERT_TRUE(ctx.io.isopen(unit)) << unit;
        // Reading "second" shows that the plot neither rewound nor reopened the channel: either
        // would give "first" or nothing.
        ASSERT_TRUE(ctx.io.read(unit, line));
        EXPECT_EQ(line, "second");
    }
}

TEST_F(PlotCase, ShortScratchFileStopsTheRun)
{
    std::string screen;
    ctx.io.capturescreen(&screen);
    // plot() would write as many rows as the request asks for, so the steps are made one by one
    // here.
    req.mask = mask;
    writerows(ctx, z, 5, 4);  // one row short
    EXPECT_THROW(plotsurfpng(ctx, run, req), RunStop);
    EXPECT_NE(screen.find(" **Error: plot scratch file (channel 62) ends before its last row"), std::string::npos);
    EXPECT_NE(screen.find("   row 5 of 5"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PlotCase, UnreadableValueInScratchFileStopsTheRun)
{
    std::string screen;
    ctx.io.capturescreen(&screen);
    ASSERT_TRUE(ctx.io.open(kPlotScratchUnit, "", FileStatus::Scratch));
    for (int j = 0; j < 5; ++j) {
        ctx.io.write(kPlotScratchUnit, j == 2 ? "  1.00000E-03         NaN" : "  1.00000E-03  2.00000E-03");
    }
    // Two columns by five rows, none masked, to match the two values on each line written above.
    std::vector<int> inside(10, 0);
    req.nx = 2;
    req.mask = inside;
    EXPECT_THROW(plotsurfpng(ctx, run, req), RunStop);
    EXPECT_NE(screen.find(" **Error: bad value in plot scratch file (channel 62)"), std::string::npos);
    EXPECT_NE(screen.find("   line 3: \"         NaN\""), std::string::npos);
}

struct NameCase {
    int kind, id, icase, iwave, unitcode, soltype, nevlwvl;
    const char* suffix;
};

TEST(PlotFileName, FollowsKindIdCaseAndWavelength)
{
    // Some endings depend on more than the kind: the diffractive plot changes from difopd to
    // difwfe with the unit code, and the wavelength tag appears for soltype 5 with nevlwvl 2 but
    // not for 5 with 1 or 0 with 3.
    const NameCase cases[] = {
        {datakind::kInput, 1, 2, 0, 0, 0, 0, "_sur_plt_s001_c002_hit_dz-fea.png"},
        {plotkind::kHitDist, 12, 3, 0, 0, 0, 0, "_sur_plt_s012_h003_hit_dh-inp.png"},
        {plotkind::kHitAct, 12, 3, 0, 0, 0, 0, "_sur_plt_s012_h003_hit_ah-inp.png"},
        {datakind::kOpd, 7, 1, 0, 0, 0, 0, "_opd_plt_s007_c001_hit_opdtot.png"},
        {datakind::kDiffractive, 7, 1, 0, 0, 0, 0, "_dif_plt_s007_c001_hit_difopd.png"},
        {datakind::kDiffractive, 7, 1, 0, arrfmt::kGrdint, 0, 0, "_dif_plt_s007_c001_hit_difwfe.png"},
        {datakind::kPolynomials, 7, 1, 0, 0, 0, 0, "_pol_grd_s007_c001_hit_polfit.png"},
        {plotkind::kHeat2d, 4, 1, 0, 0, 0, 0, "_sload2d_s004_c001_hit_qmap2d.png"},
        {plotkind::kHeat3dEntry, 4, 1, 0, 0, 0, 0, "_q3dentr_L004_c001_hit_qmap3d.png"},
        {plotkind::kHeat3dExit, 4, 1, 0, 0, 0, 0, "_q3dexit_L004_c001_hit_qmap3d.png"},
        {plotkind::kHeat3dExit - 3, 4, 1, 0, 0, 0, 0, "_q3dm003_L004_c001_hit_qmap3d.png"},
        {plotkind::kHeat3dLast, 4, 1, 0, 0, 0, 0, "_q3dm010_L004_c001_hit_qmap3d.png"},
        {plotkind::kTwist, 4, 1, 0, 0, 0, 0, "_sur_plt_s004_c001_hit_twstxy.png"},
        // DNDT runs with several evaluation wavelengths carry the wavelength number.
        {datakind::kOpd, 4, 1, 2, 0, 5, 2, "_opd_plt_s004_c001_w02_hit_opdtot.png"},
        {datakind::kOpd, 4, 1, 2, 0, 5, 1, "_opd_plt_s004_c001_hit_opdtot.png"},
        {datakind::kOpd, 4, 1, 2, 0, 0, 3, "_opd_plt_s004_c001_hit_opdtot.png"},
        // Numbers wider than their fields are written in full.
        {datakind::kInput, 1234, 1000, 0, 0, 0, 0, "_sur_plt_s1234_c1000_hit_dz-fea.png"},
        {datakind::kOpd, 4, 1, 123, 0, 5, 2, "_opd_plt_s004_c001_w123_hit_opdtot.png"},
    };
    PlotRunInfo run;
    // Just the first word of the job name goes into the file name, so the expected names start
    // with "mirror".
    run.jobname = "mirror  second word";
    for (const NameCase& c : cases) {
        run.soltype = static_cast<SolType>(c.soltype);
        run.nevlwvl = c.nevlwvl;
        EXPECT_EQ(plotfilename(run, c.kind, c.id, c.icase, c.iwave, c.unitcode), std::string("mirror") + c.suffix)
            << "kind " << c.kind;
    }
    // A kind that has no name of its own throws and does not return a made-up file name.
    EXPECT_THROW(plotfilename(run, 10, 1, 1, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace marvex
