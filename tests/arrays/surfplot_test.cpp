// Surface plots: the quantities each level selects, which card decides a case, the file
// names, the values and triangles handed to the plotting layer, the diffractive pass, the
// surfaces and jobs that give no plot, and one real PNG file.
#include "arrays/surfplot.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "../deck/deckrun.hpp"
#include "../support/pngimage.hpp"
#include "surfplotfixture.hpp"

namespace marvex {
namespace {

using testing::RecordedPage;
using testing::SurfPlotRun;

// The numbers card() puts into plotreq.level. In the table below a higher level keeps the
// quantities of the lower one for the same solution and adds to them: FIT goes from 3, 6 to 3, 4,
// 5, 6 and then to eight quantities.
constexpr int kPlotMin = 1, kPlotMid = 2, kPlotMax = 3;

TEST(SurfPlotLevels, SelectTheQuantitiesOfTheSolution)
{
    struct Row {
        SolType sol;
        int level;
        std::vector<int> want;
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Quantities 7 to 11 are missing here; at MAX only ACT, DNDS and HARM of the rows below reach
    // them. ACT also takes 8 at the two lower levels.
    const std::vector<int> nozero = {1, 2, 3, 4, 5, 6, 12, 13};
    const Row rows[] = {
        {SolType::Fit, kPlotMin, {3, 6}},        {SolType::Fit, kPlotMid, {3, 4, 5, 6}},    {SolType::Fit, kPlotMax, nozero},
        {SolType::Act, kPlotMin, {3, 6, 8}},     {SolType::Act, kPlotMid, {3, 4, 5, 6, 8}}, {SolType::Act, kPlotMax, all},
        {SolType::Dndt, kPlotMax, nozero},       {SolType::Dnde, kPlotMax, nozero},         {SolType::Aero, kPlotMax, nozero},
        {SolType::Dnds, kPlotMax, all},          {SolType::Bire, kPlotMin, {3, 6}},         {SolType::Harm, kPlotMax, all},
    };
    for (const Row& r : rows) {
        // A new run for each row, because card() appends to the request table and run() appends to
        // pages; a shared run would mix the levels.
        SurfPlotRun run;
        run.ctx.runcontrol.soltype = r.sol;
        run.card(11, 1, 1, r.level);
        run.run();
        // The vectors are compared in order, so this also fixes the sequence in which the
        // quantities of a case are plotted.
        EXPECT_EQ(run.quantities(1), r.want) << "solution " << static_cast<int>(r.sol) << " level " << r.level;
    }
}

TEST(SurfPlotLabels, TitlesUnitsAndTagsFollowTheSolution)
{
    struct Row {
        bool diffractive;
        SolType sol;
        int q;
        std::string_view title, units, tag;
    };
    // The same number can mean different things: 13 is a position error for ACT but the area
    // weight for AERO, and 1 changes again in the diffractive pass. A quantity with an empty title
    // still has a tag, of six blanks for DNDT 9.
    const Row rows[] = {
        {false, SolType::Fit, 3, "ds Before Fit, After any RB Subt", "Units=waves", "ds-mod"},
        {false, SolType::Act, 13, "Node Position Error", "Units=FE unit", "zerror"},
        {false, SolType::Dndt, 9, "", "Units=waves", "      "},
        {false, SolType::Dnds, 7, "BIRE Total", "Units=wave/len", "bire__"},
        {false, SolType::Bire, 11, "Net Biref thru lens", "", "birnet"},
        {false, SolType::Dnde, 1, "de Average strain thru lens", "", "de-avg"},
        {false, SolType::Dnde, 5, "OPD After BFP & POWER removed", "Units=waves", "opdpow"},
        // path solutions: the path length and the area weight, with their own units
        {false, SolType::Aero, 2, "Avg Density thru lens", "Units=waves", "D-thru"},
        {false, SolType::Aero, 12, "Length of integration path", "Units=FE unit", "length"},
        {false, SolType::Aero, 13, "Area Weight", "Units=fraction", "areawt"},
        {true, SolType::Fit, 1, "1/Deff=1/effective spacing", "Units=FE unit", "1-Deff"},
        {true, SolType::Fit, 6, "Diff DOPD minus ALL Poly", "Units=waves", "opdall"},
    };
    for (const Row& r : rows) {
        const SurfPlotLabel l = surfplotlabel(r.diffractive, r.sol, r.q);
        EXPECT_EQ(l.title, r.title) << r.q;
        EXPECT_EQ(l.units, r.units) << r.q;
        EXPECT_EQ(l.tag, r.tag) << r.q;
    }
    // The diffractive pass ends at quantity 6. Beyond it the tag is empty, which differs from the
    // six blanks of an untitled quantity.
    EXPECT_TRUE(surfplotlabel(true, SolType::Fit, 7).tag.empty());
}

TEST(SurfPlotNames, JobSlotCaseWavelengthAndQuantity)
{
    // The wavelength number 0 does not appear because the flag before it is false; slot and case
    // are filled with zeros to three digits, the quantity to two.
    EXPECT_EQ(surfplotname("mirror", false, 2, 5, false, 0, 3, "ds-mod"), "mirror_sur_plt_s002_c005_p03_ds-mod.png");
    EXPECT_EQ(surfplotname("mirror", true, 2, 5, false, 0, 1, "1-Deff"), "mirror_dif_plt_s002_c005_p01_1-Deff.png");
    EXPECT_EQ(surfplotname("m", false, 7, 12, true, 2, 13, "areawt"), "m_sur_plt_s007_c012_w02_p13_areawt.png");
    // numbers wider than their fields are written in full, so no two plots share a name
    EXPECT_EQ(surfplotname("m", false, 999, 1000, true, 123, 3, "ds-mod"), "m_sur_plt_s999_c1000_w123_p03_ds-mod.png");
}

TEST(SurfPlotCards, BlankLastCaseCoversItsFirstCaseOnly)
{
    SurfPlotRun run;
    // the deck reader's entry of the card, and one whose first case is beyond the run
    testing::DeckRun deck({testing::card({"OUTPLOT", "11", "2"}), testing::card({"OUTPLOT", "22", "6", "9"})});
    // Stop here if the reader failed, since the entries copied below would then not be those of
    // the two cards.
    ASSERT_EQ(deck.status, 0) << deck.screen;
    run.ctx.plotreq = deck.ctx.plotreq;
    // The entries and their count belong together: nplot is the index of the last entry in use,
    // which card() also advances.
    run.ctx.outopts.nplot = deck.ctx.outopts.nplot;
    run.run();
    // Two pages show three things: the blank last case stands for case 2 alone, the blank level
    // acts as MIN (quantities 3 and 6), and first case 6 of a five-case run gives nothing.
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(run.pages[0].file, "job_sur_plt_s001_c002_p03_ds-mod.png");
    EXPECT_EQ(run.pages[1].file, "job_sur_plt_s001_c002_p06_ds-all.png");
}

TEST(SurfPlotCards, LaterCardDecidesEachCaseItCovers)
{
    SurfPlotRun run;
    run.card(11, 1, 3, kPlotMax);
    // Case 2 is now covered by two cards of the same surface. The MIN of this later one replaces
    // the MAX, rather than the two lists being joined; cases 1 and 3 stay with the first card.
    run.card(11, 2, 2, kPlotMin);
    // A card of another surface does not override slot 1. Case 3 therefore gets the pages of both
    // slots, slot 1 first, and quantities() lists them in one run because it selects by case
    // alone.
    run.card(22, 3, 3, kPlotMid);
    run.run();
    EXPECT_EQ(run.quantities(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 12, 13}));
    EXPECT_EQ(run.quantities(2), (std::vector<int>{3, 6}));
    // case 3: slot 1 at MAX, then slot 2 at MID
    EXPECT_EQ(run.quantities(3), (std::vector<int>{1, 2, 3, 4, 5, 6, 12, 13, 3, 4, 5, 6}));
    EXPECT_TRUE(run.quantities(4).empty());
}

TEST(SurfPlotRunNames, MirrorSlotTwoCaseFive)
{
    SurfPlotRun run;
    // The job name carries a folder and trailing blanks up to kFileLen. Neither may show in the
    // page name; the fixture cuts the folder off, the padding has to be removed by the code under
    // test.
    run.ctx.jobname = padto(run.dir.file("mirror"), kFileLen);
    run.card(22, 5, 5, kPlotMin);
    run.run();
    ASSERT_FALSE(run.pages.empty());
    // The number after "_s" is the slot, 2, and not the surface id 22 of the card.
    EXPECT_EQ(run.pages[0].file, "mirror_sur_plt_s002_c005_p03_ds-mod.png");
}

TEST(SurfPlotValues, QuantitiesAtTheWeightedEntriesOverTheSurfacesTriangles)
{
    SurfPlotRun run;
    run.card(11, 2, 2, kPlotMax);
    run.run();
    ASSERT_EQ(run.quantities(2), (std::vector<int>{1, 2, 3, 4, 5, 6, 12, 13}));
    // The corner entries at (10, 10) set the radius. Entry 10 lies farther out at (30, 30), but
    // has no weight and so does not count.
    const double rmax = std::sqrt(200.0);
    for (const RecordedPage& p : run.pages) {
        const int q = p.quantity();
        SCOPED_TRACE(p.file);
        ASSERT_EQ(p.firstentry, 1);
        // Entry 10 keeps its place in the arrays although it has no weight, so that a corner
        // number can serve as an index from firstentry.
        ASSERT_EQ(p.z.size(), 10u);
        double lo = 1e20, hi = -1e20;
        for (std::int64_t e = 1; e <= 9; ++e) {
            const auto i = static_cast<std::size_t>(e - 1);
            // Quantity q is read from value plane q + 6 and divided by the wavelength. For
            // quantity 3, entry 1, case 2: 0.009 + 0.00001 + 0.2 = 0.20901, over 0.5 gives
            // 0.41802.
            double want = run.value(q + 6, e, 2) / 0.5;
            // In a FIT run quantities 12 and 13 come from the weight table instead, and are not
            // divided by the wavelength.
            if (q == 12) want = run.g.gridwt[i][0];
            if (q == 13) want = run.g.gridwt[i][2];
            EXPECT_DOUBLE_EQ(p.z[i], want) << "entry " << e;
            // Columns 5 and 6 are x and y in the fit frame. Divided by RMAX they fall within -1 to
            // 1; x = -10 becomes -0.7071.
            EXPECT_DOUBLE_EQ(p.x[i], run.g.gridxyz[i][5] / rmax);
            EXPECT_DOUBLE_EQ(p.y[i], run.g.gridxyz[i][6] / rmax);
            lo = std::min(lo, want), hi = std::max(hi, want);
        }
        // the entry without weight takes no value and no part in the range
        EXPECT_EQ(p.z[9], 0.0);
        EXPECT_DOUBLE_EQ(p.zmin, lo);
        EXPECT_DOUBLE_EQ(p.zmax, hi);
        EXPECT_EQ(p.drawn, q != 12);  // equal area weights: a flat plot
        // two triangles per quadrilateral, corners counted from the slot's first entry
        EXPECT_EQ(p.i1, (std::vector<int>{1, 1, 2, 2, 4, 4, 5, 5}));
        EXPECT_EQ(p.i2, (std::vector<int>{2, 5, 3, 6, 5, 8, 6, 9}));
        EXPECT_EQ(p.i3, (std::vector<int>{5, 4, 6, 5, 8, 7, 9, 8}));
    }
    // The MAX list starts 1, 2, 3, so the third page is quantity 3.
    const RecordedPage& p3 = run.pages[2];
    // Each line is padded to 200 characters. The right-hand texts start after 51 characters: here
    // 8 for the program name, 32 for the title and 11 blanks.
    EXPECT_EQ(p3.lines[0], padto("Marvex: ds Before Fit, After any RB Subt           Surface=001", 200));
    EXPECT_EQ(p3.lines[1], padto(std::string(51, ' ') + "Loadcase=002", 200));
    EXPECT_EQ(p3.lines[2], padto(std::string(51, ' ') + "Units=waves", 200));
    EXPECT_EQ(p3.lines[3], padto(std::string(51, ' ') + "RMAX= 1.414E+01 mm", 200));
}

TEST(SurfPlotValues, PathSolutionsPlotThePathLengthAndTheAreaWeight)
{
    for (SolType sol : {SolType::Dndt, SolType::Aero}) {
        SurfPlotRun run;
        run.ctx.runcontrol.soltype = sol;
        run.card(22, 1, 1, kPlotMax);
        run.run();
        ASSERT_EQ(run.pages.size(), 8u);
        // Of the eight quantities of these solutions, 12 and 13 are the last two pages.
        const RecordedPage& p12 = run.pages[6];
        const RecordedPage& p13 = run.pages[7];
        // Position 1 is the second entry of slot 2, which is entry 12. Quantity 12 now reads value
        // plane 12 + 6 = 18, where a FIT run takes the area weight.
        EXPECT_DOUBLE_EQ(p12.z[1], run.value(18, 12, 1) / 0.5);
        EXPECT_DOUBLE_EQ(p13.z[1], 0.3);
        EXPECT_EQ(p12.lines[2].substr(51, 13), "Units=FE unit");
    }
}

TEST(SurfPlotDiffractive, GratingLayerPlotsQuantitiesOneToSix)
{
    SurfPlotRun run;
    run.ctx.cardcounts.grating = 1;
    // The grating layer of slot 1 is slot 4, beyond the three surface slots, and it has a fit flag
    // of its own.
    run.ctx.surftab.gratslot[1] = 4;
    run.ctx.surftab.fitflag[4] = 1;
    // Once this table is filled, run() hands it to the plot code; while it is empty, run() passes
    // a null pointer.
    run.dt.create(run.g.ngt, SurfPlotRun::kCases);
    for (std::int64_t e = 1; e <= run.g.ngt; ++e)
        for (int col = 1; col <= 6; ++col) run.dt.at(e, col, 1) = col + e / 100.0;
    run.card(11, 1, 1, kPlotMax);
    run.card(22, 1, 1, kPlotMin);  // slot 2 has no grating: first pass only
    run.run();
    // These pointers refer into run.pages, so they may be used only until that vector is cleared
    // or grows, as it does in the loop further down.
    std::vector<const RecordedPage*> diff;
    for (const RecordedPage& p : run.pages)
        if (p.file.find("_dif_plt_") != std::string::npos) diff.push_back(&p);
    ASSERT_EQ(diff.size(), 6u);
    EXPECT_EQ(diff[0]->file, "job_dif_plt_s001_c001_p01_1-Deff.png");
    EXPECT_EQ(diff[5]->file, "job_dif_plt_s001_c001_p06_opdall.png");
    // Eight pages of slot 1 at MAX, two of slot 2 at MIN, and the six of the grating layer.
    EXPECT_EQ(run.pages.size(), 8u + 2u + 6u);
    EXPECT_DOUBLE_EQ(diff[0]->z[4], 1.05);        // 1/Deff as it stands
    EXPECT_DOUBLE_EQ(diff[3]->z[4], 4.05 / 0.5);  // path differences in waves
    EXPECT_EQ(diff[0]->lines[0].substr(0, 34), "Marvex: 1/Deff=1/effective spacing");

    // no diffractive pass on the nonlinear path or outside FIT runs
    for (auto change : {+[](RunContext& c) { c.runcontrol.radcor = 1; }, +[](RunContext& c) { c.runcontrol.radcor = 0, c.runcontrol.soltype = SolType::Act; }}) {
        // run() appends, so the six diffractive pages found above would otherwise be met again.
        run.pages.clear();
        // Both changes act on the same context. The second sets radcor back to 0, so that the
        // solution type alone has to suppress the pass.
        change(run.ctx);
        run.run();
        for (const RecordedPage& p : run.pages) EXPECT_EQ(p.file.find("_dif_plt_"), std::string::npos) << p.file;
    }
}

TEST(SurfPlotSkips, ElementsWithAnUnweightedCornerGiveNoTriangle)
{
    for (double w : {0.0, -0.25}) {
        SurfPlotRun run;
        run.g.gridwt[4][0] = w;  // the centre entry, a corner of every quadrilateral of slot 1
        run.card(11, 1, 5, kPlotMax);
        run.run();
        EXPECT_TRUE(run.pages.empty()) << w;
        // A surface that loses its triangles through weights is passed over silently, unlike one
        // that has no elements at all.
        EXPECT_TRUE(run.warnings().empty()) << w;
    }
    // one quadrilateral left: two triangles, and the surface is plotted
    SurfPlotRun run;
    // Entries 2 and 4 are corners of the first three elements. Only the one with corners 5, 6, 9,
    // 8 is left, and both its triangles start at 5.
    run.g.gridwt[1][0] = run.g.gridwt[3][0] = 0.0;
    run.card(11, 1, 1, kPlotMin);
    run.run();
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(run.pages[0].i1, (std::vector<int>{5, 5}));
}

TEST(SurfPlotSkips, SurfacesWithoutElementsOrRadiusAreWarned)
{
    SurfPlotRun run;
    run.card(33, 1, 1, kPlotMin);
    run.card(22, 1, 1, kPlotMin);
    // This overwrites the radius the fixture's constructor worked out for slot 2, so it has to
    // come before run().
    run.g.nodemax[2][8] = 0.0;
    run.run();
    EXPECT_TRUE(run.pages.empty());
    const std::vector<std::string> w = run.warnings();
    // Three lines for each surface: a blank one, the headline and the reason. They follow the slot
    // order, 22 before 33, although the card of 33 came first.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(rtrim(w[0]), "");
    EXPECT_EQ(w[1], " **Warning: No plot created for SID=          22");
    EXPECT_EQ(w[2], "   RMAX of surface is not above 0");
    EXPECT_EQ(w[4], " **Warning: No plot created for SID=          33");
    EXPECT_EQ(w[5], "   NO elements on surface");
}

TEST(SurfPlotSkips, SurfacesWithoutFitOrCardAreNotPlotted)
{
    SurfPlotRun run;
    run.ctx.surftab.fitflag[1] = 0;
    run.card(11, 1, 5, kPlotMax);
    // No slot has the id 44. Such a card is passed over without a warning, as is a surface whose
    // fit flag is 0.
    run.card(44, 1, 5, kPlotMax);
    run.run();
    EXPECT_TRUE(run.pages.empty());
    EXPECT_TRUE(run.warnings().empty());
}

TEST(SurfPlotJob, NameLongerThan160CharactersIsReportedAndPlotsNothing)
{
    // The last accepted length and the first refused one. The blanks added by padto do not count
    // towards it.
    for (std::size_t len : {160u, 161u}) {
        SurfPlotRun run;
        run.ctx.jobname = padto(std::string(len, 'j'), kFileLen);
        run.card(11, 1, 1, kPlotMin);
        run.run();
        const std::vector<std::string> rep = run.report();
        if (len == 160) {
            EXPECT_EQ(run.pages.size(), 2u);
            EXPECT_FALSE(testing::contains(rep, "  ***jobname length too long for png fplots"));
            continue;
        }
        EXPECT_TRUE(run.pages.empty());
        // Needed before the lines are counted from the end: with fewer than three, the unsigned
        // subtraction would wrap round.
        ASSERT_GE(rep.size(), 3u);
        EXPECT_EQ(rep[rep.size() - 3], "");
        EXPECT_EQ(rep[rep.size() - 2], "  ***jobname length too long for png fplots");
        EXPECT_EQ(rep[rep.size() - 1], "     length= 161  limit=160 characters");
    }
}

TEST(SurfPlotJob, ThermoOpticPassesNameTheirWavelength)
{
    for (int nwave : {1, 2}) {
        SurfPlotRun run;
        run.ctx.runcontrol.soltype = SolType::Dndt;
        run.ctx.cardcounts.evlwvl = nwave;
        run.card(11, 1, 1, kPlotMin);
        run.run(1);
        // A second pass on the same run adds two more pages, so pages[2] is the first page of
        // wavelength 2.
        run.run(2);
        ASSERT_EQ(run.pages.size(), 4u);
        if (nwave == 1) {
            EXPECT_EQ(run.pages[0].file, "job_sur_plt_s001_c001_p03_opdtot.png");
            // With a single wavelength the name has no wavelength part, so both passes produce the
            // same file name.
            EXPECT_EQ(run.pages[2].file, run.pages[0].file);
        } else {
            EXPECT_EQ(run.pages[0].file, "job_sur_plt_s001_c001_w01_p03_opdtot.png");
            EXPECT_EQ(run.pages[2].file, "job_sur_plt_s001_c001_w02_p03_opdtot.png");
        }
    }
}

TEST(SurfPlotJob, PassesCloseTheCaseReadersChannels)
{
    SurfPlotRun run;
    for (int unit : {15, 16, 17}) ASSERT_TRUE(run.ctx.io.open(unit, "", FileStatus::Scratch));
    // No card was added, so the channels have to be closed even when there is nothing to plot.
    run.run();
    for (int unit : {15, 16, 17}) EXPECT_FALSE(run.ctx.io.isopen(unit)) << unit;
}

TEST(SurfPlotPng, RealFilesShowTheSurfaceOrAFlatPage)
{
    SurfPlotRun run;
    // case 1: quantity 3 rises with the entry number, a plane over x and y; case 2 flat
    for (std::int64_t e = 1; e <= 9; ++e) run.value(9, e, 2) = 0.25;
    run.card(11, 1, 2, kPlotMin);
    // The second argument leaves out the recording callback. Files are written to the run's folder
    // and run.pages stays empty.
    run.run(0, true);
    using testing::pixel;
    const testing::PngImage img = testing::readpng(run.dir.file("job_sur_plt_s001_c001_p03_ds-mod.png"));
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.width, plotkit::kPixelWidth);
    EXPECT_EQ(img.height, plotkit::kPixelHeight);
    EXPECT_FALSE(img.onecolour());
    // Entry 1 + i + 3j at x, y = (i - 1), (j - 1) times 10/RMAX, placed on the 1700-unit axes
    // at (400, 1850); its colour is its place in the range of entries 1 to 9.
    const double step = 10.0 / std::sqrt(200.0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // An x from -1 to 1 is spread over the 1700 units: entry 5 at x = 0 lands on 1250. The
            // 6 units here and the 3 below move each sample off the edges of the surface, towards
            // its inside.
            const double ux = 400 + (1.0 + (i - 1) * step) / 2.0 * 1700 + (i < 2 ? 6 : -6);
            const double uy = 1850 - (1.0 + (j - 1) * step) / 2.0 * 1700 + (j < 2 ? -3 : 3);
            double distance = 0.0;
            const double t = testing::tableposition(img.at(pixel(ux), pixel(uy)), &distance);
            EXPECT_LT(distance, 30.0) << i << "," << j;
            // Entry 1 is expected at 0, the centre at 4/8 = 0.5 and entry 9 at 1. The small shifts
            // of the sample change this by about 0.003, well within the tolerance.
            EXPECT_NEAR(t, (i + 3 * j) / 8.0, 0.04) << i << "," << j;
        }
    const testing::PngImage flat = testing::readpng(run.dir.file("job_sur_plt_s001_c002_p03_ds-mod.png"));
    ASSERT_TRUE(flat.ok);
    // With equal values there is no range to colour, yet the file is still written, as a page of
    // one colour.
    EXPECT_TRUE(flat.onecolour());
    EXPECT_TRUE(std::filesystem::exists(run.dir.file("job_sur_plt_s001_c002_p06_ds-all.png")));
}

}  // namespace
}  // namespace marvex
