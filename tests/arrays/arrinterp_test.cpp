// The array interpolation run on a small plate: the field at every point, the no-data
// points, the closest-node fallback, the fitted polynomials, the diffractive table, the
// deformed positions of the nonlinear path, and the report lines of each print level.
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <string>

#include "arrays/interppass.hpp"
#include "cases/hitmapfile.hpp"
#include "cases/hitmapgrid.hpp"
#include "arrays/polyarray.hpp"
#include "records/polytype.hpp"
#include "surface/polypoint.hpp"
#include "arrfixture.hpp"

namespace marvex {
namespace {

using testing::intvalue;
using testing::IntFile;
using testing::Plane;
using testing::Plate;
using testing::readintgrid;

// Must equal the wavelength set by Plate, since the expected values are turned into waves with it.
constexpr double kPlateLambda = 5e-4;

// Counts lines, not occurrences: a line that holds the text twice adds one. The match may start
// anywhere in the line, so blanks within the text matter.
int arrcountlines(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The point (col, row) of a CENTER array from (x0, y0) with spacings dx, dy.
struct ArrGrid {
    int nx, ny;
    double x0, y0, dx, dy;
    // Points are numbered along the rows. On an 11-wide array from (-1, 4) with steps 0.5 and
    // -0.5, k = 12 is column 1, row 1, which is the point (-0.5, 3.5).
    double x(std::size_t k) const { return x0 + static_cast<double>(k % static_cast<std::size_t>(nx)) * dx; }
    double y(std::size_t k) const { return y0 + static_cast<double>(k / static_cast<std::size_t>(nx)) * dy; }
};

TEST(ArrInterp, PlaneFieldAtEveryPointInWavesWithNoDataOutsideTheMesh)
{
    // Two different planes, so that mixing up the cases would give wrong values and not just a
    // wrong header.
    const std::vector<Plane> cs = {{1e-4, 2e-5, -3e-5}, {-5e-5, 1e-5, 4e-5}};
    Plate p(5, 4.0, cs);
    // 11 x 9 points from x -1..4 and y 4..0: the first two columns lie beside the mesh.
    p.request(datakind::kInput, 11, 9, -1.0, 4.0, 4.0, 0.0);
    // The summary lines checked at the end need a print level above 0; at 0 the report stays
    // empty, as PrintLevelsAndProgress shows.
    p.ctx.outopts.diagprt = 1;
    p.run(datakind::kInput);
    // Steps come from the request: (4 - -1) / 10 = 0.5 in x and (0 - 4) / 8 = -0.5 in y.
    const ArrGrid grid{11, 9, -1.0, 4.0, 0.5, -0.5};
    for (int lc = 1; lc <= 2; ++lc) {
        SCOPED_TRACE(lc);
        const IntFile one = readintgrid(p.name("_sur_grd_s", lc)), two = readintgrid(p.name("_sur_grd_s", lc, "x2.int"));
        ASSERT_TRUE(one.found && two.found);
        ASSERT_EQ(one.ints.size(), 99u);
        // Peak of the expected field over the mesh, in waves, which sets the tolerance. For case 1
        // it lies at (4, 0): 1.8e-4 / 5e-4 = 0.36, so values must agree within about 2.2e-6 waves.
        double top = 0.0;
        for (std::size_t k = 0; k < 99; ++k)
            if (grid.x(k) >= 0.0) top = std::max(top, std::abs(cs[lc - 1].at(grid.x(k), grid.y(k)) / kPlateLambda));
        int nodata = 0;
        for (std::size_t k = 0; k < 99; ++k) {
            const double v = intvalue(one, two, k);
            // The column at x = 0 lies on the mesh edge and must carry data; the small margin
            // keeps it out of the no-data branch.
            if (grid.x(k) < -1e-9) {
                EXPECT_TRUE(std::isnan(v)) << k;
                // intvalue looks at the first file only, so the mark in the second needs its own
                // check.
                EXPECT_EQ(two.ints[k], 32767);
                ++nodata;
                continue;
            }
            EXPECT_NEAR(v, cs[lc - 1].at(grid.x(k), grid.y(k)) / kPlateLambda, 6e-6 * top) << k;
        }
        // Two columns, x = -1 and x = -0.5, times nine rows.
        EXPECT_EQ(nodata, 18);
    }
    // The summary counts them, and the placement of the slot is kept.
    const auto rep = p.report();
    // One summary per case, hence two matches, while the heading of the array kind is expected
    // once for the whole run.
    EXPECT_EQ(arrcountlines(rep, "Number NODATA pts  =      18"), 2);
    EXPECT_EQ(arrcountlines(rep, "   Interpolation Complete"), 2);
    EXPECT_EQ(arrcountlines(rep, "    Loadcase =   2     FEA Case ID =      102"), 1);
    EXPECT_EQ(arrcountlines(rep, "  Array Interpolation on INPUT w NO MODS"), 1);
    // The centre is the middle of the requested rectangle, not of the plate: (-1 + 4) / 2 = 1.5 in
    // x. The radius 2.0 is half the y range; half the x range would be 2.5.
    EXPECT_NEAR(p.ctx.arrplace.radius[1], 2.0, 1e-12);
    EXPECT_NEAR(p.ctx.arrplace.xcentre[1], 1.5, 1e-12);
    EXPECT_NEAR(p.ctx.arrplace.ycentre[1], 2.0, 1e-12);
}

// The text is matched blank by blank because the records have fixed columns. A change in the
// spacing of the writer shows up here first.
TEST(ArrInterp, HeaderOfTheFiles)
{
    Plate p;
    // MODIFIED arrays use the same "_sur_grd_s" stem as INPUT ones, which is why two kinds in one
    // format can collide on a name.
    p.request(datakind::kModified, 5, 5, 0.0, 4.0, 4.0, 0.0);
    p.run(datakind::kModified);
    const IntFile one = readintgrid(p.name("_sur_grd_s", 1)), two = readintgrid(p.name("_sur_grd_s", 1, "x2.int"));
    ASSERT_TRUE(one.found);
    EXPECT_EQ(testing::readlines(p.name("_sur_grd_s", 1))[0].substr(0, 40), "! Kortelund, Inc.       Marvex  Version ");
    // The FEA case id is the subcase set by the fixture, 100 + 1.
    EXPECT_EQ(arrcountlines(one.lines, "! Loadcase=   1    FEA Case ID=     101    Surface Sign= 1"), 1);
    EXPECT_EQ(arrcountlines(one.lines, "! Optic-Id=   1    Optic Label =PLATE"), 1);
    EXPECT_EQ(arrcountlines(one.lines, "! Surface SAG displacement"), 1);
    EXPECT_EQ(arrcountlines(one.lines, "! Array data divided by SSZ is waves at  5.00000E-01 microns"), 1);
    EXPECT_EQ(arrcountlines(one.lines, "! Array dimensions"), 1);
    // The radius is half the 4.0 extent of the request.
    EXPECT_EQ(arrcountlines(one.lines, "! INR S001   2.0000E+00"), 1);
    EXPECT_EQ(one.grd.substr(0, 32), "GRD   5   5 SUR WVL  5.00000E-01");
    EXPECT_EQ(arrcountlines(two.lines, "! This is file 2 for more resoltion"), 1);
    EXPECT_EQ(arrcountlines(two.lines, "! Array dimensions"), 0);
    // An exact comparison is possible because both scales are read back from printed digits and
    // differ by a power of ten. intvalue divides each part by its own scale.
    EXPECT_EQ(two.ssz, one.ssz * 10000.0);
}

TEST(ArrInterp, ClosestNodeFallbackOnASurfaceWithoutElements)
{
    // nodes is the number of nearest nodes expected to contribute: three on a plane model, two on
    // an axisymmetric one.
    struct Row {
        bool axi;
        int nodes;
    };
    for (const Row& r : {Row{false, 3}, Row{true, 2}}) {
        SCOPED_TRACE(r.nodes);
        // The last argument leaves the faces out, so no element can contain a point and the
        // fallback has to step in.
        Plate p(5, 4.0, {{1e-4, 2e-5, -3e-5}, {2e-4, 0.0, 1e-5}}, true);
        p.ctx.runcontrol.axisym = r.axi ? 1 : 0;
        const int e = p.request(datakind::kInput, 2, 2, 0.3, 2.3, 0.4, 2.4);
        p.run(datakind::kInput);
        // The run changes the request itself: the fixture enters Iso, and afterwards the entry
        // reads Nclos with three nodes. That count is 3 in the axisymmetric row too, although only
        // two nodes are weighted there.
        EXPECT_EQ(p.ctx.hitreq.interp[static_cast<std::size_t>(e)], InterpMethod::Nclos);
        EXPECT_EQ(p.ctx.hitreq.nclos[static_cast<std::size_t>(e)], 3);
        const auto warn = p.warnings();
        // Said once per request, not once per case; the plate has two cases.
        EXPECT_EQ(arrcountlines(warn, "**Warning: Surface SID =       1 has NO elements"), 1);
        EXPECT_EQ(arrcountlines(warn, "  Interpolation changed to Closest Node Method"), 1);
        // Point (0.3, 0.4): its nearest nodes (0, 0), (0, 1), (1, 0), weighted by 1/d.
        const double d[3] = {0.5, std::hypot(0.3, 0.6), std::hypot(0.7, 0.4)};
        // Plane values of case 1 at those three nodes, in the order of d, so the loop below can
        // take the first two or all three.
        const double v[3] = {1e-4, 1e-4 - 3e-5, 1e-4 + 2e-5};
        double sw = 0.0, sv = 0.0;
        // Three nodes have the weights 2, 1.491 and 1.240, giving 9.58e-5 or about 0.192 waves.
        // Two nodes give 8.72e-5 or about 0.174 waves, so the two rows can't pass for each other.
        for (int k = 0; k < r.nodes; ++k) sw += 1.0 / d[k], sv += v[k] / d[k];
        const IntFile one = readintgrid(p.name("_sur_grd_s", 1)), two = readintgrid(p.name("_sur_grd_s", 1, "x2.int"));
        ASSERT_EQ(one.ints.size(), 4u);
        EXPECT_NEAR(intvalue(one, two, 0), sv / sw / kPlateLambda, 6e-6 * std::abs(sv / sw / kPlateLambda));
    }
}

// The requests are of different kinds, and each kind has its own run. The second run must not stay
// silent because the first has already warned about the surface.
TEST(ArrInterp, AnotherRequestOnTheSameSurfaceWarnsAgain)
{
    Plate p(5, 4.0, {{1e-4, 2e-5, -3e-5}}, true);
    p.request(datakind::kInput, 2, 2, 0.3, 2.3, 0.4, 2.4);
    p.request(datakind::kModified, 2, 2, 0.3, 2.3, 0.4, 2.4);
    p.run(datakind::kInput);
    p.run(datakind::kModified);
    EXPECT_EQ(arrcountlines(p.warnings(), "has NO elements"), 2);
}

// A fit of Zernike defocus, tilt and astigmatism terms on the plate's slot.
void platezernikefit(Plate& p)
{
    // The flag, the type and the normalising radius sit in the context, while the terms and
    // coefficients sit in the slot result. Both halves are needed for a polynomial array.
    p.ctx.surftab.fitflag[1] = 1;
    p.ctx.fitopts.fittype[1] = polytype::ZRN;
    p.ctx.fitopts.normrad[1] = 3.0;
    FitSlotResult r;
    r.fitted = true;
    // Columns two and three are the orders (0,0), (1,1), (2,0) and (2,2).
    r.terms.rows = {{1, 0, 0, 1, 1, 0}, {2, 1, 1, 1, 1, 1}, {3, 2, 0, 1, 1, 0}, {4, 2, 2, 1, 1, 1}};
    r.terms.nzc = 4;
    // Eight coefficients per case, two for each of the four terms. The second of a pair is zero
    // for the terms (0,0) and (2,0).
    r.nzc = 8;
    r.ncases = 2;
    r.coef = {0.2, 0.0, 0.05, -0.1, 0.3, 0.0, -0.02, 0.04,  // case 1
              -0.1, 0.0, 0.0, 0.2, 0.1, 0.0, 0.03, 0.0};   // case 2
    // Replaces the whole vector, so the slot 1 result is element 0.
    p.fits = {r};
}

TEST(ArrInterp, FittedPolynomialsEqualPolypointEverywhereButOutsideTheApertures)
{
    // The displacement field is zero in both cases, so what appears in the files can only come
    // from the fitted terms.
    Plate p(5, 4.0, {{0, 0, 0}, {0, 0, 0}});
    platezernikefit(p);
    // Points reach beyond the mesh: the polynomial is known there too.
    p.request(datakind::kPolynomials, 9, 9, -2.0, 6.0, 6.0, -2.0);
    p.run(datakind::kPolynomials);
    const FitSlotResult& r = p.fits[0];
    const ArrGrid grid{9, 9, -2.0, 6.0, 1.0, -1.0};
    for (int lc = 1; lc <= 2; ++lc) {
        const IntFile one = readintgrid(p.name("_pol_grd_s", lc)), two = readintgrid(p.name("_pol_grd_s", lc, "x2.int"));
        ASSERT_EQ(one.ints.size(), 81u);
        // coef is a view into r.coef, which must stay alive and unchanged while fit is in use.
        // Case lc starts at 8 * (lc - 1), so case 2 takes elements 8 to 15.
        const PolyFitAt fit{polytype::ZRN, 4, 3.0, 0.0, r.terms.rows,
                            std::span(r.coef).subspan(static_cast<std::size_t>(8 * (lc - 1)), 8)};
        double top = 0.0;
        std::vector<double> want(81);
        for (std::size_t k = 0; k < 81; ++k) {
            double out[6];
            polypoint(fit, grid.x(k), grid.y(k), kPlateLambda, out);
            // Element 2 is the value along the surface normal direction T3; dividing by the
            // wavelength that was handed in brings it to waves.
            want[k] = out[2] / kPlateLambda;
            top = std::max(top, std::abs(want[k]));
        }
        // Each of the 81 points is compared. A no-data point would come back as NaN, which
        // EXPECT_NEAR rejects, so this also proves that points off the mesh have values.
        for (std::size_t k = 0; k < 81; ++k) EXPECT_NEAR(intvalue(one, two, k), want[k], 6e-6 * top) << k;
    }
}

// The array path splits polypoint into a basis, built once for a set of points, and a product with
// the coefficients of a case. Both ways must agree in all six components, close to rounding.
TEST(ArrInterp, PolynomialBasisTimesCoefficientsIsPolypoint)
{
    Plate p;
    platezernikefit(p);
    const FitSlotResult& r = p.fits[0];
    // The set covers the origin and two points beyond the normalising radius of 3: (-2, 2.5) at
    // about 3.20 and (0.7, 3.1) at about 3.18.
    const std::vector<double> x{0.0, 1.5, -2.0, 0.7}, y{0.0, -0.5, 2.5, 3.1};
    for (int lc = 1; lc <= 2; ++lc) {
        const PolyFitAt fit{polytype::ZRN, 4, 3.0, 0.0, r.terms.rows,
                            std::span(r.coef).subspan(static_cast<std::size_t>(8 * (lc - 1)), 8)};
        const PolyArrayBasis b = polyarraybasis(fit, x, y, true);
        std::vector<ArrVec> got;
        // A wavelength of 2.0, not 1.0, makes a missing factor visible.
        polyarrayeval(b, fit.coef, 2.0, got);
        for (std::size_t k = 0; k < x.size(); ++k) {
            double want[6];
            polypoint(fit, x[k], y[k], 2.0, want);
            for (int c = 0; c < 6; ++c) EXPECT_NEAR(got[k][static_cast<std::size_t>(c)], want[c], 1e-14) << k << " " << c;
        }
        // Without slopes the values are the same.
        const PolyArrayBasis z = polyarraybasis(fit, x, y, false);
        // got still holds the earlier values here, so the evaluation has to overwrite them; adding
        // to them would double the result.
        polyarrayeval(z, fit.coef, 2.0, got);
        double want[6];
        polypoint(fit, x[3], y[3], 2.0, want);
        EXPECT_NEAR(got[3][2], want[2], 1e-14);
    }
}

// Runs a plate with zero displacement and a filled table, then one of grating order 0.
TEST(ArrInterp, DiffractiveArraysCarryColumnThreeOfTheTable)
{
    Plate p(5, 4.0, {{0, 0, 0}, {0, 0, 0}});
    p.ctx.surftab.diforder[1] = 2;
    // Differs on purpose from the run's 5e-4, so that scaling with the wrong wavelength would be
    // off by a fourth or a fifth.
    p.ctx.surftab.difwave[1] = 4e-4;
    // Has to come before the run, because the fixture passes the table only when dt has contents.
    p.dt.create(p.g.ngt, 2);
    for (std::int64_t lc = 1; lc <= 2; ++lc)
        for (std::int64_t e = 1; e <= p.g.ngt; ++e) {
            const auto& q = p.g.gridxyz[static_cast<std::size_t>(e - 1)];
            p.dt.at(e, 1, lc) = 7.0;  // the other columns must not show
            p.dt.at(e, 2, lc) = -3.0;
            // Linear in x and y, so interpolation on 4-node faces reproduces it, and scaled by lc
            // to tell the cases apart.
            p.dt.at(e, 3, lc) = 1e-5 * static_cast<double>(lc) * (1.0 + q[0] - 2.0 * q[1]);
            p.dt.at(e, 4, lc) = 9.0;
        }
    p.request(datakind::kDiffractive, 5, 5, 0.0, 4.0, 4.0, 0.0);
    p.run(datakind::kDiffractive);
    const ArrGrid grid{5, 5, 0.0, 4.0, 1.0, -1.0};
    for (int lc = 1; lc <= 2; ++lc) {
        const IntFile one = readintgrid(p.name("_dif_grd_s", lc)), two = readintgrid(p.name("_dif_grd_s", lc, "x2.int"));
        ASSERT_EQ(one.ints.size(), 25u);
        // The header prints the surface's wavelength, 4e-4 mm as 0.4 micron, not that of the run.
        EXPECT_NE(one.grd.find(" WFR WVL  4.00000E-01"), std::string::npos) << one.grd;
        EXPECT_NE(two.grd.find(" WFR WVL "), std::string::npos) << two.grd;
        // The second file has its own geometry line and header, so it loads by itself.
        std::size_t at = 0;
        while (at < two.lines.size() && two.lines[at].rfind("GRD ", 0) != 0) ++at;
        // Makes sure there is a line before the GRD line, as the next check indexes at - 1.
        ASSERT_GT(at, 0u);
        EXPECT_NE(two.lines[at - 1][0], '!');
        HitEntry he;
        EXPECT_EQ(grdintheader(two.grd, he, 4.0, 4.0, LenUnit::Mm), "");
        EXPECT_EQ(he.nx, 5);
        for (std::size_t k = 0; k < 25; ++k) {
            // -m times the path difference in waves of the surface's wavelength, read with
            // the file sign -1
            const double opd = 1e-5 * lc * (1.0 + grid.x(k) - 2.0 * grid.y(k));
            // At (4, 0) in case 1 the path difference is 5e-5, so the expected value is -2 * 5e-5
            // / 4e-4 = -0.25. The integers themselves stand for +0.25 and the factor -1 turns them
            // back.
            EXPECT_NEAR(intvalue(one, two, k, -1.0), -2.0 * opd / 4e-4, 5e-6) << k;
        }
    }
    // Grating order 0 writes zeros.
    Plate z(5, 4.0, {{0, 0, 0}});
    z.dt.create(z.g.ngt, 1);
    // Column 3 is non-zero, so zeros in the file must come from the order, which this plate leaves
    // at its default.
    for (std::int64_t e = 1; e <= z.g.ngt; ++e) z.dt.at(e, 3, 1) = 1e-5;
    z.ctx.surftab.difwave[1] = 4e-4;
    z.request(datakind::kDiffractive, 5, 5, 0.0, 4.0, 4.0, 0.0);
    z.run(datakind::kDiffractive);
    for (long long i : readintgrid(z.name("_dif_grd_s", 1)).ints) EXPECT_EQ(i, 0);
}

TEST(ArrInterp, NonlinearPathInterpolatesAtTheDeformedPositions)
{
    Plate p(5, 4.0, {{1e-4, 2e-5, -3e-5}});
    // Set for both passes below; what differs between them is only whether the deformed positions
    // are handed over.
    p.ctx.runcontrol.radcor = 1;
    p.request(datakind::kModified, 3, 3, 1.0, 3.0, 3.0, 1.0);
    // Every node moved by +0.5 along x in the case.
    p.defxyz.create(p.g.ngt, 1);
    for (std::int64_t e = 1; e <= p.g.ngt; ++e) {
        const auto& q = p.g.gridxyz[static_cast<std::size_t>(e - 1)];
        // Points at the three coordinates of node e in case 1, to be filled with positions and not
        // with displacements.
        double* d = p.defxyz.at(e, 1);
        d[0] = q[0] + 0.5, d[1] = q[1], d[2] = 0.0;
    }
    const ArrGrid grid{3, 3, 1.0, 3.0, 1.0, -1.0};
    for (bool deformed : {false, true}) {
        SCOPED_TRACE(deformed);
        // Both passes write the same file names, so the files are read back inside the loop before
        // the next pass replaces them.
        p.run(datakind::kModified, deformed);
        const IntFile one = readintgrid(p.name("_sur_grd_s", 1)), two = readintgrid(p.name("_sur_grd_s", 1, "x2.int"));
        ASSERT_EQ(one.ints.size(), 9u);
        // A point at x now shows the value of material that started at x - 0.5. At (1, 3) that is
        // 2e-5 or 0.04 waves, against 3e-5 or 0.06 waves undeformed. The moved mesh spans 0.5 to
        // 4.5, so all points stay inside.
        const double shift = deformed ? 0.5 : 0.0;
        for (std::size_t k = 0; k < 9; ++k)
            EXPECT_NEAR(intvalue(one, two, k), p.planes[0].at(grid.x(k) - shift, grid.y(k)) / kPlateLambda, 1e-5) << k;
    }
}

TEST(ArrInterp, PrintLevelsAndProgress)
{
    struct Row {
        int diag, nx, ny;
        int progress, trace;
    };
    // Progress lines come per thousand points: 2500 points give two, 999 give none, and level 0
    // prints none whatever the size. The last row has 7 * 6 = 42 points and level 4, which adds
    // the trace.
    for (const Row& r : {Row{0, 50, 50, 0, 0}, Row{1, 50, 50, 2, 0}, Row{1, 27, 37, 0, 0}, Row{4, 7, 6, 0, 42}}) {
        SCOPED_TRACE(r.diag * 10000 + r.nx * 100 + r.ny);
        Plate p;
        p.ctx.outopts.diagprt = r.diag;
        // The last column lies beside the mesh: a no-data point of each row.
        p.request(datakind::kInput, r.nx, r.ny, 0.0, 4.0 * r.nx / (r.nx - 1), 4.0, 0.0);
        p.run(datakind::kInput);
        EXPECT_TRUE(readintgrid(p.name("_sur_grd_s", 1)).found);
        EXPECT_EQ(arrcountlines(testing::splitlines(p.screen), "  Progress: #Array Point Processd="), r.progress);
        const auto rep = p.report();
        if (r.diag == 0) {
            // At level 0 nothing at all may be added to the report, not even the summary.
            EXPECT_TRUE(rep.empty()) << rep.size();
        }
        if (r.progress == 2) {
            EXPECT_EQ(arrcountlines(testing::splitlines(p.screen), "2000"), 1);
        }
        if (r.trace == 0) continue;
        // One trace line per point: eight numbers with data, two for the no-data points.
        int eight = 0, two = 0;
        // True between the column heading of the trace and the completion line, so other report
        // lines aren't counted.
        bool in = false;
        for (const std::string& l : rep) {
            if (l.find("     X1        X2") == 0) in = true;
            else if (l.find("Interpolation Complete") != std::string::npos) in = false;
            else if (in && !l.empty()) (l.size() == 80 ? eight : two) += 1;
        }
        // Lines are told apart by width: 80 characters is a full line, and another non-empty
        // length is taken for a no-data one.
        EXPECT_EQ(eight + two, r.trace);
        // One point per row misses the mesh. With nx = 7 the step is 4.667 / 6 = 0.778, so the
        // sixth column is at 3.889, still inside, and the seventh at 4.667.
        EXPECT_EQ(two, r.ny);
        EXPECT_EQ(arrcountlines(rep, "Without Surface Sign Effect in Rect Coord"), 1);
    }
}

TEST(ArrInterp, DegenerateRequestsAreRefusedOnceWithoutAFile)
{
    Plate p(5, 4.0, {{1e-4, 0, 0}, {1e-4, 0, 0}});
    // A single column has no spacing: the range would have to be divided by nx - 1 = 0.
    p.request(datakind::kInput, 1, 5, 0.0, 4.0, 4.0, 0.0);
    p.run(datakind::kInput);
    EXPECT_FALSE(readintgrid(p.name("_sur_grd_s", 1)).found);
    // The plate has two cases, yet the refusal is reported once, for the request.
    EXPECT_EQ(arrcountlines(p.warnings(), "**Warning: HITOUT request   1 for surface SID =       1 is refused:"), 1);
}

TEST(ArrInterp, TheLaterOfTwoRequestsServesTheSurface)
{
    Plate p;
    p.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0);
    p.request(datakind::kInput, 4, 4, 0.0, 4.0, 4.0, 0.0);
    p.request(datakind::kInput, 6, 6, 0.0, 4.0, 4.0, 0.0, arrfmt::kFem);  // never served here
    p.request(datakind::kInput, 5, 5, 0.0, 4.0, 4.0, 0.0, arrfmt::kGrdint, 9);  // names no slot
    p.run(datakind::kInput);
    // 4 x 4 points, so the second request was the one written. The two after it don't displace it,
    // although they are later entries.
    EXPECT_EQ(readintgrid(p.name("_sur_grd_s", 1)).ints.size(), 16u);
    // The warnings say once which request serves the surface and which do not.
    const std::vector<std::string> w = p.warnings();
    EXPECT_EQ(arrcountlines(w, " **Warning: several HITOUT requests for INPUT arrays of surface SID =       1"), 1);
    // Only entries 1 and 2 compete for the surface; entries 3 and 4 appear in neither list.
    EXPECT_EQ(arrcountlines(w, "   served: request    2"), 1);
    EXPECT_EQ(arrcountlines(w, "   not served: requests    1"), 1);
}

// INPUT and RSD arrays of one surface in one format share the stem: the later kind gets a
// name of its own, said once in the warnings, and the earlier file stays as written.
TEST(ArrInterp, KindsSharingAFileNameGetNamesOfTheirOwn)
{
    // Both formats are tried because the clash depends on the extension as well as on the stem.
    for (const int format : {arrfmt::kGrdint, arrfmt::kCsv}) {
        SCOPED_TRACE(format);
        Plate p;
        p.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0, format);
        p.request(datakind::kFitResidual, 4, 4, 0.0, 4.0, 4.0, 0.0, format);
        p.request(datakind::kModified, 5, 5, 0.0, 4.0, 4.0, 0.0, arrfmt::kOasis);  // its own extension
        const std::string ext = format == arrfmt::kGrdint ? ".int" : ".csv";
        p.run(datakind::kInput);
        // Kept before the other kinds run, to be compared line by line with what is on disk
        // afterwards.
        const std::vector<std::string> input = testing::readlines(p.name("_sur_grd_s", 1, ext));
        p.run(datakind::kModified);
        // Has to follow the INPUT run: the kind that comes later is the one that is renamed.
        p.run(datakind::kFitResidual);
        EXPECT_EQ(testing::readlines(p.name("_sur_grd_s", 1, ext)), input);
        EXPECT_TRUE(std::filesystem::exists(p.name("_sur_grd_s", 1, "_RSD" + ext)));
        EXPECT_TRUE(std::filesystem::exists(p.name("_sur_grd_s", 1, ".oas")));
        // The extension already keeps the OASIS file apart, so it must not get a kind suffix.
        EXPECT_FALSE(std::filesystem::exists(p.name("_sur_grd_s", 1, "_MOD.oas")));
        if (format == arrfmt::kGrdint) {
            EXPECT_EQ(readintgrid(p.name("_sur_grd_s", 1, "_RSD.int")).ints.size(), 16u);
            // The suffix goes before "x2", so the pair still shares one base name.
            EXPECT_EQ(readintgrid(p.name("_sur_grd_s", 1, "_RSDx2.int")).ints.size(), 16u);
            // Still the 3 x 3 points of the INPUT request; an overwritten file would hold 16.
            EXPECT_EQ(readintgrid(p.name("_sur_grd_s", 1, "x2.int")).ints.size(), 9u);
        }
        const std::vector<std::string> w = p.warnings();
        EXPECT_EQ(arrcountlines(w, " **Warning: RSD arrays of surface SID =       1"), 1);
        EXPECT_EQ(arrcountlines(w, "   they are written with \"_RSD\" before the extension"), 1);
    }
}

// Every record of the interferogram pair stays within 80 characters without trailing
// blanks, also with deck titles and case descriptions that fill their 80 columns.
TEST(ArrInterp, InterferogramRecordsOfAtMostEightyCharacters)
{
    Plate p;
    p.ctx.titles.count = 1;
    // Behind the prefix "! " only 78 of the 80 characters fit, so the title has to be cut by two.
    p.ctx.titles.line.set(1, std::string(80, 'T'));
    CaseLine l;
    // The E stands in column 80, beyond the cut, so the expected record consists of D alone. The
    // line is entered with lc 0 and is looked for in the file of case 1.
    l.lc = 0, l.text = std::string(79, 'D') + "E";
    p.cases.caselines.push_back(l);
    p.request(datakind::kInput, 5, 5, 0.0, 4.0, 4.0, 0.0);
    p.run(datakind::kInput);
    for (const char* ext : {".int", "x2.int"}) {
        const std::vector<std::string> lines = testing::readlines(p.name("_sur_grd_s", 1, ext));
        // Guards the loop below, which would pass without checking anything if the file were
        // missing.
        ASSERT_GT(lines.size(), 10u) << ext;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 80u) << ext << ": " << line;
            EXPECT_TRUE(line.empty() || line.back() != ' ') << ext << ": " << line;
        }
        EXPECT_EQ(arrcountlines(lines, "! " + std::string(78, 'T')), 1) << ext;
    }
    // The case description is looked for in the first file only, while the title has to be in
    // both.
    EXPECT_EQ(arrcountlines(testing::readlines(p.name("_sur_grd_s", 1, ".int")), "! " + std::string(78, 'D')), 1);
}

