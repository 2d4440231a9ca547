// The hit-map run on a canned lens (hitfixture.hpp): the maps of the lens surface and of
// each extra-output layer per case and wavelength, their file names and headers, the
// birefringence and axis-angle maps, no-data points of a layer, and the stops on too many
// layers and on layer shapes out of step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "arrays/hitshape.hpp"
#include "hitfixture.hpp"

namespace marvex::testing {
namespace {

// Looks for the text anywhere within a line, so a message is found whatever stands before or after
// it on that line.
bool hittest_has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// The values of an interferogram as written (sign s), NaN at no-data points.
std::vector<double> hittest_intvalues(const IntFile& f, double s)
{
    // An interferogram stores integers that are the values times the scale ssz, so dividing
    // restores them. Wavefront maps are read with s = -1 because they are written with the sign
    // turned; birefringence and angle maps use 1. A NaN fails any EXPECT_NEAR, so a map check also
    // proves that the map has no no-data point.
    std::vector<double> v;
    for (long long i : f.ints) v.push_back(i == 32767 ? std::nan("") : s * static_cast<double>(i) / f.ssz);
    return v;
}

// The values of a comma-separated array, row by row.
std::vector<double> hittest_csv(const std::string& path)
{
    // Commas become blanks so that the stream can split the numbers. Row ends are not kept: the
    // caller must know the number of columns to find a point again.
    std::vector<double> v;
    for (std::string l : readlines(path)) {
        std::replace(l.begin(), l.end(), ',', ' ');
        std::istringstream in(l);
        for (double x; in >> x;) v.push_back(x);
    }
    return v;
}

// Checks a 9 x 9 map over x -1.5..1.5 and y 1.5..-1.5 against f(x, y).
template <class F>
void hittest_expectmap(const std::vector<double>& v, double tol, F f)
{
    // A wrong size ends this helper before the loops index past the end of the vector; the calling
    // test itself goes on.
    ASSERT_EQ(v.size(), 81u);
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            // The step is 3 / 8 = 0.375. Columns run fastest and y falls from row to row, because
            // the requests give the y bounds as 1.5 to -1.5. Row 2, column 4 is index 22 and lies
            // at (0, 0.75).
            const double x = -1.5 + 0.375 * col, y = 1.5 - 0.375 * row;
            EXPECT_NEAR(v[static_cast<std::size_t>(row * 9 + col)], f(x, y), tol) << x << " " << y;
        }
}

// Comes to 0.7 / ssz in all, a little more than the 0.5 / ssz that rounding to a whole number can
// cost.
double hittest_tol(const IntFile& f) { return 0.6 / f.ssz + 1e-5 * 10000.0 / f.ssz; }

// Eighteen maps are checked: two wavelengths, three cases, and the lens surface with two layers.
// The canned values differ by layer and case, so a map written under the wrong name fails on its
// numbers.
TEST(HitOut, ThermoOpticLayersCasesAndWavelengths)
{
    HitLens L(SolType::Dndt, 3, 2);
    // With two evaluation wavelengths the file names gain the _w part; the runs further down that
    // leave this count alone expect names without it.
    L.ctx.cardcounts.evlwvl = 2;
    L.ctx.outopts.diagprt = 1;
    L.request(9, 9, -1.5, 1.5, 1.5, -1.5);
    const double lambdas[] = {5e-4, 6.328e-4};
    for (int iw = 1; iw <= 2; ++iw) {
        // The fill has to come before each run, as it stores the path values as waves times the
        // current wavelength. The maps are in waves, so both wavelengths must give the same
        // numbers: layer 2 of case 1 holds 0.12 at the centre, stored as 6e-5 for 5e-4.
        L.fill(lambdas[iw - 1]);
        L.run(datakind::kOpd, iw);
        for (int lc = 1; lc <= 3; ++lc)
            for (int layer = 0; layer <= 2; ++layer) {
                std::string name = fmt("('_opd_grd_s012_c',I3.3,'_w',I2.2)", {lc, iw});
                if (layer > 0) name += fmt("('_xo',I3.3)", {layer});
                SCOPED_TRACE(name);
                const IntFile f = readintgrid(L.file(name + ".int"));
                ASSERT_TRUE(f.found);
                EXPECT_NE(f.grd.find(" WFR WVL "), std::string::npos) << f.grd;
                hittest_expectmap(hittest_intvalues(f, -1.0), hittest_tol(f),
                                  [&](double x, double y) { return HitLens::opd(layer, lc, x, y); });
                EXPECT_TRUE(hittest_has(f.lines, "! dn/dT wavefront"));
                EXPECT_EQ(hittest_has(f.lines, "! Extra Output Loop#="), layer > 0);
                // A layer's geometry line carries its shape, the bounds scaled by R-edg over
                // the surface's radius.
                const auto s = HitLens::shape(layer);
                // The layer's edge radius is s[3] = 2.0 + 0.2 * layer and the surface's radius is
                // 2, so layer 1 is scaled by 1.1 and its bounds become 1.65 in size, while layer 2
                // reaches 1.8.
                const double scale = layer > 0 ? s[3] / 2.0 : 1.0;
                std::string geom;
                // The geometry line has no keyword of its own; it is found as the line just before
                // the one that starts with GRD.
                for (std::size_t k = 0; k + 1 < f.lines.size(); ++k)
                    if (f.lines[k + 1].rfind("GRD ", 0) == 0) geom = f.lines[k];
                EXPECT_EQ(geom, fmt("(7(1PE11.4))", {-1.5 * scale, 1.5 * scale, 1.5 * scale, -1.5 * scale,
                                                     layer > 0 ? s[0] : 0.0, layer > 0 ? s[1] : 0.0, layer > 0 ? s[2] : 0.0}));
            }
        // Neither a layer beyond the two of the lens nor a name without its wavelength may appear.
        EXPECT_FALSE(std::filesystem::exists(L.file("_opd_grd_s012_c001_w01_xo003.int")));
        EXPECT_FALSE(std::filesystem::exists(L.file("_opd_grd_s012_c001.int")));
    }
    const std::vector<std::string> rep = L.report();
    EXPECT_TRUE(hittest_has(rep, "  Array Interpolation on OPD"));
    EXPECT_TRUE(hittest_has(rep, "    Output HitMap Array in HOCID"));
    EXPECT_TRUE(hittest_has(rep, "    dn/dT OPD"));
    EXPECT_TRUE(hittest_has(rep, "    Loopxo#  =   2"));
    EXPECT_NE(L.screen.find("  Loop Extra Output              ="), std::string::npos);
}

// The lens has a single wavelength and no layers, so the names end right after the case number.
// The scan of the directory catches a layer file under whatever name it might be written.
TEST(HitOut, WithoutLayersOnlyTheLensSurfaceIsMapped)
{
    HitLens L(SolType::Dnds, 2, 0);
    L.request(9, 9, -1.5, 1.5, 1.5, -1.5, arrfmt::kCsv);
    L.fill(5e-4);
    L.run(datakind::kOpd);
    for (int lc = 1; lc <= 2; ++lc) {
        const std::string name = L.file(fmt("('_opd_grd_s012_c',I3.3,'.csv')", {lc}));
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        hittest_expectmap(hittest_csv(name), 2e-5, [&](double x, double y) { return HitLens::opd(0, lc, x, y); });
    }
    for (const auto& e : std::filesystem::directory_iterator(L.dir.path))
        EXPECT_EQ(e.path().filename().string().find("_xo"), std::string::npos) << e.path();
}

TEST(HitOut, NoApplicableRequestWritesNothing)
{
    // Two ways for a request not to apply: the FEM format, which is not a map format, and a map
    // format with a data selection of 0. The opening message shows that the routine was entered,
    // so the missing files come from the request and not from a run that never started.
    for (const int fmtcode : {arrfmt::kFem, arrfmt::kGrdint}) {
        HitLens L(SolType::Dnde, 1, 0);
        L.ctx.outopts.diagprt = 1;
        L.request(9, 9, -1.5, 1.5, 1.5, -1.5, fmtcode, fmtcode == arrfmt::kFem ? 6 : 0);
        L.fill(5e-4);
        L.run(datakind::kOpd);
        EXPECT_NE(L.screen.find("  Begin hitout\n"), std::string::npos);
        EXPECT_EQ(L.screen.find("Array Interpolation on OPD"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(L.file("_opd_grd_s012_c001.int")));
    }
}

// Birefringence in nm/cm (waves times the factor of the millimetre run) and the axis angle
// in degrees, unscaled, for the surface and the layer.
TEST(HitOut, BirefringenceAndAxisAngleMaps)
{
    // One fill serves both runs, as it stores the path value and the axis angle side by side in
    // the results and in the layer rows.
    HitLens L(SolType::Bire, 1, 1);
    L.request(9, 9, -1.5, 1.5, 1.5, -1.5);
    L.fill(5e-4);
    L.run(datakind::kBire);
    L.run(datakind::kCao);
    // The wavelength of 5e-4 mm is 500 nm, and 10 mm make a centimetre. The surface holds 0.1
    // waves at the centre, which must be mapped as 500 nm/cm.
    const double b = 500.0 * 10.0;  // 500 nm, millimetres
    for (int layer = 0; layer <= 1; ++layer) {
        const std::string xo = layer > 0 ? "_xo001" : "";
        const IntFile bir = readintgrid(L.file("_bir_grd_s012_c001" + xo + ".int"));
        const IntFile cao = readintgrid(L.file("_cao_grd_s012_c001" + xo + ".int"));
        ASSERT_TRUE(bir.found && cao.found);
        EXPECT_EQ(bir.grd.substr(0, 21), "GRD   9   9 BIR  SSZ ");
        EXPECT_EQ(cao.grd.substr(0, 21), "GRD   9   9 CAO  SSZ ");
        EXPECT_TRUE(hittest_has(bir.lines, "! BIR wavefront units=nm/cm"));
        EXPECT_TRUE(hittest_has(cao.lines, "! CAO wavefront rel +Y axis  units=deg"));
        hittest_expectmap(hittest_intvalues(bir, 1.0), hittest_tol(bir),
                          [&](double x, double y) { return b * HitLens::opd(layer, 1, x, y); });
        // The fill multiplies the angle by the wavelength as well, so the run has to divide it out
        // again without applying the birefringence factor: layer 1 has 15 degrees at the centre.
        hittest_expectmap(hittest_intvalues(cao, 1.0), hittest_tol(cao),
                          [&](double x, double y) { return HitLens::cao(layer, 1, x, y); });
    }
}

// A corner without a row of the layer makes the point a no-data point of the layer only.
TEST(HitOut, CornerWithoutARowIsNoDataInTheLayer)
{
    HitLens L(SolType::Dnde, 1, 2);
    L.request(5, 5, -2.0, 2.0, -2.0, 2.0, arrfmt::kCsv);
    // Leaves out the layer rows of grid entry 1, the corner at (-2, -2). The results array is
    // still filled for that entry, so the lens surface keeps its value there.
    L.fill(5e-4, 0, 1);
    L.run(datakind::kOpd);
    for (int layer = 0; layer <= 2; ++layer) {
        const std::string xo = layer > 0 ? fmt("('_xo',I3.3)", {layer}) : "";
        const std::vector<double> v = hittest_csv(L.file("_opd_grd_s012_c001" + xo + ".csv"));
        ASSERT_EQ(v.size(), 25u);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col) {
                const double x = -2.0 + col, y = -2.0 + row;
                // The y bounds run upward here, so row 0, column 0 falls on the corner without
                // rows. A comma-separated map shows no data as 0, which cannot be mistaken for a
                // canned value: layer 1 would have 0.11 - 0.046 + 0.024 = 0.088 there.
                const double want = layer > 0 && row == 0 && col == 0 ? 0.0 : HitLens::opd(layer, 1, x, y);
                EXPECT_NEAR(v[static_cast<std::size_t>(row * 5 + col)], want, 2e-5) << layer << " " << x << " " << y;
            }
    }
}

TEST(HitOut, TwentyLayersStopTheRun)
{
    HitLens L(SolType::Dnds, 1, 0);
    L.request(9, 9, -1.5, 1.5, 1.5, -1.5);
    L.fill(5e-4);
    // Raised after the fill, so there are no layer rows behind the count of 20. The stop must come
    // from the count itself and before the map of the lens surface is written; 19 is the largest
    // number allowed.
    L.ctx.lenstab.xo[1] = 20;
    const std::string screen = screenofstop(L.ctx, [&] { L.run(datakind::kOpd); });
    EXPECT_NE(screen.find("**Error: # extra output layers > 19"), std::string::npos) << screen;
    EXPECT_TRUE(hittest_has(L.report(), "**Error: # extra output layers > 19"));
    EXPECT_FALSE(std::filesystem::exists(L.file("_opd_grd_s012_c001.int")));
}

TEST(HitOut, LayerShapeOutOfStepStopsTheRun)
{
    HitLens L(SolType::Dnds, 1, 2);
    L.request(9, 9, -1.5, 1.5, 1.5, -1.5);
    // The shape record of layer 2 carries the number 3, so the records no longer match the layers
    // they are read for.
    L.fill(5e-4, 2);
    const std::string screen = screenofstop(L.ctx, [&] { L.run(datakind::kOpd); });
    EXPECT_NE(screen.find("  **Error: bad data in xodata"), std::string::npos) << screen;
    const std::vector<std::string> rep = L.report();
    EXPECT_TRUE(hittest_has(rep, "  **Error: bad data in xodata"));
    EXPECT_TRUE(hittest_has(rep, "    ks,loopxo="));
}

TEST(HitOut, AxisAngleSums)
{
    // Three corner angles, their weights and the expected sum. An axis turned by 180 degrees is
    // the same axis, so a plain mean misleads: 85 and -88 would give -1.5, almost square to both,
    // while the right answer is 88.5.
    struct Case {
        std::array<double, 3> a, w;
        double sum;
    };
    // The sign of the first angle decides how the others are brought to its side before summing,
    // even if its own weight is 0 as in the first row. The sum is then brought back to within 90
    // degrees of zero, so 95 becomes 95 - 180 = -85.
    const Case cases[] = {
        {{85.0, -88.0, 87.0}, {0.0, 1.0, 0.0}, -88.0},     // -88 enters as 92, written as -88
        {{85.0, -88.0, 87.0}, {0.5, 0.5, 0.0}, 88.5},      // (85 + 92) / 2
        {{85.0, -88.0, 87.0}, {0.2, 0.3, 0.5}, 88.1},      // 17 + 27.6 + 43.5
        {{-85.0, 88.0, -87.0}, {0.5, 0.5, 0.0}, -88.5},    // 88 enters as -92
        {{0.0, 150.0, 10.0}, {0.0, 1.0, 0.0}, -30.0},      // a1 = 0: unchanged, 150 brought down
        {{95.0, 95.0, 95.0}, {0.2, 0.3, 0.5}, -85.0},      // a sum of 95 is written as -85
        {{-95.0, -95.0, -95.0}, {0.2, 0.3, 0.5}, 85.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(caosum(c.a, c.w), c.sum, 1e-12);
}

}  // namespace
}  // namespace marvex::testing