// File names are built from the optic id and not from the surface id, so both slots lead to s001
// for the same case.
TEST(ArrInterp, SlotsSharingAnOpticIdAreWarnedOfTheirSharedFile)
{
    Plate p;
    // A second slot (id 2) on the same nodes, with the optic id of the first.
    p.ctx.cardcounts.nslot = 2;
    // Surface ids must differ, since the second request finds its slot through id 2.
    p.ctx.surftab.id[2] = 2, p.ctx.surftab.opticid[2] = 1, p.ctx.surftab.sign[2] = 1;
    p.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0);
    p.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0, arrfmt::kGrdint, 2);
    p.run(datakind::kInput);
    EXPECT_EQ(arrcountlines(p.warnings(), " **Warning: arrays of surfaces SID =       1 and       2"), 1);
}

// First a name that can't be used and falls back to the number, then one that is taken into the
// file name.
TEST(ArrInterp, NameLinesOfCovfnamAndTheirRefusal)
{
    Plate p;
    p.ctx.iparam[56] = 1;
    // This name would lead out of the run's directory. It is refused with a warning, and the
    // arrays are still written under the usual 001 name.
    p.ctx.surftab.longname.set(1, "../x");
    p.ctx.surftab.longnamelen[1] = 4;
    p.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0);
    p.run(datakind::kInput);
    EXPECT_TRUE(readintgrid(p.name("_sur_grd_s", 1)).found);
    EXPECT_EQ(arrcountlines(p.warnings(), " **Warning: file names of surface SID =       1"), 1);
    Plate q;
    q.ctx.iparam[56] = 1;
    q.ctx.surftab.longname.set(1, "PM");
    // The length is kept beside the text and has to be set with it.
    q.ctx.surftab.longnamelen[1] = 2;
    q.request(datakind::kInput, 3, 3, 0.0, 4.0, 4.0, 0.0);
    q.run(datakind::kInput);
    // PM takes the place of 001 after the stem; the case part stays as it was.
    const IntFile f = readintgrid(q.dir.file("job_sur_grd_sPM_c001.int"));
    ASSERT_TRUE(f.found);
    EXPECT_EQ(arrcountlines(f.lines, "! INR S001"), 1);  // the attachment keeps the optic id
}

TEST(ArrInterp, TooManyPointsStopTheRun)
{
    Plate p;
    // 6000 * 6000 = 36,000,000 points, the number the message has to show.
    p.request(datakind::kInput, 6000, 6000, 0.0, 4.0, 4.0, 0.0);
    // The run goes in as a callable so that the stop is caught and its screen text returned,
    // instead of ending the test program.
    const std::string screen = testing::screenofstop(p.ctx, [&] { p.run(datakind::kInput); });
    EXPECT_NE(screen.find("asks for    36000000 array points"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex
